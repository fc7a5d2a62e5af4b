// The camera passes' view steps natively: enabling and disabling a pass,
// enabling the passes of the current view, and pass 0's near plane. Each
// takes the guest memory base first and 32-bit guest addresses.
#pragma once

#include <cstdint>

namespace cameras {

// sub_820A0968 CameraPass::Enable(r3 pass): the enabled word = 1.
void Enable(uint8_t* base, uint32_t pass);

// sub_820A0958 CameraPass::Disable(r3 pass): the enabled word = 0.
void Disable(uint8_t* base, uint32_t pass);

// sub_820AA368 CameraPasses::SetNear(f1 near): pass 0's near plane = near
// rounded to single.
void SetNear(uint8_t* base, double near_plane);

// sub_820AA378 CameraPass::SetZoom(r3 pass, f1 zoom): the zoom and the
// field of view derived from it and the pass's viewport height. Answers the
// double arctangent it took, which the title's code leaves in f1.
double SetZoom(uint8_t* base, uint32_t pass, float zoom);

// sub_820AA4A8 CameraPass::FromViewport(r3 pass, r4 viewport, r5 entry)
// up to the pass update: the entry's eye, target, up, zoom, far plane and
// roll copied into the pass. False, with nothing written, when the entry
// does not exist (see from_view_entry.h); else true with `f1` the value the
// title's code leaves in f1 for the update's call.
bool FromViewport(uint8_t* base, uint32_t pass, uint32_t viewport_index, uint32_t entry_index, double& f1);

// sub_820AA1A8 CameraPasses::EnableForView() -> the guest address of the
// last pass it enabled (pass 9 or pass 4).
uint32_t EnableForView(uint8_t* base);

}  // namespace cameras
