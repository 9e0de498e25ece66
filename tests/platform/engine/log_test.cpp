/*
 * Checks the log through its memory sink: what is written with a level and a positional format is
 * read back as finished lines with Lines, Count and Contains. The sink is shared by the whole
 * process, so a test opens a ScopedLogCapture before it logs. Writing from several threads and
 * running past the sink's capacity are covered too.
 */
#include <thread>

#include <gtest/gtest.h>

#include "platform/engine/log.h"

using namespace Engine;

TEST(Log, PositionalArgumentsReachTheMemorySink) {
    ScopedLogCapture capture;
    Log::Warning("Can not load UI form '{0}' from data table.", 7);
    Log::Info("{1} before {0}", "b", "a");
    auto lines = Log::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Can not load UI form '7' from data table.");
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[1].text, "a before b");
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "UI form '7'"));
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "UI form"));
    EXPECT_EQ(Log::Count(LogLevel::Info), 1u);
    Log::Clear();
    EXPECT_TRUE(Log::Lines().empty());
}

TEST(Log, RuntimeFormatsAndLevels) {
    ScopedLogCapture capture;
    int id = 12;
    Log::WriteFormat(LogLevel::Error, "missing row {0}", fmt::make_format_args(id));
    // The brace is never closed, so the text can not be formatted; the line is kept raw instead of
    // being lost.
    Log::WriteFormat(LogLevel::Error, "broken {0", fmt::make_format_args(id));  // logged as it stands
    Log::SetMinimumLevel(LogLevel::Warning);
    Log::Info("dropped");
    Log::Debug("dropped");
    Log::SetMinimumLevel(LogLevel::Debug);
    auto lines = Log::Lines();
    // Lowering the limit again does not bring back the two lines dropped under it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "missing row 12");
    EXPECT_EQ(lines[1].text, "broken {0");
    EXPECT_EQ(LogLevelName(LogLevel::Warning), "Warning");
}

TEST(Log, ThreadsMayLogAtOnce) {
    ScopedLogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) Log::Debug("thread {0} line {1}", t, i);
        });
    // Count is read after the joins, when 4 threads of 100 lines each have finished.
    for (auto& th : threads) th.join();
    EXPECT_EQ(Log::Count(LogLevel::Debug), 400u);
}

TEST(Log, TheSinkKeepsTheLatestLines) {
    ScopedLogCapture capture;
    for (std::size_t i = 0; i < Log::MemoryCapacity + 5; ++i) Log::Debug("{0}", i);
    auto lines = Log::Lines();
    EXPECT_LE(lines.size(), Log::MemoryCapacity);
    // The loop runs from 0 to capacity + 4, so the newest line carries that number; the oldest
    // ones gave way.
    EXPECT_EQ(lines.back().text, std::to_string(Log::MemoryCapacity + 4));
}
