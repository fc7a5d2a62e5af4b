// The scene's per-object lighting as translated, on both title-word sets,
// over a light world and a scene record whose light block the test writes:
// its edge cases as a table (no lights; a light on the inner cone's edge and
// one just inside; ten lights flagged, two slotted, three weighted; r5 = 0;
// the scene's +5052 set; one light keeping slot 1; no scenery), no scene
// (the flags cleared, nothing else written), and seeded objects against a
// host model of the flags, the slots and the weights' order of operations.
// The matrices are those the title's own Matrix::FromDirection translation
// gives for the light, the point and the direction, run on the same words.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "c_runtime/trig_functions.h"
#include "course_lights/light_world.h"
#include "qel_pch.h"
#include "records/course_lights.h"
#include "records/object_lights.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_lights_test;
namespace ol = object_lights;
namespace slots = object_lights::slots;
namespace sw = object_lights::scene_words;
using test_support::physics::TitleK;
using test_support::physics::TitleWordValue;

constexpr uint32_t kScene = 0x49010000u;
constexpr uint32_t kRecord = 0x48E00000u;  // ObjectLights
constexpr uint32_t kWorld = 0x48E01000u;   // the object's matrix
constexpr uint32_t kScratchMatrix = 0x48E02000u;
constexpr uint32_t kFill = 0xA5A5A5A5u;
constexpr uint32_t kSlotArrays[6] = {slots::kPositions,   slots::kVectorsS2,  slots::kFirstColours,
                                     slots::kSecondColours, slots::kDirections, slots::kConesS1};

// The object's matrix: rows 0-2 small dyadic values and the translation T,
// so that the point (K34, K34, K34, K30) times it is exact in any order.
struct Object {
    std::array<float, 3> t{1, 2, 3};
    uint32_t r5 = 1;
};

// The light block's words a case sets.
struct Block {
    float angle = 0.5f;  // A, the spot angle
    uint32_t lighting = 0;
    std::array<float, 4> f1{0.5f, 0.75f, 1.25f, 9};
    std::array<float, 4> f2{2, 0.25f, 0.125f, 9};
    std::array<uint32_t, 3> s1{0x3F700000u, 0x3F600000u, 0x40000000u};  // its fourth word is A
    std::array<uint32_t, 4> s2{0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u};
    float scale = 0.75f;  // I
};

float F(uint32_t bits) { return std::bit_cast<float>(bits); }

class ObjectLighting : public ::testing::TestWithParam<ConstantSet> {
protected:
    LightWorld w{GetParam()};
    float K(uint32_t address) const { return TitleK(address, GetParam()); }
    uint32_t One() const { return TitleWordValue(ol::words::kOne, GetParam()); }

