// The translated PlayerControl::Update on the race flow image, with
// PlayerControl::ReadPad faked (a stand-in): the fake fills bytes +0 to +17
// of the input it is handed with one live input, as the real read does, so
// that every input the slot receives tells whether it is the live one, a
// recorded one, a recorded one with the live axis and buttons laid over it,
// or a cleared one. The racer is the first player's (car entry 0, vehicle 2,
// recording 0) or the second player's (car entry 1, vehicle 4, recording 1).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "racer_controllers/racer_loop.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/race_flow_image.h"
#include "support/stand_in.h"
#include "support/text_count.h"

// Reserves the pad read's address for a fake. It is the address kReadPad names below, and each
// PlayerTick fixture binds its own body to it.
QEL_TEST_STAND_IN(8215FCA8)

namespace player_update_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::race_flow;
namespace race = test_support::race;
namespace rd = ::race_data;
namespace rf = ::race_flow;
namespace ci = rd::car_input;
namespace rec = rd::recordings;
namespace bits = rf::race_bits;

using Input = std::array<uint8_t, 20>;

constexpr uint32_t kReadPad = 0x8215FCA8u;
// Bounds of the update's code. A return address strictly between them shows that the pad read was
// called from inside the update.
constexpr uint32_t kUpdateStart = 0x821604C8u;
constexpr uint32_t kUpdateEnd = 0x821606D0u;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;  // race::Call's stack pointer
// The stack grows down, so the update's frame starts at its entry r1 less the frame size, and the
// input it hands to the pad read lies at a fixed offset above that. The sum holds only while
// kEntryR1 matches the stack pointer race::Call starts with.
constexpr uint32_t kFrameInput = kEntryR1 - rf::frame::kPlayerUpdate + rf::frame::kPlayerUpdateInput;
// Bit in a car entry's flags that holds the racer: the update then clears the input instead of
// reading the pad.
constexpr uint32_t kHeldRacer = 0x400;

// The vehicle index differs from the player number for both players (0 gives 2, 1 gives 4), so
// code that mixed the two up would reach another slot and fail a comparison.
constexpr uint32_t VehicleOf(uint32_t player) { return player == 0 ? 2 : 4; }

// A CarInput from its fields, +18 and +19 included.
Input MakeInput(uint32_t bits, uint16_t throttle, int16_t stick, uint8_t tail) {
    Input input{};
    // Guest memory is big-endian, so the high byte goes first: bits 0x04000085 become 04 00 00 85,
    // which puts buttons 5 and 8 in byte +3. The throttle and stick follow the same order, a stick
    // of 5000 (0x1388) giving 0x13 at +12 and 0x88 at +13.
    for (uint32_t b = 0; b < 4; ++b) input[b] = static_cast<uint8_t>(bits >> (24 - 8 * b));
    input[4] = static_cast<uint8_t>(throttle >> 8);
    input[5] = static_cast<uint8_t>(throttle);
    // The remaining bytes get values derived from their own offset, so a byte that is dropped or
    // copied to the wrong place shows up.
    for (uint32_t b = 6; b < 12; ++b) input[b] = static_cast<uint8_t>(0x30 + b);
    input[12] = static_cast<uint8_t>(static_cast<uint16_t>(stick) >> 8);
    input[13] = static_cast<uint8_t>(stick);
    for (uint32_t b = 14; b < 18; ++b) input[b] = static_cast<uint8_t>(0x50 + b);
    input[18] = tail;
    input[19] = static_cast<uint8_t>(tail + 1);
    return input;
}

// The pad's input: button 8 held (0x80), button 5 not pressed (0x40 clear),
// the second stick axis at 5000.
Input LiveInput(uint32_t extra_bits = 0) { return MakeInput(0x04000085u | extra_bits, 0x1111, 5000, 0xEE); }
// Record k of a recording: button 5 pressed, button 8 not, its own axis.
Input RecordedInput(uint32_t k) {
    // The mask 0x1F keeps the record number out of bits 0x40 and 0x80, so button 5 stays pressed
    // and button 8 released for every k. Record 0x101 gets bits 0x20000141, throttle 0x7101, stick
    // -1491 and tail 1. For records near the capacity the throttle and stick wrap to 16 bits,
    // which does no harm because neighbouring records still differ.
    return MakeInput(0x20000040u | (k & 0x0F00u) | (k & 0x1F), static_cast<uint16_t>(0x7000 + k),
                     static_cast<int16_t>(-1234 - static_cast<int32_t>(k)), static_cast<uint8_t>(k));
}
// What a playback of record k gives: the live +12 and bits 0xC0 over it.
Input Replayed(uint32_t k) {
    Input input = RecordedInput(k);
    const Input live = LiveInput();
    // For record 2 the recorded byte is 0x42 and the live one 0x85: the low six bits give 0x02,
    // the live top two give 0x80, and the result is 0x82. Bytes +18 and +19 stay the record's, so
    // playback results can be compared over all 20 bytes.
    input[3] = static_cast<uint8_t>((input[3] & ~0xC0) | (live[3] & 0xC0));
    input[12] = live[12];
    input[13] = live[13];
    return input;
}

