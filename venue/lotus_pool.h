// The lotus pool: LotusManager, a component of the map scene ("LotusPool"),
// and LotusRole, the visitor it places under the map's LotusRolePos once main
// task taskOpen6 is passed. The server holds the real state ("player.nexLotusTime",
// ms since 1970, and "player.LotusTime", games played today); the pool shows
// the cooldown on the server clock and opens the lotus form (37) when ready.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/subscriptions.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/framework/widget_pointer.h"

namespace Engine {
class SkeletonAnimation;
}
namespace Framework {
class Image;
class Text;
}  // namespace Framework

namespace OrvelGame {

namespace Event {
class LotusUpdateNextTimeEventArgs;
}
class LotusGainArgs;
class LotusFullArgs;
class LotusOpenArgs;

// Games played today: "player.LotusTime", 0 until the first lotus reply wrote it.
std::int64_t LotusPlayedToday();
// Server now minus the last lotus date, in seconds; nothing while the date is the minimum one.
std::optional<std::int64_t> SecondsSinceLastLotus();

class LotusRole final : public Engine::Behaviour, public Framework::PointerClickHandler {
public:
    static constexpr float kClickSlop = 10.0f;  // screen pixels; this far or more is a drag
    static constexpr int kLotusFormId = 37;
    static constexpr int kCooling = 1, kReady = 2, kUsedUp = 3;

    LotusRole() = default;
    LotusRole(const LotusRole& other) : Engine::Behaviour(other) {}

    // Template parts: "Bubble", "Slider" (with "Slider/Text" and "Slider/Fill"), "Slider2".
    Engine::Ref<Engine::SceneObject> BubbleObject, SliderObject, Slider2Object;
    Engine::Ref<Framework::Text> ProgressText;
    Engine::Ref<Framework::Image> Progress;
    Engine::Ref<Engine::SkeletonAnimation> sAnimation;
    float Counter = -1.0f;  // seconds since the last lotus date while cooling down; -1 otherwise
    float CDTime = 0.0f;    // seconds: LotusCD x 60
    int Status = 0;

    void ChangeStatus(int status);
    void OnPointerClick(const Framework::PointerEventData& e) override;
    // The fill as last set (Counter / CDTime).
    float Fill() const { return m_Fill; }
    const std::string& CurrentAnimation() const { return m_Animation; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

private:
    void SetRemaining(std::string text, float fill);

    float m_Fill = 0.0f;
    std::string m_Animation;
};

class LotusManager final : public OrvelKit::SubscriberBehaviour {
public:
    static constexpr const char* kRoleAsset = "Lotus/LotusRole";  // entity template name

    LotusManager() = default;
    LotusManager(const LotusManager& other) : OrvelKit::SubscriberBehaviour(other) {}

    std::vector<Engine::Ref<Engine::SkeletonAnimation>> LotusAnimations;  // the flowers
    std::string RolePrefab = kRoleAsset;
    bool Unlocked = false;
    Engine::DateTime LastTime;  // UTC: start of the current cooldown
    Engine::Ref<OrvelGame::LotusRole> LotusRole;

    OrvelGame::LotusRole* GetLotusRole() const { return LotusRole.Get(); }
    void ShowLotusRole();
    // The flowers' animation as last set ("" before any).
    const std::string& FlowerAnimation() const { return m_FlowerAnimation; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLotusUpdateNextTime(const Framework::AnyRef& sender, const Event::LotusUpdateNextTimeEventArgs& e);
    void OnLotusGain(const Framework::AnyRef& sender, const LotusGainArgs& e);
    void OnLotusFull(const Framework::AnyRef& sender, const LotusFullArgs& e);
    void OnLotusOpen(const Framework::AnyRef& sender, const LotusOpenArgs& e);
    void Gain();
    void SetFlowers(const char* animation);
    Engine::Routine ShowLotusRoleCo(int serial);

    std::string m_FlowerAnimation;
    int m_EnableSerial = 0;  // a role that loads after its enabling ended is dropped
};

}  // namespace OrvelGame
