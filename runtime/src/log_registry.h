// What the logging units share inside the runtime: the registry's level
// settings and the level names.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <spdlog/common.h>

namespace kivo::logging_detail {

using CategoryLevels = std::map<std::string, spdlog::level::level_enum, std::less<>>;

// Every category logger, present and future, takes its level from the map when
// it is named there, else the default.
void SetLogLevels(spdlog::level::level_enum default_level, CategoryLevels category_levels);

// Changes the default only; categories with their own level keep it.
void SetDefaultLogLevel(spdlog::level::level_enum default_level);

// The level a runtime level name stands for, or nothing for an unknown name.
std::optional<spdlog::level::level_enum> KnownLogLevel(std::string_view name);

// Writes a line on "core" at the level, or on stderr when "core" has no logger.
void LogOnCore(spdlog::level::level_enum level, std::string_view text);

}  // namespace kivo::logging_detail
