// WithinRoadAt: the lateral offset against the road and verges of the entry
// one car reach ahead; no entry there answers 0, and so does a route step of
// 0, whose infinite quotient used to name an entry before the ring.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "drop_fixture.h"

namespace ai_drivers_drop_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kRouteStepWord = 8;  // f32 of the route record

struct WithinCase {
    std::string name;
    float reach;
    int entries;
    float offset_beyond;  // the offset past the half-width; negative values on the low side
    bool low_side;
    uint32_t answer;
};
void PrintTo(const WithinCase& c, std::ostream* os) { *os << c.name; }

class WithinRoadAtCases : public ::testing::TestWithParam<WithinCase> {};

TEST_P(WithinRoadAtCases, TestsTheEntryOneReachAhead) {
    const WithinCase& c = GetParam();
    const DropWorld world;
    world.LayEntries(c.entries, 78, 4);
    world.SetReach(c.reach);
    // Entry 2's slice (the one reach 2.5 names) is the only narrow one: an
    // answer taken from another entry shows.
    namespace rf = test_support::course::route_file;
    const uint32_t narrow = world.Word(world.Entry(2) + en::kSliceRecord);
    world.image().Write<float>(narrow + rf::kWidth, 4.0f);
    world.image().Write<float>(narrow + rf::kShoulderNeg, 0.5f);
    world.image().Write<float>(narrow + rf::kShoulderPos, 0.75f);
    const float half = 4.0f * world.K(0x82001BE4u);
    const float verge = c.low_side ? 0.5f : 0.75f;
    const float offset = (c.low_side ? -1.0f : 1.0f) * (half + verge + c.offset_beyond);
    world.image().Write<float>(kArgumentWord, offset);
    const PPCContext ctx = world.Context(world.path(), kArgumentWord);
    EXPECT_EQ(ExpectSameForms(Call::kWithinRoadAt, world, ctx).r3, c.answer);
    const auto copy = AfterNative(Call::kWithinRoadAt, world, ctx);
    EXPECT_TRUE(ChangedOffStack(world.image(), copy).empty()) << "a test writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, WithinRoadAtCases,
    ::testing::Values(WithinCase{"WithinTheHighVerge", 2.5f, 6, -0.125f, false, 1},
                      WithinCase{"OnTheHighVergesEdge", 2.5f, 6, 0.0f, false, 1},
                      WithinCase{"BeyondTheHighVerge", 2.5f, 6, 0.125f, false, 0},
                      WithinCase{"WithinTheLowVerge", 2.5f, 6, -0.125f, true, 1},
                      WithinCase{"OnTheLowVergesEdge", 2.5f, 6, 0.0f, true, 1},
                      WithinCase{"BeyondTheLowVerge", 2.5f, 6, 0.125f, true, 0},
                      // A NaN offset fails both comparisons: within the road.
                      WithinCase{"ANaNOffset", 2.5f, 6, std::numeric_limits<float>::quiet_NaN(), false, 1},
                      // Entry 2 is the last of three, a reach of 4 names entry 3.
                      WithinCase{"TheLastEntry", 2.5f, 3, -0.125f, false, 1},
                      WithinCase{"NoEntryOneReachAhead", 4.0f, 3, -0.125f, false, 0},
                      WithinCase{"ANaNReach", std::numeric_limits<float>::quiet_NaN(), 6, -0.125f, false, 0}),
    [](const auto& info) { return info.param.name; });

// With a route step of 0 the quotient is infinite and t = 0x80000000: its
// ring slot, (head + t) remainder 80, is -48 for head 0, the entry 3,072
// bytes before the ring. That entry's slice word is made to name a wide
// slice, so that the read the title made would answer 1; both forms answer 0.
TEST(WithinRoadAt, ARouteStepOfZeroAnswersZero) {
    const DropWorld world;
    world.LayEntries(6, 0, 4);
    const uint32_t route = world.Word(ai_drivers::kRouteWord);
    world.image().Write<float>(route + kRouteStepWord, 0.0f);
    const uint32_t before_ring = world.path() + pa::kRing - 48 * en::kSize;
    world.image().Write<uint32_t>(before_ring + en::kSliceRecord, world.Word(world.Entry(0) + en::kSliceRecord));
    world.image().Write<float>(kArgumentWord, 0.0f);
    const PPCContext ctx = world.Context(world.path(), kArgumentWord);
    EXPECT_EQ(ExpectSameForms(Call::kWithinRoadAt, world, ctx).r3, 0u);

    // The same offset with the route's own step is within the road.
    world.image().Write<float>(route + kRouteStepWord, 2.0f);
    EXPECT_EQ(ExpectSameForms(Call::kWithinRoadAt, world, ctx).r3, 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drop_test
