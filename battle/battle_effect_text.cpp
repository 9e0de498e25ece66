/*
 * Shows a short text that rises, fades and then hides its own entity. Create fills a pooled
 * record, OnShow copies it into the two texts and starts ShowCo, and OnHide undoes what the
 * routine and the record changed. The template colours are read once in OnInit, before a record's
 * colour is applied, and OnHide relies on them to make the object ready for its next use.
 */
#include "battle/battle_effect_text.h"

#include <algorithm>

#include <fmt/format.h>

#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "platform/engine/log.h"
#include "platform/engine/reference_pool.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/framework/entity_component.h"

namespace OrvelGame::Battle {

namespace {

Engine::TweenAnimation* FirstTween(const Engine::SceneObject* o) {
    return o ? o->GetComponent<Engine::TweenAnimation>() : nullptr;
}

}  // namespace

BattleEffectTextData* BattleEffectTextData::Create(int dataId, Engine::Vector3 position, std::string value, Engine::Color color) {
    auto* data = Engine::ReferencePool::Acquire<BattleEffectTextData>();
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data->DataId = dataId;
    data->Position = position;
    data->Value = std::move(value);
    data->Color = color;
    data->UseNativeRotation = true;
    data->UseNativeScale = true;
    return data;
}

// Puts the fields back to their defaults, so that a record taken from the pool again carries no
// old text or colour.
void BattleEffectTextData::Clear() {
    EntityData::Clear();
    Value.clear();
    Color = {1.0f, 1.0f, 1.0f, 1.0f};
}

void BattleEffectText::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    // The second path lies below the first, so both texts move with this object. A missing one is
    // logged and left null, and the later methods test for that.
    Engine::SceneObject* outer = Owner().Find(kTextPath);
    Engine::SceneObject* inner = Owner().Find(kInnerTextPath);
    m_TxtValue = Engine::Ref<Engine::WorldText>(outer ? outer->GetComponent<Engine::WorldText>() : nullptr);
    m_TxtValueBorder = Engine::Ref<Engine::WorldText>(inner ? inner->GetComponent<Engine::WorldText>() : nullptr);
    if (!m_TxtValue || !m_TxtValueBorder) Engine::Log::Error("BattleEffectText: the template lacks its texts.");
    m_AnimationFade1 = Engine::Ref<Engine::TweenAnimation>(FirstTween(outer));
    m_AnimationFade2 = Engine::Ref<Engine::TweenAnimation>(FirstTween(inner));
    if (m_TxtValue) m_TemplateColor = m_TxtValue->GetColor();
    if (m_TxtValueBorder) m_TemplateBorderColor = m_TxtValueBorder->GetColor();
}

void BattleEffectText::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    Owner().SetName(fmt::format("BattleEffectText [{0}]", Id()));
    const auto* data = dynamic_cast<const BattleEffectTextData*>(Data());
    if (Engine::WorldText* t = m_TxtValue.Get()) t->AssignText(data ? data->Value : std::string_view());
    if (Engine::WorldText* t = m_TxtValueBorder.Get()) {
        t->AssignText(data ? data->Value : std::string_view());
        // The record's colour goes to the inner text alone; the outer one keeps the template's.
        if (data) t->SetColor(data->Color);
    }
    StartRoutine(ShowCo());
}

Engine::Routine BattleEffectText::ShowCo() {
    const Engine::Vector3 from = GetTransform().LocalPosition();
    float t = 0.0f;  // seconds, scaled
    while (t < kRiseSeconds) {
        co_await Engine::NextFrame{};
        // The delta is read after the wait, so it belongs to the frame being drawn. The clamp
        // makes the last step end exactly at kRise. Halfway, at 0.25 s, the ease gives 0.75 and
        // the rise is 0.45 units.
        t = std::min(kRiseSeconds, t + Engine::Time::DeltaTime());
        const float rise = kRise * Engine::Evaluate(Engine::Ease::OutQuad, t / kRiseSeconds);
        // Set from the start position rather than added to the present one, so rounding does not
        // build up.
        GetTransform().SetLocalPosition(from + Engine::Vector3(0.0f, rise, 0.0f));
    }
    // Both fades restart in the same frame; the two waits that follow therefore last as long as
    // the longer fade, not the sum.
    if (m_AnimationFade1) m_AnimationFade1->DORestart();
    if (m_AnimationFade2) m_AnimationFade2->DORestart();
    while (m_AnimationFade1 && m_AnimationFade1->IsPlaying()) co_await Engine::NextFrame{};
    while (m_AnimationFade2 && m_AnimationFade2->IsPlaying()) co_await Engine::NextFrame{};
    // The entity may no longer be valid after the waits, so this is checked before hiding. Nothing
    // of the object is used after the hide, which can end in OnHide.
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity(); entities && entities->IsValidEntity(this))
        entities->HideEntity(*this);
}

void BattleEffectText::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    // The routine is stopped first so that it cannot move the text or restart a fade once the
    // reset has begun. The colours are set after the rewinds, so the template's values are the
    // last ones written.
    StopAllRoutines();
    if (m_AnimationFade1) m_AnimationFade1->DORewind();
    if (m_AnimationFade2) m_AnimationFade2->DORewind();
    if (Engine::WorldText* t = m_TxtValue.Get()) t->SetColor(m_TemplateColor);
    if (Engine::WorldText* t = m_TxtValueBorder.Get()) t->SetColor(m_TemplateBorderColor);
    EntityBase::OnHide(isShutdown, userData);
}

}  // namespace OrvelGame::Battle
