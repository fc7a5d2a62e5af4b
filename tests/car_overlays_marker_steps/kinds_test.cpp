// The steps' helpers, translated, against the host model: the vector
// comparison, the behind-the-camera test, FlagsKind and the marker kinds
// over every group id and its neighbours under several save-flag patterns,
// the model-sprite kinds over every id, and the style-2 sprite reset.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/car_overlays_marker_steps.h"
#include "records/overlay_views.h"
#include "steps_fixture.h"
#include "support/differential.h"

namespace car_overlays_marker_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ms = ::car_overlays::marker_steps;
namespace ov = ::overlay_views;
using model::Vec4;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Below 2^-126 (about 1.18e-38), the smallest normal float, so it is subnormal: a comparison in
// flush mode would read it as zero.
constexpr float kDenormal = 1.0e-40f;
// Guest addresses 16 bytes apart, so the two four-float vectors sit side by side without
// overlapping.
constexpr uint32_t kA = 0x49500000u, kB = 0x49500010u;

// Declared ahead because WritePattern takes it by reference; the definition stands next to the
// pattern table.
struct Pattern;
class KindsTest : public StepsTest {
protected:
    // Sets the save flags of the ids of g and of one id on either side; the pattern's +0 and +4
    // flags go to `id` alone.
    void WritePattern(const ::car_overlays::marker_steps::MarkerGroup& g, const Pattern& p, int32_t id) const;
};

// --- Vec4::Equal -------------------------------------------------------------
struct EqualCase {
    const char* name;
    Vec4 a, b;
};
// The one-lane differences catch a comparison that skips that lane. Float equality decides the
// rest: zeros of unlike sign are equal, a NaN is unequal even to itself, and 1.0e-40 differs from
// 0 unless something flushes it.
const EqualCase kEqualCases[] = {
    {"Same", {1, 2, 3, 4}, {1, 2, 3, 4}},
    {"OnlyWDiffers", {1, 2, 3, 4}, {1, 2, 3, 5}},
    {"OnlyXDiffers", {0.5f, 2, 3, 4}, {1, 2, 3, 4}},
    {"OnlyZDiffers", {1, 2, 3, 4}, {1, 2, -3, 4}},
    {"SignedZeros", {0.0f, -0.0f, 0.0f, -0.0f}, {-0.0f, 0.0f, -0.0f, 0.0f}},
    {"NaNInBoth", {kNaN, 2, 3, 4}, {kNaN, 2, 3, 4}},
    {"NaNInW", {1, 2, 3, kNaN}, {1, 2, 3, kNaN}},
    {"DenormalAgainstZero", {kDenormal, 0, 0, 0}, {0, 0, 0, 0}},
    {"SameDenormals", {kDenormal, 0, 0, 1}, {kDenormal, 0, 0, 1}},
};

TEST_P(KindsTest, EqualComparesFourLanesWhateverTheFlushMode) {
    for (const EqualCase& c : kEqualCases) {
        SCOPED_TRACE(c.name);
        SetVec(kA, c.a);
        SetVec(kB, c.b);
        // DenormalAgainstZero is the case that needs both rounds: a float comparison made in flush
        // mode would answer 1, while the expected answer stays 0.
        for (const bool flushing : {false, true}) {
            PPCContext ctx = test_support::MakeContext();
            if (flushing) guest::SetFlushMode(ctx);
            ctx.r3 = kA;
            ctx.r4 = kB;
            EXPECT_EQ(RunWith(__imp__sub_82123300, ctx).r3, model::Equal(c.a, c.b) ? 1u : 0u);
        }
    }
}

