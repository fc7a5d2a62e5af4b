// Locating a point against a slice, on the scrambled title words (CH
// 0.46875, C0 -0.03125, the height floor 0.34375, the kind term 0.4375):
// every case runs both forms and compares every word written, r3 and the
// flush bits, AlongSlice's neighbouring position included; the tables check
// what the native answers. On the road's slices of width 8 the band half K
// is 3.75, the road band D = K + CH is 4.21875, and the shoulder bounds are
// -5.25 and 6 (shoulders 1.5 and 2.25) or -4 and 4.1875 (0.25 and 0.4375).
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "locating_route.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test::locating {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr float kInf = std::numeric_limits<float>::infinity();
float Up(float v) { return std::nextafter(v, kInf); }
float Down(float v) { return std::nextafter(v, -kInf); }

// The x of a slice of sections 0 to 2, which run on from x = 16 with 3, 2
// and 2 slices.
float SliceX(int16_t section, int16_t offset) {
    constexpr int kFirstSlice[] = {0, 3, 5};
    return kFirstX + kSliceLength * static_cast<float>(kFirstSlice[section] + offset);
}

constexpr Locator kAll[] = {Locator::kAlongSlice, Locator::kLocateShoulder, Locator::kLocateAt, Locator::kOnSlice};
constexpr Position kUntouched = {static_cast<int16_t>(kStackCanary >> 16), static_cast<int16_t>(kStackCanary & 0xFFFF)};

class Locating : public testing::Test {
protected:
    void SetUp() override { LoadLocating(image_); }

    Located Run(Locator locator, int16_t section, int16_t offset, float x, float y, float z,
                uint32_t score = kScore) {
        WritePosition(image_, section, offset);
        WritePoint(image_, x, y, z);
        image_.Write<uint32_t>(kScore, kScoreCanary);
        for (Locator each : kAll) image_.Write<uint32_t>(NeighbourAddress(each), kStackCanary);
        return LocateBothForms(image_, locator, LocateCall(image_, locator, score));
    }

    GuestImage image_;
};

// The x of slice (0, 1) and the along cases round it: on the slice within
// +-slice_length (2.5) inclusive, ahead or behind a hair beyond.
constexpr float kCentreX = kFirstX + kSliceLength;  // 18.5
struct AlongCase {
    const char* name;
    float x;
    uint32_t along;
};
const AlongCase kAlongCases[] = {
    {"centre", kCentreX, 0},
    {"exactly slice_length ahead", 21.0f, 0},
    {"a hair inside slice_length ahead", Down(21.0f), 0},
    {"a hair beyond slice_length ahead", Up(21.0f), 1},
    {"exactly slice_length behind", 16.0f, 0},
    {"a hair inside slice_length behind", Up(16.0f), 0},
    {"a hair beyond slice_length behind", Down(16.0f), 2},
    {"far ahead", 40.0f, 1},
    {"far behind", -3.0f, 2},
};

// The across cases of slice (0, 1): across is -z.
struct AcrossCase {
    const char* name;
    float z;
    uint32_t across;
};
const AcrossCase kAcrossCases[] = {
    {"on the centre line", 0.0f, 0},
    {"exactly on the road band +D", -4.21875f, 0},
    {"a hair inside +D", Up(-4.21875f), 0},
    {"a hair beyond +D", Down(-4.21875f), 4},
    {"exactly on the road band -D", 4.21875f, 0},
    {"a hair inside -D", Down(4.21875f), 0},
    {"a hair beyond -D", Up(4.21875f), 3},
    {"exactly on the positive shoulder's bound", -6.0f, 4},
    {"a hair inside the positive shoulder", Up(-6.0f), 4},
    {"a hair beyond the positive shoulder", Down(-6.0f), 6},
    {"exactly on the negative shoulder's bound", 5.25f, 3},
    {"a hair inside the negative shoulder", Down(5.25f), 3},
    {"a hair beyond the negative shoulder", Up(5.25f), 5},
};

// The tests' order: along first, then 5, 6, 3, 4. Locate (inside OnSlice)
// knows no 3 or 4; OnSlice answers 1 where Locate answers 0.
uint32_t Expected(Locator locator, uint32_t along, uint32_t across) {
    switch (locator) {
        case Locator::kAlongSlice: return along;
        case Locator::kLocateShoulder:
        case Locator::kLocateAt: return along != 0 ? along : across;
        case Locator::kOnSlice: return along == 0 && across != 5 && across != 6 ? 1 : 0;
    }
    return 99;
}

