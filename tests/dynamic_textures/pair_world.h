// What the pair's tests share: a linear 32-bit texture made by the built
// creation and filled through its level-0 lock, the level-0 lock and
// description read back, and the block-compressed texels decoded on the host
// from the bytes the texture cache stages for the format (its endian swap),
// by the block format's definition.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/texture_cache/texel_conversion.h"
#include "kivo/memory.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "dynamic_textures/texture_fixture.h"
#include "graphics_resources/resources_fixture.h"

namespace dynamic_textures_test {

namespace dt = dynamic_texture;
namespace calls = dynamic_texture_calls;

// The texture world with the graphics tests' format table at the title's
// address, which the texture header routine reads.
class PairWorld : public TextureWorld {
public:
    PairWorld() { resources_test::WriteFormatTable(image_); }
};

// Whether `address` starts a block a physical heap holds, and that block's
// size.
inline bool PhysicalBlock(uint32_t address) {
    kivo::memory::BaseHeap* heap = kivo::memory::ActiveMemory()->LookupHeap(address);
    uint32_t size = 0, protect = 0;
    return heap != nullptr && heap->is_physical() && heap->QueryRegion(address, &size, &protect);
}
inline uint32_t PhysicalSize(uint32_t address) {
    uint32_t size = 0, protect = 0;
    kivo::memory::ActiveMemory()->LookupHeap(address)->QueryRegion(address, &size, &protect);
    return size;
}

struct Level0 {
    uint32_t pitch = 0, bits = 0, width = 0, height = 0;
};

// The level-0 lock's pitch and pixels and the description's size, through
// the title's own surface calls; the lock is given back at once.
// `stack` is the guest stack pointer the calls run on (one per host thread).
inline Level0 ReadLevel0(TextureWorld& w, uint32_t header, uint32_t scratch,
                         uint32_t stack = test_support::kStackTop - 0x400) {
    const uint32_t surface = static_cast<uint32_t>(w.Call(&sub_822A5B80, {header, 0}, stack).r3);
    w.Call(&sub_822A5FE8, {surface, scratch, 0, 0}, stack);
    Level0 out{w.W(scratch + calls::kLockPitch), w.W(scratch + calls::kLockBits), 0, 0};
    w.Call(&sub_822A43F8, {surface}, stack);
    for (uint32_t k = 0; k < calls::kDescSize; k += 4) w.PutW(scratch + 16 + k, 0);
    w.Call(&sub_822A5F50, {surface, scratch + 16}, stack);
    out.width = w.W(scratch + 16 + calls::kDescWidth);
    out.height = w.W(scratch + 16 + calls::kDescHeight);
    w.Call(&sub_822A67B0, {surface}, stack);
    return out;
}

// A new linear 32-bit texture in the pair at `pair`, its pixels pixel(x, y).
inline Level0 MakeArgbTexture(TextureWorld& w, uint32_t pair, uint32_t width, uint32_t height,
                              const std::function<uint32_t(uint32_t, uint32_t)>& pixel, uint32_t scratch,
                              uint32_t stack = test_support::kStackTop - 0x400) {
    w.Call(&sub_820ECF08, {dt::kFormatLinear32, width, height, pair + dt::kHeaderWord, pair + dt::kDataWord}, stack);
    const Level0 level = ReadLevel0(w, w.W(pair + dt::kHeaderWord), scratch, stack);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) w.PutW(level.bits + y * level.pitch + 4 * x, pixel(x, y));
    }
    return level;
}

struct Rgba {
    uint32_t a, r, g, b;
};

inline Rgba Argb(uint32_t word) { return {word >> 24, (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF}; }

// Texel (x, y) of the blocks at `blocks` (block rows `pitch` bytes apart).
inline Rgba DecodeTexel(const TextureWorld& w, uint32_t blocks, uint32_t pitch, uint32_t x, uint32_t y) {
    std::vector<uint8_t> block = w.Bytes(blocks + (y / 4) * pitch + 16 * (x / 4), 16);
    native::SwapEndian(block.data(), block.size(), static_cast<uint32_t>(native::Endian::k8In16));
    const uint32_t i = (y % 4) * 4 + x % 4;
    const uint32_t a0 = block[0], a1 = block[1];
    uint64_t alpha_bits = 0;
    for (uint32_t k = 0; k < 6; ++k) alpha_bits |= uint64_t{block[2 + k]} << (8 * k);
    const uint32_t ai = (alpha_bits >> (3 * i)) & 7;
    uint32_t alpha;
    if (ai == 0) {
        alpha = a0;
    } else if (ai == 1) {
        alpha = a1;
    } else if (a0 > a1) {
        alpha = ((8 - ai) * a0 + (ai - 1) * a1) / 7;
    } else if (ai < 6) {
        alpha = ((6 - ai) * a0 + (ai - 1) * a1) / 5;
    } else {
        alpha = ai == 6 ? 0 : 255;
    }
    auto expand = [](uint32_t c) {
        const uint32_t r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
        return std::array<uint32_t, 3>{r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
    };
    const auto c0 = expand(block[8] | block[9] << 8);
    const auto c1 = expand(block[10] | block[11] << 8);
    const uint32_t bits = block[12] | block[13] << 8 | block[14] << 16 | uint32_t{block[15]} << 24;
    const uint32_t ci = (bits >> (2 * i)) & 3;
    std::array<uint32_t, 3> c{};
    for (uint32_t k = 0; k < 3; ++k) {
        // The colour block of this format always reads in its four-colour form.
        const uint32_t values[4] = {c0[k], c1[k], (2 * c0[k] + c1[k]) / 3, (c0[k] + 2 * c1[k]) / 3};
        c[k] = values[ci];
    }
    return {alpha, c[0], c[1], c[2]};
}

}  // namespace dynamic_textures_test
