// The key curves, native against translated: EaseInteger, CubicFloat and
// CubicInteger on one table of segments (t at 0, 1, NaN and outside the
// segment, values that saturate an i32, tangent angles at the last the
// runtime's tangent takes and past it, where the cubic natives decline and
// the translation's own tangent gives the same words), a track applied
// through them with the switch either way, keys that end at 2^32, and the
// first-call lines.
#include "ui_movies/key_curves.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "guest/fp_mode.h"
#include "natives_fixture.h"
#include "qel_pch.h"
#include "records/exit_list.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"
#include "ui_movies/override_table.h"

namespace ui_movie_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace smp = ui_movies::sampling;

constexpr uint32_t kStart = kFile, kEnd = kFile + smp::kKeyBytes;
// The largest single the runtime's tangent takes, and the next single up,
// which is also the single nearest 298,156,826.86.
constexpr float kLastAngle = 298156800.0f, kPastAngle = 298156832.0f;
static_assert(kLastAngle <= 298156826.8647902 && kPastAngle > 298156826.8647902 && kPastAngle - kLastAngle == 32.0f);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Translated callers open frames below r1 (the tangent's among them).
constexpr uint32_t kFrames = 0x1000u;

uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }

struct Curve {
    const char* name;
    PPCFunc* function;
    bool float_result, cubic;
};
const Curve kCurves[] = {
    {"EaseInteger", &sub_8259FA20, false, false},
    {"CubicFloat", &sub_8259FB30, true, true},
    {"CubicInteger", &sub_8259FC18, false, true},
};

// A segment: the keys' values (as floats; i32 curves take their integer
// words), the end key's shape words p and q, the factor.
struct Segment {
    const char* what;
    float a, b, p, q, t;
    bool tangents_taken;  // the cubic natives accept
};
const Segment kSegments[] = {
    {"inside", 12345.67f, 9876543.0f, 0.3f, -0.7f, 0.4375f, true},
    {"inside, irregular", -7771.3f, 2468013.5f, 1.1f, 0.61f, 0.713f, true},
    {"small values", 0.37f, 2.5f, 1.1f, -0.61f, 0.713f, true},
    {"a tangent near a right angle", -0.37f, 2.5f, 1.5707963f, 1.1f, 0.41f, true},
    {"t = 0", 12345.67f, 9876543.0f, 0.3f, -0.7f, 0.0f, true},
    {"t = 1", 12345.67f, 9876543.0f, 0.3f, -0.7f, 1.0f, true},
    {"t NaN", 12345.67f, 9876543.0f, 0.3f, -0.7f, kNaN, true},
    {"past the end", -40.0f, 90.0f, 1.2f, 0.1f, 1.75f, true},
    {"before the start", -40.0f, 90.0f, 1.2f, 0.1f, -0.5f, true},
    {"values past the i32 range", 2.0e9f, -2.0e9f, 1.4f, 1.5f, 0.3f, true},
    {"p at the last angle", 10.0f, 250.0f, kLastAngle, 0.2f, 0.5f, true},
    {"q at minus the last angle", 10.0f, 250.0f, 0.2f, -kLastAngle, 0.5f, true},
    {"p past it", 10.0f, 250.0f, kPastAngle, 0.2f, 0.5f, false},
    {"q past minus it", 10.0f, 250.0f, 0.2f, -kPastAngle, 0.5f, false},
    {"p infinite", 10.0f, 250.0f, kInfinity, 0.2f, 0.5f, false},
    {"q NaN", 10.0f, 250.0f, 0.2f, kNaN, 0.5f, false},
};

class KeyCurves : public NativeTest {
protected:
    KeyCurves() { exit_list::ResetForTesting(); }
    ~KeyCurves() override { exit_list::ResetForTesting(); }

    // A key's words where the guest's sums put them.
    void Key(uint32_t at, uint32_t type, float time, uint32_t value, float q = 0.0f, float p = 0.0f) const {
        image_.Write<uint32_t>(at + smp::kType, type);
        image_.Write<uint32_t>(at + smp::kTime, F(time));
        image_.Write<uint32_t>(at + smp::kValue, value);
        image_.Write<uint32_t>(at + smp::kShapeQ, F(q));
        image_.Write<uint32_t>(at + smp::kShapeP, F(p));
    }
    static uint32_t Value(float v, bool integer) {
        return integer ? static_cast<uint32_t>(static_cast<int32_t>(v)) : F(v);
    }
    void Keys(const Segment& s, bool integer, uint32_t start = kStart, uint32_t end = kEnd) const {
        Key(start, smp::kLinear, 1.3f, Value(s.a, integer));
        Key(end, smp::kCubic, 4.15f, Value(s.b, integer), s.q, s.p);
    }

