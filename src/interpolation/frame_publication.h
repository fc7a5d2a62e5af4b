// The steps of the end of a draw that face the render thread: publishing the
// draw's replay frame through the hand-over slot, and the once-a-second and
// every-2-seconds lines about the blending.
#pragma once

#include "interpolation/draw_state.h"

namespace interpolation {

// Fills a frame (a spare one when publishing by tick) with the products of
// both passes' outputs, swaps it into the hand-over slot, and recycles or
// releases the frames it displaced or got back.
void PublishFrame(DrawState& state);

// The log_blend_state and log_moving_products lines, when due.
void WriteDrawDiagnostics(DrawState& state);

}  // namespace interpolation
