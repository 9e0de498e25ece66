/*
 * Floating amount text, shown as an entity from a pooled data record. A caller fills the record
 * through Create; OnInit looks up the text and tween components, OnShow places the object, writes
 * the signed amount and starts FadeCo, which raises the object, plays the fades and asks the
 * entity component to hide it. OnHide rewinds the tweens, so the same object can be shown again.
 */
#include "venue/text_fade_effect.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "kit/entity_extension.h"
#include "kit/game_instance.h"
#include "kit/utilities.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace OrvelGame {

TextFadeEffectData* TextFadeEffectData::Create(int dataId, float coin, float x, float y, float z) {
    auto* data = Engine::ReferencePool::Acquire<TextFadeEffectData>();
    data->EntityId = OrvelKit::EntityExtension::GenerateSerialId();
    data->DataId = dataId;
    data->Position = {x, y, z};
    data->Coin = coin;
    return data;
}

// The record is pooled, so the amount is zeroed to keep it out of the next use.
void TextFadeEffectData::Clear() {
    EntityData::Clear();
    Coin = 0.0;
}

std::string TextFadeEffect::AmountText(double coin) {
    // The sign is written apart from the magnitude: -5 gives "-" and the formatted 5, and zero
    // gets a plus.
    return (coin >= 0.0 ? "+" : "-") + OrvelKit::Utilities::Format::FormatFloatValue(std::fabs(coin));
}

void TextFadeEffect::OnInit(const Framework::AnyRef& userData) {
    EntityBase::OnInit(userData);
    m_Text = Engine::Ref<Engine::WorldText>(GetComponent<Engine::WorldText>());
    m_Fade = Engine::Ref<Engine::TweenAnimation>(Engine::TweenAnimation::Find(Owner(), kFadeTween));
    if (Engine::SceneObject* inner = Owner().Find("Inner")) {
        m_InnerText = Engine::Ref<Engine::WorldText>(inner->GetComponent<Engine::WorldText>());
        m_InnerFade = Engine::Ref<Engine::TweenAnimation>(inner->GetComponent<Engine::TweenAnimation>());
    }
}

void TextFadeEffect::OnShow(const Framework::AnyRef& userData) {
    EntityBase::OnShow(userData);
    const auto* data = dynamic_cast<const TextFadeEffectData*>(m_EntityData);
    // Must come before StartRoutine below, as FadeCo takes this position as the start of the rise.
    if (data != nullptr) GetTransform().SetPosition(data->Position);
    Owner().SetName(fmt::format("TextFadeEffect [{0}]", Id()));
    const std::string text = AmountText(data ? data->Coin : 0.0);
    if (m_Text) m_Text->SetText(text);
    if (m_InnerText) m_InnerText->SetText(text);
    StartRoutine(FadeCo());
}

Engine::Routine TextFadeEffect::FadeCo() {
    const Engine::Vector3 from = GetTransform().Position();
    float t = 0.0f;  // seconds, scaled
    while (t < kRiseSeconds) {
        co_await Engine::NextFrame{};
        // The cap ends the rise at kRise however long the last frame was. At t = 0.1 the offset is
        // 0.6 * 0.1 / 0.4 = 0.15 units.
        t = std::min(kRiseSeconds, t + Engine::Time::DeltaTime());
        GetTransform().SetPosition(from + Engine::Vector3(0.0f, kRise * t / kRiseSeconds, 0.0f));
    }
    // The fades start once the rise is over; hiding waits for both, and a missing tween is passed
    // over.
    if (m_Fade) m_Fade->DORestart();
    if (m_InnerFade) m_InnerFade->DORestart();
    while (m_Fade && m_Fade->IsPlaying()) co_await Engine::NextFrame{};
    while (m_InnerFade && m_InnerFade->IsPlaying()) co_await Engine::NextFrame{};
    if (Framework::EntityComponent* entities = OrvelKit::GameInstance::Entity(); entities && entities->IsValidEntity(this))
        entities->HideEntity(*this);
}

void TextFadeEffect::OnHide(bool isShutdown, const Framework::AnyRef& userData) {
    if (m_Fade) m_Fade->DORewind();
    if (m_InnerFade) m_InnerFade->DORewind();
    StopAllRoutines();
    EntityBase::OnHide(isShutdown, userData);
}

}  // namespace OrvelGame