// --- CarOverlays::IsBehindCamera ------------------------------------------------
TEST_P(KindsTest, BehindCameraIsTheSphereOverTheEyeAndTheBody) {
    // The pass is reached through a word in the object, so the eye has to be written where that
    // binding points.
    const uint32_t pass = Word(kObject + ms::kBindingPass);
    const Vec4 eye{10.0f, 2.0f, -4.0f, 1.0f};
    SetVec(pass + ms::kEye, eye);
    // No rotation, and the translation in elements 12 to 14 puts the body at (-6, 2, 12). With the
    // eye at (10, 2, -4) the sphere's middle is (2, 2, 4) and its radius 8 times the root of 2,
    // about 11.3.
    model::Mat4 m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -6.0f, 2.0f, 12.0f, 1};
    SetBodyMatrix(m);
    const Vec4 t{m[12], m[13], m[14], m[15]};
    const Vec4 mid{2.0f, 2.0f, 4.0f, 1.0f};
    // The answer is 0 inside the sphere and 1 on it or outside. InsideBesideTheMiddle gives (-8,
    // 7, 8).(8, 7, -8) = -79, so 0; OutsideAboveTheMiddle has 18 in place of 7 and gives 196, so
    // 1. At either end the product is exactly 0, which is not below zero, and a NaN fails the
    // comparison, so these answer 1 as well.
    struct Case {
        const char* name;
        Vec4 p;
        uint32_t expected;  // with a zero ZERO
    } cases[] = {
        {"AtTheEye", eye, 1},
        {"AtTheBody", t, 1},
        {"BetweenThem", mid, 0},
        {"BeyondTheBody", {-14.0f, 2.0f, 20.0f, 1.0f}, 1},
        {"InsideBesideTheMiddle", {2.0f, 9.0f, 4.0f, 1.0f}, 0},
        {"OutsideAboveTheMiddle", {2.0f, 20.0f, 4.0f, 1.0f}, 1},
        {"NaN", {kNaN, 2.0f, 4.0f, 1.0f}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetVec(kA, c.p);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = kA;
        const uint32_t got = static_cast<uint32_t>(RunWith(__imp__sub_82124630, ctx).r3);
        EXPECT_EQ(got, model::IsBehindCamera(c.p, eye, t, k_.zero) ? 1u : 0u);
        // The hand-worked answers assume a threshold of 0, so they are held against the plausible
        // set; the scrambled set is checked through the model alone.
        if (set_ == ConstantSet::kPlausible) { EXPECT_EQ(got, c.expected); }
    }
}

// Denormals: the differences keep them (the scalar unit), the products read
// them flushed. With the eye's x at 2^-125 and the point's at the largest
// denormal, a.x is -(2^-126 + 2^-149) and d = 2^-125 - 2^-147 > 0; had the
// difference flushed the point's x, a.x would be -2^-125 and d = -2^-125.
TEST_P(KindsTest, BehindCameraKeepsDenormalsInItsDifferences) {
    const float tiny = std::ldexp(1.0f, -125);
    const float largest_denormal = std::ldexp(1.0f, -126) - std::ldexp(1.0f, -149);
    const uint32_t pass = Word(kObject + ms::kBindingPass);
    // With the body at (-4, -1, 0), the x product is about 4 times a.x and the y product 3 times
    // 2^-125. The two nearly cancel, so the sign of d hangs on the point's denormal x.
    const Vec4 eye{tiny, -3.0f * tiny, 0.0f, 1.0f};
    SetVec(pass + ms::kEye, eye);
    model::Mat4 m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -4.0f, -1.0f, 0.0f, 1};
    SetBodyMatrix(m);
    const Vec4 t{m[12], m[13], m[14], m[15]};
    // ZeroPointInstead is the counterpart of the first case: a.x is -2^-125, d is -4 + 3 = -1
    // times 2^-125, and the answer turns to 0. In the third case a.x itself is denormal and counts
    // as zero in the product, which leaves the positive y product.
    struct Case {
        const char* name;
        Vec4 p;
        uint32_t expected;  // with a zero ZERO
    } cases[] = {
        {"DenormalPointKeptInItsDifference", {largest_denormal, 0.0f, 0.0f, 1.0f}, 1},
        {"ZeroPointInstead", {0.0f, 0.0f, 0.0f, 1.0f}, 0},
        {"DenormalDifferenceFlushedInTheProduct", {tiny + kDenormal, 0.0f, 0.0f, 1.0f}, 1},
        {"DenormalEverywhere", {kDenormal, kDenormal, -kDenormal, kDenormal}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetVec(kA, c.p);
        PPCContext ctx = test_support::MakeContext();
        // The run starts in flush mode, so the first case passes only if the subtractions do not
        // inherit it.
        guest::SetFlushMode(ctx);
        ctx.r3 = kObject;
        ctx.r4 = kA;
        const uint32_t got = static_cast<uint32_t>(RunWith(__imp__sub_82124630, ctx).r3);
        EXPECT_EQ(got, model::IsBehindCamera(c.p, eye, t, k_.zero) ? 1u : 0u);
        if (set_ == ConstantSet::kPlausible) { EXPECT_EQ(got, c.expected); }
    }
}

// --- FlagsKind and MarkerKind ----------------------------------------------------
// Save-flag patterns over a group: which of its ids have +2 set, and whether
// the racer's own +0 / +4 are set.
struct Pattern {
    const char* name;
    uint32_t fa_mask;  // bit j: id first + j - 1 (the neighbour below is bit 0)
    bool own_f8, own_fc;
};
// The names fit a group of four best. For 111 to 114 bit 0 is id 110, so 0x0F sets 110 to 113 and
// leaves 114 clear, and 0xFC clears 110 and 111. In a group of two, such as 67 and 68, 0x0F covers
// both ids and both neighbours.
const Pattern kPatterns[] = {
    {"NoneSet", 0x00, false, false},  {"AllSet", 0xFF, false, false},     {"AllButLast", 0x0F, false, false},
    {"AllButFirst", 0xFC, false, false}, {"OwnEitherOnly", 0x00, true, false}, {"OwnFcOnly", 0x00, false, true},
    {"GroupSetOwnClear", 0x3E, false, false},
};

