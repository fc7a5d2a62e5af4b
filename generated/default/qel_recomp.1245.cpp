// Translated functions: the options screens' two level node helpers, which
// the in-race menus' audio and adjustment rows use too. Each touches only
// the row node it is given.
//   sub_821BEA48 OptionsMenu::SetEntryFromLevel  (row node, value): child 3's x = 16 - trunc(float(value + 10) x K)
//   sub_821BE5A8 OptionsMenu::SetLevelBar        (row node, level): children 22 to 36 shown up to the level
//
// K is the title's single at 0x8200A6AC; the product is rounded to single
// and the truncation saturates (a NaN gives 0x80000000). Frames: 112 bytes
// with r31 down to r27 saved; the conversion doubleword at 80(r1).
#include <cstdint>

#include "guest_frames.h"
#include "pause_menu_two_steps.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu_two.h"

using namespace ppc_ops;
using namespace pause_menu_two_names;

// sub_821BEA48 OptionsMenu::SetEntryFromLevel(r3 the row node, r4 the value).
PPC_FUNC_IMPL(__imp__sub_821BEA48) {
    guest_frames::Open(ctx, base, steps::kFrame, steps::kSaved);
    ctx.r31 = ctx.r4;                                                         // mr r31,r4
    ctx.r30 = steps::Child(ctx, base, ctx.r3, ln::kForceMark, fn::kSetEntryFromLevel + 0x1C);
    const double x = steps::MarkPosition(ctx, base, ctx.r31);
    Stfs(base, U32(ctx.r30) + wd::kNodeX, x);                                 // stfs f0,12(r30)
    guest_frames::Close(ctx, base, steps::kFrame, steps::kSaved);
}

// sub_821BE5A8 OptionsMenu::SetLevelBar(r3 the row node, r4 the level): for
// k = 1 to 15, child 21 + k shown when k <= level (signed).
PPC_FUNC_IMPL(__imp__sub_821BE5A8) {
    guest_frames::Open(ctx, base, steps::kFrame, steps::kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    for (ctx.r29 = 1; U32(ctx.r29) <= ln::kLevels; ctx.r29 = U32(ctx.r29 + 1)) {
        const uint32_t segment =
            steps::Child(ctx, base, ctx.r31, U32(ctx.r29) + ln::kFirstSegment - 1, fn::kSetLevelBar + 0x24);
        ctx.r11 = S32(ctx.r29) <= S32(ctx.r30) ? 1u : 0u;                     // cmpw cr6,r29,r30; mfcr; rlwinm
        PPC_STORE_U32(segment + wd::kVisible, U32(ctx.r11));                  // stw r11,80(r3)
    }
    guest_frames::Close(ctx, base, steps::kFrame, steps::kSaved);
}
