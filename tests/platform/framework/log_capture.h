// Reads the in-memory log in tests.
#pragma once
#include <algorithm>
#include <string_view>

#include "platform/engine/log.h"

namespace FrameworkTest {

// Counts the lines in the in-memory log with exactly this level whose text contains part; an empty
// part matches every line of the level.
inline int CountLogged(Engine::LogLevel level, std::string_view part) {
    const auto& lines = Engine::Log::Memory();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Engine::LogLine& line) {
        return line.level == level && line.text.find(part) != std::string::npos;
    }));
}

}  // namespace FrameworkTest
