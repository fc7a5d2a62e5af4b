// The native layer's log: one process-wide file of lines stamped with local
// time, level, category and kernel thread id. Lines written before the file is
// chosen wait in memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/core.h>

namespace base {

enum class LogLevel : uint32_t {
    kDebug = 0,
    kInfo = 1,
    kWarning = 2,
    kError = 3,
    kOff = 4,  // only ever a minimum level: no line carries it
};

// The minimum level; debug until StartLogFile sets it. Read on every log call.
extern std::atomic<LogLevel> g_minimum_level;
inline LogLevel MinimumLevel() { return g_minimum_level.load(std::memory_order_relaxed); }
inline bool LevelEnabled(LogLevel level) { return level >= MinimumLevel(); }

// Formats one line and writes it to the file, keeps it pending, or drops it.
// No level test: callers test.
void WriteLogLine(LogLevel level, std::string_view category, std::string_view text);

// Fixes the minimum level and the file, once for the process.
void StartLogFile(const std::string& path, std::string_view level_name);

// Takes the runtime's rotating log file over and forwards its loggers here.
void TakeOverSdkLogFile();

// The call native code uses: category "qel", nothing formatted below the minimum level.
template <class... Args>
inline void Log(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    if (!LevelEnabled(level)) return;
    WriteLogLine(level, "qel", fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace base
