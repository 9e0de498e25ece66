#include "platform/engine/log.h"

#include <cstdio>

namespace Engine {

std::vector<LogLine>& Log::Memory() {
    static std::vector<LogLine> lines;
    return lines;
}

void Log::Write(LogLevel level, std::string text) {
    static const char* names[] = {"Debug", "Info", "Warning", "Error"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], text.c_str());
    Memory().push_back({level, std::move(text)});
}

}  // namespace Engine
