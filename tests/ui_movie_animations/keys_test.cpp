// The track keys' values: the eased and cubic helpers for each field kind,
// and every interpolation type through UiMovie::ApplyTrack on set
// properties, against the host model over a table of segments (t at 0, 1,
// between, past the ends and NaN), with the integer conversions' saturation;
// a pair of keys ending at the top of the window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "animation_fixture.h"
#include "qel_pch.h"
#include "records/exit_list.h"
#include "track_model.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace smp = ui_movies::sampling;

// Writes pairs of 32-byte track keys into guest memory, runs the translated functions on them and
// compares the results with the host's Interpolate. Keys2 builds both forms of a pair from one
// Segment, so guest and model start from the same words. The helpers are called directly and
// answer in r3 or f1, while sub_825A0548 stores into the node field chosen by the property number
// in kRef. Each case runs under both constant sets; where a literal depends on the title's words,
// it is checked only under a condition on them.
constexpr uint32_t kStart = test_support::kScratch + 0x100, kEnd = kStart + 32;
constexpr uint32_t kNode = test_support::kScratch + 0x1000, kRef = test_support::kScratch + 0x2000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// a and b are the values of the start and end key, p and q the end key's shape words. t is the
// position between the keys, passed in f1 as it is; it is not worked out from the key times, which
// Keys2 keeps at 1.5 and 4.25.
struct Segment {
    float a, b, p, q, t;
};
// Values as floats; integer kinds take them truncated.
constexpr Segment kSegments[] = {
    {2.0f, 10.0f, 0.3f, -0.7f, 0.0f},  {2.0f, 10.0f, 0.3f, -0.7f, 1.0f},   {2.0f, 10.0f, 0.3f, -0.7f, 0.5f},
    {-40.0f, 90.0f, 1.2f, 0.4f, 0.25f}, {-40.0f, 90.0f, 1.2f, 0.4f, 0.75f}, {7.0f, 7.0f, 0.0f, 0.0f, 0.3f},
    {100.0f, -3.0f, -1.0f, 1.0f, 1.5f}, {100.0f, -3.0f, -1.0f, 1.0f, -0.5f}, {5.0f, 1000.0f, 0.9f, 0.2f, kNaN},
    {0.0f, 2.0e9f, 1.4f, 1.4f, 0.5f},   {-2.0e9f, 0.0f, -1.4f, -1.4f, 0.5f}, {3.0e9f, 3.0e9f, 0.0f, 0.0f, 0.5f},
};

uint32_t Bits(float v, FieldKind kind) {
    if (kind == FieldKind::kF32) return std::bit_cast<uint32_t>(v);
    if (kind == FieldKind::kI32) return static_cast<uint32_t>(static_cast<int32_t>(std::fmax(-2.0e9f, std::fmin(v, 2.0e9f))));
    return static_cast<uint32_t>(static_cast<uint64_t>(std::fabs(v)));
}

class Keys : public AnimationTest {
protected:
    void SetUp() override { exit_list::ResetForTesting(); }
    void TearDown() override { exit_list::ResetForTesting(); }

    // Writes the guest key and returns the same key for the model. value is the raw word, already
    // converted by the caller, and q comes before p, as in ModelKey.
    ModelKey WriteKey(uint32_t at, uint32_t type, float time, uint32_t value, float q, float p) {
        SetWord(at + smp::kType, type);
        SetWord(at + smp::kTime, std::bit_cast<uint32_t>(time));
        SetWord(at + smp::kValue, value);
        SetWord(at + smp::kShapeQ, std::bit_cast<uint32_t>(q));
        SetWord(at + smp::kShapeP, std::bit_cast<uint32_t>(p));
        return {type, time, value, q, p};
    }
    // The segment's two keys at `at`, times 1.5 and 4.25, the end key typed.
    void Keys2(const Segment& c, uint32_t type, FieldKind kind, ModelKey& a, ModelKey& b, uint32_t at = kStart) {
        // The start key is type 3 whatever type is under test, so taking the type from the wrong
        // key would show.
        a = WriteKey(at, 3, 1.5f, Bits(c.a, kind), 0.8f, -0.6f);  // its shape words are not read
        b = WriteKey(at + 32, type, 4.25f, Bits(c.b, kind), c.q, c.p);
    }
    // Any NaN will do where the model gives one, as its payload bits may differ. Everything else
    // must match bit for bit, so 0.0 and -0.0 count as different.
    static void ExpectWord(uint32_t got, uint32_t want, FieldKind kind, const char* what) {
        if (kind == FieldKind::kF32 && std::isnan(std::bit_cast<float>(want))) {
            EXPECT_TRUE(std::isnan(std::bit_cast<float>(got))) << what << std::hex << " got " << got;
        } else {
            EXPECT_EQ(got, want) << what << std::hex << " got " << got << " want " << want;
        }
    }
};