void KindsTest::WritePattern(const ms::MarkerGroup& g, const Pattern& p, int32_t id) const {
    for (int32_t n = g.first - 1; n <= g.last + 1; ++n) {
        const bool own = n == id;
        // Each id in the range is written, set or clear, so nothing of the previous pattern
        // survives. Bit n - first + 1 belongs to id n: in the group from 111, id 112 reads bit 2.
        SetSaveFlags(n, {own && p.own_f8, ((p.fa_mask >> (n - g.first + 1)) & 1u) != 0, own && p.own_fc});
    }
}

TEST_P(KindsTest, MarkerKindOverEveryGroupIdAndItsNeighbours) {
    const model::SaveFlagsOf flags = SaveFlagsReader();
    for (const ms::MarkerGroup& g : ms::kMarkerGroups) {
        // One id below and one above the group catch a range check that is off by one. Id 110
        // borders both 107 to 109 and 111 to 114 and is in neither, so it takes the fallback.
        for (int32_t id = g.first - 1; id <= g.last + 1; ++id) {
            for (const Pattern& p : kPatterns) {
                SCOPED_TRACE(testing::Message() << "id " << id << " " << p.name);
                WritePattern(g, p, id);
                // 7 is no answer the save flags can give, so a result of 7 can only be the
                // fallback passed through.
                for (const uint32_t fallback : {0u, 1u, 2u, 7u}) {
                    PPCContext ctx = test_support::MakeContext();
                    ctx.r3 = kObject;
                    ctx.r4 = static_cast<uint32_t>(id);
                    ctx.r5 = fallback;
                    EXPECT_EQ(RunWith(__imp__sub_82122EA8, ctx).r3, model::MarkerKind(id, fallback, flags));
                }
            }
        }
    }
}

TEST_P(KindsTest, MarkerKindEdges) {
    const auto kind = [&](int32_t id, uint32_t fallback) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        // Sign-extended to the full register, so that -1 arrives as 64 set bits.
        ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(id));
        ctx.r5 = fallback;
        return static_cast<uint32_t>(RunWith(__imp__sub_82122EA8, ctx).r3);
    };
    // 112 with 111 to 113 set and 114 not: 1; with 114 too: 2.
    for (int32_t n = 111; n <= 113; ++n) SetSaveFlags(n, {false, true, false});
    // Cleared explicitly, since the first expectation rests on 114 being the one id of the group
    // without its +2 flag.
    SetSaveFlags(114, {});
    EXPECT_EQ(kind(112, 0), 1u);
    SetSaveFlags(114, {false, true, false});
    EXPECT_EQ(kind(112, 0), 2u);
    // 67 whose own flags are all clear: 0 whatever the default.
    SetSaveFlags(67, {});
    SetSaveFlags(68, {false, true, false});
    for (const uint32_t fallback : {0u, 1u, 2u, 3u}) EXPECT_EQ(kind(67, fallback), 0u);
    // Ids in no group, and ids without a record: the default.
    for (const int32_t id : {200, 110, -1, 400, 1000}) EXPECT_EQ(kind(id, 5), 5u) << id;
}

