// Formatting of log lines and the per-thread kernel thread id.
#include "base/log_line.h"

#include <sys/types.h>
#include <unistd.h>

#include <ctime>

#include <fmt/format.h>

namespace base {

std::string_view LevelWord(LogLevel level) {
    switch (level) {
        case LogLevel::kDebug: return "debug";
        case LogLevel::kInfo: return "info";
        case LogLevel::kWarning: return "warning";
        case LogLevel::kError: return "error";
        default: return "off";
    }
}

std::string FormatLogLine(LogLevel level, std::string_view category, std::string_view text, int64_t unix_ns,
                          int64_t thread_id) {
    // Both parts are cut down, not rounded: 1'700'000'000'987'654'321 ns gives second
    // 1'700'000'000 and 987 ms, so a stamp never runs ahead of its time.
    const time_t seconds = static_cast<time_t>(unix_ns / 1'000'000'000);
    const int milliseconds = static_cast<int>((unix_ns / 1'000'000) % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::string line = fmt::format("[{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}] [{}] [{}] [t{}] {}",
                                   local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                   local.tm_min, local.tm_sec, milliseconds, LevelWord(level), category,
                                   thread_id, text);
    // The line feed belongs to the line because WriteLogLine hands these bytes to fwrite as they
    // are, straight away or from the pending list.
    line.push_back('\n');
    return line;
}

namespace {
struct CachedThreadId {
    bool fetched = false;
    pid_t id = 0;
};
// One copy for each thread, so CurrentThreadId needs no lock and asks the kernel on a thread's
// first log line only.
thread_local CachedThreadId t_thread_id;
}  // namespace

int64_t CurrentThreadId() {
    if (!t_thread_id.fetched) {
        t_thread_id.id = gettid();
        t_thread_id.fetched = true;
    }
    return t_thread_id.id;
}

}  // namespace base
