// The camera passes' two loops: every frame the title records the begin of
// each enabled pass, draws, then records the end of each enabled pass. Both
// loops walk the 21 pass records in ascending order; the layers the begins
// and ends submit with, not this order, place the units in the frame.
#pragma once

#include <cstdint>

#include "cameras/callback_ref.h"
#include "kivo/ppc_context.h"

namespace cameras {

// Called with a pass record's guest address.
using PerPass = CallbackRef<void(uint32_t pass)>;

// perPass for every pass 0..20 whose enabled word is not 0, in that order.
void RecordBegins(uint8_t* base, PerPass perPass);
void RecordEnds(uint8_t* base, PerPass perPass);

}  // namespace cameras

namespace hooks {

// The loops' adapters: in the translated loop's 112-byte guest frame, each
// enabled pass's begin (end) with r3 = the pass and LR the translated loop's
// return address, natively while native_cameras is set and the native
// accepts, else through the translated begin (end). r1 and LR are given
// back; r3 holds what the last call left.
void CameraPassesRecordBegins(PPCContext& ctx, uint8_t* base);
void CameraPassesRecordEnds(PPCContext& ctx, uint8_t* base);

// The loops' draw steps (the overrides of 0x8209F8A0 and 0x8209F900): a step
// listed in --debug_hide records nothing; else the watched words are noted,
// the loop runs (its adapter while native_cameras is set, the translated
// loop otherwise) and the watch compares them.
void RecordBeginsStep(PPCContext& ctx, uint8_t* base);
void RecordEndsStep(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
