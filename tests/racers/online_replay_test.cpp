// OnlineRacers::Exchange's replay half: received states taken into the
// module's history, chosen when the local race time reaches them, replayed
// on the remote racer's body, and freed; the history's reset; and a peer's
// non-finite pose, which leaves the body alone.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "online_fixture.h"
#include "qel_pch.h"
#include "records/race_object.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace online_test {
namespace {
namespace QEL_TEST_UNIT {

namespace race = test_support::race;

// Drives the replay half of Exchange on an OnlineRace image whose received state, current state,
// history slots and race time are set by hand, then reads back the words and the recorded body
// calls. A pass first takes a new received state into a slot, then picks the slot that fits the
// race time, makes it current, moves the body and copies the input, and frees slots not above the
// current time. Those steps share the time-taken word, current state and slots, so several tests
// seed the received time as already taken. Times compare unsigned.
constexpr int32_t kTicks = 300;  // now = 10,000 ms
constexpr uint32_t kNow = 10000;
constexpr uint32_t kK30 = 0x82000A30u;

std::vector<uint32_t> Addresses(const std::vector<BodyCall>& calls) {
    std::vector<uint32_t> out;
    for (const BodyCall& c : calls) out.push_back(c.address);
    return out;
}

// The body moves of a replayed state, in order, with what each was handed.
void ExpectBodyMoved(const OnlineRace& race, const Received& s) {
    // Each of the two setters is followed by its own sync and placement, which gives six calls:
    // the setters at 0 and 3, the syncs at 1 and 4, the placements at 2 and 5. The indexes below
    // depend on this layout.
    const std::vector<uint32_t> order = {kSetPosition,    kSyncFromBody, kPlaceAtBody,
                                         kSetOrientation, kSyncFromBody, kPlaceAtBody};
    // A wrong number of calls has to stop the helper here, since the lines below index body_calls
    // up to 5. ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(Addresses(race.body_calls), order);
    const StateWords w = WordsOf(s);
    const BodyCall& position = race.body_calls[0];
    EXPECT_EQ(position.r3, ti::Body(kRemoteVehicle));
    EXPECT_EQ(position.words, (std::array<uint32_t, 4>{w.position[0], w.position[1], w.position[2],
                                                       race.image.Read<uint32_t>(kK30)}));
    const BodyCall& orientation = race.body_calls[3];
    EXPECT_EQ(orientation.r3, ti::Body(kRemoteVehicle));
    EXPECT_EQ(orientation.words, w.orientation);
    for (const size_t i : {1u, 4u}) EXPECT_EQ(race.body_calls[i].r3, ti::Vehicle(kRemoteVehicle));
    for (const size_t i : {2u, 5u}) EXPECT_EQ(race.body_calls[i].r3, ti::CollisionObject(kRemoteVehicle));
    EXPECT_EQ(race.RulesWord(kRemoteKey), s.rules);
}

// With no current state the received time 10,000 is taken, equals the race time, becomes current
// and is then freed because 10,000 is not above itself, all in one call.
TEST(OnlineReplay, AStateAtTheRaceTimeIsReplayedAtOnceAndFreedInTheSamePass) {
    OnlineRace race(true, true, kTicks);
    const Received s = MakeState(kNow, 1);
    race.SetReceived(s);
    race.Exchange();

    ExpectBodyMoved(race, s);
    EXPECT_EQ(race.RemoteInput(), s.input);
    EXPECT_EQ(race.Current(), WordsOf(s));
    EXPECT_EQ(race.Count(), 0u);
    EXPECT_EQ(race.SlotTime(0), kNoTime);
    EXPECT_EQ(race.image.Read<uint32_t>(kModule + mod::kLastTaken), kNow);
    EXPECT_EQ(race.datagrams.size(), 1u) << "the local racer's state still goes out";
}

// No slot matches 10,000, so the largest time below it is used: 8,000 is newer than the current
// 5,000, is taken and replayed, and its slot is freed once 8,000 is the current time.
TEST(OnlineReplay, AStateOlderThanNowButNewerThanTheCurrentOneIsReplayed) {
    OnlineRace race(false, true, kTicks);
    race.SetCurrent(MakeState(5000, 9));
    const Received s = MakeState(8000, 2);
    race.SetReceived(s);
    race.Exchange();
    ExpectBodyMoved(race, s);
    EXPECT_EQ(race.Current(), WordsOf(s));
    EXPECT_EQ(race.Count(), 0u);
}

TEST(OnlineReplay, AFutureStateWaitsInTheHistoryUntilTheRaceTimeReachesIt) {
    OnlineRace race(false, true, kTicks);
    const std::array<uint8_t, 20> input_before = race.RemoteInput();
    const uint32_t rules_before = race.RulesWord(kRemoteKey);
    const Received s = MakeState(12000, 3);
    race.SetReceived(s);
    race.Exchange();

    EXPECT_TRUE(race.body_calls.empty());
    EXPECT_EQ(race.Count(), 1u);
    EXPECT_EQ(race.SlotTime(0), 12000u);
    // Waiting leaves the current state unset, and without one the freeing step leaves the slot
    // alone.
    EXPECT_EQ(race.Current().time, kNoTime);
    EXPECT_EQ(race.RemoteInput(), input_before) << "no current state: no input copied";
    EXPECT_EQ(race.RulesWord(kRemoteKey), rules_before);

    race.SetTicks(360);  // 12,000 ms
    race.Exchange();
    ExpectBodyMoved(race, s);
    EXPECT_EQ(race.Count(), 0u);
}

// The current input is copied even when no slot is chosen, while the pose and the rules word are
// written only when a state is replayed. Here 9,000 is refused both as equal to the current time
// and as the time taken last.
TEST(OnlineReplay, WithACurrentStateAndNothingNewOnlyTheInputIsCopied) {
    OnlineRace race(false, true, kTicks);
    const Received current = MakeState(9000, 4);
    race.SetCurrent(current);
    race.SetReceived(current);
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, 9000);
    const uint32_t rules_before = race.RulesWord(kRemoteKey);
    race.Exchange();

