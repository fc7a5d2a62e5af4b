/*
 * Lays out in guest memory what the nearest-lights search reads, and reads back what it writes.
 * The constructor writes the title constants, SetEntries the scenery with its entries and light
 * sets, and Context the point, the cone, the guard words and the registers. Context refills the
 * default output area, so the results of one call have to be read before the next context is made.
 * The methods share no state but the guest image.
 */
#include "lights_image.h"

#include <bit>

namespace test_support::nearest_lights {

namespace {
// Byte offsets and sizes inside the records: the scenery's count and array pointer, the entry's
// object pointer, the object's light set pointer, then the group's light count and first light.
// Entry 2's object pointer, for example, lies at 272 * 2 + 12 = 556 from the array's start.
constexpr uint32_t kFilled = 216, kEntryArray = 224, kEntrySize = 272, kEntryLights = 12, kLightSet = 80;
constexpr uint32_t kGroupCount = 60, kGroupLights = 76, kLightSize = 48;
}  // namespace

Light LightBits(uint32_t x, uint32_t y, uint32_t z, uint32_t colour) {
    Light l;
    l.x = std::bit_cast<float>(x), l.y = std::bit_cast<float>(y), l.z = std::bit_cast<float>(z);
    // Four different words from one, so a swapped or repeated colour word shows in a result:
    // 0x5A5A5A5A gives 0x5A5A5A5A, 0xA5A5A5A5, 0x55555555 and 0x5A5A5A5B.
    l.colour = {colour, ~colour, colour ^ 0x0F0F0F0Fu, colour + 1};
    return l;
}

LightsImage::LightsImage(ConstantSet set) : constants(set) { physics::WriteTitleConstants(image, set); }

uint32_t LightsImage::WriteSet(uint32_t at, const LightSet& set) const {
    const uint32_t groups = static_cast<uint32_t>(set.size());
    // The image stores words big-endian, so swapping first leaves the count little-endian in
    // memory. The offsets below need the same; the groups' own fields don't.
    image.Write<uint32_t>(at, __builtin_bswap32(groups));
    // Offsets count from the set's start, and the first group follows the table. With two groups
    // it lies at 12; if it holds one light, the second lies at 12 + 76 + 48 = 136.
    uint32_t offset = 4 + 4 * groups;
    for (uint32_t g = 0; g < groups; ++g) {
        image.Write<uint32_t>(at + 4 + 4 * g, __builtin_bswap32(offset));
        const uint32_t group = at + offset;
        // Fills the group's header with words that carry their own offset, so a read of a wrong
        // field gives a telling value. It must come before the pass count and light count, which
        // overwrite two of these words.
        for (uint32_t w = 0; w < kGroupLights; w += 4) image.Write<uint32_t>(group + w, 0x6B000000u | w);
        image.Write<uint32_t>(group, set[g].passes);
        image.Write<uint32_t>(group + kGroupCount, static_cast<uint32_t>(set[g].lights.size()));
        uint32_t light = group + kGroupLights;
        for (const Light& l : set[g].lights) {
            image.Write<float>(light, l.x);
            image.Write<float>(light + 4, l.y);
            image.Write<float>(light + 8, l.z);
            image.Write<float>(light + 12, l.w);
            for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(light + 16 + 4 * k, l.colour[k]);
            for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(light + 32 + 4 * k, l.tail[k]);
            light += kLightSize;
        }
        offset += kGroupLights + kLightSize * static_cast<uint32_t>(set[g].lights.size());
    }
    return offset;
}

void LightsImage::SetEntries(const std::vector<std::optional<LightSet>>& sets, uint32_t skew) {
    image.Write<uint32_t>(kScenery + kFilled, static_cast<uint32_t>(sets.size()));
    image.Write<uint32_t>(kScenery + kEntryArray, kEntries);
    for (uint32_t e = 0; e < sets.size(); ++e) {
        const uint32_t object = kObjects + 0x100 * e;
        image.Write<uint32_t>(kEntries + kEntrySize * e + kEntryLights, object);
        uint32_t set = 0;
        if (sets[e]) {
            // The skew moves each set off its round address: 4 puts entry 1's set at 0x40140004. A
            // set plus its skew must fit in the 0x40000 stride or it runs into the next one. An
            // entry without a set keeps the null pointer, while an empty set gets an address and a
            // count of 0.
            set = kSets + kSetStride * e + skew;
            WriteSet(set, *sets[e]);
        }
        image.Write<uint32_t>(object + kLightSet, set);
    }
}

void LightsImage::Guard(uint32_t out, uint32_t records) const {
    for (uint32_t i = 0; i < 8 * records; ++i) image.Write<uint32_t>(out + 4 * i, kGuard);
}

PPCContext LightsImage::Context(const Call& call) const {
    for (uint32_t k = 0; k < 3; ++k) image.Write<float>(kPoint + 4 * k, call.point[k]);
    // The word after the point is a NaN, so a search that loads four floats and lets the fourth
    // into its sums gets a NaN distance.
    image.Write<uint32_t>(kPoint + 12, 0x7FBADBADu);
    for (uint32_t k = 0; k < 4; ++k) image.Write<float>(kCone + 4 * k, call.cone[k]);
    Guard();
    PPCContext ctx = MakeContext();
    ctx.r3 = 0xFFFF000000000000ull | kScenery;  // upper halves the search must not read
    ctx.r4 = 0x1234567800000000ull | kOut;
    ctx.r5 = 0x0000000100000000ull | kPoint;
    ctx.r6 = 0xFFFFFFFF00000000ull | call.max;
    ctx.r9 = 0x0000FFFF00000000ull | (kCone + 9);  // the low four bits are ignored
    ctx.f1 = call.radius;
    ctx.f2 = call.largest_square;
    ctx.f3 = call.smallest_cosine;
    if (call.flush) ctx.fp_control |= 0x8040u;
    return ctx;
}

std::array<uint32_t, 8> LightsImage::Result(uint32_t i, uint32_t out) const {
    std::array<uint32_t, 8> words;
    // Read as words and not as floats, so NaN positions can be compared bit by bit.
    for (uint32_t w = 0; w < 8; ++w) words[w] = image.Read<uint32_t>(out + 32 * i + 4 * w);
    return words;
}

}  // namespace test_support::nearest_lights
