// The texture header words and the header writers over the title's memory.
#include "graphics/resources/texture_header.h"

#include <array>
#include <utility>

#include "graphics/resources/layout.h"
#include "graphics/resources/resource_header.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics {
namespace {

using guest::store_be;

constexpr uint32_t kCommonCreated = 0x00100000;  // set on headers the device creates
constexpr uint32_t kEmptyFlush = 0xFFFF0000;

// Moves usage bit 2 to bit 21 and bit 9 to bit 22, and ignores the rest: 0x204 gives 0x00600000.
uint32_t UsageBits(uint32_t usage) { return ((usage & 4) ? 0x00200000u : 0) | ((usage & 0x200) ? 0x00400000u : 0); }

// The thirteen words of a texture header, host order; the kept bits come
// from what `words` held. Answers the base size and the mip size.
std::pair<uint32_t, uint32_t> SetTextureHeaderWords(const uint8_t* base, std::array<uint32_t, 13>& words, uint32_t type,
                                                    uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                                    uint32_t usage, uint32_t format, uint32_t packed_mode,
                                                    uint32_t border, uint32_t exp_bias, uint32_t pitch) {
    QEL_LOG_ONCE("sub_822A5608 TextureHeader::Set");
    const uint32_t dimension = TextureDimensionOfType(type);
    const uint32_t count = TextureLevelCount(type, width, height, depth, levels, border);
    const uint32_t bpp = FormatBitsPerTexel(base, format & 0x3F);
    const TextureSizing sizing =
        TextureSizes(type, width, height, depth, count, bpp, format, packed_mode, border, pitch);
    // The border lies on both sides, so it is taken off twice. The size fields below also store
    // one less than the size: a width of 66 with border 1 is stored as 63.
    const uint32_t b2 = 2 * border;

    words[0] = 0x00000003u | kCommonCreated | UsageBits(usage);
    words[1] = 1;
    words[2] = 0;
    words[5] = kEmptyFlush;
    words[6] = kEmptyFlush;
    uint32_t* fetch = &words[7];
    // Bits 10-21 are kept. Format bits 9-16 go to bits 2-9, the aligned width in units of 32 to
    // bits 22-30 (256 is stored as 8), and format bit 8 to bit 31.
    fetch[0] = (fetch[0] & 0x003FFC00u) | 2 | (((format >> 9) & 0xFF) << 2) |
               (((sizing.aligned_width >> 5) & 0x1FF) << 22) | (((format >> 8) & 1) << 31);
    // Only bits 0-7 and bit 10 are replaced; the address in bits 12-31 is left for the caller to
    // fill in.
    fetch[1] = (fetch[1] & 0xFFFFFB00u) | (format & 0xFF) | (type == kResourceStackedTexture ? 1u << 10 : 0);
    // The size word has three layouts: one 24-bit width for a line, 11, 11 and 10 bits for a
    // volume, and 13, 13 and 6 bits for the others. Only a volume has the border taken off its
    // depth.
    if (type == kResourceLineTexture) {
        fetch[2] = (fetch[2] & 0xFF000000u) | ((width - 1 - b2) & 0xFFFFFF);
    } else if (type != kResourceVolumeTexture) {
        fetch[2] = ((width - 1 - b2) & 0x1FFF) | (((height - 1 - b2) & 0x1FFF) << 13) | (((depth - 1) & 0x3F) << 26);
    } else {
        fetch[2] = ((width - 1 - b2) & 0x7FF) | (((height - 1 - b2) & 0x7FF) << 11) | ((depth - 1 - b2) << 22);
    }
    // Bits 19-30 are kept. The exponent bias is cut to six bits, so -1 is stored as 0x3F.
    fetch[3] = (fetch[3] & 0x7FF80000u) | ((format >> 17) & 0x1FFF) | ((exp_bias & 0x3F) << 13) | ((border & 1) << 31);
    // The level count is stored less one in bits 6-9: 12 levels are stored as 11.
    fetch[4] = (fetch[4] & ~0x3C0u) | (((count - 1) & 0xF) << 6);
    fetch[5] = (fetch[5] & 0xFFFFF1FFu) | (dimension << 9) | (sizing.packed ? 1u << 11 : 0);
    return {sizing.base_size, sizing.mip_size};
}

// Whether the chain has just one level. With levels 0, the full chain, that holds only for a 1x1x1
// texture without border or a 3x3x3 one whose border leaves 1x1x1 inside.
bool SingleLevel(const XgTextureHeader& h) {
    if (h.levels == 1) return true;
    if (h.levels != 0) return false;
    const bool ones = h.width == 1 && h.height == 1 && h.depth == 1;
    const bool threes = h.width == 3 && h.height == 3 && h.depth == 3;
    return (ones && h.border == 0) || (threes && h.border == 1);
}

}  // namespace