TEST_P(KindsTest, FlagsKindStopsItsListAtMinusOne) {
    const model::SaveFlagsOf flags = SaveFlagsReader();
    // The list ends at the first -1: {67, 68, -1, 70} must ignore 70. The ids 400 and -1 have no
    // record, so they cannot give the answer 0 for clear flags, and the list alone decides.
    struct Case {
        int32_t id, p0, p1, p2, p3;
    } cases[] = {
        {67, 67, 68, -1, -1}, {67, 67, 68, 69, -1}, {67, 67, 68, 69, 70}, {67, 67, 68, -1, 70},
        {399, 67, 68, -1, -1}, {400, 67, 68, -1, -1}, {-1, 67, 68, 69, 70},
    };
    // Bit n stands for id 67 + n. 0xB leaves just 69 clear, so the full list of four gives 1,
    // while the list cut short before 69 gives 2. 0x3 does the same for 70: reading past the -1
    // would turn a 2 into a 1.
    for (const uint32_t mask : {0x0u, 0x3u, 0x7u, 0xFu, 0xBu}) {
        for (int32_t n = 0; n < 4; ++n) SetSaveFlags(67 + n, {false, ((mask >> n) & 1u) != 0, false});
        // An id of -1 has no flags to write, so id 0 is written in its place.
        for (const int32_t own : {399, -1}) SetSaveFlags(own == -1 ? 0 : own, {false, (mask & 1u) != 0, false});
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mask " << mask << " id " << c.id << " p2 " << c.p2 << " p3 " << c.p3);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kObject;
            // The id travels in r5 here, so r4 holds junk that must not influence the answer.
            ctx.r4 = 0xDEADBEEFu;
            ctx.r5 = static_cast<uint32_t>(c.id);
            ctx.r6 = static_cast<uint32_t>(c.p0);
            ctx.r7 = static_cast<uint32_t>(c.p1);
            ctx.r8 = static_cast<uint64_t>(static_cast<int64_t>(c.p2));
            ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(c.p3));
            EXPECT_EQ(RunWith(__imp__sub_82122DB8, ctx).r3, model::FlagsKind(c.id, c.p0, c.p1, c.p2, c.p3, flags));
        }
    }
}

// --- ModelSpriteKind ---------------------------------------------------------------
TEST_P(KindsTest, ModelSpriteKindOfEveryId) {
    // Runs two ids past either end of 0 to 399, so ids without a record are covered too.
    for (int32_t id = -2; id <= 401; ++id) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(id));
        EXPECT_EQ(RunWith(__imp__sub_82123188, ctx).r3, model::ModelSpriteKind(id)) << id;
    }
    // Fixed answers for the model itself, which the loop above cannot judge because it uses the
    // model as its reference.
    EXPECT_EQ(model::ModelSpriteKind(394), 6u);
    EXPECT_EQ(model::ModelSpriteKind(390), 0u);
    EXPECT_EQ(model::ModelSpriteKind(-1), 0u);
}

// --- Sprite::ResetStyle2 --------------------------------------------------------------
TEST_P(KindsTest, ResetStyle2WritesTheStyleAndNothingElse) {
    constexpr uint32_t kRecord = 0x49510000u;
    // The matrix goes to the record's address rounded down to 16, the other fields to the address
    // itself. The offsets 4 and 8 pull the two apart, which an aligned record would not show.
    for (const uint32_t offset : {0u, 4u, 8u}) {
        SCOPED_TRACE(offset);
        const uint32_t s = kRecord + offset;
        // Fills 64 bytes before the record and 192 from its base on with non-zero words, so that
        // even a stored 0 shows as a change.
        for (uint32_t k = 0; k < 256; k += 4) SetWord(kRecord - 64 + k, 0xA5A50000u + k);
        const test_support::GuestImage before = image_.Clone();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = s;
        RunWith(__imp__sub_82123A00, ctx);
        // The corners are held against the title's `one` and the diagonal against a fixed bit
        // pattern, so a set with another `one` tells the two sources apart.
        const uint32_t one = std::bit_cast<uint32_t>(k_.one);
        const uint32_t m = s & ~15u;
        for (uint32_t r = 0; r < 4; ++r) {
            for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(Word(m + 16 * r + 4 * c), r == c ? ms::style2::kOneBits : 0u);
        }
        EXPECT_EQ(Word(s + ms::style2::kHidden), 0u);
        EXPECT_EQ(Word(s + ms::style2::kBlend), 0u);
        EXPECT_EQ(Word(s + ms::style2::kCull), ms::style2::kCullValue);
        EXPECT_EQ(Word(s + ms::style2::kCorner0W), one);
        EXPECT_EQ(Word(s + ms::style2::kCorner1W), one);
        for (const uint32_t address : test_support::ChangedAddresses(before, image_, 256)) {
            const bool matrix = address >= m && address < m + 64;
            // Words 12, 28, 44 and 60 of the record may change too. For offset 0 they lie inside
            // the matrix and need no rule of their own; for offset 4 the last one is m + 64, just
            // past it.
            const bool ones = offset != 0 && (address & ~3u) >= s && (address & ~3u) < s + 64 &&
                              ((address & ~3u) - s) % 16 == 12;
            const bool style = (address & ~3u) == s + 64 || (address & ~3u) == s + 68 || (address & ~3u) == s + 72 ||
                               (address & ~3u) == s + 92 || (address & ~3u) == s + 108;
            EXPECT_TRUE(matrix || ones || style) << std::hex << address;
        }
    }
}

// Runs the suite once per constant set, so an answer that wrongly depends on the usual constants
// shows up under the scrambled ones.
INSTANTIATE_TEST_SUITE_P(Sets, KindsTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_marker_steps_test
