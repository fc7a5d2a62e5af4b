// Level names, the log configuration record and the per-category levels of the
// configuration file.
#include <system_error>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "kivo/logging.h"
#include "log_registry.h"

namespace kivo {

namespace logging_detail {
// The match is exact and case-sensitive, so "Info" and an empty name are both unknown. What an
// unknown name means is left to the caller.
std::optional<spdlog::level::level_enum> KnownLogLevel(std::string_view name) {
    using spdlog::level::level_enum;
    static constexpr std::pair<std::string_view, level_enum> kNames[] = {
        {"trace", level_enum::trace}, {"debug", level_enum::debug},   {"info", level_enum::info},
        {"warn", level_enum::warn},   {"warning", level_enum::warn},  {"err", level_enum::err},
        {"error", level_enum::err},   {"critical", level_enum::critical}, {"off", level_enum::off},
    };
    for (const auto& [text, level] : kNames) {
        if (text == name) return level;
    }
    return std::nullopt;
}
}  // namespace logging_detail

// An unknown name becomes info without a message, unlike DefaultLevel in the set-up code, which
// warns.
spdlog::level::level_enum LogLevelFromName(std::string_view name) {
    return logging_detail::KnownLogLevel(name).value_or(spdlog::level::info);
}

LogConfig BuildLogConfig(const char* file, std::string_view level,
                         std::map<std::string, std::string> category_levels) {
    LogConfig config;
    // A std::string must not be assigned from a null pointer, so null leaves the record's own
    // default in place.
    if (file) config.file = file;
    config.level = std::string(level);
    config.category_levels = std::move(category_levels);
    return config;
}

// Answers category names with level names still as text; unknown level names are dropped later, by
// CategoryLevelsOf, when the map reaches InitLogging. An absent file gives an empty map silently,
// while one that does not parse gives an empty map and a warning on "core".
std::map<std::string, std::string> ParseCategoryLevelsFromConfig(const std::filesystem::path& config_path) {
    std::map<std::string, std::string> levels;
    std::error_code error;
    // The error_code overload makes a failed lookup count as absent instead of throwing.
    if (config_path.empty() || !std::filesystem::exists(config_path, error)) return levels;

    toml::table config;
    try {
        config = toml::parse_file(config_path.string());
    } catch (const toml::parse_error& error) {
        logging_detail::LogOnCore(spdlog::level::warn,
                                  fmt::format("Log levels of {} not read: {} (line {})", config_path.string(),
                                              error.description(), error.source().begin.line));
        return levels;
    }
    // A missing log_levels key and one that is not a table both give null here, so both mean no
    // category levels.
    const toml::table* table = config["log_levels"].as_table();
    if (!table) return levels;
    for (const auto& [key, node] : *table) {
        if (const auto* text = node.as_string()) {
            levels[std::string(key.str())] = text->get();
        } else {
            logging_detail::LogOnCore(spdlog::level::warn,
                                      fmt::format("Log level of category {} in {} is not a text; ignored",
                                                  key.str(), config_path.string()));
        }
    }
    return levels;
}

}  // namespace kivo
