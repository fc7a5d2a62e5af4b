// The race tasks' table-wide resets, AiDrivers::ResetAll and ClearAll,
// through their overrides over races of several shapes: both forms word for
// word (the mask's frame word included), then which drivers each restarts or
// clears, the mask they share, the racer count clamped to the seven active
// slots, and the count left in r3 when nothing is handed over.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "qel_pch.h"
#include "reset_fixture.h"

namespace ai_drivers_reset_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFree = 0;       // a racer outside the AI start group
constexpr uint32_t kGrouped = 0x10; // in the AI start group: ResetAll passes over it

struct Race {
    std::string name;
    std::vector<ai::RacerValues> racers;
    std::optional<int32_t> count;  // unset: the racers' number
    bool table = true;
    uint32_t mask;                      // ResetAll's frame word
    std::vector<uint32_t> restarted;    // ResetAll's restarted slots
    std::vector<uint32_t> cleared;      // ClearAll's handed-over slots
};

void PrintTo(const Race& race, std::ostream* os) { *os << race.name; }

std::vector<Race> Races() {
    return {
        {"Mixed", {{kFree, 0}, {kGrouped, 2}, {kFree, -1}, {0x04, 4}, {kFree, 6}}, {}, true, 0x51, {0, 4, 6},
         {0, 2, 4, 6}},
        {"AllInTheStartGroup", {{kGrouped, 1}, {kGrouped | 0x04, 3}}, {}, true, 0, {}, {1, 3}},
        {"NoDriverTable", {{kFree, 0}, {kFree, 1}}, {}, false, 0, {}, {}},
        {"NoRacer", {{kFree, 0}}, 0, true, 0, {}, {}},
        {"NegativeCount", {{kFree, 0}}, -3, true, 0, {}, {}},
        // Entries 7 and 8 name slot 3: the count is clamped to the seven
        // active slots, so they are never read.
        {"CountPastTheSevenSlots",
         {{kFree, 0}, {kGrouped, 1}, {kGrouped, 2}, {kGrouped, 4}, {kGrouped, 5}, {kGrouped, 6}, {kGrouped, -1},
          {kFree, 3}, {kFree, 3}},
         {}, true, 0x1, {0}, {0, 1, 2, 4, 5, 6}},
        // slw takes six bits of the slot: 40 sets no bit, 64 sets bit 0.
        {"SlotsPastThirtyOne", {{kFree, 40}, {kFree, 64}, {kFree, 2}}, {}, true, 0x5, {40, 64, 2}, {40, 64, 2}},
    };
}

class RacePhases : public ::testing::TestWithParam<Race> {
protected:
    RacePhases() {
        const Race& race = GetParam();
        world_.ai().PlaceRace(race.racers, race.count);
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
            world_.SetWord(world_.Driver(slot) + dr::kState, 3);
            world_.BranchKinds(slot, 1, 0xFFFFFFFFu);  // ClearPlan resets the path
        }
        if (!race.table) world_.ai().RemoveDriverTable();
    }
    uint32_t DriverAt(uint32_t slot) const { return ai::kDriverTable + ai_drivers::kDriverSize * slot; }

    ResetWorld world_{phys::ConstantSet::kScrambled, 11};
};

