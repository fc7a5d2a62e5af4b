// The native player update against the translated PlayerControl::Update:
// each form runs the same ticks on its own copy of one race flow image, from
// a context with the same r1, and every byte of guest memory (the car-input
// slots, the recordings and their positions, the race flags and counter,
// the stack below r1), r3, f1 and the flush bits are compared, with each
// tick's slot and result, with native_ai_drivers off and on. The pad is
// read by the real PlayerControl::ReadPad on both sides (natively
// racer_controllers::ReadPad) from the image's fake action mappers. Masked:
// the translated frames' back-chain, LR and saved-register words, which the
// natives do not write: the update's own, and those of ReadPad and its
// callees below it, but for PlayerInput::Read's back chain, which the
// native read writes too.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "flow_frame_masks.h"
#include "qel_pch.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/player_update.h"
#include "racer_controllers/racer_loop.h"
#include "racer_controllers/recordings.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/physics_fixture.h"
#include "support/race_flow_image.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace player_forms_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::race_flow;
namespace race = test_support::race;
namespace rd = ::race_data;
namespace rf = ::race_flow;
namespace rec = rd::recordings;
namespace bits = rf::race_bits;

using Input = std::array<uint8_t, 20>;

constexpr uint32_t kEntryR1 = kStackTop - 0x200;
constexpr uint32_t kHeldRacer = 0x400;

constexpr uint32_t VehicleOf(uint32_t player) { return player == 0 ? 2 : 4; }

// One call: the player's racer (car entry = player number) and the pause
// permission.
struct Tick {
    uint32_t player = 0;
    uint32_t may_pause = 1;
};

// What each form left after each tick.
struct Trace {
    std::vector<Input> slots;
    std::vector<uint64_t> results;
    std::vector<uint32_t> counters;  // the release counter
};

// The 20 bytes at an address of one form's copy.
Input InputIn(const uint8_t* base, uint32_t address) {
    Input input{};
    for (uint32_t b = 0; b < input.size(); ++b) input[b] = guest::load_be<uint8_t>(base, address + b);
    return input;
}

// The control numbers both players' pad slots 0 to 14 hold (slot 11 is
// never read).
constexpr uint32_t kSlotControls[15] = {3, 12, 11, 6, 13, 14, 15, 16, 24, 7, 8, 0, 10, 18, 5};

// The mappers' answers on tick t: analog words that move from tick to tick
// (the brake stays 0, so that no speed is asked), button 5 and 8 (actions
// 164, 166) and button 10 (action 158) changing, a pause (action 153) on
// tick 3.
uint32_t Answer(uint32_t tick, uint32_t action, uint32_t slot_offset) {
    if (slot_offset == rf::mapper_slot::kAnalogRaw) {
        switch (action) {
            case 151: return 20000 + 1500 * tick;  // throttle
            case 155: return tick == 2 ? 0 : 9000 - 2000 * tick;  // steering pair, then slot 0
            case 156: return 4000;
            case 154: return 15000;                // third pedal
            case 157: return 10000 + 700 * tick;   // second stick
            default: return 0;
        }
    }
    switch (action) {
        case 163: return tick % 2;          // button 4
        case 164: return (tick + 1) % 2;    // button 5
        case 161: return 1;                 // button 6
        case 166: return tick % 3 == 0;     // button 8
        case 158: return tick % 2 == 0;     // button 10
        case 153: return tick == 3;         // pause
        default: return 0;
    }
}

