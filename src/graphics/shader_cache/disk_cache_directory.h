// The renderer's folder of disk caches: "cache" beside the executable, made
// when missing, found once per process; empty while the disk caches are off
// or when the folder can't be found or made.
#pragma once

#include <cstdio>
#include <filesystem>

namespace native {

// Empty when native_renderer_disk_cache is off (read on every call);
// otherwise the folder found by the first call made while it was on.
std::filesystem::path DiskCacheDirectory();

// The cache folder inside `executable_folder`, made with its parents; empty
// after one warning when it can't be made. What DiskCacheDirectory keeps.
std::filesystem::path MakeDiskCacheDirectory(const std::filesystem::path& executable_folder);

// fopen of the path's native string; null when it does not open.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace native
