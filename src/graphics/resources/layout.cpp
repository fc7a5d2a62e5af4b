// The texture layout rules. All arithmetic is unsigned 32-bit and wraps, as
// the title's own; a shift by a variable count is the title's slw or srw,
// which takes the count's low six bits (32 to 63 give 0, 64 shifts by 0).
#include "graphics/resources/layout.h"

#include <bit>

#include "base/log.h"
#include "graphics/resources/resource_header.h"
#include "guest/once_log.h"
#include "ppc_int_ops.h"

namespace graphics {
namespace {

using guest::load_be;
using guest::store_be;

constexpr uint32_t Shl(uint32_t value, uint32_t by) { return static_cast<uint32_t>(ppc_ops::Slw(value, by)); }
constexpr uint32_t Shr(uint32_t value, uint32_t by) { return static_cast<uint32_t>(ppc_ops::Srw(value, by)); }
constexpr uint32_t Clz(uint32_t value) { return static_cast<uint32_t>(std::countl_zero(value)); }
// Adding one to the index of the highest set bit of value - 1 leaves a power of two unchanged and
// rounds the rest up: 5 gives 4, whose 29 leading zeros make a shift of 3, so 8. A value of 1
// gives 1, because the count for 0 is 32; a value of 0 wraps and gives 0.
constexpr uint32_t Pow2(uint32_t value) { return Shl(1, 32 - Clz(value - 1)); }
// Up to the next multiple of 4096: 1 gives 4096, and 0 and exact multiples stay as they are.
constexpr uint32_t Page(uint32_t value) { return (value + 0xFFF) & ~0xFFFu; }
// Rounds up to a multiple of `to` (not 0); a power of two takes a mask, the
// same result as the division.
constexpr uint32_t RoundUp(uint32_t value, uint32_t to) {
    const uint32_t sum = value + to - 1;
    return (to & (to - 1)) == 0 ? sum & ~(to - 1) : sum / to * to;
}
// Exact only for a power of two. An input of 0 gives 0xFFFFFFFF, which is -1 to the signed test in
// Lower and so becomes exponent 0.
constexpr uint32_t Log2(uint32_t power) { return 31 - Clz(power); }

// A level's extent from the base's: the border stays, the rest halves per
// level and never drops below one texel.
constexpr uint32_t LevelExtent(uint32_t extent, uint32_t border, uint32_t level) {
    // An extent of 66 with border 1 at level 2 has 64 >> 2 = 16 inner texels and comes out as 18.
    // Callers handle levels from 32 up themselves, since a count of 64 would shift by nothing and
    // return the base extent.
    const uint32_t inner = Shr(extent - 2 * border, level);
    return (inner > 1 ? inner : 1) + 2 * border;
}

// The padded extent of the mip chain: the inner extent's power of two,
// doubled once for a border.
constexpr uint32_t Padded(uint32_t extent, uint32_t border) { return Shl(Pow2(extent - 2 * border), border); }

// "Not below 0", as a signed exponent.
constexpr uint32_t Lower(uint32_t exponent) { return static_cast<int32_t>(exponent) > 0 ? exponent - 1 : 0; }

}  // namespace

// The default takes in stacked textures and any unknown type as two-dimensional, so a caller that
// must refuse unknown types needs TextureTypeKnown as well.
uint32_t TextureDimensionOfType(uint32_t type) {
    switch (type) {
        case kResourceVolumeTexture:
            return 2;
        case kResourceCubeTexture:
            return 3;
        case kResourceLineTexture:
            return 0;
        default:
            return 1;
    }
}

// Kinds other than texture and surface are answered as they are. The finer types start at 16,
// beyond what the four-bit kind can hold, so the two sets of numbers can't collide.
uint32_t ResourceType(const uint8_t* base, uint32_t resource) {
    QEL_LOG_ONCE("sub_822A6180 Resource::GetType");
    const uint32_t common = load_be<uint32_t>(base, resource + resource_header::kCommon);
    const uint32_t kind = common & kKindMask;
    if (kind == kKindSurface) {
        if ((common & kSurfaceIsTextureLevel) == 0) return kResourceSurface;
        // The parent pointer shares offset 24 with the EDRAM surface info, so it may be read only
        // once the texture level bit is known to be set.
        const uint32_t parent = load_be<uint32_t>(base, resource + surface_header::kParentTexture);
        return TextureFetch::Read(base, parent).Dimension() == 2 ? kResourceVolumeSlice : kResourceSurface;
    }
    if (kind != kKindTexture) return kind;
    const TextureFetch fetch = TextureFetch::Read(base, resource);
    switch (fetch.Dimension()) {
        case 0:
            return kResourceLineTexture;
        case 1:
            return fetch.Stacked() ? kResourceStackedTexture : kResourceTexture;
        case 2:
            return kResourceVolumeTexture;
        default:
            return kResourceCubeTexture;
    }
}

// The whole word is compared, so flag bits above the low six must be masked off first, or a
// compressed format falls through to the 1 x 1 default.
uint64_t GpuBlockSize(uint32_t format) {
    QEL_LOG_ONCE("sub_822A4410 GpuFormat::BlockSize");
    switch (format) {
        case 18:
        case 19:
        case 20:
        case 49:
        case 51:
        case 52:
        case 53:
        case 58:
        case 59:
        case 60:
        case 61:
            return PackBlock(4, 4);
        case 11:
        case 12:
        case 40:
            return PackBlock(2, 1);
        case 39:
        case 44:
            return PackBlock(4, 1);
        default:
            return PackBlock(1, 1);
    }
}

Extent TextureBaseSize(const uint8_t* base, uint32_t texture) {
    QEL_LOG_ONCE("sub_822A4348 Texture::BaseSize");
    const TextureFetch fetch = TextureFetch::Read(base, texture);
    // The size word holds each extent less one, border excluded. A bordered texture adds two more
    // texels: a stored 63 means 64 without a border and 66 with one.
    const uint32_t b = fetch.Border() ? 3 : 1;
    const uint32_t s = fetch.Size();
    // The dimension decides how the size word is split: 24 bits for a line, 11, 11 and 10 for a
    // volume, 13 and 13 for the rest. In that last case the top six bits hold the face or slice
    // count less one, which TextureLevelOffset reads; the depth given here is 1.
    switch (fetch.Dimension()) {
        case 0:
            return {(s & 0xFFFFFF) + b, 1, 1};
        case 2:
            return {(s & 0x7FF) + b, ((s >> 11) & 0x7FF) + b, (s >> 22) + b};
        default:
            return {(s & 0x1FFF) + b, ((s >> 13) & 0x1FFF) + b, 1};
    }
}

uint32_t SurfaceEdramTiles(uint32_t width, uint32_t height, uint32_t format, uint32_t multisample) {
    QEL_LOG_ONCE("sub_8209AD68 Surface::EdramTiles");
    // Every nonzero multisample value doubles the rows, but only 2 doubles the columns too.
    const uint32_t h = multisample > 0 ? height * 2 : height;
    const uint32_t w = multisample == 2 ? width * 2 : width;
    const uint32_t gpu_format = format & 0x3F;
    const bool wide = gpu_format == 21 || gpu_format == 32 || gpu_format == 37;
    const uint32_t columns = (w + 79) / 80;
    // 5120 bytes is 80 x 16 samples of 4 bytes, so after both roundings the division is exact. A
    // 1280 x 720 surface of a 4-byte format has 16 columns and 720 rows and takes 720 tiles;
    // multisample 1 makes that 1440.
    return columns * 80 * ((h + 15) & ~15u) * (wide ? 8 : 4) / 5120;
}

// The three extents are rounded in place and the return value is the level's size in bytes, so
// callers pass copies and read the aligned extents back. A tiled 100 x 100 level with 1 x 1 blocks
// at 32 bits per texel becomes 128 x 128 and 65536 bytes.
uint32_t TextureLevelSize(uint32_t* width, uint32_t* height, uint32_t* depth, uint32_t bpp, uint32_t format,
                          uint32_t dimension, uint32_t tiled) {
    QEL_LOG_ONCE("sub_822A45B8 TextureLayout::LevelSize");
    const uint64_t block = GpuBlockSize(format & 0x3F);
    const uint32_t bw = BlockWidth(block), bh = BlockHeight(block);
    uint32_t row_blocks = 32;
    if (tiled == 0) {
        const uint32_t bits_per_block = bw * bh * bpp;
        if (bits_per_block <= 7) {
            // The title divides by the bytes per block here and traps.
            base::Log(base::LogLevel::kWarning, "tw/td trap hit (type 0): TextureLayout::LevelSize's divide by 0");
        } else if (bits_per_block < 72) {
            // Makes a linear row about 256 bytes at least: 4-byte blocks align to 64 of them.
            // Blocks of 9 bytes or more keep 32, which already exceeds that. A 3-byte block gives
            // 85, the case for which RoundUp needs its division.
            row_blocks = 256 / (bits_per_block / 8);
        }
    }
    *width = RoundUp(*width, row_blocks * bw);
    *height = RoundUp(*height, 32 * bh);
    if (dimension == 2) *depth = (*depth + 3) & ~3u;
    const uint32_t slice = *width * bpp / 8 * *height;
    // A volume is rounded to a page once as a whole, other textures slice by slice so that each
    // face starts on a page. With 1024-byte slices and a depth of 4, that is 4096 bytes against
    // 16384.
    return dimension == 2 ? Page(slice * *depth) : Page(slice) * *depth;
}

bool TextureTypeKnown(uint32_t type) {
    return type == kResourceTexture || type == kResourceVolumeTexture || type == kResourceCubeTexture ||
           type == kResourceStackedTexture || type == kResourceLineTexture;
}

// A nonzero request is returned unchecked; 0 asks for the full chain down to one texel, so 256 x
// 64 gives 9 levels. Width and height must be at least twice the border, because their subtraction
// is compared unsigned.
uint32_t TextureLevelCount(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                           uint32_t border) {
    QEL_LOG_ONCE("sub_822A4530 TextureLayout::LevelCount");
    int32_t deep = static_cast<int32_t>((type == kResourceVolumeTexture ? depth : 1) - 2 * border);
    // The signed test catches the -1 that a depth of 1 with a border produces. It also keeps the
    // largest extent at 1 or more, so the count is never 0.
    if (deep < 2) deep = 1;
    uint32_t largest = static_cast<uint32_t>(deep);
    if (height - 2 * border > largest) largest = height - 2 * border;
    if (width - 2 * border > largest) largest = width - 2 * border;
    return levels != 0 ? levels : 32 - Clz(largest);
}

TextureSizing TextureSizes(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                           uint32_t bpp, uint32_t format, uint32_t packed_mode, uint32_t border, uint32_t pitch) {
    QEL_LOG_ONCE("sub_822A46C8 TextureLayout::Sizes");
    const uint32_t dimension = TextureDimensionOfType(type);
    const uint32_t tiled = (format >> 8) & 1;
    const bool volume = dimension == 2;
    // Stacking is judged from the depth, not from the type: a two-dimensional type with a depth of
    // 1 is sized as a plain texture.
    const bool stacked = dimension == 1 && depth >= 2;
    const bool multi_face = type == kResourceCubeTexture || stacked;
    // Mode 2 packs only when there is a mip level to pack, mode 0 never does, and any other value
    // forces it.
    const bool packed = packed_mode == 2 ? levels >= 2 : packed_mode != 0;
    const uint32_t b = border;

    const uint32_t pw = Padded(width, b), ph = Padded(height, b);
    const uint32_t pd = volume ? Padded(depth, b) : 1;
    Extent ext{width, height, multi_face ? 1 : depth};
    if (packed && (pw <= 16 || ph <= 16)) {
        ext = {pw, ph, pd};  // the base image is itself the mip tail
    } else if (pitch != 0) {
        if (bpp == 0) {
            base::Log(base::LogLevel::kWarning, "tw/td trap hit (type 0): TextureLayout::Sizes's divide by 0");
            ext.width = 0;
        } else {
            // The pitch is in bytes and the extent in texels: 1024 bytes at 32 bits per texel are
            // 256 texels.
            ext.width = pitch * 8 / bpp;
        }
    }
    TextureLevelSize(&ext.width, &ext.height, &ext.depth, bpp, format, dimension, tiled);
    // A pitch from the caller is used as given for the base size, even where the aligned width
    // would make a longer row.
    const uint32_t row_pitch = pitch != 0 ? pitch : ext.width * bpp / 8;

    TextureSizing out{0, 0, packed, ext.width};
    if (volume) {
        out.base_size = Page(row_pitch * ext.depth * ext.height);
    } else if (tiled || multi_face) {
        out.base_size = Page(row_pitch * ext.height) * (multi_face ? depth : 1) * ext.depth;
    } else if (dimension == 1 && levels == 1 && !packed && b == 0) {
        // A plain linear texture with a single level isn't padded to 32 block rows or to a page.
        // At 100 x 50, 32 bits per texel and 1 x 1 blocks, it takes 512 * 50 = 25600 bytes.
        // TextureLevelOffset tests the same conditions for its row count, and the two must agree.
        out.base_size = row_pitch * RoundUp(height, BlockHeight(GpuBlockSize(format & 0x3F)));
    } else {
        out.base_size = row_pitch * ext.depth * ext.height;
    }
    if (levels == 1) return out;

    uint32_t mips = 0;
    uint32_t deep = multi_face ? 1 : depth;
    if (packed) {
        // This is already the exponent of level 1: a width of 256 gives 7, for 128 texels.
        uint32_t ew = b + 31 - Clz(width - 2 * b - 1);
        uint32_t eh = b + 31 - Clz(height - 2 * b - 1);
        for (uint32_t level = 1; level < levels; ++level) {
            // Adding one before the comparison lets an exponent of -1, from a one-texel extent,
            // count as small. The first level with an edge of 16 or less is still added, as it
            // holds the whole tail: 256 x 256 adds 128, 64, 32 and 16, then stops.
            if (ew + 1 < 5 || eh + 1 < 5) break;  // the level before was the tail
            deep = deep >= 2 ? deep / 2 : deep;
            uint32_t lw = Shl(1, ew), lh = Shl(1, eh), ld = deep;
            mips += TextureLevelSize(&lw, &lh, &ld, bpp, format, dimension, tiled);
            --ew;
            --eh;
        }
    } else {
        // Here the exponent is the base's, since the loop lowers it before use. Without a tail
        // every level is added, and each pays the full alignment.
        uint32_t ew = b - Clz(width - 2 * b - 1) + 32;
        uint32_t eh = b - Clz(height - 2 * b - 1) + 32;
        for (uint32_t level = 1; level < levels; ++level) {
            ew = ew > 0 ? ew - 1 : 0;
            eh = eh > 0 ? eh - 1 : 0;
            deep = deep >= 2 ? deep / 2 : deep;
            uint32_t lw = Shl(1, ew), lh = Shl(1, eh), ld = deep;
            mips += TextureLevelSize(&lw, &lh, &ld, bpp, format, dimension, tiled);
        }
    }
    if (stacked) {
        // The mip levels of a stack hold a multiple of four slices, so 6 slices are stored as 8,
        // while the base size counts the exact depth. The face count in TextureLevelOffset follows
        // the same rule.
        mips *= (depth + 3) & ~3u;
    } else if (type == kResourceCubeTexture) {
        mips *= depth;
    }
    out.mip_size = mips;
    return out;
}

// The distance counts levels from the first one in the tail, which is 0 and itself lies 16 texels
// in. The first three step along one axis at 16, 8 and 4, the later ones along the other. For a 16
// x 16 tail, distance 1 gives x = 8 and distance 3 gives y = 8.
uint32_t TextureMipTailOffset(uint32_t distance, uint32_t width, uint32_t height, uint32_t depth, uint32_t rows,
                              uint32_t row_pitch, uint32_t format, uint32_t bpp) {
    QEL_LOG_ONCE("sub_822A4A40 TextureLayout::MipTailOffset");
    uint32_t x = 0, y = 0, z = 0;
    const uint32_t n = distance;
    if (n < 3) {
        (width > height ? y : x) = 16 >> n;
    } else {
        uint32_t& offset = height >= width ? y : x;
        offset = Shr(height >= width ? height : width, n - 2);
        if (offset < 4) {
            const uint32_t t = 32 - Clz(depth - 1) - n;
            z = t == 0 ? 4 : 4 * t;
        }
    }
    const uint32_t bw = BlockWidth(GpuBlockSize(format & 0x3F));
    return (z * rows + y) * row_pitch + bw * bpp * x / 8;
}

// Level 0 outside a tail is read straight from the fetch constant. Any other level is found by
// walking the chain from its start and adding up the sizes of the levels before it, so the steps
// here must match the sizes TextureSizes reserves.
TextureLevelInfo TextureLevelOffset(const uint8_t* base, uint32_t texture, uint32_t face, uint32_t level) {
    QEL_LOG_ONCE("sub_822A4FF0 Texture::LevelOffset");
    const TextureFetch fetch = TextureFetch::Read(base, texture);
    const uint32_t format = fetch.Format();
    const uint32_t bpp = FormatBitsPerTexel(base, format);
    const uint32_t b = fetch.Border();
    const uint32_t dimension = fetch.Dimension();
    const uint32_t tiled = fetch.Tiled() ? 1 : 0;
    const Extent size = TextureBaseSize(base, texture);
    TextureLevelInfo out{};
    out[4] = size.width;
    out[5] = size.height;
    out[6] = size.depth;

    const uint32_t pw = Padded(size.width, b), ph = Padded(size.height, b);
    const uint32_t pd = dimension == 2 ? Padded(size.depth, b) : 1;
    const bool packed = fetch.PackedMips();
    // When the base is small enough to lie in the tail, all levels share its allocation and are
    // addressed from the base address.
    const uint32_t in_tail = packed && (pw <= 16 || ph <= 16) ? 1 : 0;
    uint32_t address = level == 0 || in_tail ? fetch.BaseAddress() : fetch.MipAddress();
    uint32_t rows = 0, row_pitch = 0, depth = 0, tail = 0;

    if (level == 0 && !in_tail) {
        uint32_t w = size.width, h = size.height, d = size.depth;
        TextureLevelSize(&w, &h, &d, bpp, format, dimension, tiled);
        rows = h;
        if (!fetch.Stacked() && !tiled && dimension == 1 && !packed && fetch.HighestLevel() == 0 && b == 0) {
            rows = RoundUp(size.height, BlockHeight(GpuBlockSize(format)));
        }
        // The pitch field counts units of 32 texels: 8 at 32 bits per texel is 1024 bytes. Line
        // textures take the aligned width instead.
        row_pitch = dimension == 0 ? w * bpp / 8 : fetch.Pitch() * 32 * bpp / 8;
        depth = d;
    } else {
        out[4] = level >= 32 ? 1 + 2 * b : LevelExtent(size.width, b, level);
        out[5] = level >= 32 ? 1 + 2 * b : LevelExtent(size.height, b, level);
        out[6] = dimension != 2 ? 1 : level >= 32 ? 1 + 2 * b : LevelExtent(size.depth, b, level);
        uint32_t faces = 1;
        const uint32_t type = ResourceType(base, texture);
        if (type == kResourceCubeTexture || type == kResourceStackedTexture) {
            const uint32_t k = (fetch.Size() >> 26) & 0x3F;
            // The stored count is one less than the real one, and a stack is rounded up to four
            // slices: 5 means 6 faces for a cube but 8 slices for a stack.
            faces = fetch.Stacked() ? (k + 1 + 3) & ~3u : k + 1;
        }
        // The loop lowers the exponents before use, so it normally begins at level 1. The extra
        // one cancels that first step when the base is in the tail, and the walk then begins at
        // level 0.
        uint32_t ew = Log2(pw) + in_tail, eh = Log2(ph) + in_tail, ed = Log2(pd) + in_tail;
        // The number of levels still to pass. It can't wrap, because level 0 gets here only with
        // in_tail set.
        uint32_t count = level - (1 - in_tail);
        for (;;) {
            ew = Lower(ew);
            eh = Lower(eh);
            ed = Lower(ed);
            const uint32_t lw = Shl(1, ew), lh = Shl(1, eh), ld = Shl(1, ed);
            uint32_t w = lw, h = lh, d = ld;
            TextureLevelSize(&w, &h, &d, bpp, format, dimension, tiled);
            row_pitch = w * bpp / 8;
            rows = h;
            depth = d;
            // Tested before the count, because even the tail's first level needs its offset. For
            // level 6 of a packed 256 x 256 texture the walk passes 128, 64 and 32 and stops at 16
            // with a count of 2, which puts the level at x = 4.
            if (packed && (lw <= 16 || lh <= 16)) {
                tail = TextureMipTailOffset(count, lw, lh, ld, rows, row_pitch, format, bpp);
                address += tail;
                break;
            }
            if (count == 0) break;
            const uint32_t level_size =
                dimension == 2 ? Page(rows * row_pitch * depth) : Page(rows * row_pitch) * depth;
            if (!packed && ew == 0 && eh == 0 && ed == 0) {
                // Every further level is 1 x 1 x 1 and the same size: the
                // remaining steps add up in one product (the same wrapped sum).
                address += level_size * faces * count;
                count = 0;
                continue;  // one more round to align the last level
            }
            // All faces of a level are stored together before the next level begins.
            address += level_size * faces;
            --count;
        }
    }
    const uint32_t slice = rows * row_pitch;
    // The faces of a level lie a page-rounded slice apart, and the tail offset already in the
    // address applies within each face.
    out[0] = address + face * Page(slice);
    out[1] = row_pitch;
    out[2] = dimension == 2 ? slice : Page(slice);
    out[3] = dimension == 2 ? Page(slice * depth) : Page(slice) * depth;
    out[7] = tail;
    return out;
}

// The result is the same format word TextureSizes and TextureLevelSize take: the GPU format in the
// low six bits and the tiled flag in bit 8.
uint32_t TextureFormatWord(const uint8_t* base, uint32_t texture) {
    QEL_LOG_ONCE("sub_822A44A8 Texture::Format");
    const TextureFetch fetch = TextureFetch::Read(base, texture);
    return (fetch.word[1] & 0xFF) | (fetch.Tiled() ? 1u << 8 : 0) | (((fetch.word[0] >> 2) & 0xFF) << 9) |
           ((fetch.word[3] & 0x1FFF) << 17);
}

void TextureLevelDesc(uint8_t* base, uint32_t texture, uint32_t level, uint32_t desc) {
    QEL_LOG_ONCE("sub_822A4F60 Texture::LevelDesc");
    const Extent size = TextureBaseSize(base, texture);
    uint32_t width = size.width, height = size.height;
    const uint32_t kind = load_be<uint32_t>(base, texture + resource_header::kCommon) & kKindMask;
    if (kind != kKindSurface && level != 0) {
        QEL_LOG_ONCE("sub_822A4B98 Texture::LevelLayout");
        const uint32_t b = TextureFetch::Read(base, texture).Border();
        width = level >= 32 ? 1 + 2 * b : LevelExtent(size.width, b, level);
        height = level >= 32 ? 1 + 2 * b : LevelExtent(size.height, b, level);
    }
    const uint32_t format = TextureFormatWord(base, texture);
    const uint32_t type = ResourceType(base, texture);
    store_be<uint32_t>(base, desc + descriptor::kFormat, format);
    store_be<uint32_t>(base, desc + descriptor::kType, type);
    // Clears the words at 8 to 20, the multisample field among them.
    for (uint32_t at = 8; at < descriptor::kWidth; at += 4) store_be<uint32_t>(base, desc + at, 0);
    store_be<uint32_t>(base, desc + descriptor::kWidth, width);
    store_be<uint32_t>(base, desc + descriptor::kHeight, height);
}

void SurfaceDesc(uint8_t* base, uint32_t surface, uint32_t desc) {
    QEL_LOG_ONCE("sub_822A5F50 Surface::GetDesc");
    const uint32_t common = load_be<uint32_t>(base, surface + resource_header::kCommon);
    if (common & kSurfaceIsTextureLevel) {
        const uint32_t parent = load_be<uint32_t>(base, surface + surface_header::kParentTexture);
        // Only the top four bits are the mip level, so it is at most 15 here.
        const uint32_t level = load_be<uint32_t>(base, surface + surface_header::kLevelAndFace) >> 28;
        TextureLevelDesc(base, parent, level, desc);
    } else {
        const uint32_t info = load_be<uint32_t>(base, surface + surface_header::kSurfaceInfo);
        const uint32_t size = load_be<uint32_t>(base, surface + surface_header::kSizeWord);
        store_be<uint32_t>(base, desc + descriptor::kFormat,
                           load_be<uint32_t>(base, surface + surface_header::kFormat));
        store_be<uint32_t>(base, desc + 8, 0);
        store_be<uint32_t>(base, desc + 12, 0);
        store_be<uint32_t>(base, desc + 20, 0);
        store_be<uint32_t>(base, desc + descriptor::kMultisample, (info >> 16) & 3);
        // Width and height are stored less one, in bits 18 to 31 and bits 3 to 17: 1279 and 719
        // stand for 1280 x 720.
        store_be<uint32_t>(base, desc + descriptor::kWidth, (size >> 18) + 1);
        store_be<uint32_t>(base, desc + descriptor::kHeight, ((size & 0x3FFF8) >> 3) + 1);
    }
    // This has to follow both branches, because TextureLevelDesc stores the parent texture's type
    // in the same word.
    store_be<uint32_t>(base, desc + descriptor::kType, kResourceSurface);
}

}  // namespace graphics
