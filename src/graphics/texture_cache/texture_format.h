// The guest texture formats the renderer samples, each with the Vulkan
// format it is uploaded as, its block size and what the upload converts.
#pragma once

#include <cstdint>

namespace native {

enum class Conversion : uint32_t {
    kNone = 0,
    kExpand4444 = 1,  // 16-bit 4-4-4-4 texels widened to 8-8-8-8
};

struct Format {
    uint32_t vk_format = 0;     // a VkFormat
    uint32_t block_width = 1;   // texels
    uint32_t block_height = 1;  // always the width
    uint32_t bytes_per_block = 0;
    uint32_t components = 0;  // the views clamp channel selectors to this
    Conversion conversion = Conversion::kNone;
};

// Fills `out` and answers true for a supported guest format (0-63).
bool GetFormat(uint32_t format, Format& out);

// Bytes one block takes in the staging buffer and the image.
inline uint32_t HostBytesPerBlock(const Format& format) {
    return format.conversion == Conversion::kExpand4444 ? 4u : format.bytes_per_block;
}

}  // namespace native