// Bytes +0 to +17: what a read or a clear writes.
std::array<uint8_t, 18> Head(const Input& input) {
    // Live ticks are compared through this because the faked read leaves +18 and +19 alone: the
    // 0xEE tail of the live input never reaches the slot.
    std::array<uint8_t, 18> head{};
    std::copy_n(input.begin(), head.size(), head.begin());
    return head;
}

uint32_t RecordAddress(uint32_t recording, uint32_t k) { return race::Recording(recording) + ci::kSize * k; }
uint32_t PositionWord(uint32_t recording) { return race::Recording(recording) + rec::kPosition; }

// The registers at one entry to the faked pad read: r3 to r7 in argument order, then the stack
// pointer and return address.
struct PadCall {
    uint32_t input, vehicle, player, queue, may_pause, r1, lr;
};

// Runs the translated update one tick at a time on an image that holds both players' racers. Tests
// set flags, slot and positions in guest memory, choose what the pad gives through live_ and
// pad_result_, then call Tick and read the same places back.
class PlayerTick : public ::testing::Test {
protected:
    explicit PlayerTick(RaceFlowOptions options = {})
        : image_(MakeRaceFlowImage(WithPlayers(std::move(options)))), fakes_(image_), ai_(fakes_) {
        for (uint32_t player = 0; player < 2; ++player) {
            image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kFlags, player == 0 ? 0x1u : 0x80u);
            // A non-zero word here keeps the update from clearing the vehicle's started byte, so
            // tests that are not about that byte see no write to it.
            image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kWord3892, 1);
            image_.Write<uint8_t>(Vehicle(VehicleOf(player)) + rf::vehicle::kStarted, 1);
        }
        // The body captures the fixture and reads live_ and pad_result_ when it is called, so a
        // test may change them up to the moment it ticks.
        fakes_.BindBody(kReadPad, [this](PPCContext& ctx, uint8_t* base) {
            // The registers are saved first because r3 carries the input's address on entry and
            // the result on return.
            pad_calls_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                  static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                                  static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r1),
                                  static_cast<uint32_t>(ctx.lr)});
            for (uint32_t b = 0; b < ci::kClearedBytes; ++b)
                guest::store_be<uint8_t>(base, static_cast<uint32_t>(ctx.r3) + b, live_[b]);
            ctx.r3 = pad_result_;
        });
        // The full line's latch lies outside the guest image, so a new image does not reset it.
        // Without this call a line written by an earlier test in the same process would silence
        // the one expected here. The reported vehicles are forgotten for the same reason.
        racer_controllers::RearmRecordingFullLines();
        racer_controllers::testing::ForgetReportedVehicles();
    }

    static RaceFlowOptions WithPlayers(RaceFlowOptions options) {
        // Replaces whatever racers the caller gave and keeps the other options, so derived
        // fixtures need to name only what they vary.
        options.racers = {{.vehicle = VehicleOf(0), .car_entry = 0, .vehicle_flags = rf::vehicle::kFirstPlayer},
                          {.vehicle = VehicleOf(1), .car_entry = 1, .vehicle_flags = rf::vehicle::kSecondPlayer}};
        return options;
    }

    // One tick of the player's racer; r3 as it leaves it.
    uint32_t Tick(uint32_t player = 0, uint32_t may_pause = 1) {
        // The player number is passed twice, as first and as third argument, since racer and
        // player have the same number in this image.
        last_ = race::Call(image_, sub_821604C8, {player, VehicleOf(player), player, kQueue, may_pause});
        return static_cast<uint32_t>(last_.r3);
    }

    Input Slot(uint32_t player = 0) const { return InputAt(image_, race::CarInput(VehicleOf(player))); }
    void SetSlot(uint32_t player, const Input& input) const { image_.WriteBytes(race::CarInput(VehicleOf(player)), input); }
    uint32_t Flags() const { return image_.Read<uint32_t>(race::RaceField(rd::kRaceFlags)); }
    void SetFlags(uint32_t flags) const { image_.Write<uint32_t>(race::RaceField(rd::kRaceFlags), flags); }
    uint32_t Counter() const { return image_.Read<uint32_t>(race::RaceField(rf::kReleaseCounter)); }
    uint32_t Position(uint32_t recording = 0) const { return image_.Read<uint32_t>(PositionWord(recording)); }
    void SetPosition(uint32_t recording, uint32_t position) const {
        image_.Write<uint32_t>(PositionWord(recording), position);
    }

    // Declaration order matters: fakes_ is built from image_ and ai_ from fakes_, and members are
    // constructed in the order they are declared.
    GuestImage image_;
    FakeCallees fakes_;
    FakeAi ai_;
    Input live_ = LiveInput();
    uint32_t pad_result_ = 0;
    std::vector<PadCall> pad_calls_;
    PPCContext last_{};
};

