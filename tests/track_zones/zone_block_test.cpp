// The zone block in both forms: the follower's vehicle, a zone's update over
// its ranges and its query, the block's update and query over the zone list
// with the title's functions and with fakes a class record names (run
// through CallZone), and the mends for a block of 0, a place beyond the
// zones and a zone without a vehicle.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/course_placement.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "track_collision/once_a_second.h"
#include "track_zones/route_ranges.h"
#include "zone_block_world.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tz = track_zones;
using test_support::GuestImage;
using test_support::course::CoursePlacement;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// --- Racers::Vehicle ---

struct VehicleCase {
    const char* name;
    uint32_t slot;
    bool present;
    uint32_t flags;
    uint32_t number;
    bool table;
    bool has_vehicle;
};

const VehicleCase kVehicleCases[] = {
    {"EntryWithAVehicle", 0, true, 0x41, 0, true, true},
    {"SlotOneWithOnlyTheVehicleBit", 1, true, 0x40, 5, true, true},
    {"NoEntry", 2, false, 0x40, 3, true, false},
    {"EntryWithoutTheVehicleBit", 3, true, 0xFFFFFFBF, 2, true, false},
    {"NoVehicleTable", 0, true, 0x40, 4, false, false},
};

class RacersVehicleTest : public ::testing::TestWithParam<VehicleCase> {};

