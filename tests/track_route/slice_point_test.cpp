// The slice points' meaning, on the plausible title constants, in both forms:
// the three stored points, the scaled centre, the twelve points at a title
// distance along a direction, the types that write nothing, the native's
// refusal of the direction types and its adapter's flush-bit rule.
#include "track_route/slice_point.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "slice_route.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::physics::ConstantSet;
using test_support::physics::WriteK;

// Slice 0: points of no pattern. Slice 1: the edge points coincide. Slice
// 2: P1, P0 and P2 on one line along z, 2 apart, so that every direction is
// exact. Slice 3: a centre whose doubling overflows.
const std::vector<SlicePoints> kPoints = {
    {{10.1f, -3.3f, 250.7f}, {6.2f, -3.1f, 251.3f}, {14.0f, -3.5f, 250.1f}},
    {{1.0f, 2.0f, 3.0f}, {5.0f, 6.0f, 7.0f}, {5.0f, 6.0f, 7.0f}},
    {{1.0f, 2.0f, 5.0f}, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 7.0f}},
    {{3.0e38f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
};

class SlicePointMeaning : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { LoadSliceRoute(image_, ConstantSet::kPlausible, kPoints); }

    // Runs SlicePoint with the switch as the test's parameter says and
    // answers the output words.
    std::array<uint32_t, 3> Point(uint64_t type, uint64_t slice, uint64_t section = kSection) {
        ScopedSwitch form{FLAGS_native_track_route_storage_(), GetParam()};
        PPCContext ctx = SliceCall(image_, type, section, slice);
        sub_820F9768(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
        return ReadPointWords(image_, kOut);
    }
    float K(uint32_t address) const { return image_.Read<float>(address); }

    GuestImage image_;
};

TEST_P(SlicePointMeaning, TheStoredPointsAreCopiedWordForWord) {
    EXPECT_EQ(Point(0, 0), Words(kPoints[0].centre));
    EXPECT_EQ(Point(1, 0), Words(kPoints[0].edge_a));
    EXPECT_EQ(Point(2, 0), Words(kPoints[0].edge_b));
    EXPECT_EQ(Point(3, 0), Words(kPoints[0].centre));
    EXPECT_EQ(image_.Read<uint32_t>(kOut - 4), kCanary);
    EXPECT_EQ(image_.Read<uint32_t>(kOut + 12), kCanary);
}

// ((x + x) K4): with K4 = 0.375, P0 = (1, 2, 3) gives (0.75, 1.5, 2.25), and
// a centre whose double overflows gives infinity where x (2 K4) would not.
TEST_P(SlicePointMeaning, TheScaledCentreDoublesThenScales) {
    WriteK(image_, kK4, 0.375f);
    EXPECT_EQ(Point(4, 1), Words({0.75f, 1.5f, 2.25f}));
    EXPECT_EQ(Point(4, 3), Words({INFINITY, 1.5f, 2.25f}));
}

// Each direction type: the start point moved by its distance towards the
// other point (P1 at z = 3, P0 at z = 5, P2 at z = 7).
struct Along {
    const char* name;
    uint32_t type;
    float start_z;
    float sign;  // +1 towards +z
    uint32_t distance;
};

const Along kAlong[] = {
    {"FiveFromEdgeATowardsEdgeB", 5, 3.0f, +1.0f, kD1},
    {"SixFromEdgeBTowardsEdgeA", 6, 7.0f, -1.0f, kD1},
    {"SevenFromTheCentreTowardsEdgeA", 7, 5.0f, -1.0f, kD2},
    {"EightFromTheCentreTowardsEdgeB", 8, 5.0f, +1.0f, kD2},
    {"NineFromEdgeATowardsEdgeB", 9, 3.0f, +1.0f, kD3},
    {"TenFromEdgeBTowardsEdgeA", 10, 7.0f, -1.0f, kD3},
    {"ElevenFromEdgeATowardsEdgeB", 11, 3.0f, +1.0f, kD4},
    {"TwelveFromEdgeBTowardsEdgeA", 12, 7.0f, -1.0f, kD4},
    {"ThirteenFromTheCentreTowardsEdgeA", 13, 5.0f, -1.0f, kD5},
    {"FourteenFromTheCentreTowardsEdgeB", 14, 5.0f, +1.0f, kD5},
    {"FifteenFromTheCentreTowardsEdgeA", 15, 5.0f, -1.0f, kD6},
    {"SixteenFromTheCentreTowardsEdgeB", 16, 5.0f, +1.0f, kD6},
};

TEST_P(SlicePointMeaning, EachDirectionTypeMovesItsDistanceTowardsTheOtherPoint) {
    for (const Along& a : kAlong) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(Point(a.type, 2), Words({1.0f, 2.0f, a.start_z + a.sign * K(a.distance)}));
    }
}

