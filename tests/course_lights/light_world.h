// A world of course lights for the nearest-light search: a scenery record
// whose filled entries name area lights objects, each with its light set (a
// packed table of light group tables, the groups' lights after them), the
// point, the cone direction and a canary-filled output block; and a host
// model of the search written from its rules, over the world's description
// (not its memory), with the vector unit's flushing of denormals.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace course_lights_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kCanary = 0xC0DEFACEu;

struct Light {
    float x = 0, y = 0, z = 0, w = 7.5f;
    std::array<uint32_t, 4> colour{0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
};

// A light at (x, y, z) whose colour words count up from `tag`.
inline Light At(float x, float y, float z, uint32_t tag = 0x100) {
    return Light{x, y, z, 7.5f, {tag, tag + 1, tag + 2, tag + 3}};
}

// A light group table: its groups' lights. The table's group count word
// (the search's pass count) is the number of groups unless `passes` says
// otherwise; the search reads only the first group's lights.
struct GroupTable {
    std::vector<std::vector<Light>> groups;
    std::optional<uint32_t> passes;
    uint32_t Passes() const { return passes ? *passes : static_cast<uint32_t>(groups.size()); }
};

// An entry's light set: its group tables; `absent` leaves the area lights
// object's +80 at 0.
struct LightSet {
    std::vector<GroupTable> tables;
    bool absent = false;
};

// A set of one table of one group (its pass count as given, else 1).
inline LightSet OneGroup(std::vector<Light> lights, std::optional<uint32_t> passes = std::nullopt) {
    return LightSet{{GroupTable{{std::move(lights)}, passes}}};
}

// The bytes of a light set: a little-endian count and offsets, then each
// light group table (big-endian): +0 the group count, groups from +16 (60
// bytes, +44 the light count), each followed by its 48-byte lights.
std::vector<uint8_t> SetBytes(const LightSet& set);

// The arguments of one search.
struct Query {
    std::array<float, 3> point{0, 0, 0};
    std::array<float, 4> direction{0, 1, 0, 0};
    uint32_t max = 10;
    double radius = 0.5;   // f1
    double squared = 1e6;  // f2
    double cosine = -2;    // f3
};

// Where the world lies (the scenery record, its entries, the lights objects,
// the sets, the point, the direction and the output).
struct Layout {
    uint32_t scenery = 0x48000000u;
    uint32_t entries = 0x48001000u;
    uint32_t objects = 0x48010000u;  // object e at + 128 e
    uint32_t sets = 0x48100000u;     // the sets one after another (16-byte steps)
    uint32_t point = 0x48F00000u;
    uint32_t direction = 0x48F00100u;
    uint32_t output = 0x48F01000u;
    uint32_t output_room = 40;  // result records' room, canary-filled
};

class LightWorld {
public:
    explicit LightWorld(ConstantSet set, Layout layout = {});

    // Writes the scenery (filled = the number of sets unless given), its
    // entries, objects and sets, and canaries the output block.
    void Build(const std::vector<LightSet>& sets, std::optional<uint32_t> filled = std::nullopt);
    // The address of set e as written (0 when absent).
    uint32_t SetAt(size_t e) const { return set_at_[e]; }

    // Runs the translated search for `q` (scenery = the world's unless
    // given); answers the context left.
    PPCContext Run(const Query& q, std::optional<uint32_t> scenery = std::nullopt);
    // The context the search is entered with.
    PPCContext Entry(const Query& q, std::optional<uint32_t> scenery = std::nullopt);

    // Result record k's eight words, and whether the output after `count`
    // records still holds the canary.
    std::array<uint32_t, 8> Record(uint32_t k) const;
    bool OutputUntouchedFrom(uint32_t count) const;

    GuestImage image;
    const Layout layout;
    const ConstantSet constants;

private:
    std::vector<uint32_t> set_at_;
};

// The vector unit's arithmetic on one lane, denormals flushed to signed
// zero on the way in and out.
float Flushed(float x);
float VSubF(float a, float b);
float VMulF(float a, float b);
float VAddF(float a, float b);

// The host model of the search over the described world: the kept lights'
// result words in list order (x, y, z, `one`, the colour words).
std::vector<std::array<uint32_t, 8>> HostNearest(const std::vector<LightSet>& sets, const Query& q, uint32_t one);

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// The result words of a light as the search writes them.
std::array<uint32_t, 8> ResultOf(const Light& l, uint32_t one);

}  // namespace course_lights_test