TEST_P(RacersVehicleTest, BothFormsAnswerTheSlotsVehicle) {
    const VehicleCase& c = GetParam();
    ZoneBlockWorld world;
    world.SetRacer(c.slot, c.present, c.flags, c.number);
    if (!c.table) world.image().Write<uint32_t>(0x826C2E34u, 0);
    const PPCContext ctx = ZoneBlockWorld::Call(c.slot);
    ExpectSameZoneForms(world.image(), ctx, &sub_820C9718);
    for (bool native : {false, true}) {
        const GuestImage copy = world.image().Clone();
        const PPCContext out = RunZoneForm(copy, ctx, &sub_820C9718, native);
        EXPECT_EQ(out.r3, c.has_vehicle ? world.Vehicle(c.number) : 0u) << (native ? "native" : "translated");
        EXPECT_EQ(out.r1, ctx.r1);
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, RacersVehicleTest, ::testing::ValuesIn(kVehicleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Zone::Update ---

// The route of range_path_route.h: 0 -> 1 -> 2 -> (3 | 4) -> 5 -> 6. The
// car stands at (1, 3) unless a case moves it.
constexpr ZoneRange kWholeByThree{0, 0, 6, 9, 3};
constexpr ZoneRange kFromThree{3, 0, 5, 2};
constexpr ZoneRange kSectionOne{1, 1, 1, 5};

struct ZoneUpdateCase {
    const char* name;
    ZoneShape zone;
    int64_t answer;  // -1: r1 - 128
    uint32_t inside;
    std::vector<uint32_t> states;  // the ranges' states after
};

const ZoneUpdateCase kZoneUpdateCases[] = {
    {"NoRangesLeavesTheStackCopy", {{}, 0, 0, 1}, -1, 0, {}},
    {"OneRangeHoldsTheCar", {{kWholeByThree}, 0, 0, 0}, 1, 1, {2}},
    {"NoRangeHoldsTheCar", {{kFromThree}, 0, 0, 1}, 0, 0, {1}},
    {"TheFirstOfTwoHoldingRangesEndsTheLoop", {{kWholeByThree, kSectionOne}}, 1, 1, {2, 1}},
    {"TheSecondRangeFindsTheCar", {{kFromThree, kSectionOne}}, 1, 1, {1, 2}},
    {"AnOffRangeIsPassed", {{ZoneRange{0, 0, 6, 9, 3, 0}, kSectionOne}}, 1, 1, {0, 2}},
    {"NoVehicleAnswersZeroWithoutReading", {{kWholeByThree}, 0, 0, 1, kNoVehicle}, 0, 0, {1}},
};

class ZoneUpdateTest : public ::testing::TestWithParam<ZoneUpdateCase> {};

TEST_P(ZoneUpdateTest, BothFormsAgreeOnTheAnswerInsideAndTheRanges) {
    const ZoneUpdateCase& c = GetParam();
    for (CoursePlacement placement : test_support::course::kBothPlacements) {
        const test_support::course::ScopedCoursePlacement at(placement);
        SCOPED_TRACE(test_support::course::PlacementName(placement));
        ZoneBlockWorld world;
        world.LayOutBlock({c.zone});
        ExpectSameZoneForms(world.image(), ZoneBlockWorld::Call(ZoneBlockWorld::ZoneAt(0)), &sub_8228BC80);
    }
    ZoneBlockWorld world;
    world.LayOutBlock({c.zone});
    const PPCContext ctx = ZoneBlockWorld::Call(ZoneBlockWorld::ZoneAt(0));
    const uint64_t expected = c.answer == -1 ? kCallR1 - 128 : static_cast<uint64_t>(c.answer);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const GuestImage copy = world.image().Clone();
        const PPCContext out = RunZoneForm(copy, ctx, &sub_8228BC80, native);
        EXPECT_EQ(out.r3, expected);
        EXPECT_EQ(copy.Read<uint32_t>(ZoneBlockWorld::ZoneAt(0) + tz::zone::kInside), c.inside);
        for (uint32_t i = 0; i < c.states.size(); ++i)
            EXPECT_EQ(copy.Read<uint32_t>(ZoneBlockWorld::RangeOf(0, i)), c.states[i]) << "range " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneUpdateTest, ::testing::ValuesIn(kZoneUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ZoneIsInsideTest, BothFormsAnswerInside) {
    for (uint32_t inside : {0u, 1u, 0x5EEDu}) {
        ZoneBlockWorld world;
        world.LayOutBlock({{{kSectionOne}, 0, 0, inside}});
        const PPCContext ctx = ZoneBlockWorld::Call(ZoneBlockWorld::ZoneAt(0));
        ExpectSameZoneForms(world.image(), ctx, &sub_8228B4F8);
        EXPECT_EQ(RunZoneForm(world.image().Clone(), ctx, &sub_8228B4F8, true).r3, inside);
    }
}

// --- TrackZones::Update ---

struct OwnerUpdateCase {
    const char* name;
    std::vector<ZoneShape> zones;
    int64_t answer;  // -1: sp - 240; -2: the block
    std::vector<uint32_t> inside;
};

const OwnerUpdateCase kOwnerUpdateCases[] = {
    {"TheLastZoneHoldsTheCar", {{{kFromThree}}, {{kSectionOne}}, {{kWholeByThree}}}, 1, {0, 1, 1}},
    {"TheLastZoneMissesTheCar", {{{kSectionOne}}, {{kFromThree}, 0, 0, 1}}, 0, {1, 0}},
    {"ZonesWithoutRanges", {{{}, 0, 0, 1}, {{}, 0, 0, 1}}, -1, {0, 0}},
    {"NoZones", {}, -2, {}},
    {"ZonesFollowingTheirOwnCars", {{{kFromThree}, 0, 0, 0, 1}, {{kFromThree}, 0, 0, 1, 0}}, 0, {1, 0}},
};

class OwnerUpdateTest : public ::testing::TestWithParam<OwnerUpdateCase> {};

TEST_P(OwnerUpdateTest, BothFormsUpdateEveryZoneInListOrder) {
    const OwnerUpdateCase& c = GetParam();
    ZoneBlockWorld world;
    world.LayOutBlock(c.zones);
    const PPCContext ctx = ZoneBlockWorld::Call(kTheBlock);
    ExpectSameZoneForms(world.image(), ctx, &sub_8228BD30);
    const uint64_t expected = c.answer == -1   ? kCallR1 - 240
                              : c.answer == -2 ? kTheBlock
                                               : static_cast<uint64_t>(c.answer);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const GuestImage copy = world.image().Clone();
        const PPCContext out = RunZoneForm(copy, ctx, &sub_8228BD30, native);
        EXPECT_EQ(Low(out.r3), expected);  // the upper half with no zones: as it came, compared above
        EXPECT_EQ(out.r1, ctx.r1);
        EXPECT_EQ(out.lr, ctx.lr);
        for (uint32_t k = 0; k < c.inside.size(); ++k)
            EXPECT_EQ(copy.Read<uint32_t>(ZoneBlockWorld::ZoneAt(k) + tz::zone::kInside), c.inside[k]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, OwnerUpdateTest, ::testing::ValuesIn(kOwnerUpdateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A class record naming a guest function other than Zone::Update: it runs
// on the caller's context below TrackZones::Update's frame, with the zone in
// r3 and the return address after the call; r1 and the link register are the
// caller's again afterwards, r3 what the last zone's function left.
// The function is found as an indirect call finds it: in the lookup table,
// or (an address outside the table) through the runtime's resolver.
TEST(OwnerUpdateTest, AnotherUpdateFunctionRunsAsGuestCode) {
    for (uint32_t fake : {kFakeUpdate, 0x80100040u}) {
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            ZoneBlockWorld world;
            world.fakes().Bind(fake, [](PPCContext& ctx, uint8_t*) {
                ctx.r3 = 0xC0DE0000u | Low(ctx.r3 & 0xFFFF);
                ctx.lr = 0x82999990u;  // as a callee's own calls leave it
            });
            world.LayOutBlock({{{kWholeByThree}}, {{}, fake}});
            const PPCContext ctx = ZoneBlockWorld::Call(kTheBlock);
            const PPCContext out = RunZoneForm(world.image(), ctx, &sub_8228BD30, native);
            const auto calls = world.fakes().CallsTo(fake);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(Low(calls[0].at_entry.r3), ZoneBlockWorld::ZoneAt(1));
            EXPECT_EQ(Low(calls[0].at_entry.r1), kCallR1 - 112);
            EXPECT_EQ(Low(calls[0].at_entry.lr), 0x8228BDA4u);
            EXPECT_EQ(out.r3, 0xC0DE0000u | (ZoneBlockWorld::ZoneAt(1) & 0xFFFF));
            EXPECT_EQ(out.r1, ctx.r1);
            EXPECT_EQ(out.lr, ctx.lr);
            EXPECT_EQ(world.image().Read<uint32_t>(ZoneBlockWorld::ZoneAt(0) + tz::zone::kInside), 1u);
        }
    }
}

// A guest update followed by the title's Zone::Update: the last answer is the
// native one, zero-extended, even where the guest function left r3 with the
// same low word and an upper half of its own.
TEST(OwnerUpdateTest, ANativeLastZoneAfterAGuestUpdateGivesR3) {
    struct Last {
        const char* name;
        ZoneShape zone;
        uint32_t answer;
    };
    const Last kLast[] = {
        {"holds the car", {{kWholeByThree}}, 1},
        {"misses the car", {{kFromThree}}, 0},
        {"has no ranges", {}, kCallR1 - 240},
    };
    for (const Last& last : kLast) {
        SCOPED_TRACE(last.name);
        ZoneBlockWorld world;
        const uint64_t left = 0xABCD000000000000ull | last.answer;
        world.fakes().Bind(kFakeUpdate, [left](PPCContext& ctx, uint8_t*) { ctx.r3 = left; });
        world.LayOutBlock({{{}, kFakeUpdate}, last.zone});
        const PPCContext ctx = ZoneBlockWorld::Call(kTheBlock);
        ExpectSameZoneForms(world.image(), ctx, &sub_8228BD30);
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            EXPECT_EQ(RunZoneForm(world.image().Clone(), ctx, &sub_8228BD30, native).r3, uint64_t{last.answer});
        }
    }
}

// qel-fix: a block of 0 answers 0 and writes nothing in either form.
TEST(OwnerUpdateTest, BlockZeroAnswersZeroAndWritesNothing) {
    for (PPCFunc* function : {&sub_8228BD30, &sub_8228BDD0}) {
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            ZoneBlockWorld world;
            world.LayOutBlock({{{kWholeByThree}}});
            // Guest 0 onwards as a block would hold it, and the stack, must stay.
            std::vector<uint8_t> low(0x2000), stack(0x800);
            for (size_t i = 0; i < low.size(); ++i) low[i] = static_cast<uint8_t>(i * 7 + 1);
            std::memcpy(world.image().base(), low.data(), low.size());
            std::memcpy(stack.data(), world.image().base() + kCallR1 - stack.size(), stack.size());
            const PPCContext out = RunZoneForm(world.image(), ZoneBlockWorld::Call(0, 1), function, native);
            EXPECT_EQ(out.r3, 0u);
            EXPECT_EQ(std::memcmp(world.image().base(), low.data(), low.size()), 0);
            EXPECT_EQ(std::memcmp(world.image().base() + kCallR1 - stack.size(), stack.data(), stack.size()), 0);
        }
    }
}

// --- TrackZones::IsInside ---

TEST(OwnerIsInsideTest, BothFormsAnswerZoneKsInside) {
    ZoneBlockWorld world;
    world.LayOutBlock({{{}, 0, 0, 0}, {{}, 0, 0, 1}, {{}, 0, 0, 0}});
    for (uint32_t k = 0; k < 3; ++k) {
        const PPCContext ctx = ZoneBlockWorld::Call(kTheBlock, k);
        ExpectSameZoneForms(world.image(), ctx, &sub_8228BDD0);
        EXPECT_EQ(RunZoneForm(world.image().Clone(), ctx, &sub_8228BDD0, true).r3, k == 1 ? 1u : 0u);
    }
}

// The is-inside function runs in place of TrackZones::IsInside: r1, r4 and
// the return address as the caller made them.
TEST(OwnerIsInsideTest, AnotherIsInsideFunctionRunsInPlace) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        ZoneBlockWorld world;
        world.fakes().Bind(kFakeIsInside, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = 0x77;
            ctx.lr = 0x82999990u;
        });
        world.LayOutBlock({{}, {{}, 0, 0, 1}, {{}, 0, kFakeIsInside}});
        const PPCContext ctx = ZoneBlockWorld::Call(kTheBlock, 2);
        const PPCContext out = RunZoneForm(world.image(), ctx, &sub_8228BDD0, native);
        const auto calls = world.fakes().CallsTo(kFakeIsInside);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Low(calls[0].at_entry.r3), ZoneBlockWorld::ZoneAt(2));
        EXPECT_EQ(Low(calls[0].at_entry.r4), 2u);
        EXPECT_EQ(calls[0].at_entry.r1, ctx.r1);
        EXPECT_EQ(Low(calls[0].at_entry.lr), kCallerLr);
        EXPECT_EQ(out.r3, 0x77u);
        EXPECT_EQ(out.r1, ctx.r1);
        if (native) {
            EXPECT_EQ(out.lr, ctx.lr);  // the adapter puts it back; a tail call leaves the callee's
        }
    }
}

