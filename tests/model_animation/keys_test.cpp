// Key::Interpolate against a host model of its segments, and Curve::Sample's
// choice of segment, on the scrambled title floats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "track_set_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;

constexpr uint32_t kK0 = kScratch + 0x2000;
constexpr uint32_t kK1 = kK0 + ts::kKeySize;

struct Segment {
    const char* name;
    uint32_t flags;
    float t0, y0, m0_out;
    float t1, y1, m1_in;
    float t;
};

// The segment as the title computes it, every step rounded to single and
// the fused steps rounded once.
float HostSegment(const Segment& s, float one, float cubic) {
    if ((s.flags & 2u) != 0) {
        const float dy = s.y1 - s.y0;
        const float dt = s.t1 - s.t0;
        const float slope = dy / dt;
        return std::fmaf(slope, s.t - s.t0, s.y0);
    }
    if ((s.flags & 8u) != 0) return s.y0;
    const float d = s.t - s.t0;
    const float length = s.t1 - s.t0;
    const float dv = s.y0 - s.y1;
    const float sv = d / length;
    const float u = sv - one;
    const float a = s.m1_in * sv;
    const float b = std::fmaf(u, cubic, -one);
    const float d2 = d * u;
    const float c = std::fmaf(s.m0_out, u, a);
    const float e = ((b * dv) * sv) * sv;
    const float f = std::fmaf(c, d2, e);
    return f + s.y0;
}

class Interpolation : public TrackSetWorld, public testing::WithParamInterface<Segment> {
protected:
    void PlaceKeys(const Segment& s) {
        const uint32_t k0[] = {Bits(s.t0), s.flags, Bits(s.y0), Bits(-7.5f), Bits(s.m0_out)};
        const uint32_t k1[] = {Bits(s.t1), 0x0000000Au, Bits(s.y1), Bits(s.m1_in), Bits(9.25f)};
        for (uint32_t k = 0; k < 5; ++k) {
            image_.Write<uint32_t>(kK0 + 4 * k, k0[k]);
            image_.Write<uint32_t>(kK1 + 4 * k, k1[k]);
        }
    }
};

TEST_P(Interpolation, MatchesTheHostModelBitForBit) {
    const Segment& s = GetParam();
    PlaceKeys(s);
    const PPCContext ctx = Run(&__imp__sub_825A66F8, {kK0, kK1}, s.t);
    EXPECT_EQ(SingleBits(ctx.f1), Bits(HostSegment(s, F30(), F21E8())))
        << "f1 " << ctx.f1 << " host " << HostSegment(s, F30(), F21E8());
    // The result is a single held in the double register.
    EXPECT_EQ(static_cast<double>(static_cast<float>(ctx.f1)), ctx.f1);
}

INSTANTIATE_TEST_SUITE_P(Keys, Interpolation,
                         testing::Values(
                             // Cubic (neither flag): inside, at both ends, before and after the segment.
                             Segment{"CubicInside", 0, 0.25f, 1.5f, 0.75f, 1.75f, -2.25f, 3.5f, 0.9f},
                             Segment{"CubicAtItsStart", 0, 0.25f, 1.5f, 0.75f, 1.75f, -2.25f, 3.5f, 0.25f},
                             Segment{"CubicAtItsEnd", 0, 0.25f, 1.5f, 0.75f, 1.75f, -2.25f, 3.5f, 1.75f},
                             Segment{"CubicBeforeItsStart", 0, 0.25f, 1.5f, 0.75f, 1.75f, -2.25f, 3.5f, -1.3f},
                             Segment{"CubicPastItsEnd", 0, 0.25f, 1.5f, 0.75f, 1.75f, -2.25f, 3.5f, 4.1f},
                             Segment{"CubicFlatTangents", 0x10, -3.0f, 0.1f, 0.0f, 5.0f, 0.3f, 0.0f, 1.7f},
                             // Each of the three fused steps rounded apart would give other bits here.
                             Segment{"CubicWhereEveryFusedStepShows", 0, 0.390625f, -2.6875f, -3.71875f, 1.75f,
                                     1.640625f, -0.296875f, 0.984375f},
                             Segment{"CubicTinyInterval", 0, 1.0f, 2.0f, -0.5f, 1.0000001f, 2.5f, 0.5f, 1.00000005f},
                             // Linear (2), and linear over step (10).
                             Segment{"LinearInside", 2, 0.25f, 1.5f, 0.0f, 1.75f, -2.25f, 0.0f, 0.9f},
                             Segment{"LinearBeforeItsStart", 2, 0.25f, 1.5f, 0.0f, 1.75f, -2.25f, 0.0f, -1.3f},
                             Segment{"LinearWinsOverStep", 10, 0.5f, 0.1f, 0.0f, 0.7f, 0.9f, 0.0f, 0.65f},
                             // Step (8): the first key's value wherever t lies.
                             Segment{"StepInside", 8, 0.25f, 1.5f, 0.0f, 1.75f, -2.25f, 0.0f, 0.9f},
                             Segment{"StepBeforeItsStart", 8, 0.25f, 1.5f, 0.0f, 1.75f, -2.25f, 0.0f, -9.0f}),
                         [](const testing::TestParamInfo<Segment>& info) { return std::string(info.param.name); });