    EXPECT_TRUE(race.body_calls.empty());
    EXPECT_EQ(race.RemoteInput(), current.input);
    EXPECT_EQ(race.RulesWord(kRemoteKey), rules_before);
    EXPECT_EQ(race.Count(), 0u);
}

// The search for an older time excludes zero, so at 10,000 the slot is passed over, and with no
// current state it is not freed either. At tick 0 the race time is 0 and the exact match finds it.
TEST(OnlineReplay, ASlotOfTimeZeroIsChosenOnlyByTheExactMatch) {
    OnlineRace race(false, true, kTicks);
    const Received zero = MakeState(0, 5);
    race.SetSlot(0, zero);
    race.SetCount(1);
    race.SetReceived(MakeState(20000, 6));
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, 20000);  // already taken
    race.Exchange();
    EXPECT_TRUE(race.body_calls.empty()) << "0 < t < now leaves time 0 out";
    EXPECT_EQ(race.SlotTime(0), 0u);

    race.SetTicks(0);
    race.Exchange();
    ExpectBodyMoved(race, zero);
}

// The word 0xFFFFFFDF is -33 as a signed time but 4,294,967,263 unsigned, far above 10,000, so the
// state is treated as a future one and stays in its slot.
TEST(OnlineReplay, ANegativeReceivedTimeCountsAsALateOneAndWaits) {
    OnlineRace race(false, true, kTicks);
    const Received negative = MakeState(0xFFFFFFDFu, 7);  // -33 ms
    race.SetReceived(negative);
    race.Exchange();
    EXPECT_TRUE(race.body_calls.empty());
    EXPECT_EQ(race.Count(), 1u);
    EXPECT_EQ(race.SlotTime(0), 0xFFFFFFDFu);
}

// Tick -1 gives -33 ms, which as an unsigned word lies above both 2,000 and 4,000. The larger of
// them is chosen, and with 4,000 current both slots are freed, so the count falls from 2 to 0.
TEST(OnlineReplay, ANegativeRaceTimeTakesEveryPositiveSlotAsOlder) {
    OnlineRace race(false, true, -1);  // now = -33 ms, a large unsigned time
    const Received older = MakeState(4000, 8);
    race.SetSlot(3, MakeState(2000, 9));
    race.SetSlot(5, older);
    race.SetCount(2);
    race.SetReceived(older);
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, 4000);
    race.Exchange();
    ExpectBodyMoved(race, older);
    EXPECT_EQ(race.SlotTime(3), kNoTime) << "freed: not above the current time";
    EXPECT_EQ(race.SlotTime(5), kNoTime);
    EXPECT_EQ(race.Count(), 0u);
}

