// EquipForm (form 44): the curator's equipment screen. The figure dressed in
// the shown pieces, the six worn slots, three box frames with the count of
// unopened boxes, level and experience, the box level and the twelve
// attributes. A box press asks the server to open a box; its result plays
// the opening and leads to the comparison (form 46). The server holds one
// pending piece, kept by the player record at index 2: while one is pending,
// any box press opens the comparison without a request, and the piece is
// drawn on the third frame.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/events/all_events.h"
#include "platform/engine/particles.h"
#include "platform/engine/skeleton_track.h"
#include "ui/equipment/equip_vocabulary.h"
#include "ui/frame/base_form.h"

namespace OrvelUI {

class EquipForm final : public BaseForm {
public:
    static constexpr float CBoxIconScale = 1.2f;
    static constexpr float CInfoIconScale = 1.7f;
    static constexpr float CCompareIconScale = 1.4f;
    static constexpr std::string_view BoxAnimationOpen = "Open";
    static constexpr std::string_view BoxAnimationOpened = "Opened";
    static constexpr std::string_view BoxAnimationClose = "Closed";
    static constexpr std::string_view PrefabName_EffectEquip = "UI_P_EquipChange";
    static constexpr std::string_view PrefabName_EffectExpAdd = "UI_P_ExpAdd";
    static constexpr int Sound_BoxOpen = 27;

    EquipForm() = default;
    EquipForm(const EquipForm& other) : BaseForm(other), QualitySpriteList(other.QualitySpriteList) {}

    void UpdateBoxUI(int index);
    void UpdateBoxLv();
    void UpdatePlayerLv2UI();
    void OnBtnCloseClick() override;

    // Template value: nine slot-frame sprites, 0 for an empty slot, n for quality n.
    std::vector<Framework::SpriteRef> QualitySpriteList;

    int OpeningBoxIndex() const { return mOpeningBoxIndex; }
    const EquipFigure& Figure() const { return m_Figure; }

protected:
    void OnInit(const Framework::AnyRef& userData) override;
    void OnOpen(const Framework::AnyRef& userData) override;
    void OnClose(bool isShutdown, const Framework::AnyRef& userData) override;

private:
    struct Slot {
        Engine::Ref<Framework::Button> button;
        Engine::Ref<Framework::Image> frame;
        Engine::Ref<Framework::Image> icon;
        Engine::Ref<Framework::Text> level;
        Engine::Ref<Framework::Text> strengthen;
        Engine::Ref<Engine::SceneObject> reskinned;
        Engine::Ref<Engine::SceneObject> tip;
    };
    struct BoxFrame {
        std::string name;
        Engine::Ref<Framework::Button> button;
        Engine::Ref<Engine::SkeletonGraphic> skeleton;
        Engine::Ref<Framework::Text> count;
        Engine::Ref<Framework::Image> icon;
    };

    void OnBoxClick(const std::string& frameName);
    void OnSlotClick(int index);
    void OnRateClick();
    void DrawSlot(int index);
    void DrawLevel();
    void DrawAttributes();
    void RefreshRedDots();
    void PlayBox(int index, std::string_view animation, bool loop);
    Engine::Routine OpenBoxRoutine(int frame, float length);
    Engine::Routine ExpAddRoutine(int originalLevel, int originalExp, int lvUpExp, int newLevel, int exp, int boxIndex);

    void OnOpenBoxResult(const Framework::AnyRef& sender, const OrvelGame::Event::OpenBoxResultEventArgs& e);
    void OnChangeEquip(const Framework::AnyRef& sender, const OrvelGame::Event::ChangeEquipEventArgs& e);
    void OnOwnerExpUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::OwnerExpUpdateEventArgs& e);
    void OnOwnerAttributeUpdate(const Framework::AnyRef& sender, const OrvelGame::Event::OwnerAttributeUpdateEventArgs& e);
    void OnResourceChanged(const Framework::AnyRef& sender, const OrvelGame::Event::ResourceChangedEventArgs& e);
    void OnReskin(const Framework::AnyRef& sender, const OrvelGame::ReskinEventArgs& e);
    void OnAddExp(const Framework::AnyRef& sender, const OrvelGame::Event::Player::AddExpEventArgs& e);

    std::array<Slot, kEquipSlotCount> m_Slots;
    std::array<BoxFrame, kBoxFrameCount> m_Boxes;
    Engine::Ref<Framework::Image> m_ExpFill;
    Engine::Ref<Framework::Text> m_ExpText;
    Engine::Ref<Framework::Text> m_LevelText;
    Engine::Ref<Framework::Text> m_BoxLv;
    std::array<Engine::Ref<Framework::Text>, 6> m_CommonValues;
    std::array<Engine::Ref<Framework::Text>, 6> m_SpecialValues;
    Engine::Ref<Framework::Button> m_RateBtn;
    Engine::Ref<Engine::SceneObject> m_RateTip;
    Engine::Ref<Engine::ParticleSystem> m_PlayerLvUpParticle;
    EquipFigure m_Figure;
    std::vector<Engine::Ref<Engine::SceneObject>> m_Effects;  // taken from the UI effect pool
    int mOpeningBoxIndex = -1;
};

}  // namespace OrvelUI
