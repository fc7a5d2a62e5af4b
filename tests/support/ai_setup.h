// A racer's AI set-up as the racer controllers run it, for tests: the driver
// of the slot, its reset through the override, its parameter record, then
// the start of the race (start mode 0) or the hand-back of control (any
// other mode). Each argument is the guest address of a word, as the
// controllers pass them.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"
#include "support/course_files.h"
#include "support/guest_image.h"

namespace test_support::ai {

using course::Form;

// The three words the set-up reads, at fixed scratch addresses.
struct SetupWords {
    uint32_t slot, item, start_mode;  // their addresses
};
inline constexpr uint32_t kSetupWords = 0x44600000u;
SetupWords PlaceSetupWords(const GuestImage& image, int32_t slot, int32_t item, uint32_t start_mode);

// The translated order: AiDriver::Of, AiDriver::Reset through its override
// (native_ai_drivers off for the whole call, so it runs translated), then the
// translated SetParams and StartRace or ResetControl, each entered with r1 as
// `ctx` has it. The native order: ai_drivers::Of, ResetDriver, SetParams,
// StartRace or ResetControl with the frame the translated step opens.
// Answers the driver record (0 when the table is missing: the set-up then
// works on page 0's record, as the title does).
uint32_t RunSetup(PPCContext& ctx, uint8_t* base, Form form, const SetupWords& words);

// The return address the translated steps are entered with: inside the
// racer controllers' set-up, as the tests take it.
inline constexpr uint32_t kSetupReturn = 0x82182F30u;

}  // namespace test_support::ai
