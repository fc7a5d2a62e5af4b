// Message and tick-handler delivery on the main guest thread: the title's
// message pump and tick dispatch, so that a render-only pass draws the game
// again without advancing it. Around every handler call the current handler
// is kept for the blending and the input logs, the debugging hooks run and
// the diagnostic tallies are kept.
#pragma once

#include <cstdint>
#include <string>

#include "kivo/ppc_context.h"

namespace frame_pacing {

inline constexpr uint32_t kMessageUpdate = 0;
inline constexpr uint32_t kMessageDraw = 1;
// The pause handler's target: its call makes the next pass report paused.
inline constexpr uint32_t kPauseHandlerTarget = 0x8216CF08;

// Delivers the message copied at `message` to every module table of the
// pump record; with a filter, only to the targets it lists.
void Deliver(PPCContext& ctx, uint8_t* base, uint32_t pump, uint32_t message, const std::string* filter);

// The target of the tick handler being called, 0 between them.
uint32_t CurrentTickHandler();

// Forgets the counts, tallies and line times (tests).
void ResetMessageDeliveryForTesting();

}  // namespace frame_pacing
