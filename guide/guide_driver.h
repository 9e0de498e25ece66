// The tutorial in the scene: the behaviour on the object "Guide" that starts
// the current step's routine every frame none runs, and hosts every routine
// of the tutorial; and GuideInstallation, which puts it behind Guide's
// driver interface, shows the scene hand as GuideHand and registers the
// overlay's classes. The app and the venue rig install it beside the venue.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/guide.h"
#include "platform/engine/behaviour.h"
#include "platform/engine/routine.h"
#include "platform/framework/logic_behaviour.h"

namespace OrvelGame {
class Monster;
class VenueInstallation;
}
namespace Framework {
class ResourceComponent;
}

namespace OrvelGuide {

class GuideDriver final : public Engine::Behaviour {
public:
    static constexpr std::string_view kObjectName = "Guide";

    GuideDriver() = default;
    GuideDriver(const GuideDriver& other) : Behaviour(other) {}

    // The driver of the current world, or nullptr.
    static GuideDriver* Current();
    // The routine of an opening step (1 to 9), or nothing where none is built.
    static std::optional<Engine::Routine> StepRoutine(int step);
    // With alone false, steps 2 to 8 run as stages of the all-in-one opening:
    // the stored step is not advanced and Guiding stays set at their end.
    static std::optional<Engine::Routine> StepRoutine(int step, bool alone);
    // The routine of a side script; Ore, MonsterBeast and BigSecond are routes nothing starts.
    enum class Unstarted { Ore, MonsterBeast, BigSecond };
    static Engine::Routine ScriptRoutine(OrvelGame::GuideScript script);
    static Engine::Routine UnstartedRoutine(Unstarted script);
    // The debug line logged before the routine of steps 2 to 9: the digit 25 times.
    static std::string StepLine(int step) { return std::string(25, static_cast<char>('0' + step)); }

    // The visitor the opening leads through the venue (m_guideMonster); gone with its scene.
    OrvelGame::Monster* GuideMonster() const;
    void SetGuideMonster(OrvelGame::Monster* monster);

protected:
    void Update() override;

private:
    Framework::LogicHandle<OrvelGame::Monster> m_guideMonster;
};

class GuideInstallation {
public:
    // Installs the driver; the scene hand becomes the venue's GuideHand kind.
    explicit GuideInstallation(OrvelGame::VenueInstallation& venue);
    ~GuideInstallation();
    GuideInstallation(const GuideInstallation&) = delete;
    GuideInstallation& operator=(const GuideInstallation&) = delete;

    // The overlay's behaviours for the form loader; the scene hand's template
    // into a world's resource component.
    static void RegisterComponents();
    static void RegisterTemplates(Framework::ResourceComponent& resource);

private:
    class Service;
    std::unique_ptr<Service> service_;
    OrvelGame::VenueInstallation* venue_;
};

}  // namespace OrvelGuide
