#include "platform/engine/log.h"

#include <gtest/gtest.h>

TEST(Log, PositionalArgumentsReachTheMemorySink) {
    Engine::Log::Memory().clear();
    Engine::Log::Warning("Can not load UI form '{0}' from data table.", 7);
    ASSERT_EQ(Engine::Log::Memory().size(), 1u);
    EXPECT_EQ(Engine::Log::Memory()[0].text, "Can not load UI form '7' from data table.");
    EXPECT_EQ(Engine::Log::Memory()[0].level, Engine::LogLevel::Warning);
}