    void WriteScene(const Block& b, bool present = true) {
        w.image.Write<uint32_t>(sw::kSceneGlobal, present ? kScene : 0);
        w.image.Write<uint32_t>(sw::kSceneryGlobal, w.layout.scenery);
        w.image.Write<uint32_t>(kScene + sw::kLighting, b.lighting);
        for (int i = 0; i < 4; ++i) {
            w.image.Write<float>(kScene + sw::kColourF1 + 4 * i, b.f1[i]);
            w.image.Write<float>(kScene + sw::kColourF2 + 4 * i, b.f2[i]);
            if (i < 3) w.image.Write<uint32_t>(kScene + sw::kConeS1 + 4 * i, b.s1[i]);
            w.image.Write<uint32_t>(kScene + sw::kVectorS2 + 4 * i, b.s2[i]);
        }
        w.image.Write<float>(kScene + sw::kSpotAngle, b.angle);
        w.image.Write<float>(kScene + sw::kWeightScale, b.scale);
    }
    void WriteObject(const Object& o) {
        const float rows[3][4] = {{0.5f, 0.25f, 0, 0}, {0, 0.5f, 0.25f, 0}, {0.25f, 0, 0.5f, 0}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) w.image.Write<float>(kWorld + 16 * r + 4 * c, rows[r][c]);
        for (int c = 0; c < 3; ++c) w.image.Write<float>(kWorld + 48 + 4 * c, o.t[c]);
        w.image.Write<float>(kWorld + 60, 1);
        // The record, the slot arrays and the weights hold a fill.
        for (uint32_t a = kRecord; a < kRecord + ol::record::Matrix(ol::record::kFlagCount); a += 4)
            w.image.Write<uint32_t>(a, kFill);
        for (uint32_t array : kSlotArrays)
            for (uint32_t a = array; a < array + 8 * slots::kSlotSize; a += 4) w.image.Write<uint32_t>(a, kFill);
        for (uint32_t a = slots::kWeights; a < slots::kWeights + 16; a += 4) w.image.Write<uint32_t>(a, kFill);
    }
    // The object's point P (exact) and the cone direction N.
    std::array<float, 3> Point(const Object& o) const {
        const float k34 = K(ol::words::kZero), k30 = K(ol::words::kOne);
        const float sums[3] = {0.5f + 0.25f, 0.25f + 0.5f, 0.25f + 0.5f};
        return {k34 * sums[0] + k30 * o.t[0], k34 * sums[1] + k30 * o.t[1], k34 * sums[2] + k30 * o.t[2]};
    }
    std::array<float, 4> Direction() const {
        const float z = K(ol::words::kZero), one = K(ol::words::kOne);
        return {z, one, z, z};
    }
    PPCContext Run(const Object& o) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kRecord;
        ctx.r4 = kWorld;
        ctx.r5 = o.r5;
        ctx.lr = 0x820E6B00u;
        __imp__sub_820C9170(ctx, w.image.base());
        return ctx;
    }
    // The matrix the title's Matrix::FromDirection gives for a light record.
    std::array<uint32_t, 16> MatrixFor(const std::array<uint32_t, 8>& light, const std::array<float, 3>& p) {
        const uint32_t at = kScratchMatrix;
        for (int i = 0; i < 4; ++i) w.image.Write<uint32_t>(at + 64 + 4 * i, light[i]);
        for (int i = 0; i < 3; ++i) w.image.Write<float>(at + 80 + 4 * i, p[i]);
        w.image.Write<float>(at + 92, 1);
        const auto n = Direction();
        for (int i = 0; i < 4; ++i) w.image.Write<float>(at + 96 + 4 * i, n[i]);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = at;
        ctx.r4 = at + 64;
        ctx.r5 = at + 80;
        ctx.r6 = at + 96;
        __imp__sub_82597FE0(ctx, w.image.base());
        std::array<uint32_t, 16> m{};
        for (int i = 0; i < 16; ++i) m[i] = w.image.Read<uint32_t>(at + 4 * i);
        return m;
    }

    // What the call must leave, from a host model: flags, matrices, slots
    // 0 and 1, weights (nullopt: untouched).
    struct Expected {
        std::array<uint32_t, 10> flags{};
        std::vector<std::optional<std::array<uint32_t, 16>>> matrices = std::vector<std::optional<std::array<uint32_t, 16>>>(10);
        std::array<std::optional<std::array<uint32_t, 4>>, 12> slot_words{};  // array k, slot s at 2k + s
        std::optional<std::array<uint32_t, 4>> weights;
    };
    Expected Model(const std::vector<LightSet>& sets, const Object& o, const Block& b, bool scenery = true) {
        Expected e;
        const std::array<float, 3> p = Point(o);
        const float a_search = b.angle * K(ol::words::kSearchAngle);
        Query q;
        q.point = p;
        q.direction = Direction();
        q.max = ol::kMostLights;
        q.radius = K(ol::words::kMergeRadius);
        q.squared = K(ol::words::kSquaredReach);
        q.cosine = static_cast<float>(c_runtime::Cos(a_search));
        const auto found = scenery ? HostNearest(sets, q, One()) : std::vector<std::array<uint32_t, 8>>{};
        const float c = static_cast<float>(c_runtime::Cos(b.angle));
        float wgt[3] = {K(ol::words::kZero), K(ol::words::kZero), K(ol::words::kZero)};
        for (uint32_t i = 0; i < found.size(); ++i) {
            const auto& l = found[i];
            const float d[3] = {VSubF(F(l[0]), p[0]), VSubF(F(l[1]), p[1]), VSubF(F(l[2]), p[2])};
            const float d2 = VAddF(VMulF(d[2], d[2]), VAddF(VMulF(d[0], d[0]), VMulF(d[1], d[1])));
            float dir_y = 0;
            if (d2 != 0.0f) {
                const float y0 = Flushed(1.0f / Flushed(std::sqrt(d2)));
                const float t = VSubF(VMulF(VMulF(y0, y0), VMulF(0.5f, d2)), 0.5f);
                dir_y = VMulF(d[1], VSubF(y0, VMulF(y0, t)));
            }
            if (o.r5 != 0 && dir_y > c) {
                e.flags[i] = 1;
                const float s = std::sqrt(dir_y - c);
                const float k = s / (K(ol::words::kOne) - c);
                if (i < 3) wgt[i] = k;
                e.matrices[i] = MatrixFor(l, p);
            }
            if (b.lighting == 0 && i < 2) {
                const float scale = K(ol::words::kColourScale);
                const float rgb[3] = {F(l[4]) * scale, F(l[5]) * scale, F(l[6]) * scale};
                e.slot_words[0 + i] = std::array<uint32_t, 4>{l[0], l[1], l[2], One()};
                e.slot_words[2 + i] = b.s2;
                std::array<uint32_t, 4> first{}, second{};
                for (int c3 = 0; c3 < 3; ++c3) {
                    first[c3] = Bits(b.f1[c3] * rgb[c3]);
                    second[c3] = Bits(b.f2[c3] * rgb[c3]);
                }
                first[3] = second[3] = One();
                e.slot_words[4 + i] = first;
                e.slot_words[6 + i] = second;
                const auto n = Direction();
                e.slot_words[8 + i] = std::array<uint32_t, 4>{Bits(n[0]), Bits(n[1]), Bits(n[2]), Bits(n[3])};
                e.slot_words[10 + i] = std::array<uint32_t, 4>{b.s1[0], b.s1[1], b.s1[2], Bits(b.angle)};
            }
        }
        if (o.r5 != 0) {
            const float total = K(ol::words::kMergeRadius) - ((wgt[2] + wgt[1]) + wgt[0]);
            e.weights = std::array<uint32_t, 4>{Bits(b.scale * total), Bits(b.scale * wgt[0]), Bits(wgt[1] * b.scale),
                                                Bits(wgt[2] * b.scale)};
        }
        return e;
    }
    void ExpectLeft(const Expected& e) {
        for (uint32_t i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(w.image.Read<uint32_t>(kRecord + ol::record::Flag(i)), e.flags[i]);
            for (uint32_t k = 0; k < 16; ++k) {
                const uint32_t word = w.image.Read<uint32_t>(kRecord + ol::record::Matrix(i) + 4 * k);
                ASSERT_EQ(word, e.matrices[i] ? (*e.matrices[i])[k] : kFill) << "matrix word " << k;
            }
        }
        for (uint32_t k = 0; k < 6; ++k) {
            for (uint32_t s = 0; s < 8; ++s) {
                SCOPED_TRACE(testing::Message() << "slot array " << k << " slot " << s);
                for (uint32_t word = 0; word < 4; ++word) {
                    const uint32_t at = kSlotArrays[k] + slots::kSlotSize * s + 4 * word;
                    const auto& want = s < 2 ? e.slot_words[2 * k + s] : std::nullopt;
                    ASSERT_EQ(w.image.Read<uint32_t>(at), want ? (*want)[word] : kFill) << "word " << word;
                }
            }
        }
        for (uint32_t word = 0; word < 4; ++word)
            EXPECT_EQ(w.image.Read<uint32_t>(slots::kWeights + 4 * word), e.weights ? (*e.weights)[word] : kFill)
                << "weight " << word;
    }
};