// 0xFFFFF000 is 4,294,963,200 unsigned and so above the current 10,000; a signed comparison would
// read it as -4,096 and free the slot.
TEST(OnlineReplay, FreeingKeepsANegativeSlotAboveTheCurrentTime) {
    OnlineRace race(false, true, kTicks);
    race.SetSlot(2, MakeState(0xFFFFF000u, 10));
    const Received s = MakeState(kNow, 11);
    race.SetSlot(4, s);
    race.SetCount(2);
    race.SetReceived(s);
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, kNow);
    race.Exchange();
    ExpectBodyMoved(race, s);
    EXPECT_EQ(race.SlotTime(2), 0xFFFFF000u);
    EXPECT_EQ(race.SlotTime(4), kNoTime);
    EXPECT_EQ(race.Count(), 1u);
}

// When no slot is free the oldest one gives way. Slots 7 and 20 share the smallest time, 15,000,
// and the lower index is overwritten; the count must not grow, since no slot was added.
TEST(OnlineReplay, AFullHistoryReplacesTheFirstSlotOfTheSmallestTime) {
    OnlineRace race(false, true, kTicks);
    for (uint32_t k = 0; k < mod::kHistorySlots; ++k) race.SetSlot(k, MakeState(20000 + 10 * k, 20 + k));
    race.SetSlot(7, MakeState(15000, 40));
    race.SetSlot(20, MakeState(15000, 41));
    race.SetCount(mod::kHistorySlots);
    const Received s = MakeState(30000, 42);
    race.SetReceived(s);
    race.Exchange();

    EXPECT_EQ(race.SlotTime(7), 30000u);
    EXPECT_EQ(race.SlotTime(20), 15000u);
    EXPECT_EQ(race.Count(), mod::kHistorySlots);
    EXPECT_TRUE(race.body_calls.empty()) << "every slot is in the future";
    // The replaced slot holds the received fields.
    const uint32_t slot7 = kModule + mod::kHistory + st::kSize * 7;
    EXPECT_EQ(race.image.Read<uint32_t>(slot7 + st::kRules), s.rules);
    EXPECT_EQ(race.image.Read<float>(slot7 + st::kPosition + 8), s.position[2]);
}

// Of 6,000, 9,000, 9,000 and 11,000 the pass at 10,000 picks the first 9,000. Freeing then goes by
// time and not by which slot was replayed, so the older 6,000 and the tied 9,000 go too and the
// count drops from 4 to 1.
TEST(OnlineReplay, TheLargestOlderSlotIsChosenAndTheFirstWinsATie) {
    OnlineRace race(false, true, kTicks);
    race.SetSlot(1, MakeState(6000, 50));
    const Received best = MakeState(9000, 51);
    race.SetSlot(4, best);
    race.SetSlot(6, MakeState(9000, 52));
    race.SetSlot(8, MakeState(11000, 53));
    race.SetCount(4);
    race.SetReceived(MakeState(11000, 53));
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, 11000);
    race.Exchange();
    ExpectBodyMoved(race, best);
    EXPECT_EQ(race.SlotTime(8), 11000u) << "a future slot stays";
    EXPECT_EQ(race.SlotTime(1), kNoTime);
    EXPECT_EQ(race.SlotTime(4), kNoTime);
    EXPECT_EQ(race.SlotTime(6), kNoTime);
    EXPECT_EQ(race.Count(), 1u);
}

