// The reset: state 20's tick counts 30 ticks and posts on the 31st (48 when
// the stage list's word +808 is set, else 7), replacing the racers and
// resetting the progress record; the placement clears the racer entries'
// flags and turns 0x1000 into 0x20.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/race_progress.h"
#include "restore_fixture.h"

namespace restore_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = ::race_rules_module;

struct ResetCase {
    const char* name;
    uint32_t word808;
    uint32_t message;
    uint32_t next_state;
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetTick : public testing::TestWithParam<ResetCase> {};

TEST_P(ResetTick, PostsOnThe31stTickOfState20) {
    const ResetCase& c = GetParam();
    RestoreWorld world;
    world.SetStage(1, c.word808);
    // The record's first slot holds a racer entered for a stage kind 2 or 3.
    constexpr uint32_t kEntry = 0x5C400000u;
    world.rules.race.Write<uint32_t>(kProgressRecord + ::race_progress::Slot(0) + ::racer_slot::kRaceEntry, kEntry);
    for (uint32_t k = 1; k < 4; ++k)
        world.rules.race.Write<uint32_t>(kProgressRecord + ::race_progress::Slot(k) + ::racer_slot::kRaceEntry, 0);
    world.rules.race.Write<uint32_t>(kEntry, 0x1001u);
    world.rules.SetState(7);
    world.rules.Send(19);  // from free roaming
    ASSERT_EQ(world.rules.State(), 20u);
    world.SetModule(rm::kStateTicks, 0);
    for (uint32_t tick = 1; tick <= 30; ++tick) {
        world.rules.Send(0);
        ASSERT_EQ(world.rules.State(), 20u) << "tick " << tick;
        ASSERT_EQ(world.Module(rm::kStateTicks), tick);
        ASSERT_TRUE(world.rules.resets.empty());
        ASSERT_EQ(world.rules.race.Read<uint32_t>(kEntry), 0x1001u);
    }
    world.rules.race.ClearTrace();
    world.rules.Send(0);
    EXPECT_EQ(world.rules.State(), c.next_state);
    EXPECT_EQ(world.rules.race.DeliveredIds(), (std::vector<uint32_t>{0, c.message}));
    EXPECT_EQ(world.Module(rm::kStateTicks), 0u);
    // The racers replaced from the module's record, then the record reset.
    EXPECT_EQ(world.rules.race.Read<uint32_t>(kEntry), 0x21u);
    EXPECT_EQ(world.Calls(), (std::vector<std::string>{"Racers::PlaceForStart"}));
    EXPECT_EQ(world.rules.resets, (std::vector<uint32_t>{kProgressRecord}));
}

INSTANTIATE_TEST_SUITE_P(RestoreReset, ResetTick,
                         testing::Values(ResetCase{"EndsTheRaceWhenWord808IsSet", 0x00010000u, 48, 36},
                                         ResetCase{"ReturnsToFreeRoamingOtherwise", 0, 7, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// The placement before every start: each slot's race entry.
struct EntryCase {
    const char* name;
    uint32_t before;
    uint32_t after;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class Placement : public testing::TestWithParam<EntryCase> {};

TEST_P(Placement, ClearsTheEntryFlagsAndPlacesEveryRacer) {
    const EntryCase& c = GetParam();
    RestoreWorld world;
    auto& race = world.rules.race;
    constexpr uint32_t kRecord = 0x5C100000u;
    constexpr uint32_t kEntries = 0x5C200000u;
    constexpr uint32_t kUntouched = 0x5C300000u;
    race.Write<uint32_t>(kUntouched, c.before);
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t slot = kRecord + ::race_progress::Slot(k) + ::racer_slot::kRaceEntry;
        // Slot 2 holds no racer.
        race.Write<uint32_t>(slot, k == 2 ? 0 : kEntries + 28 * k);
        race.Write<uint32_t>(kEntries + 28 * k, c.before ^ (k == 3 ? 0x80000000u : 0));
    }
    race.Write<uint32_t>(0, 0xFEEDF00Du);  // an entry at address 0 would be written
    race.Call(&sub_82163440, {kRecord});
    for (uint32_t k : {0u, 1u, 3u})
        EXPECT_EQ(race.Read<uint32_t>(kEntries + 28 * k), c.after ^ (k == 3 ? 0x80000000u : 0)) << "slot " << k;
    EXPECT_EQ(race.Read<uint32_t>(kEntries + 56), c.before) << "the empty slot's neighbour is left";
    EXPECT_EQ(race.Read<uint32_t>(0), 0xFEEDF00Du);
    ASSERT_EQ(world.Calls(), (std::vector<std::string>{"Racers::PlaceForStart"}));
    EXPECT_EQ(race.Trace().back().values[0], kRaceObject) << "r3 = the race object";
}

INSTANTIATE_TEST_SUITE_P(
    RestoreReset, Placement,
    testing::Values(EntryCase{"AnEntryWith1000Gets20AndLoses1000", 0x1001u, 0x21u},
                    EntryCase{"AnEntryWithout1000Keeps20AsItWas", 0x20u, 0x20u},
                    EntryCase{"AnEntryWithout1000Or20StaysWithout20", 0x3u, 0x3u},
                    EntryCase{"EveryClearedBitGoesAndTheOthersStay", 0xFFFFFFFFu, 0xFFFF8BEFu},
                    EntryCase{"OnlyThePlacementBitsSetLeaveOnly20", 0x7410u, 0x20u}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace restore_test
