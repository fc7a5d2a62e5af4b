// The three placing updates (start, retry, next stage) and the wait on
// overlay slot 0's fade that all five placing updates share, each update
// delivered through the pump with the race rules' table registered.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sequence_fixture.h"
#include "support/log_file_capture.h"

namespace sequence_test {
namespace {
namespace QEL_TEST_UNIT {

namespace h = ::race_rules::handler;
using Strings = std::vector<std::string>;
using Ids = std::vector<uint32_t>;

// ---- Nothing while overlay slot 0 fades.

struct FadeCase {
    const char* name;
    uint32_t state;
    uint32_t phase;  // the sequences wait for the fade only in phase 2
    // Either counter being nonzero holds the update; the cases set one at a time so that a check
    // of only one of them would fail.
    uint32_t falling;
    uint32_t rising;
};

class WhileSlotZeroFades : public SequenceTest, public testing::WithParamInterface<FadeCase> {};

// Any work done during the fade would show up here as a message, a fake's call, a recorded
// handler, or a changed state, phase, flag word, racer entry or stage count. The 45 updates also
// exceed the 32 that phase 0 of a sequence takes, so a tick count cannot end the wait either.
TEST_P(WhileSlotZeroFades, NoUpdateTouchesACarPostsOrMovesOn) {
    const FadeCase& c = GetParam();
    // The cars, both stages and the retry item give the handlers something to work on, so that an
    // unchanged world means that they waited and not that they had nothing to do. Entry 1 holds
    // 0x20, for instance, which the next-stage line-up would clear.
    SetRacers(4, {{.id = 0, .car_flags = 0x1, .section = 40, .slice = 300}, {.id = 1, .entry_flags = 0x20}});
    SetStage(0, 0, {0, 1});
    SetStage(1, 0, {0, 1});
    SetCurrentStage(0, 2);
    SetRetryItem(3, {1, 0xFFFF}, 0);
    const uint32_t entry = EntryOf(1);
    SetState(c.state);
    SetPhase(c.phase);
    world_.SetRaceFlags(0x8);
    SetFades(c.falling, c.rising);

    const Ids posted = Updates(45);

    EXPECT_EQ(posted, Ids{});
    EXPECT_EQ(Calls(), Strings{});
    EXPECT_EQ(handlers_, std::vector<HandlerCall>{});
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(Phase(), c.phase);
    EXPECT_EQ(Flags(), 0x8u);
    EXPECT_EQ(Read<uint32_t>(entry), 0x20u);
    EXPECT_EQ(StageRacerCount(0), 2u);
}

// The last case has only the top bit set in its counter. It must still count as a running fade, so
// the counter has to be compared with zero and not tested as a signed number above zero.
INSTANTIATE_TEST_SUITE_P(
    Handlers, WhileSlotZeroFades,
    testing::Values(FadeCase{"StartPlacingWaitsForAFallingFade", 10, 0, 12, 0},
                    FadeCase{"StartPlacingWaitsForARisingFade", 10, 0, 0, 1},
                    FadeCase{"StartSequenceWaitsInPhaseTwo", 11, 2, 3, 0},
                    FadeCase{"RetryPlacingWaitsForAFallingFade", 13, 0, 1, 0},
                    FadeCase{"RetryPlacingWaitsForARisingFade", 13, 0, 0, 30},
                    FadeCase{"RetrySequenceWaitsInPhaseTwo", 14, 2, 0, 7},
                    FadeCase{"NextStagePlacingWaitsForAFallingFade", 31, 0, 5, 0},
                    FadeCase{"NextStagePlacingWaitsForARisingFade", 31, 0, 0, 0x80000000u}),
    [](const testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

// ---- The start placing (state 10).

class StartPlacing : public SequenceTest {
protected:
    // Phase 5 is a leftover value that differs from 0, so that the tests can see the placing reset
    // it. The start sequence that follows begins in phase 0.
    StartPlacing() {
        SetState(10);
        SetPhase(5);
    }
};

// The racers are placed before the rules settle them. The flags go from 0x8 to 0x6108: 0x100 comes
// with message 31, and 0x6000 are the two holds that the end of the start sequence later releases.
// The recorded handler already sees state 11.
TEST_F(StartPlacing, PlacesSettlesAndMovesToTheStartSequence) {
    world_.SetRaceFlags(0x8);
    EXPECT_EQ(Update(), (Ids{0, 31, 15}));
    EXPECT_EQ(Calls(), (Strings{"Racers::PlaceForStart", "RaceRules::Update"}));
    EXPECT_EQ(CallsOf("Racers::PlaceForStart")[0].values[0], kRaceObject);
    const auto update = CallsOf("RaceRules::Update")[0];
    EXPECT_EQ(update.values[0], Module());
    EXPECT_EQ(update.values[1], 1u);  // settle
    EXPECT_EQ(Flags(), 0x8u | kPlacingPosted | kHeld);
    EXPECT_EQ(Phase(), 0u);
    EXPECT_EQ(handlers_, (std::vector<HandlerCall>{{h::kOnShowTransition, 11}}));
    EXPECT_EQ(State(), 11u);
}

// Flag 0x100 stands for message 31 having been posted, so with the flag set the message is left
// out and 15 follows the update directly. The placing itself and the move to state 11 do not
// depend on it.
TEST_F(StartPlacing, PostsThePlacingMessageOnlyWhenItsFlagIsClear) {
    world_.SetRaceFlags(kPlacingPosted);
    EXPECT_EQ(Update(), (Ids{0, 15}));
    EXPECT_EQ(Flags(), kPlacingPosted | kHeld);
    EXPECT_EQ(State(), 11u);
}

// Three updates pass against a counter of 2 and the placing still waits: it goes by the stored
// counter, not by the number of updates seen. Once the counter is zero, the very next update does
// the work, and does it once.
TEST_F(StartPlacing, RunsOnTheFirstUpdateAfterTheFade) {
    SetFades(2, 0);
    EXPECT_EQ(Updates(3), Ids{});
    SetFades(0, 0);
    EXPECT_EQ(Updates(1), (Ids{31, 15}));
    EXPECT_EQ(CallsOf("RaceRules::Update").size(), 1u);
}

// ---- The retry placing (state 13).

// The player (car entry 0, at section 40 slice 300) and four rivals
// (car entries 5 to 8, racer ids 0x105 to 0x108) whose entries hold 0x20.
class RetryPlacing : public SequenceTest {
protected:
    static constexpr uint32_t kStage = 2;
    static constexpr uint32_t kItem = 3;
    // Negative on purpose: the item stores it as one signed byte and the route step must receive
    // -3, which a widening without the sign would turn into 253.
    static constexpr int8_t kRouteChoice = -3;

    // The rivals start at section 9, slice 9, far from the player, so that a copied position is
    // easy to tell from one left alone. Their flag 0x1 must survive the line-up while 0x20 is
    // cleared. Only the player is in the stage at first, which leaves room for three more.
    RetryPlacing() {
        std::vector<Racer> racers{{.id = 0, .car_flags = 0x1, .section = 40, .slice = 300}};
        for (uint32_t id = 5; id <= 8; ++id)
            racers.push_back({.id = id, .entry_flags = 0x20 | 0x1, .racer_id = 0x100 + id, .section = 9, .slice = 9});
        SetRacers(10, racers);
        SetStage(kStage, 0, {0});
        SetCurrentStage(kStage, 4);
        SetState(13);
    }
};

struct RetryCase {
    const char* name;
    std::vector<uint16_t> ids;   // the item's list
    Ids added;                   // the car entries the stage gains
};

class RetryLineUp : public RetryPlacing, public testing::WithParamInterface<RetryCase> {};

// Each rival is given the player's position and then one step back of 20 + 2k, where k is its
// place in the list. From slice 300 the three land on 280, 278 and 276. The steps do not add up,
// because every copy starts again from the player's entry, which does not move in these cases.
TEST_P(RetryLineUp, TakesUpToThreeRivalsBehindThePlayer) {
    const RetryCase& c = GetParam();
    SetRetryItem(kItem, c.ids, kRouteChoice);

    EXPECT_EQ(Update(), (Ids{0, 31, 22}));

    EXPECT_EQ(Read<uint32_t>(race::Stage(kStage) + rd::stage::kWord4), 0u);
    ASSERT_EQ(StageRacerCount(kStage), 1 + c.added.size());
    std::vector<int32_t> steps;
    for (uint32_t k = 0; k < c.added.size(); ++k) {
        const uint32_t key = c.added[k];
        const int32_t offset = -20 - 2 * static_cast<int32_t>(k);
        steps.push_back(offset);
        EXPECT_EQ(StageRacer(kStage, 1 + k), key);
        EXPECT_EQ(StageSlotWord(kStage, 1 + k), 2u);
        const uint32_t entry = EntryOf(key);
        // The entry goes from 0x21 to 0x3411: 0x20 is cleared, 0x1 is kept, and 0x10, 0x400,
        // 0x1000 and 0x2000 are added.
        EXPECT_EQ(Read<uint32_t>(entry), 0x1u | 0x10 | 0x400 | 0x1000 | 0x2000) << key;
        EXPECT_EQ(Read<uint16_t>(entry + 8), 40u);
        EXPECT_EQ(Read<uint16_t>(entry + 10), static_cast<uint16_t>(300 + offset));
        // The stepped position, not the one first copied, must also reach the car entry as its
        // start position, so the two records have to agree.
        EXPECT_EQ(Read<uint16_t>(race::CarEntry(key) + rd::car_entry::kStartSection), 40u);
        EXPECT_EQ(Read<uint16_t>(race::CarEntry(key) + rd::car_entry::kStartSlice), static_cast<uint16_t>(300 + offset));
    }
    EXPECT_EQ(steps_, steps);
    EXPECT_EQ(step_choices_, std::vector<int32_t>(c.added.size(), kRouteChoice));
    for (uint32_t key = 5; key <= 8; ++key) {
        if (std::find(c.added.begin(), c.added.end(), key) != c.added.end()) continue;
        EXPECT_EQ(Read<uint32_t>(EntryOf(key)), 0x21u) << "an entry not taken is left as it was: " << key;
    }

    // The placing, settling and restart placement run whatever the list held.
    Strings calls = Calls();
    // The number of route steps depends on the list and was checked above through steps_. Without
    // them, the same three calls must remain in the same order, even for an empty list.
    std::erase(calls, "Race::AdvancePositionForRacer");
    EXPECT_EQ(calls, (Strings{"Racers::PlaceForStart", "RaceRules::Update", "Racers::PlaceForRestart"}));
    EXPECT_EQ(CallsOf("RaceRules::Update")[0].values[1], 1u);
    EXPECT_EQ(CallsOf("Racers::PlaceForRestart")[0].values[0], kRaceObject);
    EXPECT_EQ(Flags(), kPlacingPosted | kHeld);
    // The phase reads 2 here, where the start placing leaves 0. Message 22's handler is only
    // recorded and does nothing, so this value does not come from it.
    EXPECT_EQ(Phase(), 2u);
    EXPECT_EQ(handlers_, (std::vector<HandlerCall>{{h::kOnResetPhaseShowTransition, 14}}));
    EXPECT_EQ(State(), 14u);
}

// 0xFFFF ends a list, and ids after it are not read: the first case holds 0x105 behind the end and
// adds nobody. The last two cases differ only in the end mark, which shows that the limit of three
// stops the reading and not the mark.
INSTANTIATE_TEST_SUITE_P(
    ItemLists, RetryLineUp,
    testing::Values(RetryCase{"AListThatStartsWithItsEndAddsNoRacer", {0xFFFF, 0x105}, {}},
                    RetryCase{"OneIdAddsOneRival", {0x106, 0xFFFF}, {6}},
                    RetryCase{"ThreeIdsAddThreeRivals", {0x105, 0x106, 0x107, 0xFFFF}, {5, 6, 7}},
                    RetryCase{"AFourthIdIsNeverTaken", {0x105, 0x106, 0x107, 0x108, 0xFFFF}, {5, 6, 7}},
                    RetryCase{"AListWithoutItsEndStopsAfterThree", {0x105, 0x106, 0x107, 0x108}, {5, 6, 7}}),
    [](const testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

// The stage already holds two racers and takes four at most, so 5 and 6 fill slots 2 and 3 and the
// third id is refused with a log line. Racer 7's entry keeps 0x21, and no step is made for it.
TEST_F(RetryPlacing, AStageOfTwoRacersTakesOnlyTwoOfThreeIds) {
    test_support::LogFileCapture log;
    SetStage(kStage, 0, {0, 9});
    SetRetryItem(kItem, {0x105, 0x106, 0x107, 0xFFFF}, kRouteChoice);

    EXPECT_EQ(Update(), (Ids{0, 31, 22}));

    EXPECT_EQ(StageRacerCount(kStage), 4u);
    EXPECT_EQ(StageRacer(kStage, 2), 5u);
    EXPECT_EQ(StageRacer(kStage, 3), 6u);
    EXPECT_EQ(Read<uint32_t>(EntryOf(7)), 0x21u);
    EXPECT_EQ(steps_, (std::vector<int32_t>{-20, -22}));
    EXPECT_NE(log.Text().find("the retry stage already holds 4 racers"), std::string::npos) << log.Text();
    EXPECT_EQ(State(), 14u);
}

// The player among the retry's ids is moved first; the next rival copies
// the moved position: 300 - 20 = 280, then 280 - 22.
TEST_F(RetryPlacing, ARivalCopiesThePlayersPositionAsItStands) {
    // Rivals are found by the racer id in their car entry, so the player needs one before the list
    // can name it.
    Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kRacerId, 0x100);
    SetRetryItem(kItem, {0x100, 0x105, 0xFFFF}, kRouteChoice);

    Update();

    EXPECT_EQ(steps_, (std::vector<int32_t>{-20, -22}));
    EXPECT_EQ(Read<uint16_t>(EntryOf(0) + 10), 280u);
    EXPECT_EQ(Read<uint16_t>(EntryOf(5) + 8), 40u);
    EXPECT_EQ(Read<uint16_t>(EntryOf(5) + 10), 258u);
    EXPECT_EQ(Read<uint16_t>(race::CarEntry(5) + rd::car_entry::kStartSlice), 258u);
}

// Guest page zero as a pattern, to show that nothing is written there.
void FillPageZero(const test_support::race_world::RaceWorld& world) {
    // Each word holds a value made from its own address, so a stray write, even one of zero, is
    // noticed. The 32 bytes span a whole 28-byte racer entry, as would be written if the missing
    // entry's address 0 were used.
    for (uint32_t a = 0; a < 32; a += 4) world.Write<uint32_t>(a, 0xA5A50000u + a);
}
void ExpectPageZeroUntouched(const test_support::race_world::RaceWorld& world) {
    for (uint32_t a = 0; a < 32; a += 4) EXPECT_EQ(world.Read<uint32_t>(a), 0xA5A50000u + a) << a;
}

// qel-fix: a rival whose car entry has no racer entry is added to the stage
// but not lined up; nothing is written at guest 0 and the offset steps past.
TEST_F(RetryPlacing, ARivalWithoutARacerEntryIsSkipped) {
    test_support::LogFileCapture log;
    std::vector<Racer> racers{{.id = 0, .car_flags = 0x1, .section = 40, .slice = 300}};
    for (uint32_t id = 5; id <= 7; ++id)
        racers.push_back({.id = id, .entry_flags = 0x21, .racer_id = 0x100 + id, .has_entry = id != 6});
    SetRacers(10, racers);
    SetRetryItem(kItem, {0x105, 0x106, 0x107, 0xFFFF}, kRouteChoice);
    FillPageZero(world_);

    EXPECT_EQ(Update(), (Ids{0, 31, 22}));

    EXPECT_EQ(StageRacerCount(kStage), 4u);
    EXPECT_EQ(steps_, (std::vector<int32_t>{-20, -24}));
    EXPECT_EQ(Read<uint16_t>(EntryOf(7) + 10), 276u);
    // A line-up would have stored section 40 here; all ones shows that the skipped rival's car
    // entry got no start position.
    EXPECT_EQ(Read<uint32_t>(race::CarEntry(6) + rd::car_entry::kStartSection), kNone);
    ExpectPageZeroUntouched(world_);
    EXPECT_NE(log.Text().find("retry placing: car entry 6 has no racer entry"), std::string::npos) << log.Text();
}

// Here no car entry matches at all, so there is no key to add and the stage ends with 3 racers,
// not 4. That differs from a rival that has a car entry but no racer entry, which does take a
// slot. The log gives the id in decimal: 0x1FF is 511.
TEST_F(RetryPlacing, AnIdNoCarEntryHoldsIsLeftOut) {
    test_support::LogFileCapture log;
    SetRetryItem(kItem, {0x105, 0x1FF, 0x107, 0xFFFF}, kRouteChoice);

    Update();

    ASSERT_EQ(StageRacerCount(kStage), 3u);
    EXPECT_EQ(StageRacer(kStage, 1), 5u);
    EXPECT_EQ(StageRacer(kStage, 2), 7u);
    // The offset still steps past the id left out.
    EXPECT_EQ(steps_, (std::vector<int32_t>{-20, -24}));
    EXPECT_NE(log.Text().find("no car entry holds the retry's racer id 511"), std::string::npos) << log.Text();
}

// ---- The next-stage placing (state 31).

// The player (car entry 0, section 12 slice 500) and rivals 1 to 5; stage 0
// races 0, 1, 2 and 3 (2 held out by 0x4, 3 by 0x8), stage 1 races 0, 4, 5.
class NextStagePlacing : public SequenceTest {
protected:
    // The list holds two stages with the first in use, so there is a next one to move to. Racer 4
    // carries 0x2 besides 0x20, to show that the line-up changes only its own bits.
    NextStagePlacing() {
        SetRacers(8, {{.id = 0, .car_flags = 0x1, .section = 12, .slice = 500},
                      {.id = 1, .entry_flags = 0x100},
                      {.id = 2, .entry_flags = 0x4},
                      {.id = 3, .entry_flags = 0x8},
                      {.id = 4, .entry_flags = 0x20 | 0x2, .section = 3, .slice = 3},
                      {.id = 5, .entry_flags = 0x20, .section = 3, .slice = 3}});
        SetStage(0, 0, {1, 2, 3});
        SetStage(1, 0, {0, 4, 5});
        SetCurrentStage(0, 2);
        SetState(31);
        world_.SetRaceFlags(0x8);
    }
};

// The update works in two passes. The stage being left has its racers marked with 0x20, except
// those holding 0x4 or 0x8, so entry 1 goes from 0x100 to 0x120. Then the current index moves to 1
// and the new stage's racers are lined up.
TEST_F(NextStagePlacing, MarksThePreviousStageAndLinesTheNextOneUp) {
    EXPECT_EQ(Update(), (Ids{0, 31, 17}));

    EXPECT_EQ(Read<uint32_t>(EntryOf(1)), 0x120u);
    EXPECT_EQ(Read<uint32_t>(EntryOf(2)), 0x4u);
    EXPECT_EQ(Read<uint32_t>(EntryOf(3)), 0x8u);
    EXPECT_EQ(Read<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent)), 1u);
    // Each racer takes the player entry's position as it stands: the player
    // (first in the new stage) is moved 10 back to 490, so 4 is 12 and 5 is
    // 14 behind 490.
    const uint32_t keys[] = {0, 4, 5};
    const uint16_t slices[] = {490, 478, 476};
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t entry = EntryOf(keys[k]);
        // The mask picks out the two bits that the passes change: the line-up sets 0x10 and clears
        // 0x20. Racer 4 goes from 0x22 to 0x12.
        EXPECT_EQ(Read<uint32_t>(entry) & 0x30, 0x10u) << keys[k];
        EXPECT_EQ(Read<uint16_t>(entry + 8), 12u);
        EXPECT_EQ(Read<uint16_t>(entry + 10), slices[k]) << keys[k];
        EXPECT_EQ(Read<uint16_t>(race::CarEntry(keys[k]) + rd::car_entry::kStartSlice), slices[k]) << keys[k];
    }
    EXPECT_EQ(Read<uint32_t>(EntryOf(4)), 0x12u);
    // The step for slot k is -10 - 2k, and the player in slot 0 is stepped as well. The route
    // choice is -1 for each racer here, and not a value from a retry item.
    EXPECT_EQ(steps_, (std::vector<int32_t>{-10, -12, -14}));
    EXPECT_EQ(step_choices_, (std::vector<int32_t>{-1, -1, -1}));

    Strings calls = Calls();
    std::erase(calls, "Race::NormalizePositionForRacer");
    EXPECT_EQ(calls, (Strings{"Racers::PlaceForStart", "RaceRules::UpdateRacers", "Racers::PlaceForRestart"}));
    const auto update = CallsOf("RaceRules::UpdateRacers")[0];
    EXPECT_EQ(update.values[0], Module());
    EXPECT_EQ(update.values[1], 1u);
    EXPECT_EQ(update.values[2], 0u);
    // Unlike the start and retry placings, this one sets neither hold flag; it adds only 0x100,
    // which comes with message 31.
    EXPECT_EQ(Flags(), 0x8u | kPlacingPosted);
    EXPECT_EQ(handlers_, (std::vector<HandlerCall>{{h::kOnSetUpStage, 16}}));
    EXPECT_EQ(State(), 16u);
}

// qel-fix: a slot whose key has no racer entry is neither marked nor lined
// up; nothing is written at guest 0 and the offset steps past it.
TEST_F(NextStagePlacing, ASlotWithoutARacerEntryIsSkipped) {
    test_support::LogFileCapture log;
    SetRacers(8, {{.id = 0, .car_flags = 0x1, .section = 12, .slice = 500},
                  {.id = 1, .entry_flags = 0x100},
                  {.id = 4, .has_entry = false},
                  {.id = 5, .entry_flags = 0x20, .section = 3, .slice = 3}});
    SetStage(0, 0, {4, 1});
    SetStage(1, 0, {0, 4, 5});
    FillPageZero(world_);

    EXPECT_EQ(Update(), (Ids{0, 31, 17}));

    EXPECT_EQ(Read<uint32_t>(EntryOf(1)), 0x120u);
    EXPECT_EQ(steps_, (std::vector<int32_t>{-10, -14}));
    EXPECT_EQ(Read<uint16_t>(EntryOf(0) + 10), 490u);
    EXPECT_EQ(Read<uint16_t>(EntryOf(5) + 10), 476u);
    EXPECT_EQ(Read<uint32_t>(race::CarEntry(4) + rd::car_entry::kStartSection), kNone);
    ExpectPageZeroUntouched(world_);
    const std::string text = log.Text();
    EXPECT_NE(text.find("next-stage marking: car entry 4 has no racer entry"), std::string::npos) << text;
    EXPECT_NE(text.find("next-stage line-up: car entry 4 has no racer entry"), std::string::npos) << text;
    EXPECT_EQ(State(), 16u);
}

// Racer 4 is marked when the old stage is left and then lined up in the new one, which clears 0x20
// again. This holds only while the marking comes before the line-up; the other order would leave
// the mark on a racer about to race. Racer 1 is in the old stage alone and keeps its mark.
TEST_F(NextStagePlacing, ARacerOfBothStagesEndsUnmarked) {
    SetStage(0, 0, {1, 4});
    Update();
    EXPECT_EQ(Read<uint32_t>(EntryOf(4)) & 0x30, 0x10u);
    EXPECT_EQ(Read<uint32_t>(EntryOf(1)), 0x120u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sequence_test