class PlayerForms : public ::testing::Test {
protected:
    explicit PlayerForms(RaceFlowOptions options = {})
        : image_(MakeRaceFlowImage(WithPlayers(std::move(options)))),
          fakes_(image_),
          ai_(fakes_),
          pads_(fakes_, image_, [this](uint32_t, uint32_t action, uint32_t slot_offset) {
              if (action == kButton10Action && slot_offset != rf::mapper_slot::kAnalogRaw && button10_)
                  return *button10_;
              return Answer(tick_, action, slot_offset);
          }) {
        for (uint32_t player = 0; player < 2; ++player) {
            for (uint32_t n = 0; n < 15; ++n)
                image_.Write<uint32_t>(race::kSaveSlot0 + rf::save_controls::kControls +
                                           rf::save_controls::kPlayerStride * player + 4 * n,
                                       kSlotControls[n]);
            image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kFlags, player == 0 ? 0x1u : 0x80u);
            image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kWord3892, 0);
            image_.Write<uint8_t>(Vehicle(VehicleOf(player)) + rf::vehicle::kStarted, 1);
        }
        // The stack the frames open on holds a pattern, so that a word one
        // form writes and the other does not shows.
        for (uint32_t address = kEntryR1 - 0x1000; address < kEntryR1; address += 4)
            image_.Write<uint32_t>(address, 0x5EED0000u | (address & 0xFFFFu));
        // The update's frame, ReadPad's under it and its callees' below
        // that; in an online race the current stage the translated ReadPad
        // copies into its frame (its native reads the stage in place).
        frame_masks::AddPlayerUpdate(mask_, kEntryR1,
                                     image_.Read<uint32_t>(race::RaceField(rd::kSetupOrigin)) == rf::kOnlineOrigin);
    }

    static RaceFlowOptions WithPlayers(RaceFlowOptions options) {
        options.racers = {{.vehicle = VehicleOf(0), .car_entry = 0, .vehicle_flags = rf::vehicle::kFirstPlayer},
                          {.vehicle = VehicleOf(1), .car_entry = 1, .vehicle_flags = rf::vehicle::kSecondPlayer}};
        return options;
    }

    // Runs the ticks in each form and fails on every difference; the traces
    // of the runs, translated and native with native_ai_drivers off, then on.
    std::vector<Trace> ExpectSameForms(const std::vector<Tick>& ticks) {
        std::vector<Trace> traces;
        for (const bool native_ai : {false, true}) {
            SCOPED_TRACE(native_ai ? "native_ai_drivers on" : "native_ai_drivers off");
            ScopedSwitch ai_switch(FLAGS_native_ai_drivers_storage_(), native_ai);
            const auto [translated, native] = ExpectSameFormsOnce(ticks);
            traces.push_back(translated);
            traces.push_back(native);
        }
        return traces;
    }

    std::pair<Trace, Trace> ExpectSameFormsOnce(const std::vector<Tick>& ticks) {
        Trace translated_trace, native_trace;
        auto run = [&](Trace& trace, auto&& update) {
            return [&, update](PPCContext& ctx, uint8_t* base) {
                tick_ = 0;
                for (const Tick& tick : ticks) {
                    ctx.r1 = kEntryR1;
                    ctx.lr = race::kReturnAddress;
                    ctx.r3 = tick.player;
                    ctx.r4 = VehicleOf(tick.player);
                    ctx.r5 = tick.player;
                    ctx.r6 = kQueue;
                    ctx.r7 = tick.may_pause;
                    update(ctx, base);
                    trace.slots.push_back(InputIn(base, race::CarInput(VehicleOf(tick.player))));
                    trace.results.push_back(ctx.r3);
                    trace.counters.push_back(guest::load_be<uint32_t>(base, race::RaceField(rf::kReleaseCounter)));
                    ++tick_;
                }
            };
        };
        const auto outcome = RunTwoForms(
            image_, MakeContext(kEntryR1),
            run(translated_trace, [](PPCContext& ctx, uint8_t* base) { sub_821604C8(ctx, base); }),
            run(native_trace,
                [](PPCContext& ctx, uint8_t* base) {
                    const guest::GuestEnv env{&ctx, base};
                    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
                    ctx.r3 = racer_controllers::PlayerUpdate(
                        base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                        static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7),
                        static_cast<uint32_t>(ctx.r1), calls);
                }),
            mask_);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(translated_trace.results, native_trace.results);
        EXPECT_EQ(translated_trace.slots.size(), ticks.size());
        EXPECT_EQ(native_trace.slots.size(), ticks.size());
        for (size_t k = 0; k < translated_trace.slots.size() && k < native_trace.slots.size(); ++k)
            EXPECT_EQ(translated_trace.slots[k], native_trace.slots[k]) << "tick " << k;
        return {translated_trace, native_trace};
    }

    void SetFlags(uint32_t flags) const { image_.Write<uint32_t>(race::RaceField(rd::kRaceFlags), flags); }
    void SetPosition(uint32_t recording, uint32_t position) const {
        image_.Write<uint32_t>(race::Recording(recording) + rec::kPosition, position);
    }
    void Hold(uint32_t player) const {
        image_.Write<uint32_t>(race::CarEntry(player) + rd::car_entry::kFlags,
                               (player == 0 ? 0x1u : 0x80u) | kHeldRacer);
    }

    // Button 10's read (action 158) answers this on every tick when set.
    static constexpr uint32_t kButton10Action = 158;
    std::optional<uint32_t> button10_;

    GuestImage image_;
    FakeCallees fakes_;
    FakeAi ai_;
    FakePads pads_;
    ScratchMask mask_;
    uint32_t tick_ = 0;
};

