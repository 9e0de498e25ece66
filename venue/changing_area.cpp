/*
 * Runs the fitting service of a visitor line: answers which slot a visitor may occupy, opens the
 * room's form and moves the curtains. OnCreate collects the curtains once, and the cubicle number
 * passed to the play methods later indexes that list. Levels come from the game controller, income
 * from a parameter.
 */
#include "venue/changing_area.h"

#include "config/param_utility.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/scene_layout.h"
#include "platform/engine/tween_animation.h"
#include "platform/framework/ui_component.h"
#include "venue/room_services.h"

namespace OrvelGame {

void ChangingArea::OnCreate() {
    LineRoom::OnCreate();
    // A null anchor still adds an empty entry, so later curtains keep their cubicle numbers;
    // PlayCurtain skips the empty one.
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "Curtains")) Curtains.emplace_back(t ? &t->Owner() : nullptr);
}

int ChangingArea::LineLevel(int line) const { return GameController::Instance().GetFittingLevel(line + 1); }

int ChangingArea::IncomeParam() const { return ParamUtility::DefaultFittingRoomIncome; }

bool ChangingArea::ShouldHandleReachEvent(const Monster& visitor) const {
    const int i = visitor.ServiceIndex();
    // The range test must precede the slot read. With index 1, the visitor passes only if slot 1
    // holds that very visitor.
    return visitor.Step() == MonsterStep::ChangingPoint && i >= 0 && i < static_cast<int>(ServicingObject.size()) &&
           ServicingObject[i].Get() == &visitor;
}

void ChangingArea::OnClick(const Framework::PointerEventData& e) {
    Building::OnClick(e);
    if (!IsUnlocked()) return;
    const IGuide* guide = RoomServices::Guide();
    // Without a guide the form opens normally.
    if (guide != nullptr && guide->GuideStep() == kGuideStepBigSecond) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_FittingRoom, Framework::AnyRef(m_BuildData));
}

void ChangingArea::PlayCurtainInAnim(int cubicle) { PlayCurtain(cubicle, "In"); }
void ChangingArea::PlayCurtainOutAnim(int cubicle) { PlayCurtain(cubicle, "Out"); }

void ChangingArea::PlayCurtain(int cubicle, std::string_view id) {
    if (cubicle < 0 || cubicle >= static_cast<int>(Curtains.size()) || !Curtains[cubicle]) return;
    if (Engine::TweenAnimation* anim = Engine::TweenAnimation::Find(*Curtains[cubicle], id)) anim->DORestart();
}

}  // namespace OrvelGame
