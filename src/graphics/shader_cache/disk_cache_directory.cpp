/*
 * Finds, makes and keeps the folder of the disk caches. DiskCacheDirectory tests the flag, then
 * keeps what FindDiskCacheDirectory got by handing the executable's folder to
 * MakeDiskCacheDirectory. A failure in either step becomes a logged warning and an empty path,
 * which callers must take as no cache.
 */
#include "graphics/shader_cache/disk_cache_directory.h"

#include <system_error>

#include "base/log.h"
#include "graphics/flags.h"
#include "helpers/executable_folder.h"

namespace native {
namespace {

std::filesystem::path FindDiskCacheDirectory() {
    std::error_code error;
    const std::filesystem::path executable_folder = helpers::ExecutableFolder(error);
    if (error) {
        base::Log(base::LogLevel::kWarning, "native renderer: no disk cache: can't find the executable ({})",
                  error.message());
        return {};
    }
    return MakeDiskCacheDirectory(executable_folder);
}

}  // namespace

std::filesystem::path MakeDiskCacheDirectory(const std::filesystem::path& executable_folder) {
    const std::filesystem::path folder = executable_folder / "cache";
    std::error_code error;
    // A folder that already exists is no error, so later runs pass here too.
    std::filesystem::create_directories(folder, error);
    if (error) {
        base::Log(base::LogLevel::kWarning, "native renderer: no disk cache: can't make {} ({})", folder.string(),
                  error.message());
        return {};
    }
    return folder;
}

std::filesystem::path DiskCacheDirectory() {
    // Tested before the static below, so while the flag is off no folder is made and no warning is
    // logged.
    if (!FLAGS_native_renderer_disk_cache_storage_().get()) return {};
    // Found once, under the thread-safe start of a local; a failure is
    // reported once and not retried.
    static const std::filesystem::path kept = FindDiskCacheDirectory();
    return kept;
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.native().c_str(), mode);
}

}  // namespace native