TEST_F(Locating, GridAroundOneSliceAtTheExactBounds) {
    for (const AlongCase& a : kAlongCases)
        for (const AcrossCase& c : kAcrossCases)
            for (Locator locator : kAll) {
                SCOPED_TRACE(testing::Message() << Name(locator) << ": " << a.name << ", " << c.name);
                const Located got = Run(locator, 0, 1, a.x, kRoadY, c.z);
                EXPECT_EQ(got.r3, Expected(locator, a.along, c.across));
                // Off the slice along the route the neighbour is (0, 2)
                // either way (offset + 1, already normal); on it, nothing.
                const Position neighbour = a.along != 0 ? Position{0, 2} : kUntouched;
                EXPECT_EQ(got.neighbour, neighbour);
                if (locator == Locator::kOnSlice && got.r3 == 0) {
                    EXPECT_EQ(got.score, kScoreCanary);
                }
            }
}

// Section 2's shoulders (0.25 and 0.4375) are narrower than CH: beyond the
// road band there is no shoulder, only beyond it.
TEST_F(Locating, NarrowShouldersReportBeyondNeverBeside) {
    const struct {
        const char* name;
        float z;
        uint32_t outcode;
    } cases[] = {
        {"exactly on the negative shoulder's bound -4", 4.0f, 0},
        {"a hair beyond -4, inside the band", Up(4.0f), 5},
        {"beyond the band -D", Up(4.21875f), 5},
        {"exactly on the positive shoulder's bound 4.1875", -4.1875f, 0},
        {"a hair beyond 4.1875, inside the band", Down(-4.1875f), 6},
        {"beyond the band +D", Down(-4.21875f), 6},
    };
    const float x = SliceX(2, 0);
    for (const auto& c : cases)
        for (Locator locator : {Locator::kLocateShoulder, Locator::kLocateAt}) {
            SCOPED_TRACE(testing::Message() << Name(locator) << ": " << c.name);
            EXPECT_EQ(Run(locator, 2, 0, x, kRoadY, c.z).r3, c.outcode);
        }
}

// The neighbouring position AlongSlice leaves: offset + 1 whichever side,
// normalised only ahead (Normalize's answer ignored).
TEST_F(Locating, NeighbourIsOffsetPlusOneNormalisedOnlyAhead) {
    const struct {
        const char* name;
        int16_t section, offset;
        float along;
        uint32_t outcode;
        Position neighbour;
    } cases[] = {
        {"ahead of a section's last slice: the next section's first", 0, 2, 3.0f, 1, {1, 0}},
        {"behind a section's last slice: one past its end, not normalised", 0, 2, -3.0f, 2, {0, 3}},
        {"behind a section's first slice: plus one, not minus one", 1, 0, -3.0f, 2, {1, 1}},
        {"behind the route's first slice", 0, 0, -3.0f, 2, {0, 1}},
        {"ahead of the route's last slice: clamped there", 2, 1, 3.0f, 1, {2, 1}},
        {"ahead within a section", 1, 0, 3.0f, 1, {1, 1}},
    };
    for (const auto& c : cases)
        for (Locator locator : kAll) {
            SCOPED_TRACE(testing::Message() << Name(locator) << ": " << c.name);
            const Located got = Run(locator, c.section, c.offset, SliceX(c.section, c.offset) + c.along, kRoadY, 0.0f);
            EXPECT_EQ(got.r3, locator == Locator::kOnSlice ? 0u : c.outcode);
            EXPECT_EQ(got.neighbour, c.neighbour);
        }
}

