// One lamp of the lamp-draw form: swings while closed, opens on a reward
// (an icon with its amount) or a bomb, and raises its index when clicked.
#pragma once
#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/framework/widget_graphic.h"
#include "platform/framework/widget_selectable.h"
#include "platform/framework/widget_signal.h"

namespace OrvelGame {

class LampItem final : public Engine::Behaviour {
public:
    LampItem() = default;
    LampItem(const LampItem& o)
        : Behaviour(o), QuestionObj(o.QuestionObj), RewardObj(o.RewardObj), RewardIcon(o.RewardIcon),
          RewardText(o.RewardText), BombObj(o.BombObj), LampButton(o.LampButton), LampButton2(o.LampButton2),
          Index(o.Index) {}

    // Set in the template; QuestionObj carries the tween animations "Swing" and "Close".
    Engine::Ref<Engine::SceneObject> QuestionObj;
    Engine::Ref<Engine::SceneObject> RewardObj;
    Engine::Ref<Framework::Image> RewardIcon;
    Engine::Ref<Framework::Text> RewardText;
    Engine::Ref<Engine::SceneObject> BombObj;
    Engine::Ref<Framework::Button> LampButton;
    Engine::Ref<Framework::Button> LampButton2;
    int Index = 0;

    void Init(int index);
    // type: a cost type (0 the bomb); value: the amount shown.
    void SetType(int type, float value);
    Engine::Vector3 GetIconPosition() const;
    void ButtonClicked();
    // The sprite last asked for the reward icon ("" before any).
    const std::string& IconName() const { return m_IconName; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Play(const char* id, bool restart);
    Framework::Connection m_Click, m_Click2;
    std::string m_IconName;
};

}  // namespace OrvelGame
