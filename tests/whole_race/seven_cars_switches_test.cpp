// The seven-car race with its cars driving round the ring (race_world.h,
// DrivenSevenCarRace: six AI drivers and the player's car on its scripted
// pad, the real vehicle step and collision world, the real race menus),
// run with every native_* switch on and with every one off to the race's
// end, and twice the same way through its first ten seconds of racing:
// after every tick the runs must have left the same guest memory and asked
// the same of the world's stand-ins.
//
// What is compared after each tick: every 64 KiB block of guest memory that
// either run has ever written (the heap's blocks, the title's data, the
// world's records, the list storage, the lookup table, the stack, the cars'
// scratch records, which end at 2^32) by its hash (RaceBlockHashes,
// race_world.h, a block one run never wrote standing for zeros); and what
// the world's trace saw in the tick: the messages delivered, the modules'
// state changes and the stand-ins called, in order. Race::Tick hands its
// result back through the tick's result record (in memory), not in r3 or
// f1, so no register is compared. Left out, each for the reason given where
// it is made (RaceBlockHashes, and the box's kind query below): the guest
// stack below the stack pointer each tick starts from, the two stale stack
// bytes the race flow carries into each car input, and the box's kind
// queries.
//
// Both runs hand their heap blocks out through the native heap (the fresh
// heap keeps the heap's two routing switches on while it lives), so the
// block addresses agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/hash64.h"
#include "race_world.h"
#include "records/race_data.h"
#include "support/guest_image.h"
#include "track_zones/range_route.h"
#include "track_zones/route_ranges.h"
#include "track_zones/zone_record.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;

// What one tick left: each written block's hash (by backing offset, in
// order, blocks of zeros left out) and a hash of what the tick's trace saw.
struct TickDigest {
    std::vector<std::pair<uint64_t, uint64_t>> blocks;
    uint64_t trace = 0;
    uint32_t rules = 0;
};

// The box's kind query (a fake at the box class's kind slot, answering the
// title's constant 2): the natives that take a shape for a box know it by
// its class table and do not ask, the translations ask; the query writes
// nothing, so its calls are not compared. Of the other calls the name and
// the order are compared, not the registers the trace keeps (r3 to r5, f1):
// those beyond a stand-in's arguments hold what its caller left there,
// which differs between a native caller and a translated one, and the
// stand-ins' arguments are memory the blocks compare (the guest records
// they are handed) more often than values.
constexpr const char* kBoxKindQuery = "BoxShape::Kind";

uint64_t TraceHash(const std::vector<Event>& trace, size_t from) {
    std::vector<uint8_t> bytes;
    const auto put = [&bytes](const void* at, size_t n) {
        const auto* b = static_cast<const uint8_t*>(at);
        bytes.insert(bytes.end(), b, b + n);
    };
    for (size_t i = from; i < trace.size(); ++i) {
        const Event& e = trace[i];
        if (e.name == kBoxKindQuery) continue;
        put(&e.kind, sizeof e.kind);
        put(e.name.data(), e.name.size() + 1);
        if (e.kind != Event::Kind::kCall) put(e.values, sizeof e.values);
    }
    return base::Hash64(std::span<const uint8_t>(bytes));
}

struct RaceRun {
    size_t switches = 0;
    std::vector<TickDigest> ticks;
    int racing_from = -1, ended_at = -1;  // the first racing tick; the tick the rules reached the race end
    // Each vehicle's distance along the ring over the racing ticks (the
    // ring's radius times the angle turned, the route's way on): the
    // player's and the three AI drivers' that hold one.
    std::array<double, 4> along{};
};

// How far a run goes: `racing_ticks` ticks of racing, or (0) on to the
// race's end and kWaitTicks ticks of the rules' wait for the next step
// after it (at most kMostTicks in all).
struct RunPlan {
    bool on;
    uint32_t racing_ticks;
    const RaceRun* against;  // compared tick by tick when given
    const char* what;
    ConstantSet set = ConstantSet::kPlausible;  // the title words the race runs on
};

constexpr uint32_t kRaceEnd = 26, kNextStepWait = 30;
constexpr uint32_t kWaitTicks = 30;
constexpr uint32_t kMostTicks = 7200;  // the build and three laps at the player's pace
constexpr double kFastPlayer = 11.0;   // m/s: the race's end within about 3,000 ticks

