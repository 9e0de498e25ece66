// The function cards of an exercise room. Card i (from 0, in the order of
// the room's "FunctionCard" rows) is unlocked from room level 20 (i + 1).
// ItemCard is the card cell of the room form: a locked card shows its lock
// panel; the card that the last level reply unlocked keeps its lock until
// the new-stage popup closes, then plays its unlock (sound, the skeleton's
// "Special", the lock panel's "Unlock" tween, the lock hidden, the cell's
// "Show" tween). A tap on an unlocked card opens TranningCardInfoForm (35).
#pragma once
#include <string>

#include "game/game_events.h"
#include "kit/subscriptions.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/skeleton_track.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
class DRFunctionCard;
}

namespace OrvelUI {

class ItemCard final : public BaseItem, public OrvelKit::Subscriber {
public:
    static constexpr const char* kUnlockAnimation = "Special";

    // Pooled; the cell that holds it gives it back.
    class ItemData final : public Engine::IReference {
    public:
        int Index = 0;
        int Level = 0;
        const OrvelKit::DRFunctionCard* Data = nullptr;  // borrowed from its table
        int UnlockedNewFunctionCardIndex = 0;

        static ItemData* Create(int index, int level, int newCardIndex, const OrvelKit::DRFunctionCard* row);
        void SetData(int index, int level, int newCardIndex, const OrvelKit::DRFunctionCard* row);
        void Clear() override;
    };

    ItemCard() = default;
    ItemCard(const ItemCard& other) : BaseItem(other), OrvelKit::Subscriber(other) {}
    ~ItemCard() override;

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    void FreshState(int index, int level, int newCardIndex, const OrvelKit::DRFunctionCard* row, bool refresh);
    void OnBtnInfoClick();
    void OnNewLockFormClosed(const Framework::AnyRef& sender, const OrvelGame::NewLockFormClosedArgs& e);

    int Index() const { return m_ItemData ? m_ItemData->Index : 0; }
    int Power() const;
    bool State() const { return m_State; }
    const ItemData* Data() const { return m_ItemData; }
    bool UnlockPlaying() const { return m_UnlockPlaying; }

protected:
    void OnCreate() override { OnInit(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Redraw(bool refresh);
    void DoPlayUnlockAnim();
    void OnSkeletonCompleted();
    void ReleaseData();

    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Button> m_BtnInfo;
    Engine::Ref<Engine::SceneObject> m_LockPanel;
    Engine::Ref<Engine::SkeletonGraphic> m_SGUnlockAnim;
    Engine::Ref<TweenAnimation> m_DGUnlockAnim;   // "Unlock"
    Engine::Ref<TweenAnimation> m_ItemShowAnim;   // "Show"
    Engine::Ref<TweenAnimation> m_ItemShrinkAnim; // "Shrink", not played
    bool m_State = false;
    bool m_UnlockPlaying = false;
    ItemData* m_ItemData = nullptr;
};

// The card information popup (form 35): name, icon, description and power.
class TranningCardInfoForm final : public BaseForm {
public:
    class FormData final : public Engine::IReference {
    public:
        std::string Title;
        std::string IconAssetName;
        std::string Des;
        int Value = 0;
        static FormData* Create(std::string title, std::string iconAssetName, std::string des, int value);
        void Clear() override;
    };

    TranningCardInfoForm() = default;
    TranningCardInfoForm(const TranningCardInfoForm& other) : BaseForm(other) {}

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    Engine::Ref<Framework::Text> m_TxtTitle;
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtDes;
    Engine::Ref<Framework::Text> m_TxtValue;
    FormData* m_Data = nullptr;
};

}  // namespace OrvelUI
