// Translated functions: the course route's free. The record at r3 holds the
// route file's buffer (+0), the slice total (+4) and the state (+8): the
// state is cleared first, then the buffer released with VirtualFree
// (0x82295330), size 0 and type 0x8000, even when the word is 0, and the
// word cleared. The slice total is left as it was. A file still being read
// (state 1 and a read outstanding) is left to its read's completion.
#include "qel_pch.h"

#include "guest_frames.h"
#include "track_collision/deferred_release.h"

namespace {

constexpr uint32_t kMemRelease = 0x8000;

using guest_frames::Open;
using guest_frames::Close;

}  // namespace

// sub_820F8618 TrackRoute::Free(r3 record): r3 = the release's result.
PPC_FUNC_IMPL(__imp__sub_820F8618) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    // qel-fix: a prepared record's buffer that the archive may still be
    // writing is released by its read's completion instead.
    const bool deferred = track_collision::LeaveReleaseToCompletion(
        "TrackRoute::Free", "route", base, static_cast<uint32_t>(ctx.r31), static_cast<uint32_t>(ctx.r31 + 8),
        PPC_LOAD_U32(ctx.r31 + 0));
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 8, ctx.r11);
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
    if (deferred) {
        ctx.r3 = 0;
    } else {
        ctx.r4 = 0;
        ctx.r5 = 0;
        ctx.r5 = ctx.r5 | kMemRelease;
        ctx.lr = 0x820F8648;
        sub_82295330(ctx, base);  // VirtualFree(the file)
    }
    ctx.r11 = 0;
    PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    Close(ctx, base, 96, 1);
}