// The race from its build with the real race menus, every native_* switch
// set to `on`, each tick's digest kept. Against a run given, each tick is
// compared as it comes and the run stops at the first that differs.
RaceRun RunRace(const RunPlan& plan) {
    RaceRun run;
    test_support::EveryNativeSwitch switches(plan.on);
    run.switches = switches.count();
    DrivenSevenCarRace seven(plan.set, kTopEntriesScratch);
    seven.player_speed = kFastPlayer;
    seven.race.StartRaceMenus();
    seven.Start();
    const float radius = EntriesRingRadius();
    const auto angle = [&seven](uint32_t v) {
        const std::array<float, 3> p = seven.Position(v);
        return std::atan2(double{p[2]}, double{p[0]});
    };
    std::array<double, 4> last{};
    uint32_t racing = 0, waited = 0;
    const auto done = [&] {
        return plan.racing_ticks != 0 ? racing == plan.racing_ticks : waited == kWaitTicks;
    };
    for (uint32_t t = 0; t < kMostTicks && !done(); ++t) {
        const size_t seen = seven.race.world_.Trace().size();
        seven.Tick();
        TickDigest digest{RaceBlockHashes(seven.race.world_.image_), TraceHash(seven.race.world_.Trace(), seen),
                          seven.RulesState()};
        if (digest.rules == DrivenSevenCarRace::kRacing) {
            if (racing++ == 0) {
                run.racing_from = static_cast<int>(t);
                for (uint32_t v = 0; v < 4; ++v) last[v] = angle(v);
            }
            for (uint32_t v = 0; v < 4; ++v) {
                const double now = angle(v);
                run.along[v] += std::remainder(now - last[v], 2 * std::numbers::pi) * radius;
                last[v] = now;
            }
        }
        if (digest.rules == kRaceEnd && run.ended_at < 0) run.ended_at = static_cast<int>(t);
        if (digest.rules == kNextStepWait) ++waited;
        if (plan.against != nullptr) {
            if (t >= plan.against->ticks.size()) {
                ADD_FAILURE() << plan.what << ": tick " << t << " ran past the other run's last";
                return run;
            }
            const TickDigest& other = plan.against->ticks[t];
            if (digest.blocks != other.blocks || digest.trace != other.trace) {
                ADD_FAILURE() << plan.what << ": after tick " << t << " (rules " << digest.rules << " and "
                              << other.rules << ")"
                              << (digest.trace != other.trace ? " the trace (messages, states, calls) differs;" : "")
                              << " the blocks at" << test_support::DifferingBlocks(digest.blocks, other.blocks) << " differ";
                return run;
            }
        }
        run.ticks.push_back(std::move(digest));
    }
    return run;
}

// The race with every switch on and with every one off, from the build
// through the line-up, the countdown, the race (the AI drivers' cars and the
// player's, on its pad, round the ring) and the race's end to the rules'
// wait for the next step with the real menus' end screens: the same ticks,
// the same memory and the same stand-in calls after each one. On each set of
// title words: the scrambled set takes other branches, which leave other
// stale stack bytes for the zones' set-ups to copy (race_world.h).
class SevenCarsSwitchesOnEachSet : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(SevenCarsSwitchesOnEachSet, EveryNativeSwitchOnOrOffTheRaceToItsEndWritesTheSameGuestMemoryAfterEveryTick) {
    const ConstantSet set = GetParam();
    const RaceRun on = RunRace({true, 0, nullptr, "every switch on", set});
    ASSERT_GT(on.switches, 50u);
    ASSERT_GE(on.racing_from, 0) << "the race proper was not reached";
    ASSERT_GE(on.ended_at, 0) << "the race did not end in " << on.ticks.size() << " ticks";
    EXPECT_EQ(on.ticks.back().rules, kNextStepWait);
    // The runs compare a race whose cars drive: the player's car goes round
    // the ring more than once (the race's distance) and each AI driver's car
    // that holds a vehicle goes on round it.
    const double lap = 2 * std::numbers::pi * EntriesRingRadius();
    EXPECT_GT(on.along[0], lap);
    for (uint32_t v = 1; v < on.along.size(); ++v) EXPECT_GT(on.along[v], 100.0) << "vehicle " << v;

    const RaceRun off = RunRace({false, 0, &on, "every switch off against every switch on", set});
    EXPECT_EQ(off.ticks.size(), on.ticks.size());
}

INSTANTIATE_TEST_SUITE_P(TitleWords, SevenCarsSwitchesOnEachSet, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<ConstantSet>& info) {
                             return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                         });

// The same race twice with every switch on, through the line-up, the
// countdown and ten seconds of racing: identical after every tick (the
// world's rand, heap and fakes are set up afresh for each race).
TEST(SevenCarsSwitches, TheSameRaceTwiceIsTheSameAfterEveryTick) {
    constexpr uint32_t kRacingTicks = 300;
    const RaceRun first = RunRace({true, kRacingTicks, nullptr, "the first run"});
    ASSERT_GE(first.racing_from, 0) << "the race proper was not reached";
    ASSERT_EQ(first.ticks.size() - static_cast<size_t>(first.racing_from), kRacingTicks);
    for (uint32_t v = 0; v < first.along.size(); ++v) EXPECT_GT(first.along[v], 10.0) << "vehicle " << v;
    const RaceRun second = RunRace({true, kRacingTicks, &first, "the second run against the first"});
    EXPECT_EQ(second.ticks.size(), first.ticks.size());
}