// A light above the object's point at height h, off to the side by dx.
Light Above(const std::array<float, 3>& p, float h, float dx, uint32_t tag) {
    return At(p[0] + dx, p[1] + h, p[2], tag);
}

TEST_P(ObjectLighting, EdgeCasesAgainstTheModel) {
    const Object base_object;
    const std::array<float, 3> p = Point(base_object);
    std::vector<Light> ten;
    // Twelve lights up the cone's axis, farther apart than the merge radius.
    for (uint32_t i = 0; i < 12; ++i) ten.push_back(Above(p, 20.0f + 8.5f * i, 0.0625f * i, 0x100 + 16 * i));
    struct Case {
        std::string name;
        std::vector<Light> lights;
        Object object;
        Block block;
        bool scenery = true;
        std::vector<uint32_t> flagged;  // the flags the case must show, besides the model's
    };
    Block edge;
    edge.angle = 0;  // cos 0 = 1: a light straight above has dir.y = 1, on the edge
    Block inside;
    inside.angle = 0.25f;
    Block unlit;
    unlit.lighting = 1;
    Object no_cones;
    no_cones.r5 = 0;
    const std::vector<Case> cases = {
        {"no lights", {}, base_object, Block{}, true, {}},
        {"a light on the inner cone's edge", {Above(p, 2, 0, 0x500)}, base_object, edge, true, {}},
        {"a light just inside the inner cone", {Above(p, 2, 0, 0x500)}, base_object, inside, true, {0}},
        {"twelve lights: ten found and flagged, two slotted, three weighted", ten, base_object, Block{}, true,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"r5 = 0: slots only", ten, no_cones, Block{}, true, {}},
        {"the scene's +5052 set: no slot", ten, base_object, unlit, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"one light: slot 1 keeps its words", {Above(p, 1, 0, 0x600)}, base_object, Block{}, true, {0}},
        {"no scenery: no lights", ten, base_object, Block{}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Build({OneGroup(c.lights)});
        WriteScene(c.block);
        if (!c.scenery) w.image.Write<uint32_t>(sw::kSceneryGlobal, 0);
        WriteObject(c.object);
        const Expected e = Model({OneGroup(c.lights)}, c.object, c.block, c.scenery);
        for (uint32_t i : c.flagged) EXPECT_EQ(e.flags[i], 1u) << "the model misses flag " << i;
        uint32_t flags = 0;
        for (uint32_t f : e.flags) flags += f;
        EXPECT_EQ(flags, c.flagged.size());
        Run(c.object);
        ExpectLeft(e);
    }
}

// No scene: the ten flags are cleared and nothing else is written.
TEST_P(ObjectLighting, NoSceneClearsTheFlagsOnly) {
    const Object o;
    w.Build({OneGroup({Above(Point(o), 1, 0, 0x500)})});
    WriteScene(Block{}, false);
    WriteObject(o);
    const test_support::GuestImage before = w.image.Clone();
    const PPCContext ctx = Run(o);
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto changed = test_support::ChangedAddresses(before, w.image, 64, [&](uint32_t a) {
        return a >= r1 || a < r1 - ol::frame::kSize;
    });
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < 10; ++i)
        for (uint32_t b = 0; b < 4; ++b) expected.push_back(kRecord + 4 * i + b);
    EXPECT_EQ(changed, expected);
}

