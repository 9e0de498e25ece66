// The equipment screens on the whole game (tools/venue_rig) against the
// loopback server, on a manual clock of 1/32 s a frame: a world made from
// the starting player (past main task 3, which opens the role button) that
// each test shapes before the login, the UI probe over the kit's forms, and
// a recorder of the sounds the forms play.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "cloud/player_info.h"
#include "game/game_controller.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/engine/log.h"
#include "platform/framework/ui_component.h"
#include "protocol/binary_reader.h"
#include "protocol/messages.h"
#include "protocol/peer/peer_codecs.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/received_requests.h"
#include "tests/support/ui_probe.h"
#include "tools/venue_rig/venue_rig.h"
#include "ui/frame/frame_services.h"

namespace EquipTest {

namespace M = Network::Messages;
using OrvelKit::UIFormType;

// The forms' sounds, on top of the game's own services.
class SoundRecorder final : public OrvelUI::IFrameServices {
public:
    explicit SoundRecorder(OrvelUI::IFrameServices& base) : base_(base) {}
    std::int64_t GetItemNum(int costType) const override { return base_.GetItemNum(costType); }
    void PlaySound(int soundId) override {
        sounds.push_back(soundId);
        base_.PlaySound(soundId);
    }
    void HideUIGuideHand() override { base_.HideUIGuideHand(); }
    void PlayUIEffectFame(Engine::Vector3 p) override { base_.PlayUIEffectFame(p); }
    void ShowInsufficientMaterialsTip() override { base_.ShowInsufficientMaterialsTip(); }
    void ShowResourceChangedTip2(std::int64_t a, OrvelGame::CostType t) override { base_.ShowResourceChangedTip2(a, t); }
    void UpdateMainTask() override { base_.UpdateMainTask(); }
    bool IsBattleRunning() const override { return base_.IsBattleRunning(); }
    std::vector<int> sounds;

private:
    OrvelUI::IFrameServices& base_;
};

class EquipFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 32.0;  // s of game time a frame, exact in binary
    static constexpr int kBox = 11;              // CostType of the boxes

    EquipFixture() {
        std::optional<Loopback::World> loaded = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(loaded);
        if (loaded) world = std::move(*loaded);
        world.player.mainTask = 15;
    }
    ~EquipFixture() override { OrvelUI::SetFrameServices(nullptr); }

    void SetBalance(int id, std::int64_t balance) {
        for (auto& r : world.player.resources)
            if (r.id == id) r.balance = balance;
    }
    // Starts the game on the world as shaped and logs in.
    void LogIn() {
        rig.emplace(world, kStep);
        ASSERT_TRUE(rig->Ok());
        ASSERT_TRUE(rig->WalkToMain());
        host.emplace(*OrvelKit::GameInstance::UI());
        probe.emplace(rig->world, &rig->world.GetInput());
        probe->SetFormHost(&*host);
        recorder.emplace(OrvelUI::FrameServices());
        OrvelUI::SetFrameServices(&*recorder);
        Frames(5);
    }
    Loopback::LoopbackServer& Server() { return rig->Server(); }
    bool Until(const std::function<bool()>& holds) { return rig->RunUntil(holds, std::chrono::seconds(20)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rig->world.RunFrame();
    }
    static Framework::UIComponent& UI() { return *OrvelKit::GameInstance::UI(); }
    static Engine::SceneObject* Form(int id) {
        Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(UI(), id);
        return form ? &form->Owner() : nullptr;
    }
    template <typename T>
    static T* FormAs(int id) {
        return OrvelKit::UIExtension::GetUIFormByType<T>(UI(), id);
    }
    // Opens a form by id with user data and waits until it shows.
    Engine::SceneObject* OpenById(int id, Framework::AnyRef data = {}) {
        OrvelKit::UIExtension::OpenUIForm(UI(), id, std::move(data));
        if (!Until([&] { return Form(id) != nullptr; })) return nullptr;
        Frames(3);
        return Form(id);
    }
    // Opens each form by id with its data; each builds without a failed init.
    struct FormCase {
        int id;
        Framework::AnyRef data;
    };
    void ExpectFormsBuild(std::initializer_list<FormCase> cases) {
        for (const FormCase& c : cases) {
            SCOPED_TRACE(c.id);
            Engine::SceneObject* form = OpenById(c.id, c.data);
            ASSERT_TRUE(form);
            auto* logic = form->GetComponent<OrvelKit::CanvasForm>();
            ASSERT_TRUE(logic);
            EXPECT_FALSE(logic->InitFailed()) << logic->InitError();
        }
        EXPECT_FALSE(Engine::Log::Contains(Engine::LogLevel::Error, "Form template"));
    }
    // The equipment screen through the main screen's role button.
    Engine::SceneObject* OpenEquip() {
        Engine::SceneObject* main = Form(UIFormType::U_Game);
        if (main == nullptr || !Click(*main, "Btn_Role")) return nullptr;
        if (!Until([] { return Form(UIFormType::U_Equip) != nullptr; })) return nullptr;
        Frames(5);
        return Form(UIFormType::U_Equip);
    }
    bool Click(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* target = root.FindDeep(name);
        if (target == nullptr || target->Parent() == nullptr) {
            ADD_FAILURE() << "no " << name << "\n" << TestSupport::UiProbe::Dump(root);
            return false;
        }
        const bool clicked = probe->Within(*target->Parent()).Click(target->Name());
        if (!clicked) ADD_FAILURE() << probe->LastError();
        return clicked;
    }
    static Engine::SceneObject& W(Engine::SceneObject& root, std::string_view path) {
        Engine::SceneObject* at = &root;
        while (at != nullptr && !path.empty()) {
            const std::size_t slash = path.find('/');
            at = at->FindDeep(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        EXPECT_NE(at, nullptr) << path;
        return at ? *at : root;
    }
    static std::string Text(Engine::SceneObject& root, std::string_view path) {
        auto* t = W(root, path).GetComponent<Framework::Text>();
        return t ? (t->HasTerm() ? t->Term() : t->GetText()) : "(no text)";
    }
    static bool Shown(Engine::SceneObject& root, std::string_view path) { return W(root, path).ActiveInHierarchy(); }
    // Whether some shown text anywhere carries the term (a floating tip).
    bool TermShown(std::string_view term) const {
        for (Engine::Scene* scene : rig->world.Scenes())
            for (const auto& root : scene->Roots()) {
                std::vector<Framework::Text*> texts;
                root->GetComponentsInChildren(texts, false);
                for (Framework::Text* t : texts)
                    if (t->Term() == term && t->Owner().ActiveInHierarchy()) return true;
            }
        return false;
    }
    template <typename T>
    std::vector<T> Requests() {
        return TestSupport::ReceivedRequests<T>(Server());
    }
    static M::Equip Piece(int showId, int level, int quality, std::int64_t value) {
        M::Equip e;
        e.m_showId = static_cast<std::int16_t>(showId);
        e.m_level = static_cast<std::int16_t>(level);
        e.m_quality = static_cast<std::int8_t>(quality);
        e.m_property = value;
        return e;
    }
    static OrvelGame::PlayerInfo& Info() { return OrvelGame::PlayerInfo::Instance(); }

    Engine::ScopedLogCapture log;
    Loopback::World world;
    std::optional<VenueRig::GameRig> rig;
    std::optional<KitTest::KitFormHost> host;
    std::optional<TestSupport::UiProbe> probe;
    std::optional<SoundRecorder> recorder;
};

}  // namespace EquipTest
