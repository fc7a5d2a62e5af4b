// Ten ticks of a race in the flow's two racing states, 7 (the race) and 23
// (after the start's hand-over), with two players and AI cars, recording
// the players' inputs (race bit 0x20) or playing recorded ones back (0x40),
// every tick a message 0 through the title's message pump: the handlers'
// translated and native forms, each on its own copy of one race, leave the
// same guest memory (the recordings and their positions, the car inputs,
// the race data's counter and bits, the queue, and the stack the pump and
// the handlers ran on, pattern-filled before the first tick, outside the
// translated frames' words the natives do not write), ask the AI drivers
// and the pads the same things in the same order, and record or play back
// what the players' cars were given. A playback that runs out
// marks every later tick; with player control off (0x100) no AI driver or
// pad is asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "flow_fixture.h"
#include "flow_frame_masks.h"
#include "racer_controllers/flags.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "support/differential.h"
#include "support/race_image.h"

namespace flow_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rd = ::race_data;
namespace rec = ::race_data::recordings;
namespace rf = ::race_flow;
namespace race = test_support::race;
using test_support::ScopedSwitch;
using test_support::race_flow::FakeAi;
using test_support::race_flow::FakePads;
using test_support::race_flow::Racer;

constexpr uint32_t kTicks = 10;
using Input = std::array<uint8_t, 20>;

// Players in slots 0 and 3 (vehicles 0 and 4), AI cars between and after
// them, racing, held and racing while marked held.
const std::vector<Racer> kRacers = {
    {.vehicle = 0, .car_entry = 0, .entry_flags = 0x10, .vehicle_flags = rf::vehicle::kFirstPlayer},
    {.vehicle = 1, .car_entry = 1, .entry_flags = 0x10},
    {.vehicle = 2, .car_entry = 2, .entry_flags = 0},
    {.vehicle = 4, .car_entry = 3, .entry_flags = 0x10, .vehicle_flags = rf::vehicle::kSecondPlayer},
    {.vehicle = 5, .car_entry = 4, .entry_flags = 0x4010},
};
constexpr uint32_t kPlayerVehicles[2] = {0, 4};  // by local player number = recording number

// The players' pad slots 0 to 14 as control numbers: every slot assigned
// but 11, the pause (slot 14) on control 14, action 164, which the pads
// never report pressed.
constexpr uint32_t kControls[15] = {3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 0, 13, 17, 14};
constexpr uint32_t kPauseAction = 164;

// What the pads answer on tick t: analog words over the whole range and
// buttons that come and go, different for each pad and action.
uint32_t PadWord(uint32_t tick, uint32_t pad, uint32_t action, uint32_t slot) {
    const uint32_t mix = tick * 2654435761u ^ (action * 40503u + pad * 977u + slot);
    if (slot == rf::mapper_slot::kAnalogRaw) return (mix >> 7) % 65535u - 32767u;
    if (action == kPauseAction) return 0;
    return (mix >> 11) & 1u;
}

