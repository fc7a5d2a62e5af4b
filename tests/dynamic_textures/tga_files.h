// TGA files for the tests and a host decoder written from the title's rules
// and the refusals the translation adds: the file built from its header
// fields and its bytes after the header, the aligned 20-byte header it
// reads into, and the top-down A, R, G, B words its conversion gives.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace dynamic_textures_test {

struct TgaPlan {
    uint8_t id_length = 0;
    uint8_t map_type = 0;
    uint8_t type = 2;
    uint16_t map_first = 0;
    uint16_t map_length = 0;
    uint8_t map_entry = 0;
    uint16_t x = 0, y = 0;
    uint16_t width = 0, height = 0;
    uint8_t depth = 32;
    uint8_t descriptor = 0;
    std::vector<uint8_t> body;  // the bytes after the 18-byte header
};

std::vector<uint8_t> TgaBytes(const TgaPlan& plan);

// Uncompressed pixels of a width x height image (file order: bottom row
// first, B, G, R[, A] per pixel), each distinct, from a seed.
std::vector<uint8_t> DistinctPixels(uint32_t width, uint32_t height, uint32_t pixel_size, uint32_t seed);

// An uncompressed image of width x height pixels at `depth` bits, each
// pixel distinct, from a seed.
TgaPlan TrueColour(uint16_t width, uint16_t height, uint8_t depth, uint32_t seed = 1);

// Run-length packets: a run of n copies of one pixel, a raw packet of n
// pixels (n 1 to 128).
void AppendRun(std::vector<uint8_t>& body, uint32_t n, const std::vector<uint8_t>& pixel);
void AppendRaw(std::vector<uint8_t>& body, const std::vector<uint8_t>& pixels, uint32_t pixel_size);

// The host decoder's outcome of a file whose bytes (and what follows them in
// guest memory) are `memory`, the size word `size` (0: none given) and its
// guest address `data`.
struct HostEntry {
    bool refused = false;
    uint8_t header[20] = {};         // as the entry's header receives it
    std::vector<uint32_t> argb;      // width x height words; empty when refused
};
HostEntry HostDecode(const std::vector<uint8_t>& memory, uint32_t size, uint32_t data, uint8_t fill_after);

}  // namespace dynamic_textures_test