TEST_F(PlayerTick, ReadsThePadIntoItsFrameAndStoresTheInputInTheRacersSlot) {
    // A result of 1 from the pad read must come back as the update's own r3.
    pad_result_ = 1;
    EXPECT_EQ(Tick(0, 7), 1u);
    ASSERT_EQ(pad_calls_.size(), 1u);
    const PadCall& call = pad_calls_[0];
    EXPECT_EQ(call.input, kFrameInput);
    EXPECT_EQ(call.vehicle, VehicleOf(0));
    EXPECT_EQ(call.player, 0u);
    EXPECT_EQ(call.queue, kQueue);
    EXPECT_EQ(call.may_pause, 7u);
    EXPECT_EQ(call.r1, kEntryR1 - rf::frame::kPlayerUpdate);
    EXPECT_GT(call.lr, kUpdateStart);
    EXPECT_LT(call.lr, kUpdateEnd);
    EXPECT_EQ(Head(Slot()), Head(live_));
    EXPECT_EQ(last_.r1, kEntryR1);
    EXPECT_EQ(last_.lr, race::kReturnAddress);
}

TEST_F(PlayerTick, TheSlotIsPickedByTheVehicleIndexsLowByte) {
    // Index 0x102 must land in slot 2; using the whole word would pick slot 258.
    last_ = race::Call(image_, sub_821604C8, {0, 0x00000100u | VehicleOf(0), 0, kQueue, 1});
    EXPECT_EQ(Head(Slot()), Head(live_));
}

TEST_F(PlayerTick, WithPlayerControlOffNothingIsReadOrWrittenAndTheResultIs0) {
    // Everything that would otherwise leave a trace is armed: the record bit, a zero word that
    // would clear the started byte, and a pad result of 1. An unchanged image and a result of 0
    // therefore show that the update returned before all of it.
    SetFlags(bits::kControlOff | bits::kRecord);
    image_.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kWord3892, 0);
    pad_result_ = 1;
    const GuestImage before = image_.Clone();
    EXPECT_EQ(Tick(), 0u);
    EXPECT_TRUE(pad_calls_.empty());
    EXPECT_EQ(race::ChangedOffStack(before, image_), std::vector<uint32_t>{});
}

TEST_F(PlayerTick, AHeldRacerGetsAClearedInputWithNothingRecordedOrCounted) {
    SetFlags(bits::kRecord);
    image_.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kFlags, 0x1u | kHeldRacer);
    // Button 10 is held in the slot, and the cleared input has it released. A counter still at 41
    // shows that the clear is not taken for a release.
    const Input last = MakeInput(rf::input_bits::kButton10, 0x4444, 99, 0x77);
    SetSlot(0, last);
    live_ = LiveInput();  // button 10 released: a read would count
    pad_result_ = 1;
    SetPosition(0, 5);
    image_.Write<uint32_t>(race::RaceField(rf::kReleaseCounter), 41);
    EXPECT_EQ(Tick(), 0u);
    EXPECT_TRUE(pad_calls_.empty());
    Input cleared{};
    cleared[18] = last[18];  // the clear leaves +18 and +19 as last tick's copy brought them
    cleared[19] = last[19];
    EXPECT_EQ(Slot(), cleared);
    EXPECT_EQ(Position(), 5u);
    EXPECT_EQ(Counter(), 41u);
}

