/*
 * Turns the two words of a guest surface into a complete target description. LayoutTarget does the
 * main work: it decodes the words, picks the Vulkan format and sample count, derives the rows from
 * the EDRAM left after the base, grows the size to an active tiling and scales it last.
 * ReadSurfaceWords supplies its input, while IsMainView and TargetCreatedLine read its result. No
 * state is kept between calls, so equal inputs give equal layouts.
 */
#include "graphics/renderer_layout/render_target.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "guest/byte_order.h"

namespace native {
namespace {

// Indexed by the guest's 4-bit format. The undefined entries are the indices whose bits are clear
// in kSupportedColorFormats, so the table and that mask have to change together.
constexpr std::array<VkFormat, 16> kColorFormats = {
    VK_FORMAT_R8G8B8A8_UNORM,            // 0: 8:8:8:8
    VK_FORMAT_R8G8B8A8_UNORM,            // 1: 8:8:8:8 gamma
    VK_FORMAT_A2B10G10R10_UNORM_PACK32,  // 2: 2:10:10:10
    VK_FORMAT_R16G16B16A16_SFLOAT,       // 3: 2:10:10:10 float
    VK_FORMAT_R16G16_SFLOAT,             // 4: 16:16
    VK_FORMAT_R16G16B16A16_SFLOAT,       // 5: 16:16:16:16
    VK_FORMAT_R16G16_SFLOAT,             // 6: 16:16 float
    VK_FORMAT_R16G16B16A16_SFLOAT,       // 7: 16:16:16:16 float
    VK_FORMAT_UNDEFINED,                 // 8
    VK_FORMAT_UNDEFINED,                 // 9
    VK_FORMAT_A2B10G10R10_UNORM_PACK32,  // 10: 2:10:10:10 as 10:10:10:10
    VK_FORMAT_UNDEFINED,                 // 11
    VK_FORMAT_R16G16B16A16_SFLOAT,       // 12: 2:10:10:10 float as 16:16:16:16
    VK_FORMAT_UNDEFINED,                 // 13
    VK_FORMAT_R32_SFLOAT,                // 14: 32 float
    VK_FORMAT_R32G32_SFLOAT,             // 15: 32:32 float
};

constexpr uint32_t kPitchMask = 0x3FFF;
constexpr uint32_t kMsaaShift = 16, kMsaaMask = 3;
constexpr uint32_t kBaseMask = 0xFFF;
constexpr uint32_t kFormatShift = 16, kFormatMask = 0xF;
constexpr uint32_t kMinRows = 16, kMaxRows = 4096;

// Colour formats of 64-bit pixels take two tiles' width per 80 pixels.
bool WidePixels(uint32_t format_index) { return format_index == 5 || format_index == 7 || format_index == 15; }

uint32_t HostSide(uint32_t side, float scale) {
    const float value = static_cast<float>(side) * scale;
    // Written as a negated comparison so that NaN also ends here; a side is therefore at least 1
    // texel.
    if (!(value >= 1.0f)) return 1;
    if (value >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(std::lroundf(value));
}

// The rows of EDRAM from the base on that a row of the target's tiles fits in.
uint32_t RowsFromBase(uint32_t pitch, uint32_t msaa, uint32_t edram_base, bool wide) {
    // The pitch must not be 0, or the division by tiles_per_row fails; LayoutTarget rejects it
    // first. Example: pitch 1040 in mode 1 from base 0 takes 13 tiles a row, 2048 / 13 is 157 tile
    // rows or 2512 sample rows, halved to 1256. With 64-bit pixels it takes 26 tiles and gives
    // 624.
    const uint32_t samples_wide = msaa == 2 ? pitch * 2 : pitch;
    const uint32_t tiles_per_row = (samples_wide + kTileWidth - 1) / kTileWidth * (wide ? 2 : 1);
    // The 12-bit base can exceed the last tile, so it is capped at 2047; the subtraction cannot
    // wrap and at least one tile is left.
    const uint32_t free_tiles = kEdramTiles - std::min(edram_base, kEdramTiles - 1);
    uint32_t rows = free_tiles / tiles_per_row * kTileRows;
    if (msaa != 0) rows >>= 1;
    // Too few free tiles for one row would give 0 rows, raised here to 16; a pitch of 80 from base
    // 0 gives 32768, cut to 4096.
    return std::clamp(rows, kMinRows, kMaxRows);
}

}  // namespace

SurfaceWords ReadSurfaceWords(const uint8_t* base, uint32_t surface) {
    return {guest::load_be<uint32_t>(base, surface + kSurfaceInfo),
            guest::load_be<uint32_t>(base, surface + kSurfaceFormat)};
}

std::optional<VkFormat> ColorTargetFormat(uint32_t format_index) {
    // The range check comes first, as it keeps both the shift and the table index in bounds.
    if (format_index >= kColorFormats.size() || (kSupportedColorFormats >> format_index & 1) == 0) return std::nullopt;
    return kColorFormats[format_index];
}

VkSampleCountFlagBits WantedSamples(uint32_t msaa) {
    switch (msaa) {
        case 1:
            return VK_SAMPLE_COUNT_2_BIT;
        case 2:
            return VK_SAMPLE_COUNT_4_BIT;
        default:
            return VK_SAMPLE_COUNT_1_BIT;
    }
}

// Each flag's value equals its sample count, so shifting left tries more samples and shifting
// right fewer. Wanting 2 with 1 and 4 offered gives 4; wanting 4 with 1 and 2 offered gives 2.
VkSampleCountFlagBits OfferedSamples(VkSampleCountFlagBits wanted, VkSampleCountFlags offered) {
    if (offered & wanted) return wanted;
    for (uint32_t bit = static_cast<uint32_t>(wanted) << 1; bit != 0 && bit <= VK_SAMPLE_COUNT_64_BIT; bit <<= 1)
        if (offered & bit) return static_cast<VkSampleCountFlagBits>(bit);
    for (uint32_t bit = static_cast<uint32_t>(wanted) >> 1; bit != 0; bit >>= 1)
        if (offered & bit) return static_cast<VkSampleCountFlagBits>(bit);
    return VK_SAMPLE_COUNT_1_BIT;
}

std::optional<TargetLayout> LayoutTarget(SurfaceWords words, bool depth, std::optional<Extent> tiling_extent,
                                         TargetScales scales, VkSampleCountFlags offered) {
    const uint32_t format_index = words.format >> kFormatShift & kFormatMask;
    VkFormat format = kDepthTargetFormat;
    // A depth target skips this lookup, so a format index unsupported for colour does not reject
    // it.
    if (!depth) {
        const auto color = ColorTargetFormat(format_index);
        if (!color) return std::nullopt;
        format = *color;
    }
    const uint32_t pitch = words.info & kPitchMask;
    if (pitch == 0) return std::nullopt;

    TargetLayout t;
    t.depth = depth;
    t.pitch = pitch;
    t.msaa = words.info >> kMsaaShift & kMsaaMask;
    t.edram_base = words.format & kBaseMask;
    t.guest_format = format_index;
    t.format = format;
    t.samples = OfferedSamples(WantedSamples(t.msaa), offered);
    // The key holds the mode the guest asked for, not the sample count the device gave, and the
    // Vulkan format, not the guest's: guest formats 0 and 1 share a key when the rest is equal.
    t.key = {depth ? 1u : 0u, t.edram_base, pitch, t.msaa, static_cast<uint32_t>(format), tiling_extent ? 1u : 0u};

    t.size = {pitch, RowsFromBase(pitch, t.msaa, t.edram_base, !depth && WidePixels(format_index))};
    // A tiling can only enlarge the target. This precedes the scaling below, so the host size
    // includes it.
    if (tiling_extent) {
        t.size.width = std::max(t.size.width, tiling_extent->width);
        t.size.height = std::max(t.size.height, tiling_extent->height);
    }
    // The 3D view is known by its mode, not by the count the device gave it.
    t.scale = pitch == kMainViewPitch && t.msaa == kMainViewMsaa ? scales.view_scale : scales.resolution_scale;
    t.host = {HostSide(t.size.width, t.scale), HostSide(t.size.height, t.scale)};
    return t;
}

// The test is on the Vulkan format, so guest formats 3, 5, 7 and 12 all qualify.
bool IsMainView(const TargetLayout& target) {
    return !target.depth && target.pitch == kMainViewPitch && target.msaa == kMainViewMsaa &&
           target.format == VK_FORMAT_R16G16B16A16_SFLOAT;
}

std::string TargetCreatedLine(const TargetLayout& t) {
    return fmt::format("native renderer: {} target: EDRAM base {}, pitch {}, MSAA {}, format {}; {}x{}{} ({}x{} drawn)",
                       t.depth ? "depth" : "color", t.edram_base, t.pitch, t.msaa, t.guest_format, t.size.width,
                       t.size.height, t.key.tiled ? " (tiled)" : "", t.host.width, t.host.height);
}

}  // namespace native