// The pieces of the history are given values first, and slot 0 sits exactly at the race time, so
// an ordinary pass would replay it. The reset must therefore come instead of the replay, and it
// must reach slot 29 as well as slot 0.
TEST(OnlineReplay, WithTheRecordBitClearEveryPassResetsTheHistoryAndStillSends) {
    OnlineRace race(true, true, kTicks);
    race.SetRecordBit(false);
    race.SetCurrent(MakeState(5000, 60));
    race.SetSlot(0, MakeState(kNow, 61));
    race.SetSlot(29, MakeState(12000, 62));
    race.SetCount(2);
    race.SetReceived(MakeState(kNow, 61));
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, 4000);
    const std::array<uint8_t, 20> input_before = race.RemoteInput();
    race.Exchange();

    EXPECT_TRUE(race.body_calls.empty());
    EXPECT_EQ(race.image.Read<uint32_t>(on::kReceivedTime), kNoTime);
    EXPECT_EQ(race.Current().time, kNoTime);
    for (uint32_t k = 0; k < mod::kHistorySlots; ++k) EXPECT_EQ(race.SlotTime(k), kNoTime) << k;
    EXPECT_EQ(race.image.Read<uint32_t>(kModule + mod::kLastTaken), kNoTime);
    EXPECT_EQ(race.Count(), 0u);
    EXPECT_EQ(race.RemoteInput(), input_before);
    ASSERT_EQ(race.datagrams.size(), 1u);
    EXPECT_EQ(race.datagrams[0].bytes, ExpectedDatagram(race.image, 0, MsOfTicks(kTicks)));
}

// The received state is taken only when it is newer than the current one
// (unsigned, so a negative time counts as newer than any) or there is no
// current state, and it is not the time taken last. The race time is 1,000
// ms, so a taken state stays in the history unless the freeing step finds
// it not above the current time; what tells a take is the time-taken word
// and the slot's rules word.
struct TakeCase {
    const char* name;
    uint32_t current;  // kNoTime: no current state
    uint32_t received;
    uint32_t last_taken;
    bool taken;
    // 1 when the received state is still in slot 0 after the freeing step, 0 when no slot is used.
    uint32_t count_after;
};

class TakeIn : public testing::TestWithParam<TakeCase> {};

TEST_P(TakeIn, TakesANewerStateOnceIntoTheFirstFreeSlot) {
    const TakeCase& c = GetParam();
    // Tick 30 is 1,000 ms, below each time in the table, so no slot can be chosen and the result
    // depends on the taking and freeing alone.
    OnlineRace race(false, true, /*ticks=*/30);
    if (c.current != kNoTime) race.SetCurrent(MakeState(c.current, 90));
    const Received s = MakeState(c.received, 91);
    race.SetReceived(s);
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, c.last_taken);
    const uint32_t slot0 = kModule + mod::kHistory;
    const uint32_t rules_before = race.image.Read<uint32_t>(slot0 + st::kRules);
    race.Exchange();

    EXPECT_EQ(race.image.Read<uint32_t>(kModule + mod::kLastTaken), c.taken ? c.received : c.last_taken);
    EXPECT_EQ(race.image.Read<uint32_t>(slot0 + st::kRules), c.taken ? s.rules : rules_before);
    EXPECT_EQ(race.Count(), c.count_after);
    EXPECT_EQ(race.SlotTime(0), c.count_after == 1 ? c.received : kNoTime);
    EXPECT_TRUE(race.body_calls.empty()) << "nothing at or below 1,000 ms and above the current time";
}

