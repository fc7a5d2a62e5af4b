// Translated functions: TextList::Reserve, a text list's item array
// reallocated at a new capacity with the items it keeps copied over, and
// TextItem::CopyQueued, the copy of a queued item (its node, its matrix
// through Matrix::Copy and the nine words from +80).
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_walk.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"
#include "ui_movie_text_items.h"

namespace wk = ui_movies::walk;
namespace ti = ui_movies::text_item;
namespace frames = ui_movies::walk::frames;
namespace sites = ui_movies::walk::sites;

using namespace ppc_ops;

// sub_8259EC58 TextList::Reserve(r3 list, r4 capacity): nothing at the
// list's own capacity; otherwise capacity x 128 + 16 bytes from array new
// (0xFFFFFFFF from 0x2000000 items), the count word and the items made when
// given, the first min(old, new) items copied, the old array deleted when
// there is one, and the new items and capacity stored; the count stays. r31
// the list, r30 the capacity, r29 the new items, r28 the copies left, r27
// and r26 the copies' destination and source.
PPC_FUNC_IMPL(__imp__sub_8259EC58) {
    guest_frames::Open(ctx, base, frames::kReserve, frames::kReserveSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + 4);                               // lwz r11,4(r31)
    if (U32(ctx.r30) == U32(ctx.r11)) {                                     // cmplw cr6,r30,r11; beq cr6
        guest_frames::Close(ctx, base, frames::kReserve, frames::kReserveSaved);
        return;
    }
    ctx.r11 = Lis(wk::kOversizedItems);                                     // lis r11,512
    Cmplw(ctx.cr6, U32(ctx.r30), U32(ctx.r11));                             // cmplw cr6,r30,r11
    if (ctx.cr6.lt) {                                                       // bge cr6
        ctx.r3 = Rlwinm(ctx.r30, ti::kShift, 0, 24);                        // rlwinm r3,r30,7,0,24
        ctx.r3 = U32(ctx.r3 + ti::kHeader);                                 // addi r3,r3,16
    } else {
        ctx.r3 = 0xFFFFFFFFFFFFFFFFull;                                     // li r3,-1
    }
    Call(ctx, base, &sub_825A6940, sites::kReserveNew);                     // bl operator new[]
    ctx.r29 = 0;                                                            // li r29,0
    if (U32(ctx.r3) != 0) {                                                 // cmplwi cr6,r3,0; beq cr6
        PPC_STORE_U32(U32(ctx.r3) + 0, U32(ctx.r30));                       // stw r30,0(r3)
        ctx.r29 = U32(ctx.r3 + ti::kHeader);                                // addi r29,r3,16
        ctx.r8 = U32(ctx.r29);                                              // mr r8,r29
        for (ctx.r7 = U32(ctx.r30); U32(ctx.r7) != 0; ctx.r7 = U32(ctx.r7 - 1)) {  // mr. r7,r30 ... addic.
            ui_movie_text_items::Make(ctx, base, U32(ctx.r8));
            ctx.r8 = U32(ctx.r8 + ti::kBytes);                              // addi r8,r8,128
        }
    }
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + 4);                               // lwz r28,4(r31)
    Cmplw(ctx.cr6, U32(ctx.r30), U32(ctx.r28));                             // cmplw cr6,r30,r28
    if (ctx.cr6.lt) ctx.r28 = U32(ctx.r30);                                 // bge cr6; mr r28,r30
    ctx.r27 = U32(ctx.r29);                                                 // mr r27,r29
    ctx.r26 = PPC_LOAD_U32(U32(ctx.r31) + 0);                               // lwz r26,0(r31)
    for (; U32(ctx.r28) != 0; ctx.r28 = U32(ctx.r28 - 1)) {                 // cmplwi; beq ... addic. r28,r28,-1
        ctx.r4 = U32(ctx.r26);                                              // mr r4,r26
        ctx.r3 = U32(ctx.r27);                                              // mr r3,r27
        Call(ctx, base, &sub_8259E620, sites::kReserveCopy);                // bl TextItem::CopyQueued
        ctx.r27 = U32(ctx.r27 + ti::kBytes);                                // addi r27,r27,128
        ctx.r26 = U32(ctx.r26 + ti::kBytes);                                // addi r26,r26,128
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + 0);                                // lwz r3,0(r31)
    if (U32(ctx.r3) != 0) {                                                 // cmplwi cr6,r3,0; beq cr6
        ctx.r4 = wk::kDeleteFlags;                                          // li r4,3
        Call(ctx, base, &sub_8211AF90, sites::kReserveDelete);              // bl TextItem::DeleteArray
    }
    PPC_STORE_U32(U32(ctx.r31) + 0, U32(ctx.r29));                          // stw r29,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + 4, U32(ctx.r30));                          // stw r30,4(r31)
    guest_frames::Close(ctx, base, frames::kReserve, frames::kReserveSaved);
}

// sub_8259E620 TextItem::CopyQueued(r3 destination, r4 source) -> r3 the
// destination: +0, the matrix at +16 through Matrix::Copy, the nine words
// +80 to +112; +4 to +15 and +116 on stay. r31 the destination, r30 the
// source.
PPC_FUNC_IMPL(__imp__sub_8259E620) {
    guest_frames::Open(ctx, base, frames::kCopyQueued, frames::kCopyQueuedSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ti::kNode);                       // lwz r11,0(r30)
    PPC_STORE_U32(U32(ctx.r31) + ti::kNode, U32(ctx.r11));                  // stw r11,0(r31)
    ctx.r4 = U32(ctx.r30 + ti::kMatrix);                                    // addi r4,r30,16
    ctx.r3 = U32(ctx.r31 + ti::kMatrix);                                    // addi r3,r31,16
    Call(ctx, base, &sub_820A0AC0, sites::kCopyQueuedMatrix);               // bl Matrix::Copy
    for (uint32_t w = 0; w < wk::kCopiedItemWords; ++w) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + ti::kDepth + 4 * w);          // lwz r11,80+4w(r30)
        PPC_STORE_U32(U32(ctx.r31) + ti::kDepth + 4 * w, U32(ctx.r11));     // stw r11,80+4w(r31)
    }
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    guest_frames::Close(ctx, base, frames::kCopyQueued, frames::kCopyQueuedSaved);
}
