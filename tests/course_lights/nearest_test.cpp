// The nearest-light search as translated, on both title-word sets: its edge
// cases as a table of small worlds with the lights each must keep (max 33,
// no filled entries, no scenery, a light at the point against the cone,
// merges within R, a full list, pass counts, the fourth word, a NaN), the
// first group's repetition pinned, a seeded comparison with the host model,
// and a world placed at the top of the guest window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "course_lights/light_world.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/course_lights.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_lights_test;
namespace cl = course_lights;
using test_support::physics::TitleWordValue;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();


class Nearest : public ::testing::TestWithParam<ConstantSet> {
protected:
    LightWorld w{GetParam()};
    uint32_t One() const { return TitleWordValue(cl::result::kOneWord, GetParam()); }

    // Runs the search and checks r3, the records against `expected` and
    // the output past them untouched.
    void Expect(const std::vector<Light>& expected, const PPCContext& ctx) {
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), expected.size());
        for (uint32_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(w.Record(k), ResultOf(expected[k], One()));
        }
        EXPECT_TRUE(w.OutputUntouchedFrom(static_cast<uint32_t>(expected.size())));
    }
};

// The edge cases: each world, its query and the lights kept in list order.
TEST_P(Nearest, EdgeCasesKeepTheLightsTheirRulesSay) {
    const Light a = At(1, 0, 0, 0xA0), b = At(2, 0, 0, 0xB0), c = At(3, 0, 0, 0xC0);
    const Light above = At(0, 2, 0, 0xD0), below = At(0, -2, 0, 0xE0);
    const Light here = At(0, 0, 0, 0xF0);
    // b2 lies within R = 0.5 of b, nearer the point; b3 within R of b, farther.
    const Light b2 = At(1.75f, 0, 0, 0x1B0), b3 = At(2.25f, 0, 0, 0x2B0);
    // m lies within R of both a and b (the last kept) and nearer than both.
    const Light m = At(1.5f, 0, 0.1f, 0x3B0);
    const Light nan_light = At(kNaN, 0, 0, 0x4B0);
    const Light far = At(10, 0, 0, 0x5B0), near = At(0, 0.5f, 0, 0x6B0);
    // az (1) and bx (2) lie apart; cx (0.9) within R = 1.2 of bx only.
    const Light az = At(0, 0, 1, 0x8B0), bx = At(2, 0, 0, 0x9B0), cx = At(0.9f, 0, 0, 0xAB0);
    Light odd_w = At(1, 1, 0, 0x7B0);
    odd_w.w = 123.0f;

    struct Case {
        std::string name;
        std::vector<LightSet> sets;
        Query q;
        std::vector<Light> kept;
        std::optional<uint32_t> filled{};
    };
    Query base;
    auto with = [&](auto change) {
        Query q = base;
        change(q);
        return q;
    };
    const std::vector<Case> cases = {
        {"three lights, nearest first", {OneGroup({c, a, b})}, base, {a, b, c}},
        {"max 33 finds none", {OneGroup({a})}, with([](Query& q) { q.max = 33; }), {}},
        {"max 0xFFFFFFFF finds none", {OneGroup({a})}, with([](Query& q) { q.max = 0xFFFFFFFFu; }), {}},
        {"max 32 is served", {OneGroup({a, b})}, with([](Query& q) { q.max = 32; }), {a, b}},
        {"max 0 keeps none", {OneGroup({a, b})}, with([](Query& q) { q.max = 0; }), {}},
        {"no filled entries", {OneGroup({a})}, base, {}, 0u},
        {"an entry without a light set", {LightSet{{}, true}, OneGroup({b})}, base, {b}},
        {"a set without tables", {LightSet{}, OneGroup({b})}, base, {b}},
        {"a table of no passes is skipped", {OneGroup({a}, 0u), OneGroup({b})}, base, {b}},
        {"a group of no lights is skipped", {OneGroup({}, 1u), OneGroup({b})}, base, {b}},
        {"beyond D2 is dropped, at D2 kept", {OneGroup({a, b, c})}, with([](Query& q) { q.squared = 4.0; }), {a, b}},
        {"the cone: below K dropped", {OneGroup({above, below})}, with([](Query& q) { q.cosine = 0.5; }), {above}},
        {"a light at the point, K = 0", {OneGroup({here, b})}, with([](Query& q) { q.cosine = 0; }), {here, b}},
        {"a light at the point, K < 0", {OneGroup({here})}, with([](Query& q) { q.cosine = -0.25; }), {here}},
        {"a light at the point, K > 0", {OneGroup({here, above})}, with([](Query& q) { q.cosine = 1e-30; }), {above}},
        {"within R: the nearer replaces in place", {OneGroup({a, b, b2})}, base, {a, b2}},
        {"within R: a nearer light takes the last slot's place, unsorted", {OneGroup({az, bx, cx})},
         with([](Query& q) { q.radius = 1.2; }), {az, cx}},
        {"within R: the farther is dropped", {OneGroup({a, b, b3})}, base, {a, b}},
        {"within R of several: only the last compared", {OneGroup({a, b, m})},
         with([](Query& q) { q.radius = 0.6; }), {a, m}},
        {"a full list: a farther light changes nothing", {OneGroup({a, b, far})},
         with([](Query& q) { q.max = 2; }), {a, b}},
        {"a full list: a nearer light pushes the farthest out", {OneGroup({a, b, far, near})},
         with([](Query& q) { q.max = 2; }), {near, a}},
        {"the fourth word is always the title's one", {OneGroup({odd_w})}, base, {odd_w}},
        {"a NaN light is kept", {OneGroup({nan_light})}, base, {nan_light}},
        {"a NaN light kept first holds every later light off", {OneGroup({nan_light, a, b})}, base, {nan_light}},
        {"a NaN light after a kept one is within R, not taken", {OneGroup({a, nan_light, b})}, base, {a, b}},
        {"entries in order, sorted across them", {OneGroup({c}), OneGroup({a}), OneGroup({b})}, base, {a, b, c}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Build(c.sets, c.filled);
        Expect(c.kept, w.Run(c.q));
        // The host model agrees with the table.
        std::vector<std::array<uint32_t, 8>> expected;
        if (c.filled.value_or(1) != 0)
            for (const Light& l : c.kept) expected.push_back(ResultOf(l, One()));
        EXPECT_EQ(HostNearest(c.filled.value_or(1) != 0 ? c.sets : std::vector<LightSet>{}, c.q, One()), expected);
    }
}

// Front-end scenes without scenery hand the search 0: no lights, nothing
// written but the search's own frame.
TEST_P(Nearest, NoSceneryFindsNoLightsAndWritesNothing) {
    w.Build({OneGroup({At(1, 0, 0, 0xA0)})});
    PPCContext ctx = w.Entry(Query{}, 0u);
    const test_support::GuestImage before = w.image.Clone();
    __imp__sub_820F4128(ctx, w.image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto outside = test_support::ChangedAddresses(before, w.image, 8, [&](uint32_t a) {
        return a >= r1 || a < r1 - cl::nearest_frame::kSize;
    });
    EXPECT_TRUE(outside.empty()) << std::hex << outside[0];
}

// A table's pass count (its group count) repeats its first group's lights;
// the other groups are never read. With a (1), b (2) and m (1.5) on a line
// and R = 0.6, m lies within R of both while a and b lie apart: each pass
// after the first lets a replace m (the last kept, within R and farther),
// then b comes in again and m replaces it. Three passes give what one pass
// over the lights listed three times gives.
TEST_P(Nearest, PassesRepeatTheFirstGroupAndNeverReadTheOthers) {
    const Light a = At(1, 0, 0, 0xA0), b = At(2, 0, 0, 0xB0), m = At(1.5f, 0, 0, 0xC0);
    const Light nearest = At(0.25f, 0, 0, 0xD0);  // in the other groups only
    Query q;
    q.radius = 0.6;
    struct Case {
        const char* name;
        LightSet set;
        std::vector<Light> kept;
    };
    const std::vector<Case> cases = {
        {"one group, one pass", LightSet{{GroupTable{{{a, b, m}}}}}, {a, m}},
        {"two groups: two passes of the first", LightSet{{GroupTable{{{a, b, m}, {nearest}}}}}, {a, a, m}},
        {"three groups: three passes of the first", LightSet{{GroupTable{{{a, b, m}, {nearest}, {nearest}}}}},
         {a, a, a, m}},
        {"one pass over the lights listed three times", OneGroup({a, b, m, a, b, m, a, b, m}, 1u), {a, a, a, m}},
        {"a pass count of 3 over one group", OneGroup({a, b, m}, 3u), {a, a, a, m}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Build({c.set});
        Expect(c.kept, w.Run(q));
    }
}

// Every filled entry's lights, seeded: up to 20 entries of tables with 1-70
// lights and 1-3 passes, max 1-32, R and K around the data, a few NaN and
// denormal positions; the translated search against the host model.
TEST_P(Nearest, SeededWorldsMatchTheHostModel) {
    std::mt19937 rng(0x4E454152u + static_cast<uint32_t>(GetParam()));
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto below = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        std::vector<LightSet> sets(1 + below(20));
        uint32_t tag = 0x100;
        for (LightSet& set : sets) {
            if (below(8) == 0) {
                set.absent = true;
                continue;
            }
            set.tables.resize(below(3));
            for (GroupTable& t : set.tables) {
                t.groups.resize(1 + below(3));
                for (auto& g : t.groups) {
                    g.resize(1 + below(70));
                    for (Light& l : g) {
                        l = At(uniform(-20, 20), uniform(-20, 20), uniform(-20, 20), tag += 4);
                        if (below(64) == 0) l.y = kNaN;
                        if (below(64) == 0) l.x = std::bit_cast<float>(0x00000123u + below(1000));
                        if (below(32) == 0) l.z = uniform(-0.01f, 0.01f);
                    }
                }
            }
        }
        Query q;
        q.point = {uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)};
        if (below(4) == 0) q.point[2] = std::bit_cast<float>(0x80000400u);
        const float nx = uniform(-1, 1), ny = uniform(-1, 1), nz = uniform(-1, 1);
        q.direction = {nx, ny, nz, 0};
        q.max = 1 + below(32);
        q.radius = uniform(0, 6);
        q.squared = static_cast<float>(uniform(0, 900));
        q.cosine = static_cast<float>(uniform(-1.2f, 1.0f));
        w.Build(sets);
        PPCContext ctx = w.Entry(q);
        if (below(2) == 0) guest::SetFlushMode(ctx);  // entered with the flush bits set
        __imp__sub_820F4128(ctx, w.image.base());
        const auto expected = HostNearest(sets, q, One());
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), expected.size());
        for (uint32_t k = 0; k < expected.size(); ++k) ASSERT_EQ(w.Record(k), expected[k]) << k;
        EXPECT_TRUE(w.OutputUntouchedFrom(static_cast<uint32_t>(expected.size())));
        EXPECT_EQ(ctx.fp_control & 0x8040u, 0u);  // left in scalar mode
    }
}

// The light set, the output records and the point, each in turn placed so
// that its last word ends at 2^32.
TEST_P(Nearest, AWorldAtTheTopOfTheWindow) {
    const Light a = At(1, 0, 0, 0xA0), b = At(2, 0, 0, 0xB0), c = At(3, 0, 0, 0xC0);
    const LightSet set = OneGroup({c, a, b});
    const uint32_t size = static_cast<uint32_t>(SetBytes(set).size());
    enum Top { kSet, kOutput, kPoint };
    for (Top top : {kSet, kOutput, kPoint}) {
        SCOPED_TRACE(static_cast<int>(top));
        Layout layout;
        layout.output_room = 3;
        if (top == kSet) layout.sets = 0u - size;
        if (top == kOutput) layout.output = 0u - 3 * cl::result::kSize;
        if (top == kPoint) layout.point = 0u - 12;
        LightWorld world(GetParam(), layout);
        world.Build({set});
        Query q;
        q.point = {0.25f, 0, 0};
        const PPCContext ctx = world.Run(q);
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), 3u);
        const Light expected[3] = {a, b, c};
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(world.Record(k), ResultOf(expected[k], One()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Nearest, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
