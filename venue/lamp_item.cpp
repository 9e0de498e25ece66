/*
 * Runs one lamp that hides its content until it is revealed. Init shows the swinging question
 * object, SetType stops the swing, plays the closing tween and shows a bomb or a reward, and a
 * click on either button only reports the lamp's Index by event. Init must run again before a lamp
 * is reused.
 */
#include "venue/lamp_item.h"

#include "game/game_events.h"
#include "kit/asset_utility.h"
#include "kit/game_instance.h"
#include "kit/resource_extension.h"
#include "kit/utilities.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tween_animation.h"

namespace OrvelGame {

namespace {
void Show(const Engine::Ref<Engine::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

// Does nothing when the object or the named tween is missing.
void LampItem::Play(const char* id, bool restart) {
    if (!QuestionObj) return;
    if (auto* a = Engine::TweenAnimation::Find(*QuestionObj, id)) {
        if (restart)
            a->DORestart();
        else
            a->DORewind();  // paused and back at its start
    }
}

void LampItem::Init(int index) {
    Index = index;
    Show(QuestionObj, true);
    Play("Swing", true);
    Show(RewardObj, false);
    Show(BombObj, false);
    // Undoes type 0 of an earlier round, which switches the icon off.
    if (RewardIcon) RewardIcon->Owner().SetActive(true);
}

void LampItem::SetType(int type, float value) {
    // The swing is rewound first, so the closing tween starts from the object's rest pose.
    Play("Swing", false);
    Play("Close", true);
    Show(RewardObj, true);
    if (type == 0) {
        Show(BombObj, true);
        if (RewardIcon) RewardIcon->Owner().SetActive(false);
        return;
    }
    switch (type) {
        case 2: m_IconName = "Jade_Icon2"; break;
        case 5: m_IconName = "Monty_Icon2"; break;
        case 109: m_IconName = "Ore_Icon2"; break;
        default: m_IconName = "Monty_Icon2"; break;
    }
    // Other types fall back to Monty_Icon2 and leave the text as it was.
    if ((type == 2 || type == 5 || type == 109) && RewardText)
        RewardText->SetText(OrvelKit::Utilities::Format::FormatFloatValue(value));
    Framework::ResourceComponent* resource = OrvelKit::GameInstance::Resource();
    if (resource && RewardIcon)
        OrvelKit::ResourceExtension::LoadAndSetSprite(*resource, OrvelKit::AssetUtility::SpriteAtlas_UIForm,
                                                      m_IconName, *RewardIcon);
}

Engine::Vector3 LampItem::GetIconPosition() const {
    return RewardIcon ? RewardIcon->Owner().GetTransform().Position() : Engine::Vector3{0.0f};
}

void LampItem::OnEnable() {
    // Dropping old connections first keeps one listener per button, so a click raises one event.
    m_Click.Disconnect();
    m_Click2.Disconnect();
    if (LampButton) m_Click = LampButton->OnClick().AddListener([this] { ButtonClicked(); });
    if (LampButton2) m_Click2 = LampButton2->OnClick().AddListener([this] { ButtonClicked(); });
}

void LampItem::OnDisable() {
    m_Click.Disconnect();
    m_Click2.Disconnect();
}

void LampItem::ButtonClicked() {
    auto* e = LampItemArgs::Acquire();
    e->Index = Index;
    RaiseEvent(this, e);
}

}  // namespace OrvelGame
