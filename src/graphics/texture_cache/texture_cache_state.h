// The texture cache's own record: the device it works on, the staging slots
// and this frame's upload state, the samplers, the statistics, and the record
// of one cached texture.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/renderer/device_context.h"
#include "graphics/renderer/vulkan.h"
#include "graphics/texture_cache/binding_table.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_format.h"
#include "graphics/texture_cache/texture_layout.h"
#include "graphics/texture_cache/texture_staging.h"
#include "native/buffers/write_recording.h"

namespace native {

using buffers::WrittenRange;

inline constexpr uint64_t kStagingBytes = 0x4000000;  // 64 MiB per frame in flight

// One frame in flight's staging buffer, mapped for the run, and the command
// buffer its uploads are recorded into.
struct UploadSlot {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    uint8_t* mapped = nullptr;
    uint64_t size = 0;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
};

// Taken and reset by the statistics, in this order.
struct TextureCacheStats {
    uint64_t loaded = 0;  // first uploads
    uint64_t reloaded = 0;
    uint64_t bytes_uploaded = 0;
    uint64_t unsupported = 0;
    uint64_t other_dimension = 0;
    uint64_t deferred = 0;  // the staging buffer was full
    uint64_t resolve_answers = 0;
    uint64_t resolve_mismatches = 0;
    uint64_t writes_examined = 0;
    uint64_t marked_written = 0;
    uint64_t unrecorded_changes = 0;
    uint32_t first_unrecorded_address = 0xFFFFFFFFu, first_unrecorded_frames = 0;
    uint32_t textures_made = 0, samplers_made = 0;  // since the cache was made, never reset
    uint32_t first_unsupported = 0xFFFFFFFFu, first_other_dimension = 0xFFFFFFFFu;
    uint32_t other_dimension_width = 0, other_dimension_height = 0;
};

// A texture's address in the logs: its base address, or its mip address
// when it has no base.
inline uint32_t AddressOf(const Layout& layout) {
    return layout.base_address != 0 ? layout.base_address : layout.mip_address;
}

struct TextureCache::State {
    // One cached texture or resolve destination.
    struct Texture {
        TextureFetch key{};
        Layout layout{};
        Format format{};
        uint32_t endian = 0;
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        uint64_t memory_size = 0;
        uint32_t last_drawn = 0;
        uint32_t level_count = 0;
        bool loaded = false;
        bool written = false;
        uint64_t content_hash = 0;
        uint64_t hash_frame = 0;
        uint64_t first_load_frame = 0;
        GuestRange base_range{}, mip_range{};
        std::unordered_map<uint32_t, VkImageView> views;
        bool resolve_destination = false;
        uint32_t guest_format = 0;
        uint32_t host_width = 0, host_height = 0;
        float scale = 1.0f;
        VkImageView own_view = VK_NULL_HANDLE;
        int64_t last_requested_ns = 0;
        // Whether the line saying it can never be uploaded was written.
        bool too_large_logged = false;
    };

    // A texture's Vulkan objects waiting until no frame in flight can use them.
    struct RetiredTexture {
        uint64_t frame = 0;  // the frame counter when retired
        uint32_t kind = 0;   // 1 a resolve destination, 0 an ordinary texture
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        uint64_t memory_size = 0;
        std::vector<VkImageView> views;
    };
    // For the texture age log: what new textures found over their memory.
    struct OverlapCounts {
        uint64_t new_textures = 0, overlapping = 0, overlapped = 0, overlapped_written = 0, overlapped_bytes = 0;
        uint64_t overwritten = 0, overwritten_bytes = 0;
    };
    // One of a texture's memory ranges in the range index.
    struct IndexedRange {
        uint32_t length = 0;
        Texture* texture = nullptr;
    };

    // Lookups of resolve destinations declared as anything but a 2D array.
    uint64_t mismatched_total = 0;

    DeviceContext context{};
    VkPhysicalDeviceMemoryProperties memory_properties{};
    // Lines left for images refused as larger than the device makes, for the
    // life of the cache.
    uint32_t oversize_lines_left = 100;