struct Division {
    const char* name;
    float y0, y1, t;
    uint32_t bits;
};

class LinearOverZero : public TrackSetWorld, public testing::WithParamInterface<Division> {};

// t1 = t0: the slope divides by zero as the processor does; 0 / 0 and
// infinity times 0 give its default NaN, positive.
TEST_P(LinearOverZero, DividesByZeroAsTheGuestDoes) {
    const Division& d = GetParam();
    const uint32_t k0[] = {Bits(2.0f), 2u, Bits(d.y0), 0, 0};
    const uint32_t k1[] = {Bits(2.0f), 2u, Bits(d.y1), 0, 0};
    for (uint32_t k = 0; k < 5; ++k) {
        image_.Write<uint32_t>(kK0 + 4 * k, k0[k]);
        image_.Write<uint32_t>(kK1 + 4 * k, k1[k]);
    }
    EXPECT_EQ(F1Bits(&__imp__sub_825A66F8, {kK0, kK1}, d.t), d.bits);
}

INSTANTIATE_TEST_SUITE_P(Keys, LinearOverZero,
                         testing::Values(Division{"RisingAfter", 1.0f, 3.0f, 2.5f, 0x7F800000u},
                                         Division{"RisingBefore", 1.0f, 3.0f, 1.5f, 0xFF800000u},
                                         Division{"FallingAfter", 3.0f, 1.0f, 2.5f, 0xFF800000u},
                                         Division{"RisingAtTheKey", 1.0f, 3.0f, 2.0f, 0x7FC00000u},
                                         Division{"FlatAfter", 1.0f, 1.0f, 2.5f, 0x7FC00000u}),
                         [](const testing::TestParamInfo<Division>& info) { return std::string(info.param.name); });

// With the title's plausible floats (one and two) the cubic is the Hermite
// segment: it starts on y0 and ends on y1 whatever the tangents.
TEST_F(TrackSetWorld, WithThePlausibleFloatsTheCubicRunsFromTheFirstValueToTheSecond) {
    test_support::physics::WriteTitleConstants(image_, ConstantSet::kPlausible);
    const uint32_t k0[] = {Bits(1.0f), 0, Bits(4.0f), Bits(100.0f), Bits(-3.0f)};
    const uint32_t k1[] = {Bits(3.0f), 0, Bits(-2.0f), Bits(5.0f), Bits(77.0f)};
    for (uint32_t k = 0; k < 5; ++k) {
        image_.Write<uint32_t>(kK0 + 4 * k, k0[k]);
        image_.Write<uint32_t>(kK1 + 4 * k, k1[k]);
    }
    EXPECT_EQ(F1Bits(&__imp__sub_825A66F8, {kK0, kK1}, 1.0), Bits(4.0f));
    EXPECT_EQ(F1Bits(&__imp__sub_825A66F8, {kK0, kK1}, 3.0), Bits(-2.0f));
}

// Curve::Sample over three keys at 1, 2 and 4 (linear, then cubic), values
// 10, 20, 40.
constexpr uint32_t kKeys = kScratch + 0x3000;

