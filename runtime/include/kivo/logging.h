// The runtime's category loggers over spdlog. Every category has its own
// logger; all of them share one set of sinks: a stderr sink for warnings and
// above from the start, a rotating file once logging is set up, and whatever
// AddSink attaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

namespace kivo {

using LogCategoryId = uint16_t;

// Answered by RegisterLogCategory when no id is left; it names no logger.
inline constexpr LogCategoryId kNoLogCategory = 0xFFFF;

// Registers a category (or finds it) and answers its id; its logger carries the
// category's name. Safe from any thread.
LogCategoryId RegisterLogCategory(std::string_view name);
std::shared_ptr<spdlog::logger> GetLogger(LogCategoryId id);  // empty for an unknown id
spdlog::logger* GetLoggerRaw(LogCategoryId id);               // null for an unknown id; lives for the process
std::shared_ptr<spdlog::logger> GetLogger();                  // the shared logger, for flushing

// Attach a sink to, or detach it from, every category logger, present and
// future. spdlog walks a logger's sink list without a lock, so these belong to
// start-up, before other threads log.
void AddSink(spdlog::sink_ptr sink);
void RemoveSink(const spdlog::sink_ptr& sink);
void FlushLogging();

// The logging set-up, as the application frame runs it.
struct LogConfig {
    std::string file;   // the log file; empty = log_folder / (name + ".log")
    std::string level;  // level name of every category without its own
    std::map<std::string, std::string> category_levels;  // category name -> level name
    std::string name;        // the application's name; forms the default file name
    std::string log_folder;  // folder of the default file
    std::size_t max_file_size = 16 * 1024 * 1024;  // bytes before the file rotates
    std::size_t max_files = 3;                     // rotated files kept beside it
};

// The loggers and the stderr sink exist, and "core" is registered. Repeating it
// does nothing.
void InitLoggingEarly();

// The per-category levels of a configuration file: the string keys of its table
// [log_levels] (for example cpu = "debug"). A missing file gives none; a file
// that cannot be parsed gives none after a warning.
std::map<std::string, std::string> ParseCategoryLevelsFromConfig(const std::filesystem::path& config_path);

// file: the log file, or null for the default location.
LogConfig BuildLogConfig(const char* file, std::string_view level,
                         std::map<std::string, std::string> category_levels);

// Sets every category's level and opens the rotating log file on the shared
// sinks (replacing the file of an earlier call). A file that cannot be opened
// leaves logging without a file, after an error line.
void InitLogging(const LogConfig& config);

// From now on a change of the flag log_level sets the level of every category
// that has no level of its own. Registering again does nothing.
void RegisterLogLevelCallback();

// The runtime's level names: "trace", "debug", "info", "warn"/"warning",
// "err"/"error", "critical", "off". Any other name gives info.
spdlog::level::level_enum LogLevelFromName(std::string_view name);

namespace log {
LogCategoryId core();  // the category "core"
}  // namespace log

}  // namespace kivo
