/*
 * Lays light sets out in a guest image, runs the title's search over them and models the same
 * search on the host, so that tests can compare the two. Build comes first: it writes the scenery
 * record, entries, objects and set bytes, and fills the output with a canary. Entry then writes
 * the query and sets up the registers, and Run makes the call on top of it. Record reads results
 * back as eight words, the form in which HostNearest returns its own.
 */
#include "course_lights/light_world.h"

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/course_lights.h"
#include "records/course_scenery.h"

namespace course_lights_test {
namespace {

namespace cl = course_lights;
namespace rec = course_scenery::record;

// Writes the high byte first, as the group tables need. The four bytes must already exist, since
// nothing here grows the vector.
void PutBe(std::vector<uint8_t>& out, size_t at, uint32_t word) {
    for (int b = 0; b < 4; ++b) out[at + b] = static_cast<uint8_t>(word >> (24 - 8 * b));
}
// Low byte first, used for a set's count and offsets only; the tables behind them are big-endian.
void PutLe(std::vector<uint8_t>& out, size_t at, uint32_t word) {
    for (int b = 0; b < 4; ++b) out[at + b] = static_cast<uint8_t>(word >> (8 * b));
}

// Sizes the whole table first, then fills it in place, so words not written stay zero.
std::vector<uint8_t> TableBytes(const GroupTable& t) {
    size_t size = cl::group_table::kFirstGroup;
    for (const auto& g : t.groups) size += cl::group_table::kGroupSize + cl::light::kSize * g.size();
    std::vector<uint8_t> out(size, 0);
    PutBe(out, cl::group_table::kPasses, t.Passes());
    size_t at = cl::group_table::kFirstGroup;
    for (const auto& g : t.groups) {
        PutBe(out, at, 0x10u);                                         // the group's flags
        // Adding the group's offset gives each group of a table a different key.
        PutBe(out, at + 4, 0x7E000000u + static_cast<uint32_t>(at));  // its texture key
        PutBe(out, at + cl::group_table::kGroupCount, static_cast<uint32_t>(g.size()));
        // The size above counted kGroupSize per group, so this step must equal it or the lights
        // would run past the end of out.
        at += cl::group_table::kGroupLights;
        for (const Light& l : g) {
            PutBe(out, at + 0, Bits(l.x));
            PutBe(out, at + 4, Bits(l.y));
            PutBe(out, at + 8, Bits(l.z));
            PutBe(out, at + 12, Bits(l.w));
            for (int c = 0; c < 4; ++c) PutBe(out, at + 16 + 4 * c, l.colour[c]);
            for (int c = 0; c < 4; ++c) PutBe(out, at + 32 + 4 * c, 0xE5E5E5E5u);  // not read
            at += cl::light::kSize;
        }
    }
    return out;
}

// The order of the additions matters for rounding: x and y are summed first, then z is added.
float Dot3(const float (&a)[3], const float (&b)[3]) {
    return VAddF(VMulF(a[2], b[2]), VAddF(VMulF(a[0], b[0]), VMulF(a[1], b[1])));
}

}  // namespace

// The header is the count and one offset per table, so with two tables the first starts at 4 + 8 =
// 12. Offsets count from the start of the set.
std::vector<uint8_t> SetBytes(const LightSet& set) {
    const uint32_t count = static_cast<uint32_t>(set.tables.size());
    std::vector<uint8_t> out(4 + 4 * count, 0);
    PutLe(out, 0, count);
    for (uint32_t i = 0; i < count; ++i) {
        while (out.size() % 4 != 0) out.push_back(0);
        // Taken after the padding and before the insert, when the size is exactly where the table
        // will start.
        PutLe(out, 4 + 4 * i, static_cast<uint32_t>(out.size()));
        const std::vector<uint8_t> table = TableBytes(set.tables[i]);
        out.insert(out.end(), table.begin(), table.end());
    }
    return out;
}

LightWorld::LightWorld(ConstantSet set, Layout l) : layout(l), constants(set) {
    test_support::physics::WriteTitleConstants(image, set);
}

// filled lets a test record a count that differs from the number of sets written.
void LightWorld::Build(const std::vector<LightSet>& sets, std::optional<uint32_t> filled) {
    const Layout& l = layout;
    image.Write<uint32_t>(l.scenery + rec::kFilled, filled ? *filled : static_cast<uint32_t>(sets.size()));
    image.Write<uint32_t>(l.scenery + rec::kEntries, l.entries);
    set_at_.assign(sets.size(), 0);
    uint32_t at = l.sets;
    for (size_t e = 0; e < sets.size(); ++e) {
        const uint32_t entry = l.entries + static_cast<uint32_t>(course_scenery::entry::kSize * e);
        const uint32_t object = l.objects + static_cast<uint32_t>(128 * e);
        image.Write<uint32_t>(entry + cl::entry::kLightsObject, object);
        // An absent set still has its entry and object; only the object's lights word is 0, and
        // its set_at_ stays 0.
        if (sets[e].absent) {
            image.Write<uint32_t>(object + cl::kObjectLights, 0);
            continue;
        }
        const std::vector<uint8_t> bytes = SetBytes(sets[e]);
        image.WriteBytes(at, bytes);
        image.Write<uint32_t>(object + cl::kObjectLights, at);
        set_at_[e] = at;
        // Rounds up to 16 bytes, so a set of 20 bytes moves the next one on by 32.
        at += (static_cast<uint32_t>(bytes.size()) + 15) & ~15u;
    }
    for (uint32_t k = 0; k < l.output_room * cl::result::kSize / 4; ++k)
        image.Write<uint32_t>(l.output + 4 * k, kCanary);
}

PPCContext LightWorld::Entry(const Query& q, std::optional<uint32_t> scenery) {
    // The direction is written at its address rounded down to 16, while r9 gets the address
    // unrounded. This lets a layout use an unaligned pointer, as vector loads ignore the low four
    // bits.
    for (int i = 0; i < 3; ++i) image.Write<float>(layout.point + 4 * i, q.point[i]);
    for (int i = 0; i < 4; ++i) image.Write<float>((layout.direction & ~15u) + 4 * i, q.direction[i]);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = scenery ? *scenery : layout.scenery;
    ctx.r4 = layout.output;
    ctx.r5 = layout.point;
    ctx.r6 = q.max;
    ctx.r9 = layout.direction;
    ctx.f1 = q.radius;
    ctx.f2 = q.squared;
    ctx.f3 = q.cosine;
    ctx.lr = 0x820C9300u;
    return ctx;
}

PPCContext LightWorld::Run(const Query& q, std::optional<uint32_t> scenery) {
    PPCContext ctx = Entry(q, scenery);
    __imp__sub_820F4128(ctx, image.base());
    return ctx;
}

std::array<uint32_t, 8> LightWorld::Record(uint32_t k) const {
    std::array<uint32_t, 8> words{};
    for (uint32_t i = 0; i < 8; ++i) words[i] = image.Read<uint32_t>(layout.output + cl::result::kSize * k + 4 * i);
    return words;
}

// Relies on the canary from Build, so results of an earlier run count as touched until Build is
// called again.
bool LightWorld::OutputUntouchedFrom(uint32_t count) const {
    for (uint32_t a = layout.output + cl::result::kSize * count; a < layout.output + layout.output_room * 32; a += 4)
        if (image.Read<uint32_t>(a) != kCanary) return false;
    return true;
}

// Turns a subnormal into zero of the same sign; other values, infinities and NaN included, pass
// unchanged.
float Flushed(float x) { return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x; }
// These three flush both operands and the result, so tiny values vanish at every step, not just at
// the end.
float VSubF(float a, float b) { return Flushed(Flushed(a) - Flushed(b)); }
float VMulF(float a, float b) { return Flushed(Flushed(a) * Flushed(b)); }
float VAddF(float a, float b) { return Flushed(Flushed(a) + Flushed(b)); }

// Scales d to unit length with a reciprocal root and one Newton step. For d = {3, 0, 4}, d2 is 25,
// y0 about 0.2 and e about 0, giving about {0.6, 0, 0.8}. Zero length returns early, as it would
// otherwise divide by zero.
std::array<float, 3> HostDirection(const float (&d)[3], float d2) {
    if (d2 == 0.0f) return {0, 0, 0};
    const float y0 = Flushed(1.0f / Flushed(std::sqrt(d2)));
    const float e = VSubF(VMulF(VMulF(y0, y0), VMulF(0.5f, d2)), 0.5f);
    const float y1 = VSubF(y0, VMulF(y0, e));
    return {VMulF(d[0], y1), VMulF(d[1], y1), VMulF(d[2], y1)};
}

// The light's w is not carried over; the fourth word is the given one.
std::array<uint32_t, 8> ResultOf(const Light& l, uint32_t one) {
    return {Bits(l.x), Bits(l.y), Bits(l.z), one, l.colour[0], l.colour[1], l.colour[2], l.colour[3]};
}

std::vector<std::array<uint32_t, 8>> HostNearest(const std::vector<LightSet>& sets, const Query& q, uint32_t one) {
    if (sets.empty() || q.max > cl::kMostLights) return {};
    struct Slot {
        Light light;
        float d2;
    };
    // The extra slot holds the candidate while the list is full.
    std::vector<Slot> slots(q.max + 1);
    uint32_t count = 0;
    const float rr = static_cast<float>(q.radius * q.radius);
    const float n[3] = {q.direction[0], q.direction[1], q.direction[2]};
    auto examine = [&](const Light& l) {
        const float d[3] = {VSubF(l.x, q.point[0]), VSubF(l.y, q.point[1]), VSubF(l.z, q.point[2])};
        const float d2 = Dot3(d, d);
        // Only a strictly greater distance is rejected, so a light exactly on the limit stays; the
        // cosine test below also keeps equality.
        if (static_cast<double>(d2) > q.squared) return;
        const std::array<float, 3> direction = HostDirection(d, d2);
        const float dir[3] = {direction[0], direction[1], direction[2]};
        if (static_cast<double>(Dot3(dir, n)) < q.cosine) return;
        slots[count] = {l, d2};
        // Looks for a kept light within the radius, from the last slot back. The first match
        // settles it: the nearer of the two stays in that slot, and nothing is re-sorted or added.
        for (int k = static_cast<int>(count) - 1; k >= 0; --k) {
            const Light& kept = slots[k].light;
            const float m[3] = {VSubF(kept.x, l.x), VSubF(kept.y, l.y), VSubF(kept.z, l.z)};
            if (Dot3(m, m) > rr) continue;
            if (slots[k].d2 > d2) slots[k] = slots[count];
            return;
        }
        // Moves the new light forward past farther ones; ties stay behind the older light. With
        // max 2, kept distances 1 and 4 and a new 2 become 1, 2, 4, and the 4 is left in the spare
        // slot for the next candidate to overwrite.
        for (uint32_t k = count; k > 0 && slots[k - 1].d2 > slots[k].d2; --k) std::swap(slots[k - 1], slots[k]);
        if (count < q.max) ++count;
    };
    for (const LightSet& set : sets) {
        if (set.absent) continue;
        for (const GroupTable& t : set.tables) {
            if (t.groups.empty()) continue;
            // Every pass goes over the first group again, so a repeated light normally merges with
            // its own copy at distance 0.
            for (uint32_t pass = 0; pass < t.Passes(); ++pass)
                for (const Light& l : t.groups[0]) examine(l);
        }
    }
    std::vector<std::array<uint32_t, 8>> out;
    for (uint32_t k = 0; k < count; ++k) out.push_back(ResultOf(slots[k].light, one));
    return out;
}

}  // namespace course_lights_test
