// The route index and the clamping in both forms. ToIndex and FromIndex
// native against translated over every index of a route with 0-count and
// negative-count sections and far past both ends; their round trip; the
// clamping table on four sections of 5 slices through the override, its r3
// left at the output and no other register written.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "guest/register_words.h"
#include "qel_pch.h"
#include "step_route.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::course::EmptySections;
using test_support::course::StraightChain;

constexpr uint32_t Packed(int16_t section, int16_t offset) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(section)) << 16) | static_cast<uint16_t>(offset);
}

uint64_t RunIndex(const GuestImage& image, const TwoForms& forms, uint32_t argument) {
    PPCContext ctx = StepCall();
    ctx.r3 = argument;
    return ExpectSameForms(image, ctx, forms).r3;
}

// Sections 4, 0, 4, -3, 4 (slice total 9): the indices 0 to 8 land on slices
// of sections 0, 2 and 4 only, and back.
TEST(RouteIndex, RoundTripOverEveryIndexPastEmptyAndNegativeSections) {
    GuestImage image;
    LoadStepRoute(image, EmptySections());
    ASSERT_EQ(image.Read<int32_t>(kRoute + 4), 9);
    const uint32_t expected[] = {Packed(0, 0), Packed(0, 1), Packed(0, 2), Packed(0, 3), Packed(2, 0),
                                 Packed(2, 1), Packed(2, 2), Packed(2, 3), Packed(4, 3)};
    for (int32_t index = 0; index < 9; ++index) {
        SCOPED_TRACE(index);
        const uint64_t packed = RunIndex(image, FromIndexForms(), static_cast<uint32_t>(index));
        EXPECT_EQ(packed, expected[index]);
        EXPECT_EQ(RunIndex(image, ToIndexForms(), static_cast<uint32_t>(packed)), static_cast<uint64_t>(index));
    }
}

TEST(RouteIndex, FormsAgreeFarPastBothEnds) {
    GuestImage image;
    LoadStepRoute(image, EmptySections());
    for (int64_t index : {-0x80000000ll, -70000ll, -3ll, -1ll, 9ll, 10ll, 12ll, 40000ll, 0x7FFFFFFFll}) {
        SCOPED_TRACE(index);
        RunIndex(image, FromIndexForms(), static_cast<uint32_t>(index));
    }
    for (int section = -3; section <= 7; ++section) {
        for (int offset : {-32768, -9, -3, -1, 0, 1, 3, 4, 5, 32767}) {
            SCOPED_TRACE(testing::Message() << section << ", " << offset);
            RunIndex(image, ToIndexForms(), Packed(static_cast<int16_t>(section), static_cast<int16_t>(offset)));
        }
    }
    RunIndex(image, ToIndexForms(), Packed(-32768, 0));
    RunIndex(image, ToIndexForms(), Packed(32767, 32767));
}

TEST(RouteIndex, NegativeOffsetAndNegativeIndex) {
    GuestImage image;
    LoadStepRoute(image, StraightChain(4, 5));
    EXPECT_EQ(RunIndex(image, ToIndexForms(), Packed(0, -3)), static_cast<uint64_t>(int64_t{-3}));
    EXPECT_EQ(RunIndex(image, FromIndexForms(), static_cast<uint32_t>(-3)), Packed(0, 0));
    EXPECT_EQ(RunIndex(image, FromIndexForms(), 20), Packed(3, 4));  // the slice total: the last slice
    EXPECT_EQ(RunIndex(image, ToIndexForms(), Packed(9, 0)), 20u);
}

struct ClampCase {
    int16_t section, offset;
    Position clamped;
};
void PrintTo(const ClampCase& c, std::ostream* os) { *os << "(" << c.section << ", " << c.offset << ")"; }

class ClampPositionCases : public testing::TestWithParam<ClampCase> {};

// Through the override: r3 the output, r4 the packed position; the native
// writes only the output and no register, its r3 the output's address as
// the translated form's; the translated frame (which keeps the result at
// +80) is masked.
TEST_P(ClampPositionCases, ClampToTheRoute) {
    const ClampCase& c = GetParam();
    GuestImage image;
    LoadStepRoute(image, StraightChain(4, 5));
    WritePosition(image, 0x1111, 0x2222);
    PPCContext ctx = StepCall();
    ctx.r3 = 0xDEAD000000000000ull | kPosition;
    ctx.r4 = 0xBEEF000000000000ull | Packed(c.section, c.offset);
    const test_support::ScratchMask frame{{{kStepEntryR1 - 112, 112}}};
    auto outcome = test_support::RunBothForms(image, ctx, sub_820F8420, FLAGS_native_track_route_storage_(), frame);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
    EXPECT_EQ(guest::Low(outcome.native.r3), kPosition);
    EXPECT_EQ(outcome.native.r4, ctx.r4);
    {
        test_support::ScopedSwitch native(FLAGS_native_track_route_storage_(), true);
        PPCContext own = ctx;
        sub_820F8420(own, image.base());
        EXPECT_EQ(own.r3, ctx.r3) << "no register written";
    }
    EXPECT_EQ(ReadPosition(image), c.clamped);
}

const ClampCase kClampCases[] = {
    {2, 7, {3, 2}}, {2, 10, {3, 4}}, {9, 0, {3, 4}}, {-1, 7, {1, 2}}, {1, -6, {0, 0}},
    {0, 0, {0, 0}}, {3, 4, {3, 4}},  {1, 3, {1, 3}},
};
INSTANTIATE_TEST_SUITE_P(FourSectionsOfFive, ClampPositionCases, testing::ValuesIn(kClampCases));

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test

namespace track_route_test {
namespace {
namespace QEL_TEST_UNIT {

// An output or a position whose second half lies past the top of guest
// memory: both halves are stored apart, the second at address 0.
TEST(PositionAtTheTop, HalvesWrapToAddressZero) {
    GuestImage image;
    LoadStepRoute(image, StraightChain(4, 5));
    image.Write<uint16_t>(0xFFFFFFFEu, 0x7777);
    image.Write<uint16_t>(0, 0x6666);
    PPCContext ctx = StepCall();
    ctx.r3 = 0xFFFFFFFEu;
    ctx.r4 = Packed(2, 7);
    const test_support::ScratchMask frame{{{kStepEntryR1 - 112, 112}}};
    auto outcome = test_support::RunBothForms(image, ctx, sub_820F8420, FLAGS_native_track_route_storage_(), frame);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;

    image.Write<int16_t>(0xFFFFFFFEu, 0);
    image.Write<int16_t>(0, 7);
    image.Write<int32_t>(kCountWord, 5);
    ExpectSameForms(image, StepCall(0xFFFFFFFEu), StepForwardForms());
    ExpectSameForms(image, StepCall(0xFFFFFFFEu), StepBackForms());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_route_test
