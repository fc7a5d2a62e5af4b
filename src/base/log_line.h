// One log line as it stands in the file: local time to the millisecond, level
// word, category, kernel thread id and text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/log.h"

namespace base {

// "debug", "info", "warning", "error"; "off" for any other value.
std::string_view LevelWord(LogLevel level);

// "[YYYY-MM-DD hh:mm:ss.mmm] [level] [category] [t<id>] text" and a line feed;
// the time is unix_ns converted to local time. The text goes in unchanged.
std::string FormatLogLine(LogLevel level, std::string_view category, std::string_view text, int64_t unix_ns,
                          int64_t thread_id);

// The calling thread's kernel thread id, fetched once per thread.
int64_t CurrentThreadId();

}  // namespace base
