// A player's session, scripted: the game on the start-up scene against the
// in-process loopback server (tools/venue_rig), on a manual game clock and a
// manual wall clock, played through the forms with the UI probe. Run headless
// (tests/app/player_session_test.cpp) and in a window with a screenshot after
// every step (tests/app/window). Each step checks what the player sees and
// what the server received; the expected values are worked out from the sample
// tables in data/DataTables.
#pragma once
#include <functional>
#include <string>

namespace Engine {
class World;
}

namespace PlayerSession {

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
    "lamp_draw",
};

}  // namespace PlayerSession