TEST_P(SlicePointMeaning, TheDistancesAreTheTitlesWords) {
    // Other distances than the set's: each type reads its own word.
    const float distances[] = {0.125f, 0.25f, 0.375f, 0.625f, 0.875f, 1.75f};
    const uint32_t words[] = {kD1, kD2, kD3, kD4, kD5, kD6};
    for (int k = 0; k < 6; ++k) WriteK(image_, words[k], distances[k]);
    for (const Along& a : kAlong) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(Point(a.type, 2), Words({1.0f, 2.0f, a.start_z + a.sign * K(a.distance)}));
    }
}

TEST_P(SlicePointMeaning, CoincidentEdgesLeaveTheStartPoint) {
    EXPECT_EQ(Point(5, 1), Words(kPoints[1].edge_a));
    EXPECT_EQ(Point(6, 1), Words(kPoints[1].edge_b));
}

TEST_P(SlicePointMeaning, TypesAbove16WriteNothing) {
    for (uint64_t type : {17ull, 18ull, 0xFFFFFFFFull, 0x80000000ull}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Point(type, 0), (std::array<uint32_t, 3>{kCanary, kCanary, kCanary}));
    }
}

// The section is an unsigned 16-bit index and every register is read as its
// low word: section 0xFFFF0001 is section 1, garbage above either word changes
// nothing.
TEST_P(SlicePointMeaning, OnlyTheLowBitsOfTheSectionAndTheLowWordsCount) {
    EXPECT_EQ(Point(3, 0xDEADBEEF00000002ull, 0xFFFF0001ull), Words(kPoints[2].centre));
    EXPECT_EQ(Point(0xFFFFFFFF00000001ull, 2, 0x0000000700010001ull), Words(kPoints[2].edge_a));
}

