// DecorateInfoForm (form 21): what a room's upgrades and decorations give
// (income per visitor, fame against the most the room can give, success
// chance) and the list of all its decorations, earned or not, one
// ItemDecorate cell each. A room earns decoration row k at room level 10 k.
// It serves the exercise rooms ("Exercise" and "Decorate" rows, with the
// coach's rates) and the show room ("Show" and "ShowDecorate" rows).
#pragma once
#include <string>
#include <vector>

#include "config/game_enums.h"
#include "platform/engine/reference_pool.h"
#include "ui/frame/base_form.h"

namespace OrvelKit {
class DRBuild;
class DRDecorate;
class DRShowDecorate;
}  // namespace OrvelKit

namespace OrvelUI {

class ItemDecorate final : public BaseItem {
public:
    static constexpr std::string_view LowerColor = "#ED5A5A";
    static constexpr std::string_view RaiseColor = "#7EF146";
    static constexpr float IconScale = 0.85f;  // the row's scale and offset, shrunk to the cell

    // Pooled; the cell that holds it gives it back. One of the two rows is set.
    class ItemData final : public Engine::IReference {
    public:
        OrvelGame::BuildType BuildType{};
        std::string CollectionName;
        int Index = 0;
        int Level = 0;
        const OrvelKit::DRDecorate* Decorate = nullptr;          // exercise rooms
        const OrvelKit::DRShowDecorate* ShowDecorate = nullptr;  // the show room
        static ItemData* Create(OrvelGame::BuildType type, int index, int level, const OrvelKit::DRDecorate* decorate,
                                const OrvelKit::DRShowDecorate* showDecorate, std::string collectionName);
        void Clear() override;
    };

    ItemDecorate() = default;
    ItemDecorate(const ItemDecorate& other)
        : BaseItem(other), m_BGLight(other.m_BGLight), m_BGDark(other.m_BGDark) {}
    ~ItemDecorate() override;

    // Template values.
    Framework::SpriteRef m_BGLight;
    Framework::SpriteRef m_BGDark;

    void OnInit() override;
    void OnShow(const Framework::AnyRef& userData) override;
    void OnHide(bool isShutDown) override;
    const ItemData* Data() const { return m_Data; }

protected:
    void OnCreate() override { OnInit(); }

private:
    template <typename Row>
    void Draw(const Row& row);
    void ReleaseData();

    Engine::Ref<Framework::Image> m_BG;
    Engine::Ref<Framework::Image> m_ImgIcon;
    Engine::Ref<Framework::Text> m_TxtLevel, m_TxtName, m_TxtIncome, m_TxtFame, m_TxtSuccessRate;
    Engine::Vector2 m_IconPosition{0.0f, 0.0f};  // the icon's place in the cell template
    ItemData* m_Data = nullptr;
};

class DecorateInfoForm final : public BaseForm {
public:
    class FormData final : public Engine::IReference {
    public:
        int RoomId = 0;
        int RoomLevel = 0;
        int PositionLevel = 0;
        int TimeLevel = 0;
        float CoachIncomeRate = 0.0f;   // fraction, 0 without a coach
        float CoachSuccessRate = 0.0f;  // fraction, 0 without a coach
        static FormData* Create(int roomId, int roomLevel, int positionLevel, int timeLevel, float coachIncomeRate,
                                float coachSuccessRate);
        void Clear() override;
    };

    DecorateInfoForm() = default;
    DecorateInfoForm(const DecorateInfoForm& other) : BaseForm(other) {}

    int CurrentAdditionIncome() const { return m_CurrentAdditionIncome; }
    int CurrentAdditionFame() const { return m_CurrentAdditionFame; }
    int MaxAdditionFame() const { return m_MaxAdditionFame; }
    float CurrentAdditionSuccessRate() const { return m_CurrentAdditionSuccessRate; }
    const std::vector<Engine::Ref<ItemDecorate>>& Cells() const { return m_ItemDecorates; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;
    void OnDestroy() override;

private:
    template <typename Step, typename Decoration>
    void Load(const char* stepTable, const char* decorationTable, bool exercise);
    void FreshUI();
    bool IsShowRoom() const;

    Engine::Ref<Framework::Text> m_TxtIncome, m_TxtFame, m_TxtSuccessRate;
    Engine::Ref<Framework::ScrollView> m_ScollRect;
    Engine::Ref<Engine::SceneObject> m_ItemDecorateGroup;
    Engine::Ref<Engine::SceneObject> m_TemplateItemDecorate;
    int m_CurrentAdditionIncome = 0;
    int m_CurrentAdditionFame = 0;
    int m_MaxAdditionFame = 0;
    float m_CurrentAdditionSuccessRate = 0.0f;  // fraction
    FormData* m_Data = nullptr;
    const OrvelKit::DRBuild* m_Build = nullptr;
    std::vector<const OrvelKit::DRDecorate*> m_Decorates;
    std::vector<const OrvelKit::DRShowDecorate*> m_ShowDecorates;
    std::vector<Engine::Ref<ItemDecorate>> m_ItemDecorates;
};

}  // namespace OrvelUI