class Sampling : public TrackSetWorld {
protected:
    void PlaceCurve(std::initializer_list<tb::KeyPlan> keys) {
        uint32_t at = kKeys;
        for (const tb::KeyPlan& k : keys) {
            const uint32_t words[] = {k.time, k.flags, k.value, k.in_tangent, k.out_tangent};
            for (uint32_t w = 0; w < 5; ++w) image_.Write<uint32_t>(at + 4 * w, words[w]);
            at += ts::kKeySize;
        }
        after_ = at;
    }
    uint32_t Sample(uint32_t count, double t) { return F1Bits(&__imp__sub_825A1F98, {kKeys, count}, t); }
    uint32_t Interpolated(uint32_t first, double t) {
        return F1Bits(&__imp__sub_825A66F8, {kKeys + ts::kKeySize * first, kKeys + ts::kKeySize * (first + 1)}, t);
    }
    void Standard() {
        PlaceCurve({{Bits(1.0f), 2, Bits(10.0f), Bits(0.5f), Bits(0.25f)},
                    {Bits(2.0f), 0, Bits(20.0f), Bits(-1.5f), Bits(2.5f)},
                    {Bits(4.0f), 0, Bits(40.0f), Bits(3.0f), Bits(-0.75f)}});
    }
    uint32_t after_ = 0;
};

TEST_F(Sampling, ChoosesTheSegmentThatEndsAtTheFirstKeyPastTheTime) {
    Standard();
    struct Row {
        double t;
        uint32_t expected;
    };
    const Row rows[] = {
        {1.5, Interpolated(0, 1.5)},    // inside the first (linear) segment
        {2.0, Interpolated(1, 2.0)},    // on an interior key: the segment that starts there
        {3.1, Interpolated(1, 3.1)},    // inside the cubic segment
        {0.25, Interpolated(0, 0.25)},  // before key 0: the first segment extrapolated
        {-6.0, Interpolated(0, -6.0)},
        {4.0, Bits(40.0f)},           // on the last key
        {9.0, Bits(40.0f)},           // past it
        {std::nan(""), Bits(40.0f)},  // not a number
    };
    for (const Row& row : rows) EXPECT_EQ(Sample(3, row.t), row.expected) << "t " << row.t;
    EXPECT_EQ(Interpolated(0, 0.25), Bits(std::fmaf(10.0f, 0.25f - 1.0f, 10.0f)));
    EXPECT_NE(Sample(3, -6.0), Bits(10.0f)) << "a time before key 0 is not clamped";
}

TEST_F(Sampling, OneKeyOrNoneAnswersKeyZerosValueAtEveryTime) {
    Standard();
    for (uint32_t count : {0u, 1u})
        for (double t : {-100.0, 1.0, 1.5, 3.0, 1e30, std::nan("")}) EXPECT_EQ(Sample(count, t), Bits(10.0f));
}

TEST_F(Sampling, AStepSegmentBeforeTheFirstKeyAnswersKeyZero) {
    PlaceCurve({{Bits(1.0f), 8, Bits(10.0f), 0, 0}, {Bits(2.0f), 8, Bits(20.0f), 0, 0}});
    EXPECT_EQ(Sample(2, -3.0), Bits(10.0f));
    EXPECT_EQ(Sample(2, 1.99), Bits(10.0f));
    EXPECT_EQ(Sample(2, 2.0), Bits(20.0f));
}

// A last key whose time is not a number: no key of the channel lies past a
// time beyond the others. A key-like record after the channel would be the
// title's next stop; the search ends at the channel's last key instead.
TEST_F(Sampling, ALastKeyTimeNotANumberEndsTheSearchAtTheChannelsEnd) {
    PlaceCurve(
        {{Bits(1.0f), 2, Bits(10.0f), 0, 0}, {Bits(2.0f), 2, Bits(20.0f), 0, 0}, {0x7FC00000u, 2, Bits(40.0f), 0, 0}});
    const uint32_t beyond[] = {Bits(100.0f), 2, Bits(-5000.0f), 0, 0};
    for (uint32_t w = 0; w < 5; ++w) image_.Write<uint32_t>(after_ + 4 * w, beyond[w]);
    EXPECT_EQ(Sample(3, 5.0), Bits(40.0f));
    EXPECT_EQ(Sample(3, 1.5), Interpolated(0, 1.5)) << "a time inside the channel still finds its segment";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
