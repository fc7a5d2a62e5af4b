// The translated PlayerControl::ReadPad on the pad suite's race: what each
// slot's read does to the input, how a brake becomes a reverse request,
// what an unavailable pad or a pause request posts, the words a read of an
// unassigned control leaves behind, and the frame the reads and the AI idle
// update run on.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "pad_fixture.h"
#include "racer_controllers/racer_loop.h"
#include "records/message_tables.h"
#include "support/log_file_capture.h"

namespace pad_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gm = ::game_core::game_messages;

// Traced through the pedal curve: 20000 * 110 / 100 is 22000, less 5000 is 17000, and 17000 *
// 32767 / 27767 is 20061 with the fraction cut. The word stays clear of the dead zone and the
// clamp, so the result differs from 0 and from the full 32767 that other branches write.
constexpr uint32_t kPressedPedal = 20000;  // gives 20061
constexpr int16_t kPressedValue = 20061;
// Bits 24 to 31 hold the marks of where the axes came from. The button cases compare the
// complement, bits 0 to 23, so neither table has to account for the other's bits.
constexpr uint32_t kTopBits = 0xFF000000u;
// Every source-kind bit pair read with kind 0: throttle, brake, steering,
// third pedal, second stick.
constexpr uint32_t kAllKindZero =
    bits::kThrottleKind0 | bits::kBrakeKind0 | bits::kAxisFromPad | bits::kPedal3Kind0;

// ---- The brake and the reverse request ----

enum class Speed { kSlow, kFast, kNaN };

// One row gives the gear, pedals and speed, then what the run must leave. Rows are filled by
// position and four of the fields are bools, so a reordered field would still compile and quietly
// change the meaning of every row.
struct BrakeCase {
    const char* name;
    bool reverse_gear;
    bool throttle;
    bool brake;
    Speed speed;
    // The row's 0 covers two situations: the brake was not pressed, or it was turned into a
    // reverse request, which empties the field. The two bits below tell them apart.
    int16_t brake_field;
    bool reverse_bit;
    bool braking_bit;
    bool speed_read;
};
// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failures; without it the struct would be shown as raw bytes. The same name becomes the test's
// suffix, so it must be unique in its suite and made of letters, digits and underscores.
void PrintTo(const BrakeCase& c, std::ostream* os) { *os << c.name; }

class BrakeAndReverse : public ::testing::TestWithParam<BrakeCase> {};

// The decision is watched from outside through the brake field, two bits of the input and f1. f1
// shows whether the vehicle's speed was fetched at all, which pins the paths that decide before
// asking for it. The throttle field is checked as well, because no outcome for the brake may
// change it.
TEST_P(BrakeAndReverse, FollowTheGearTheSpeedAndThePedals) {
    const BrakeCase& c = GetParam();
    PadRace race;
    if (c.reverse_gear) race.SetReverse();
    // The unqualified kSlow and kFast are the fixture's floats in m/s, not the enumerators, which
    // need their Speed:: prefix. 0.01 m/s is 0.036 km/h and 100 m/s is 360 km/h. The NaN goes in
    // as a word, so the guest holds exactly that bit pattern.
    switch (c.speed) {
        case Speed::kSlow: race.SetSpeed(kSlow); break;
        case Speed::kFast: race.SetSpeed(kFast); break;
        case Speed::kNaN: race.SetSpeedBits(kQuietNaN); break;
    }
    if (c.throttle) race.Slot(slot::kThrottle, kPressedPedal);
    if (c.brake) race.Slot(slot::kBrake, kPressedPedal);
    const PPCContext ctx = race.Run();
    EXPECT_EQ(race.Field(ci::kBrake), c.brake_field);
    EXPECT_EQ((race.Bits() & bits::kReverse) != 0, c.reverse_bit);
    EXPECT_EQ((race.Bits() & bits::kBraking) != 0, c.braking_bit);
    // The speed read leaves the speed in km/h in f1 (the context started at 0).
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1) != 0, c.speed_read);
    EXPECT_EQ(race.Field(ci::kThrottle), c.throttle ? kPressedValue : 0);
}

