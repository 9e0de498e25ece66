// The developed world (VenueRig::DevelopedWorld) on the whole game, walked to
// the main game on a manual clock of kStep a frame, with the log captured for
// the test's checks. A failed setup ends the test before its body.
#pragma once
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "tools/venue_rig/venue_rig.h"

namespace VenueRigTest {

class DevelopedVenue : public ::testing::Test {
protected:
    static constexpr double kStep = 0.1;  // s of game time a frame

    void SetUp() override {
        std::optional<Loopback::World> world = VenueRig::DevelopedWorld();
        ASSERT_TRUE(world);
        rig_.emplace(std::move(*world), kStep);
        ASSERT_TRUE(rig_->Ok());
        ASSERT_TRUE(rig_->WalkToMain());
    }

    VenueRig::GameRig& Rig() { return *rig_; }

private:
    // Declared first: it captures from the rig's start to past its end.
    Engine::ScopedLogCapture log_;
    std::optional<VenueRig::GameRig> rig_;
};

}  // namespace VenueRigTest