TEST_P(RacePhases, ResetAllRestartsTheFreeRacersOverOneAnother) {
    const Race& race = GetParam();
    const PPCContext ctx = world_.Context(Call::kResetAll, 0);
    EXPECT_SAME_FORMS(world_.image(), ctx, sub_82139750, FLAGS_native_ai_drivers_storage_(),
                      CallFrames(Call::kResetAll));
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const test_support::GuestImage copy = world_.image().Clone();
        PPCContext run = ctx;
        if (native) RunNative(Call::kResetAll, run, copy.base());
        else RunTranslated(Call::kResetAll, run, copy.base());
        const uint32_t frame = kEntryR1 - ai_drivers::frames::kResetAll;
        EXPECT_EQ(copy.Read<uint32_t>(frame + ai_drivers::frames::kWord80), race.mask);
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
            const bool restarted = std::find(race.restarted.begin(), race.restarted.end(), slot) != race.restarted.end();
            const uint32_t d = DriverAt(slot);
            EXPECT_EQ(copy.Read<int32_t>(d + dr::kState), restarted ? 5 : 3) << "slot " << slot;
            if (!restarted) continue;
            EXPECT_EQ(copy.Read<int32_t>(d + dr::kPreviousState), 3);
            EXPECT_EQ(copy.Read<uint16_t>(d + dr::kTargetMask), race.mask);
            EXPECT_EQ(copy.Read<uint32_t>(d + dr::kFlags) & (dr::kLatched | dr::kDriving), dr::kLatched);
            EXPECT_EQ(copy.Read<int16_t>(d + dr::kPath + pa::kTargetEntry), 1) << "a fresh path";
        }
        if (race.restarted.empty()) EXPECT_EQ(run.r3, static_cast<uint32_t>(race.count.value_or(race.racers.size())));
        else EXPECT_EQ(run.r3, DriverAt(race.restarted.back())) << "the last restarted path's owner";
        EXPECT_FALSE(WritesPageZero(world_.image(), copy));
    }
}

TEST_P(RacePhases, ClearAllHandsEveryRacerOverWithAClearedPlan) {
    const Race& race = GetParam();
    const PPCContext ctx = world_.Context(Call::kClearAll, 0);
    EXPECT_SAME_FORMS(world_.image(), ctx, sub_8213A140, FLAGS_native_ai_drivers_storage_(),
                      CallFrames(Call::kClearAll));
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        const test_support::GuestImage copy = world_.image().Clone();
        PPCContext run = ctx;
        if (native) RunNative(Call::kClearAll, run, copy.base());
        else RunTranslated(Call::kClearAll, run, copy.base());
        for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) {
            const bool cleared = std::find(race.cleared.begin(), race.cleared.end(), slot) != race.cleared.end();
            const uint32_t d = DriverAt(slot);
            EXPECT_EQ(copy.Read<int32_t>(d + dr::kState), cleared ? 0 : 3) << "slot " << slot;
            if (!cleared) continue;
            EXPECT_EQ(copy.Read<uint32_t>(d + dr::kFlags) & (dr::kLatched | dr::kDriving), dr::kLatched);
            EXPECT_EQ(copy.Read<uint32_t>(d + dr::kPath + pa::kGroupBranchKind), 0xFFFFFFFFu);
        }
        if (race.cleared.empty()) EXPECT_EQ(run.r3, static_cast<uint32_t>(race.count.value_or(race.racers.size())));
        else EXPECT_EQ(run.r3, DriverAt(race.cleared.back())) << "what the last ClearPlan's path reset left";
        EXPECT_FALSE(WritesPageZero(world_.image(), copy));
    }
}

INSTANTIATE_TEST_SUITE_P(Races, RacePhases, ::testing::ValuesIn(Races()),
                         [](const auto& info) { return info.param.name; });

// Without a table ResetAll writes its frame word and nothing else; ClearAll
// writes nothing (the stack below r1 apart from its frame's own saves).
TEST(RacePhasesWithoutTable, WriteOnlyTheFrameWord) {
    ResetWorld world;
    world.ai().PlaceRace(std::vector<ai::RacerValues>{{kFree, 0}, {kFree, 1}});
    world.ai().RemoveDriverTable();
    for (const Call call : {Call::kResetAll, Call::kClearAll}) {
        const test_support::GuestImage copy = world.image().Clone();
        PPCContext run = world.Context(call, 0);
        RunNative(call, run, copy.base());
        const std::vector<uint32_t> changed = ChangedAddresses(world.image(), copy);
        const uint32_t frame_word = kEntryR1 - ai_drivers::frames::kResetAll + ai_drivers::frames::kWord80;
        for (const uint32_t address : changed)
            EXPECT_TRUE(call == Call::kResetAll && address >= frame_word && address < frame_word + 4)
                << Name(call) << " wrote at " << std::hex << address;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_reset_test
