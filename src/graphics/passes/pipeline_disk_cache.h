// "pipelines.bin": the passes' Vulkan pipeline cache data as the driver gives
// it, kept in the disk cache folder between runs. It begins with the Vulkan
// pipeline cache header, version one, in the host's byte order.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/renderer/device_context.h"

namespace native {

inline constexpr size_t kPipelineCacheHeaderSize = 32;
inline constexpr auto kPipelineCacheSaveInterval = std::chrono::seconds(10);

// Whether data read from "pipelines.bin" was made by this device and driver:
// a whole header (at least 32 bytes, a length of 32 or more that the data
// holds, version one) naming the context's vendor, device and pipeline cache
// UUID.
bool PipelineCacheDataUsable(const std::vector<uint8_t>& data, const DeviceContext& context);

}  // namespace native
