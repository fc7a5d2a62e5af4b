// How the recorders' adapters reach the command list and the layer queue:
// the render owner at 0x826BABA0, its slot 8 (the render context), the
// context's slot 1 (the list) and slot 2 (the layer queue), the queue's slot
// 4 (Submit). Each adapter makes these guest calls as the translated
// function makes them: inside the function's guest frame, with its return
// addresses, so that the guest memory words and the call logs come out the
// same whichever form ran.
#pragma once

#include <cstdint>
#include <optional>

#include "cameras/callback_ref.h"
#include "cameras/recording.h"
#include "kivo/ppc_context.h"

namespace cameras {

// The return addresses of one pass's submission calls in the translated
// begin or end: for unit 0 and unit 1 the owner slot-8 and context slot-2
// calls that fetch the queue and the queue slot-4 call; the end's
// render-target lookup (0 for the begin). Unused entries are 0.
struct Route {
    uint32_t queue[2][2];
    uint32_t submit[2];
    uint32_t lookup;
};

using PassRecorder = CallbackRef<std::optional<Submissions>(uint32_t list)>;
using UnitRecorder = CallbackRef<std::optional<uint32_t>(uint32_t list)>;

// A begin or an end: false at once while a slot-allocation diagnostic is on;
// else, in a 176-byte guest frame, the list is fetched (return addresses
// `list_calls`), `record` runs on it and the units it recorded are submitted
// by `route`. True when `record` gave a value; false when it refused (the
// list was fetched, nothing written). r1 and LR are given back.
bool RecordPass(PPCContext& ctx, uint8_t* base, const uint32_t (&list_calls)[2], const Route& route,
                PassRecorder record);

// One unit (the viewport, a clear): the same in a frame of `frame_size`
// bytes with the five return addresses of owner slot 8, context slot 1,
// owner slot 8, context slot 2 and queue slot 4; the unit goes to the queue
// with `layer`.
bool RecordAndSubmit(PPCContext& ctx, uint8_t* base, uint32_t frame_size, const uint32_t (&returns)[5],
                     uint32_t layer, UnitRecorder record);

}  // namespace cameras
