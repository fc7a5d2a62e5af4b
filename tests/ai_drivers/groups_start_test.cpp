// The race start groups through their overrides: the loose group and the
// ranked grid over races of several shapes, both forms word for word (their
// frames' words included), then which driver got which pace state and mask,
// the ranking's order in the frame's list, the group's branch kind, the
// racer count clamped to the seven active slots, and a member without a
// vehicle.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ai_drivers/groups.h"
#include "ai_drivers/guest_globals.h"
#include "ai_groups_guest.h"
#include "groups_fixture.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace ai_drivers_groups_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gf = ai_drivers::group_frames;

constexpr int32_t kKept = -99;  // the state the fixture leaves: "unchanged"

struct Outcome {
    int32_t state;
    uint16_t mask = 0;
};

struct RankedCase {
    std::string name;
    std::vector<ai::RacerValues> racers;
    std::map<uint32_t, float> gaps;           // gapToPlayer by slot
    std::optional<int32_t> count;             // unset: the racers' number
    std::vector<uint32_t> list;               // the frame's list after ranking
    std::map<uint32_t, Outcome> outcomes;     // by slot; others keep their state
    std::vector<uint32_t> group_kind;         // slots that take the group's kind
};

void PrintTo(const RankedCase& c, std::ostream* os) { *os << c.name; }

constexpr uint16_t Bit(uint32_t slot) { return static_cast<uint16_t>(1u << slot); }

std::vector<RankedCase> RankedCases() {
    const uint32_t m = kMember;
    return {
        // P, Q, R in race order with gaps 5, 9, 7 rank as Q, R, P.
        {"GapsFiveNineSeven", {{m, 2}, {m, 3}, {m, 4}}, {{2, 5.0f}, {3, 9.0f}, {4, 7.0f}}, {}, {3, 4, 2},
         {{3, {3, Bit(4)}}, {4, {3, Bit(3)}}, {2, {2, Bit(3)}}}, {2, 3, 4}},
        // Equal gaps swap on every comparison: 2, 3, 4 become 4, 3, 2.
        {"EqualGapsSwap", {{m, 2}, {m, 3}, {m, 4}}, {{2, 6.0f}, {3, 6.0f}, {4, 6.0f}}, {}, {4, 3, 2},
         {{4, {3, Bit(3)}}, {3, {3, Bit(4)}}, {2, {2, Bit(4)}}}, {2, 3, 4}},
        // A NaN gap swaps too.
        {"NaNGapSwaps", {{m, 2}, {m, 3}, {m, 4}}, {{2, 9.0f}, {3, std::nanf("")}, {4, 1.0f}}, {}, {4, 3, 2},
         {{4, {3, Bit(3)}}, {3, {3, Bit(4)}}, {2, {2, Bit(4)}}}, {2, 3, 4}},
        // The local player's car (slot 0) moves to the front from the back.
        {"LocalPlayerToTheFront", {{m, 2}, {m, 3}, {m, 0}}, {{2, 9.0f}, {3, 7.0f}, {0, 1.0f}}, {}, {0, 2, 3},
         {{0, {3, Bit(2)}}, {2, {3, Bit(0)}}, {3, {2, Bit(0)}}}, {0, 2, 3}},
        // Both local players' cars lead; among them no swap.
        {"TwoLocalPlayers", {{m, 3}, {m, 1}, {m, 4}, {m, 0}}, {{3, 9.0f}, {1, 2.0f}, {4, 5.0f}, {0, 1.0f}}, {},
         {1, 0, 3, 4}, {{1, {3, Bit(0)}}, {0, {3, Bit(1)}}, {3, {2, Bit(1)}}, {4, {2, Bit(0)}}}, {0, 1, 3, 4}},
        // Two members stay unsorted, both in state 3 over both slots.
        {"TwoMembersUnsorted", {{m, 3}, {m, 2}}, {{3, 1.0f}, {2, 9.0f}}, {}, {3, 2},
         {{3, {3, Bit(2) | Bit(3)}}, {2, {3, Bit(2) | Bit(3)}}}, {2, 3}},
        // One member is handed over with state 0.
        {"OneMember", {{m, 4}}, {}, {}, {4}, {{4, {0, 0}}}, {4}},
        // A racer outside the group with a car gets state 4 over the members;
        // ClearPlan leaves its kind -1. A racer without a car is passed over.
        {"NonMemberInStateFour", {{m, 2}, {0, 6}, {m, 3}, {m, -1}}, {{2, 4.0f}, {3, 8.0f}}, {}, {2, 3},
         {{2, {3, Bit(2) | Bit(3)}}, {3, {3, Bit(2) | Bit(3)}}, {6, {4, Bit(2) | Bit(3)}}}, {2, 3}},
        // A member without a vehicle ranks by its gap: its flag word reads 0
        // (read from page 0 it would make it a local player's car, first).
        {"MemberWithoutAVehicle", {{m, 2}, {m, kNoCarSlot}, {m, 3}}, {{2, 5.0f}, {kNoCarSlot, 1.0f}, {3, 9.0f}},
         {}, {3, 2, kNoCarSlot},
         {{3, {3, Bit(2)}}, {2, {3, Bit(3)}}, {kNoCarSlot, {2, Bit(3)}}}, {2, 3, kNoCarSlot}},
        // Nine racers: entries 7 and 8 (members in slot 6) lie past the seven
        // active slots and are never read.
        {"NineRacers", {{m, 2}, {m, 3}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {m, 6}, {0, 6}}, {}, {},
         {2, 3}, {{2, {3, Bit(2) | Bit(3)}}, {3, {3, Bit(2) | Bit(3)}}}, {2, 3}},
    };
}