// The translated function keeps P2, P1 and P0 as {x, y, z, W} at its frame's
// +80, +96 and +112 and gives each direction type its own record from +128;
// the unit direction's distance lies in the 16 bytes below the frame.
TEST(SlicePointTranslation, KeepsThePointsAndTheDirectionInItsFrame) {
    GuestImage image;
    LoadSliceRoute(image, ConstantSet::kPlausible, kPoints);
    const uint32_t w = image.Read<uint32_t>(test_support::physics::kOneWord);
    ScopedSwitch form{FLAGS_native_track_route_storage_(), false};
    PPCContext ctx = SliceCall(image, 7, kSection, 2);
    sub_820F9768(ctx, image.base());
    const uint32_t frame = kEntryR1 - kSlicePointFrame;
    auto record = [&](uint32_t at) {
        return std::array<uint32_t, 4>{image.Read<uint32_t>(at), image.Read<uint32_t>(at + 4),
                                       image.Read<uint32_t>(at + 8), image.Read<uint32_t>(at + 12)};
    };
    auto with_w = [&](const Point3& p) {
        const auto words = Words(p);
        return std::array<uint32_t, 4>{words[0], words[1], words[2], w};
    };
    EXPECT_EQ(record(frame + 80), with_w(kPoints[2].edge_b));
    EXPECT_EQ(record(frame + 96), with_w(kPoints[2].edge_a));
    EXPECT_EQ(record(frame + 112), with_w(kPoints[2].centre));
    // Type 7: from P0 towards P1, 2 away along -z.
    const float half_w = image.Read<float>(test_support::physics::kOneWord) / 2.0f;
    EXPECT_EQ(record(frame + 128 + 16 * (7 - 5)),
              (std::array<uint32_t, 4>{0u, 0u, std::bit_cast<uint32_t>(-1.0f), std::bit_cast<uint32_t>(half_w)}));
    const uint32_t two = std::bit_cast<uint32_t>(2.0f);
    EXPECT_EQ(record(frame - 16), (std::array<uint32_t, 4>{two, two, two, two}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, SlicePointMeaning, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Native" : "Translated");
});

// The native itself: the direction types are declined before anything is
// written, the others answered.
TEST(SlicePointNative, DeclinesTheDirectionTypesWritingNothing) {
    GuestImage image;
    LoadSliceRoute(image, ConstantSet::kPlausible, kPoints);
    for (uint32_t type = 0; type <= 18; ++type) {
        SCOPED_TRACE(type);
        FillOutput(image);
        const bool answered = track_route::SlicePoint(image.base(), kOut, type, kSection, 0);
        EXPECT_EQ(answered, type < 5 || type > 16);
        if (type >= 5) {
            EXPECT_EQ(ReadPointWords(image, kOut), (std::array<uint32_t, 3>{kCanary, kCanary, kCanary}));
        }
    }
}

// With the switch on, the override runs the translated body for the declined
// types only, on the context it was given.
TEST(SlicePointOverride, RunsTheTranslationForTheDeclinedTypesOnly) {
    GuestImage image;
    LoadSliceRoute(image, ConstantSet::kPlausible, kPoints);
    test_support::FakeCallees fakes(image);
    fakes.BindBody(kSlicePoint);
    ScopedSwitch form{FLAGS_native_track_route_storage_(), true};
    std::vector<uint64_t> types;
    for (uint64_t type = 0; type <= 18; ++type) types.push_back(type);
    types.push_back(0xFFFFFFFFull);
    for (uint64_t type : types) {
        PPCContext ctx = SliceCall(image, type, kSection, 2);
        sub_820F9768(ctx, image.base());
    }
    std::vector<uint64_t> run;
    for (const auto& call : fakes.CallsTo(kSlicePoint)) {
        run.push_back(call.at_entry.r4);
        EXPECT_EQ(call.at_entry.r3, kOut);
        EXPECT_EQ(call.at_entry.r5, kSection);
        EXPECT_EQ(call.at_entry.r6, 2u);
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r1), kEntryR1);
    }
    EXPECT_EQ(run, (std::vector<uint64_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

// The adapter clears both flush bits whenever either is set, in the context's
// image and in the host's mode, for answered and declined types alike; the
// translated function leaves the same mode.
TEST(SlicePointOverride, ClearsTheFlushBitsWheneverTheyAreSet) {
    GuestImage image;
    LoadSliceRoute(image, ConstantSet::kPlausible, kPoints);
    const unsigned host = _mm_getcsr();
    for (bool native : {true, false}) {
        ScopedSwitch form{FLAGS_native_track_route_storage_(), native};
        for (uint32_t entry : {0x9FC0u, 0x1FC0u, 0x9F80u, 0x1F80u}) {
            for (uint64_t type : {0ull, 4ull, 7ull, 17ull}) {
                SCOPED_TRACE(testing::Message() << (native ? "native" : "translated") << " entry 0x" << std::hex
                                                << entry << " type " << std::dec << type);
                PPCContext ctx = SliceCall(image, type, kSection, 2, entry);
                _mm_setcsr(entry);
                sub_820F9768(ctx, image.base());
                const unsigned left = _mm_getcsr();
                _mm_setcsr(host);
                EXPECT_EQ(ctx.fp_control, entry & ~guest::kFlushBits);
                EXPECT_EQ(left & guest::kFlushBits, 0u);
            }
        }
    }
}

TEST(SlicePointOverride, LogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_SLICE_POINT_ONCE_LOG", "slice-point-once", [] {
        GuestImage image;
        LoadSliceRoute(image, ConstantSet::kPlausible, kPoints);
        ScopedSwitch form{FLAGS_native_track_route_storage_(), true};
        for (uint64_t type : {0ull, 3ull, 9ull, 17ull}) {
            PPCContext ctx = SliceCall(image, type, kSection, 0);
            sub_820F9768(ctx, image.base());
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    const auto found = labels.find("sub_820F9768 TrackRoute::SlicePoint");
    ASSERT_NE(found, labels.end());
    EXPECT_EQ(found->second, 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
