// The scripted sessions' driver: the game on the start-up scene against the
// in-process loopback server (tools/venue_rig) on a manual clock, played through
// the forms with the UI probe: opening, pressing and closing forms, reading what
// they show, and waiting on the server with a wall-clock deadline.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_controller.h"
#include "game/game_procedures.h"
#include "kit/game_instance.h"
#include "kit/ui_extension.h"
#include "kit/ui_form_type.h"
#include "platform/framework/procedure_component.h"
#include "platform/framework/ui_component.h"
#include "tests/app/player_session.h"
#include "tests/kit/form_fixture.h"
#include "tests/support/ui_probe.h"
#include "tests/tools/loopback_server/decode_frames.h"
#include "tools/venue_rig/venue_rig.h"

namespace SessionDriver {

using StepHook = std::function<void(Engine::World& world, const std::string& step)>;
using OrvelKit::GameInstance;
using OrvelKit::UIFormType;

// A tap on a room of the venue map (pressed and released at one point). The
// event system hits UI graphics only, so the hand gives the room's click
// handler the tap a touch on the room would give it.
inline void Tap(Framework::PointerClickHandler& target) {
    Framework::PointerEventData tap;
    tap.position = tap.pressPosition = {270.0f, 480.0f};
    target.OnPointerClick(tap);
}

class Session {
public:
    explicit Session(const StepHook& hook, Loopback::World world) : hook_(hook), rig_(std::move(world)) {}

    VenueRig::GameRig& Rig() { return rig_; }
    Engine::World& World() { return rig_.world; }
    TestSupport::UiProbe& Probe() { return probe_; }
    Framework::UIComponent& UI() { return *GameInstance::UI(); }