class Ranked : public ::testing::TestWithParam<RankedCase> {
protected:
    Ranked() {
        const RankedCase& c = GetParam();
        world_.Race(c.racers, c.count);
        for (const auto& [slot, gap] : c.gaps) world_.Gap(slot, gap);
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot)
            world_.SetWord(world_.Driver(slot) + dr::kState, static_cast<uint32_t>(kKept));
        // A member without a car read page 0's word 6148 in the title: a
        // local player's bit there would move it to the front.
        world_.SetWord(ai_drivers::vehicle::kFlagWord, 0x01);
    }
    GroupWorld world_;
};

TEST_P(Ranked, BothFormsRankTheGridAndHandOutTheStates) {
    const RankedCase& c = GetParam();
    const PPCContext ctx = world_.Context();
    EXPECT_SAME_FORMS(world_.image(), ctx, sub_8213A8B0, FLAGS_native_ai_drivers_storage_(),
                      CallFrames(Call::kStartRanked));
    const uint32_t frame = kEntryR1 - gf::kStartRanked.size;
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const test_support::GuestImage copy = world_.image().Clone();
        PPCContext run = ctx;
        RunForm(Call::kStartRanked, native, run, copy.base());
        ASSERT_EQ(copy.Read<int32_t>(frame + gf::kRankedCount), static_cast<int32_t>(c.list.size()));
        uint32_t mask = 0;
        for (size_t k = 0; k < c.list.size(); ++k) {
            EXPECT_EQ(copy.Read<uint32_t>(frame + gf::kRankedList + 4 * k), c.list[k]) << "list position " << k;
            mask |= 1u << c.list[k];
        }
        EXPECT_EQ(copy.Read<uint32_t>(frame + gf::kGroupMask), mask);
        EXPECT_EQ(copy.Read<int32_t>(frame + gf::kRankedKind), kRouteKind);
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
            const uint32_t d = world_.Driver(slot);
            const auto it = c.outcomes.find(slot);
            if (it == c.outcomes.end()) {
                EXPECT_EQ(copy.Read<int32_t>(d + dr::kState), kKept) << "slot " << slot;
                continue;
            }
            EXPECT_EQ(copy.Read<int32_t>(d + dr::kState), it->second.state) << "slot " << slot;
            if (it->second.state != 0) {
                EXPECT_EQ(copy.Read<uint16_t>(d + dr::kTargetMask), it->second.mask) << slot;
            }
            if (it->second.state != 0) {
                EXPECT_EQ(copy.Read<int32_t>(d + dr::kPreviousState), 0) << "slot " << slot;
            }
            const bool grouped = std::find(c.group_kind.begin(), c.group_kind.end(), slot) != c.group_kind.end();
            EXPECT_EQ(copy.Read<int32_t>(d + dr::kPath + pa::kGroupBranchKind), grouped ? kRouteKind : -1)
                << "slot " << slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Races, Ranked, ::testing::ValuesIn(RankedCases()),
                         [](const auto& info) { return info.param.name; });

