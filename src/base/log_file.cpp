// The process-wide log: lines wait in memory until StartLogFile chooses the
// file (or none), then go straight to it.
#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/log_line.h"
#include "base/log_testing.h"

namespace base {

constinit std::atomic<LogLevel> g_minimum_level{LogLevel::kDebug};

namespace {

struct LogState {
    std::mutex mutex;
    bool started = false;
    std::FILE* file = nullptr;  // null until opened; null for good when the log runs without a file
    std::vector<std::pair<LogLevel, std::string>> pending;  // complete lines, in the order written
};

// Zero before main, so that lines logged during static start-up are kept.
constinit LogState g_log;

// The level a level name stands for; kOff means no log file. Names are
// compared exactly: anything unlisted is info.
LogLevel LevelFromName(std::string_view name) {
    if (name == "trace" || name == "debug") return LogLevel::kDebug;
    if (name == "warn" || name == "warning") return LogLevel::kWarning;
    if (name == "err" || name == "error") return LogLevel::kError;
    if (name == "critical" || name == "off") return LogLevel::kOff;
    return LogLevel::kInfo;
}

void DiscardPending() { std::vector<std::pair<LogLevel, std::string>>().swap(g_log.pending); }

}  // namespace

void WriteLogLine(LogLevel level, std::string_view category, std::string_view text) {
    const int64_t now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    std::string line = FormatLogLine(level, category, text, now_ns, CurrentThreadId());

    std::lock_guard lock(g_log.mutex);
    if (!g_log.started) {
        g_log.pending.emplace_back(level, std::move(line));
        return;
    }
    if (g_log.file) {
        std::fwrite(line.data(), 1, line.size(), g_log.file);
        std::fflush(g_log.file);
    }
}

void StartLogFile(const std::string& path, std::string_view level_name) {
    const LogLevel minimum = LevelFromName(level_name);

    std::lock_guard lock(g_log.mutex);
    if (g_log.started) return;  // the first call decides for the whole run
    g_log.started = true;
    g_minimum_level.store(minimum, std::memory_order_relaxed);

    if (minimum == LogLevel::kOff) {
        DiscardPending();
        return;
    }
    g_log.file = std::fopen(path.c_str(), "ab");
    if (!g_log.file) {
        std::fprintf(stderr, "Can't open the log file %s\n", path.c_str());
        DiscardPending();
        return;
    }
    for (const auto& [level, line] : g_log.pending) {
        if (level >= minimum) std::fwrite(line.data(), 1, line.size(), g_log.file);
    }
    std::fflush(g_log.file);
    DiscardPending();
}

namespace testing {
void ResetLogForTest() {
    std::lock_guard lock(g_log.mutex);
    if (g_log.file) std::fclose(g_log.file);
    g_log.file = nullptr;
    g_log.started = false;
    DiscardPending();
    g_minimum_level.store(LogLevel::kDebug, std::memory_order_relaxed);
}
}  // namespace testing

}  // namespace base