// In a forward gear the brake leads to the speed read, and it becomes a reverse request just when
// the car is slow and the throttle is up. In reverse the pedals swap roles: the throttle leads to
// the speed read and, at speed, forces the brake to 32767 without the braking bit, while the brake
// with the throttle up asks for reverse. A NaN speed counts as not slow in both gears.
INSTANTIATE_TEST_SUITE_P(
    PadRead, BrakeAndReverse,
    ::testing::Values(
        BrakeCase{"ForwardBrakeWhenSlowWithTheThrottleReleasedAsksForReverse", false, false, true, Speed::kSlow, 0, true,
                  false, true},
        BrakeCase{"ForwardBrakeAtSpeedBrakes", false, false, true, Speed::kFast, kPressedValue, false, true, true},
        BrakeCase{"ForwardBrakeAtANaNSpeedBrakes", false, false, true, Speed::kNaN, kPressedValue, false, true, true},
        BrakeCase{"ForwardBrakeWhenSlowWithTheThrottlePressedBrakes", false, true, true, Speed::kSlow, kPressedValue,
                  false, true, true},
        BrakeCase{"ForwardWithoutBrakeDoesNotAskTheSpeed", false, true, false, Speed::kSlow, 0, false, false, false},
        BrakeCase{"ReverseThrottleAtSpeedBrakesFully", true, true, false, Speed::kFast, 32767, false, false, true},
        BrakeCase{"ReverseThrottleAtANaNSpeedBrakesFully", true, true, false, Speed::kNaN, 32767, false, false, true},
        BrakeCase{"ReverseThrottleWhenSlowKeepsTheBrake", true, true, true, Speed::kSlow, kPressedValue, false, false,
                  true},
        BrakeCase{"ReverseBrakeWithTheThrottleReleasedAsksForReverse", true, false, true, Speed::kFast, 0, true, false,
                  false},
        BrakeCase{"ReverseWithNeitherPedalDoesNothing", true, false, false, Speed::kFast, 0, false, false, false}),
    [](const ::testing::TestParamInfo<BrakeCase>& info) { return std::string(info.param.name); });

TEST(PadReadWithoutVehicle, KeepsTheBrakeAsABrakeWithoutReadingGuestZero) {
    // The missing-vehicle line is written once per run of the program, so a test that ran earlier
    // could have used it up. Forgetting the reported vehicles makes the log check below
    // independent of test order.
    racer_controllers::testing::ForgetReportedVehicles();
    RaceFlowOptions options = PadOptions();
    options.vehicle_table = false;
    PadRace race(options);
    // Guest 0 holds a reverse gear word and a slow speed: the title would
    // have read both there.
    race.image.Write<uint32_t>(rf::vehicle::kGear, rf::vehicle::kReverseGear);
    // Either word alone would betray a read at guest 0: with the throttle up, a reverse gear or a
    // slow speed turns the brake into a reverse request and leaves the field 0. A result of 20061
    // with the braking bit therefore means that neither was used.
    race.image.Write<float>(48, kSlow);
    race.Slot(slot::kBrake, kPressedPedal);
    // The capture has to exist before the run, since the line it looks for is written during the
    // read.
    LogFileCapture log;
    const PPCContext ctx = race.Run();
    EXPECT_EQ(race.Field(ci::kBrake), kPressedValue);
    EXPECT_EQ(race.Bits() & (bits::kBraking | bits::kReverse), bits::kBraking);
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), 0u) << "the speed was read";
    EXPECT_NE(log.Text().find("race flow: PlayerControl::ReadPad found no vehicle record for vehicle index 2"),
              std::string::npos)
        << log.Text();
}

// ---- Source kinds ----

