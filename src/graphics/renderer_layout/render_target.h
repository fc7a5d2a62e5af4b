// Render targets as the renderer keys and sizes them: the two words of a
// guest surface object, the key of six words a target is looked up by, its
// Vulkan format and sample count, and its size in guest pixels and in host
// texels. Every surface description is one host image, as tall as the EDRAM
// from its base could hold.
#pragma once

#include <vulkan/vulkan_core.h>

#include <cstdint>
#include <optional>
#include <string>

#include "graphics/renderer_layout/extent.h"

namespace native {

// The guest surface object: two big-endian words.
inline constexpr uint32_t kSurfaceInfo = 24;    // bits 0-13 pitch in pixels, 16-17 multisample mode
inline constexpr uint32_t kSurfaceFormat = 28;  // bits 0-11 EDRAM base tile, 16-19 format index

struct SurfaceWords {
    uint32_t info = 0;
    uint32_t format = 0;
};
SurfaceWords ReadSurfaceWords(const uint8_t* base, uint32_t surface);

// The EDRAM: 2048 tiles of 80 x 16 samples.
inline constexpr uint32_t kEdramTiles = 2048;
inline constexpr uint32_t kTileWidth = 80;
inline constexpr uint32_t kTileRows = 16;

// The 3D view's target: pitch 1040 with two samples (multisample mode 1).
inline constexpr uint32_t kMainViewPitch = 1040;
inline constexpr uint32_t kMainViewMsaa = 1;

// The format indices a colour target may have (0-7, 10, 12, 14, 15).
inline constexpr uint32_t kSupportedColorFormats = 0xD4FF;
// The Vulkan format of a colour format index, none for an unsupported one.
std::optional<VkFormat> ColorTargetFormat(uint32_t format_index);
inline constexpr VkFormat kDepthTargetFormat = VK_FORMAT_D32_SFLOAT_S8_UINT;

// The sample count a multisample mode asks for: 4 for mode 2, 2 for mode 1,
// 1 for modes 0 and 3.
VkSampleCountFlagBits WantedSamples(uint32_t msaa);
// The count a target is made with on a device that offers `offered` (the
// counts usable for colour and depth attachments alike): the wanted count when
// offered, else the next larger offered one, else the largest smaller one,
// else 1.
VkSampleCountFlagBits OfferedSamples(VkSampleCountFlagBits wanted, VkSampleCountFlags offered);

// The key, ordered as its words are.
struct TargetKey {
    uint32_t depth = 0;
    uint32_t edram_base = 0;
    uint32_t pitch = 0;
    uint32_t msaa = 0;
    uint32_t format = 0;  // the VkFormat
    uint32_t tiled = 0;
    auto operator<=>(const TargetKey&) const = default;
};

// What the renderer's targets are drawn at.
struct TargetScales {
    float resolution_scale = 1.0f;
    float view_scale = 1.0f;
};

// A target's description: everything but its Vulkan objects.
struct TargetLayout {
    TargetKey key;
    bool depth = false;
    uint32_t pitch = 0;
    uint32_t msaa = 0;
    uint32_t edram_base = 0;
    uint32_t guest_format = 0;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
    Extent size;  // guest pixels
    Extent host;  // host texels
    float scale = 1.0f;
};

// The layout of the target for a surface's words, or none for an unsupported
// colour format or a pitch of 0. `tiling_extent` is the active tiling's
// extent, none outside a tiling.
std::optional<TargetLayout> LayoutTarget(SurfaceWords words, bool depth, std::optional<Extent> tiling_extent,
                                         TargetScales scales, VkSampleCountFlags offered);

// Whether a target is the 3D view's: a colour target of pitch 1040 in
// multisample mode 1, of the 16-bit float format, whatever count the device
// gave it.
bool IsMainView(const TargetLayout& target);

// The line a new target is logged with.
std::string TargetCreatedLine(const TargetLayout& target);

}  // namespace native