    // Both forms of `function` from one entry (flush bits set, garbage in
    // the high words): the same guest words and answer; the register the
    // curve does not answer in is the callee's scratch. Both clear the flush
    // bits (the translation enters scalar code at once).
    test_support::DifferentialOutcome Compare(const Curve& curve, uint32_t start, uint32_t end, double t) const {
        PPCContext ctx = Entry(start, end);
        ctx.f1 = t;
        const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
        test_support::DifferentialOutcome outcome =
            test_support::RunBothForms(image_, ctx, curve.function, FLAGS_native_ui_movies_storage_(), frames);
        const char* scratch = curve.float_result ? "r3:" : "f1:";
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind(scratch, 0) != 0) ADD_FAILURE() << difference;
        }
        EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u);
        if (!curve.float_result) {
            EXPECT_EQ(outcome.native.r3 >> 32, 0u) << "r3 zero-extended";
        }
        return outcome;
    }
};

TEST_P(KeyCurves, EverySegmentGivesTheTranslationsWords) {
    for (const Curve& curve : kCurves) {
        for (const Segment& s : kSegments) {
            SCOPED_TRACE(std::string(curve.name) + ": " + s.what);
            Keys(s, !curve.float_result);
            Compare(curve, kStart, kEnd, s.t);
            if (curve.cubic) {
                const bool taken = curve.float_result
                                       ? ui_movies::CubicFloat(image_.base(), kStart, kEnd, s.t).has_value()
                                       : ui_movies::CubicInteger(image_.base(), kStart, kEnd, s.t).has_value();
                EXPECT_EQ(taken, s.tangents_taken);
            }
        }
    }
}

// 3.0e9 reached from i32 keys (0 and 375,000,000 eased at t = 2 with flat
// shape words: 8 b) stores 0x7FFFFFFF; the same keys on a u32 field (its
// curve translated in either form) store 0xB2D05E00. Through ApplyTrack,
// whose calls reach the overrides, with the switch either way.
TEST_P(KeyCurves, ATrackThroughTheCurvesWritesTheSameFieldsAndSaturates) {
    constexpr uint32_t kNode = test_support::kScratch + 0x20000, kRef = test_support::kScratch + 0x21000;
    struct Field {
        const char* what;
        uint32_t property, offset;
        bool integer;
    };
    // Set properties of each kind: alpha (f32), red (i32), the u32 at +80.
    const Field fields[] = {{"f32", 4, 28, false}, {"i32", 11, 56, true}, {"u32", 15, 80, true}};
    for (const Field& field : fields) {
        for (const uint32_t type : {smp::kCubic, smp::kEased}) {
            for (const Segment& s : {kSegments[1], kSegments[3], kSegments[9], kSegments[12]}) {
                SCOPED_TRACE(std::string(field.what) + " type " + std::to_string(type) + ": " + s.what);
                Keys(s, field.integer);
                image_.Write<uint32_t>(kEnd + smp::kType, type);
                image_.Write<uint32_t>(kRef + smp::kRefProperty, field.property);
                PPCContext ctx = Entry(kNode, kRef);
                ctx.r5 = kGarbage | kStart;
                ctx.r6 = kGarbage | kEnd;
                ctx.f1 = s.t;
                const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
                const test_support::DifferentialOutcome outcome =
                    test_support::RunBothForms(image_, ctx, &sub_825A0548, FLAGS_native_ui_movies_storage_(), frames);
                for (const std::string& difference : outcome.differences) {
                    if (difference.rfind("f1:", 0) != 0 && difference.rfind("r3:", 0) != 0) ADD_FAILURE() << difference;
                }
            }
        }
    }
    // The saturating segment, written by the native EaseInteger and by the
    // translated EaseUnsigned.
    Key(kStart, smp::kLinear, 1.0f, 0);
    Key(kEnd, smp::kEased, 3.5f, 375000000u);
    test_support::ScopedSwitch on(FLAGS_native_ui_movies_storage_(), true);
    for (const auto& [property, offset, want] : {std::tuple{11u, 56u, 0x7FFFFFFFu}, {15u, 80u, 0xB2D05E00u}}) {
        image_.Write<uint32_t>(kRef + smp::kRefProperty, property);
        PPCContext ctx = Entry(kNode, kRef);
        ctx.r5 = kStart;
        ctx.r6 = kEnd;
        ctx.f1 = 2.0;
        sub_825A0548(ctx, image_.base());
        EXPECT_EQ(Word(kNode + offset), want) << property;
    }
    EXPECT_EQ(ui_movies::EaseInteger(image_.base(), kStart, kEnd, 2.0), 0x7FFFFFFFu);
}

