// The whole game (tools/venue_rig) logged in at the loopback server, with the
// UI probe, for the battle screens (the season screens 72, 73 and 60 use it).
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "platform/engine/log.h"
#include "platform/framework/data_node_component.h"
#include "platform/framework/ui_component.h"
#include "platform/framework/widgets.h"
#include "protocol/binary_reader.h"
#include "protocol/peer/peer_codecs.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/ui_probe.h"
#include "tools/venue_rig/venue_rig.h"

namespace BattleTest {

// Runs the complete game for a test and offers helpers to open forms, click, read texts and look
// at the requests the server received. The constructor only loads the world data; LogIn must come
// before the other helpers, since it creates the rig, the form host and the probe they rely on.
// Nothing advances by itself: frames run only inside LogIn, Until, Frames and the helpers built on
// them.
class GameFixture : public ::testing::Test {
protected:
    // EXPECT is used because ASSERT cannot return from a constructor. The task is set after the
    // move, which would otherwise overwrite it.
    GameFixture() {
        std::optional<Loopback::World> loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(loaded);
        if (loaded) world = std::move(*loaded);
        world.player.mainTask = 15;  // the chapter screen's buttons are open
    }
    // The rig is built here and not in the constructor, so a test can still adjust world first.
    // The host needs the UI of the running game, and the probe needs both.
    void LogIn() {
        rig.emplace(world);
        ASSERT_TRUE(rig->Ok());
        ASSERT_TRUE(rig->WalkToMain());
        host.emplace(*OrvelKit::GameInstance::UI());
        probe.emplace(rig->world, &rig->world.GetInput());
        probe->SetFormHost(&*host);
        Frames(5);
    }
    // Runs frames until the condition holds, and gives false if thirty seconds pass first.
    bool Until(const std::function<bool()>& holds) { return rig->RunUntil(holds, std::chrono::seconds(30)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rig->world.RunFrame();
    }
    static Framework::UIComponent& UI() { return *OrvelKit::GameInstance::UI(); }
    static Engine::SceneObject* Form(int id) {
        Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(UI(), id);
        return form ? &form->Owner() : nullptr;
    }
    template <typename T>
    static T* Logic(int id) {
        Engine::SceneObject* form = Form(id);
        return form ? form->GetComponent<T>() : nullptr;
    }
    // Gives null if the form does not appear in time. The form is looked up again after the three
    // settling frames, as it may have closed during them.
    Engine::SceneObject* Open(int id, Framework::AnyRef data = {}) {
        OrvelKit::UIExtension::OpenUIForm(UI(), id, std::move(data));
        if (!Until([&] { return Form(id) != nullptr; })) return nullptr;
        Frames(3);
        return Form(id);
    }
    void CloseForm(int id) {
        OrvelKit::UIExtension::CloseUIFormByType(UI(), id);
        // The result is dropped: a form that stays open does not fail the test here.
        Until([&] { return Form(id) == nullptr; });
    }
    bool Click(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* target = root.FindDeep(name);
        if (target == nullptr || target->Parent() == nullptr) {
            ADD_FAILURE() << "no " << name;
            return false;
        }
        // The search is narrowed to the target's parent, so a node of the same name elsewhere
        // under root is not clicked instead.
        const bool clicked = probe->Within(*target->Parent()).Click(target->Name());
        if (!clicked) ADD_FAILURE() << probe->LastError();
        return clicked;
    }
    static Framework::Text* TextAt(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* at = root.FindDeep(name);
        return at ? at->GetComponent<Framework::Text>() : nullptr;
    }
    static std::string Text(Engine::SceneObject& root, std::string_view name) {
        Framework::Text* t = TextAt(root, name);
        return t ? t->GetText() : "(no text)";
    }
    static std::string Term(Engine::SceneObject& root, std::string_view name) {
        Framework::Text* t = TextAt(root, name);
        return t ? t->Term() : "(no text)";
    }
    // An inactive ancestor hides the node too, and a name that is not found also gives false.
    static bool Shown(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* at = root.FindDeep(name);
        return at && at->ActiveInHierarchy();
    }
    template <typename T>
    std::vector<T> Requests() {
        namespace M = Network::Messages;
        std::vector<T> out;
        for (const auto& f : rig->Server().ReceivedFrames()) {
            if (f.id != T::ID) continue;
            Common::FastBinaryReader reader(f.Body());
            auto request = M::Peer::DecodeRequest(f.id, reader);
            // Copied out, because the decoded request lives only for this pass of the loop.
            if (const auto* r = dynamic_cast<const T*>(request.get())) out.push_back(*r);
        }
        return out;
    }
    template <typename V, typename T>
    static void SetNode(std::string_view path, T value) {
        OrvelKit::GameInstance::DataNode()->SetData<V>(std::string(path), value);
    }

    // Members are destroyed in reverse order: the probe goes before the host and rig it points
    // into, and the log capture, declared first, outlasts them all.
    Engine::ScopedLogCapture log;
    Loopback::World world;
    std::optional<VenueRig::GameRig> rig;
    std::optional<KitTest::KitFormHost> host;
    std::optional<TestSupport::UiProbe> probe;
};

}  // namespace BattleTest
