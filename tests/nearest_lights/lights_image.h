// A guest image for the nearest-lights search: the shared title constants, a
// scenery record whose filled entries name area-lights objects, each with a
// light set written as the course data holds it (a packed table of groups:
// little-endian count and offsets, then big-endian groups of 48-byte
// lights), the point, the cone direction and an output area with guard
// words, and the context of a call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::nearest_lights {

using physics::ConstantSet;

struct Light {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    std::array<uint32_t, 4> colour{0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    std::array<uint32_t, 4> tail{0xABABABABu, 0xCDCDCDCDu, 0xEFEFEFEFu, 0x01010101u};  // +32 .. +47, not read
};
// A position given by its word bits (NaNs, denormals).
Light LightBits(uint32_t x, uint32_t y, uint32_t z, uint32_t colour = 0x5A5A5A5Au);

struct Group {
    uint32_t passes = 1;
    std::vector<Light> lights;
};
using LightSet = std::vector<Group>;

// Where the records lie.
inline constexpr uint32_t kScenery = 0x40000000u;
inline constexpr uint32_t kEntries = 0x40001000u;  // 272 bytes each
inline constexpr uint32_t kObjects = 0x40008000u;  // entry e's area-lights object at + 0x100 e
inline constexpr uint32_t kPoint = 0x40002000u;
inline constexpr uint32_t kCone = 0x40002040u;     // 16-byte aligned
inline constexpr uint32_t kOut = 0x40003000u;
inline constexpr uint32_t kSets = 0x40100000u;     // entry e's light set at + 0x40000 e (+ its skew)
inline constexpr uint32_t kSetStride = 0x40000u;
inline constexpr uint32_t kGuard = 0xC0FFEE11u;   // fills the output area before a call

struct Call {
    std::array<float, 3> point{0.0f, 0.0f, 0.0f};
    std::array<float, 4> cone{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t max = 8;
    double radius = 0.5;
    double largest_square = 1.0e6;
    double smallest_cosine = -2.0;
    bool flush = false;  // enter with the flush bits set
};

class LightsImage {
public:
    explicit LightsImage(ConstantSet constants = ConstantSet::kScrambled);

    // The filled entries, each with its light set (none: the object's +80 is 0).
    void SetEntries(const std::vector<std::optional<LightSet>>& sets, uint32_t skew = 0);
    // A light set written at `at` as the course data holds it; its size.
    uint32_t WriteSet(uint32_t at, const LightSet& set) const;
    // The point, the cone and the guard words written; the call's context.
    PPCContext Context(const Call& call) const;
    // The result record i's eight words.
    std::array<uint32_t, 8> Result(uint32_t i, uint32_t out = kOut) const;
    // Guard words over `records` result records from `out`.
    void Guard(uint32_t out = kOut, uint32_t records = 40) const;

    GuestImage image;
    ConstantSet constants;
};

}  // namespace test_support::nearest_lights
