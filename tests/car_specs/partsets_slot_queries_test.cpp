// The queries on a car's forty grouped part slots: one slot's id range
// test, the slot of a group and position, and the count of different ids
// from 61 to 198, which keeps its flags in its own frame over a stack full
// of set flags and writes nothing outside that frame.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "car_specs/car_record.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace car_specs_partsets_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
namespace car = car_specs::car;
namespace car_part = car_specs::car_part;

// Garbage the title's callers may leave in the upper halves of r3 to r5.
constexpr uint64_t kUpperGarbage = 0x5EED5EED00000000ull;

// The forty grouped slots, with room before them for negative positions.
constexpr uint32_t kSlots = test_support::kScratch + 0x1000u;

uint32_t SlotAt(int32_t group, int32_t position) {
    return kSlots + static_cast<uint32_t>(static_cast<int32_t>(car::kPartGroupSize) * group +
                                          static_cast<int32_t>(car_part::kSize) * position);
}

// --- CarPart::IdIn61To198

struct IdCase {
    std::string name;
    int32_t id;
    uint64_t in_range;
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class IdIn61To198 : public ::testing::TestWithParam<IdCase> {};

TEST_P(IdIn61To198, AnswersOneOrZero) {
    const IdCase& c = GetParam();
    GuestImage image;
    for (uint32_t k = 0; k < car_part::kSize; k += 4) image.Write<uint32_t>(kSlots + k, 0x3D3D3D3Du);
    image.Write<int32_t>(kSlots + car_part::kId, c.id);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kUpperGarbage | kSlots;
    sub_820CC480(ctx, image.base());
    EXPECT_EQ(ctx.r3, c.in_range);
}

INSTANTIATE_TEST_SUITE_P(Ids, IdIn61To198,
                         ::testing::Values(IdCase{"SixtyIsBelow", 60, 0}, IdCase{"SixtyOneIsTheFirst", 61, 1},
                                           IdCase{"OneThirtyIsInside", 130, 1}, IdCase{"OneNinetyEightIsTheLast", 198, 1},
                                           IdCase{"OneNinetyNineIsAbove", 199, 0}, IdCase{"TheEmptyIdIsOutside", -1, 0},
                                           IdCase{"ZeroIsOutside", 0, 0}, IdCase{"TheLowestIdIsOutside", INT_MIN, 0},
                                           IdCase{"TheHighestIdIsOutside", INT_MAX, 0}),
                         [](const auto& info) { return info.param.name; });

// --- CarPart::GroupSlot

struct GroupSlotCase {
    std::string name;
    uint32_t group;
    int32_t position;
    int64_t offset;     // of the returned slot from the grouped slots
    int32_t r5_after;
};

void PrintTo(const GroupSlotCase& c, std::ostream* os) { *os << c.name; }

class GroupSlot : public ::testing::TestWithParam<GroupSlotCase> {};

TEST_P(GroupSlot, ReturnsTheSlotAddress) {
    const GroupSlotCase& c = GetParam();
    GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kUpperGarbage | kSlots;
    ctx.r4 = kUpperGarbage | c.group;
    ctx.r5 = kUpperGarbage | static_cast<uint32_t>(c.position);
    sub_820CC6A0(ctx, image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(kSlots + c.offset));
    EXPECT_EQ(static_cast<int32_t>(ctx.r5), c.r5_after);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, GroupSlot,
    ::testing::Values(GroupSlotCase{"FirstSlotOfTheFirstGroup", 0, 0, 0, 0},
                      GroupSlotCase{"GroupThreePositionTwoIsSlotSeventeen", 3, 2, 17 * 32, 2},
                      GroupSlotCase{"LastSlotOfTheLastGroup", 7, 4, 39 * 32, 4},
                      GroupSlotCase{"PositionFiveIsPositionFour", 7, 5, 39 * 32, 4},
                      GroupSlotCase{"PositionNineIsPositionFourAndLeavesFourInR5", 2, 9, 14 * 32, 4},
                      GroupSlotCase{"GroupEightReturnsTheFirstArgument", 8, 9, 0, 9},
                      GroupSlotCase{"ANegativeGroupIsAboveSevenUnsigned", 0xFFFFFFFFu, 1, 0, 1},
                      GroupSlotCase{"PositionMinusOneIsTheSlotBeforeTheGroup", 1, -1, 4 * 32, -1},
                      GroupSlotCase{"ANegativePositionReachesBeforeTheSlots", 0, -6, -6 * 32, -6}),
    [](const auto& info) { return info.param.name; });

// --- Car::CollectPartIds

struct Placement {
    int32_t group;  // -1: the group's worth of bytes before the grouped slots
    int32_t position;
    int32_t id;
};

struct CollectCase {
    std::string name;
    int32_t position;
    std::vector<Placement> placements;
    uint32_t count;
};

void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.name; }