    void Step(const std::string& name) {
        if (hook_ && !name.empty()) hook_(rig_.world, name);
    }
    // Frames until holds(), within a wall-clock deadline (the server answers on its threads).
    bool Until(const std::function<bool()>& holds) { return rig_.RunUntil(holds, std::chrono::seconds(20)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rig_.world.RunFrame();
    }
    // The open form of that id, or nullptr.
    Engine::SceneObject* Form(int formId) {
        Framework::UIFormLogic* form = OrvelKit::UIExtension::GetUIFormByType(UI(), formId);
        return form ? &form->Owner() : nullptr;
    }
    // Opens the form of that id with its button under root, or with a tap on
    // what shows it on the map; waits for the form, then runs settleFrames
    // frames (1/30 s of game time each) for it to fill in. The form, or
    // nullptr with a failure.
    Engine::SceneObject* Open(int formId, Engine::SceneObject& root, std::string_view button,
                              int settleFrames = kSettleFrames) {
        return OpenWith(formId, [&] { return Click(root, button); }, settleFrames);
    }
    Engine::SceneObject* Open(int formId, Framework::PointerClickHandler& tapped, int settleFrames = kSettleFrames) {
        const auto tap = [&] {
            Tap(tapped);
            return true;
        };
        return OpenWith(formId, tap, settleFrames);
    }
    // Presses the form's m_BtnClose and waits until the form is gone.
    bool Close(int formId) {
        Engine::SceneObject* form = Form(formId);
        if (form == nullptr) {
            ADD_FAILURE() << "form " << formId << " is not open";
            return false;
        }
        if (!Click(*form, "m_BtnClose")) return false;
        if (!Until([&] { return Form(formId) == nullptr; })) {
            ADD_FAILURE() << "form " << formId << " did not close";
            return false;
        }
        return true;
    }
    // Clicks the first object of that name under root through the hit test.
    bool Click(Engine::SceneObject& root, std::string_view name) {
        return PlayerSession::ClickObject(probe_, root, FindPath(root, name), name);
    }
    // "A/B/C" below root, each part found deep below the one before.
    static Engine::SceneObject* FindPath(Engine::SceneObject& root, std::string_view path) {
        Engine::SceneObject* at = &root;
        while (at != nullptr && !path.empty()) {
            const std::size_t slash = path.find('/');
            at = at->FindDeep(path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return at;
    }
    // The cell of a list whose m_TxtName shows that term.
    Engine::SceneObject* Cell(Engine::SceneObject& list, std::string_view nameTerm) {
        Engine::SceneObject* content = FindPath(list, "Content");
        if (content == nullptr) return nullptr;
        for (const auto& child : content->Children())
            if (child->ActiveSelf() && Term(*child, "m_TxtName") == nameTerm) return child.get();
        ADD_FAILURE() << "no cell " << nameTerm << "\n" << TestSupport::UiProbe::Dump(list);
        return nullptr;
    }
    // "collection/name" of an image's sprite, or "(none)".
    std::string SpriteName(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* target = FindPath(root, name);
        Framework::Image* image = target ? target->GetComponent<Framework::Image>() : nullptr;
        if (image == nullptr || !image->Sprite()) return "(none)";
        return image->Sprite()->collection + "/" + image->Sprite()->name;
    }
    std::string TextColour(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* target = FindPath(root, name);
        Framework::Text* text = target ? target->GetComponent<Framework::Text>() : nullptr;
        if (text == nullptr) return "(none)";
        const std::string described = text->Describe();  // '... colour #RRGGBB' unless white
        const std::size_t at = described.find("colour #");
        return at == std::string::npos ? "#FFFFFF" : described.substr(at + 7, 7);
    }
    // A parameter of a term's text ("Int" of "Lv"), or "(none)".
    std::string Param(Engine::SceneObject& root, std::string_view name, std::string_view key = "Int") {
        Engine::SceneObject* target = FindPath(root, name);
        Framework::Text* text = target ? target->GetComponent<Framework::Text>() : nullptr;
        if (text != nullptr)
            for (const auto& [k, v] : text->Parameters())
                if (k == key) return v;
        return "(none)";
    }
    // The term a text follows, or "(none)".
    std::string Term(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* target = FindPath(root, name);
        auto* text = target ? target->GetComponent<Framework::Text>() : nullptr;
        return text && text->HasTerm() ? text->Term() : "(none)";
    }
    std::string Text(Engine::SceneObject& root, std::string_view name) {
        Engine::SceneObject* target = FindPath(root, name);
        auto* text = target ? target->GetComponent<Framework::Text>() : nullptr;
        return text ? text->GetText() : "(no text " + std::string(name) + ")";
    }

    // Consent (when asked), the agreement ticked, the login pressed, until the map is shown and ready.
    bool LogIn(const std::string& step) {
        if (!Until([&] { return Form(UIFormType::U_Protocol) != nullptr || VenueRig::GameRig::LoginPressable(); })) return false;
        if (Engine::SceneObject* consent = Form(UIFormType::U_Protocol)) {
            Frames(2);
            if (!Click(*consent, "m_BtnOk")) return false;
        }
        // The login form, once the channel has logged the account in and the health notice has gone.
        if (!Until([&] { return VenueRig::GameRig::LoginPressable() && Form(UIFormType::U_Health) == nullptr; })) {
            ADD_FAILURE() << "the login form did not come";
            return false;
        }
        Engine::SceneObject* login = Form(UIFormType::U_Login);
        Step(step);
        Engine::SceneObject* tick = login->FindDeep("m_ToggleProtocol");
        if (!tick || !probe_.Within(*tick->Parent()).SetToggle("m_ToggleProtocol", true)) {
            ADD_FAILURE() << probe_.LastError();
            return false;
        }
        if (!Click(*login, "m_BtnLogin")) return false;
        const bool in = Until([] {
            return GameInstance::Procedure()->IsCurrent<OrvelGame::ProcedureMain>() && VenueRig::GameRig::Map() != nullptr &&
                   OrvelGame::GameController::Instance().Ready();
        });
        if (!in) ADD_FAILURE() << "the main game was not reached";
        Frames(10);
        if (in) ExpectMainScreenButtons();
        return in;
    }

    // The main screen past the tutorial: its form shown and the buttons the
    // tutorial holds back with it.
    void ExpectMainScreenButtons() {
        Engine::SceneObject* game = Form(UIFormType::U_Game);
        ASSERT_TRUE(game);
        EXPECT_TRUE(probe_.Within(*game).IsVisible("m_BtnSettings")) << probe_.LastError();
        EXPECT_TRUE(probe_.Within(*game).IsVisible("BottomBarObj/m_BtnMain")) << probe_.LastError();
    }

    void InstallHost() {
        host_.emplace(UI());
        probe_.SetFormHost(&*host_);
    }

private:
    static constexpr int kSettleFrames = 15;

    Engine::SceneObject* OpenWith(int formId, const std::function<bool()>& press, int settleFrames) {
        if (!press()) return nullptr;
        if (!Until([&] { return Form(formId) != nullptr; })) {
            ADD_FAILURE() << "form " << formId << " did not open";
            return nullptr;
        }
        Frames(settleFrames);
        Engine::SceneObject* form = Form(formId);
        if (form == nullptr) ADD_FAILURE() << "form " << formId << " closed while it settled";
        return form;
    }

    StepHook hook_;
    VenueRig::GameRig rig_;
    std::optional<KitTest::KitFormHost> host_;
    TestSupport::UiProbe probe_{rig_.world, &rig_.world.GetInput()};
};

using LoopbackTest::Requests;

// The first component of that kind below root.
template <typename T>
T* Below(Engine::SceneObject& root) {
    std::vector<T*> found;
    root.GetComponentsInChildren(found, true);
    return found.empty() ? nullptr : found.front();
}

inline std::int64_t Balance(int costType) { return OrvelGame::ReadResourceBalance(costType); }

}  // namespace SessionDriver
