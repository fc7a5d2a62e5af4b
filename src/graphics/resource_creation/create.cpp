// Creating buffers, textures, EDRAM surfaces and the surfaces of texture
// levels: the header first, then the data; a failed allocation gives back
// what was taken before it.
#include "graphics/edram/edram_map.h"
#include "graphics/refcount/refcount.h"
#include "graphics/resource_creation/creation.h"
#include "graphics/resource_creation/creation_memory.h"
#include "graphics/resource_creation/creation_records.h"
#include "graphics/resources/layout.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/texture_header.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics {
namespace {

using guest::load_be;
using guest::store_be;

uint32_t UsageBits(uint32_t usage) {
    return ((usage & 4) ? kCommonNoCpuCache : 0) | ((usage & 0x200) ? 1u << 22 : 0);
}

// Usage bit 4 leaves the cached bit out here and sets kCommonNoCpuCache in UsageBits, so a
// header's flag and the attributes of its memory agree as long as both get the same usage.
uint32_t DataAttributes(uint32_t attributes, uint32_t usage) {
    return attributes | ((usage & 4) ? 0 : kCachedDataBit);
}

// Overwrites all three words, the common word included, and starts the object with one reference.
void StoreCommonHeader(uint8_t* base, uint32_t header, uint32_t common) {
    store_be<uint32_t>(base, header + resource_header::kCommon, common);
    store_be<uint32_t>(base, header + resource_header::kReferenceCount, 1);
    store_be<uint32_t>(base, header + resource_header::kBaseFlush, kEmptyFlush);
}

// The header and data of a buffer; 0 when either allocation fails.
uint32_t CreateBuffer(uint8_t* base, uint32_t length, uint32_t usage, uint32_t& data) {
    const uint32_t header = creation::Allocate(base, buffer_header::kSize, kHeaderAllocAttributes);
    if (header == 0) return 0;
    data = creation::Allocate(base, length, DataAttributes(kBufferDataAttributes, usage));
    // The header is given back here because the caller sees only 0 and could not release it. When
    // the header itself fails, data is left untouched.
    if (data == 0) {
        creation::Release(base, header, kHeaderFreeAttributes);
        return 0;
    }
    return header;
}

// The mask drops bit 0 and everything above bit 5, so formats 22 and 23 match whatever their upper
// bits hold.
bool IsDepthFormat(uint32_t format) { return (format & 0x3E) == 0x16; }

// Uses division because multiples such as 80 and 40 are not powers of two: 1000 rounded to 80
// gives 1040. The multiple must not be 0.
uint32_t RoundUp(uint32_t value, uint32_t multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

uint32_t CreateTexture(uint8_t* base, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                       uint32_t usage, uint32_t format, uint32_t type) {
    QEL_LOG_ONCE("sub_822A5D08 Device::CreateTexture");
    const uint32_t header = creation::Allocate(base, texture_header::kSize, kHeaderAllocAttributes);
    if (header == 0) return 0;
    // The header set-up over the fresh (zero-filled) header: packed mips in
    // mode 2, no border, no exponent bias, no pitch, no data yet.
    const XgTextureHeader words{width, height, depth, levels, usage, format, 2, 0, 0, 0, 0, 0, type, header, 0, 0};
    XGSetTextureHeaderEx(base, words);
    // Stores the whole common word, so it has to follow the header set-up for this value to be the
    // one that stays.
    store_be<uint32_t>(base, header + resource_header::kCommon, kKindTexture | kCommonCreated | UsageBits(usage));

    // The sizes are computed from the count returned here, not from the levels argument, which
    // goes into the header as passed.
    const uint32_t count = TextureLevelCount(type, width, height, depth, levels, 0);
    const TextureSizing sizing = TextureSizes(type, width, height, depth, count,
                                              FormatBitsPerTexel(base, format & 0x3F), format, 2, 0, 0);
    const uint32_t attributes = DataAttributes(kTextureDataAttributes, usage);
    const uint32_t base_data = creation::Allocate(base, sizing.base_size, attributes);
    if (base_data == 0) {
        creation::Release(base, header, kHeaderFreeAttributes);
        return 0;
    }
    uint32_t mip_data = 0;
    // Without mip data there is a single data allocation, and mip_data stays 0, which clears the
    // address bits of fetch word 5 below.
    if (sizing.mip_size != 0) {
        mip_data = creation::Allocate(base, sizing.mip_size, attributes);
        if (mip_data == 0) {
            creation::Release(base, header, kHeaderFreeAttributes);
            creation::Release(base, base_data, kDataFreeAttributes);
            return 0;
        }
    }
    // Fetch words 1 and 5 hold an address in their upper 20 bits and other fields in the lower 12.
    // The lower bits come from the header set-up and must survive: data at 0x12345000 over a word
    // ending in 0x006 gives 0x12345006.
    const uint32_t fetch1 = header + texture_header::kFetch + 4;
    const uint32_t fetch5 = header + texture_header::kFetch + 20;
    store_be<uint32_t>(base, fetch1, (load_be<uint32_t>(base, fetch1) & 0xFFFu) | (base_data & ~0xFFFu));
    store_be<uint32_t>(base, fetch5, (load_be<uint32_t>(base, fetch5) & 0xFFFu) | (mip_data & ~0xFFFu));
    return header;
}

uint32_t CreateSurface(uint8_t* base, uint32_t width, uint32_t height, uint32_t format, uint32_t multisample,
                       uint32_t params) {
    QEL_LOG_ONCE("sub_822A5E28 Device::CreateSurface");
    const uint32_t header = creation::Allocate(base, edram_surface::kSize, kHeaderAllocAttributes);
    if (header == 0) return 0;
    StoreCommonHeader(base, header, kKindSurface);
    const uint32_t tiles = SurfaceEdramTiles(width, height, format, multisample);

    const bool depth = IsDepthFormat(format);
    // Read once up front, since both the choice of has_hiz and the claim at the end depend on the
    // same answer.
    const bool area_free = load_be<uint32_t>(base, kHierarchicalDepthTaken) == 0;
    uint32_t base_tile = 0, exp_bias = 0, hiz_base = 0;
    bool has_hiz = false;
    // With params the caller places the surface itself, and no tiles are allocated further down.
    // The has_hiz set here for a colour surface has no effect, as only the depth branch uses it.
    if (params != 0) {
        base_tile = load_be<uint32_t>(base, params + surface_params::kBaseTile);
        hiz_base = load_be<uint32_t>(base, params + surface_params::kHierarchicalDepthBase);
        exp_bias = load_be<uint32_t>(base, params + surface_params::kExponentBias);
        has_hiz = true;
    } else if (depth && area_free) {
        has_hiz = true;
    }

    uint32_t gpu = format & 0x3F;
    if (gpu == 54) gpu = 7;
    // The table has two bytes per format and the first is read. Its low four bits are the colour
    // code; a depth surface uses only bit 0.
    const uint32_t entry = load_be<uint8_t>(base, kFormatTable + 2 * gpu);
    uint32_t colour_code = entry & 0xF;
    if (colour_code == 0) colour_code = (format & 0x3FE00) == 0x7E00 ? 1 : 0;

    const bool narrow = multisample >= 2;  // multisample kind 2 (and above)
    // Width 1000 gives a pitch of 1040 and an upper field of 1024 for kinds 0 and 1, but 1000 and
    // 1008 from kind 2 on, where the steps are halved.
    const uint32_t info = (RoundUp(width, narrow ? 40 : 80) & 0x3FFF) | ((multisample & 3) << 16) |
                          ((RoundUp(width, narrow ? 16 : 32) & 0x3FFF) << 18);
    store_be<uint32_t>(base, header + edram_surface::kSurfaceInfo, info);
    uint32_t tile_info = base_tile & 0xFFF;
    uint32_t hiz = 0;
    if (depth) {
        tile_info |= (entry & 1) << 16;
        if (has_hiz) hiz = 1 | (gpu != 22 ? 0x10 : 0) | (hiz_base << 17);
    } else {
        tile_info |= (colour_code << 16) | ((exp_bias & 0x3F) << 20);
    }
    store_be<uint32_t>(base, header + edram_surface::kTileInfo, tile_info);
    store_be<uint32_t>(base, header + edram_surface::kHierarchicalDepth, hiz);
    // Keeps the low three bits and stores each side minus one, so 1280 x 720 puts 719 at bit 3 and
    // 1279 at bit 18. A side of 0 would wrap to the field's maximum.
    const uint32_t size_word = header + edram_surface::kSizeWord;
    store_be<uint32_t>(base, size_word,
                       (load_be<uint32_t>(base, size_word) & 7) | (((height - 1) & 0x7FFF) << 3) |
                           (((width - 1) & 0x3FFF) << 18));
    store_be<uint32_t>(base, header + edram_surface::kFormat, format);
    store_be<uint32_t>(base, header + edram_surface::kEdramSize, tiles * kEdramTileBytes);
    const uint32_t common = kKindSurface | kCommonCreated;
    store_be<uint32_t>(base, header + resource_header::kCommon, common);

    if (params == 0) {
        const edram::AllocResult range = edram::Alloc(base, tiles);
        if (!range.ok || !range.found) {
            creation::Release(base, header, kHeaderFreeAttributes);
            return 0;
        }
        // The range was granted but runs past the last tile, so it is handed back before the
        // header; the failure above has no tiles to return.
        if (range.start + tiles > kEdramTiles) {
            edram::Free(base, range.start, tiles);
            creation::Release(base, header, kHeaderFreeAttributes);
            return 0;
        }
        // Marks the surfaces whose tiles came from edram::Alloc; one placed through params does
        // not get this bit.
        store_be<uint32_t>(base, header + resource_header::kCommon, common | kCommonEdramAllocated);
        // Replaces the base tile, written as 0 before the allocation, and keeps the format bits
        // above it.
        store_be<uint32_t>(base, header + edram_surface::kTileInfo, (tile_info & ~0xFFFu) | (range.start & 0xFFF));
        // Claimed only once the tiles are secured, so a failed creation leaves the area free for
        // the next depth surface.
        if (depth && area_free) {
            store_be<uint32_t>(base, kHierarchicalDepthTaken, 1);
            store_be<uint32_t>(base, header + edram_surface::kHierarchicalDepth, hiz & 0x1FFFFu);
        }
    }
    return header;
}

uint32_t CreateVertexBuffer(uint8_t* base, uint32_t length, uint32_t usage) {
    QEL_LOG_ONCE("sub_822A6830 Device::CreateVertexBuffer");
    uint32_t data = 0;
    const uint32_t header = CreateBuffer(base, length, usage, data);
    if (header == 0) return 0;
    StoreCommonHeader(base, header, 1 | kCommonCreated | UsageBits(usage));
    store_be<uint32_t>(base, header + buffer_header::kData, data | 3);
    const uint32_t kept = load_be<uint32_t>(base, header + buffer_header::kLength) & (1u << 27);
    // Bit 27 keeps its earlier value, and the length loses its low two bits: 0x103 is stored as
    // 0x100, giving 0x10000102 when bit 27 is clear.
    store_be<uint32_t>(base, header + buffer_header::kLength, 0x10000002u | (length & 0x03FFFFFCu) | kept);
    return header;
}

uint32_t CreateIndexBuffer(uint8_t* base, uint32_t length, uint32_t usage, uint32_t format) {
    QEL_LOG_ONCE("sub_822A6968 Device::CreateIndexBuffer");
    uint32_t data = 0;
    const uint32_t header = CreateBuffer(base, length, usage, data);
    if (header == 0) return 0;
    // The format lands in the top three bits of the common word. Unlike a vertex buffer, the
    // address and length below are stored without tag bits.
    StoreCommonHeader(base, header, 2 | kCommonCreated | UsageBits(usage) | (format << 29));
    store_be<uint32_t>(base, header + buffer_header::kData, data);
    store_be<uint32_t>(base, header + buffer_header::kLength, length);
    return header;
}

uint32_t GetSurfaceLevel(uint8_t* base, uint32_t texture, uint32_t level) {
    QEL_LOG_ONCE("sub_822A5B80 Texture::GetSurfaceLevel");
    const uint32_t header = creation::Allocate(base, surface_header::kSize, kHeaderAllocAttributes);
    if (header == 0) return 0;
    const uint32_t parent_common = load_be<uint32_t>(base, texture + resource_header::kCommon);
    store_be<uint32_t>(base, header + surface_header::kParentTexture, texture);
    // The level gets a header but no data of its own, and takes over the parent's no-cache flag.
    StoreCommonHeader(base, header,
                      kKindSurface | kCommonCreated | kSurfaceIsTextureLevel | (parent_common & kCommonNoCpuCache));
    const uint32_t word = header + surface_header::kLevelAndFace;
    // Clears bits 22 to 31 and then fills only the top four with the level, so bits 22 to 27 end
    // up 0.
    store_be<uint32_t>(base, word, (load_be<uint32_t>(base, word) & 0x003FFFFFu) | ((level & 0xF) << 28));
    // The header stores the texture's address, so it takes a reference on it. This comes after the
    // allocation check, so a failed call leaves the count unchanged.
    refcount::AddRef(base, texture);
    return header;
}

}  // namespace graphics