// Keys whose words run past 2^32: the end key at 0xFFFFFFF8 (its value at
// 0, q at 4, p at 8), the start key at 0xFFFFFFF0, whose value shares the
// end key's type word. The same answers as the keys laid out at kStart.
TEST_P(KeyCurves, KeysEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTopStart = 0xFFFFFFF0u, kTopEnd = 0xFFFFFFF8u;
    for (const Curve& curve : kCurves) {
        SCOPED_TRACE(curve.name);
        const Segment& s = kSegments[1];
        Keys(s, !curve.float_result);
        const test_support::DifferentialOutcome laid_out = Compare(curve, kStart, kEnd, s.t);
        Key(kTopStart, smp::kLinear, 1.3f, 0);
        Key(kTopEnd, smp::kCubic, 4.15f, Value(s.b, !curve.float_result), s.q, s.p);
        image_.Write<uint32_t>(kTopStart + smp::kValue, Value(s.a, !curve.float_result));
        EXPECT_EQ(Word(0x0u), Value(s.b, !curve.float_result));
        EXPECT_EQ(Word(0x8u), F(s.p));
        const test_support::DifferentialOutcome top = Compare(curve, kTopStart, kTopEnd, s.t);
        if (curve.float_result) {
            EXPECT_EQ(std::bit_cast<uint64_t>(top.native.f1), std::bit_cast<uint64_t>(laid_out.native.f1));
        } else {
            EXPECT_EQ(top.native.r3, laid_out.native.r3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, KeyCurves, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

// Each curve's override called with the switch on, off and on again, and a
// cubic one's declined calls: one line per label, none for a call that
// declined.
void CallTheCurves(const test_support::GuestImage& image, float p) {
    image.Write<uint32_t>(kEnd + smp::kShapeP, F(p));
    for (const bool native : {true, false, true}) {
        test_support::ScopedSwitch s(FLAGS_native_ui_movies_storage_(), native);
        for (const Curve& curve : kCurves) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kStart;
            ctx.r4 = kEnd;
            ctx.f1 = 0.5;
            curve.function(ctx, image.base());
        }
    }
}

// The curves' own lines of a child that calls them with the angles (the
// translation's tangent may log the runtime's).
std::map<std::string, int> LabelsOfAChild(const char* variable, const std::vector<float>& angles) {
    const std::map<std::string, int> all =
        test_support::NativeLabelCounts(test_support::LogOfAChild(variable, "key-curves-once", [&angles] {
            ui_movies::ForgetKeyCurveFirstCallsForTesting();
            test_support::GuestImage image;
            test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
            for (const float p : angles) CallTheCurves(image, p);
        }));
    std::map<std::string, int> curves;
    for (const guest::OverrideRow& row : ui_movies::kKeyCurveOverrides) {
        if (all.contains(row.name)) curves[row.name] = all.at(row.name);
    }
    return curves;
}

TEST(KeyCurveOnceLines, EachCurveLogsItsLabelOnceAndADeclinedCallNone) {
    const std::map<std::string, int> declined = LabelsOfAChild("QEL_KEY_CURVE_DECLINED_LOG", {kPastAngle});
    EXPECT_EQ(declined, (std::map<std::string, int>{{"sub_8259FA20 EaseInteger", 1}}));
    const std::map<std::string, int> labels = LabelsOfAChild("QEL_KEY_CURVE_ONCE_LOG", {kPastAngle, 0.25f, 0.5f});
    for (const guest::OverrideRow& row : ui_movies::kKeyCurveOverrides) {
        const auto it = labels.find(row.name);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << row.name;
    }
    EXPECT_EQ(labels.size(), ui_movies::kKeyCurveOverrides.size());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_natives_test
