// The whole game against the in-process loopback server on a manual wall
// clock, logged in and on the main screen, for the social screens' tests:
// forms opened by id, widgets read and clicked by path through the UI probe,
// and the game's services recording the sounds and flights they ask for.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/tip_component.h"
#include "kit/ui_extension.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/framework/setting_component.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/ui_probe.h"
#include "tools/venue_rig/venue_rig.h"
#include "ui/frame/frame_services.h"

namespace SocialTest {

// The wall clock takes this value times 1000, in milliseconds; the server takes it as it is.
constexpr std::int64_t kNow = 1'800'000'000;  // the server's clock, s since 1970

// The game's services, recording the sounds and flights the forms ask for.
class RecordingServices final : public OrvelUI::IFrameServices {
public:
    // Balances come from the game's own data, so forms see real amounts. The calls that record
    // nothing do nothing, and no battle is ever reported as running.
    std::int64_t GetItemNum(int costType) const override { return OrvelGame::ReadResourceBalance(costType); }
    void PlaySound(int soundId) override { sounds.push_back(soundId); }
    void HideUIGuideHand() override {}
    void PlayUIEffectFame(Engine::Vector3) override {}
    void PlayUIEffectResource(OrvelGame::CostType type, Engine::Vector3) override { flights.push_back(static_cast<int>(type)); }
    void ShowInsufficientMaterialsTip() override {}
    void ShowResourceChangedTip2(std::int64_t, OrvelGame::CostType) override {}
    void UpdateMainTask() override {}
    bool IsBattleRunning() const override { return false; }
    // Both lists keep the order of the calls and grow until a test clears them; flights holds the
    // cost type as a number.
    std::vector<int> sounds, flights;
};

// The sample world (tools/loopback_server/world.json).
inline Loopback::World SampleWorld() {
    // ASSERT needs a function that returns void, so a failed load is reported with EXPECT and an
    // empty world is returned in its place.
    std::optional<Loopback::World> world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
    EXPECT_TRUE(world);
    return world ? *world : Loopback::World{};
}

class SocialForms : public ::testing::Test {
protected:
    // The comma expression installs the clock before the rig is built from the world, so the game
    // starts on the manual time. This needs wall to be declared before rig.
    explicit SocialForms(Loopback::World world)
        : wall(kNow * 1000), rig((Engine::WallClock::Install(&wall), std::move(world))) {
        rig.Server().SetServerTime(kNow);
        // A constructor cannot use ASSERT, so the outcome is kept in ok, which a test must assert
        // before it touches a form. The walk is skipped when the rig itself failed.
        ok = rig.Ok() && rig.WalkToMain();
        host.emplace(*OrvelKit::GameInstance::UI());
        probe.SetFormHost(&*host);
        // The recorder is set after the walk to the main screen, so sounds and flights asked for
        // on the way are not in its lists.
        OrvelUI::SetFrameServices(&services);
    }
    ~SocialForms() override {
        // Both global pointers refer to members of this fixture, so they are cleared before those
        // members are destroyed.
        OrvelUI::SetFrameServices(nullptr);
        Engine::WallClock::Install(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rig.world.RunFrame();
    }
    // Runs frames until a form of type T exists under the id, then three more so that it can
    // settle. A form that never appears gives null, which the caller must assert.
    template <typename T>
    T* Open(int formId, Framework::AnyRef userData = {}) {
        OrvelKit::UIExtension::OpenUIForm(*OrvelKit::GameInstance::UI(), formId, userData);
        T* form = nullptr;
        rig.RunUntil([&] { return (form = OrvelKit::UIExtension::GetUIFormByType<T>(*OrvelKit::GameInstance::UI(), formId)) != nullptr; });
        Frames(3);
        return form;
    }
    void Close(int formId) {
        OrvelKit::UIExtension::CloseUIFormByType(*OrvelKit::GameInstance::UI(), formId);
        Frames(2);
    }
    bool IsOpen(int formId) { return OrvelKit::UIExtension::HasUIForm(*OrvelKit::GameInstance::UI(), formId); }
    // The index counts from 0 over all children of the section and is not checked, so the section
    // and the child must exist.
    Engine::SceneObject& Cell(Engine::SceneObject& form, std::string_view section, int index) {
        return *form.FindDeep(section)->Children()[static_cast<std::size_t>(index)];
    }
    // "A/B/C" below root, each part found deep below the one before.
    static Engine::SceneObject* Find(Engine::SceneObject& root, std::string_view path) {
        Engine::SceneObject* at = &root;
        while (at != nullptr && !path.empty()) {
            // For "A/B/C" the loop finds A, then B below it, then C below B. If B is missing the
            // loop stops, and the failure message prints the rest after it, "C". Without a slash
            // the whole name is looked up at once.
            const std::size_t slash = path.find('/');
            at = at->FindDeep(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        EXPECT_TRUE(at) << path;
        return at;
    }
    std::string Text(Engine::SceneObject& root, std::string_view name) {
        auto* t = Find(root, name)->GetComponent<Framework::Text>();
        // A localized text is read as its term, such as "Shop_Title1", so the tests do not depend
        // on a language; other texts are read as shown.
        return t->HasTerm() ? t->Term() : t->GetText();
    }
    // The text's parameter values in order.
    std::vector<std::string> Params(Engine::SceneObject& root, std::string_view name) {
        std::vector<std::string> out;
        for (const auto& p : Find(root, name)->GetComponent<Framework::Text>()->Parameters()) out.push_back(p.second);
        return out;
    }
    // An object below a hidden parent counts as inactive here, even if it is switched on itself.
    bool Active(Engine::SceneObject& root, std::string_view name) { return Find(root, name)->ActiveInHierarchy(); }
    std::string Sprite(Engine::SceneObject& root, std::string_view name) {
        const auto& s = Find(root, name)->GetComponent<Framework::Image>()->Sprite();
        return s ? s->name : "(none)";
    }
    bool Click(Engine::SceneObject& cell, std::string_view name) {
        // The search is limited to the cell because buttons in different cells share one name.
        const bool clicked = probe.Within(cell).Click(name);
        EXPECT_TRUE(clicked) << probe.LastError();
        return clicked;
    }
    // Frames of the message id the server has received so far.
    std::size_t Sent(int id) {
        // The count runs over the whole session, login included, so a test compares it with a
        // count taken earlier.
        std::size_t n = 0;
        for (const auto& f : rig.Server().ReceivedFrames()) n += f.id == id;
        return n;
    }
    bool TipShown(std::string_view term) {
        OrvelKit::TipComponent* tips = OrvelKit::GameInstance::Tip();
        if (tips == nullptr || tips->Root() == nullptr) return false;
        std::vector<Framework::Text*> texts;
        tips->Root()->GetComponentsInChildren(texts, false);
        for (auto* t : texts)
            if (t->Term() == term) return true;
        return false;
    }
    void Setting(const char* key, int value) { OrvelKit::GameInstance::Setting()->SetInt(key, value); }
    // Every form opens whole from its template.
    void ExpectFormsOpenWhole(std::initializer_list<int> ids) {
        // An ASSERT in this loop leaves only this helper; the calling test runs on.
        for (int id : ids) {
            OrvelKit::UIExtension::OpenUIForm(*OrvelKit::GameInstance::UI(), id);
            Frames(4);
            Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(*OrvelKit::GameInstance::UI(), id);
            ASSERT_TRUE(form) << id;
            auto* canvas = dynamic_cast<OrvelKit::CanvasForm*>(form);
            ASSERT_TRUE(canvas);
            EXPECT_FALSE(canvas->InitFailed()) << id;
            Close(id);
        }
        EXPECT_FALSE(Engine::Log::Contains("lacks"));
    }

    // Declaration order matters: log is built before the rig and so covers its start, and probe
    // needs the rig's world to exist.
    Engine::ScopedLogCapture log;
    Engine::ManualWallClock wall;
    VenueRig::GameRig rig;
    bool ok = false;
    std::optional<KitTest::KitFormHost> host;
    TestSupport::UiProbe probe{rig.world, &rig.world.GetInput()};
    RecordingServices services;
};

}  // namespace SocialTest
