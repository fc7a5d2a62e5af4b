#include "graphics/shader_cache/disk_cache_read.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "graphics/shader_cache/disk_cache_directory.h"

namespace native {
namespace {

constexpr size_t kReadChunk = 65536;

}  // namespace

DiskCacheRead ReadDiskCacheFile(const std::filesystem::path& path, size_t most) {
    DiskCacheRead read;
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return read;
    // The size on disk answers at once for a plain file; the reading below
    // also stops one byte past the limit, for a file that grows meanwhile or
    // reports no size.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > most) {
        std::fclose(file);
        read.too_large = true;
        return read;
    }
    for (;;) {
        const size_t had = read.bytes.size();
        const size_t want = std::min(kReadChunk, most + 1 - had);
        read.bytes.resize(had + want);
        const size_t got = std::fread(read.bytes.data() + had, 1, want, file);
        read.bytes.resize(had + got);
        if (read.bytes.size() > most) {
            read.too_large = true;
            break;
        }
        if (got < want) break;
    }
    if (read.too_large || std::ferror(file)) read.bytes.clear();
    std::fclose(file);
    return read;
}

}  // namespace native
