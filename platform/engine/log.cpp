/*
 * Filters, formats and stores log lines. A line must first pass the atomic minimum level; then,
 * under one mutex, it goes to stderr if that is on and to the end of an in-memory vector, whose
 * oldest tenth is dropped when it is full. The queries take the same mutex and scan that vector. A
 * count of live scoped captures decides when stderr goes quiet and when it comes back.
 */
#include "platform/engine/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Engine {

namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
// ORVEL_LOG_QUIET=1 starts with stderr off (handy for test runs).
std::atomic<bool> stderrEnabled{std::getenv("ORVEL_LOG_QUIET") == nullptr};
std::atomic<int> minimumLevel{static_cast<int>(LogLevel::Debug)};
}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "Debug";
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "?";
}

// Takes no lock itself: the callers below already hold Mutex(), which is not recursive, so locking
// here would deadlock them.
std::vector<LogLine>& Log::Memory() {
    static std::vector<LogLine> lines;
    return lines;
}

void Log::Write(LogLevel level, std::string text) {
    if (level < MinimumLevel()) return;
    std::lock_guard lock(Mutex());
    if (stderrEnabled.load(std::memory_order_relaxed)) {
        std::string_view name = LogLevelName(level);
        // A string_view need not end in a zero byte, so the name is printed by its length.
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(name.size()), name.data(), text.c_str());
    }
    auto& lines = Memory();
    // Dropping 1000 lines at once spares shifting the vector on every write: at 10000 lines it
    // falls to 9000, then the push makes 9001.
    if (lines.size() >= MemoryCapacity) lines.erase(lines.begin(), lines.begin() + MemoryCapacity / 10);
    lines.push_back({level, std::move(text)});
}

void Log::WriteFormat(LogLevel level, std::string_view format, fmt::format_args args) {
    // Checked before formatting, so a dropped line costs no string.
    if (level < MinimumLevel()) return;
    std::string text;
    try {
        text = fmt::vformat(format, args);
    } catch (const fmt::format_error&) {
        text = std::string(format);
    }
    Write(level, std::move(text));
}

void Log::SetMinimumLevel(LogLevel level) {
    minimumLevel.store(static_cast<int>(level));
}

LogLevel Log::MinimumLevel() {
    return static_cast<LogLevel>(minimumLevel.load(std::memory_order_relaxed));
}

void Log::SetStderrEnabled(bool enabled) {
    stderrEnabled.store(enabled);
}

std::vector<LogLine> Log::Lines() {
    std::lock_guard lock(Mutex());
    return Memory();
}

void Log::Clear() {
    std::lock_guard lock(Mutex());
    Memory().clear();
}

bool Log::Contains(std::string_view fragment) {
    std::lock_guard lock(Mutex());
    for (const auto& l : Memory())
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool Log::Contains(LogLevel level, std::string_view fragment) {
    std::lock_guard lock(Mutex());
    for (const auto& l : Memory())
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::size_t Log::Count(LogLevel level) {
    std::lock_guard lock(Mutex());
    std::size_t n = 0;
    for (const auto& l : Memory())
        if (l.level == level) ++n;
    return n;
}

namespace {
std::atomic<int> captures{0};
}

ScopedLogCapture::ScopedLogCapture() {
    // fetch_add answers the count before the add, so only the first of overlapping captures turns
    // stderr off.
    if (captures.fetch_add(1) == 0) Log::SetStderrEnabled(false);
    Log::Clear();
}

ScopedLogCapture::~ScopedLogCapture() {
    // A previous count of 1 means the last capture is ending; stderr then returns to what the
    // environment variable says.
    if (captures.fetch_sub(1) == 1) Log::SetStderrEnabled(std::getenv("ORVEL_LOG_QUIET") == nullptr);
}

}  // namespace Engine