    // The textures by key, and their base and mip ranges by start, the
    // walk of [a, b) starting a longest length before a.
    std::map<TextureFetch, std::unique_ptr<Texture>> textures;
    std::multimap<uint32_t, IndexedRange> range_index;
    uint32_t longest_range = 0;
    // This frame's memcpy writes into physical memory.
    std::vector<WrittenRange> frame_writes;
    // Resolve destinations by key ((scale bits << 32) | page) and the one the
    // last resolve to each page took.
    std::unordered_map<uint64_t, std::unique_ptr<Texture>> resolve_destinations;
    std::unordered_map<uint32_t, Texture*> resolve_pages;
    // Remembered answers of the bindings.
    BindingTable view_bindings, sampler_bindings;
    SlotCache view_slots{}, sampler_slots{};
    std::deque<RetiredTexture> retired;  // in frame order
    OverlapCounts overlaps{};
    // With log_gpu_memory: the seconds since the cache was made at this
    // frame's start (they stamp each lookup) and when the age log was last
    // written.
    bool log_gpu_memory = false;
    int64_t made_ns = 0;
    uint32_t seconds = 0;
    uint32_t last_age_log = 0;

    // Uploads (staging.cpp, upload.cpp).
    std::vector<UploadSlot> upload_slots;
    uint32_t current_slot = 0;
    uint64_t frame = 0;
    uint64_t staging_used = 0;
    bool recording = false;
    StagingScratch scratch;

    // Samplers (samplers.cpp): made on first need, kept for the run.
    std::unordered_map<uint64_t, VkSampler> samplers;

    TextureCacheStats stats{};
    // Lines written about cube textures of unequal sides: the first few.
    static constexpr uint32_t kCubeSideLines = 8;
    uint32_t cube_side_lines = 0;
    // Whether a cube's layout has square faces; a line when it has not.
    bool AdmitCubeSides(const Layout& layout);

    // The texture-writes log (native_renderer_log_texture_writes,
    // write_diagnostics.cpp): what memcpy had written of each texture at its
    // first load, by first writer; the changes verification found with no
    // write recorded, by address, with each address's bytes as last seen
    // (kept until a race ends); one allowance of lines for both kinds of
    // per-texture line, never refilled; the time of the last summary.
    struct WriteLog {
        uint64_t first_loads = 0, first_load_bytes = 0, wholly = 0, partly = 0, not_at_all = 0,
                 not_at_all_bytes = 0;
        std::map<uint32_t, uint64_t> by_first_writer;
        struct Unrecorded {
            uint64_t count = 0;
            std::string description;
        };
        std::map<uint32_t, Unrecorded> unrecorded;
        std::unordered_map<uint32_t, std::vector<uint8_t>> copies;
        uint32_t lines_left = 200;
        std::chrono::steady_clock::time_point last_summary = std::chrono::steady_clock::now();
    };
    WriteLog write_log{};
    // Logs a texture's first load with what memcpy had written of it.
    void LogFirstLoad(const Texture& texture);
    // Counts a change verification found with no write recorded and logs
    // which bytes changed since the address's last change (before the reload).
    void LogUnrecordedChange(const uint8_t* base, const Texture& texture);
    // The summary, at most every 5 s; its counts start again.
    void LogWriteSummary(std::chrono::steady_clock::time_point now);
    // With log_gpu_memory, every 5 s: the held textures by time since drawn
    // and the overlap counts, which start again.
    void LogAges();

    // Added to the usage of every ordinary texture's image: checks that
    // read images back add VK_IMAGE_USAGE_TRANSFER_SRC_BIT.
    VkImageUsageFlags extra_texture_usage = 0;

    // Makes the image and memory of a texture whose key, layout, format and
    // endian (and resolve fields) are set, and its memory ranges.
    bool CreateTexture(Texture& texture);
    // Records the upload of every level into this frame's staging buffer
    // and command buffer; false, nothing recorded, when it does not fit.
    bool Upload(const uint8_t* base, Texture& texture);
    // The content hash of the texture's base and mip ranges.
    uint64_t Hash(const uint8_t* base, const Texture& texture) const;

    // The view of a texture for a swizzle, made on first need (null when
    // that failed; tried again next time).
    VkImageView GetSwizzledView(Texture& texture, uint32_t swizzle, VkImageViewType view_type);

    // Lifetime (lifetime.cpp). Marks the textures this frame's writes touch;
    // true when any was marked.
    bool MarkWritten();
    // The held textures whose base or mip range overlaps `texture`'s, once each.
    std::vector<Texture*> Overlapping(const Texture& texture) const;
    void NoteOverlaps(const Texture& texture);
    // Retires and forgets the held textures marked written that `texture`
    // overlaps; how many.
    uint32_t RetireOverwritten(const Texture& texture);
    void Retire(const Texture& texture);
    void RetireResolveDestination(uint64_t key);
    void RetireLoaded();
    void DestroyRetired();
    // Adds a texture's non-empty ranges to the range index, or takes them out.
    void IndexRanges(Texture& texture);
    void UnindexRanges(const Texture& texture);
};

}  // namespace native
