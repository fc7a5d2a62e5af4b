// TrackRoute::UnitDirection, which has only its translated form: the unit
// vector from b towards a and the distance, the zero vector for coincident
// points and for points so close that the square of their distance is below
// the normal singles (the vector unit flushes it), its words below the
// caller's r1, its aligned stores and the mode it leaves.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "slice_route.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::kOneWord;

constexpr uint32_t kA = test_support::kScratch + 0x2000;
constexpr uint32_t kB = test_support::kScratch + 0x2010;
constexpr uint32_t kDirection = test_support::kScratch + 0x2100;  // 16-aligned

class UnitDirection : public testing::Test {
protected:
    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, ConstantSet::kPlausible);
        image_.Write<float>(kOneWord, 1.25f);  // W, not 1: its lane shows the factor
        for (uint32_t at = kDirection - 16; at < kDirection + 32; at += 4) image_.Write<uint32_t>(at, kCanary);
        for (uint32_t at = kEntryR1 - 32; at < kEntryR1 + 8; at += 4) image_.Write<uint32_t>(at, kCanary);
    }

    // Runs the direction from b to a with the output at `out`; answers f1.
    double Run(const Point3& a, const Point3& b, uint32_t out = kDirection,
               uint32_t entry = test_support::kDefaultFpControl) {
        for (uint32_t k = 0; k < 3; ++k) {
            image_.Write<float>(kA + 4 * k, (&a.x)[k]);
            image_.Write<float>(kB + 4 * k, (&b.x)[k]);
        }
        ctx_ = test_support::MakeContext(kEntryR1);
        ctx_.r3 = out;
        ctx_.r4 = kA;
        ctx_.r5 = kB;
        ctx_.fp_control = entry;
        sub_820F8FA0(ctx_, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx_.r1), kEntryR1);
        return ctx_.f1;
    }
    std::array<float, 4> Read4(uint32_t address) const {
        return {image_.Read<float>(address), image_.Read<float>(address + 4), image_.Read<float>(address + 8),
                image_.Read<float>(address + 12)};
    }
    std::array<uint32_t, 4> Words4(uint32_t address) const {
        return {image_.Read<uint32_t>(address), image_.Read<uint32_t>(address + 4), image_.Read<uint32_t>(address + 8),
                image_.Read<uint32_t>(address + 12)};
    }

    GuestImage image_;
    PPCContext ctx_{};
};

// Along one axis every step is exact: the direction, W over the distance in
// the fourth lane, the distance in f1 and in all four words below r1.
TEST_F(UnitDirection, GivesTheUnitVectorFromBTowardsA) {
    EXPECT_EQ(Run({1.0f, 2.0f, -1.0f}, {1.0f, 2.0f, 3.0f}), 4.0);
    EXPECT_EQ(Read4(kDirection), (std::array<float, 4>{0.0f, 0.0f, -1.0f, 1.25f / 4.0f}));
    EXPECT_EQ(Read4(kEntryR1 - 16), (std::array<float, 4>{4.0f, 4.0f, 4.0f, 4.0f}));
    // Nothing else below or above r1, nor around the output.
    EXPECT_EQ(image_.Read<uint32_t>(kEntryR1 - 20), kCanary);
    EXPECT_EQ(image_.Read<uint32_t>(kEntryR1), kCanary);
    EXPECT_EQ(image_.Read<uint32_t>(kDirection - 4), kCanary);
    EXPECT_EQ(image_.Read<uint32_t>(kDirection + 16), kCanary);
}

// Off the axes the one Newton step on the reciprocal root gives the direction
// to within a few units in the last place.
TEST_F(UnitDirection, NormalisesAnyDirection) {
    const double length = Run({3.0f, 4.0f, 12.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(static_cast<float>(length), 13.0f);
    const std::array<float, 4> u = Read4(kDirection);
    EXPECT_FLOAT_EQ(u[0], 3.0f / 13.0f);
    EXPECT_FLOAT_EQ(u[1], 4.0f / 13.0f);
    EXPECT_FLOAT_EQ(u[2], 12.0f / 13.0f);
    EXPECT_FLOAT_EQ(u[3], 1.25f / 13.0f);
}

// Coincident points, and points whose squared distance (1e-40) is a denormal
// that the vector unit flushes: four zeros out and below r1, f1 = 0 (scalar
// arithmetic would have given (1, 0, 0)).
TEST_F(UnitDirection, GivesZerosWhenTheSquaredDistanceIsZero) {
    const std::pair<Point3, Point3> coincident[] = {{{5.0f, 6.0f, 7.0f}, {5.0f, 6.0f, 7.0f}},
                                                    {{-0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, 0.0f}}};
    for (const auto& [a, b] : coincident) {
        EXPECT_EQ(Run(a, b), 0.0);
        EXPECT_EQ(Words4(kDirection), (std::array<uint32_t, 4>{0, 0, 0, 0}));
        EXPECT_EQ(Words4(kEntryR1 - 16), (std::array<uint32_t, 4>{0, 0, 0, 0}));
    }
    EXPECT_EQ(Run({1.0e-20f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}), 0.0);
    EXPECT_EQ(Words4(kDirection), (std::array<uint32_t, 4>{0, 0, 0, 0}));
}

// The output goes to r3 rounded down to 16 bytes, as the vector store has it.
TEST_F(UnitDirection, StoresTheOutputAtItsAlignedBlock) {
    for (uint32_t offset : {4u, 8u, 12u}) {
        SCOPED_TRACE(offset);
        for (uint32_t at = kDirection; at < kDirection + 16; at += 4) image_.Write<uint32_t>(at, kCanary);
        Run({0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, kDirection + offset);
        EXPECT_EQ(Read4(kDirection), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.25f / 2.0f}));
        EXPECT_EQ(image_.Read<uint32_t>(kDirection + 16), kCanary);
    }
}

// The vector steps run flushed and the routine leaves the flush bits clear,
// whatever it was entered with.
TEST_F(UnitDirection, LeavesTheFlushModeOff) {
    for (uint32_t entry : {0x9FC0u, test_support::kDefaultFpControl}) {
        EXPECT_EQ(Run({0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 0.0f}, kDirection, entry), 2.0);
        EXPECT_EQ(ctx_.fp_control & guest::kFlushBits, 0u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