struct StartedCase {
    const char* name;
    uint32_t word3892;
    uint8_t started;
    uint8_t after;
};

void PrintTo(const StartedCase& c, std::ostream* os) { *os << c.name; }

class StartedByte : public PlayerTick, public ::testing::WithParamInterface<StartedCase> {};

// The high-bit case 0x80000000 shows that the whole word is tested, not just its low part. The
// start value 0x5A tells a byte that was kept from one rewritten as 1.
TEST_P(StartedByte, IsClearedOnlyWhenTheCarEntrysWord3892Is0) {
    const StartedCase& c = GetParam();
    image_.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kWord3892, c.word3892);
    image_.Write<uint8_t>(Vehicle(VehicleOf(0)) + rf::vehicle::kStarted, c.started);
    Tick();
    EXPECT_EQ(image_.Read<uint8_t>(Vehicle(VehicleOf(0)) + rf::vehicle::kStarted), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartedByte,
                         ::testing::Values(StartedCase{"Word0ClearsASetByte", 0, 0x5A, 0},
                                           StartedCase{"Word0LeavesAClearByte", 0, 0, 0},
                                           StartedCase{"ANonZeroWordKeepsTheByte", 0x80000000u, 0x5A, 0x5A}),
                         [](const auto& info) { return std::string(info.param.name); });

class PlayBackTick : public PlayerTick {
protected:
    PlayBackTick() {
        SetFlags(bits::kPlayBack);
        // Only the first four records and the last three are filled, which covers the positions
        // these tests start from and leaves the records between them as the image made them.
        for (uint32_t k = 0; k < 4; ++k) image_.WriteBytes(RecordAddress(0, k), RecordedInput(k));
        for (uint32_t k = rec::kCapacity - 3; k < rec::kCapacity; ++k)
            image_.WriteBytes(RecordAddress(0, k), RecordedInput(k));
    }
};

TEST_F(PlayBackTick, GivesTheRecordedInputsWithTheLiveAxisAndButtonsThenTheLiveInputWhenTheyRunOut) {
    // Three ticks use up the last three records and bring the position to the capacity. The fourth
    // finds none left, takes the live input, sets the ran-out bit and leaves the position where it
    // is.
    SetPosition(0, rec::kCapacity - 3);
    for (uint32_t k = rec::kCapacity - 3; k < rec::kCapacity; ++k) {
        Tick();
        EXPECT_EQ(Slot(), Replayed(k)) << "record " << k;
        EXPECT_EQ(Flags() & bits::kPlaybackRanOut, 0u) << "record " << k;
    }
    EXPECT_EQ(Position(), rec::kCapacity);
    Tick();
    EXPECT_EQ(Head(Slot()), Head(live_));
    EXPECT_EQ(Flags(), bits::kPlayBack | bits::kPlaybackRanOut);
    EXPECT_EQ(Position(), rec::kCapacity);
}

TEST_F(PlayBackTick, APlaybackThatRanOutSetsTheBitAgainOnEveryLaterTick) {
    SetPosition(0, rec::kCapacity);
    for (int tick = 0; tick < 3; ++tick) {
        // Writing the flags anew drops the ran-out bit, so each pass shows the update setting it,
        // not merely leaving it set.
        SetFlags(bits::kPlayBack);
        Tick();
        EXPECT_EQ(Flags(), bits::kPlayBack | bits::kPlaybackRanOut) << "tick " << tick;
        EXPECT_EQ(Head(Slot()), Head(live_)) << "tick " << tick;
    }
    EXPECT_EQ(Position(), rec::kCapacity);
}

TEST_F(PlayBackTick, WithTheRecordBitSetTooOnlyThePlaybackHappens) {
    SetFlags(bits::kPlayBack | bits::kRecord);
    SetPosition(0, 2);
    Tick();
    EXPECT_EQ(Slot(), Replayed(2));
    EXPECT_EQ(Position(), 3u);
    // An append after the playback would overwrite record 3 and move the position to 4; one before
    // it would overwrite record 2. Both records intact and a position of 3 rule out either order.
    EXPECT_EQ(InputAt(image_, RecordAddress(0, 2)), RecordedInput(2));
    EXPECT_EQ(InputAt(image_, RecordAddress(0, 3)), RecordedInput(3));
}

