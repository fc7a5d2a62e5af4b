// The viewports natively: the user's eye, target, up and centre set, the
// twenty entries derived from them, and the entries' zoom and roll. Each
// takes the guest memory base first and 32-bit guest addresses, and writes
// the words the title's functions write, bit for bit.
#pragma once

#include <cstdint>

namespace cameras {

// sub_820AA550 Viewport::UpdateEntries(r3 viewport) -> viewport + 1280.
// Runs the rear view's normalisation with the flush bits set; calls
// CameraPasses::Mode(1) natively.
uint32_t ViewportUpdateEntries(uint8_t* base, uint32_t viewport);

// sub_820AAE40 Viewport::Update(r3 viewport) -> viewport + 1280.
uint32_t ViewportUpdate(uint8_t* base, uint32_t viewport);

// sub_820AAE48 Viewport::Set(r3 viewport, r4 eye, r5 target, r6 up, r7
// centre) -> viewport + 1280. The four vectors are read and written as the
// title's lvx/stvx do: at their addresses with the low four bits cleared.
uint32_t ViewportSet(uint8_t* base, uint32_t viewport, uint32_t eye, uint32_t target, uint32_t up,
                     uint32_t centre);

// sub_820AAF68 Viewport::LookAt(r3 viewport, r4 eye, r5 target) ->
// viewport + 1280: up (z, u, z, u) and the centre at the target.
uint32_t ViewportLookAt(uint8_t* base, uint32_t viewport, uint32_t eye, uint32_t target);

// sub_820AAE90 Viewport::SetZoom(r3 viewport, f1 zoom) -> the arctangent
// the title's function leaves in f1 (its callers do not use it).
double ViewportSetZoom(uint8_t* base, uint32_t viewport, double zoom);

// sub_820AA2D0 Viewport::SetRoll(r3 viewport, f1 roll). An angle the
// reduction cannot bring into range (2^27 or more in size, or infinite) is
// stored as far as it went, with an error line.
void ViewportSetRoll(uint8_t* base, uint32_t viewport, double roll);

// sub_820AA430 Viewports::Release(): true when the table block and both
// viewports are page blocks of the native heap, then freed (viewport 0,
// viewport 1, the table) and the table word 0; false, with nothing done,
// when any of them is not, and the translated function must run.
bool ReleaseViewports(uint8_t* base);

}  // namespace cameras
