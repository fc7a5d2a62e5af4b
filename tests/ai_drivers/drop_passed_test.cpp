// DropPassed: the head entries the car has left dropped, at most five a
// tick; a sixth drop, a drop of the last entry or a car more than a step
// behind the head resets the path; the corners and the section list follow
// the dropped count and the car is projected onto the new head. Both forms
// word for word (the frames of the whole call tree masked), then what the
// native left.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/drop.h"
#include "drop_fixture.h"

namespace ai_drivers_drop_test {
namespace {
namespace QEL_TEST_UNIT {

namespace co = ai_drivers::corner;
namespace rf = test_support::course::route_file;

constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u;
constexpr float kCarAcross = 0.375f;
constexpr uint32_t kSignallingNaN = 0x7FA00001u;
const uint32_t kDroppedWord = kEntryR1 - ai_drivers::drop_frames::kDropPassed.size + 80;

enum class Left { kCallersR3, kZero, kOwner };

struct DropCase {
    std::string name;
    int count, head, first;
    int car;       // the car's route slice, from the head's
    float ahead;   // the car's point along that slice
    std::vector<int16_t> sections;
    Left r3;
    int dropped;   // -1: the path is reset
    std::vector<int16_t> sections_after;
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropPassedCases : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropPassedCases, DropsWhatTheCarHasLeft) {
    const DropCase& c = GetParam();
    const DropWorld world;
    world.LayEntries(c.count, c.head, c.first);
    world.SetSections(c.sections);
    world.SetCarPosition(c.first + c.car, 0);
    world.PlaceCar(c.first + c.car, c.ahead, kCarAcross);
    // One corner, from entry 4 to entry 9: its indexes move back by the
    // dropped count.
    const uint32_t corner = world.path() + pa::kCorners;
    world.image().Write<int16_t>(world.path() + pa::kCornerCount, 1);
    world.image().Write<int16_t>(corner + co::kCornerId + 2, 4);
    world.image().Write<int16_t>(corner + co::kCornerId + 4, 9);
    // The new head's slice has a signalling NaN for its centre y, which the
    // re-projection moves as a word into the head's point: a copy through a
    // rounding step or a host float would come out quiet.
    if (c.dropped > 0) world.image().Write<uint32_t>(world.Slice(c.first + c.dropped) + rf::kCentre + 4, kSignallingNaN);
    const PPCContext ctx = world.Context(world.path(), world.point());
    const PPCContext left = ExpectSameForms(Call::kDropPassed, world, ctx);
    switch (c.r3) {
        case Left::kCallersR3: EXPECT_EQ(left.r3, ctx.r3); break;
        case Left::kZero: EXPECT_EQ(left.r3, 0u); break;
        case Left::kOwner: EXPECT_EQ(left.r3, world.driver()); break;
    }

    const auto copy = AfterNative(Call::kDropPassed, world, ctx);
    const uint32_t p = world.path();
    if (c.dropped < 0) {
        EXPECT_EQ(copy.Read<int16_t>(p + pa::kEntryCount), 0);
        EXPECT_EQ(copy.Read<int16_t>(p + pa::kHeadIndex), 0);
        EXPECT_EQ(copy.Read<int16_t>(p + pa::kTargetEntry), 1);
        EXPECT_EQ(copy.Read<int16_t>(p + pa::kCornerCount), 0);
        EXPECT_EQ(copy.Read<int16_t>(p + pa::kSectionCount), 0);
        return;
    }
    EXPECT_EQ(copy.Read<int16_t>(p + pa::kEntryCount), c.count - c.dropped);
    EXPECT_EQ(copy.Read<int16_t>(p + pa::kHeadIndex), (c.head + c.dropped) % 80);
    if (c.dropped == 0) {
        EXPECT_EQ(copy.Read<uint32_t>(kDroppedWord), 0xFFFFFFFFu) << "the count word stays -1 in both halves";
        EXPECT_EQ(copy.Read<int16_t>(corner + co::kCornerId + 2), 4);
        if (c.car == 0) {
            EXPECT_TRUE(ChangedOffStack(world.image(), copy).empty()) << "nothing is written";
        } else {
            // Still on the head: the driver's route position follows it.
            EXPECT_EQ(copy.Read<int16_t>(world.driver() + dr::kRouteSlice), DropWorld::SliceOf(c.first));
        }
        return;
    }
    EXPECT_EQ(copy.Read<int16_t>(kDroppedWord), c.dropped);
    EXPECT_EQ(copy.Read<uint16_t>(kDroppedWord + 2), 0xFFFFu);
    EXPECT_EQ(copy.Read<int16_t>(corner + co::kCornerId + 2), 4 - c.dropped);
    EXPECT_EQ(copy.Read<int16_t>(corner + co::kCornerId + 4), 9 - c.dropped);
    std::vector<int16_t> slots;
    for (uint32_t i = 0; i < 8; ++i) slots.push_back(copy.Read<int16_t>(p + pa::kSections + 2 * i));
    EXPECT_EQ(slots, c.sections_after);
    // The dropped slots hold an entry's initial values.
    for (int i = 0; i < c.dropped; ++i) {
        const uint32_t e = p + pa::kRing + en::kSize * static_cast<uint32_t>((c.head + i) % 80);
        EXPECT_EQ(copy.Read<uint32_t>(e + en::kPoint), world.Word(kZero)) << "slot of entry " << i;
        EXPECT_EQ(copy.Read<uint32_t>(e + en::kEntryFactor), world.Word(kOne));
        EXPECT_EQ(copy.Read<uint32_t>(e + en::kSection), 0xFFFFFFFFu);
        EXPECT_EQ(copy.Read<int32_t>(e + en::kEntryLane), -1);
        EXPECT_EQ(copy.Read<uint32_t>(e + en::kLaneOffset), world.Word(kZero));
        EXPECT_EQ(copy.Read<uint32_t>(e + en::kSliceRecord), 0u);
        EXPECT_EQ(copy.Read<uint32_t>(e + 56), world.Word(e + 56)) << "the reserved bytes stay";
    }
    // The car projected onto the new head.
    const uint32_t head = p + pa::kRing + en::kSize * static_cast<uint32_t>((c.head + c.dropped) % 80);
    const uint32_t s = world.Slice(c.first + c.dropped);
    EXPECT_EQ(copy.Read<float>(head + en::kLineOffset), kCarAcross);
    EXPECT_EQ(copy.Read<float>(head + en::kPoint + 0), world.Float(s + rf::kCentre + 0) + kCarAcross);
    EXPECT_EQ(copy.Read<uint32_t>(head + en::kPoint + 4), kSignallingNaN);
    EXPECT_EQ(copy.Read<float>(head + en::kPoint + 8), world.Float(s + rf::kCentre + 8));
}

using V = std::vector<int16_t>;
constexpr int16_t N = -1;

// The car half a step past its route slice: every entry before that slice
// is more than a step behind it, the slice's own entry is the car's.
INSTANTIATE_TEST_SUITE_P(
    Ticks, DropPassedCases,
    ::testing::Values(
        DropCase{"OnTheHead", 10, 0, 0, 0, 0.5f, {0}, Left::kZero, 0, {}},
        DropCase{"OneStepAheadOfTheHeadKeepsIt", 10, 0, 0, 1, 0.0f, {0}, Left::kZero, 0, {}},
        DropCase{"TwoPassed", 10, 0, 0, 2, 0.5f, {0}, Left::kCallersR3, 2, V{0, N, N, N, N, N, N, N}},
        DropCase{"FivePassed", 10, 0, 0, 5, 0.5f, {0}, Left::kCallersR3, 5, V{0, N, N, N, N, N, N, N}},
        DropCase{"SixPassedResets", 10, 0, 0, 6, 0.5f, {0}, Left::kOwner, -1, {}},
        DropCase{"SevenPassedResets", 10, 0, 0, 7, 0.5f, {0}, Left::kOwner, -1, {}},
        DropCase{"EveryEntryPassedResets", 3, 0, 0, 3, 0.5f, {0}, Left::kOwner, -1, {}},
        DropCase{"MoreThanAStepBehindResets", 10, 0, 4, -1, -0.5f, {0}, Left::kOwner, -1, {}},
        DropCase{"TheHeadWrapsRoundTheRing", 10, 78, 0, 3, 0.5f, {0}, Left::kCallersR3, 3, V{0, N, N, N, N, N, N, N}},
        DropCase{"IntoTheNextSection", 10, 0, 10, 3, 0.5f, {0, 1}, Left::kCallersR3, 3, V{1, N, N, N, N, N, N, N}}),
    [](const auto& info) { return info.param.name; });

struct NothingCase {
    std::string name;
    int count, head;
};
void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

class DropPassedIdle : public ::testing::TestWithParam<NothingCase> {};

// A negative head or an empty path: only the count word is set, r3 kept.
TEST_P(DropPassedIdle, SetsOnlyTheCountWord) {
    const NothingCase& c = GetParam();
    const DropWorld world;
    world.LayEntries(c.count > 0 ? c.count : 0, 0, 0);
    world.image().Write<int16_t>(world.path() + pa::kEntryCount, static_cast<int16_t>(c.count));
    world.image().Write<int16_t>(world.path() + pa::kHeadIndex, static_cast<int16_t>(c.head));
    world.SetCarPosition(9, 0);
    world.PlaceCar(9, 0.5f, 0.0f);
    const PPCContext ctx = world.Context(world.path(), world.point());
    EXPECT_EQ(ExpectSameForms(Call::kDropPassed, world, ctx).r3, ctx.r3);
    const auto copy = AfterNative(Call::kDropPassed, world, ctx);
    EXPECT_TRUE(ChangedOffStack(world.image(), copy).empty());
    EXPECT_EQ(copy.Read<uint32_t>(kDroppedWord), 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Paths, DropPassedIdle,
                         ::testing::Values(NothingCase{"NegativeHead", 10, -1}, NothingCase{"EmptyPath", 0, 0},
                                           NothingCase{"NegativeCount", -3, 0}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drop_test