TEST_P(Keys, TheHelpersGiveTheModelsValueForEverySegment) {
    const TrackWords w = TrackWords::From(image_);
    struct Helper {
        PPCFunc* function;
        uint32_t type;
        FieldKind kind;
        const char* name;
    };
    // The type is written into the end key so that the model computes the same curve as the
    // helper.
    const Helper helpers[] = {
        {&sub_8259FA20, 3, FieldKind::kI32, "EaseInteger"},   {&sub_8259FAA8, 3, FieldKind::kU32, "EaseUnsigned"},
        {&sub_8259FB30, 2, FieldKind::kF32, "CubicFloat"},    {&sub_8259FC18, 2, FieldKind::kI32, "CubicInteger"},
        {&sub_8259FD40, 2, FieldKind::kU32, "CubicUnsigned"},
    };
    for (const Helper& h : helpers) {
        for (const Segment& c : kSegments) {
            ModelKey a, b;
            Keys2(c, h.type, h.kind, a, b);
            const uint32_t r3 = Run(h.function, {kStart, kEnd}, c.t);
            // f1 holds a double; it is narrowed to a float before its bits are compared.
            const uint32_t got =
                h.kind == FieldKind::kF32 ? std::bit_cast<uint32_t>(static_cast<float>(last_f1_)) : r3;
            ExpectWord(got, Interpolate(w, a, b, c.t, h.kind), h.kind, h.name);
        }
    }
}

TEST_P(Keys, EveryTypeThroughASetPropertyMatchesTheModel) {
    const TrackWords w = TrackWords::From(image_);
    // Set rows: scale x (f32 +28), red (i32 +56), visible (u32 +80).
    struct Row {
        uint32_t property, offset;
        FieldKind kind;
    };
    const Row rows[] = {{4, 28, FieldKind::kF32}, {11, 56, FieldKind::kI32}, {15, 80, FieldKind::kU32}};
    for (const Row& row : rows) {
        // Type 0 is a step, 1 linear, 2 cubic and 3 eased.
        for (uint32_t type = 0; type <= 4; ++type) {
            for (const Segment& c : kSegments) {
                ModelKey a, b;
                Keys2(c, type, row.kind, a, b);
                SetWord(kRef + smp::kRefProperty, row.property);
                // A marker, so that a field the call fails to write does not pass with the last
                // segment's value.
                SetWord(kNode + row.offset, 0xDEADBEEFu);
                Run(&sub_825A0548, {kNode, kRef, kStart, kEnd}, c.t);
                uint32_t want = Interpolate(w, a, b, c.t, row.kind);
                // A set f32 property receives the title's zero word plus the value, so the model's
                // result needs the same addition; integer fields take the result unchanged.
                if (row.kind == FieldKind::kF32) want = std::bit_cast<uint32_t>(w.zero + std::bit_cast<float>(want));
                const std::string what = "property " + std::to_string(row.property) + " type " + std::to_string(type);
                ExpectWord(Word(kNode + row.offset), want, row.kind, what.c_str());
            }
        }
    }
}

