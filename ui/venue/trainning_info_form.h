// TrainningInfoForm (form 22): an exercise room's training power, the total
// and one ItemTranningBuff entry per source: the room itself, its coach and
// each of its function cards, locked sources shown as locked.
#pragma once
#include <vector>

#include "platform/engine/reference_pool.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
class DRFunctionCard;
}

namespace OrvelUI {

class ItemTranningBuff final : public BaseItem {
public:
    enum Kind { Room = 1, Coach = 2, Card = 3 };

    // Pooled; the entry that holds it gives it back.
    class ItemData final : public Engine::IReference {
    public:
        int Type = 0;   // Kind
        int Index = 0;  // 0 the room, 1 the coach, 2 + k card k
        int Level = 0;  // room level (room, cards) or coach level
        int Value = 0;  // power the source gives
        const OrvelKit::DRFunctionCard* DRData = nullptr;  // cards only; borrowed from its table
        static ItemData* Create(int type, int index, int level, int value, const OrvelKit::DRFunctionCard* row);
        void Clear() override;
    };

    ItemTranningBuff() = default;
    ItemTranningBuff(const ItemTranningBuff& other)
        : BaseItem(other), m_SprUnlockBG(other.m_SprUnlockBG), m_SprLockBG(other.m_SprLockBG) {}
    ~ItemTranningBuff() override;

    // Template values.
    Framework::SpriteRef m_SprUnlockBG;
    Framework::SpriteRef m_SprLockBG;

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    const ItemData* Data() const { return m_Data; }
    bool Unlocked() const { return m_Unlocked; }

protected:
    void OnCreate() override { OnInit(); }

private:
    void ReleaseData();

    Engine::Ref<Framework::Image> m_ImgBG, m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtName, m_TxtValue, m_TxtLock;
    ItemData* m_Data = nullptr;
    bool m_Unlocked = false;
};

class TrainningInfoForm final : public BaseForm {
public:
    class FormData final : public Engine::IReference {
    public:
        int RoomIndex = 0;  // the room's slot among the map's exercise rooms
        int RoomId = 0;
        int RoomLevel = 0;
        static FormData* Create(int roomIndex, int roomId, int roomLevel);
        void Clear() override;
    };

    TrainningInfoForm() = default;
    TrainningInfoForm(const TrainningInfoForm& other) : BaseForm(other) {}

    int AddtionPower() const { return m_AddtionPower; }
    const std::vector<Engine::Ref<ItemTranningBuff>>& Entries() const { return m_ItemTranningBuffs; }
    void FreshUI();

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDestroy() override;

private:
    void LoadItemTranningBuffs();

    Engine::Ref<Framework::Text> m_TxtAddtionPower;
    Engine::Ref<Framework::ScrollView> m_ScollRect;
    Engine::Ref<Engine::SceneObject> m_ItemTranningBuffGroup;
    Engine::Ref<Engine::SceneObject> m_TemplateItemTrainingBuff;
    int m_AddtionPower = 0;
    FormData* m_FormData = nullptr;
    std::vector<Engine::Ref<ItemTranningBuff>> m_ItemTranningBuffs;
};

}  // namespace OrvelUI
