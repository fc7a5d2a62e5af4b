// The renderer's Vulkan memory and objects, counted as they are made and
// freed: bytes and allocations by category, and live views, samplers,
// descriptor pools and pipelines. One record for the process; atomic, since
// the parts that allocate may do so from other threads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace native {

enum class GpuMemoryCategory : uint32_t { kTextures, kResolved, kImages, kStaging, kMirrors, kConstants, kOther };
inline constexpr uint32_t kGpuMemoryCategories = 7;
inline constexpr const char* kGpuMemoryCategoryNames[kGpuMemoryCategories] = {
    "textures", "resolved", "images", "staging", "mirrors", "constants", "other"};

struct GpuMemoryTally {
    std::array<std::atomic<uint64_t>, kGpuMemoryCategories> bytes{};
    std::array<std::atomic<uint64_t>, kGpuMemoryCategories> allocations{};
    std::atomic<uint64_t> views{0};
    std::atomic<uint64_t> samplers{0};
    std::atomic<uint64_t> descriptor_pools{0};
    std::atomic<uint64_t> pipelines{0};

    void AddAllocation(GpuMemoryCategory category, uint64_t size) {
        bytes[static_cast<uint32_t>(category)].fetch_add(size, std::memory_order_relaxed);
        allocations[static_cast<uint32_t>(category)].fetch_add(1, std::memory_order_relaxed);
    }
};

GpuMemoryTally& GpuMemory();

}  // namespace native