TEST_P(Keys, IntegerResultsSaturateAsTheConversionsDo) {
    // 3.0e9 is above the signed maximum 2147483647 and is held there, but it fits an unsigned
    // word, where 3000000000 is 0xB2D05E00.
    EXPECT_EQ(ModelI32(3.0e9f), 0x7FFFFFFFu);
    EXPECT_EQ(ModelU32(3.0e9f), 0xB2D05E00u);
    // A linear u32 segment from and to 3.0e9, and the i32 field it cannot hold.
    WriteKey(kStart, 1, 0.0f, 3000000000u, 0.0f, 0.0f);
    WriteKey(kEnd, 1, 1.0f, 3000000000u, 0.0f, 0.0f);
    SetWord(kRef + smp::kRefProperty, 15);  // visible, u32, set
    Run(&sub_825A0548, {kNode, kRef, kStart, kEnd}, 0.5);
    const ModelKey from{1, 0.0f, 3000000000u, 0.0f, 0.0f}, to{1, 1.0f, 3000000000u, 0.0f, 0.0f};
    EXPECT_EQ(Word(kNode + 80), Interpolate(TrackWords::From(image_), from, to, 0.5f, FieldKind::kU32));
    // Between two equal keys a linear segment stays at their value. That relies on plausible
    // constants, so the scrambled set is held to the model alone.
    if (GetParam() == ConstantSet::kPlausible) { EXPECT_EQ(Word(kNode + 80), 0xB2D05E00u); }
    // i32: the keys as signed words give -1294967296; an eased end far past
    // the key saturates.
    WriteKey(kStart, 1, 0.0f, 0, 0.0f, 0.0f);
    WriteKey(kEnd, 3, 1.0f, 2000000000u, 40.0f, 40.0f);
    const uint32_t r3 = Run(&sub_8259FA20, {kStart, kEnd}, 0.5);
    const TrackWords w = TrackWords::From(image_);
    // The sign of this term depends on the set's words: with one equal to 1 it is 20 * c3 + 0.5.
    // The maximum is expected only when it is positive; the model comparison below applies either
    // way.
    if (std::fmaf(40.0f * (w.one - 0.5f), w.c3, 0.5f) > 0.0f) { EXPECT_EQ(r3, 0x7FFFFFFFu); }
    ModelKey a{1, 0.0f, 0, 0.0f, 0.0f}, b{3, 1.0f, 2000000000u, 40.0f, 40.0f};
    EXPECT_EQ(r3, Interpolate(w, a, b, 0.5f, FieldKind::kI32));
}

TEST_P(Keys, AStepSwitchesOnlyWithinEpsOfTheSegmentsEnd) {
    const TrackWords w = TrackWords::From(image_);
    SetWord(kRef + smp::kRefProperty, 11);  // red, i32, set
    WriteKey(kStart, 1, 0.0f, 111, 0.0f, 0.0f);
    WriteKey(kEnd, 0, 1.0f, 222, 0.0f, 0.0f);
    const float near = w.one - w.eps, beyond = w.one + w.eps;
    // Neighbouring floats on either side of one - eps, so the switch is pinned down to a single
    // float step.
    const float inside_low = std::nextafter(near, w.one), outside_low = std::nextafter(near, -1.0e9f);
    struct Case {
        float t;
        uint32_t want;
    };
    // The expected values are for the plausible set. Just past one + eps the step gives the start
    // value 111 again, so the end value belongs to a narrow band and not to everything after it.
    const Case cases[] = {{w.zero, 111}, {0.5f, 111}, {outside_low, 111}, {inside_low, 222}, {w.one, 222},
                          {std::nextafter(beyond, 0.0f), 222}, {std::nextafter(beyond, 1.0e9f), 111}, {kNaN, 222}};
    for (const Case& c : cases) {
        const float g = c.t > w.one ? c.t - w.one : w.one - c.t;
        // A NaN position fails the first comparison and makes g NaN, which counts as within eps
        // and so selects the end key's 222.
        const uint32_t want = std::isnan(g) || g <= w.eps ? 222u : 111u;
        Run(&sub_825A0548, {kNode, kRef, kStart, kEnd}, c.t);
        EXPECT_EQ(Word(kNode + 56), want) << c.t;
        if (GetParam() == ConstantSet::kPlausible) { EXPECT_EQ(want, c.want) << c.t; }
    }
}

TEST_P(Keys, KeysEndingAtTheTopOfTheWindow) {
    const TrackWords w = TrackWords::From(image_);
    // Two 32-byte keys from here fill the last 64 bytes of the 32-bit address space: the second
    // starts at 0xFFFFFFE0 and ends with byte 0xFFFFFFFF, so the address after it wraps to 0.
    constexpr uint32_t kTop = 0xFFFFFFC0u;
    ModelKey a, b;
    Keys2(kSegments[3], 2, FieldKind::kF32, a, b, kTop);
    Run(&sub_8259FB30, {kTop, kTop + 32}, 0.25);
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(last_f1_)), Interpolate(w, a, b, 0.25f, FieldKind::kF32));
    // The same segment as unsigned words: its start value -40 is written as 40.
    Keys2(kSegments[3], 3, FieldKind::kU32, a, b, kTop);
    EXPECT_EQ(Run(&sub_8259FAA8, {kTop, kTop + 32}, 0.25), Interpolate(w, a, b, 0.25f, FieldKind::kU32));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Keys, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