uint32_t XGSetTextureHeaderEx(uint8_t* base, const XgTextureHeader& h) {
    QEL_LOG_ONCE("sub_8235A720 XGSetTextureHeaderEx");
    const uint32_t block_height = BlockHeight(GpuBlockSize(h.format & 0x3F));
    // The caller's pitch counts only for a plain texture of one level; otherwise 0 is passed. It
    // is divided over the rows of a block, so 1024 bytes with blocks four high gives 256.
    const uint32_t pitch = h.type == kResourceTexture && SingleLevel(h) ? h.pitch / block_height : 0;
    // Starts at zero, so the bits SetTextureHeaderWords keeps are zero in a header written here.
    std::array<uint32_t, 13> words{};
    const auto [base_size, mip_size] =
        SetTextureHeaderWords(base, words, h.type, h.width, h.height, h.depth, h.levels, h.usage, h.format,
                              h.packed_mode, h.border, h.exp_bias, pitch);
    uint32_t* fetch = &words[7];
    uint32_t mips = 0;
    if (mip_size != 0) {
        // The mips start at the next 4096-byte boundary after the base: size 0x1234 at 0x40000000
        // puts them at 0x40002000. Without mip data the address stays 0, which LinkTextureData
        // takes as nothing to move.
        mips = h.mip_offset == kMipsAfterBase ? ((base_size + 0xFFF) & ~0xFFFu) + h.base_offset : h.mip_offset;
    }
    fetch[5] = (fetch[5] & 0xFFFu) | (mips & ~0xFFFu);
    // The addresses go in after the other fields and replace only bits 12-31, so the low twelve
    // bits of an offset are dropped.
    fetch[1] = (fetch[1] & 0xFFFu) | (h.base_offset & ~0xFFFu);
    if (h.base_size_out != 0) store_be<uint32_t>(base, h.base_size_out, base_size);
    if (h.mip_size_out != 0) store_be<uint32_t>(base, h.mip_size_out, mip_size);
    if (h.texture != 0) {
        // Not a created resource: Common has no bit 20 here.
        store_be<uint32_t>(base, h.texture + resource_header::kCommon, 3 | UsageBits(h.usage));
        store_be<uint32_t>(base, h.texture + resource_header::kReferenceCount, 1);
        for (uint32_t n = 2; n < 5; ++n) store_be<uint32_t>(base, h.texture + 4 * n, words[n]);
        store_be<uint32_t>(base, h.texture + resource_header::kBaseFlush, kEmptyFlush);
        store_be<uint32_t>(base, h.texture + texture_header::kMipFlush, kEmptyFlush);
        for (uint32_t n = 0; n < 6; ++n) store_be<uint32_t>(base, h.texture + texture_header::kFetch + 4 * n, fetch[n]);
    }
    // The plain sum of both sizes; the gap that rounding leaves between base and mips is not
    // counted.
    return base_size + mip_size;
}

uint32_t XGSetTextureHeader(uint8_t* base, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                            uint32_t format, uint32_t base_offset, uint32_t mip_offset, uint32_t pitch,
                            uint32_t texture, uint32_t base_size_out, uint32_t mip_size_out) {
    QEL_LOG_ONCE("sub_8235A920 XGSetTextureHeader");
    // Filled by position, so it must follow the order of the struct's fields: depth 1, packed_mode
    // 2, and border and exp_bias 0 are the fixed values.
    const XgTextureHeader h{width,       height,     1,     levels,           usage,   format,        2,           0, 0,
                            base_offset, mip_offset, pitch, kResourceTexture, texture, base_size_out, mip_size_out};
    return XGSetTextureHeaderEx(base, h);
}

bool XgHeaderCopyFits(uint32_t address) {
    if (address == 0) return true;
    if (address >= 0xA0000000u) return false;
    // Must stay in ascending order, since the first start above the address is taken as the end of
    // its region. The last entry equals the limit tested above, so the loop always finds one.
    static constexpr std::array<uint32_t, 5> kRegionStarts = {0x40000000u, 0x7F000000u, 0x80000000u, 0x90000000u,
                                                              0xA0000000u};
    for (const uint32_t next : kRegionStarts) {
        // A header may end exactly on the boundary: 0x3FFFFFCC + 52 = 0x40000000 fits, while
        // 0x3FFFFFD0 does not.
        if (address < next) return address + texture_header::kSize <= next;
    }
    return false;
}

}  // namespace graphics
