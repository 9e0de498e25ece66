// The tutorial on the whole game (tools/venue_rig) against the loopback
// server on a manual clock of 1/32 s a frame: the starting world, shaped by
// each test before the login, and the UI probe over the kit's forms.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "game/game_controller.h"
#include "game/guide.h"
#include "guide/guide_driver.h"
#include "guide/guide_form.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widget_event_system.h"
#include "protocol/messages.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/received_requests.h"
#include "tests/support/ui_probe.h"
#include "tools/venue_rig/venue_rig.h"

namespace GuideTest {

namespace M = Network::Messages;
using OrvelGame::Guide;
using OrvelGuide::GuideForm;
using OrvelKit::UIFormType;

class GuideFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 32.0;  // s of game time a frame, exact in binary

    GuideFixture() {
        std::optional<Loopback::World> loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(loaded);
        if (loaded) world = std::move(*loaded);
    }
    ~GuideFixture() override { Engine::Screen::SetSize(Engine::Screen::kDefaultWidth, Engine::Screen::kDefaultHeight); }

    // Starts the game on the world as shaped and logs in.
    void LogIn() {
        rig.emplace(world, kStep);
        ASSERT_TRUE(rig->Ok());
        ASSERT_TRUE(rig->WalkToMain());
        host.emplace(*OrvelKit::GameInstance::UI());
        probe.emplace(rig->world, &rig->world.GetInput());
        probe->SetFormHost(&*host);
        // The launch task checks every 0.5 s.
        Frames(20);
    }
    bool Until(const std::function<bool()>& holds) { return rig->RunUntil(holds, std::chrono::seconds(20)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rig->world.RunFrame();
    }
    static Framework::UIComponent& UI() { return *OrvelKit::GameInstance::UI(); }
    static Engine::SceneObject* Form(int id) {
        Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(UI(), id);
        return form ? &form->Owner() : nullptr;
    }
    // The overlay, opened and shown.
    GuideForm* OpenOverlay() {
        OrvelKit::UIExtension::OpenUIForm(UI(), UIFormType::U_Guide);
        if (!Until([] { return Form(UIFormType::U_Guide) != nullptr; })) return nullptr;
        Frames(2);
        return OrvelKit::UIExtension::GetUIFormByType<GuideForm>(UI(), UIFormType::U_Guide);
    }
    // The object a touch at a screen point goes to, as the event system picks it.
    Engine::SceneObject* PickAt(Engine::Vector2 point) { return Framework::EventSystem::Pick(rig->world, point); }
    static bool InOverlay(const Engine::SceneObject* o, const GuideForm& overlay) {
        return o != nullptr && o->IsChildOf(overlay.Owner());
    }
    template <typename T>
    std::vector<T> Requests() {
        return TestSupport::ReceivedRequests<T>(rig->Server());
    }
    // Starts a routine on the guide object.
    static Engine::RoutineHandle Start(Engine::Routine routine) {
        OrvelGuide::GuideDriver* driver = OrvelGuide::GuideDriver::Current();
        EXPECT_NE(driver, nullptr);
        return driver ? driver->StartRoutine(std::move(routine)) : Engine::RoutineHandle{};
    }

    Engine::ScopedLogCapture log;
    Loopback::World world;
    std::optional<VenueRig::GameRig> rig;
    std::optional<KitTest::KitFormHost> host;
    std::optional<TestSupport::UiProbe> probe;
};

}  // namespace GuideTest
