/*
 * Runs the venue session without a window, its hook recording each step name, so a skipped,
 * repeated or reordered step fails the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/venue_session.h"

TEST(VenueSession, EveryRoomKindsFormChargesWhatItsButtonShowsAndTheVenueFollows) {
    std::vector<std::string> reached;
    VenueSession::Run([&](Engine::World&, const std::string& step) { reached.push_back(step); });
    EXPECT_EQ(reached, std::vector<std::string>(std::begin(VenueSession::kSteps), std::end(VenueSession::kSteps)));
}
