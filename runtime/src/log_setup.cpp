// Setting the runtime's logging up: levels, the rotating log file, and the
// flag log_level followed at run time.
#include <atomic>
#include <mutex>

#include <fmt/format.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "kivo/cvar.h"
#include "kivo/logging.h"
#include "log_registry.h"

namespace kivo {
namespace {

// The file sink InitLogging installed last; weak, so that detaching it (as the
// application's take-over does) closes the file.
struct InstalledFile {
    // Held by InitLogging through the whole exchange of files, so that two calls at once cannot
    // both install one.
    std::mutex mutex;
    std::weak_ptr<spdlog::sinks::rotating_file_sink_mt> sink;
};

InstalledFile& TheInstalledFile() {
    static InstalledFile* installed = new InstalledFile();
    return *installed;
}

// A set file wins outright, and folder and name are then ignored. Otherwise the folder "logs" with
// an empty name gives logs/kivo.log.
std::filesystem::path LogFilePath(const LogConfig& config) {
    if (!config.file.empty()) return config.file;
    std::string name = config.name.empty() ? std::string("kivo") : config.name;
    return std::filesystem::path(config.log_folder) / (name + ".log");
}

// Runs while the arguments of SetLogLevels are being built, so its warning is still filtered by
// the levels in force before the call.
spdlog::level::level_enum DefaultLevel(std::string_view name) {
    if (auto level = logging_detail::KnownLogLevel(name)) return *level;
    logging_detail::LogOnCore(spdlog::level::warn, fmt::format("Unknown log level \"{}\"; using info", name));
    return spdlog::level::info;
}

logging_detail::CategoryLevels CategoryLevelsOf(const LogConfig& config) {
    logging_detail::CategoryLevels levels;
    for (const auto& [category, name] : config.category_levels) {
        if (auto level = logging_detail::KnownLogLevel(name)) {
            levels.emplace(category, *level);
        } else {
            logging_detail::LogOnCore(spdlog::level::warn,
                                      fmt::format("Unknown log level \"{}\" for category {}; ignored", name, category));
        }
    }
    return levels;
}

}  // namespace

void InitLoggingEarly() { log::core(); }

// May be called again: the levels are replaced and the new file takes the place of the earlier
// one. When the new file cannot be opened, the new levels stay in force and logging goes on
// through the remaining sinks, without a log file from here.
void InitLogging(const LogConfig& config) {
    InitLoggingEarly();
    logging_detail::SetLogLevels(DefaultLevel(config.level), CategoryLevelsOf(config));

    auto& installed = TheInstalledFile();
    std::lock_guard lock(installed.mutex);
    // The old sink goes before the new one is made, and this local reference ends with the if.
    // When nothing else holds the sink, its file is closed before the same path may be opened
    // again.
    if (auto previous = installed.sink.lock()) RemoveSink(previous);
    installed.sink.reset();

    const std::filesystem::path path = LogFilePath(config);
    std::shared_ptr<spdlog::sinks::rotating_file_sink_mt> file;
    try {
        file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), config.max_file_size,
                                                                        config.max_files);
    } catch (const spdlog::spdlog_ex& error) {
        logging_detail::LogOnCore(spdlog::level::err,
                                  fmt::format("Log file {} not opened: {}", path.string(), error.what()));
        return;
    }
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] [%n] [t%t] %v");
    AddSink(file);
    // AddSink has given the registry the owning references; only a weak one is kept here.
    installed.sink = file;
}

void RegisterLogLevelCallback() {
    static std::atomic<bool> registered{false};
    // The exchange lets just the first caller through, even when several arrive together, so the
    // callback is registered once.
    if (registered.exchange(true)) return;
    cvar::RegisterChangeCallback("log_level", [](std::string_view, std::string_view value) {
        // Categories with a level of their own are not touched, and an unknown flag value sets the
        // default to info.
        logging_detail::SetDefaultLogLevel(LogLevelFromName(value));
    });
}

}  // namespace kivo
