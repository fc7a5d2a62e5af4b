// The folder under which the native game-data file layer looks for the title's files.
#pragma once

#include <filesystem>

namespace game_data {

void SetRoot(const std::filesystem::path& root);
std::filesystem::path Root();

}  // namespace game_data
