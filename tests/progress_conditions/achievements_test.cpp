// The achievement checks, translated, against a host model of their
// conditions by id over both sets of title constants: the table decides
// which position has which trigger and id, so a scrambled table shows a
// check that keeps an id or a trigger of its own. The award writes one entry
// per set flag with player 0's pad and hands it, with the position's own
// request block, to the runtime, which records it for the one local user.
#include <array>
#include <set>
#include <string>

#include "kivo/achievements.h"
#include "progress_fixture.h"
#include "support/caller_context.h"
#include "support/race_time.h"

namespace progress_test {
namespace {

using Flags = std::array<uint32_t, ach::kCount>;
constexpr uint32_t kGarbage = 0xDEADBEEFu;
constexpr uint32_t kFlagsOnStack = 0x7F000F00u;
// The flag array ending at the top of the 4 GiB window.
constexpr uint32_t kFlagsAtTop = static_cast<uint32_t>(0x100000000ull - 4 * ach::kCount);

// The save and race state a check sees.
struct State {
    std::set<uint32_t> finished;
    int32_t time_index = -1;
    // The race time: the target of the first entry of the time index's key
    // plus this many milliseconds (when the key has an entry), else 1:00.000.
    int32_t time_offset_ms = 0;
    bool player_signed_in = false;
    uint32_t counter = 0;  // player 0's pad counter
};

constexpr int64_t Milliseconds(uint32_t packed) { return test_support::RaceTimeMilliseconds(packed); }
uint32_t Packed(int64_t ms) {
    return aw::PackedTime(static_cast<uint32_t>(ms / 60000), static_cast<uint32_t>(ms / 1000 % 60),
                          static_cast<uint32_t>(ms % 1000));
}

// The first target-time entry of the key, or -1.
int FirstTargetOf(const ProgressWorld& world, uint32_t key) {
    for (uint32_t e = 0; e < aw::kTargetTimeEntries; ++e)
        if (world.Title(aw::kTargetTimes + 8 * e) == key) return static_cast<int>(e);
    return -1;
}

uint32_t RaceTimeOf(const ProgressWorld& world, const State& state) {
    const int entry = FirstTargetOf(world, static_cast<uint32_t>(state.time_index));
    if (entry < 0) return aw::PackedTime(1, 0, 0);
    return Packed(Milliseconds(world.Title(aw::kTargetTimes + 8 * entry + 4)) + state.time_offset_ms);
}

// The host model: what earns each id.
bool Earned(const ProgressWorld& world, const State& state, uint32_t position, uint32_t id) {
    auto done = [&](std::initializer_list<uint32_t> items) {
        for (uint32_t item : items)
            if (!state.finished.contains(item)) return false;
        return true;
    };
    switch (id) {
        case 2: return done({376});
        case 3: return done({377});
        case 4: return done({378});
        case 5: return done({381});
        case 6: return done({379});
        case 7: return done({380});
        case 8: return done({382});
        case 9: return done({383, 384, 385, 386, 387, 388, 389, 390, 391});
        case 10: return done({391});
        case 11: return done({396});
        case 12: return done({392});
        case 13: return done({393, 394, 395});
        case 14: return done({397});
        case 15: return done({398});
        case 16: return done({399});
        default: break;
    }
    if (id >= 17 && id <= 24) {
        if (state.time_index != static_cast<int32_t>(id - 17)) return false;
        const int entry = FirstTargetOf(world, id - 17);
        if (entry < 0) return false;
        return Milliseconds(RaceTimeOf(world, state)) < Milliseconds(world.Title(aw::kTargetTimes + 8 * entry + 4));
    }
    if (id >= 25 && id <= 28) {
        if (!state.player_signed_in) return false;
        return state.counter + 1u >= world.Title(aw::kThresholds + 4 * position);
    }
    return false;
}

Flags ModelFlags(const ProgressWorld& world, const State& state, uint32_t trigger) {
    Flags flags{};
    for (uint32_t k = 0; k < ach::kCount; ++k) {
        if (world.Title(aw::kTable + 8 * k) != trigger) continue;
        flags[k] = Earned(world, state, k, world.Title(aw::kTable + 8 * k + 4)) ? 1 : 0;
    }
    return flags;
}

// Player 0 on pad 2, with pads 0 and 2 signed in: index 1.
constexpr uint32_t kPad = 2, kPadIndex = 1;

void Apply(const ProgressWorld& world, const State& state) {
    for (uint32_t item : state.finished) world.Finish(item, static_cast<uint16_t>(item % 3 + 1));
    world.RaceResult(state.time_index, RaceTimeOf(world, state));
    world.Pads(kPad, state.player_signed_in ? 0b0101u : 0b0001u);
    world.Counter(kPadIndex, state.counter);
    // The other pads' counters would earn everything.
    for (uint32_t n = 0; n < 4; ++n)
        if (n != kPadIndex) world.Counter(n, 0xFFFFFFF0u);
}

// Runs Check(trigger, flags) and returns r3; the flags start as garbage.
uint32_t RunCheck(const ProgressWorld& world, uint32_t trigger, uint32_t flags_at) {
    for (uint32_t k = 0; k < ach::kCount; ++k) world.image().Write<uint32_t>(flags_at + 4 * k, kGarbage);
    PPCContext ctx = test_support::CallerContext(trigger);
    ctx.r4 = test_support::kHighWordGarbage | flags_at;
    sub_82290788(ctx, world.base());
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull) << "r31 comes back";
    return static_cast<uint32_t>(ctx.r3);
}

Flags ReadFlags(const ProgressWorld& world, uint32_t flags_at) {
    Flags flags{};
    for (uint32_t k = 0; k < ach::kCount; ++k) flags[k] = world.image().Read<uint32_t>(flags_at + 4 * k);
    return flags;
}

std::set<uint32_t> Range(uint32_t first, uint32_t last) {
    std::set<uint32_t> items;
    for (uint32_t i = first; i <= last; ++i) items.insert(i);
    return items;
}

// The counter just below the threshold of the first count entry of the set.
uint32_t FirstCountThreshold(const ProgressWorld& world) {
    for (uint32_t k = 0; k < ach::kCount; ++k) {
        const uint32_t id = world.Title(aw::kTable + 8 * k + 4);
        if (id >= 25 && id <= 28) return world.Title(aw::kThresholds + 4 * k);
    }
    ADD_FAILURE() << "no count entry";
    return 0;
}

struct CheckCase {
    std::string name;
    uint32_t trigger;
    State state;
    // For the count cases: the counter is the first count entry's threshold
    // plus this (the state's counter is ignored).
    bool counter_from_threshold = false;
    int32_t threshold_offset = 0;
};

class CheckTable : public testing::TestWithParam<std::tuple<CheckCase, ConstantSet>> {};

TEST_P(CheckTable, FlagsAndResultFollowTheConditionsOfTheTableIds) {
    const auto& [c, set] = GetParam();
    ProgressWorld world(set);
    State state = c.state;
    if (c.counter_from_threshold)
        state.counter = FirstCountThreshold(world) + static_cast<uint32_t>(c.threshold_offset);
    Apply(world, state);

    const uint32_t result = RunCheck(world, c.trigger, kFlagsOnStack);
    const Flags expected = ModelFlags(world, state, c.trigger);
    const Flags flags = ReadFlags(world, kFlagsOnStack);
    for (uint32_t k = 0; k < ach::kCount; ++k)
        EXPECT_EQ(flags[k], expected[k]) << "position " << k << ", id " << world.Title(aw::kTable + 8 * k + 4);
    bool any = false;
    for (uint32_t f : expected) any = any || f == 1;
    EXPECT_EQ(result, any ? 1u : 0u);
}

const CheckCase kCheckCases[] = {
    {"NothingFinished", 0, {}},
    {"EveryItemFinished", 0, {Range(376, 399)}},
    {"TheRunOf383To391WithoutItsLast", 0, {Range(383, 390)}},
    {"TheRunOf383To391Whole", 0, {Range(383, 391)}},
    {"TwoOfTheThreeFrom393", 0, {{393, 394, 396}}},
    {"TheThreeFrom393", 0, {{393, 394, 395}}},
    {"SingleItemsOnly", 0, {{376, 379, 382, 392, 399}}},
    {"TimeIndex3JustBelowItsFirstTarget", 0, {{}, 3, -1}},
    {"TimeIndex3EqualToItsFirstTarget", 0, {{}, 3, 0}},
    {"TimeIndex0FarBelow", 0, {{}, 0, -30000}},
    {"TimeIndex2", 0, {{}, 2, -5}},
    {"TimeIndex7Above", 0, {{}, 7, 1}},
    {"TimeIndex8HasNoAchievement", 0, {{}, 8, -1}},
    {"CountsWithThePlayerSignedOut", 2, {{}, -1, 0, false, 0xFFFFFFF0u}},
    {"CountOneBelowTheThreshold", 2, {{}, -1, 0, true}, true, -1},
    {"CountTwoBelowTheThreshold", 2, {{}, -1, 0, true}, true, -2},
    {"CountAtTheTopWraps", 2, {{}, -1, 0, true, 0xFFFFFFFFu}},
    {"OnlineTriggerWithEverythingDone", 2, {Range(376, 399), 3, -1, true, 0x7FFFFFFFu}},
    {"RaceTriggerWithTheCountsReached", 0, {{376}, -1, 0, true, 0x7FFFFFFFu}},
    {"ATriggerNoCallerUses", aw::kUnusedTrigger, {Range(376, 399), 5, -1, true, 0x7FFFFFFFu}},
    {"ATriggerNoEntryHas", 5, {Range(376, 399), 5, -1, true, 0x7FFFFFFFu}},
};

INSTANTIATE_TEST_SUITE_P(Achievements, CheckTable,
                         testing::Combine(testing::ValuesIn(kCheckCases),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// The plausible table's meanings, said outright: the model could share a
// misreading with the code.
TEST(AchievementsCheck, PlausibleTableEarnsTheNamedIds) {
    ProgressWorld world(ConstantSet::kPlausible);
    State state;
    state.finished = Range(383, 391);
    state.time_index = 3;
    state.time_offset_ms = -1;
    Apply(world, state);
    EXPECT_EQ(RunCheck(world, 0, kFlagsOnStack), 1u);
    const Flags flags = ReadFlags(world, kFlagsOnStack);
    // Positions are id - 2 in the plausible table: 9, 10 and 20 (time
    // index 3) only.
    for (uint32_t k = 0; k < ach::kCount; ++k) {
        const bool earned = k + 2 == 9 || k + 2 == 10 || k + 2 == 20;
        EXPECT_EQ(flags[k], earned ? 1u : 0u) << "id " << k + 2;
    }
}

TEST(AchievementsCheck, TriggerWithoutEntriesClearsEveryFlagAndAnswersZero) {
    ProgressWorld world(ConstantSet::kScrambled);
    Apply(world, State{Range(376, 399), 3, -1, true, 0x7FFFFFFFu});
    EXPECT_EQ(RunCheck(world, 0x55, kFlagsAtTop), 0u);
    for (uint32_t f : ReadFlags(world, kFlagsAtTop)) EXPECT_EQ(f, 0u);
}

TEST(AchievementsCheck, FlagArrayEndingAtTheTopOfTheWindow) {
    ProgressWorld world(ConstantSet::kScrambled);
    const State state{{376, 377, 393, 394, 395}, 0, -1, true, 0};
    Apply(world, state);
    RunCheck(world, 0, kFlagsAtTop);
    EXPECT_EQ(ReadFlags(world, kFlagsAtTop), ModelFlags(world, state, 0));
}

TEST(AchievementsAllItemsDone, EmptyListIsDoneAndTheFirstUnfinishedStopsTheWalk) {
    ProgressWorld world(ConstantSet::kPlausible);
    constexpr uint32_t kIds = 0x7F000E00u;
    // Item 5 finished, item 6 not, item 7 finished: the walk stops at 6.
    world.Finish(5);
    world.Finish(7);
    for (const auto& [k, id] : {std::pair{0u, 5u}, {1u, 6u}, {2u, 7u}})
        world.image().Write<uint32_t>(kIds + 4 * k, id);
    auto run = [&](uint32_t count) {
        PPCContext ctx = test_support::CallerContext(kIds);
        ctx.r4 = count;
        sub_82290698(ctx, world.base());
        return static_cast<uint32_t>(ctx.r3);
    };
    EXPECT_EQ(run(0), 1u);
    EXPECT_EQ(run(1), 1u);
    EXPECT_EQ(run(3), 0u);
    EXPECT_EQ(run(0xFFFFFFFFu), 1u) << "a negative count walks nothing";
}

// Award: one write per set flag, in position order, with the entry and the
// block of that position.
TEST(AchievementsAward, WritesOneEntryPerSetFlagAndTheRuntimeRecordsIt) {
    ProgressWorld world(ConstantSet::kScrambled);
    kivo::achievements::ClearAwarded();
    world.Pads(3, 0b1000u);
    for (uint32_t k = 0; k < ach::kCount; ++k) {
        world.image().Write<uint32_t>(kFlagsAtTop + 4 * k, k == 0 || k == 26 ? 1u : k == 9 ? 0x80000000u : 0u);
        world.image().Write<uint32_t>(ach::kAwardEntries + 8 * k, kGarbage);
        world.image().Write<uint32_t>(ach::kAwardEntries + 8 * k + 4, kGarbage);
        world.image().Write<uint32_t>(ach::kRequestBlocks + 28 * k, kGarbage);
    }
    PPCContext ctx = test_support::CallerContext(kFlagsAtTop);
    sub_82290A30(ctx, world.base());
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);

    std::vector<kivo::achievements::Award> expected;
    for (uint32_t k : {0u, 9u, 26u}) expected.push_back({3, world.Title(aw::kTable + 8 * k + 4)});
    EXPECT_EQ(kivo::achievements::Awarded(), expected);
    for (uint32_t k = 0; k < ach::kCount; ++k) {
        const bool set = k == 0 || k == 9 || k == 26;
        EXPECT_EQ(world.image().Read<uint32_t>(ach::kAwardEntries + 8 * k), set ? 3u : kGarbage) << k;
        EXPECT_EQ(world.image().Read<uint32_t>(ach::kAwardEntries + 8 * k + 4),
                  set ? world.Title(aw::kTable + 8 * k + 4) : kGarbage) << k;
        // The host finishes a request at once, with success.
        EXPECT_EQ(world.image().Read<uint32_t>(ach::kRequestBlocks + 28 * k), set ? 0u : kGarbage) << k;
    }

    // A second award of the same achievements is no new award.
    sub_82290A30(ctx = test_support::CallerContext(kFlagsAtTop), world.base());
    EXPECT_EQ(kivo::achievements::Awarded(), expected);
    kivo::achievements::ClearAwarded();
}

TEST(AchievementsAward, NoFlagSetWritesNothing) {
    ProgressWorld world(ConstantSet::kPlausible);
    kivo::achievements::ClearAwarded();
    for (uint32_t k = 0; k < ach::kCount; ++k) world.image().Write<uint32_t>(kFlagsOnStack + 4 * k, 0);
    world.image().Write<uint32_t>(ach::kAwardEntries, kGarbage);
    PPCContext ctx = test_support::CallerContext(kFlagsOnStack);
    sub_82290A30(ctx, world.base());
    EXPECT_TRUE(kivo::achievements::Awarded().empty());
    EXPECT_EQ(world.image().Read<uint32_t>(ach::kAwardEntries), kGarbage);
}

// The runtime's wrapper on its own: a refused write and entries at the top.
TEST(AchievementWrite, RefusesAnEmptyOrOversizedWriteAndReadsEntriesAtTheTop) {
    ProgressWorld world(ConstantSet::kPlausible);
    kivo::achievements::ClearAwarded();
    constexpr uint32_t kBlock = 0x7F000D00u;
    constexpr uint32_t kTopEntry = 0xFFFFFFF8u;
    auto write = [&](uint32_t count, uint32_t entries) {
        world.image().Write<uint32_t>(kBlock, kGarbage);
        PPCContext ctx = test_support::CallerContext(count);
        ctx.r4 = entries;
        ctx.r5 = kBlock;
        __imp__AchievementWrite(ctx, world.base());
        return static_cast<uint32_t>(ctx.r3);
    };
    EXPECT_EQ(write(0, kTopEntry), 1627u);
    EXPECT_EQ(world.image().Read<uint32_t>(kBlock), 1627u);
    EXPECT_EQ(write(100000, kTopEntry), 1627u);
    EXPECT_TRUE(kivo::achievements::Awarded().empty());

    world.image().Write<uint32_t>(kTopEntry, 0);
    world.image().Write<uint32_t>(kTopEntry + 4, 21);
    EXPECT_EQ(write(1, kTopEntry), 997u);
    EXPECT_EQ(world.image().Read<uint32_t>(kBlock), 0u);
    EXPECT_EQ(kivo::achievements::Awarded(), (std::vector<kivo::achievements::Award>{{0, 21}}));
    kivo::achievements::ClearAwarded();
}

}  // namespace
}  // namespace progress_test
