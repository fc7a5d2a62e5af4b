/*
 * Finds the folder by following the link Linux keeps to the running executable.
 */
#include "helpers/executable_folder.h"

namespace helpers {

std::filesystem::path ExecutableFolder(std::error_code& ec) {
    ec.clear();
    const std::filesystem::path target = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return target.parent_path();
}

}  // namespace helpers
