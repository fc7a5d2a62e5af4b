#pragma once

#include <filesystem>

namespace kivo::filesystem {

// The folder that holds the running executable.
std::filesystem::path GetExecutableFolder();
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path GetUserFolder();

}  // namespace kivo::filesystem
