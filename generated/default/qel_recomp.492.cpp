// Translated functions: the course mesh's free. The record at r3 holds the
// scratch block (+0) and the mesh file's buffer (+4); each is released with
// VirtualFree (0x82295330), size 0 and type 0x8000, and its word cleared.
// The record's state word (+8) is left as it was. A file still being read
// (state 1 and a read outstanding) is left to its read's completion.
#include "qel_pch.h"

#include "guest_frames.h"
#include "track_collision/deferred_release.h"

namespace {

constexpr uint32_t kMemRelease = 0x8000;

using guest_frames::Open;
using guest_frames::Close;

}  // namespace

// sub_820F6940 TrackMesh::Free(r3 record): the scratch block's 8,192-byte
// page (its word +4), then the block itself, then the file. r3 = the file's
// release result, 0 when the record had no file.
PPC_FUNC_IMPL(__imp__sub_820F6940) {
    Open(ctx, base, 96, 1);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + 0);
    if (static_cast<uint32_t>(ctx.r11) != 0) {
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + 4);
        ctx.r4 = 0;
        ctx.r5 = 0;
        ctx.r5 = ctx.r5 | kMemRelease;
        ctx.lr = 0x820F6974;
        sub_82295330(ctx, base);  // VirtualFree(the scratch page)
        ctx.r3 = PPC_LOAD_U32(ctx.r31 + 0);
        ctx.r4 = 0;
        ctx.r5 = 0;
        ctx.r5 = ctx.r5 | kMemRelease;
        ctx.lr = 0x820F6988;
        sub_82295330(ctx, base);  // VirtualFree(the scratch block)
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + 0, ctx.r11);
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + 4);
    if (static_cast<uint32_t>(ctx.r3) != 0) {
        // qel-fix: a prepared record's buffer that the archive may still be
        // writing is released by its read's completion instead.
        if (track_collision::LeaveReleaseToCompletion("TrackMesh::Free", "mesh", base, static_cast<uint32_t>(ctx.r31),
                                                      static_cast<uint32_t>(ctx.r31 + 8), static_cast<uint32_t>(ctx.r3))) {
            ctx.r3 = 0;
        } else {
            ctx.r4 = 0;
            ctx.r5 = 0;
            ctx.r5 = ctx.r5 | kMemRelease;
            ctx.lr = 0x820F69A4;
            sub_82295330(ctx, base);  // VirtualFree(the file)
        }
        ctx.r11 = 0;
        PPC_STORE_U32(ctx.r31 + 4, ctx.r11);
    }  // without a file r3 is left at the file word, 0
    Close(ctx, base, 96, 1);
}
