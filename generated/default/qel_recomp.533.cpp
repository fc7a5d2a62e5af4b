// Translated functions: normalising a route position along a path.
// NormalizeForwardPath steps ahead while the offset is at or past its
// section's slice count, by StepAlongPath and, where the path names no ahead
// link, by StepForward, then hands what is left to NormalizeForward with the
// mask list; NormalizePath is Normalize with it going ahead. The route in
// r31, the position in r30, the step amount in the frame word at +80.
//
// Mended alike in the native: the path loop tests the positions it passes
// with track_route::LoopGuard and ends on a repeat as where no next section
// exists (the last slice, r3 0), with one error line.
#include "qel_pch.h"

#include "guest_frames.h"
#include "route_normalise_steps.h"

using namespace route_normalise;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr uint32_t kForwardPathFrame = 128;
constexpr uint32_t kNormalizePathFrame = 112;

}  // namespace

// sub_820F9F58 TrackRoute::NormalizeForwardPath(r3 route, r4 position, r5
// path or 0, r6 mask list or 0): r3 1 when the offset lies inside its section.
PPC_FUNC_IMPL(__imp__sub_820F9F58) {
    Open(ctx, base, kForwardPathFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    bool done = false;
    if (static_cast<uint32_t>(ctx.r29) != 0) {
        track_route::LoopGuard guard;
        for (;;) {
            CountAndOffset(ctx, base);
            PPC_STORE_U32(ctx.r1 + kStepAmount, static_cast<uint32_t>(ctx.r11));
            if (S32(ctx.r10) < S32(ctx.r11)) {
                ctx.r3 = 1;
                done = true;
                break;
            }
            if (Repeats(ctx, base, guard, "TrackRoute::NormalizeForwardPath")) {
                ClampAtEnd(ctx, base);
                done = true;
                break;
            }
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = static_cast<uint32_t>(ctx.r1 + kStepAmount);
            ctx.r6 = ctx.r29;
            ctx.lr = 0x820F9FA0;
            sub_820F8C58(ctx, base);  // TrackRoute::StepAlongPath
            if (static_cast<uint32_t>(ctx.r3) != 0) continue;
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = static_cast<uint32_t>(ctx.r1 + kStepAmount);
            ctx.lr = 0x820F9FB4;
            sub_820F8B48(ctx, base);  // TrackRoute::StepForward
            if (static_cast<uint32_t>(ctx.r3) == 0) break;
        }
    }
    if (!done) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r28;
        ctx.lr = 0x820F9FD0;
        sub_820F9EA8(ctx, base);  // TrackRoute::NormalizeForward
    }
    Close(ctx, base, kForwardPathFrame, 4);
}

// sub_820FA0F8 TrackRoute::NormalizePath(r3 route, r4 position, r5 path or
// 0, r6 mask list or 0): r3 1 when the position is normal on return, else 0.
PPC_FUNC_IMPL(__imp__sub_820FA0F8) {
    Open(ctx, base, kNormalizePathFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    const Standing standing = StandingOf(ctx, base);
    if (standing == Standing::kNormal) {
        ctx.r3 = 1;
    } else if (standing == Standing::kOutsideRoute) {
        Reset(ctx, base);
    } else {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.lr = 0x820FA16C;
        sub_820F9320(ctx, base);  // TrackRoute::NormalizeBack
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = ctx.r29;
            ctx.r6 = ctx.r28;
            ctx.lr = 0x820FA188;
            sub_820F9F58(ctx, base);  // TrackRoute::NormalizeForwardPath
        }
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r3 = 1;
        } else if (StandingOf(ctx, base) == Standing::kNormal) {
            ctx.r3 = 0;
        } else {
            Reset(ctx, base);
        }
    }
    Close(ctx, base, kNormalizePathFrame, 4);
}
