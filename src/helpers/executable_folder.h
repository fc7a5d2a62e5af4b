// The folder the program's executable lies in.
#pragma once

#include <filesystem>
#include <system_error>

namespace helpers {

// The parent folder of "/proc/self/exe"'s target; an empty path with ec set
// when the link cannot be read.
std::filesystem::path ExecutableFolder(std::error_code& ec);

}  // namespace helpers