struct KindCase {
    // The steering and the second stick share one pair of marks, while the throttle, brake and
    // third pedal have a pair each. That is why a row with either stick axis of kind 1 adds a bit
    // to the kind 0 set instead of swapping one.
    const char* name;
    uint32_t slot;        // read with kind 1 (the others with 0); 99: none
    uint32_t pair_word;   // what control 1 (the steering pair) reads
    uint32_t top_bits;    // the input's bits 24 to 31
    bool slot0_read;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class SourceKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(SourceKinds, MarkWhereEachAxisCameFrom) {
    const KindCase& c = GetParam();
    PadRace race;
    // Each axis reads the word 0 here, so the marks are shown to follow the source kind and not
    // the size of the value.
    for (const uint32_t n : {slot::kThrottle, slot::kBrake, slot::kSteering, slot::kPedal3, slot::kStick2})
        race.Slot(n, 0, n == c.slot ? 1 : 0);
    // Control 1 belongs to no slot, so it is scripted by its control number directly; Slot would
    // translate the number through ControlOf and set control 3 instead.
    race.control.Set(slot::kSteeringPair, c.pair_word, 0);
    race.Run();
    EXPECT_EQ(race.Bits() & kTopBits, c.top_bits);
    EXPECT_EQ(race.control.Asked(ControlOf(slot::kSteering, false)), c.slot0_read);
}

// Subtracting the kind 0 bit and adding the kind 1 bit swaps one mark for the other, which works
// because the subtracted bit is known to be in the set. In the steering and second stick rows the
// pad mark stays, since the other of the two axes still reads with kind 0.
INSTANTIATE_TEST_SUITE_P(
    PadRead, SourceKinds,
    ::testing::Values(
        KindCase{"EveryAxisOfKindZero", 99, 0, kAllKindZero, true},
        KindCase{"ThrottleOfKindOne", slot::kThrottle, 0, kAllKindZero - bits::kThrottleKind0 + bits::kThrottleKind1,
                 true},
        KindCase{"BrakeOfKindOne", slot::kBrake, 0, kAllKindZero - bits::kBrakeKind0 + bits::kBrakeKind1, true},
        KindCase{"ThirdPedalOfKindOne", slot::kPedal3, 0, kAllKindZero - bits::kPedal3Kind0 + bits::kPedal3Kind1, true},
        KindCase{"SteeringOfKindOne", slot::kSteering, 0, kAllKindZero | bits::kAxisFromStick, true},
        KindCase{"SecondStickOfKindOne", slot::kStick2, 0, kAllKindZero | bits::kAxisFromStick, true},
        // Control 1 gave a value: slot 0 is not read, and the steering is
        // marked as from the stick whatever slot 0 holds.
        KindCase{"SteeringPairWithAValueSkipsSlotZero", slot::kSteering, 12000, kAllKindZero | bits::kAxisFromStick,
                 false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// 12000 * -110 / 100 is -13200; taking the dead zone of 5000 off its size leaves -8200, and
// scaling by 32767 / 27767 gives -9676. Slot 0 holds 10000, which would give -7080, so the result
// also shows which of the two controls was used.
TEST(PadReadSteeringPair, ShapesThePairsValueWithThePadsCurve) {
    PadRace race;
    race.control.Set(slot::kSteeringPair, 12000, 0);
    race.Slot(slot::kSteering, 10000);
    race.Run();
    EXPECT_EQ(race.Field(ci::kSteering), -9676);
}

// ---- Buttons ----

struct ButtonCase {
    const char* name;
    std::vector<uint32_t> pressed;     // slots that read 1
    std::vector<uint32_t> unassigned;  // slots with control 0
    uint32_t expected_bits;            // bits 0 to 23 of the input
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class Buttons : public ::testing::TestWithParam<ButtonCase> {};

// The button reads share one word on the frame. An unassigned control writes nothing to it, so
// that slot sees whatever the read before it left. Pause permission is withheld so that the pause
// bit cannot join the compared bits.
TEST_P(Buttons, SetTheirBitsFromTheButtonWord) {
    const ButtonCase& c = GetParam();
    PadRace race;
    for (const uint32_t n : c.pressed) race.Slot(n, 1);
    for (const uint32_t n : c.unassigned) race.Unassign(n);
    race.Run(0, 0);
    EXPECT_EQ(race.Bits() & 0x00FFFFFFu, c.expected_bits);
}

// In the last row slot 6 reads 1 and the seven slots read after it have control 0, so the 1 is
// carried down the whole chain and sets each of their bits. Their order in the list does not
// matter; the order in which ReadPad asks them does.
INSTANTIATE_TEST_SUITE_P(
    PadRead, Buttons,
    ::testing::Values(ButtonCase{"NoneGiveNoBits", {}, {}, 0},
                      ButtonCase{"Slot6", {6}, {}, bits::kButton6},
                      ButtonCase{"Slot7", {7}, {}, bits::kButton7},
                      ButtonCase{"Slot4AsksForReverse", {4}, {}, bits::kReverse},
                      ButtonCase{"Slot5", {5}, {}, bits::kButton5},
                      ButtonCase{"Slot8", {8}, {}, bits::kButton8},
                      ButtonCase{"Slot9", {9}, {}, bits::kButton9},
                      ButtonCase{"Slot10", {10}, {}, bits::kButton10},
                      ButtonCase{"Slot13", {13}, {}, bits::kButton13},
                      ButtonCase{"Slot7UnassignedAfterSlot6KeepsItsWord", {6}, {7}, bits::kButton6 | bits::kButton7},
                      ButtonCase{"EveryLaterSlotUnassignedAfterSlot6", {6}, {7, 4, 5, 8, 9, 10, 13},
                                 bits::kButton6 | bits::kButton7 | bits::kReverse | bits::kButton5 | bits::kButton8 |
                                     bits::kButton9 | bits::kButton10 | bits::kButton13}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// The faked control answers by control number and ignores the read kind, so the other button cases
// would pass with a wrong kind; this one pins it. The order matters too, because it decides whose
// word an unassigned slot inherits. Comparing whole vectors also catches a missing or an extra
// read.
TEST(PadReadButtons, AskEachSlotWithItsReadKindInTheTitlesOrder) {
    PadRace race;
    race.Run();
    std::vector<std::pair<uint32_t, uint32_t>> asked;  // control, kind
    // Axis reads and button reads go to different words of the frame, so the output address picks
    // out the button reads without listing control numbers.
    for (const FakeControl::Call& call : race.control.Calls())
        if (call.out == kFrame + rf::frame::read_pad::kButton) asked.push_back({call.control, call.kind});
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {ControlOf(6, false), 1}, {ControlOf(7, false), 1},  {ControlOf(4, false), 0},
        {ControlOf(5, false), 1}, {ControlOf(8, false), 0},  {ControlOf(9, false), 0},
        {ControlOf(10, false), 0}, {ControlOf(13, false), 1}, {ControlOf(14, false), 1}};
    EXPECT_EQ(asked, expected);
}

// ---- The axis word carried from read to read ----

struct CarriedCase {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> reads;  // slot, raw word
    uint32_t unassigned;                               // the slot given control 0
    uint32_t field;
    int16_t expected;
};
void PrintTo(const CarriedCase& c, std::ostream* os) { *os << c.name; }

class CarriedAxis : public ::testing::TestWithParam<CarriedCase> {};

// Each curve writes its result back to the axis word that it read. An unassigned slot leaves that
// word alone, so its curve shapes a value that has already been shaped once.
TEST_P(CarriedAxis, AnUnassignedSlotTakesTheWordTheLastCurveLeft) {
    const CarriedCase& c = GetParam();
    PadRace race;
    for (const auto& [n, raw] : c.reads) race.Slot(n, raw);
    race.Unassign(c.unassigned);
    race.Run();
    EXPECT_EQ(race.Field(c.field), c.expected);
}

// For the brake, 20061 * 110 / 100 is 22067, less 5000 is 17067, scaled 20140; the raw 20000 would
// have given 20061 again. For the third pedal, 7080 becomes 7788, then 2788, then 3290. The
// stick's gain turns 9676 into -10643, its dead zone of 7500 leaves -3143, and the scaling gives
// -4075.
INSTANTIATE_TEST_SUITE_P(
    PadRead, CarriedAxis,
    ::testing::Values(
        // The brake takes the throttle's 20061 through the pedal curve again.
        CarriedCase{"BrakeAfterTheThrottle", {{slot::kThrottle, kPressedPedal}}, slot::kBrake, ci::kBrake, 20140},
        // The third pedal takes the steering's 7080 through the pedal curve.
        CarriedCase{"ThirdPedalAfterTheSteering", {{slot::kSteering, 0xFFFFD8F0u}}, slot::kPedal3, ci::kPedal3, 3290},
        // The second stick takes the third pedal's 9676 through its own curve.
        CarriedCase{"StickAfterTheThirdPedal", {{slot::kPedal3, 12000}}, slot::kStick2, ci::kStick2, -4075}),
    [](const ::testing::TestParamInfo<CarriedCase>& info) { return std::string(info.param.name); });

// ---- The rest of the input ----

TEST(PadReadInput, TakesThePlayersSettingsBytesAndKeepsTheLastTwoBytes) {
    // The fixture fills the input with 0x5A and marks the last two bytes with 0xEE. A wheel byte
    // of 0 was therefore written by the run, and the marks show that the tail was not. Player 1 is
    // used so that reading player 0's settings or controls by mistake would show.
    PadRace race;
    race.Run(1, 0);
    // Player 1's bytes 0, 1, 2 are 0x11, 0x12, 0x13 in the race image.
    EXPECT_EQ(race.Byte(ci::kSettings1), 0x12);
    EXPECT_EQ(race.Byte(ci::kSettings2), 0x13);
    EXPECT_EQ(race.Byte(ci::kSettings0), 0x11);
    EXPECT_EQ(race.Byte(ci::kFromWheel), 0);
    EXPECT_EQ(race.Byte(18), kTailMark);
    EXPECT_EQ(race.Byte(19), kTailMark);
    for (const FakeControl::Call& call : race.control.Calls()) EXPECT_EQ(call.player, 1u);
}

// The same slot is scripted differently on each device: 20000 on the wheel gives 20061, while 4547
// on the pad would give 1. Wheel slots have control numbers from 16 up and pad slots stay at 15 or
// below, so the loop can tell them apart; the steering pair, control 1, is asked for both devices.
TEST(PadReadInput, ReadsAWheelThroughItsOwnSlotsAndMarksTheInput) {
    PadRace race;
    race.pads.SetWheel(0, true);
    race.Slot(slot::kThrottle, kPressedPedal, 0, true);
    race.Slot(slot::kThrottle, 4547, 0, false);
    race.Run();
    EXPECT_EQ(race.Byte(ci::kFromWheel), 1);
    EXPECT_EQ(race.Field(ci::kThrottle), kPressedValue);
    for (const FakeControl::Call& call : race.control.Calls())
        EXPECT_TRUE(call.control == slot::kSteeringPair || call.control >= 16) << "control " << call.control;
}

// Player 1 is mapped to pad 3. Using the player number as the pad number would find the unplugged
// pad 1 and answer 1 with a pause, or miss the wheel mark set on pad 3.
TEST(PadReadInput, FindsThePlayersPadThroughThePadMap) {
    PadRace race;
    race.image.Write<uint32_t>(rf::pads::kPadMap + 4 * 1, 3);
    race.pads.SetConnected(1, false);  // player 1's own number, not its pad
    race.pads.SetWheel(3, true);
    const PPCContext ctx = race.Run(1, 1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    EXPECT_EQ(race.Byte(ci::kFromWheel), 1);
}

// ---- An unavailable pad ----

struct UnavailableCase {
    // A row names the player, the pad's state, the two hold words and the race's origin and stage
    // type, then says whether the read goes ahead and what is queued. Either hold word stops the
    // pad when it is not 0; the row with 0x80000000 shows that the top bit alone is enough.
    const char* name;
    uint32_t player;
    uint32_t may_pause;
    bool connected;
    uint32_t hold_a, hold_b;
    uint32_t origin;
    uint32_t stage_type;
    bool read;                       // the pad was read as usual
    std::vector<uint32_t> messages;  // what the queue holds afterwards
};
void PrintTo(const UnavailableCase& c, std::ostream* os) { *os << c.name; }

class UnavailablePad : public ::testing::TestWithParam<UnavailableCase> {};

TEST_P(UnavailablePad, IsClearedAndPausesWhenItMay) {
    const UnavailableCase& c = GetParam();
    RaceFlowOptions options = PadOptions();
    options.origin = c.origin;
    options.stage_type = c.stage_type;
    PadRace race(options);
    // Every row's player is mapped to pad 0, so the connected flag set next applies to whichever
    // player the row names, and posting message 30 depends on the player and not on the pad
    // number.
    race.image.Write<uint32_t>(rf::pads::kPadMap + 4 * c.player, 0);
    race.pads.SetConnected(0, c.connected);
    race.image.Write<uint32_t>(rf::pads::kOnlineHoldA, c.hold_a);
    race.image.Write<uint32_t>(rf::pads::kOnlineHoldB, c.hold_b);
    race.Slot(slot::kThrottle, kPressedPedal);
    const PPCContext ctx = race.Run(c.player, c.may_pause);

    std::vector<uint32_t> ids;
    for (const Message& m : Queued(race.image)) {
        ids.push_back(m.id);
        EXPECT_EQ(m.a, 0u);
        EXPECT_EQ(m.b, 0u);
    }
    EXPECT_EQ(ids, c.messages);
    if (c.read) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
        EXPECT_EQ(race.Field(ci::kThrottle), kPressedValue);
        EXPECT_EQ(race.ai.IdleUpdates(), std::vector<uint32_t>{kVehicle});
        return;
    }
    // An unavailable pad answers 1 even when pausing is not allowed; the permission decides just
    // the pause bit and the messages. A pause button pressed without permission answers 0 instead.
    // The run also ends before any control is asked and before the AI driver's idle update.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    EXPECT_TRUE(race.control.Calls().empty());
    EXPECT_TRUE(race.ai.IdleUpdates().empty());
    EXPECT_EQ(race.Bits(), c.may_pause != 0 ? bits::kPause : 0u);
    // The input held 0x5A before the run, so each zero was written by the clear. The loop stops
    // before bytes 18 and 19, which a clear keeps.
    for (uint32_t b = 4; b < 18; ++b) EXPECT_EQ(race.Byte(b), 0) << "byte " << b;
}

INSTANTIATE_TEST_SUITE_P(
    PadRead, UnavailablePad,
    ::testing::Values(
        UnavailableCase{"UnpluggedFirstPlayerPauses", 0, 1, false, 0, 0, 1, 0, false, {29}},
        UnavailableCase{"UnpluggedSecondPlayerPosts30Then29", 1, 1, false, 0, 0, 1, 0, false, {30, 29}},
        UnavailableCase{"UnpluggedWithoutPausePermissionOnlyClears", 1, 0, false, 0, 0, 1, 0, false, {}},
        UnavailableCase{"FirstOnlineHoldStopsAConnectedPad", 0, 1, true, 1, 0, 1, 0, false, {29}},
        UnavailableCase{"SecondOnlineHoldStopsAConnectedPad", 0, 1, true, 0, 0x80000000u, 1, 0, false, {29}},
        UnavailableCase{"OnlineRaceOnAStageOfType2ReadsAnUnpluggedPad", 0, 1, false, 0, 0, 6, 2, true, {}},
        UnavailableCase{"OnlineRaceOnAStageOfType2IgnoresTheOnlineHolds", 0, 1, true, 1, 1, 6, 2, true, {}},
        UnavailableCase{"OnlineRaceOnAStageOfType1TestsThePad", 0, 1, false, 0, 0, 6, 1, false, {29}},
        UnavailableCase{"OtherOriginsTestThePadOnAnyStage", 0, 1, false, 0, 0, 5, 2, false, {29}}),
    [](const ::testing::TestParamInfo<UnavailableCase>& info) { return std::string(info.param.name); });

// ---- A pause request ----

struct PauseCase {
    const char* name;
    uint32_t player;
    uint32_t may_pause;
    bool slot13, slot14_pressed, slot14_unassigned;
    uint32_t result;
    std::vector<uint32_t> messages;
};
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseRequest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseRequest, PostsThePauseMessagesAndAnswersOne) {
    const PauseCase& c = GetParam();
    PadRace race;
    race.image.Write<uint32_t>(rf::pads::kPadMap + 4 * c.player, 0);
    if (c.slot13) race.Slot(13, 1);
    if (c.slot14_pressed) race.Slot(14, 1);
    // The control numbers are stored per player, so the slot has to be cleared in the row's own
    // player's table. Scripting a press needs no player, because the fixture gives every player
    // the same numbers.
    if (c.slot14_unassigned) race.Unassign(14, c.player);
    const PPCContext ctx = race.Run(c.player, c.may_pause);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.result);
    EXPECT_EQ((race.Bits() & bits::kPause) != 0, c.result == 1);
    std::vector<uint32_t> ids;
    for (const Message& m : Queued(race.image)) ids.push_back(m.id);
    EXPECT_EQ(ids, c.messages);
    // The AI driver is updated after a pause request too.
    EXPECT_EQ(race.ai.IdleUpdates(), std::vector<uint32_t>{kVehicle});
}

// Slot 14 is read straight after slot 13 into the same word. With slot 14 unassigned, a pressed
// slot 13 therefore pauses the race; with slot 14 assigned and released, the word is overwritten
// with 0 and nothing is posted.
INSTANTIATE_TEST_SUITE_P(
    PadRead, PauseRequest,
    ::testing::Values(PauseCase{"FirstPlayerPressingPausePosts29", 0, 1, false, true, false, 1, {29}},
                      PauseCase{"SecondPlayerPressingPausePosts30Then29", 1, 1, false, true, false, 1, {30, 29}},
                      PauseCase{"PressingPauseWithoutPermissionDoesNothing", 0, 0, false, true, false, 0, {}},
                      PauseCase{"AnUnassignedPauseAfterSlot13Pauses", 0, 1, true, false, true, 1, {29}},
                      PauseCase{"NoPauseNoMessage", 0, 1, true, false, false, 0, {}}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// qel-fix: a full queue refuses the pause message and keeps every slot.
TEST(PadReadPause, IntoAFullQueueIsRefusedAndChangesNoSlot) {
    PadRace race;
    SetQueue(race.image, 7, gm::kRingCapacity);
    const uint32_t ring = kQueue + gm::kQueueRing;
    // Every ring word gets its own value, three words to a message, so that a write anywhere in
    // the ring shows and the failure names the word.
    for (uint32_t w = 0; w < gm::kRingCapacity * 3; ++w) race.image.Write<uint32_t>(ring + 4 * w, 0xA0000000u + w);
    race.Slot(14, 1);
    LogFileCapture log;
    const PPCContext ctx = race.Run(1, 1);
    // The answer is still 1 although both messages were refused: it reports the pause request, not
    // its delivery.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
    EXPECT_EQ(race.image.Read<uint32_t>(kQueue + gm::kQueuePending), gm::kRingCapacity);
    EXPECT_EQ(race.image.Read<uint32_t>(kQueue + gm::kQueueReadCounter), 7u);
    for (uint32_t w = 0; w < gm::kRingCapacity * 3; ++w)
        ASSERT_EQ(race.image.Read<uint32_t>(ring + 4 * w), 0xA0000000u + w) << "ring word " << w;
    EXPECT_NE(log.Text().find("message 30 dropped"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("message 29 dropped"), std::string::npos) << log.Text();
}

TEST(PadReadPause, WithOneSlotLeftTakesThirtyAndRefusesTwentyNine) {
    PadRace race;
    // With 49 messages waiting from position 45, the one free slot is 94 mod 50, which is 44, just
    // behind the read position. Message 30 is posted first and takes it, so message 29 finds the
    // queue full and the count stops at 50.
    SetQueue(race.image, 45, gm::kRingCapacity - 1);
    race.Slot(14, 1);
    race.Run(1, 1);
    EXPECT_EQ(race.image.Read<uint32_t>(kQueue + gm::kQueuePending), gm::kRingCapacity);
    // The free slot is (45 + 49) mod 50.
    const uint32_t slot_at = kQueue + gm::kQueueRing + 12 * ((45 + 49) % gm::kRingCapacity);
    EXPECT_EQ(race.image.Read<uint32_t>(slot_at), rf::kSecondPlayerPauseMessage);
}

// ---- The frame ----

TEST(PadReadFrame, RunsEveryReadOnItsFrameIntoItsTwoWords) {
    // No control is scripted, so the steering pair reads 0 and slot 0 is asked as well. A pair
    // with a value would skip slot 0 and make the count 14.
    PadRace race;
    race.Run();
    ASSERT_FALSE(race.control.Calls().empty());
    for (const FakeControl::Call& call : race.control.Calls()) {
        EXPECT_EQ(call.r1, kFrame);
        EXPECT_TRUE(call.out == kFrame + rf::frame::read_pad::kAxis || call.out == kFrame + rf::frame::read_pad::kButton);
        EXPECT_EQ(call.kind == rf::read_kind::kAnalogRaw, call.out == kFrame + rf::frame::read_pad::kAxis);
    }
    // Throttle, brake, the pair, slot 0, the third pedal, the second stick,
    // eight buttons and the pause.
    EXPECT_EQ(race.control.Calls().size(), 15u);
}

TEST(PadReadFrame, UpdatesTheRacersAiDriverFromTheIdleCallSite) {
    PadRace race;
    race.Run();
    EXPECT_EQ(race.ai.IdleUpdates(), std::vector<uint32_t>{kVehicle});
    const auto calls = race.fakes.CallsTo(kAiDriverUpdateIdle);
    ASSERT_EQ(calls.size(), 1u);
    // The return address identifies the call site inside ReadPad, and r1 shows that the call was
    // made on ReadPad's own frame.
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.lr), rf::return_address::kUpdateIdle);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r1), kFrame);
    EXPECT_EQ(race.image.Read<uint32_t>(kFrame + rf::frame::read_pad::kVehicleIndex), kVehicle);
}

TEST(PadReadFrame, GivesBackTheCallersRegisters) {
    PadRace race;
    PPCContext ctx = MakeContext();
    // Each register gets a different value with a nonzero upper half, so a restore from the wrong
    // slot or one that brings back just 32 bits would both show. The context is built by hand
    // because Run offers no way to set these registers.
    for (int r = 14; r <= 31; ++r) ctx.gpr(r) = 0x1111000000000000ull + static_cast<uint64_t>(r);
    ctx.r3 = kInput;
    ctx.r4 = kVehicle;
    ctx.r5 = 0;
    ctx.r6 = kQueue;
    ctx.r7 = 1;
    ctx.lr = race::kReturnAddress;
    sub_8215FCA8(ctx, race.image.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
    EXPECT_EQ(static_cast<uint32_t>(ctx.lr), race::kReturnAddress);
    for (int r = 14; r <= 31; ++r) EXPECT_EQ(ctx.gpr(r), 0x1111000000000000ull + static_cast<uint64_t>(r)) << "r" << r;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pad_test