// With a negative slice_length nothing lies on the slice along the route,
// and C0 alone splits ahead from behind: strictly below it is behind.
TEST(LocatingSplit, BelowC0IsBehindNotBelowIsAhead) {
    GuestImage image;
    LoadLocating(image, LocatingRoute(-1.0f));
    const float c0 = test_support::physics::TitleK(kC0, test_support::physics::ConstantSet::kScrambled);
    const struct {
        const char* name;
        float along;
        uint32_t outcode;
    } cases[] = {
        {"exactly C0", c0, 1},
        {"halfway from C0 to zero", c0 / 2, 1},
        {"zero", 0.0f, 1},
        {"a hair below C0", Down(kCentreX + c0) - kCentreX, 2},
        {"twice C0", 2 * c0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePosition(image, 0, 1);
        WritePoint(image, kCentreX + c.along, kRoadY, 0.0f);
        EXPECT_EQ(LocateBothForms(image, Locator::kAlongSlice, LocateCall(image, Locator::kAlongSlice)).r3,
                  c.outcode);
    }
}

TEST_F(Locating, NaNCoordinateCountsAsOnTheSlice) {
    const float nan = std::bit_cast<float>(0x7FC12345u);
    const struct {
        const char* name;
        float x, y, z;
    } points[] = {
        {"x", nan, kRoadY, -20.0f},
        {"z", 40.0f, kRoadY, nan},
        {"y", kCentreX, nan, 0.0f},
    };
    for (const auto& p : points) {
        for (Locator locator : {Locator::kAlongSlice, Locator::kLocateShoulder, Locator::kLocateAt}) {
            SCOPED_TRACE(testing::Message() << Name(locator) << ": NaN " << p.name);
            const Located got = Run(locator, 0, 1, p.x, p.y, p.z);
            // With x or z NaN the other coordinate alone would put the
            // point off the slice.
            EXPECT_EQ(got.r3, 0u);
            EXPECT_EQ(got.neighbour, kUntouched);
        }
        SCOPED_TRACE(testing::Message() << "OnSlice: NaN " << p.name);
        const Located got = Run(Locator::kOnSlice, 0, 1, p.x, p.y, p.z);
        EXPECT_EQ(got.r3, 1u);
        EXPECT_TRUE(std::isnan(std::bit_cast<float>(got.score))) << std::hex << got.score;
    }
}

// OnSlice's score on slice (0, 1) for a point 1.5 along and 2 across (plane
// term 6.25) at height gaps dy: the squared gap, C0 below the floor (0.34375).
TEST_F(Locating, ScoreHeightTerm) {
    const struct {
        const char* name;
        float dy, score;
    } cases[] = {
        {"at the slice's height: C0", 0.0f, 6.21875f},
        {"a gap whose square is below the floor: C0", 0.5f, 6.21875f},
        {"a gap whose square is above the floor", 0.625f, 6.640625f},
        {"below the slice", -1.0f, 7.25f},
        {"well above", 2.0f, 10.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Located got = Run(Locator::kOnSlice, 0, 1, kCentreX + 1.5f, kRoadY + c.dy, -2.0f);
        EXPECT_EQ(got.r3, 1u);
        EXPECT_EQ(std::bit_cast<float>(got.score), c.score);
    }
}

TEST_F(Locating, ScoreFloorIsStrict) {
    namespace physics = test_support::physics;
    const float h = 0.390625f;  // 0.625 squared
    physics::WriteK(image_, kHeightFloor, h);
    EXPECT_EQ(std::bit_cast<float>(Run(Locator::kOnSlice, 0, 1, kCentreX + 1.5f, kRoadY + 0.625f, -2.0f).score),
              6.25f + h);
    physics::WriteK(image_, kHeightFloor, Up(h));
    EXPECT_EQ(std::bit_cast<float>(Run(Locator::kOnSlice, 0, 1, kCentreX + 1.5f, kRoadY + 0.625f, -2.0f).score),
              6.25f + physics::TitleK(kC0, physics::ConstantSet::kScrambled));
}

// The kind term (0.4375) joins the height term for section kinds 1 to 4,
// the low four bits of the kind byte.
TEST_F(Locating, ScoreKindTerm) {
    const struct {
        uint8_t kind_byte;
        bool term;
    } cases[] = {{0x00, false}, {0x01, true}, {0x02, true}, {0x04, true}, {0x05, false}, {0x0F, false},
                 {0x30, false}, {0x31, true}, {0x34, true}, {0xF5, false}, {0x10, false}};
    for (const auto& c : cases)
        for (float dy : {0.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << "kind byte 0x" << std::hex << int{c.kind_byte} << " dy " << dy);
            image_.Write<uint8_t>(SectionRecord(image_, 0) + 2, c.kind_byte);
            const float height = dy == 0 ? -0.03125f : 4.0f;
            const Located got = Run(Locator::kOnSlice, 0, 1, kCentreX + 1.5f, kRoadY + dy, -2.0f);
            EXPECT_EQ(std::bit_cast<float>(got.score), 6.25f + (c.term ? height + 0.4375f : height));
        }
}

// The plane term fma(dx, dx, dz dz) is rounded once: dx = 1 + 2^-12 and
// dz = 2^-12 give 1 + 2^-11 + 2^-23 fused, 1 + 2^-11 with the square rounded.
TEST_F(Locating, ScorePlaneTermIsFused) {
    const float dx = 1.0f + std::ldexp(1.0f, -12);
    const float dz = std::ldexp(1.0f, -12);
    const Located got = Run(Locator::kOnSlice, 0, 1, kCentreX + dx, kRoadY, -dz);
    const float fused = 1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -23);
    EXPECT_EQ(std::bit_cast<float>(got.score), fused - 0.03125f);
}

TEST_F(Locating, OnSliceWithoutScoreWritesNothing) {
    const uint32_t low_word = image_.Read<uint32_t>(0);
    for (float x : {kCentreX, 40.0f}) {
        SCOPED_TRACE(x);
        const Located got = Run(Locator::kOnSlice, 0, 1, x, kRoadY, 0.0f, 0);
        EXPECT_EQ(got.r3, x == kCentreX ? 1u : 0u);
        EXPECT_EQ(got.score, kScoreCanary);
        EXPECT_EQ(image_.Read<uint32_t>(0), low_word);
    }
}

// Section 3's box is +-0.5 round its slice, widened by CM (1.1875): a point
// 2 along lies on the slice (slice_length 2.5) but outside the box.
TEST_F(Locating, OnSliceOutsideTheSectionBoxAnswersZero) {
    EXPECT_EQ(Run(Locator::kLocateShoulder, 3, 0, kApartX + 2.0f, kRoadY, 0.0f).r3, 0u);
    const Located outside = Run(Locator::kOnSlice, 3, 0, kApartX + 2.0f, kRoadY, 0.0f);
    EXPECT_EQ(outside.r3, 0u);
    EXPECT_EQ(outside.score, kScoreCanary);
    EXPECT_EQ(Run(Locator::kOnSlice, 3, 0, kApartX + 1.5f, kRoadY, 0.0f).r3, 1u);
}

// Entered with flush-to-zero and denormals-are-zero set, the adapters clear
// them: a plane term of 2^-140 survives (C0 written as +0 here).
TEST_F(Locating, EnteringWithTheFlushBitsSetKeepsDenormals) {
    test_support::physics::WriteK(image_, kC0, 0.0f);
    WritePosition(image_, 3, 0);
    WritePoint(image_, kApartX, kRoadY, std::ldexp(1.0f, -70));
    const PPCContext ctx = LocateCall(image_, Locator::kOnSlice, kScore, test_support::kDefaultFpControl | 0x8040u);
    // The host runs in the mode the context says, as a guest caller leaves it.
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(ctx.fp_control);
    const Located got = LocateBothForms(image_, Locator::kOnSlice, ctx);
    _mm_setcsr(saved);
    EXPECT_EQ(got.r3, 1u);
    EXPECT_EQ(got.score, 0x00000200u);  // 2^-140
}

// Each native's label once however often it runs, Locate's from inside OnSlice.
TEST(LocatingNatives, LogTheirLabelsOnce) {
    const std::string text = test_support::LogOfAChild("QEL_LOCATING_ONCE_LOG", "route-locating-once", [] {
        GuestImage image;
        LoadLocating(image);
        WritePosition(image, 0, 1);
        WritePoint(image, kCentreX, kRoadY, 0.0f);
        for (int pass = 0; pass < 3; ++pass)
            for (Locator locator : kAll) LocateBothForms(image, locator, LocateCall(image, locator));
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FAE78 TrackRoute::AlongSlice", "sub_820FAF88 TrackRoute::Locate",
                              "sub_820FB030 TrackRoute::LocateShoulder", "sub_820FB888 TrackRoute::LocateAt",
                              "sub_820FB1B8 TrackRoute::OnSlice"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test::locating
