// The venue's scripted session on the rig's developed world
// (VenueRig::DevelopedWorld: every room kind unlocked), with the last leisure
// room still to buy and only reception line 1 open: the game logged in as a
// player would, then every room kind's form played through the hit test. Each
// step presses a button, checks that the server took exactly the price the
// button showed, and checks what the player sees afterwards. Run headless
// (tests/app/venue_session_test.cpp) and in a window with a screenshot after
// every step (tests/app/window).
#pragma once
#include "tests/app/player_session.h"

namespace VenueSession {

// The whole session, with gtest assertions; a fatal one ends it.
void Run(const PlayerSession::StepHook& afterStep);

// The step names, in order.
const char* const kSteps[] = {
    "venue_logged_in",        "leisure_room_bought", "leisure_item_raised", "show_room_stands", "show_room_time",
    "show_room_level",         "exam_room_raised",    "fitting_line_raised", "reception_line_three_opened",
    "reception_serves_on", "booth_item_raised",
};

}  // namespace VenueSession
