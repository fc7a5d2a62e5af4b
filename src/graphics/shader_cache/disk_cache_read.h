// Reading one of the disk caches' files whole, up to a size the renderer is
// willing to hold: a file that someone or something grew without bound must
// not take the process's memory with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace native {

// The most bytes of "shaders.bin" or "pipelines.bin" that are read.
inline constexpr size_t kMostDiskCacheFileBytes = size_t{256} << 20;

struct DiskCacheRead {
    std::vector<uint8_t> bytes;  // empty when missing, unreadable or too large
    bool too_large = false;      // the file holds more than `most` bytes; none were kept
};

// The whole file, read in chunks of 65,536 bytes, when it opens with mode
// "rb", can be read to its end and holds at most `most` bytes.
DiskCacheRead ReadDiskCacheFile(const std::filesystem::path& path, size_t most = kMostDiskCacheFileBytes);

}  // namespace native
