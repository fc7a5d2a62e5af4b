// The category loggers and the sink list they share.
#include "kivo/logging.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include <spdlog/sinks/stdout_sinks.h>

#include "log_registry.h"

namespace kivo {
namespace {

// The mutex guards all the fields. loggers only grows and is never reordered, which keeps both the
// ids and the raw pointers handed out valid.
struct LogRegistry {
    std::mutex mutex;
    std::vector<std::shared_ptr<spdlog::logger>> loggers;  // indexed by category id
    std::vector<spdlog::sink_ptr> sinks;                   // every logger holds these, in this order
    spdlog::level::level_enum default_level = spdlog::level::info;
    logging_detail::CategoryLevels category_levels;

    LogRegistry() {
        auto stderr_sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        stderr_sink->set_level(spdlog::level::warn);
        stderr_sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] [%n] %v");
        sinks.push_back(std::move(stderr_sink));
    }

    // The map's transparent comparison lets a string_view be looked up without building a string.
    spdlog::level::level_enum LevelOf(std::string_view category) const {
        auto it = category_levels.find(category);
        return it == category_levels.end() ? default_level : it->second;
    }

    // The caller holds the mutex. A level set directly on a logger is overwritten here.
    void ApplyLevels() {
        for (auto& logger : loggers) logger->set_level(LevelOf(logger->name()));
    }
};

// Never destroyed: threads may still log while the process ends, and callers
// keep the raw logger pointers for the process's life.
LogRegistry& TheRegistry() {
    static LogRegistry* registry = new LogRegistry();
    return *registry;
}

}  // namespace

// Registering a name twice answers the same id, so separate callers can share a category by name
// alone. A new logger gets its level at once from the current settings.
LogCategoryId RegisterLogCategory(std::string_view name) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (size_t id = 0; id < registry.loggers.size(); ++id) {
        if (registry.loggers[id]->name() == name) return static_cast<LogCategoryId>(id);
    }
    // kNoLogCategory is the mark for "none", so the list stops growing before an index could equal
    // it.
    if (registry.loggers.size() >= kNoLogCategory) return kNoLogCategory;
    // The logger copies the sink list as it stands now; sinks that come later reach it through
    // AddSink.
    auto logger = std::make_shared<spdlog::logger>(std::string(name), registry.sinks.begin(), registry.sinks.end());
    logger->set_level(registry.LevelOf(name));
    // Every message is flushed, so that nothing is lost when the process ends at once.
    logger->flush_on(spdlog::level::trace);
    registry.loggers.push_back(std::move(logger));
    return static_cast<LogCategoryId>(registry.loggers.size() - 1);
}

// An id out of range, kNoLogCategory included, answers null.
std::shared_ptr<spdlog::logger> GetLogger(LogCategoryId id) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return id < registry.loggers.size() ? registry.loggers[id] : nullptr;
}

// The temporary shared_ptr ends here, but the pointer stays valid because the registry keeps its
// own reference.
spdlog::logger* GetLoggerRaw(LogCategoryId id) { return GetLogger(id).get(); }

std::shared_ptr<spdlog::logger> GetLogger() { return GetLogger(log::core()); }

void AddSink(spdlog::sink_ptr sink) {
    if (!sink) return;
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // A sink listed twice would write each message twice.
    if (std::find(registry.sinks.begin(), registry.sinks.end(), sink) != registry.sinks.end()) return;
    // The registry's list serves loggers registered from now on; the loop below serves those that
    // exist already.
    registry.sinks.push_back(sink);
    for (auto& logger : registry.loggers) logger->sinks().push_back(sink);
}

void RemoveSink(const spdlog::sink_ptr& sink) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.sinks, sink);
    for (auto& logger : registry.loggers) std::erase(logger->sinks(), sink);
}

void FlushLogging() {
    // The loggers are copied under the lock and flushed outside it, so a slow sink does not hold
    // up registration or level changes.
    std::vector<std::shared_ptr<spdlog::logger>> loggers;
    {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        loggers = registry.loggers;
    }
    for (auto& logger : loggers) logger->flush();
}

namespace log {
LogCategoryId core() {
    // The static is initialised once, on the first call, so later calls skip the search through
    // the registry.
    static const LogCategoryId id = RegisterLogCategory("core");
    return id;
}
}  // namespace log

namespace logging_detail {

// Replaces the whole map: a category missing from the new one falls back to the default level.
void SetLogLevels(spdlog::level::level_enum default_level, CategoryLevels category_levels) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.default_level = default_level;
    registry.category_levels = std::move(category_levels);
    registry.ApplyLevels();
}

void SetDefaultLogLevel(spdlog::level::level_enum default_level) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.default_level = default_level;
    registry.ApplyLevels();
}

// Takes the registry's mutex through GetLoggerRaw, and that mutex is not recursive, so this must
// not be called while it is held.
void LogOnCore(spdlog::level::level_enum level, std::string_view text) {
    if (auto* logger = GetLoggerRaw(log::core())) {
        // The text goes in as an argument, so braces inside it are not read as format fields.
        logger->log(level, "{}", text);
    } else {
        // A string_view need not end in a zero byte, hence the explicit length.
        fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

}  // namespace logging_detail
}  // namespace kivo