// The comparison's zone mask on a zones' block (each case changes one
// half-word): its last zone holds one range in use (slot 0) whose branch
// list names one item; a change to the pad or to an item no entry names
// leaves the hashes as they were, a change anywhere else (the named item,
// the count, the state, a range slot or a zone not in use) shows, as does
// every change once the title's block word is 0.
TEST(SevenCarsSwitches, TheMemoryComparisonLeavesOutOnlyTheZoneRangesUnnamedItemsAndPads) {
    namespace tz = track_zones;
    namespace ll = tz::link_list;
    namespace rr = tz::route_range;
    constexpr uint32_t kLists = tz::kRangeListCapacity;
    // At the window's top (a physical view, hashed at its lowest alias) and
    // in the heap's part of the first view.
    const uint32_t top = static_cast<uint32_t>((uint64_t{1} << 32) - tz::zone_block::kSize);
    for (const uint32_t block : {top, 0x0031D000u}) {
        SCOPED_TRACE(block == top ? "the block at the window's top" : "the block in the heap");
        const auto zone = [block](uint32_t k) { return block + tz::zone_block::kFirstZone + tz::zone::kSize * k; };
        const auto range = [&zone](uint32_t k, uint32_t slot) {
            return zone(k) + tz::zone::kRangeItems + rr::kSize * slot;
        };
        const uint32_t last = tz::kZoneCount - 1;
        if (block == top) {
            ASSERT_EQ(uint64_t{zone(last)} + tz::zone::kSize, uint64_t{1} << 32);
        }

        struct Case {
            const char* what;
            uint32_t address;
            bool masked;
            bool block_word = true;
        };
        const uint32_t in_use = range(last, 0);
        const Case cases[] = {
            {"an excluded-list item no entry names", in_use + rr::kExcluded + ll::Items(kLists) + 20, true},
            {"the excluded list's last item", in_use + rr::kExcluded + ll::Items(kLists) + 4 * (kLists - 1), true},
            {"the branch list's pad", in_use + rr::kBranches + ll::Count(kLists) + 2, true},
            {"the branch-list item after the named one", in_use + rr::kBranches + ll::Items(kLists) + 4, true},
            {"the branch-list item its entry names", in_use + rr::kBranches + ll::Items(kLists), false},
            {"the branch list's count", in_use + rr::kBranches + ll::Count(kLists), false},
            {"the range's state", in_use + rr::kState, false},
            {"the range's side-link word", in_use + rr::kNeighbours, false},
            {"an item of a range slot the zone names not", range(last, 1) + rr::kExcluded + ll::Items(kLists) + 20,
             false},
            {"an item of a zone without ranges in use", range(last - 1, 0) + rr::kExcluded + ll::Items(kLists) + 20,
             false},
            {"an unnamed item with the block word 0", in_use + rr::kExcluded + ll::Items(kLists) + 20, false, false},
        };
        for (const Case& c : cases) {
            test_support::GuestImage image;
            uint8_t* base = image.base();
            image.Write<uint32_t>(tz::kBlockWord, c.block_word ? block : 0u);
            for (uint32_t k : {last - 1, last}) {
                tz::ResetList(base, zone(k) + tz::zone::kRanges, 16);
                for (uint32_t slot : {0u, 1u}) {
                    tz::ResetList(base, range(k, slot) + rr::kBranches, kLists);
                    tz::ResetList(base, range(k, slot) + rr::kExcluded, kLists);
                    image.Write<uint32_t>(range(k, slot) + rr::kState, rr::kStateOutside);
                    // What the set-up's stack left in the items and the pads.
                    for (uint32_t i = 0; i < kLists; ++i) {
                        image.Write<uint32_t>(range(k, slot) + rr::kBranches + ll::Items(kLists) + 4 * i,
                                              0x820B85BCu + i);
                        image.Write<uint32_t>(range(k, slot) + rr::kExcluded + ll::Items(kLists) + 4 * i,
                                              0x7000FB80u + i);
                    }
                }
            }
            tz::List16Link(base, zone(last) + tz::zone::kRanges, 0);
            tz::List64Insert(base, in_use + rr::kBranches, 7, 0);
            ASSERT_EQ(image.Read<uint16_t>(in_use + rr::kBranches + ll::Count(kLists)), 1u);

            const auto before = RaceBlockHashes(image);
            image.Write<uint16_t>(c.address, static_cast<uint16_t>(image.Read<uint16_t>(c.address) ^ 0x00FFu));
            EXPECT_EQ(RaceBlockHashes(image) == before, c.masked) << c.what;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