// The recorded input n of recording r, before any tick.
Input Recorded(uint32_t r, uint32_t n) {
    Input bytes{};
    for (uint32_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<uint8_t>(0x11 * (r + 1) + 7 * n + 5 * b);
    return bytes;
}

uint32_t RecordAt(uint32_t r, uint32_t n) { return race::Recording(r) + rd::car_input::kSize * n; }
uint32_t PositionOf(uint32_t r) { return race::Recording(r) + rec::kPosition; }

struct RunCase {
    const char* name;
    uint32_t state;        // 7 or 23
    uint32_t mode;         // race bits: record, or play back
    uint32_t records_left; // play back: records left in each recording
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The stack below the pump's r1 before the first tick: a pattern of the
// address, never 0, so that a word one form writes and the other does not
// shows.
constexpr uint32_t kPumpR1 = test_support::kStackTop - 0x100;  // what the fixture's Pump enters with

void FillStack(const test_support::GuestImage& image) {
    for (uint32_t address = test_support::kStackTop - test_support::kStackSize; address < kPumpR1; address += 4)
        image.Write<uint32_t>(address, 0x5EED0001u | (address & 0xFFFEu));
}

// What one form's ten ticks left: the image, the handlers the pump reached
// and, tick by tick, the players' car inputs, the race bits and the
// module's state.
struct FormRun {
    std::unique_ptr<test_support::GuestImage> image;
    std::vector<HandlerCall> handler_calls;
    std::vector<FakeAi::Drive> drives;
    std::vector<FakePads::Read> reads;
    std::vector<std::array<Input, 2>> player_inputs;
    std::vector<uint32_t> race_bits;
    std::vector<uint32_t> states;
};

class RaceRun : public testing::TestWithParam<RunCase> {
protected:
    RaceRun() : race_({.racers = kRacers}) {
        race_.pad_words = [this](uint32_t pad, uint32_t action, uint32_t slot) {
            return PadWord(tick_, pad, action, slot);
        };
        for (uint32_t p = 0; p < 2; ++p)
            for (uint32_t s = 0; s < 15; ++s)
                for (const uint32_t wheel : {0u, rf::save_controls::kWheelSlots})
                    race_.image.Write<uint32_t>(race::kSaveSlot0 + rf::save_controls::kControls +
                                                    rf::save_controls::kPlayerStride * p + wheel + 4 * s,
                                                kControls[s]);
    }

    // The module moved to the case's state through its own messages: 5
    // then 7 to the race, 26 then 28 to state 23.
    void EnterState(uint32_t state) {
        if (state == 7) {
            race_.Send(5);
            race_.Send(7);
        } else {
            race_.Send(26);
            race_.Send(28);
        }
        ASSERT_EQ(race_.State(), state);
    }

    void SetRaceBits(uint32_t bits) { race_.image.Write<uint32_t>(race::RaceField(rd::kRaceFlags), bits); }

    // Both recordings empty, as the race's set-up leaves them.
    void EmptyRecordings() {
        for (uint32_t r = 0; r < 2; ++r) race_.image.Write<uint32_t>(PositionOf(r), 0);
    }

    void FillRecordings(uint32_t records_left) {
        for (uint32_t r = 0; r < 2; ++r) {
            const uint32_t first = rec::kCapacity - records_left;
            race_.image.Write<uint32_t>(PositionOf(r), first);
            for (uint32_t n = 0; n < records_left && n < kTicks + 2; ++n)
                race_.image.WriteBytes(RecordAt(r, first + n), Recorded(r, n));
        }
    }

    // Ten ticks on a copy of the race with the switch as given.
    FormRun RunForm(bool native, bool clear_ran_out = false) {
        ScopedSwitch flag(FLAGS_native_racer_controllers_storage_(), native);
        FormRun run;
        run.image = std::make_unique<test_support::GuestImage>(race_.image.Clone());
        FillStack(*run.image);
        const size_t drives_before = race_.ai.Drives().size();
        race_.pads.ClearReads();
        race_.handler_calls.clear();
        for (tick_ = 0; tick_ < kTicks; ++tick_) {
            if (clear_ran_out) {
                const uint32_t bits = run.image->Read<uint32_t>(race::RaceField(rd::kRaceFlags));
                run.image->Write<uint32_t>(race::RaceField(rd::kRaceFlags), bits & ~rf::race_bits::kPlaybackRanOut);
            }
            Post(*run.image, 0);
            Pump(*run.image);
            std::array<Input, 2> inputs{};
            for (uint32_t p = 0; p < 2; ++p)
                inputs[p] = test_support::race_flow::InputAt(
                    *run.image, run.image->Read<uint32_t>(rd::kCarInputTable + 4 * kPlayerVehicles[p]));
            run.player_inputs.push_back(inputs);
            run.race_bits.push_back(run.image->Read<uint32_t>(race::RaceField(rd::kRaceFlags)));
            run.states.push_back(ModuleState(*run.image));
        }
        run.drives.assign(race_.ai.Drives().begin() + static_cast<std::ptrdiff_t>(drives_before),
                          race_.ai.Drives().end());
        run.reads = race_.pads.Reads();
        run.handler_calls = race_.handler_calls;
        return run;
    }

    FlowRace race_;
    uint32_t tick_ = 0;
};

// The translated frames' words the natives do not write, of every handler
// the pump ran, where it ran.
test_support::ScratchMask FramesOf(const std::vector<HandlerCall>& calls) {
    test_support::ScratchMask mask;
    for (const HandlerCall& call : calls) frame_masks::AddStateHandler(mask, call.handler, call.r1, {.racers = kRacers});
    return mask;
}

void ExpectSameRuns(const FormRun& translated, const FormRun& native) {
    // The pump is translated in both forms: it reaches the same handlers
    // from the same r1.
    ASSERT_FALSE(translated.handler_calls.empty());
    ASSERT_EQ(native.handler_calls, translated.handler_calls);
    const test_support::ScratchMask mask = FramesOf(translated.handler_calls);
    for (const uint32_t at : test_support::ChangedAddresses(*translated.image, *native.image, 64,
                                                            [&](uint32_t address) { return !mask.Covers(address); }))
        ADD_FAILURE() << "the forms differ at " << std::hex << at << ": translated 0x"
                      << static_cast<uint32_t>(translated.image->Read<uint8_t>(at)) << ", native 0x"
                      << static_cast<uint32_t>(native.image->Read<uint8_t>(at));
    EXPECT_EQ(native.player_inputs, translated.player_inputs);
    EXPECT_EQ(native.race_bits, translated.race_bits);
    EXPECT_EQ(native.states, translated.states);
    ASSERT_EQ(native.drives.size(), translated.drives.size());
    for (size_t i = 0; i < native.drives.size(); ++i) {
        SCOPED_TRACE("drive " + std::to_string(i));
        EXPECT_EQ(native.drives[i].vehicle, translated.drives[i].vehicle);
        EXPECT_EQ(native.drives[i].hold, translated.drives[i].hold);
        EXPECT_EQ(native.drives[i].output, translated.drives[i].output);
        EXPECT_EQ(native.drives[i].r1, translated.drives[i].r1);
    }
    ASSERT_EQ(native.reads.size(), translated.reads.size());
    for (size_t i = 0; i < native.reads.size(); ++i) {
        SCOPED_TRACE("pad read " + std::to_string(i));
        EXPECT_EQ(native.reads[i].pad, translated.reads[i].pad);
        EXPECT_EQ(native.reads[i].action, translated.reads[i].action);
        EXPECT_EQ(native.reads[i].slot_offset, translated.reads[i].slot_offset);
        EXPECT_EQ(native.reads[i].return_address, translated.reads[i].return_address);
        EXPECT_EQ(native.reads[i].r1, translated.reads[i].r1);
    }
}

// The players' car inputs match the recordings: what was recorded in
// record mode, what was played back (with the live second stick axis and
// buttons 0xC0) in play mode while records were left.
void ExpectRecordings(const FormRun& run, const RunCase& c) {
    const auto& image = *run.image;
    for (uint32_t p = 0; p < 2; ++p) {
        SCOPED_TRACE("local player " + std::to_string(p));
        if (c.mode == rf::race_bits::kRecord) {
            EXPECT_EQ(image.Read<uint32_t>(PositionOf(p)), kTicks);
            for (uint32_t t = 0; t < kTicks; ++t)
                EXPECT_EQ(test_support::race_flow::InputAt(image, RecordAt(p, t)), run.player_inputs[t][p])
                    << "tick " << t;
            continue;
        }
        const uint32_t played = std::min(kTicks, c.records_left);
        EXPECT_EQ(image.Read<uint32_t>(PositionOf(p)), rec::kCapacity - c.records_left + played);
        for (uint32_t t = 0; t < played; ++t) {
            Input expected = Recorded(p, t);
            const Input& given = run.player_inputs[t][p];
            expected[3] = static_cast<uint8_t>((expected[3] & ~0xC0) | (given[3] & 0xC0));
            expected[12] = given[12];
            expected[13] = given[13];
            EXPECT_EQ(given, expected) << "tick " << t;
        }
    }
}

TEST_P(RaceRun, BothFormsLeaveTheSameRaceAndTheRecordingsMatchTheCarInputs) {
    const RunCase& c = GetParam();
    EnterState(c.state);
    SetRaceBits(c.mode);
    if (c.mode == rf::race_bits::kPlayBack) {
        FillRecordings(c.records_left);
    } else {
        EmptyRecordings();
    }
    const FormRun translated = RunForm(false);
    const FormRun native = RunForm(true);
    ExpectSameRuns(translated, native);
    ExpectRecordings(translated, c);
    // The pads' changing answers reach the players' cars tick by tick.
    for (uint32_t t = 1; t < kTicks; ++t)
        for (uint32_t p = 0; p < 2; ++p)
            EXPECT_NE(translated.player_inputs[t][p], translated.player_inputs[t - 1][p]) << "tick " << t;
    EXPECT_FALSE(translated.drives.empty());
    EXPECT_FALSE(translated.reads.empty());
    if (c.records_left >= kTicks) {
        for (uint32_t t = 0; t < kTicks; ++t) {
            EXPECT_EQ(translated.states[t], c.state) << "tick " << t;
            EXPECT_EQ(translated.race_bits[t] & rf::race_bits::kPlaybackRanOut, 0u) << "tick " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flow, RaceRun,
    testing::Values(RunCase{"TheRaceRecording", 7, rf::race_bits::kRecord, 0},
                    RunCase{"TheRacePlayingBack", 7, rf::race_bits::kPlayBack, rec::kCapacity},
                    RunCase{"TheRaceAfterTheHandOverRecording", 23, rf::race_bits::kRecord, 0},
                    RunCase{"TheRaceAfterTheHandOverPlayingBack", 23, rf::race_bits::kPlayBack, rec::kCapacity}),
    [](const auto& info) { return std::string(info.param.name); });

// A playback with four records left: from the fifth tick on, each tick
// marks the race (bit 0x20000, cleared by the test before every tick) and
// the players' cars take their live pad input.
TEST_F(RaceRun, APlaybackThatRunsOutMarksEveryLaterTickInTheRace) {
    EnterState(7);
    SetRaceBits(rf::race_bits::kPlayBack);
    FillRecordings(4);
    const FormRun translated = RunForm(false, true);
    const FormRun native = RunForm(true, true);
    ExpectSameRuns(translated, native);
    ExpectRecordings(translated, {"", 7, rf::race_bits::kPlayBack, 4});
    for (uint32_t t = 0; t < kTicks; ++t) {
        EXPECT_EQ(translated.race_bits[t] & rf::race_bits::kPlaybackRanOut, t < 4 ? 0u : rf::race_bits::kPlaybackRanOut)
            << "tick " << t;
        EXPECT_EQ(translated.states[t], 7u);
    }
    for (uint32_t p = 0; p < 2; ++p)
        EXPECT_EQ(translated.image->Read<uint32_t>(PositionOf(p)), rec::kCapacity) << "local player " << p;
}

// In state 23 the flow ends the replay itself: the tick whose playback runs
// out clears the mark and posts message 34, which the same pump delivers,
// moving the module to state 30, where every car is held.
TEST_F(RaceRun, APlaybackThatRunsOutAfterTheHandOverEndsTheReplay) {
    EnterState(23);
    SetRaceBits(rf::race_bits::kPlayBack);
    FillRecordings(4);
    const FormRun translated = RunForm(false);
    const FormRun native = RunForm(true);
    ExpectSameRuns(translated, native);
    for (uint32_t t = 0; t < kTicks; ++t) {
        EXPECT_EQ(translated.states[t], t < 4 ? 23u : 30u) << "tick " << t;
        EXPECT_EQ(translated.race_bits[t] & rf::race_bits::kPlaybackRanOut, 0u) << "tick " << t;
    }
    // The five ticks after the end hold every car, in slot order.
    const size_t held_drives = (kTicks - 5) * kRacers.size();
    ASSERT_GE(translated.drives.size(), held_drives);
    for (size_t i = 0; i < held_drives; ++i) {
        const auto& drive = translated.drives[translated.drives.size() - held_drives + i];
        EXPECT_EQ(drive.vehicle, kRacers[i % kRacers.size()].vehicle) << "drive " << i;
        EXPECT_EQ(drive.hold, 1u) << "drive " << i;
    }
}

// Player control off: no AI driver, pad or idle update is asked, and no
// car input, recording or race word changes.
class ControlOff : public RaceRun {};

TEST_P(ControlOff, AsksNoAiDriverAndNoPad) {
    const RunCase& c = GetParam();
    EnterState(c.state);
    SetRaceBits(c.mode | rf::race_bits::kControlOff);
    EmptyRecordings();
    const size_t idle_before = race_.ai.IdleUpdates().size();
    const auto before = race_.image.Clone();
    const FormRun translated = RunForm(false);
    const FormRun native = RunForm(true);
    EXPECT_EQ(race_.ai.IdleUpdates().size(), idle_before);
    for (const FormRun* run : {&translated, &native}) {
        EXPECT_TRUE(run->drives.empty());
        EXPECT_TRUE(run->reads.empty());
        for (const uint32_t at : race::ChangedOffStack(before, *run->image)) {
            // The queue's running index moves with each pumped tick; nothing else does.
            const uint32_t read_counter = test_support::race_flow::kQueue + ::game_core::game_messages::kQueueReadCounter;
            if (at - read_counter < 4) continue;
            ADD_FAILURE() << "changed at " << std::hex << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Flow, ControlOff,
                         testing::Values(RunCase{"InTheRace", 7, rf::race_bits::kRecord, 0},
                                         RunCase{"AfterTheHandOver", 23, rf::race_bits::kRecord, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace flow_test