// Seeded objects and lights: flags, matrices, slots and weights as the host
// model has them (its weights in the title's order of operations).
TEST_P(ObjectLighting, SeededObjectsMatchTheModel) {
    std::mt19937 rng(0x4C494748u + static_cast<uint32_t>(GetParam()));
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Object o;
        o.t = {std::ldexp(std::round(uniform(-64, 64)), -2), std::ldexp(std::round(uniform(-64, 64)), -2),
               std::ldexp(std::round(uniform(-64, 64)), -2)};
        o.r5 = round % 5 == 0 ? 0 : 1;
        const std::array<float, 3> p = Point(o);
        std::vector<Light> lights;
        const int count = std::uniform_int_distribution<int>(0, 14)(rng);
        for (int i = 0; i < count; ++i)
            lights.push_back(At(p[0] + uniform(-2, 2), p[1] + uniform(4, 60), p[2] + uniform(-2, 2), 0x100 + 8 * i));
        for (Light& l : lights)
            for (int c = 0; c < 3; ++c) l.colour[c] = Bits(uniform(0, 255));
        Block b;
        b.angle = uniform(0, 1.5f);
        b.scale = uniform(0.1f, 3);
        b.lighting = round % 7 == 3 ? 1 : 0;
        w.Build({OneGroup(lights)});
        WriteScene(b);
        WriteObject(o);
        const Expected e = Model({OneGroup(lights)}, o, b);
        Run(o);
        ExpectLeft(e);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ObjectLighting, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