// Against a current 9,000 both 8,000 and 9,000 are refused, so the comparison is strict. Against
// 5,000 the word 0xFFFFFFDF passes as the larger unsigned number, and 12,000 is refused only
// because it equals the time taken last.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeIn,
    testing::Values(TakeCase{"WithoutACurrentStateAFutureStateIsTaken", kNoTime, 12000, kNoTime, true, 1},
                    TakeCase{"AStateOlderThanTheCurrentOneIsNotTaken", 9000, 8000, kNoTime, false, 0},
                    TakeCase{"AStateAsOldAsTheCurrentOneIsNotTaken", 9000, 9000, kNoTime, false, 0},
                    TakeCase{"ANegativeTimeIsNewerThanTheCurrentOneUnsigned", 5000, 0xFFFFFFDFu, kNoTime, true, 1},
                    TakeCase{"TheTimeTakenLastIsNotTakenAgain", 5000, 12000, 12000, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a slot at the race time, the largest time below it replaces the
// current state only when that is newer (unsigned) than the current one;
// either way the current input drives the car and the slot is freed once
// it is not above the current time.
struct ChoiceCase {
    const char* name;
    uint32_t current;
    bool replayed;
};

class OlderChoice : public testing::TestWithParam<ChoiceCase> {};

// Whatever the choice, slot 4 ends up free: a refused 8,000 is not above the current 8,000 or
// 9,000, and a replayed 8,000 becomes the current time itself.
TEST_P(OlderChoice, TheOlderSlotIsReplayedOnlyOverAnOlderCurrentState) {
    const ChoiceCase& c = GetParam();
    OnlineRace race(false, true, kTicks);
    const Received current = MakeState(c.current, 100);
    race.SetCurrent(current);
    const Received slot = MakeState(8000, 101);
    race.SetSlot(4, slot);
    race.SetCount(1);
    race.SetReceived(current);  // spent already: nothing new is taken
    race.image.Write<uint32_t>(kModule + mod::kLastTaken, c.current);
    const uint32_t rules_before = race.RulesWord(kRemoteKey);
    race.Exchange();

    if (c.replayed) {
        ExpectBodyMoved(race, slot);
        EXPECT_EQ(race.Current(), WordsOf(slot));
        EXPECT_EQ(race.RemoteInput(), slot.input);
    } else {
        EXPECT_TRUE(race.body_calls.empty());
        EXPECT_EQ(race.RulesWord(kRemoteKey), rules_before);
        EXPECT_EQ(race.Current(), WordsOf(current));
        EXPECT_EQ(race.RemoteInput(), current.input);
    }
    EXPECT_EQ(race.SlotTime(4), kNoTime);
    EXPECT_EQ(race.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OlderChoice,
                         testing::Values(ChoiceCase{"ANewerCurrentStateStays", 9000, false},
                                         ChoiceCase{"AnEqualCurrentStateStays", 8000, false},
                                         ChoiceCase{"AnOlderCurrentStateIsReplaced", 7999, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A peer's pose with a non-finite float: the body stays, the rules word
// that goes with the pose is not written, the car input still drives.
struct PoseCase {
    const char* name;
    bool position;  // else the orientation
    uint32_t lane;
    float value;
};

class HostilePose : public testing::TestWithParam<PoseCase> {};

TEST_P(HostilePose, LeavesTheBodyAndTheRulesWordButCopiesTheInput) {
    const PoseCase& c = GetParam();
    OnlineRace race(false, true, kTicks);
    Received s = MakeState(kNow, 70);
    if (c.position) {
        s.position[c.lane] = c.value;
    } else {
        s.orientation[c.lane] = c.value;
    }
    race.SetReceived(s);
    const uint32_t rules_before = race.RulesWord(kRemoteKey);
    race.Exchange();

    EXPECT_TRUE(race.body_calls.empty());
    EXPECT_EQ(race.RulesWord(kRemoteKey), rules_before);
    EXPECT_EQ(race.RemoteInput(), s.input);
    // The state becomes current although its pose was refused, which is why its input is copied
    // and its slot freed.
    EXPECT_EQ(race.Current().time, kNow);
    EXPECT_EQ(race.Count(), 0u) << "the state is spent as any other";
}

// Each lane of both arrays is given a bad value once, with NaN and both infinities among them, so
// a check that skipped a lane would fail here.
INSTANTIATE_TEST_SUITE_P(
    Poses, HostilePose,
    testing::Values(PoseCase{"NegativeInfiniteOrientationX", false, 0, -std::numeric_limits<float>::infinity()},
                    PoseCase{"NanOrientationY", false, 1, std::numeric_limits<float>::quiet_NaN()},
                    PoseCase{"InfiniteOrientationZ", false, 2, std::numeric_limits<float>::infinity()},
                    PoseCase{"NanOrientationW", false, 3, -std::numeric_limits<float>::quiet_NaN()},
                    PoseCase{"InfinitePositionX", true, 0, std::numeric_limits<float>::infinity()},
                    PoseCase{"NanPositionY", true, 1, std::numeric_limits<float>::quiet_NaN()},
                    PoseCase{"NegativeInfinitePositionZ", true, 2, -std::numeric_limits<float>::infinity()}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole seconds of the race time decide: 300, 315 and 329 ticks fall in second 10 and share one
// line, and 330 ticks opens second 11, which makes two lines for four refusals.
TEST(OnlineReplay, AHostilePoseIsLoggedOncePerSecondOfRaceTime) {
    test_support::LogFileCapture log;
    OnlineRace race(false, true, kTicks);
    const std::string line = "non-finite pose";
    for (const int32_t ticks : {300, 315, 329, 330}) {  // 10.0, 10.5, 10.966 and 11.0 s
        race.SetTicks(ticks);
        // Each state is stamped with the race time of its pass and so is newer than the one
        // before; otherwise it would not be taken and nothing would be refused.
        Received s = MakeState(static_cast<uint32_t>(MsOfTicks(ticks)), 80);
        s.position[0] = std::numeric_limits<float>::quiet_NaN();
        race.SetReceived(s);
        race.Exchange();
    }
    EXPECT_TRUE(race.body_calls.empty());
    EXPECT_EQ(test_support::Occurrences(log.Text(), line), size_t{2});
}

// The refusal line's second is the race time rounded down, so the half
// second before the start and the half second after it are two seconds.
struct SecondCase {
    const char* name;
    std::vector<int32_t> ticks;
    size_t lines;
};

class RefusalSeconds : public testing::TestWithParam<SecondCase> {};

TEST_P(RefusalSeconds, OneLinePerSecondOfRaceTimeRoundedDown) {
    test_support::LogFileCapture log;
    OnlineRace race(false, true, kTicks);
    for (const int32_t ticks : GetParam().ticks) {
        race.SetTicks(ticks);
        // No current state, so that a negative time (a large unsigned one)
        // does not hold back the next.
        race.image.Write<uint32_t>(kModule + mod::kCurrentState + st::kTime, kNoTime);
        Received s = MakeState(static_cast<uint32_t>(MsOfTicks(ticks)), 110);
        s.orientation[1] = std::numeric_limits<float>::infinity();
        race.SetReceived(s);
        race.Exchange();
    }
    EXPECT_TRUE(race.body_calls.empty());
    EXPECT_EQ(test_support::Occurrences(log.Text(), "non-finite pose"), GetParam().lines);
}

// Ticks -14 and 14 are -466 and 466 ms: rounded down they are seconds -1 and 0, while rounding
// toward zero would merge them. Ticks -29, -15 and -1 all lie in second -1; tick -31 is -1,033 ms,
// in second -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalSeconds,
    testing::Values(SecondCase{"HalfASecondEitherSideOfTheStartIsTwoSeconds", {-14, 14}, 2},
                    SecondCase{"TheLastSecondBeforeTheStartIsOne", {-29, -15, -1}, 1},
                    SecondCase{"JustOverASecondBeforeTheStartIsAnotherSecond", {-31, -29}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The memory of the last logged second ends with the race. Ticks 300 to 302 are 10,000 to 10,066
// ms, so without a new race the third refusal would be silent like the second.
TEST(OnlineReplay, ANewRaceLogsAHostilePoseAgainInTheSameSecond) {
    test_support::LogFileCapture log;
    OnlineRace race(false, true, kTicks);
    auto refuse = [&race](int32_t ticks) {  // a state at the race time, all in second 10
        race.SetTicks(ticks);
        Received s = MakeState(static_cast<uint32_t>(MsOfTicks(ticks)), 120);
        s.position[2] = std::numeric_limits<float>::quiet_NaN();
        race.SetReceived(s);
        race.Exchange();
    };
    refuse(300);
    refuse(301);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "non-finite pose"), size_t{1});

    {
        race::RaceArena arena(race.fakes);
        race::Call(race.image, &sub_821715B8, {});  // Race::Create: a new race
    }
    // Create leaves the race pointer on the object it allocated from the arena; the next pass
    // needs the fixture's race object, with its racers, back in place.
    race.image.Write<uint32_t>(race_object::kPointer, ti::kRaceObject);
    refuse(302);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "non-finite pose"), size_t{2});
    EXPECT_TRUE(race.body_calls.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace online_test
