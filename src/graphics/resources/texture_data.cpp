// The header-to-data link and the block encoder over guest memory.
#include "graphics/resources/texture_data.h"

#include <algorithm>
#include <utility>

#include "graphics/resources/resource_header.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"

namespace graphics {
namespace {

using guest::load_be;
using guest::store_be;

// Bits 12-31, the address part of a fetch word. The low twelve bits hold other fields, which the
// link has to carry over.
constexpr uint32_t kAddressMask = ~0xFFFu;

// A word whose four bytes may wrap past the top of the window.
uint32_t LoadWrapped(const uint8_t* base, uint32_t address) {
    // 0xFFFFFFFC is the last address whose four bytes end at the top of the window. Above it the
    // bytes are gathered one by one, high byte first: for 0xFFFFFFFE they come from 0xFFFFFFFE,
    // 0xFFFFFFFF, 0 and 1.
    if (address <= 0xFFFFFFFCu) return load_be<uint32_t>(base, address);
    uint32_t word = 0;
    for (uint32_t i = 0; i < 4; ++i) word = word << 8 | base[static_cast<uint32_t>(address + i)];
    return word;
}

struct Rgb {
    uint32_t r, g, b;
};

Rgb Channels(uint32_t pixel) { return {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF}; }

// Scales 0-255 to 0-top, rounded to nearest by the added 127: 128 with top 31 gives (3968 + 127) /
// 255 = 16.
uint32_t Quantise(uint32_t value, uint32_t top) { return (value * top + 127) / 255; }

uint32_t Pack565(const Rgb& c) { return Quantise(c.r, 31) << 11 | Quantise(c.g, 63) << 5 | Quantise(c.b, 31); }

// Widens each field to eight bits by repeating its top bits below it, so the ends stay exact: red
// 31 becomes 248 | 7 = 255, and 0 stays 0.
Rgb Unpack565(uint32_t c) {
    const uint32_t r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Squared distance, at most 3 * 255 * 255 = 195075. The channels are made signed first, since a
// difference may be negative.
uint32_t Distance(const Rgb& a, const Rgb& b) {
    const int dr = int(a.r) - int(b.r), dg = int(a.g) - int(b.g), db = int(a.b) - int(b.b);
    return static_cast<uint32_t>(dr * dr + dg * dg + db * db);
}

}  // namespace

bool LinkTextureData(uint8_t* base, uint32_t header, uint32_t data) {
    QEL_LOG_ONCE("sub_8235A9F8 texture header linked to its data");
    if ((load_be<uint32_t>(base, header + resource_header::kCommon) & kKindMask) != kKindTexture) return false;
    const uint32_t word1 = header + texture_header::kFetch + 4;
    const uint32_t word5 = header + texture_header::kFetch + 20;
    const uint32_t fetch1 = load_be<uint32_t>(base, word1);
    // The data address is added to the one held, so a header must be linked only once. Its low
    // twelve bits are masked off: 0x00001086 linked to 0x40000010 becomes 0x40001086.
    store_be<uint32_t>(base, word1, (fetch1 & ~kAddressMask) | (((fetch1 & kAddressMask) + data) & kAddressMask));
    const uint32_t fetch5 = load_be<uint32_t>(base, word5);
    // A zero mip address means no mip data and has to stay zero; adding to it would make up a mip
    // chain at the data address.
    if ((fetch5 & kAddressMask) != 0) {
        store_be<uint32_t>(base, word5, (fetch5 & ~kAddressMask) | (((fetch5 & kAddressMask) + data) & kAddressMask));
    }
    return true;
}

std::array<uint8_t, kBlockBytes> EncodeBlock(const std::array<uint32_t, 16>& pixels, uint32_t present) {
    // The box starts inside out, so the first present pixel sets both of its corners.
    Rgb low{255, 255, 255}, high{0, 0, 0};
    uint32_t alpha_low = 255, alpha_high = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (!(present >> i & 1)) continue;
        const Rgb c = Channels(pixels[i]);
        low = {std::min(low.r, c.r), std::min(low.g, c.g), std::min(low.b, c.b)};
        high = {std::max(high.r, c.r), std::max(high.g, c.g), std::max(high.b, c.b)};
        alpha_low = std::min(alpha_low, pixels[i] >> 24);
        alpha_high = std::max(alpha_high, pixels[i] >> 24);
    }
    // With no pixel present the box is still inside out. Black with alpha 0 makes the block
    // sixteen zero bytes.
    if (present == 0) low = high = {0, 0, 0}, alpha_low = alpha_high = 0;

