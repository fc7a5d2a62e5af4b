/*
 * Fetches the command list through the guest's own slot calls, runs a recorder on it and submits
 * the units it returns to the layer queue. The calls share the guest registers: each result is
 * left in r3 and read from there. Both entry points check the diagnostics first, then push the
 * frame, fetch, record, submit and pop the frame, on refusal too.
 */
#include "cameras/submission.h"

#include "command_list/slot_diagnostics.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "records/camera_recording.h"
#include "records/guest_call.h"

namespace cameras {

namespace rec = camera_recording;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Read again for each fetch, so a change made by an earlier guest call is seen.
uint32_t RenderOwner(uint8_t* base) { return guest::load_be<uint32_t>(base, rec::kRenderOwner); }

// Owner slot 8, then context slot `slot`: the low word of what it returns.
uint32_t FromContext(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t owner_return, uint32_t context_return) {
    game_core::CallSlot(ctx, base, RenderOwner(base), rec::kOwnerContextSlot, owner_return);
    // The context returned in r3 by the owner's call is the object of this one.
    game_core::CallSlot(ctx, base, Low(ctx.r3), slot, context_return);
    return Low(ctx.r3);
}

// LayerQueue::Submit(unit, layer) with f1 the near depth, in scalar mode.
void Submit(PPCContext& ctx, uint8_t* base, uint32_t owner_return, uint32_t context_return, uint32_t submit_return,
            uint32_t unit, uint32_t layer) {
    const uint32_t queue = FromContext(ctx, base, rec::kContextQueueSlot, owner_return, context_return);
    // The mode and the arguments are set only after the queue is fetched, since those guest calls
    // may change the same registers.
    guest::ClearFlushMode(ctx);
    ctx.f1 = ppc_ops::Lfs(base, rec::kNearDepthWord);
    ctx.r4 = unit;
    ctx.r5 = layer;
    game_core::CallSlot(ctx, base, queue, rec::kQueueSubmitSlot, submit_return);
}

}  // namespace

bool RecordPass(PPCContext& ctx, uint8_t* base, const uint32_t (&list_calls)[2], const Route& route,
                PassRecorder record) {
    if (command_list::SlotDiagnosticsOn()) return false;
    const game_core::WholeSavedFrame saved = game_core::PushWholeSaved(ctx, base, rec::kPassFrame);
    const uint32_t list = FromContext(ctx, base, rec::kContextListSlot, list_calls[0], list_calls[1]);
    const std::optional<Submissions> recorded = record(list);
    if (recorded) {
        // Route has two entries, so count must not exceed 2. A count of 0 submits nothing and
        // still returns true.
        for (uint32_t i = 0; i < recorded->count; ++i) {
            Submit(ctx, base, route.queue[i][0], route.queue[i][1], route.submit[i], recorded->units[i],
                   recorded->layers[i]);
        }
    }
    game_core::PopWholeSaved(ctx, saved);
    return recorded.has_value();
}

bool RecordAndSubmit(PPCContext& ctx, uint8_t* base, uint32_t frame_size, const uint32_t (&returns)[5],
                     uint32_t layer, UnitRecorder record) {
    if (command_list::SlotDiagnosticsOn()) return false;
    const game_core::WholeSavedFrame saved = game_core::PushWholeSaved(ctx, base, frame_size);
    const uint32_t list = FromContext(ctx, base, rec::kContextListSlot, returns[0], returns[1]);
    const std::optional<uint32_t> unit = record(list);
    // The optional, not a zero address, marks a refusal; a given unit is submitted exactly once,
    // with a freshly fetched queue.
    if (unit) Submit(ctx, base, returns[2], returns[3], returns[4], *unit, layer);
    game_core::PopWholeSaved(ctx, saved);
    return unit.has_value();
}

}  // namespace cameras
