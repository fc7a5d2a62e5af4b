// The native ReadPad against the translated PlayerControl::ReadPad, both
// reading through the real PlayerInput::Control (natively
// racer_controllers::Control) and the image's fake action mappers, each on
// its own copy of one image from one context: every word written, r3, f1,
// the flush bits and the guest stack below r1 must agree, and the mappers
// must be asked the same actions in the same order from the same frames.
// Masked: the translated frames' back chains, LR words and saved registers,
// and the stage copy of an online race (the native reads the stage in
// place).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "racer_controllers/calls.h"
#include "racer_controllers/pad_read.h"
#include "support/differential.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "pad_fixture.h"

namespace pad_test {
namespace {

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

// The controls whose words of the title's switch table (0x82006978 + 4n)
// the shared title constants give to other areas' words (n = 9, 17, 19,
// 29): a neighbouring control with the same kind of reads takes their place,
// so that the translated PlayerInput::Control dispatches as the title's.
void AvoidSharedSwitchWords(const PadRace& race) {
    for (uint32_t p = 0; p < 4; ++p)
        for (const bool wheel : {false, true})
            for (uint32_t n = 0; n < 15; ++n) {
                const uint32_t word = PadRace::SlotWord(p, n, wheel);
                switch (race.image.Read<uint32_t>(word)) {
                    case 9: race.image.Write<uint32_t>(word, 10); break;
                    case 17: race.image.Write<uint32_t>(word, 16); break;
                    case 19: race.image.Write<uint32_t>(word, 18); break;
                    case 29: race.image.Write<uint32_t>(word, 28); break;
                    default: break;
                }
            }
}

class Forms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(Forms, LeaveTheSameWords) {
    const FormsCase& c = GetParam();
    for (const bool native_ai : {false, true}) {
        SCOPED_TRACE(native_ai ? "native_ai_drivers on" : "native_ai_drivers off");
        // Without a driver table both forms update driver 0, as the title
        // does. The translated form's call meets the suite's stand-in of
        // AiDriver::UpdateIdle; the native's trampoline offers the call to
        // the AI drivers' native first, which takes driver 0 and would run
        // its path on guest 0: that pair is compared with the native off.
        if (native_ai && !c.ai_table) continue;
        ScopedSwitch ai_switch(FLAGS_native_ai_drivers_storage_(), native_ai);
        PadRace race(OptionsOf(c), AnswersOf(c.seed), false);
        FakePads& pads = race.pads;
        AvoidSharedSwitchWords(race);
        for (uint32_t n = 0; n < 15; ++n)
            if ((c.unassigned >> n) & 1u)
                race.image.Write<uint32_t>(PadRace::SlotWord(c.player, n, false), n == slot::kStick2 ? 31 : 0);
        pads.SetWheel(c.player, c.wheel);
        pads.SetConnected(c.player, c.connected);
        if (c.reverse) race.SetReverse();
        race.SetSpeedBits(c.speed_bits);
        SetQueue(race.image, 3, c.queued);

        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kInput;
        ctx.r4 = kVehicle;
        ctx.r5 = c.player;
        ctx.r6 = kQueue;
        ctx.r7 = c.may_pause;
        ctx.lr = race::kReturnAddress;

        ScratchMask mask;
        physics::AddFrameWords(mask, kEntryR1,
                               {.depth = 0, .size = rf::frame::kReadPad, .saved_bytes = 8 * rf::frame::read_pad::kSavedRegisters});
        // The callees' frames below it: the pad tests' (no saves), Control's
        // (r31 to r28), the pair read's under Control's (r31 to r29) and
        // Read's (r31) under either.
        constexpr uint32_t kBelow = rf::frame::kReadPad;
        physics::AddFrameWords(mask, kEntryR1, {.depth = kBelow, .size = rf::frame::kPadTest, .saved_bytes = 0});
        physics::AddFrameWords(mask, kEntryR1, {.depth = kBelow, .size = rf::frame::kControl, .saved_bytes = 32});
        physics::AddFrameWords(mask, kEntryR1,
                               {.depth = kBelow + rf::frame::kControl, .size = rf::frame::kPairRead, .saved_bytes = 24});
        for (const uint32_t depth : {kBelow + rf::frame::kControl, kBelow + rf::frame::kControl + rf::frame::kPairRead})
            physics::AddFrameWords(mask, kEntryR1, {.depth = depth, .size = rf::frame::kRead, .saved_bytes = 8});
        if (c.origin == rf::kOnlineOrigin) mask.ranges.push_back({kFrame + rf::frame::kStageCopy, rd::stages::kRecordSize});

        std::vector<FakePads::Read> translated_reads, native_reads;
        size_t translated_idle = 0;
        const auto outcome = RunTwoForms(
            race.image, ctx,
            [&](PPCContext& run, uint8_t* base) {
                sub_8215FCA8(run, base);
                translated_reads = pads.Reads();
                pads.ClearReads();
                translated_idle = race.ai.IdleUpdates().size();
            },
            [&](PPCContext& run, uint8_t* base) {
                const guest::GuestEnv env{&run, base};
                const racer_controllers::Calls calls = racer_controllers::MakeCalls(&env);
                run.r3 = racer_controllers::ReadPad(base, static_cast<uint32_t>(run.r3), static_cast<uint32_t>(run.r4),
                                                    static_cast<uint32_t>(run.r5), static_cast<uint32_t>(run.r6),
                                                    static_cast<uint32_t>(run.r7), static_cast<uint32_t>(run.r1), calls);
                native_reads = pads.Reads();
                pads.ClearReads();
            },
            mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        ASSERT_EQ(translated_reads.size(), native_reads.size());
        for (size_t k = 0; k < translated_reads.size(); ++k) {
            SCOPED_TRACE("read " + std::to_string(k));
            EXPECT_EQ(native_reads[k].pad, translated_reads[k].pad);
            EXPECT_EQ(native_reads[k].action, translated_reads[k].action);
            EXPECT_EQ(native_reads[k].slot_offset, translated_reads[k].slot_offset);
            EXPECT_EQ(native_reads[k].return_address, translated_reads[k].return_address);
            EXPECT_EQ(native_reads[k].r1, translated_reads[k].r1);
        }
        // The AI driver updated by both forms, or by neither.
        const std::vector<uint32_t>& idle = race.ai.IdleUpdates();
        ASSERT_EQ(idle.size(), 2 * translated_idle);
        for (size_t k = 0; k < translated_idle; ++k) EXPECT_EQ(idle[translated_idle + k], idle[k]);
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

}  // namespace
}  // namespace pad_test
