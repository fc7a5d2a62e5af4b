// A camera pass's begin: the units that bind the pass's surfaces, clear them
// and, for the off-screen passes, set the shader constant to 1, recorded
// straight into the command list; the return addresses by which the
// translated begin submits them; and the adapter that runs the begin in the
// translated function's guest frame.
#pragma once

#include <cstdint>
#include <optional>

#include "cameras/recording.h"
#include "cameras/submission.h"
#include "kivo/ppc_context.h"

namespace cameras {

// The begin of the pass at `pass` into `list`: the units and their layers;
// a count of 0 for a pass that records no begin (nothing written); empty
// when the list has no room or another list has a chunk open (nothing
// written either).
std::optional<Submissions> RecordBegin(uint8_t* base, uint32_t list, uint32_t pass);

// The return addresses of the translated begin's queue fetches and submits
// for pass number `n`; all 0 for a pass without a begin.
const Route& BeginRoute(uint32_t n);

}  // namespace cameras

namespace hooks {

// CameraPass::RecordBegin(r3 pass) natively, in its 176-byte guest frame:
// true when done; false (r3 the pass again) when the translated function
// has to run.
bool CameraPassRecordBegin(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
