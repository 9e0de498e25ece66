// A fixture holding the sample world's player and the sample tables, as the
// loopback server loads them, for tests of its request rules.
#pragma once
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "protocol/message_factory.h"
#include "tools/loopback_server/loopback_rules.h"
#include "tools/loopback_server/loopback_server.h"

namespace LoopbackTest {

class SampleWorld : public ::testing::Test {
public:
    SampleWorld() {
        Network::Messages::MessageFactory::Initialize();
        auto world = Loopback::World::Load(ORVEL_LOOPBACK_WORLD);
        EXPECT_TRUE(world);
        if (world) player = world->player;
        auto loaded = Loopback::SampleTables::Load(ORVEL_LOOPBACK_TABLES);
        EXPECT_TRUE(loaded);
        if (loaded) tables = std::move(*loaded);
    }
    Engine::ScopedLogCapture log;
    Loopback::PlayerState player;
    Loopback::SampleTables tables;
};

}  // namespace LoopbackTest
