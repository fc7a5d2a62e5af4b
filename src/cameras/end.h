// A camera pass's end: the resolve of what the pass rendered into its
// render-target texture (one cube face for passes 4 to 9) and, for the
// off-screen passes 10 to 18 and 20, the unit that sets the shader constant
// back to 0, recorded straight into the command list; the return addresses
// by which the translated end submits them; and the adapter that runs the
// end in the translated function's guest frame.
#pragma once

#include <cstdint>
#include <optional>

#include "cameras/callback_ref.h"
#include "cameras/recording.h"
#include "cameras/submission.h"
#include "kivo/ppc_context.h"

namespace cameras {

// The render-target lookup: index -> the texture's guest address.
using RenderTargetLookup = CallbackRef<uint32_t(uint32_t index)>;

// The end of the pass at `pass` into `list`: the units and their layers; a
// count of 0 for a pass that records no end (nothing written, no lookup);
// empty when the list has no room or another list has a chunk open (nothing
// written, no lookup). `render_target` runs exactly once per recorded end,
// after the room check and before the block's later words are written.
std::optional<Submissions> RecordEnd(uint8_t* base, uint32_t list, uint32_t pass, RenderTargetLookup render_target);

// The return addresses of the translated end's queue fetches, submits and
// render-target lookup for pass number `n`; all 0 for a pass without an end.
const Route& EndRoute(uint32_t n);

}  // namespace cameras

namespace hooks {

// CameraPass::RecordEnd(r3 pass) natively, in its 176-byte guest frame, the
// render target looked up through the draw step of CameraPasses::RenderTarget
// (r3 = index, LR the route's lookup address): true when done; false (r3 the
// pass again) when the translated function has to run.
bool CameraPassRecordEnd(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