struct GroupCase {
    std::string name;
    std::vector<ai::RacerValues> racers;
    std::optional<int32_t> count;
    uint32_t mask;                  // the frame's group mask
    std::vector<uint32_t> state2;   // slots given state 2 over the mask
    std::vector<uint32_t> members;  // slots that take the group's kind
    std::vector<uint32_t> holding = {};  // members whose path already holds it
    int32_t r3_slot = -1;                // r3 is this driver (-1: not checked)
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t kPathBytes = 5536;  // the AiPath record

std::vector<GroupCase> GroupCases() {
    const uint32_t m = kMember;
    return {
        // Marked members (0x04, 0x08) keep their state, are left out of the
        // mask and still take the kind; a racer outside the group is untouched.
        {"MarkedAndUnmarked", {{m, 1}, {m | 0x04, 2}, {0, 4}, {m, 3}, {m | 0x08, 6}, {m, -1}}, {}, Bit(1) | Bit(3),
         {1, 3}, {1, 2, 3, 6}},
        {"AllMarked", {{m | 0x04, 2}, {m | 0x08, 3}, {m | 0x0C, 4}}, {}, 0, {}, {2, 3, 4}},
        {"NoMember", {{0, 2}, {0x04, 3}}, {}, 0, {}, {}},
        {"NineRacers", {{m, 2}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {m, 6}, {m, 6}}, {},
         Bit(2), {2}, {2}},
        // The last member is marked and its path already holds the group's
        // kind: its path is left as it is and r3 is the driver.
        {"LastMarkedAlreadyHoldsTheKind", {{m, 1}, {m | 0x04, 3}}, {}, Bit(1), {1}, {1, 3}, {3}, 3},
    };
}

class Loose : public ::testing::TestWithParam<GroupCase> {
protected:
    Loose() {
        const GroupCase& c = GetParam();
        world_.Race(c.racers, c.count);
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot)
            world_.SetWord(world_.Driver(slot) + dr::kState, static_cast<uint32_t>(kKept));
        for (const uint32_t slot : c.holding)
            world_.SetWord(world_.Driver(slot) + dr::kPath + pa::kGroupBranchKind, static_cast<uint32_t>(kRouteKind));
    }
    GroupWorld world_;
};

