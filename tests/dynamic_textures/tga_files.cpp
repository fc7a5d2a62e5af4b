/*
 * Builds TGA files field by field and decodes them again on the host, giving tests an expected
 * result to compare with. TgaBytes writes a plan out unchecked, so a malformed file is as easy to
 * describe as a good one, and the pixel and packet helpers fill its body. HostDecode settles how
 * many bytes may be read, copies the header, refuses what it will not decode, then expands the
 * pixels and turns them into words. No state is kept between calls.
 */
#include "tga_files.h"

#include <algorithm>

#include "records/tga_image.h"

namespace dynamic_textures_test {
namespace {

void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<uint8_t> TgaBytes(const TgaPlan& s) {
    std::vector<uint8_t> out{s.id_length, s.map_type, s.type};
    PutLe16(out, s.map_first);
    PutLe16(out, s.map_length);
    out.push_back(s.map_entry);
    PutLe16(out, s.x);
    PutLe16(out, s.y);
    PutLe16(out, s.width);
    PutLe16(out, s.height);
    out.push_back(s.depth);
    out.push_back(s.descriptor);
    out.insert(out.end(), s.body.begin(), s.body.end());
    return out;
}

TgaPlan TrueColour(uint16_t width, uint16_t height, uint8_t depth, uint32_t seed) {
    TgaPlan s;
    s.type = tga_header::kTypeTrueColour;
    s.width = width;
    s.height = height;
    s.depth = depth;
    s.body = DistinctPixels(width, height, depth / 8u, seed);
    return s;
}

std::vector<uint8_t> DistinctPixels(uint32_t width, uint32_t height, uint32_t pixel_size, uint32_t seed) {
    std::vector<uint8_t> out;
    uint32_t state = seed * 2654435761u + 12345u;
    for (uint32_t i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low byte carries the index, so no two pixels are alike.
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(i >> 8) ^ static_cast<uint8_t>(state >> 24));
        out.push_back(static_cast<uint8_t>(state >> 16));
        if (pixel_size == 4) out.push_back(static_cast<uint8_t>(state >> 8));
    }
    return out;
}

void AppendRun(std::vector<uint8_t>& body, uint32_t n, const std::vector<uint8_t>& pixel) {
    // The low seven bits hold n - 1 and bit 7 marks a run, so n = 5 gives 0x84.
    body.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
    body.insert(body.end(), pixel.begin(), pixel.end());
}

void AppendRaw(std::vector<uint8_t>& body, const std::vector<uint8_t>& pixels, uint32_t pixel_size) {
    body.push_back(static_cast<uint8_t>(pixels.size() / pixel_size - 1));
    body.insert(body.end(), pixels.begin(), pixels.end());
}

HostEntry HostDecode(const std::vector<uint8_t>& memory, uint32_t size, uint32_t data, uint8_t fill_after) {
    HostEntry e;
    // Reads past the end of memory give fill_after, so a size word larger than the file still
    // decodes to definite bytes.
    auto at = [&](uint64_t i) { return i < memory.size() ? memory[i] : fill_after; };
    auto le16 = [&](uint32_t i) { return static_cast<uint16_t>(at(i) | (at(i + 1) << 8)); };
    // Without a size word the limit is the distance to the top of the 32-bit address space: data
    // 0x40000000 gives 0xC0000000. The minimum matters for data 0, where that distance needs 33
    // bits.
    const uint64_t limit = size != 0 ? size : std::min<uint64_t>(0x100000000ull - data, 0xFFFFFFFFull);
    if (limit < 18 || uint64_t{data} + size > 0x100000000ull) {
        e.refused = true;
        return e;
    }
    // The aligned header: bytes +3 and +9 as cleared.
    const uint16_t halves[] = {le16(3), le16(5), le16(8), le16(10), le16(12), le16(14)};
    const uint32_t half_at[] = {4, 6, 10, 12, 14, 16};
    e.header[0] = at(0);
    e.header[1] = at(1);
    e.header[2] = at(2);
    e.header[8] = at(7);
    e.header[18] = at(16);
    e.header[19] = at(17);
    for (int k = 0; k < 6; ++k) {
        // File halves are low byte first, the header's high byte first: width 640, file bytes 80
        // 02, lands as 02 80 at 14 and 15.
        e.header[half_at[k]] = static_cast<uint8_t>(halves[k] >> 8);
        e.header[half_at[k] + 1] = static_cast<uint8_t>(halves[k]);
    }
    const uint8_t type = at(2), depth = at(16);
    const uint64_t width = halves[4], height = halves[5], pixels = width * height;
    if (depth != 24 && depth != 32) {
        e.refused = true;
        return e;
    }
    const uint32_t p = depth == 24 ? 3 : 4;
    const uint64_t after = limit - 18;
    // The densest packet is a run, 128 pixels in 1 + p bytes, so 8 bytes at 24 bits can hold 256
    // pixels at most.
    if (pixels == 0 || pixels * 4 > 0xFFFFFFFFull || (type == 2 && pixels * p > after) ||
        (type != 2 && pixels > 128 * (after / (1 + p))) || (type != 2 && type != 10)) {
        e.refused = true;
        return e;
    }
    // Pixels that a short stream never reaches stay zero: 0xFF000000 in argb at 24 bits, 0 at 32.
    std::vector<uint8_t> decoded(pixels * p, 0);
    if (type == 2) {
        for (uint64_t i = 0; i < decoded.size(); ++i) decoded[i] = at(18 + i);
    } else {
        uint64_t src = 18, written = 0, left = after;
        while (written < pixels && left > 0) {
            const uint8_t b = at(src++);
            --left;
            // A packet passing the image's end is cut to the pixels still missing.
            uint64_t n = std::min<uint64_t>((b & 0x7F) + 1, pixels - written);
            if (b & 0x80) {
                if (left < p) break;
                for (uint64_t k = 0; k < n; ++k)
                    for (uint32_t c = 0; c < p; ++c) decoded[(written + k) * p + c] = at(src + c);
                src += p;
                left -= p;
            } else {
                // A raw packet cut short keeps its whole pixels: n = 5, p = 3 and 10 bytes left
                // copies 3 pixels.
                const bool last = n * p > left;
                if (last) n = left / p;
                for (uint64_t i = 0; i < n * p; ++i) decoded[written * p + i] = at(src + i);
                src += n * p;
                left -= n * p;
                if (last) {
                    written += n;
                    break;
                }
            }
            written += n;
        }
    }
    e.argb.resize(pixels);
    for (uint64_t y = 0; y < height; ++y)
        for (uint64_t x = 0; x < width; ++x) {
            // File rows run bottom up, so with height 3 output row 0 comes from file row 2. The
            // descriptor is not consulted.
            const uint8_t* px = &decoded[((height - 1 - y) * width + x) * p];
            const uint32_t a = p == 3 ? 0xFFu : px[3];
            e.argb[y * width + x] = a << 24 | uint32_t{px[2]} << 16 | uint32_t{px[1]} << 8 | px[0];
        }
    return e;
}

}  // namespace dynamic_textures_test
