// A player's session, scripted: the game on the start-up scene against the
// in-process loopback server (tools/venue_rig), on a manual game clock and a
// manual wall clock, played through the forms with the UI probe. Run headless
// (tests/app/player_session_test.cpp) and in a window with a screenshot after
// every step (tests/app/window). Each step checks what the player sees and
// what the server received; the expected values are worked out from the sample
// tables in data/DataTables.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/time.h"

namespace Engine {
class SceneObject;
class World;
}  // namespace Engine
namespace TestSupport {
class UiProbe;
}

namespace PlayerSession {

// The manual wall clock of a session, installed at unixSeconds for its life.
class SessionWallClock {
public:
    explicit SessionWallClock(std::int64_t unixSeconds) : clock_(unixSeconds * 1000) { Engine::WallClock::Install(&clock_); }
    ~SessionWallClock() { Engine::WallClock::Install(nullptr); }
    SessionWallClock(const SessionWallClock&) = delete;
    SessionWallClock& operator=(const SessionWallClock&) = delete;
    Engine::ManualWallClock& Clock() { return clock_; }

private:
    Engine::ManualWallClock clock_;
};

// Clicks target (found below root by name) through the hit test; a failure names what is missing.
bool ClickObject(TestSupport::UiProbe& probe, Engine::SceneObject& root, Engine::SceneObject* target, std::string_view name);

// Called after every step with its name (kSteps): the window run draws the
// world and writes the screenshot.
using StepHook = std::function<void(Engine::World& world, const std::string& step)>;

// The whole session, with gtest assertions; a fatal one ends it.
void Run(const StepHook& afterStep);

// The step names, in order.
const char* const kSteps[] = {
    "01_login_form", "02_main_screen",   "03_bubble_collected", "04_exercise_room",  "05_building_list",
    "06_unlock_tour", "07_reception",    "08_recruit_coins",    "09_recruit_advert", "10_settings_renamed",
    "11_settings_simplified", "12_settings_traditional", "13_logged_in_again",
    // The chapter battles before the equipment: their fights are worked out for a curator without equipment.
    "chapter_screen", "battle_replay", "battle_won", "battle_lost",
    "14_equipment_box", "15_equipment_strengthened",
    "shop_purchases",
    "treasure_unlocked",
    "first_recharge",
    "city_ranking",
    "tasks_claimed",
    "battle_event",
    "mail_box",
    "first_clear_ranking", "season_calendar",
    "lamp_draw",
};

}  // namespace PlayerSession

namespace PlayerSession {

// The new player's session: the game started afresh on the new player's world
// (tools/loopback_server/new_player_world.json), logged in, the tutorial's
// opening played through the hit test by the opening bot (tests/guide), the
// second room bought through the second-room guide, then a lost connection and
// a new login. The hook gets the tutorial step's name before each of the bot's
// taps (the last call of a step is its last view: the line or hole its closing
// tap answers), its own at the second-room guide's hand and after the new login.
void RunNewPlayer(const StepHook& afterStep);

// The new player's step names, in order: one for each step's routine, then the second room's.
const char* const kNewPlayerSteps[] = {
    "new_player_preface",      "new_player_big_second",  "new_player_big_second3",
    "new_player_big_second4",  "new_player_big_second5", "new_player_big_second6",
    "new_player_big_second7",  "new_player_big_second8", "new_player_task",
    "new_player_second_room_guide", "new_player_logged_in_again",
};

}  // namespace PlayerSession
