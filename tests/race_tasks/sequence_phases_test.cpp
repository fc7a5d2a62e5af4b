// The start sequence (state 11) and the retry sequence (state 14): phase 0
// waits for the loading and the tick count while the transition movie runs,
// phase 1 for the race cameras' flag 0x1, phase 2 for the fade's end, then
// they place, settle and move the module on.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sequence_fixture.h"

namespace sequence_test {
namespace {
namespace QEL_TEST_UNIT {

namespace h = ::race_rules::handler;
using Strings = std::vector<std::string>;
using Ids = std::vector<uint32_t>;

// Counts exact matches of a fake's name among the recorded calls. The tests rely on Calls()
// covering only the latest Update(): at update 31 the count below is still 1, although update 30
// advanced the movie too.
size_t Count(const Strings& calls, const std::string& name) { return std::count(calls.begin(), calls.end(), name); }

// ---- Phase 0 of the start sequence.

class StartSequence : public SequenceTest {
protected:
    // Flag 0x100 starts set so that a test can see phase 0 clear it; 0x8 is a bystander that must
    // survive.
    StartSequence() {
        SetState(11);
        SetPhase(0);
        SetTicks(0);
        world_.SetRaceFlags(kPlacingPosted | 0x8);
    }
};

// The tick counter goes up by one on each waiting update, so after update n it reads n. Updates 30
// and 31 advance the movie, which gives the total of 2; update 32 leaves the phase instead of
// advancing the movie again.
TEST_F(StartSequence, LeavesPhaseZeroOnTheThirtySecondUpdate) {
    uint32_t transition_updates = 0;
    for (uint32_t n = 1; n <= 31; ++n) {
        EXPECT_EQ(Update(), Ids{0}) << "update " << n;
        const size_t advanced = Count(Calls(), "Transition::Update");
        // The movie is advanced from the 30th update on.
        EXPECT_EQ(advanced, n >= 30 ? 1u : 0u) << "update " << n;
        if (advanced) {
            EXPECT_EQ(CallsOf("Transition::Update")[0].values[0], kNone);
        }
        transition_updates += static_cast<uint32_t>(advanced);
        ASSERT_EQ(Phase(), 0u);
        EXPECT_EQ(Ticks(), n);
    }
    EXPECT_EQ(transition_updates, 2u);

    // The leading 0 is the update itself and the rest are the messages it led to. The same update
    // clears the tick counter and flag 0x100, so 0x108 becomes 0x8, while the state stays 11: only
    // the phase moves.
    EXPECT_EQ(Update(), (Ids{0, 10, 31, 32}));
    EXPECT_EQ(Calls(), (Strings{"Archive::QueueCount", "AiDrivers::StartGroup", "Transition::MoveToAnimation"}));
    EXPECT_EQ(CallsOf("Transition::MoveToAnimation")[0].values[0], kNone);
    EXPECT_EQ(Phase(), 1u);
    EXPECT_EQ(Ticks(), 0u);
    EXPECT_EQ(Flags(), 0x8u);
    EXPECT_EQ(State(), 11u);
}

// The tick count is a minimum, not an exact match. It keeps rising to 40 while requests are
// queued, and the first update that finds the queue empty leaves the phase at once.
TEST_F(StartSequence, WaitsWhileTheArchiveHasQueuedRequests) {
    queued_ = 2;
    EXPECT_EQ(Updates(40), Ids{});
    EXPECT_EQ(Phase(), 0u);
    EXPECT_EQ(Ticks(), 40u);
    queued_ = 0;
    EXPECT_EQ(Update(), (Ids{0, 10, 31, 32}));
    EXPECT_EQ(Phase(), 1u);
}

// ---- Phase 0 of the retry sequence.

class RetrySequence : public SequenceTest {
protected:
    RetrySequence() {
        SetState(14);
        SetPhase(0);
        SetTicks(0);
        world_.SetRaceFlags(kPlacingPosted | 0x8);
    }
};

// The tick limits match the start sequence's, but leaving also needs the car models, message 23 is
// added and message 10 comes after 31 and 32. The comparison is on order as well as content.
TEST_F(RetrySequence, LeavesPhaseZeroOnTheThirtySecondUpdate) {
    for (uint32_t n = 1; n <= 31; ++n) {
        EXPECT_EQ(Update(), Ids{0}) << "update " << n;
        EXPECT_EQ(Count(Calls(), "Transition::Update"), n >= 30 ? 1u : 0u) << "update " << n;
        ASSERT_EQ(Phase(), 0u);
    }
    EXPECT_EQ(Update(), (Ids{0, 31, 32, 10, 23}));
    EXPECT_EQ(Calls(), (Strings{"Archive::QueueCount", "RaceRules::CarModelsReady", "Transition::MoveToAnimation"}));
    EXPECT_EQ(Phase(), 1u);
    EXPECT_EQ(Ticks(), 0u);
    EXPECT_EQ(Flags(), 0x8u);
}

// With 31 ticks already counted, the next update is the thirty-second, so from the first update on
// only the models hold the phase. The counter still runs: 31 + 5 = 36.
TEST_F(RetrySequence, WaitsForEveryCarModel) {
    models_ready_ = 0;
    SetTicks(31);
    EXPECT_EQ(Updates(5), Ids{});
    EXPECT_EQ(Phase(), 0u);
    EXPECT_EQ(Ticks(), 36u);
    models_ready_ = 1;
    EXPECT_EQ(Update(), (Ids{0, 31, 32, 10, 23}));
}

// Each half fails one condition alone: first the queue is busy with ticks to spare, then the queue
// is empty but the count only reaches 31. Neither may reach the models' test, which therefore
// comes last.
TEST_F(RetrySequence, AsksForTheCarModelsOnlyOnceLoadedAndCounted) {
    queued_ = 1;
    SetTicks(40);
    Update();
    EXPECT_EQ(Count(Calls(), "RaceRules::CarModelsReady"), 0u);
    queued_ = 0;
    SetTicks(30);
    Update();
    EXPECT_EQ(Count(Calls(), "RaceRules::CarModelsReady"), 0u);
    EXPECT_EQ(Phase(), 0u);
}

// ---- Phase 1 of both: held until the race cameras set flag 0x1.

struct HoldCase {
    const char* name;
    uint32_t state;
    uint32_t ticks_after;  // the tick counter once flag 0x1 has been seen
};

class PhaseOne : public SequenceTest, public testing::WithParamInterface<HoldCase> {};

// Flag 0x1 is consumed when seen: 0x9 goes back to 0x8, so a later sequence must wait for it
// afresh. The update that sees it adds no tick, which is why the retry sequence still reads 50 and
// not 51.
TEST_P(PhaseOne, HoldsUntilTheCamerasSetFlagOne) {
    const HoldCase& c = GetParam();
    SetState(c.state);
    SetPhase(1);
    SetTicks(0);
    world_.SetRaceFlags(0x8);

    EXPECT_EQ(Updates(50), Ids{});
    EXPECT_EQ(Phase(), 1u);
    EXPECT_EQ(Ticks(), 50u);
    EXPECT_EQ(Calls(), Strings{});
    EXPECT_EQ(Flags(), 0x8u) << "nothing here sets flag 0x1";

    world_.SetRaceFlags(0x8 | kCameraDone);
    EXPECT_EQ(Update(), Ids{0});
    EXPECT_EQ(Phase(), 2u);
    EXPECT_EQ(Ticks(), c.ticks_after);
    EXPECT_EQ(Flags(), 0x8u);
    EXPECT_EQ(State(), c.state);
}

INSTANTIATE_TEST_SUITE_P(Sequences, PhaseOne,
                         testing::Values(HoldCase{"StartSequenceClearsItsTickCounter", 11, 0},
                                         HoldCase{"RetrySequenceKeepsItsTickCounter", 14, 50}),
                         [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// ---- Phase 2 of the start sequence.

struct StageKindCase {
    const char* name;
    uint32_t kind;
    uint32_t flags_after;
};

class StartSequenceEnd : public StartSequence, public testing::WithParamInterface<StageKindCase> {};

// The flags start at 0x6008. Each kind loses 0x4000 and gains 0x100 along with message 31; kind 3
// keeps 0x2000 and ends at 0x2108, the other two at 0x108.
TEST_P(StartSequenceEnd, PlacesSettlesAndMovesToTheStartLoad) {
    const StageKindCase& c = GetParam();
    SetStage(0, c.kind, {0});
    SetCurrentStage(0, 1);
    SetPhase(2);
    world_.SetRaceFlags(kHeld | 0x8);

    EXPECT_EQ(Update(), (Ids{0, 31, 11, 16}));
    EXPECT_EQ(Calls(), (Strings{"RaceRules::UpdateRacers", "Racers::PlaceForRestart", "AiDrivers::ClearAll"}));
    const auto update = CallsOf("RaceRules::UpdateRacers")[0];
    EXPECT_EQ(update.values[0], Module());
    EXPECT_EQ(update.values[1], 1u);
    EXPECT_EQ(update.values[2], 0u);
    EXPECT_EQ(Flags(), c.flags_after);
    EXPECT_EQ(Phase(), 0u);
    // The handler found state 12 when it ran, so the state is changed before the posted message is
    // delivered. Posting and delivering first would record 11 here.
    EXPECT_EQ(handlers_, (std::vector<HandlerCall>{{h::kOnShowTransition, 12}}));
    EXPECT_EQ(State(), 12u);
}

INSTANTIATE_TEST_SUITE_P(
    StageKinds, StartSequenceEnd,
    testing::Values(StageKindCase{"AStageOfKindThreeKeepsFlag2000", 3, 0x8u | kPlacingPosted | 0x2000},
                    StageKindCase{"AStageOfKindOneClearsBothHolds", 1, 0x8u | kPlacingPosted},
                    StageKindCase{"AStageOfKindTwoClearsBothHolds", 2, 0x8u | kPlacingPosted}),
    [](const testing::TestParamInfo<StageKindCase>& info) { return std::string(info.param.name); });

// ---- Phase 2 of the retry sequence.

TEST_F(RetrySequence, PlacesTheRivalsBehindAndMovesToTheRetryLoad) {
    SetPhase(2);
    world_.SetRaceFlags(kHeld | 0x8);

    EXPECT_EQ(Update(), (Ids{0, 11, 31, 25}));
    EXPECT_EQ(Calls(), (Strings{"RaceRules::UpdateRacers", "Racers::PlaceForRestart"}));
    const auto update = CallsOf("RaceRules::UpdateRacers")[0];
    EXPECT_EQ(update.values[1], 1u);
    EXPECT_EQ(update.values[2], 1u);  // behind
    EXPECT_EQ(Flags(), 0x8u | kPlacingPosted);
    EXPECT_EQ(Phase(), 0u);
    EXPECT_EQ(handlers_, (std::vector<HandlerCall>{{h::kOnResetPhaseShowTransition, 15}}));
    EXPECT_EQ(State(), 15u);
}

// ---- The whole start, fade to fade.

TEST_F(StartSequence, RunsItsPhasesInOrderAsATrace) {
    SetStage(0, 0, {0});
    SetFades(0, 4);
    Updates(32);
    ASSERT_EQ(Phase(), 1u);
    Updates(3);
    world_.SetRaceFlags(world_.RaceFlags() | kCameraDone);
    Update();
    ASSERT_EQ(Phase(), 2u);
    EXPECT_EQ(Updates(5), Ids{}) << "the fade still runs";
    SetFades(0, 0);
    EXPECT_EQ(Updates(1), (Ids{31, 11, 16}));
    EXPECT_EQ(State(), 12u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sequence_test
