// The adapters of the viewport and the clear recorders: the list fetched and
// the unit submitted through RecordAndSubmit in the translated function's
// frame with its five return addresses; the translated function when the
// native steps aside (a slot diagnostic on, or the list refuses).
#include "cameras/submission.h"
#include "cameras/unit_recorders.h"
#include "qel_pch.h"
#include "records/camera_recording.h"

namespace hooks {

namespace rec = camera_recording;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The native part alone: true when the viewport was recorded and submitted.
bool RecordViewportNatively(PPCContext& ctx, uint8_t* base, uint32_t pass, uint32_t layer) {
    cameras::RecordViewportCalls calls{base, pass};
    return cameras::RecordAndSubmit(ctx, base, rec::kViewportFrame, rec::kViewportReturns, layer, calls);
}

}  // namespace

void CameraPassRecordViewport(PPCContext& ctx, uint8_t* base) {
    const uint32_t pass = Low(ctx.r3), layer = Low(ctx.r4);
    if (RecordViewportNatively(ctx, base, pass, layer)) return;
    ctx.r3 = pass;
    ctx.r4 = layer;
    __imp__sub_820A0978(ctx, base);
}

void RecordClear(PPCContext& ctx, uint8_t* base) {
    const uint32_t layer = Low(ctx.r4), flags = Low(ctx.r5), colour = Low(ctx.r6), depth = Low(ctx.r7);
    auto record = [base, &flags, &colour, &depth](uint32_t list) {
        return cameras::RecordClear(base, list, flags, colour, depth);
    };
    if (cameras::RecordAndSubmit(ctx, base, rec::kClearFrame, rec::kClearReturns, layer, record)) return;
    ctx.r4 = layer;
    ctx.r5 = flags;
    ctx.r6 = colour;
    ctx.r7 = depth;
    __imp__sub_8209FA38(ctx, base);
}

}  // namespace hooks