TEST_F(PlayBackTick, TheSecondPlayerPlaysBackRecording1) {
    // Numbers from 0x100 up set these records apart from recording 0's, so a playback from the
    // wrong recording would give a different input.
    for (uint32_t k = 0; k < 2; ++k) image_.WriteBytes(RecordAddress(1, k), RecordedInput(0x100 + k));
    SetPosition(0, 0);
    SetPosition(1, 1);
    Tick(1);
    EXPECT_EQ(Slot(1), Replayed(0x101));
    EXPECT_EQ(Position(0), 0u);
    EXPECT_EQ(Position(1), 2u);
}

TEST_F(PlayerTick, RecordingAppendsTheLiveInputAtThePosition) {
    SetFlags(bits::kRecord);
    SetPosition(0, 7);
    SetPosition(1, 3);
    const Input next = InputAt(image_, RecordAddress(0, 8));
    Tick();
    EXPECT_EQ(Head(InputAt(image_, RecordAddress(0, 7))), Head(live_));
    // All 20 bytes are compared here: the record is the same input the slot receives, including
    // +18 and +19, which the pad read did not write.
    EXPECT_EQ(InputAt(image_, RecordAddress(0, 7)), Slot());
    EXPECT_EQ(InputAt(image_, RecordAddress(0, 8)), next);
    EXPECT_EQ(Position(0), 8u);
    EXPECT_EQ(Position(1), 3u);
    EXPECT_EQ(Head(Slot()), Head(live_));
}

// The release counter: last tick's input in the slot and this tick's live
// input, each with or without button 10 held (bit 0x20000).
struct CounterCase {
    const char* name;
    uint32_t origin;
    uint32_t player;
    uint32_t flags;
    bool last_held;
    bool now_held;
    // Amount the tick must add to the counter, which starts at 41.
    uint32_t grows;
};

void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class ReleaseCounter : public PlayerTick, public ::testing::WithParamInterface<CounterCase> {
protected:
    // Origin and race flags go into the image while it is built, so they are taken from the
    // parameter in the constructor; gtest makes the parameter available by then.
    ReleaseCounter() : PlayerTick({.origin = GetParam().origin, .race_flags = GetParam().flags}) {}
};

