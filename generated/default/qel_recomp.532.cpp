// Translated functions: normalising a route position. NormalizeBack steps
// back (TrackRoute::StepBack) while the offset is negative; NormalizeForward
// steps ahead while the offset is at or past its section's slice count, by
// StepForward or, with a mask list, by StepForwardMasked, which lets the
// first mask that selects an ahead link decide; Normalize resets a position
// outside the route and runs the two. Each keeps the route in r31 and the
// position in r30; the forward steps take the left section's slice count
// from the frame word at +80, StepForwardMasked its branch list at +80.
//
// Mended alike in the natives: each loop tests the positions it passes with
// track_route::LoopGuard and ends on a repeat as where no next section
// exists, with one error line; the mask list is scanned within the list
// bound (track_route::ListEntriesAllowed).
#include "qel_pch.h"

#include "guest_frames.h"
#include "route_normalise_steps.h"
#include "track_route/list_bound.h"

using namespace route_normalise;

namespace {

using guest_frames::Close;
using guest_frames::Open;

constexpr uint32_t kBackFrame = 96;
constexpr uint32_t kForwardFrame = 128;
constexpr uint32_t kMaskedFrame = 144;
constexpr int32_t kBranchList = 80;  // StepForwardMasked's 12-byte branch list
constexpr uint32_t kNormalizeFrame = 112;

}  // namespace

// sub_820F9320 TrackRoute::NormalizeBack(r3 route, r4 position): r3 1 when
// the offset is not negative on return, else 0.
PPC_FUNC_IMPL(__imp__sub_820F9320) {
    Open(ctx, base, kBackFrame, 2);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    track_route::LoopGuard guard;
    for (;;) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
        if (S32(ctx.r11) >= 0) {
            ctx.r3 = 1;
            break;
        }
        if (!Repeats(ctx, base, guard, "TrackRoute::NormalizeBack")) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.lr = 0x820F9350;
            sub_820F8A58(ctx, base);  // TrackRoute::StepBack
            if (static_cast<uint32_t>(ctx.r3) != 0) continue;
        }
        // No predecessor: a negative section resets the word, else offset 0.
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r30 + 0));
        ctx.r10 = 0;
        if (S32(ctx.r11) < 0) {
            PPC_STORE_U32(ctx.r30 + 0, static_cast<uint32_t>(ctx.r10));
        } else {
            PPC_STORE_U16(ctx.r30 + 2, static_cast<uint16_t>(ctx.r10));
        }
        ctx.r3 = 0;
        break;
    }
    Close(ctx, base, kBackFrame, 2);
}

// sub_820F93A0 TrackRoute::StepForwardMasked(r3 route, r4 position, r5
// address of the step amount, r6 mask list): r3 1 when a section was entered.
PPC_FUNC_IMPL(__imp__sub_820F93A0) {
    Open(ctx, base, kMaskedFrame, 4);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = ctx.r6;
    const uint32_t masks = static_cast<uint32_t>(ctx.r6);
    const uint32_t allowed = track_route::ListEntriesAllowed(masks, 4);
    bool entered = false;
    for (uint32_t scanned = 0;; ++scanned) {
        if (scanned == allowed) {  // mend: no zero word within the bound
            track_route::ReportUnendedList("a branch mask list", masks, allowed);
            break;
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r28 + 0);
        if (static_cast<uint32_t>(ctx.r11) == 0) break;
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
        ctx.r10 = PPC_LOAD_U16(ctx.r30 + 0);
        ctx.r10 = ppc_ops::Rlwinm(ctx.r10, 2, 14, 29);
        ctx.r5 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
        ctx.r3 = ctx.r31;
        ctx.r4 = static_cast<uint32_t>(ctx.r1 + kBranchList);
        ctx.r6 = ctx.r28;
        ctx.lr = 0x820F93F8;
        sub_820F8BD0(ctx, base);  // TrackRoute::BranchesMatching
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r11 = PPC_LOAD_U16(ctx.r1 + kBranchList + 0);
            PPC_STORE_U16(ctx.r30 + 0, static_cast<uint16_t>(ctx.r11));
            ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r30 + 2));
            ctx.r9 = PPC_LOAD_U32(ctx.r29 + 0);
            ctx.r10 = ctx.r10 - ctx.r9;
            PPC_STORE_U16(ctx.r30 + 2, static_cast<uint16_t>(ctx.r10));
            ctx.r3 = 1;
            entered = true;
            break;
        }
        ctx.r28 = static_cast<uint32_t>(ctx.r28 + 4);
    }
    if (!entered) {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r29;
        ctx.lr = 0x820F9440;
        sub_820F8B48(ctx, base);  // TrackRoute::StepForward
    }
    Close(ctx, base, kMaskedFrame, 4);
}

// sub_820F9EA8 TrackRoute::NormalizeForward(r3 route, r4 position, r5 mask
// list or 0): r3 1 when the offset lies inside its section on return.
PPC_FUNC_IMPL(__imp__sub_820F9EA8) {
    Open(ctx, base, kForwardFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    track_route::LoopGuard guard;
    for (;;) {
        CountAndOffset(ctx, base);
        PPC_STORE_U32(ctx.r1 + kStepAmount, static_cast<uint32_t>(ctx.r11));
        if (S32(ctx.r10) < S32(ctx.r11)) {
            ctx.r3 = 1;
            break;
        }
        if (Repeats(ctx, base, guard, "TrackRoute::NormalizeForward")) {
            ClampAtEnd(ctx, base);
            break;
        }
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.r5 = static_cast<uint32_t>(ctx.r1 + kStepAmount);
        if (static_cast<uint32_t>(ctx.r29) == 0) {
            ctx.lr = 0x820F9EF8;
            sub_820F8B48(ctx, base);  // TrackRoute::StepForward
        } else {
            ctx.r6 = ctx.r29;
            ctx.lr = 0x820F9F08;
            sub_820F93A0(ctx, base);  // TrackRoute::StepForwardMasked
        }
        if (static_cast<uint32_t>(ctx.r3) == 0) {
            ClampAtEnd(ctx, base);
            break;
        }
    }
    Close(ctx, base, kForwardFrame, 3);
}

// sub_820F9FE8 TrackRoute::Normalize(r3 route, r4 position, r5 mask list or
// 0): r3 1 when the position is normal on return, else 0.
PPC_FUNC_IMPL(__imp__sub_820F9FE8) {
    Open(ctx, base, kNormalizeFrame, 3);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    const Standing standing = StandingOf(ctx, base);
    if (standing == Standing::kNormal) {
        ctx.r3 = 1;
    } else if (standing == Standing::kOutsideRoute) {
        Reset(ctx, base);
    } else {
        ctx.r3 = ctx.r31;
        ctx.r4 = ctx.r30;
        ctx.lr = 0x820FA05C;
        sub_820F9320(ctx, base);  // TrackRoute::NormalizeBack
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r3 = ctx.r31;
            ctx.r4 = ctx.r30;
            ctx.r5 = ctx.r29;
            ctx.lr = 0x820FA074;
            sub_820F9EA8(ctx, base);  // TrackRoute::NormalizeForward
        }
        if (static_cast<uint32_t>(ctx.r3) != 0) {
            ctx.r3 = 1;
        } else if (StandingOf(ctx, base) == Standing::kNormal) {
            ctx.r3 = 0;  // clamped at the route's start or end
        } else {
            Reset(ctx, base);
        }
    }
    Close(ctx, base, kNormalizeFrame, 3);
}
