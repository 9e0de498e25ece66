/*
 * Shows effect entities attached to a parent entity, each driven by a pooled record. Both kinds
 * call the shared Attach from OnShow and go on only if it succeeds, since m_Data is null
 * otherwise. BubbleEffect then hides itself after the record's duration, while
 * CountDownBubbleEffect has no timer: its fill follows UpdateProgress and its clicks go to a
 * listener. Hiding switches the renderers back on, so a pooled object does not start its next
 * showing with parts turned off.
 */
#include "venue/bubble_effect.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "game/game_controller.h"
#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/renderer.h"

namespace OrvelGame {

// BubbleEffect waits for the duration, whereas CountDownBubbleEffect ignores it and looks up the
// animation name instead.
BubbleEffectData* BubbleEffectData::Create(Constant::BubbleType type, int dataId, int parentEntityId, float duration, float x,
                                           float y, float z, std::string animationName) {
    auto* data = Engine::ReferencePool::Acquire<BubbleEffectData>();
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data->Type = type;
    data->DataId = dataId;
    data->ParentEntityId = parentEntityId;
    data->Duration = duration;
    data->Position = {x, y, z};
    data->AnimationName = std::move(animationName);
    return data;
}

void BubbleEffectData::Clear() {
    AccessoryEntityData::Clear();
    Type = Constant::BubbleType::Undefined;
    Duration = 0.0f;
    AnimationName.clear();
}

// ---- shared ----

void AttachedBubbleEffect::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    // The "Mood" child is optional; without it m_Mood stays empty.
    if (Engine::SceneObject* mood = Owner().Find("Mood")) m_Mood = Engine::Ref<Engine::SpriteRenderer>(mood->GetComponent<Engine::SpriteRenderer>());
}

bool AttachedBubbleEffect::Attach(std::string_view kind) {
    m_Data = dynamic_cast<BubbleEffectData*>(m_EntityData);
    if (m_Data == nullptr) {
        Engine::Log::Error("{0} {1} was shown without its record.", kind, Id());
        return false;
    }
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity())
        entities->AttachEntity(Id(), m_Data->ParentEntityId);
    // The position is relative to the parent, so it is set after the attachment.
    GetTransform().SetLocalPosition(m_Data->Position);
    Owner().SetName(fmt::format("{0} [{1}]", kind, Id()));
    return true;
}

namespace {
template <typename R>
void EnableAll(const Engine::SceneObject& root) {
    // The argument true includes inactive children, which would otherwise keep a disabled
    // renderer.
    for (R* r : root.GetComponentsInChildren<R>(true)) r->SetEnabled(true);
}
}  // namespace

void AttachedBubbleEffect::EnableRenderers() {
    EnableAll<Engine::Renderer>(Owner());
    EnableAll<Engine::SpriteRenderer>(Owner());
    EnableAll<Engine::WorldText>(Owner());
}

void AttachedBubbleEffect::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    m_Data = nullptr;
    EntityBase::OnHide(isShutdown, userData);
}

// ---- BubbleEffect ----

void BubbleEffect::OnShow(const Framework::AnyRef& userData) {
    AttachedBubbleEffect::OnShow(userData);
    if (Attach("BubbleEffect")) StartRoutine(HideCo(m_Data->Duration));
}

Engine::Routine BubbleEffect::HideCo(float seconds) {
    co_await Engine::WaitSeconds{seconds};
    GameController::Instance().HideEntity(*this);
}

void BubbleEffect::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    // When the effect is hidden early, a HideCo left running would later hide the next showing of
    // the same pooled object.
    StopAllRoutines();
    EnableRenderers();
    AttachedBubbleEffect::OnHide(isShutdown, userData);
}

// ---- CountDownBubbleEffect ----

void CountDownBubbleEffect::OnInit(const Framework::AnyRef& userData) {
    AttachedBubbleEffect::OnInit(userData);
    if (Engine::SceneObject* fill = Owner().Find("Mask/Fill")) {
        m_Fill = Engine::Ref<Engine::Transform>(&fill->GetTransform());
        // The full height is read once, before UpdateProgress changes the scale; read later, it
        // could be an already shortened height.
        m_FullHeight = fill->GetTransform().LocalScale().y;
    }
    std::vector<Engine::TweenAnimation*> tweens;
    Owner().GetComponents(tweens);
    if (!tweens.empty()) m_Tween = Engine::Ref<Engine::TweenAnimation>(tweens.front());
}

void CountDownBubbleEffect::OnShow(const Framework::AnyRef& userData) {
    AttachedBubbleEffect::OnShow(userData);
    if (!Attach("CountDownBubbleEffect")) return;
    // The fill keeps its scale from the last showing, so it is emptied first.
    UpdateProgress(0.0f);
    // An empty name or one without a matching tween plays nothing.
    if (m_Tween && !m_Data->AnimationName.empty())
        if (Engine::TweenAnimation* tween = Engine::TweenAnimation::Find(Owner(), m_Data->AnimationName)) tween->DORestart();
}

void CountDownBubbleEffect::UpdateProgress(float value) {
    Engine::Transform* fill = m_Fill.Get();
    if (fill == nullptr) return;
    Engine::Vector3 scale = fill->LocalScale();
    // The height is always taken from the full one, so calls do not build on each other: a full
    // height of 2 and a value of 0.25 give 0.5. The value is not clamped.
    scale.y = m_FullHeight * value;
    fill->SetLocalScale(scale);
}

void CountDownBubbleEffect::OnPointerClick(const Framework::PointerEventData& e) {
    // A pointer that moved kClickSlop or more between press and release counts as a drag. From
    // (100, 100) to (103, 104) the distance is 5.
    if (glm::length(e.position - e.pressPosition) >= kClickSlop) return;
    if (m_Listener) m_Listener();
}

void CountDownBubbleEffect::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    EnableRenderers();
    if (m_Tween) m_Tween->DORewind();
    AttachedBubbleEffect::OnHide(isShutdown, userData);
}

}  // namespace OrvelGame