// The ticks that never reach the pad: player control off and held racers.
struct UnreadCase {
    const char* name;
    uint32_t race_flags;
    uint32_t origin;
    bool hold_first;
    bool hold_second;
    bool vehicle_table;
};

void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }

class UnreadTicks : public PlayerForms, public ::testing::WithParamInterface<UnreadCase> {
protected:
    UnreadTicks()
        : PlayerForms({.origin = GetParam().origin,
                       .race_flags = GetParam().race_flags,
                       .vehicle_table = GetParam().vehicle_table}) {
        if (GetParam().hold_first) Hold(0);
        if (GetParam().hold_second) Hold(1);
        SetPosition(0, 3);
        SetPosition(1, rec::kCapacity - 1);
        racer_controllers::testing::ForgetReportedVehicles();
    }
};

TEST_P(UnreadTicks, LeaveTheSameWordsInBothForms) { ExpectSameForms({{0, 1}, {1, 0}, {0, 1}}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadTicks,
    ::testing::Values(
        UnreadCase{"PlayerControlOffWhileRecording", bits::kControlOff | bits::kRecord, 1, false, false, true},
        UnreadCase{"PlayerControlOffForHeldRacers", bits::kControlOff | bits::kPlayBack, 1, true, true, true},
        UnreadCase{"HeldRacersWhileRecordingUnderTheCountingOrigin", bits::kRecord, 1, true, true, true},
        UnreadCase{"HeldRacersWhilePlayingBackOnline", bits::kPlayBack, rf::kOnlineOrigin, true, true, true},
        UnreadCase{"HeldRacersWithCountingOff", bits::kCountingOff | bits::kRecord, 1, true, true, true},
        UnreadCase{"HeldRacersWithoutAVehicleTable", bits::kRecord, 1, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Both forms leave guest address 0 alone; this shows that neither does what
// the title did.
class NativeWithoutVehicles : public PlayerForms {
protected:
    NativeWithoutVehicles() : PlayerForms({.vehicle_table = false}) {}
};

TEST_F(NativeWithoutVehicles, TheNativeWritesNothingAtGuest0AndSaysSoOnce) {
    LogFileCapture log;
    racer_controllers::testing::ForgetReportedVehicles();
    Hold(0);
    image_.Write<uint8_t>(rf::vehicle::kStarted, 0x5A);  // byte +2249 of a vehicle at 0
    PPCContext ctx = MakeContext(kEntryR1);
    const guest::GuestEnv env{&ctx, image_.base()};
    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
    const GuestImage before = image_.Clone();
    for (int tick = 0; tick < 2; ++tick)
        EXPECT_EQ(racer_controllers::PlayerUpdate(image_.base(), 0, VehicleOf(0), 0, kQueue, 1, kEntryR1, calls), 0u);
    EXPECT_EQ(ChangedAddresses(before, image_, 8, [](uint32_t address) { return address < 0x10000u; }),
              std::vector<uint32_t>{});
    EXPECT_EQ(Occurrences(log.Text(), "race flow: PlayerControl::Update found no vehicle record for vehicle index 2"),
              1u)
        << log.Text();
}

// Ticks that read the pad: live, recorded, played back.
struct ReadCase {
    const char* name;
    uint32_t race_flags;
    uint32_t origin;
    uint32_t first_position;   // recording 0's
    uint32_t second_position;  // recording 1's
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadTicks : public PlayerForms, public ::testing::WithParamInterface<ReadCase> {
protected:
    ReadTicks() : PlayerForms({.origin = GetParam().origin, .race_flags = GetParam().race_flags}) {
        SetPosition(0, GetParam().first_position);
        SetPosition(1, GetParam().second_position);
        // Every record near the positions a pattern of its own, +18 and +19
        // included.
        for (uint32_t n = 0; n < rec::kRecordingCount; ++n)
            for (const uint32_t from : {0u, rec::kCapacity - 4})
                for (uint32_t k = from; k < from + 4; ++k)
                    for (uint32_t b = 0; b < rd::car_input::kSize; ++b)
                        image_.Write<uint8_t>(race::Recording(n) + rd::car_input::kSize * k + b,
                                              static_cast<uint8_t>(0x40 * n + 7 * k + 3 * b));
        racer_controllers::RearmRecordingFullLines();
    }
};

// Player 0 six times (a pause on the fourth), player 1 between, once without
// pause permission.
const std::vector<Tick> kTicks = {{0, 1}, {1, 1}, {0, 1}, {0, 1}, {1, 0}, {0, 1}, {0, 0}, {1, 1}};

TEST_P(ReadTicks, LeaveTheSameWordsInBothForms) { ExpectSameForms(kTicks); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTicks,
    ::testing::Values(
        ReadCase{"LiveWithTheReleaseCounter", 0, 1, 0, 0},
        ReadCase{"LiveWithCountingOff", bits::kCountingOff, 1, 0, 0},
        ReadCase{"RecordingUntilTheSecondRecordingIsFull", bits::kRecord, 1, 0, rec::kCapacity - 2},
        ReadCase{"RecordingInAFullRecording", bits::kRecord, 1, rec::kCapacity, 5},
        ReadCase{"PlayingBackUntilTheFirstRecordingRunsOut", bits::kPlayBack, 1, rec::kCapacity - 3, 0},
        ReadCase{"PlayingBackOnlineWithCountingOff", bits::kPlayBack | bits::kCountingOff, rf::kOnlineOrigin, 1,
                 rec::kCapacity - 1},
        ReadCase{"RecordingAndPlayingBackBitsTogether", bits::kRecord | bits::kPlayBack, 1, 2, rec::kCapacity}),
    [](const auto& info) { return std::string(info.param.name); });

// The release counter when a playback replaced the pad's input: last
// tick's input (in the slot) has button 10 held, and the count follows the
// input the tick ends with (the recorded one, whose button 10 is not among
// the live bits a playback keeps), not the pad's. The live rows show that
// the pad's button 10 reaches the input when nothing replaces it.
struct PlayedBackCase {
    const char* name;
    uint32_t race_flags;
    bool pad_held;       // button 10 on the pad this tick
    bool recorded_held;  // button 10 in the recording's next input
    uint32_t grows;
};

void PrintTo(const PlayedBackCase& c, std::ostream* os) { *os << c.name; }

class PlayedBackRelease : public PlayerForms, public ::testing::WithParamInterface<PlayedBackCase> {
protected:
    PlayedBackRelease() : PlayerForms({.origin = 1, .race_flags = GetParam().race_flags}) {}
};

TEST_P(PlayedBackRelease, CountsByTheInputTheTickEndsWith) {
    const PlayedBackCase& c = GetParam();
    constexpr uint32_t kPosition = 9;
    constexpr uint32_t kCounter = 41;
    image_.Write<uint32_t>(race::CarInput(VehicleOf(0)) + rd::car_input::kBits, rf::input_bits::kButton10);
    image_.Write<uint32_t>(race::Recording(0) + rd::car_input::kSize * kPosition + rd::car_input::kBits,
                           c.recorded_held ? rf::input_bits::kButton10 : 0);
    SetPosition(0, kPosition);
    image_.Write<uint32_t>(race::RaceField(rf::kReleaseCounter), kCounter);
    button10_ = c.pad_held ? 1 : 0;
    for (const Trace& trace : ExpectSameForms({{0, 1}})) {
        ASSERT_EQ(trace.counters.size(), 1u);
        EXPECT_EQ(trace.counters[0], kCounter + c.grows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayedBackRelease,
    ::testing::Values(
        PlayedBackCase{"APlayedBackHoldDoesNotCountThoughThePadReleased", bits::kPlayBack, false, true, 0},
        PlayedBackCase{"APlayedBackReleaseCountsThoughThePadHolds", bits::kPlayBack, true, false, 1},
        PlayedBackCase{"ALiveReleaseCounts", 0, false, true, 1},
        PlayedBackCase{"ALiveHoldDoesNotCount", 0, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace player_forms_test