// qel-fix: a place at or beyond the zone count (or negative) answers 0 with
// one error line, at most once a second, and calls nothing.
TEST(OwnerIsInsideTest, PlaceOutsideTheZonesAnswersZeroWithOneLine) {
    const auto now = std::chrono::steady_clock::now();
    track_collision::SetLimiterClockForTest([now] { return now; });
    for (uint32_t k : {3u, 70u, 0xFFFFFFFFu}) {
        for (bool native : {false, true}) {
            SCOPED_TRACE(native ? "native" : "translated");
            track_collision::ResetLimitersForTest();
            track_collision::SetLimiterClockForTest([now] { return now; });
            ZoneBlockWorld world;
            world.fakes().Bind(kFakeIsInside);
            world.LayOutBlock({{{}, 0, kFakeIsInside, 1}, {{}, 0, kFakeIsInside}, {{}, 0, kFakeIsInside}});
            test_support::LogFileCapture log;
            const PPCContext ctx = ZoneBlockWorld::Call(kTheBlock, k);
            EXPECT_EQ(RunZoneForm(world.image(), ctx, &sub_8228BDD0, native).r3, 0u);
            EXPECT_EQ(RunZoneForm(world.image(), ctx, &sub_8228BDD0, native).r3, 0u);
            EXPECT_TRUE(world.fakes().CallsTo(kFakeIsInside).empty());
            const std::string line = "TrackZones::IsInside: zone " + std::to_string(static_cast<int32_t>(k)) +
                                     " asked of the block at 0x45000000, which has 3 zones; answered 0";
            EXPECT_EQ(test_support::Occurrences(log.Text(), line), 1u) << log.Text();
        }
    }
    track_collision::ResetLimitersForTest();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
