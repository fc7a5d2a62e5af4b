#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kivo::filesystem {

// The folder that holds the running executable.
std::filesystem::path GetExecutableFolder();
// The user's data folder: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path GetUserFolder();

// The host path of a title path under the game data root, resolved as the
// title's file system would: the device ("game:" or "d:", or none at all) is
// compared without case, '\' and '/' both separate, empty and "." components
// are skipped, and each component names the entry of that exact name, else
// the first entry of its folder whose name matches without ASCII case, else
// (nothing matches) the name as written. None for another device, for a path
// with a ".." component, a NUL byte in a component or no component at all,
// and for an empty root, so that a result never leaves the root (links inside
// it are followed).
std::optional<std::filesystem::path> ResolveTitlePath(const std::filesystem::path& root,
                                                      std::string_view title_path);

// Opens a host file with an fopen mode string ("wb", "w", "rb"...); null when
// it cannot be opened. The caller closes it with fclose.
FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace kivo::filesystem
