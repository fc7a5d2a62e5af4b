#include "kivo/filesystem.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace kivo::filesystem {

std::filesystem::path GetExecutableFolder() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return executable.parent_path();
}

std::filesystem::path GetUserFolder() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] == '/') return data_home;

    std::string home;
    if (const char* from_env = std::getenv("HOME"); from_env && from_env[0] != '\0') {
        home = from_env;
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    if (home.empty()) return {};
    return std::filesystem::path(home) / ".local" / "share";
}

}  // namespace kivo::filesystem
