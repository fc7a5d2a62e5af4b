// RacerControl::DriveByAi against its native, on the race flow image with
// the AI drivers faked: the racer's car input (the low byte of the vehicle
// word picks it) takes the 20 bytes the AI wrote in the frame, the AI sees
// the whole word, the hold, the frame and the return address the translated
// function hands it, and suspended AI control writes nothing and asks no AI.
#include <gtest/gtest.h>

#include <array>

#include "ai_drivers/flags.h"
#include "control_forms.h"
#include "guest/fp_mode.h"
#include "records/race_data.h"
#include "support/scoped_switch.h"

namespace control_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace race = test_support::race;
using Input = std::array<uint8_t, 20>;

constexpr uint32_t kSlots = race_data::car_input::kTableSlots;

// Copies the whole car input table out of guest memory, so that comparing two copies also shows a
// write to a wrong slot, not just a missing one.
std::array<Input, kSlots> CarInputs(uint8_t* base) {
    std::array<Input, kSlots> inputs{};
    for (uint32_t slot = 0; slot < kSlots; ++slot)
        for (uint32_t b = 0; b < 20; ++b) inputs[slot][b] = guest::load_be<uint8_t>(base, race::CarInput(slot) + b);
    return inputs;
}

struct DriveCase {
    const char* name;
    // Kept at 64 bits so that a case can fill the upper half: 0xFFFFFFFF00000002 must drive
    // vehicle 2.
    uint64_t r3;  // the vehicle index as the caller's register holds it
    uint32_t hold;
    uint32_t race_flags;
};

// Looks at the one suspension bit alone, so a case with every other race bit set still counts as
// driven.
bool Suspended(const DriveCase& c) { return (c.race_flags & rf::race_bits::kControlOff) != 0; }

class DriveByAiForms : public ::testing::TestWithParam<DriveCase> {};

// Each case runs four times, on a fresh image per pass, with both switch settings and both entry
// states of the flush bits. The translated form is checked against explicit expectations, and the
// native is held to the translated one through the differences.
TEST_P(DriveByAiForms, WriteTheSameWordsAndHandTheAiTheTranslatedFrame) {
    const DriveCase& c = GetParam();
    for (const bool ai_natives : {false, true}) {
        for (const bool flush_on_entry : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "native_ai_drivers " << ai_natives << ", flush bits on entry "
                                              << flush_on_entry);
            test_support::ScopedSwitch ai(FLAGS_native_ai_drivers_storage_(), ai_natives);
            const GuestImage image = tf::MakeRaceFlowImage({.race_flags = c.race_flags});
            FillStack(image);
            // Has to be taken before either form runs: slots the function must leave alone are
            // expected to keep these bytes.
            const auto before = CarInputs(image.base());
            FakeCallees fakes(image);
            tf::FakeAi ai_fakes(fakes);
            // Registers a callback that points back at this object, so it must stay alive until
            // both forms have run.
            SeenDrives seen(ai_fakes);

            PPCContext ctx = EntryContext();
            ctx.r3 = c.r3;
            ctx.r4 = c.hold;
            // Entering with the bits both set and clear keeps the later checks from passing by
            // chance: a drive must clear them, a suspended call must leave them as they came.
            if (flush_on_entry) ctx.fp_control |= guest::kFlushBits;
            ScratchMask mask;
            frame_masks::AddDriveByAi(mask, kCallerR1);

            std::array<Input, kSlots> after{};
            uint32_t back_chain = 0;
            const auto outcome = test_support::RunTwoForms(
                image, ctx,
                [&](PPCContext& run, uint8_t* base) {
                    sub_8215F968(run, base);
                    after = CarInputs(base);
                    // Read inside the callback, while the translated run's memory is at hand. The
                    // lowest word of a PowerPC frame holds the caller's r1.
                    back_chain = guest::load_be<uint32_t>(base, kCallerR1 - rf::frame::kDriveByAi);
                },
                [&](PPCContext& run, uint8_t* base) {
                    WithCalls(run, base, [&](const racer_controllers::Calls& calls) {
                        // Starts as the full entry register, so a native that leaves it alone
                        // hands back all 64 bits, as the suspended case needs.
                        uint64_t r3 = run.r3;
                        racer_controllers::DriveByAi(base, static_cast<uint32_t>(run.r3),
                                                     static_cast<uint32_t>(run.r4), static_cast<uint32_t>(run.r1),
                                                     calls, &r3);
                        run.r3 = r3;
                    });
                },
                mask);
            for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

            EXPECT_EQ(back_chain, kCallerR1);
            const uint32_t vehicle = static_cast<uint32_t>(c.r3);
            auto expected = before;
            if (Suspended(c)) {
                EXPECT_TRUE(seen.drives.empty());
                EXPECT_EQ(outcome.translated.r3, c.r3);
                EXPECT_EQ(outcome.translated.fp_control & guest::kFlushBits, ctx.fp_control & guest::kFlushBits);
            } else {
                const SeenDrive drive =
                    DriveFrom(kCallerR1, rf::frame::kDriveByAi, 112, vehicle, c.hold, rf::return_address::kDriveByAi);
                EXPECT_EQ(seen.drives, (std::vector<SeenDrive>{drive, drive}));  // translated, then native
                // The slot comes from the low byte but the bytes from the whole word: 0x106 fills
                // slot 6 with the input made for 0x106.
                expected[vehicle & 0xFF] = tf::FakeAi::InputFor(vehicle, c.hold);
                // The output starts 112 bytes into the frame, so its end is at 132; with a
                // 160-byte frame that is 28 below the caller's r1.
                EXPECT_EQ(outcome.translated.r3, kCallerR1 - 28);  // 20 bytes past the frame's AI output
                EXPECT_EQ(outcome.translated.fp_control & guest::kFlushBits, 0u);  // the drive enters scalar code
            }
            // Covers the whole table, so one changed slot on a drive and none when suspended.
            EXPECT_EQ(after, expected);
        }
    }
}

// The case names become the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Drives, DriveByAiForms,
    ::testing::Values(
        DriveCase{"ARacingCarTakesItsAiInput", 3, 0, 0},
        DriveCase{"AHeldCarTakesItsHeldAiInput", 5, 1, 0},
        DriveCase{"TheAiGetsTheWholeVehicleWordAndItsLowBytePicksTheCarInput", 0x106, 1, 0},
        DriveCase{"TheUpperHalfOfTheVehicleRegisterIsLeftOut", 0xFFFFFFFF00000002ull, 1, 0},
        DriveCase{"EveryRaceBitButTheSuspensionLeavesTheAiInCharge", 4, 0, ~rf::race_bits::kControlOff},
        DriveCase{"SuspendedAiLeavesTheInputAndAsksNoAi", 3, 0, rf::race_bits::kControlOff},
        DriveCase{"SuspendedAiAmongTheReplayBitsAsksNoAi", 1, 1,
                  rf::race_bits::kControlOff | rf::race_bits::kRecord | rf::race_bits::kPlayBack |
                      rf::race_bits::kPlaybackRanOut}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace control_test
