/*
 * Runs the reception lines: checks who may be served, opens the room's form, animates the
 * receptionists and shows an effect when a line opens. OnCreate fills Bosses and PPoints from
 * scene anchors, and a line number indexes both lists. Calls for a line go through Boss, which
 * finds the figure, and CounterRole then plays on its skeleton.
 */
#include "venue/counter.h"

#include "config/param_utility.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/particles.h"
#include "platform/engine/scene_layout.h"
#include "platform/framework/ui_component.h"
#include "venue/room_services.h"

namespace OrvelGame {

void CounterRole::Play(const char* animation, bool loop) {
    Engine::SkeletonAnimation* skeleton = sAnimation();
    if (skeleton == nullptr || skeleton->GetAnimationState() == nullptr) return;  // a figure without a skeleton shows nothing
    skeleton->GetAnimationState()->SetAnimation(0, animation, loop);
}

void Counter::OnCreate() {
    LineRoom::OnCreate();
    // Null anchors keep an empty place so that indexes still match lines; a figure lacking a
    // CounterRole gets one here.
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "Bosses"))
        Bosses.emplace_back(t ? &t->Owner().GetOrAddComponent<CounterRole>() : nullptr);
    for (Engine::Transform* t : Engine::SceneLayout::Anchors(Owner(), "PPoints")) PPoints.emplace_back(t);
}

int Counter::LineLevel(int line) const { return GameController::Instance().GetReceptionLevel(line + 1); }

int Counter::IncomeParam() const { return ParamUtility::DefaultCounterIncome; }

bool Counter::ShouldHandleReachEvent(const Monster& visitor) const {
    const int i = visitor.ServiceIndex();
    // The slot must hold this same visitor; a matching step and index alone are not enough.
    return visitor.Step() == MonsterStep::QueueToSign && i >= 0 && i < static_cast<int>(ServicingObject.size()) &&
           ServicingObject[i].Get() == &visitor;
}

void Counter::OnClick(const Framework::PointerEventData&) {
    if (!IsUnlocked()) return;
    if (Framework::UIComponent* ui = OrvelKit::GameInstance::UI())
        OrvelKit::UIExtension::OpenUIForm(*ui, OrvelKit::UIFormType::U_Reception, Framework::AnyRef(m_BuildData));
}

// Gives null for a line out of range or an empty entry, so callers need just one test.
CounterRole* Counter::Boss(int line) const {
    return line >= 0 && line < static_cast<int>(Bosses.size()) ? Bosses[line].Get() : nullptr;
}

void Counter::SayHello(int line) {
    if (CounterRole* boss = Boss(line)) boss->SayHello();
}
// The writing animation loops until EndWrite replaces it with "Idle" on the same track.
void Counter::Write(int line) {
    if (CounterRole* boss = Boss(line)) boss->Write();
}
void Counter::EndWrite(int line) {
    if (CounterRole* boss = Boss(line)) boss->EndWrite();
}

void Counter::ShowLineParts(int line, bool shown) {
    if (CounterRole* boss = Boss(line)) boss->Owner().SetActive(shown);
}

void Counter::OnLineOpened(int line) {
    if (CounterRole* boss = Boss(line)) boss->Owner().SetActive(true);
    Engine::SceneObject* prefab = UnlockLineEffectPrefab.Get();
    // The figure is already visible by now, so a missing effect or point only drops the effect.
    if (prefab == nullptr || line >= static_cast<int>(PPoints.size()) || !PPoints[line]) return;
    Engine::SceneObject& effect = Engine::SceneObject::Create(prefab->Name(), &PPoints[line]->Owner());
    if (const Engine::ParticleSystem* ps = prefab->GetComponent<Engine::ParticleSystem>()) {
        Engine::ParticleSystem& copy = effect.AddComponent<Engine::ParticleSystem>(*ps);
        copy.Play();
        // Started after Play, because a system not yet playing could count as stopped and be
        // destroyed at once.
        StartRoutine(DestroyWhenStopped(Engine::Ref<Engine::ParticleSystem>(&copy)));
    } else {
        // Without particles no routine would remove the new object, so it goes immediately.
        effect.Destroy();
    }
}

Engine::Routine Counter::DestroyWhenStopped(Engine::Ref<Engine::ParticleSystem> effect) {
    // The reference capture is valid because the parameter lives in the coroutine's frame. An
    // emptied reference also ends the wait, hence the second test before Destroy.
    co_await Engine::WaitUntil([&effect] { return !effect || effect->IsStopped(); });
    if (effect) effect->Owner().Destroy();
}

void Counter::AfterItemUpdate() {
    if (IPlayer* player = RoomServices::Player()) player->UpdateMainTask();
}

}  // namespace OrvelGame
