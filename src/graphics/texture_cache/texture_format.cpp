/*
 * Turns a guest format number into the Vulkan format, block size and conversion that layout and
 * staging work from. The table is built at compile time and indexed by the guest number, so a
 * lookup is a range check and a copy. A number without a row keeps its zeroed supported flag and
 * is refused.
 */
#include "graphics/texture_cache/texture_format.h"

#include <array>

#include "graphics/renderer/vulkan.h"

namespace native {
namespace {

struct Row {
    bool supported;
    Format format;
};

// One block argument fills both width and height, and without a conversion the staging bytes per
// block equal the guest's.
constexpr Row Plain(VkFormat vk, uint32_t block, uint32_t bytes, uint32_t components) {
    return {true, {static_cast<uint32_t>(vk), block, block, bytes, components, Conversion::kNone}};
}

constexpr std::array<Row, 64> MakeTable() {
    std::array<Row, 64> t{};
    t[2] = Plain(VK_FORMAT_R8_UNORM, 1, 1, 1);
    t[6] = Plain(VK_FORMAT_R8G8B8A8_UNORM, 1, 4, 4);
    t[7] = Plain(VK_FORMAT_A2B10G10R10_UNORM_PACK32, 1, 4, 4);
    t[10] = Plain(VK_FORMAT_R8G8_UNORM, 1, 2, 2);
    // The 2 is the guest size while the Vulkan format takes 4 bytes: 100 texels are read as 200
    // bytes and staged as 400.
    t[15] = {true, {VK_FORMAT_R8G8B8A8_UNORM, 1, 1, 2, 4, Conversion::kExpand4444}};
    t[18] = Plain(VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 4, 8, 4);
    t[19] = Plain(VK_FORMAT_BC2_UNORM_BLOCK, 4, 16, 4);
    t[20] = Plain(VK_FORMAT_BC3_UNORM_BLOCK, 4, 16, 4);
    t[24] = Plain(VK_FORMAT_R16_UNORM, 1, 2, 1);
    t[25] = Plain(VK_FORMAT_R16G16_UNORM, 1, 4, 2);
    t[26] = Plain(VK_FORMAT_R16G16B16A16_UNORM, 1, 8, 4);
    t[30] = Plain(VK_FORMAT_R16_SFLOAT, 1, 2, 1);
    t[31] = Plain(VK_FORMAT_R16G16_SFLOAT, 1, 4, 2);
    t[32] = Plain(VK_FORMAT_R16G16B16A16_SFLOAT, 1, 8, 4);
    t[36] = Plain(VK_FORMAT_R32_SFLOAT, 1, 4, 1);
    t[37] = Plain(VK_FORMAT_R32G32_SFLOAT, 1, 8, 2);
    t[38] = Plain(VK_FORMAT_R32G32B32A32_SFLOAT, 1, 16, 4);
    t[49] = Plain(VK_FORMAT_BC5_UNORM_BLOCK, 4, 16, 2);
    t[50] = Plain(VK_FORMAT_R8G8B8A8_UNORM, 1, 4, 4);
    t[51] = Plain(VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 4, 8, 4);
    t[52] = Plain(VK_FORMAT_BC2_UNORM_BLOCK, 4, 16, 4);
    t[53] = Plain(VK_FORMAT_BC3_UNORM_BLOCK, 4, 16, 4);
    t[54] = Plain(VK_FORMAT_A2B10G10R10_UNORM_PACK32, 1, 4, 4);
    return t;
}

constexpr std::array<Row, 64> kFormats = MakeTable();

}  // namespace

// The range test must come before the indexing; on false, out is left untouched.
bool GetFormat(uint32_t format, Format& out) {
    if (format >= kFormats.size() || !kFormats[format].supported) return false;
    out = kFormats[format].format;
    return true;
}

}  // namespace native
