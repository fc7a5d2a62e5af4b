// Translated functions: the car specification's block 1 (record +0 to +639)
// and its two inner runs, at +264 and +368.
#include "qel_pch.h"

#include "guest_frames.h"
#include "word_runs.h"

PPC_FUNC(sub_820C9750);  // CarSpec::SwapVector
PPC_FUNC(sub_820C9F10);  // CarSpec::SwapMatrix
PPC_FUNC(sub_820CA480);  // CarSpec::Swap5
PPC_FUNC(sub_820CA550);  // CarSpec::Swap3

using word_runs::ReverseRun;
using word_runs::CallAt;

// CarSpec::SwapBlock1At368 (0x820CA198): r3 = record + 368; 40 words.
PPC_FUNC_IMPL(__imp__sub_820CA198) { ReverseRun(ctx, base, ctx.r3, 40); }

// CarSpec::SwapBlock1At264 (0x820CA2F8): r3 = record + 264; Swap3 at +0 and
// +16, then its own words +32 to +91. Frame 96 bytes, r31 kept.
PPC_FUNC_IMPL(__imp__sub_820CA2F8) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    CallAt(ctx, base, sub_820CA550, 0, 0x820CA314);
    CallAt(ctx, base, sub_820CA550, 16, 0x820CA31C);
    ReverseRun(ctx, base, ctx.r31 + 32, 15);
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, 96, 1);
}

// CarSpec::SwapBlock1 (0x820CA5D0): r3 = record; the five vectors, the two
// matrices, the two fives, the run at +264, the three at +356, the run at
// +368 and its own 28 words at +528. Frame 96 bytes, r31 kept.
PPC_FUNC_IMPL(__imp__sub_820CA5D0) {
    guest_frames::Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    CallAt(ctx, base, sub_820C9750, 16, 0x820CA5EC);
    CallAt(ctx, base, sub_820C9750, 32, 0x820CA5F4);
    CallAt(ctx, base, sub_820C9750, 48, 0x820CA5FC);
    CallAt(ctx, base, sub_820C9750, 64, 0x820CA604);
    CallAt(ctx, base, sub_820C9750, 80, 0x820CA60C);
    CallAt(ctx, base, sub_820C9F10, 96, 0x820CA614);
    CallAt(ctx, base, sub_820C9F10, 160, 0x820CA61C);
    CallAt(ctx, base, sub_820CA480, 224, 0x820CA624);
    CallAt(ctx, base, sub_820CA480, 244, 0x820CA62C);
    CallAt(ctx, base, sub_820CA2F8, 264, 0x820CA634);
    CallAt(ctx, base, sub_820CA550, 356, 0x820CA63C);
    CallAt(ctx, base, sub_820CA198, 368, 0x820CA644);
    ReverseRun(ctx, base, ctx.r31 + 528, 28);
    guest_frames::Close(ctx, base, 96, 1);
}
