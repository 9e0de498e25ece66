// The log: levels Debug, Info, Warning, Error; positional "{0}" formats (fmt);
// written to stderr and kept in an in-memory sink that tests read and clear.
// Safe to call from any thread.
#pragma once
#include <cstddef>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

std::string_view LogLevelName(LogLevel level);

class Log {
public:
    template <typename... Args>
    static void Debug(fmt::format_string<Args...> f, Args&&... args) { Emit(LogLevel::Debug, f, std::forward<Args>(args)...); }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) { Emit(LogLevel::Info, f, std::forward<Args>(args)...); }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) { Emit(LogLevel::Warning, f, std::forward<Args>(args)...); }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) { Emit(LogLevel::Error, f, std::forward<Args>(args)...); }

    // A text already formatted, or a format known only at run time (bad
    // formats are logged as they stand, never thrown).
    static void Write(LogLevel level, std::string text);
    static void WriteFormat(LogLevel level, std::string_view format, fmt::format_args args);

    // Lines below this level are dropped everywhere (default Debug: keep all).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Turns the stderr copy off (tests) or on (default).
    static void SetStderrEnabled(bool enabled);

    // --- the in-memory sink (holds the latest MemoryCapacity lines) ---
    static constexpr std::size_t MemoryCapacity = 10000;
    static std::vector<LogLine> Lines();        // a copy
    static void Clear();
    static bool Contains(std::string_view fragment);        // any line holding it
    static bool Contains(LogLevel level, std::string_view fragment);
    static std::size_t Count(LogLevel level);
    // Direct access for single-threaded tests; prefer Lines().
    static std::vector<LogLine>& Memory();

private:
    template <typename... Args>
    static void Emit(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
        if (level < MinimumLevel()) return;
        Write(level, fmt::format(f, std::forward<Args>(args)...));
    }
};

// Silences stderr for a scope and clears the memory sink at its start (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
};

}  // namespace Engine