TEST_P(ReleaseCounter, CountsAReleaseOfButton10ForPlayer0UnderOrigin1) {
    const CounterCase& c = GetParam();
    image_.Write<uint32_t>(race::RaceField(rf::kReleaseCounter), 41);
    // The slot has to be filled before the tick, because the update takes last tick's buttons from
    // it. With 0x20000 set there and absent from the live bits 0x04000085, the counter goes from
    // 41 to 42.
    SetSlot(c.player, MakeInput(c.last_held ? rf::input_bits::kButton10 : 0, 1, 1, 0));
    live_ = LiveInput(c.now_held ? rf::input_bits::kButton10 : 0);
    Tick(c.player);
    EXPECT_EQ(Counter(), 41 + c.grows);
    EXPECT_EQ(Head(Slot(c.player)), Head(live_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseCounter,
    ::testing::Values(CounterCase{"AReleaseByPlayer0Counts", 1, 0, 0, true, false, 1},
                      CounterCase{"AReleaseWhileRecordingCounts", 1, 0, bits::kRecord, true, false, 1},
                      CounterCase{"AReleaseByPlayer1DoesNotCount", 1, 1, 0, true, false, 0},
                      CounterCase{"AButtonStillHeldDoesNotCount", 1, 0, 0, true, true, 0},
                      CounterCase{"APressDoesNotCount", 1, 0, 0, false, true, 0},
                      CounterCase{"NoButtonDoesNotCount", 1, 0, 0, false, false, 0},
                      CounterCase{"AReleaseUnderOrigin2DoesNotCount", 2, 0, 0, true, false, 0},
                      CounterCase{"AReleaseInAnOnlineRaceDoesNotCount", 6, 0, 0, true, false, 0},
                      CounterCase{"AReleaseWithCountingOffDoesNotCount", 1, 0, bits::kCountingOff, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The recordings' full line.
class FullRecording : public PlayerTick {
protected:
    FullRecording() { SetFlags(bits::kRecord); }

    static constexpr const char* kLine0 = "input recording 0 full at tick 1234";
    static constexpr const char* kLine1 = "input recording 1 full at tick 1234";
};

TEST_F(FullRecording, TheLastRoomTakesTheInputWithoutALine) {
    LogFileCapture log;
    // Filling the last place is still a successful append. The line belongs to the first append
    // that is refused, not to the one that makes the recording full.
    SetPosition(0, rec::kCapacity - 1);
    Tick();
    EXPECT_EQ(Position(), rec::kCapacity);
    EXPECT_EQ(Head(InputAt(image_, RecordAddress(0, rec::kCapacity - 1))), Head(live_));
    EXPECT_EQ(log.Text().find("full at tick"), std::string::npos) << log.Text();
}

TEST_F(FullRecording, DropsTheInputAndSaysSoOncePerRaceAndRecording) {
    LogFileCapture log;
    SetPosition(0, rec::kCapacity);
    SetPosition(1, rec::kCapacity);
    // The changes are checked against the slot by unsigned subtraction, so one comparison covers
    // both ends: an address 4 below the slot's start gives 0xFFFFFFFC, which is not less than the
    // size either.
    const GuestImage before = image_.Clone();
    Tick();  // the 54,001st append
    Tick();  // the 54,002nd
    EXPECT_EQ(Occurrences(log.Text(), kLine0), 1u) << log.Text();
    EXPECT_EQ(Position(), rec::kCapacity);
    EXPECT_EQ(Head(Slot()), Head(live_));
    // Nothing but the slot changed: no record past the end is written.
    for (const uint32_t address : race::ChangedOffStack(before, image_))
        EXPECT_LT(address - race::CarInput(VehicleOf(0)), ci::kSize) << std::hex << address;
    Tick(1);  // recording 1 has a line of its own
    Tick(1);
    EXPECT_EQ(Occurrences(log.Text(), kLine1), 1u) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), kLine0), 1u) << log.Text();
}

TEST_F(FullRecording, ANewRaceLetsTheLineThroughAgain) {
    // Supplies the heap that the car inputs' creation allocates from, so it must exist before that
    // call.
    race::RaceArena arena(fakes_);
    LogFileCapture log;
    SetPosition(0, rec::kCapacity);
    Tick();
    // Rearms the latch but leaves the position at the capacity, so the next tick is refused again
    // and writes the second line. The tick after it adds nothing, which keeps the total at 2.
    race::Call(image_, sub_82102258, {});  // CarInputs::Create: the next race's car inputs
    Tick();
    Tick();
    EXPECT_EQ(Occurrences(log.Text(), kLine0), 2u) << log.Text();
}

TEST_F(FullRecording, WithoutARaceRulesRecordTheLineSaysTick0) {
    LogFileCapture log;
    image_.Write<uint32_t>(rf::race_rules::kPointer, 0);
    SetPosition(0, rec::kCapacity);
    Tick();
    EXPECT_EQ(Occurrences(log.Text(), "input recording 0 full at tick 0"), 1u) << log.Text();
}

// Builds the image without a vehicle table, so the update finds no record for the player's
// vehicle.
class NoVehicleTable : public PlayerTick {
protected:
    NoVehicleTable() : PlayerTick({.vehicle_table = false}) {}
};

TEST_F(NoVehicleTable, NothingIsWrittenAtGuest0AndTheRestOfTheTickRuns) {
    LogFileCapture log;
    SetFlags(bits::kRecord);
    SetPosition(0, 0);
    // A zero word asks the update to clear the started byte. With no vehicle record, an unguarded
    // write would go to guest address 0 plus that byte's offset, so a 0x5A is planted there to
    // make such a write visible.
    image_.Write<uint32_t>(race::CarEntry(0) + rd::car_entry::kWord3892, 0);
    image_.Write<uint8_t>(rf::vehicle::kStarted, 0x5A);  // byte +2249 of a vehicle at 0
    const GuestImage before = image_.Clone();
    Tick();
    EXPECT_EQ(ChangedAddresses(before, image_, 8, [](uint32_t address) { return address < 0x10000u; }),
              std::vector<uint32_t>{});
    EXPECT_EQ(Occurrences(log.Text(), "race flow: PlayerControl::Update found no vehicle record for vehicle "
                                           "index 2"),
              1u)
        << log.Text();
    EXPECT_EQ(pad_calls_.size(), 1u);
    EXPECT_EQ(Head(Slot()), Head(live_));
    EXPECT_EQ(Position(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace player_update_test