std::vector<Placement> FortyDifferentIds() {
    std::vector<Placement> placements;
    for (int32_t n = 0; n < 40; ++n) placements.push_back({n / 5, n % 5, 61 + 3 * n});  // 61 to 178
    return placements;
}

// Ids at position 4 of groups 0, 3 and 7 (three different ones), and ids at
// every other position that a wrong position would count.
std::vector<Placement> PositionFourAndOthers() {
    std::vector<Placement> placements = {{0, 4, 90}, {3, 4, 91}, {7, 4, 92}};
    for (int32_t group = 0; group < 8; ++group)
        for (int32_t position = 0; position < 4; ++position) placements.push_back({group, position, 100 + group});
    return placements;
}

constexpr uint32_t kFrame = 224;  // the count's frame below the caller's r1

class CollectPartIds : public ::testing::TestWithParam<CollectCase> {
protected:
    CollectPartIds() {
        // Every slot of garbage, with an id no count takes.
        for (uint32_t at = SlotAt(-1, 0); at < SlotAt(8, 1); at += 4) image_.Write<uint32_t>(at, 0xC4C4C4C4u);
        for (int32_t group = -1; group <= 8; ++group)
            for (int32_t position = 0; position < 5; ++position)
                image_.Write<int32_t>(SlotAt(group, position) + car_part::kId, 0);
        // A stack of non-zero bytes: a flag table left uncleared counts them.
        for (uint32_t at = test_support::kStackTop - test_support::kStackSize; at < test_support::kStackTop; ++at)
            image_.Write<uint8_t>(at, 0xA7);
    }

    GuestImage image_;
};

TEST_P(CollectPartIds, CountsTheDifferentIdsInRange) {
    const CollectCase& c = GetParam();
    for (const Placement& p : c.placements) image_.Write<int32_t>(SlotAt(p.group, p.position) + car_part::kId, p.id);
    PPCContext ctx = test_support::MakeContext();
    const uint64_t entry_r1 = ctx.r1;
    const uint32_t frame = static_cast<uint32_t>(entry_r1) - kFrame;
    ctx.r3 = kUpperGarbage | kSlots;
    ctx.r4 = kUpperGarbage | static_cast<uint32_t>(c.position);

    std::vector<uint8_t> before;
    const uint32_t from = test_support::kStackTop - test_support::kStackSize, to = test_support::kStackTop;
    for (uint32_t at = from; at < to; ++at) before.push_back(image_.Read<uint8_t>(at));

    sub_820CC778(ctx, image_.base());

    EXPECT_EQ(ctx.r3, c.count);
    EXPECT_EQ(ctx.r1, entry_r1);
    for (uint32_t at = from; at < to; ++at) {
        if (at >= frame && at < frame + kFrame) continue;
        ASSERT_EQ(image_.Read<uint8_t>(at), before[at - from]) << fmt::format("stack byte {:#x} outside the frame", at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CollectPartIds,
    ::testing::Values(
        CollectCase{"NoIdInRangeCountsZero", -1, {}, 0},
        CollectCase{"AllPositionsCountAnIdOnce", -1, {{0, 0, 100}, {3, 2, 100}, {7, 4, 100}, {5, 1, 150}, {5, 2, 100}}, 2},
        CollectCase{"AllPositionsVisitEveryOneOfTheForty", -1, FortyDifferentIds(), 40},
        CollectCase{"IdsOutsideSixtyOneTo198AreIgnored",
                    -1,
                    {{0, 0, 60}, {0, 1, 199}, {0, 2, -1}, {1, 0, INT_MIN}, {1, 1, INT_MAX}, {1, 2, INT_MIN + 61},
                     {2, 0, 61}, {2, 1, 198}, {2, 2, -1000}},
                    2},
        CollectCase{"AllPositionsIgnoreTheSlotsAroundTheForty", -1, {{-1, 4, 70}, {8, 0, 71}}, 0},
        CollectCase{"PositionTwoLooksAtSlotTwoOfEachGroup",
                    2,
                    {{0, 2, 61}, {1, 2, 62}, {2, 2, 61}, {7, 2, 198}, {0, 1, 80}, {4, 3, 81}},
                    3},
        CollectCase{"PositionFourLooksAtPositionFour", 4, PositionFourAndOthers(), 3},
        CollectCase{"PositionFiveLooksAtPositionFour", 5, PositionFourAndOthers(), 3},
        CollectCase{"PositionSevenLooksAtPositionFour", 7, PositionFourAndOthers(), 3},
        // Slot -5 of group g is slot 0 of group g - 1: the bytes before the
        // forty, then groups 0 to 6.
        CollectCase{"PositionMinusFiveLooksAtTheGroupBefore", -5, {{-1, 0, 70}, {0, 0, 71}, {7, 0, 72}}, 2}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_partsets_test
