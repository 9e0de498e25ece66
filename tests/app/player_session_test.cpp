// The scripted player session, headless.
#include <gtest/gtest.h>

#include "tests/app/player_session.h"

// Runs both scripted sessions with an empty step hook, so only the gtest assertions inside them
// decide the result.
TEST(PlayerSession, FromTheLoginFormThroughTheVenueScreensAndBackInAfterALostConnection) {
    PlayerSession::Run(nullptr);
}

TEST(PlayerSession, ANewPlayerFromAFreshStartThroughTheOpeningAndBackInAfterALostConnection) {
    PlayerSession::RunNewPlayer(nullptr);
}
