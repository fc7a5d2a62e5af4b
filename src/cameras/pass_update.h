// The camera pass update natively: sub_820A3978 CameraPass::Update brings a
// pass's projection, view and view-projection up to date from its viewport
// size and its look-at vectors (eye, target, up, roll), writing the same
// guest words, bit for bit, as the title's function.
#pragma once

#include <cstdint>

#include "cameras/callback_ref.h"
#include "kivo/ppc_context.h"

namespace cameras {

// Records the pass's viewport with the key (150 for passes 0 and 1, 371 for
// pass 2): the title's CameraPass::RecordViewport.
using RecordViewportCall = CallbackRef<void(uint32_t key)>;

// CameraPass::Update of `pass` in the guest frame at `frame` (272 bytes; the
// look-at matrix at frame + 128, Matrix::RotateZ's rotation at frame - 80).
// False, with nothing written, when the pass's virtual slot 0 is not
// Camera::SetViewportSize: the translated update, which calls the slot,
// must run instead. Called with the flush mode off; the vector steps set it
// for their duration.
bool PassUpdate(uint8_t* base, uint32_t pass, uint32_t frame, RecordViewportCall recordViewport);

}  // namespace cameras

namespace hooks {

// The native update as frame pacing's override of sub_820A3978 runs it
// first: r3 the pass. False when native_cameras is off, r1 is not a multiple
// of 16 or PassUpdate declines (then only the back chain of its 272-byte
// frame is written, which the translated update writes again). On success
// the flush mode is cleared and r3 is the pass for passes 10 to 18 and 20,
// the pass + 144 for the others.
bool CameraPassUpdate(PPCContext& ctx, uint8_t* base);

}  // namespace hooks