    // Colour: of the box's four diagonals, the one whose two corners (as
    // 5-6-5 endpoints) and their two thirds fit the pixels best, the first on
    // a tie; each pixel takes the nearest of the four colours, the lower index
    // on a tie.
    uint32_t c0 = 0, c1 = 0;
    std::array<uint32_t, 16> colour_index{};
    uint64_t best_error = UINT64_MAX;
    for (uint32_t diagonal = 0; diagonal < 4; ++diagonal) {
        // Red is never flipped, as flipping all three channels only exchanges the two ends. For
        // pure red and pure green pixels the box runs from (0,0,0) to (255,255,0), and diagonal 1
        // gives exactly (255,0,0) and (0,255,0).
        const bool flip_g = diagonal & 1, flip_b = diagonal & 2;
        const Rgb hi{high.r, flip_g ? low.g : high.g, flip_b ? low.b : high.b};
        const Rgb lo{low.r, flip_g ? high.g : low.g, flip_b ? high.b : low.b};
        // Red is the top field and hi.r is at least lo.r, so the endpoints can come out in the
        // wrong order only when both reds quantise alike.
        uint32_t p0 = Pack565(hi), p1 = Pack565(lo);
        // The first endpoint is never below the second.
        if (p0 < p1) std::swap(p0, p1);
        const Rgb e0 = Unpack565(p0), e1 = Unpack565(p1);
        const std::array<Rgb, 4> palette = {
            e0, e1, Rgb{(2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3},
            Rgb{(e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3}};
        std::array<uint32_t, 16> index{};
        uint64_t error = 0;
        for (uint32_t i = 0; i < 16; ++i) {
            if (!(present >> i & 1)) continue;
            const Rgb c = Channels(pixels[i]);
            uint32_t best = 0;
            for (uint32_t k = 1; k < 4; ++k) {
                if (Distance(c, palette[k]) < Distance(c, palette[best])) best = k;
            }
            index[i] = best;
            error += Distance(c, palette[best]);
        }
        // The indices belong to this diagonal's palette, so they are kept together with its
        // endpoints. The first diagonal always beats the starting error, so c0 and c1 are always
        // set.
        if (error < best_error) best_error = error, c0 = p0, c1 = p1, colour_index = index;
    }
    // Alpha: the largest and the smallest as endpoints, the eight-value form
    // when they differ.
    std::array<uint32_t, 8> alphas{alpha_high, alpha_low};
    // Entries 2 to 7 step down from the largest to the smallest, rounded down: for 255 and 0,
    // entry 2 is 1530 / 7 = 218 and entry 7 is 255 / 7 = 36.
    for (uint32_t k = 1; k < 7; ++k) alphas[k + 1] = ((7 - k) * alpha_high + k * alpha_low) / 7;

    uint32_t colour_bits = 0;
    uint64_t alpha_bits = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (!(present >> i & 1)) continue;
        colour_bits |= colour_index[i] << (2 * i);
        uint32_t alpha_best = 0;
        // With equal endpoints every present pixel has that very alpha, and index 0 gives it
        // exactly.
        if (alpha_high != alpha_low) {
            const uint32_t a = pixels[i] >> 24;
            auto gap = [a](uint32_t v) { return a > v ? a - v : v - a; };
            for (uint32_t k = 1; k < 8; ++k) {
                if (gap(alphas[k]) < gap(alphas[alpha_best])) alpha_best = k;
            }
        }
        // Sixteen 3-bit indices take 48 bits, so the index is widened before the shift. They fill
        // bytes 2 to 7 of the block.
        alpha_bits |= uint64_t{alpha_best} << (3 * i);
    }

    // The block's bytes as the format defines them (little-endian fields),
    // then each 16-bit unit high byte first as the guest keeps it.
    std::array<uint8_t, kBlockBytes> block{};
    block[0] = static_cast<uint8_t>(alpha_high);
    block[1] = static_cast<uint8_t>(alpha_low);
    for (uint32_t k = 0; k < 6; ++k) block[2 + k] = static_cast<uint8_t>(alpha_bits >> (8 * k));
    block[8] = static_cast<uint8_t>(c0);
    block[9] = static_cast<uint8_t>(c0 >> 8);
    block[10] = static_cast<uint8_t>(c1);
    block[11] = static_cast<uint8_t>(c1 >> 8);
    for (uint32_t k = 0; k < 4; ++k) block[12 + k] = static_cast<uint8_t>(colour_bits >> (8 * k));
    // After this swap alpha_low is in byte 0 and alpha_high in byte 1, so the fields above must be
    // complete before it.
    for (uint32_t k = 0; k < kBlockBytes; k += 2) std::swap(block[k], block[k + 1]);
    return block;
}

bool ConvertSurface(uint8_t* base, uint32_t destination, uint32_t destination_pitch, uint32_t width, uint32_t height,
                    uint32_t destination_format, uint32_t source, uint32_t source_pitch, uint32_t source_format) {
    QEL_LOG_ONCE("sub_8235AAC0 surface copy with conversion");
    if (destination_format != kFormatLinearBlocks || source_format != kFormatLinearArgb) return false;
    // Rounds up to whole blocks, 5 pixels taking 2 columns. The sum is made in 64 bits because
    // width + 3 could wrap. A zero width or height writes nothing and still answers true.
    const uint32_t block_columns = static_cast<uint32_t>((uint64_t{width} + 3) / 4);
    const uint32_t block_rows = static_cast<uint32_t>((uint64_t{height} + 3) / 4);
    for (uint32_t by = 0; by < block_rows; ++by) {
        for (uint32_t bx = 0; bx < block_columns; ++bx) {
            std::array<uint32_t, 16> pixels{};
            uint32_t present = 0;
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = 4 * bx + i % 4, y = 4 * by + i / 4;
                // Pixels past the right or bottom edge are neither read nor marked. For a width of
                // 5 the second column has only x = 4, so a full-height block there has present =
                // 0x1111.
                if (x >= width || y >= height) continue;
                pixels[i] = LoadWrapped(base, source + y * source_pitch + 4 * x);
                present |= 1u << i;
            }
            const std::array<uint8_t, kBlockBytes> block = EncodeBlock(pixels, present);
            const uint32_t at = destination + by * destination_pitch + kBlockBytes * bx;
            // The address wraps for each byte: a block at 0xFFFFFFF8 puts its last eight bytes at
            // 0 to 7.
            for (uint32_t k = 0; k < kBlockBytes; ++k) base[static_cast<uint32_t>(at + k)] = block[k];
        }
    }
    return true;
}

}  // namespace graphics