TEST_P(Loose, BothFormsGiveTheUnmarkedMembersStateTwo) {
    const GroupCase& c = GetParam();
    const PPCContext ctx = world_.Context();
    EXPECT_SAME_FORMS(world_.image(), ctx, sub_8213A000, FLAGS_native_ai_drivers_storage_(),
                      CallFrames(Call::kStartGroup));
    const uint32_t frame = kEntryR1 - gf::kStartGroup.size;
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const test_support::GuestImage copy = world_.image().Clone();
        PPCContext run = ctx;
        RunForm(Call::kStartGroup, native, run, copy.base());
        EXPECT_EQ(copy.Read<uint32_t>(frame + gf::kGroupMask), c.mask);
        EXPECT_EQ(copy.Read<int32_t>(frame + gf::kGroupKind), c.members.empty() ? -1 : kRouteKind);
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
            const uint32_t d = world_.Driver(slot);
            const bool two = std::find(c.state2.begin(), c.state2.end(), slot) != c.state2.end();
            const bool member = std::find(c.members.begin(), c.members.end(), slot) != c.members.end();
            EXPECT_EQ(copy.Read<int32_t>(d + dr::kState), two ? 2 : kKept) << "slot " << slot;
            if (two) {
                EXPECT_EQ(copy.Read<uint16_t>(d + dr::kTargetMask), c.mask) << "slot " << slot;
            }
            EXPECT_EQ(copy.Read<int32_t>(d + dr::kPath + pa::kGroupBranchKind), member ? kRouteKind : 9)
                << "slot " << slot;
        }
        for (const uint32_t slot : c.holding) {
            const uint32_t path = world_.Driver(slot) + dr::kPath;
            for (uint32_t at = 0; at < kPathBytes; at += 4)
                ASSERT_EQ(copy.Read<uint32_t>(path + at), world_.Word(path + at)) << "slot " << slot << " path + " << at;
        }
        if (c.r3_slot >= 0) {
            EXPECT_EQ(run.r3, world_.Driver(static_cast<uint32_t>(c.r3_slot)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Races, Loose, ::testing::ValuesIn(GroupCases()),
                         [](const auto& info) { return info.param.name; });

// Nine racers: the entries past the seven slots are never read, so the
// records they name (entry 7 a member in slot 6, entry 8 a racer outside the
// group in slot 4) are left alone by both set-ups.
TEST(StartGroupsNineRacers, LeaveTheRecordsNamedPastTheSevenSlotsAlone) {
    for (const Call call : {Call::kStartGroup, Call::kStartRanked}) {
        GroupWorld world;
        world.Race({{kMember, 2}, {kMember, 3}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {kMember, 6}, {0, 4}});
        const test_support::GuestImage copy = world.image().Clone();
        PPCContext run = world.Context();
        RunForm(call, true, run, copy.base());
        for (const uint32_t slot : {4u, 6u}) {
            const uint32_t d = world.Driver(slot);
            for (uint32_t at = 0; at < ai_drivers::kDriverSize; at += 4)
                ASSERT_EQ(copy.Read<uint32_t>(d + at), world.Word(d + at)) << "slot " << slot << " + " << at;
        }
    }
}

// Without a driver table, or with no racer, the set-ups write their frame
// words only; r3 is the racer count as it was answered.
TEST(StartGroupsWithoutWork, WriteOnlyTheirFrameWords) {
    struct Case {
        Call call;
        uint32_t frame_size;
        uint32_t words;
    };
    for (const Case c : {Case{Call::kStartGroup, gf::kStartGroup.size, 3},
                         Case{Call::kStartRanked, gf::kStartRanked.size, 4}}) {
        for (const bool table : {false, true}) {
            GroupWorld world;
            world.Race({{kMember, 2}, {kMember, 3}}, table ? 0 : 2);
            if (!table) world.ai().RemoveDriverTable();
            for (const bool native : {false, true}) {
                const test_support::GuestImage copy = world.image().Clone();
                PPCContext run = world.Context();
                RunForm(c.call, native, run, copy.base());
                EXPECT_EQ(run.r3, table ? 0u : 2u);
                const uint32_t first = kEntryR1 - c.frame_size + gf::kGroupMask;
                const test_support::ScratchMask saves = CallFrames(c.call);
                for (const uint32_t address : ChangedAddresses(world.image(), copy))
                    EXPECT_TRUE((address >= first && address < first + 4 * c.words) || saves.Covers(address))
                        << (native ? "native" : "translated") << " wrote at " << std::hex << address;
            }
        }
    }
}

// The per-driver steps against their translated forms, called directly:
// SetStateFromList over counts and list positions; state, mask and r3
// compared with every word.
struct StepCase {
    std::string name;
    int32_t count;
    std::vector<uint32_t> list;
    int32_t state;          // of driver 4 afterwards
    uint16_t mask;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t kWords = test_support::kScratch + 0x200u;  // mask, selector, count, list
constexpr uint32_t kStepSlot = 4;

class FromList : public ::testing::TestWithParam<StepCase> {};

TEST_P(FromList, BothFormsSetTheStateByPosition) {
    const StepCase& c = GetParam();
    GroupWorld world;
    world.SetWord(kWords, 0x0005Cu | 0xABCD0000u);  // only the low half is the mask
    world.SetWord(kWords + 8, static_cast<uint32_t>(c.count));
    for (size_t k = 0; k < c.list.size(); ++k) world.SetWord(kWords + 12 + 4 * k, c.list[k]);
    PPCContext ctx = world.Context();
    ctx.r3 = world.Driver(kStepSlot);
    ctx.r4 = kWords;
    ctx.r5 = kWords + 8;
    ctx.r6 = kWords + 12;
    const test_support::ScratchMask mask = StepFrames(gf::kSetStateFromList);
    const auto outcome = test_support::RunTwoForms(
        world.image(), ctx, [](PPCContext& x, uint8_t* base) { ai_guest::AiDriver_SetStateFromList(x, base); },
        [](PPCContext& x, uint8_t* base) {
            ppc_ops::EnterScalar(x);
            x.r3 = ai_drivers::SetStateFromList(base, static_cast<uint32_t>(x.r3), static_cast<uint32_t>(x.r4),
                                                static_cast<uint32_t>(x.r5), static_cast<uint32_t>(x.r6),
                                                static_cast<uint32_t>(x.r1) - gf::kSetStateFromList.size);
        },
        mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const test_support::GuestImage copy = world.image().Clone();
    PPCContext run = ctx;
    ai_guest::AiDriver_SetStateFromList(run, copy.base());
    EXPECT_EQ(copy.Read<int32_t>(world.Driver(kStepSlot) + dr::kState), c.state);
    if (c.state != 0) {
        EXPECT_EQ(copy.Read<uint16_t>(world.Driver(kStepSlot) + dr::kTargetMask), c.mask);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FromList,
    ::testing::ValuesIn(std::vector<StepCase>{
        {"CountZero", 0, {}, 0, 0},
        {"CountOne", 1, {4}, 0, 0},
        {"CountTwoTakesTheMask", 2, {4, 2}, 3, 0x005C},
        {"FirstOfThree", 3, {4, 2, 6}, 3, Bit(2)},
        {"SecondOfThree", 3, {2, 4, 6}, 3, Bit(2)},
        {"FourthOfFive", 5, {1, 2, 3, 4, 6}, 2, Bit(2)},
        {"NotInTheList", 3, {1, 2, 3}, 0, 0},
        // A target slot with bit 0x20 set gives an empty mask.
        {"TargetSlotPastThirtyOne", 3, {4, 0x20, 6}, 3, 0},
    }),
    [](const auto& info) { return info.param.name; });

// SetState2or3 gives state 3 for any selector but 0 (the start group always
// passes 0); the mask is the word's low half, and previousState the state
// ClearPlan left.
TEST(SetState2or3, TheSelectorChoosesStateThree) {
    for (const uint32_t selector : {0u, 1u, 0x80000000u}) {
        SCOPED_TRACE(selector);
        GroupWorld world;
        world.SetWord(kWords, 0xABCD0046u);
        world.SetWord(kWords + 4, selector);
        PPCContext ctx = world.Context();
        ctx.r3 = world.Driver(kStepSlot);
        ctx.r4 = kWords;
        ctx.r5 = kWords + 4;
        const auto outcome = test_support::RunTwoForms(
            world.image(), ctx, [](PPCContext& x, uint8_t* base) { ai_guest::AiDriver_SetState2or3(x, base); },
            [](PPCContext& x, uint8_t* base) {
                ppc_ops::EnterScalar(x);
                x.r3 = ai_drivers::SetState2or3(base, static_cast<uint32_t>(x.r3), static_cast<uint32_t>(x.r4),
                                                static_cast<uint32_t>(x.r5),
                                                static_cast<uint32_t>(x.r1) - gf::kSetState2or3.size);
            },
            StepFrames(gf::kSetState2or3));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        const test_support::GuestImage copy = world.image().Clone();
        PPCContext run = ctx;
        ai_guest::AiDriver_SetState2or3(run, copy.base());
        const uint32_t d = world.Driver(kStepSlot);
        EXPECT_EQ(copy.Read<int32_t>(d + dr::kState), selector != 0 ? 3 : 2);
        EXPECT_EQ(copy.Read<int32_t>(d + dr::kPreviousState), 0);
        EXPECT_EQ(copy.Read<uint16_t>(d + dr::kTargetMask), 0x0046);
        EXPECT_EQ(run.r3, d) << "the path's owner word";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_groups_test
