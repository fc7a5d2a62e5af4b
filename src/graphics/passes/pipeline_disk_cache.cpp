// The passes' one Vulkan pipeline cache and its copy on disk,
// "pipelines.bin": read once at the end of the set-up, written back from
// frame starts at most every 10 seconds when new pipelines were made. The
// file is replaced only by renaming a complete ".tmp" copy, synced to the
// disk, over it, so an interrupted save leaves the old one whole.
#include "graphics/passes/pipeline_disk_cache.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "base/log.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/shader_cache/disk_cache_read.h"

namespace native {
namespace {

uint32_t HeaderWord(const std::vector<uint8_t>& data, size_t offset) {
    uint32_t word;
    std::memcpy(&word, data.data() + offset, 4);
    return word;
}

VkResult CreateCache(VkDevice device, const std::vector<uint8_t>* initial, VkPipelineCache& cache) {
    VkPipelineCacheCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO};
    if (initial != nullptr) {
        info.initialDataSize = initial->size();
        info.pInitialData = initial->data();
    }
    cache = VK_NULL_HANDLE;
    const VkResult result = vk::vkCreatePipelineCache(device, &info, nullptr, &cache);
    if (result != VK_SUCCESS) cache = VK_NULL_HANDLE;
    return result;
}

// Writes the bytes to `path` + ".tmp" and renames it over `path`; false when
// any step fails.
bool ReplaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& data) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    // qel-fix: a ".tmp" left behind is removed (a link itself, never what it
    // points at) and the new one is made exclusively: opening a leftover link
    // for writing would empty and overwrite whatever file it names.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file == nullptr) return false;
    bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // qel-fix: the bytes reach the disk before the rename makes them the
    // cache; otherwise a crash of the system soon after a save could leave a
    // "pipelines.bin" of the right name and none of its data.
    written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) return false;
    // The rename itself is made durable by syncing the folder; a folder that
    // can't be opened or synced leaves the save done all the same.
    const int folder = open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

}  // namespace

bool PipelineCacheDataUsable(const std::vector<uint8_t>& data, const DeviceContext& context) {
    if (data.size() < kPipelineCacheHeaderSize) return false;
    const uint32_t length = HeaderWord(data, 0);
    // qel-fix: the header's length must also lie within the data; a driver
    // reads that many bytes of header from the initial data.
    if (length < kPipelineCacheHeaderSize || length > data.size()) return false;
    return HeaderWord(data, 4) == VK_PIPELINE_CACHE_HEADER_VERSION_ONE && HeaderWord(data, 8) == context.vendor_id &&
           HeaderWord(data, 12) == context.device_id &&
           std::memcmp(data.data() + 16, context.pipeline_cache_uuid.data(), VK_UUID_SIZE) == 0;
}

void Passes::State::OpenPipelineCache() {
    const DiskCacheRead read = pipeline_cache_path.empty() ? DiskCacheRead{} : ReadDiskCacheFile(pipeline_cache_path);
    const std::vector<uint8_t>& data = read.bytes;
    bool usable = PipelineCacheDataUsable(data, context);
    VkResult result = CreateCache(context.device, usable ? &data : nullptr, pipeline_cache);
    if (usable && result != VK_SUCCESS) {
        // qel-fix: data the driver refuses though its header fits is
        // dropped like another driver's, and the cache starts empty.
        usable = false;
        result = CreateCache(context.device, nullptr, pipeline_cache);
    }
    last_pipeline_save = std::chrono::steady_clock::now();
    if (pipeline_cache_path.empty()) return;
    // qel-fix: a file past the size that is read whole is not read at all
    // and is said to be so.
    const std::string state = usable           ? fmt::format("{} KB loaded", data.size() / 1024)
                              : read.too_large ? fmt::format("more than {} MiB; starting over",
                                                             kMostDiskCacheFileBytes >> 20)
                              : data.empty()   ? std::string("new")
                                               : std::string("another device's or driver's; starting over");
    base::Log(base::LogLevel::kInfo, "native renderer: pipeline disk cache {}: {}", pipeline_cache_path.string(),
              state);
}

uint64_t Passes::State::PipelineCount() const {
    // The draws' pipelines made and the resolves' copy pipelines.
    return pipeline_count + resolve_pipelines.size();
}

void Passes::State::SavePipelineCacheWhenDue(uint64_t pipelines, std::chrono::steady_clock::time_point now) {
    if (pipeline_cache == VK_NULL_HANDLE || pipeline_cache_path.empty() || pipelines == pipelines_at_last_save ||
        now - last_pipeline_save < kPipelineCacheSaveInterval) {
        return;
    }
    pipelines_at_last_save = pipelines;
    last_pipeline_save = now;
    size_t size = 0;
    if (vk::vkGetPipelineCacheData(context.device, pipeline_cache, &size, nullptr) != VK_SUCCESS) return;
    std::vector<uint8_t> data(size, 0);
    if (vk::vkGetPipelineCacheData(context.device, pipeline_cache, &size, data.data()) != VK_SUCCESS) return;
    data.resize(size);
    if (data.size() > kMostDiskCacheFileBytes) {
        // A file that the next run would not read is not written.
        base::Log(base::LogLevel::kWarning,
                  "native renderer: pipeline disk cache: {} bytes, more than {} MiB; not written", data.size(),
                  kMostDiskCacheFileBytes >> 20);
        return;
    }
    if (!ReplaceFile(pipeline_cache_path, data)) {
        base::Log(base::LogLevel::kWarning, "native renderer: pipeline disk cache: couldn't write {}",
                  pipeline_cache_path.string());
    }
}

}  // namespace native
