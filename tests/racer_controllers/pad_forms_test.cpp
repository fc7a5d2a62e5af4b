// The native ReadPad against the translated PlayerControl::ReadPad, both
// reading through the real PlayerInput::Control (natively
// racer_controllers::Control) and the image's fake action mappers, each on
// its own copy of one image from one context: every word written, r3, f1,
// the flush bits and the guest stack below r1 must agree, and the mappers
// must be asked the same actions in the same order from the same frames.
// Masked: the translated frames' LR words and saved registers, their back
// chains but Read's (the native writes that one), and the stage copy of an
// online race (the native reads the stage in place). The stack starts filled
// with a pattern. While the stage copy is hidden both forms read the stale
// word the frame holds; without an AI driver table both leave the idle
// update out with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/pad_read.h"
#include "racer_controllers/racer_loop.h"
#include "support/differential.h"
#include "support/log_file_capture.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "flow_frame_masks.h"
#include "pad_fixture.h"

namespace pad_test {
namespace {
namespace QEL_TEST_UNIT {

// Raw analog words the mappers answer, edges among them.
constexpr uint32_t kAnalogWords[] = {0,     4547,  20000, 0xFFFFD8F0u, 7000,        40000,
                                     12000, 30000, 4546,  0x7FFFFFFFu, 0x80000000u, 0xFFFF8001u};

struct FormsCase {
    const char* name;
    uint32_t seed = 0;  // picks the mappers' answers
    uint32_t player = 0;
    uint32_t may_pause = 1;
    bool wheel = false;
    bool connected = true;
    bool reverse = false;
    uint32_t speed_bits = std::bit_cast<uint32_t>(kFast);
    uint32_t origin = 1;
    uint32_t stage_type = 0;
    bool vehicle_table = true;
    bool ai_table = true;
    uint32_t queued = 0;
    uint32_t unassigned = 0;  // bit n: pad slot n of the player holds control 0, or 31 for slot 12
};
void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.name; }

RaceFlowOptions OptionsOf(const FormsCase& c) {
    RaceFlowOptions options = PadOptions();
    options.origin = c.origin;
    options.stage_type = c.stage_type;
    options.vehicle_table = c.vehicle_table;
    options.ai_table = c.ai_table;
    return options;
}

// Every action answers from the seed: one of the analog words, or a button
// pressed for about one action in three.
FakePads::WordAnswer AnswersOf(uint32_t seed) {
    return [seed](uint32_t, uint32_t action, uint32_t slot) {
        if (slot == rf::mapper_slot::kAnalogRaw) return kAnalogWords[(action * 7 + seed) % std::size(kAnalogWords)];
        return (action + seed) % 3 == 0 ? 1u : 0u;
    };
}

// The stack the frames open on holds a pattern, so that a word one form
// writes and the other leaves (a 0 among them) shows.
void FillStack(const GuestImage& image) {
    for (uint32_t address = kEntryR1 - 0x800; address < kEntryR1; address += 4)
        image.Write<uint32_t>(address, 0x5EED0000u | (address & 0xFFFFu));
}

// The translated frames' words the native need not write: ReadPad's back
// chain, LR word and saves; the pad tests' back chain (they store no LR word
// and save nothing); Control's and the pair read's back chains, LR words and
// saves; Read's LR word and r31 save under either, but not Read's back
// chain, which the native writes. In an online race with the copy running,
// the 80-byte stage copy too (the native reads the stage in place).
ScratchMask TranslatedFrames(bool stage_copy) {
    ScratchMask mask;
    frame_masks::AddReadPad(mask, kEntryR1, stage_copy);
    return mask;
}

// The race of a case: the pads, gear, speed, queue and slots it names, on a
// pattern-filled stack.
void Prepare(PadRace& race, const FormsCase& c) {
    for (uint32_t n = 0; n < 15; ++n)
        if ((c.unassigned >> n) & 1u)
            race.image.Write<uint32_t>(PadRace::SlotWord(c.player, n, false), n == slot::kStick2 ? 31 : 0);
    race.pads.SetWheel(c.player, c.wheel);
    race.pads.SetConnected(c.player, c.connected);
    if (c.reverse) race.SetReverse();
    race.SetSpeedBits(c.speed_bits);
    SetQueue(race.image, 3, c.queued);
    FillStack(race.image);
}

PPCContext ContextOf(const FormsCase& c) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kInput;
    ctx.r4 = kVehicle;
    ctx.r5 = c.player;
    ctx.r6 = kQueue;
    ctx.r7 = c.may_pause;
    ctx.lr = race::kReturnAddress;
    return ctx;
}

void NativeReadPad(PPCContext& run, uint8_t* base) {
    const guest::GuestEnv env{&run, base};
    const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
    run.r3 = racer_controllers::ReadPad(base, static_cast<uint32_t>(run.r3), static_cast<uint32_t>(run.r4),
                                        static_cast<uint32_t>(run.r5), static_cast<uint32_t>(run.r6),
                                        static_cast<uint32_t>(run.r7), static_cast<uint32_t>(run.r1), calls);
}

struct Compared {
    DifferentialOutcome outcome;
    std::vector<FakePads::Read> translated_reads;
    size_t translated_idle = 0;
};

// Both forms on copies of the race's image: no difference outside `mask`,
// the mappers asked the same reads from the same frames, and the same AI
// driver updated by both or by neither.
Compared CompareForms(PadRace& race, const FormsCase& c, const ScratchMask& mask) {
    FakePads& pads = race.pads;
    Compared compared;
    std::vector<FakePads::Read> native_reads;
    compared.outcome = RunTwoForms(
        race.image, ContextOf(c),
        [&](PPCContext& run, uint8_t* base) {
            sub_8215FCA8(run, base);
            compared.translated_reads = pads.Reads();
            pads.ClearReads();
            compared.translated_idle = race.ai.IdleUpdates().size();
        },
        [&](PPCContext& run, uint8_t* base) {
            NativeReadPad(run, base);
            native_reads = pads.Reads();
            pads.ClearReads();
        },
        mask);
    for (const auto& difference : compared.outcome.differences) ADD_FAILURE() << difference;
    const std::vector<FakePads::Read>& translated_reads = compared.translated_reads;
    EXPECT_EQ(translated_reads.size(), native_reads.size());
    for (size_t k = 0; k < std::min(translated_reads.size(), native_reads.size()); ++k) {
        SCOPED_TRACE("read " + std::to_string(k));
        EXPECT_EQ(native_reads[k].pad, translated_reads[k].pad);
        EXPECT_EQ(native_reads[k].action, translated_reads[k].action);
        EXPECT_EQ(native_reads[k].slot_offset, translated_reads[k].slot_offset);
        EXPECT_EQ(native_reads[k].return_address, translated_reads[k].return_address);
        EXPECT_EQ(native_reads[k].r1, translated_reads[k].r1);
    }
    const std::vector<uint32_t>& idle = race.ai.IdleUpdates();
    EXPECT_EQ(idle.size(), 2 * compared.translated_idle);
    for (size_t k = 0; k < compared.translated_idle && compared.translated_idle + k < idle.size(); ++k)
        EXPECT_EQ(idle[compared.translated_idle + k], idle[k]);
    return compared;
}

class Forms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(Forms, LeaveTheSameWords) {
    const FormsCase& c = GetParam();
    for (const bool native_ai : {false, true}) {
        SCOPED_TRACE(native_ai ? "native_ai_drivers on" : "native_ai_drivers off");
        ScopedSwitch ai_switch(FLAGS_native_ai_drivers_storage_(), native_ai);
        PadRace race(OptionsOf(c), AnswersOf(c.seed), false);
        Prepare(race, c);
        CompareForms(race, c, TranslatedFrames(c.origin == rf::kOnlineOrigin));
    }
}

INSTANTIATE_TEST_SUITE_P(
    PadRead, Forms,
    ::testing::Values(FormsCase{.name = "PadOfTheFirstPlayer", .seed = 0},
                      FormsCase{.name = "PadWithOtherAnswers", .seed = 5},
                      FormsCase{.name = "PadWithEdgeWords", .seed = 9},
                      FormsCase{.name = "WheelOfTheSecondPlayer", .seed = 2, .player = 1, .wheel = true},
                      FormsCase{.name = "SlowInAForwardGear", .seed = 1, .speed_bits = std::bit_cast<uint32_t>(kSlow)},
                      FormsCase{.name = "ReversingAtSpeed", .seed = 3, .reverse = true},
                      FormsCase{.name = "ReversingSlowly", .seed = 4, .reverse = true,
                                .speed_bits = std::bit_cast<uint32_t>(kSlow)},
                      FormsCase{.name = "NaNSpeed", .seed = 6, .speed_bits = kQuietNaN},
                      FormsCase{.name = "UnpluggedSecondPlayerPauses", .player = 1, .connected = false},
                      FormsCase{.name = "UnpluggedWithoutPausePermission", .may_pause = 0, .connected = false},
                      FormsCase{.name = "OnlineStageOfType2SkipsTheTest", .seed = 8, .connected = false, .origin = 6,
                                .stage_type = 2},
                      FormsCase{.name = "OnlineStageOfType1TestsThePad", .connected = false, .origin = 6,
                                .stage_type = 1},
                      FormsCase{.name = "NoVehicleTable", .seed = 1, .vehicle_table = false},
                      FormsCase{.name = "NoDriverTable", .seed = 2, .ai_table = false},
                      FormsCase{.name = "FullQueue", .seed = 10, .player = 1, .queued = 50},
                      FormsCase{.name = "UnassignedSlotsCarryTheWordsBeforeThem", .seed = 3,
                                .unassigned = 1u << 2 | 1u << 3 | 1u << 7 | 1u << 12 | 1u << 14},
                      FormsCase{.name = "UnassignedSteeringAndButtons", .seed = 11,
                                .unassigned = 1u << 0 | 1u << 5 | 1u << 8 | 1u << 13}),
    [](const ::testing::TestParamInfo<FormsCase>& info) { return std::string(info.param.name); });

// ---- The stage copy hidden ----

// --debug_hide naming the stage copy for the length of a test, read again by
// the draw steps.
class HiddenCopy {
public:
    HiddenCopy() : hide_(FLAGS_debug_hide_storage_(), "820FFD88") { debug::ResetDrawStepsForTesting(); }
    ~HiddenCopy() { debug::ResetDrawStepsForTesting(); }

private:
    ScopedText hide_;
};

struct StaleCase {
    const char* name;
    uint32_t stage_type;  // the current stage's, which the hidden copy does not bring
    uint32_t stale;       // what the frame holds at the copy's type word
    bool tested;          // whether the (unplugged) pad is tested
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class HiddenStageCopy : public ::testing::TestWithParam<StaleCase> {};

// An online race with the player's pad unplugged: the stale word alone
// decides whether the test runs (and finds the pad unavailable) or the pad
// is read. The stage copy is not masked: neither form may write it.
TEST_P(HiddenStageCopy, BothFormsTestTheStaleWordTheFrameHolds) {
    const StaleCase& s = GetParam();
    const HiddenCopy hidden;
    const FormsCase c{.name = s.name, .seed = 4, .connected = false, .origin = rf::kOnlineOrigin,
                      .stage_type = s.stage_type};
    for (const bool native_ai : {false, true}) {
        SCOPED_TRACE(native_ai ? "native_ai_drivers on" : "native_ai_drivers off");
        ScopedSwitch ai_switch(FLAGS_native_ai_drivers_storage_(), native_ai);
        PadRace race(OptionsOf(c), AnswersOf(c.seed), false);
        Prepare(race, c);
        race.image.Write<uint32_t>(kFrame + rf::frame::kStageCopy + rd::stage::kType, s.stale);
        const Compared compared = CompareForms(race, c, TranslatedFrames(false));
        EXPECT_EQ(compared.translated_reads.empty(), s.tested);
        if (s.tested) {
            EXPECT_EQ(static_cast<uint32_t>(compared.outcome.translated.r3), 1u);
        }
        EXPECT_EQ(compared.translated_idle, s.tested ? 0u : 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PadRead, HiddenStageCopy,
    ::testing::Values(StaleCase{"AStaleType1TestsThePadOnAStageOfType2", 2, 1, true},
                      StaleCase{"AStaleType2SkipsTheTestOnAStageOfType1", 1, 2, false}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

// ---- No AI driver table ----

enum class Form { kTranslated, kNative };

struct NoDriverCase {
    const char* name;
    Form form;
    bool native_ai;
};
void PrintTo(const NoDriverCase& c, std::ostream* os) { *os << c.name; }

class WithoutADriverTable : public ::testing::TestWithParam<NoDriverCase> {};

// qel-fix: driver 0 gets no idle update (its path would be read from low
// guest memory); the line is written once however often the pad is read.
TEST_P(WithoutADriverTable, LeavesTheIdleUpdateOutWithOneLineForTheRun) {
    const NoDriverCase& n = GetParam();
    ScopedSwitch ai_switch(FLAGS_native_ai_drivers_storage_(), n.native_ai);
    racer_controllers::testing::ForgetReportedVehicles();
    const FormsCase c{.name = n.name, .seed = 2, .may_pause = 0, .ai_table = false};
    PadRace race(OptionsOf(c), AnswersOf(c.seed), false);
    Prepare(race, c);
    LogFileCapture log;
    for (int tick = 0; tick < 3; ++tick) {
        PPCContext ctx = ContextOf(c);
        if (n.form == Form::kTranslated) {
            sub_8215FCA8(ctx, race.image.base());
        } else {
            NativeReadPad(ctx, race.image.base());
        }
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    }
    EXPECT_TRUE(race.ai.IdleUpdates().empty());
    EXPECT_EQ(race.image.Read<uint32_t>(kFrame + rf::frame::read_pad::kVehicleIndex), kVehicle);
    const std::string line =
        "race flow: PlayerControl::ReadPad found no AI driver record for vehicle index 2; its idle update is skipped";
    const std::string text = log.Text();
    size_t lines = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    PadRead, WithoutADriverTable,
    ::testing::Values(NoDriverCase{"TranslatedWithTheAiNativeOff", Form::kTranslated, false},
                      NoDriverCase{"TranslatedWithTheAiNativeOn", Form::kTranslated, true},
                      NoDriverCase{"NativeWithTheAiNativeOff", Form::kNative, false},
                      NoDriverCase{"NativeWithTheAiNativeOn", Form::kNative, true}),
    [](const ::testing::TestParamInfo<NoDriverCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace pad_test
