// Game-device paths: which guest paths belong to the game data folder, and the
// host file each one names, found without regard to ASCII case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game_data {

// The path below the "game" device ("game:\a\b" gives "a\b"); a path without a
// device is taken whole; none for a path on any other device.
std::optional<std::string> RelativePath(std::string_view path);

// ASCII-only lower case: bytes outside 'A'..'Z' are kept as they are.
std::string Lower(std::string_view text);

// The host path of an existing regular file under the root, or none. ".."
// anywhere refuses the path, so a result never leaves the root.
std::optional<std::filesystem::path> Find(std::string_view relative);

}  // namespace game_data
