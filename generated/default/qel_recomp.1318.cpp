// Translated functions: UiMovie::QueueText, a text node composed into its
// context and queued as a text item with the context's matrix, colour and
// clip and its depth, and TextList::Append, which grows a full list to twice
// its capacity before it copies the item into the next slot.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_walk.h).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"
#include "title_word_loads.h"
#include "ui_movie_text_items.h"

namespace wk = ui_movies::walk;
namespace dc = ui_movies::draw_context;
namespace ti = ui_movies::text_item;
namespace frames = ui_movies::walk::frames;
namespace sites = ui_movies::walk::sites;

using namespace ppc_ops;
using title_word_loads::LoadK;

// sub_8259F770 UiMovie::QueueText(r3 context, r4 container, r5 node, r6
// sum, 64 bits): the node's transform applied; with a text list in the
// context, the temporary item at r1 + 96 made, filled, appended and cleared.
// r31 the context, r30 the node, r29 the sum.
PPC_FUNC_IMPL(__imp__sub_8259F770) {
    guest_frames::Open(ctx, base, frames::kQueueText, frames::kQueueTextSaved);
    EnterScalar(ctx);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                  // mr r30,r5
    ctx.r29 = ctx.r6;                                                       // mr r29,r6
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    Call(ctx, base, &sub_8259E6C8, sites::kQueueTextTransform);             // bl UiMovie::ApplyTransform
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dc::kTextList);                   // lwz r11,100(r31)
    if (U32(ctx.r11) == 0) {                                                // cmplwi cr6,r11,0; beq cr6
        guest_frames::Close(ctx, base, frames::kQueueText, frames::kQueueTextSaved);
        return;
    }
    const uint32_t item = U32(ctx.r1 + frames::kTemporaryItem);
    ui_movie_text_items::Make(ctx, base, item);
    PPC_STORE_U32(item + ti::kNode, U32(ctx.r30));                          // stw r30,96(r1)
    ctx.r4 = U32(ctx.r31);                                                  // mr r4,r31
    ctx.r3 = U32(item + ti::kMatrix);                                       // addi r3,r1,112
    Call(ctx, base, &sub_820A0AC0, sites::kQueueTextMatrix);                // bl Matrix::Copy
    EnterScalar(ctx);
    // The depth: the sum as a signed 64-bit integer, times the depth scale.
    PPC_STORE_U64(U32(ctx.r1) + frames::kSumWord, ctx.r29);                 // std r29,80(r1)
    ctx.f0 = Lfd(base, U32(ctx.r1) + frames::kSumWord);                     // lfd f0,80(r1)
    ctx.f0 = Fcfid(ctx.f0);                                                 // fcfid f0,f0
    ctx.f13 = LoadK(ctx, base, wk::words::kDepthScale);                     // lfs f13,5408(r11)
    ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                        // fmuls f0,f0,f13
    Stfs(base, item + ti::kDepth, ctx.f0);                                  // stfs f0,176(r1)
    for (uint32_t w = 0; w < 4; ++w) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dc::kColour + 4 * w);         // lwz r11,80+4w(r31)
        PPC_STORE_U32(item + ti::kColour + 4 * w, U32(ctx.r11));            // stw r11,180+4w(r1)
    }
    for (uint32_t w = 0; w < wk::kClipWords; ++w) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + dc::kClip + 4 * w);           // lwz r11,64+4w(r31)
        PPC_STORE_U32(item + ti::kClip + 4 * w, U32(ctx.r11));              // stw r11,196+4w(r1)
    }
    ctx.r4 = item;                                                          // addi r4,r1,96
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + dc::kTextList);                    // lwz r3,100(r31)
    Call(ctx, base, &sub_8259F700, sites::kQueueTextAppend);                // bl TextList::Append
    ui_movie_text_items::Clear(ctx, base, item);
    guest_frames::Close(ctx, base, frames::kQueueText, frames::kQueueTextSaved);
}

// sub_8259F700 TextList::Append(r3 list, r4 item): at count >= capacity
// (unsigned) the list reserved at twice its capacity; then the count
// raised and the item copied into the slot it had. r31 the list, r30 the
// item.
PPC_FUNC_IMPL(__imp__sub_8259F700) {
    guest_frames::Open(ctx, base, frames::kAppend, frames::kAppendSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + 8);                               // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + 4);                               // lwz r10,4(r31)
    Cmplw(ctx.cr6, U32(ctx.r11), U32(ctx.r10));                             // cmplw cr6,r11,r10
    if (!ctx.cr6.lt) {                                                      // blt cr6
        ctx.r4 = Rlwinm(ctx.r10, 1, 0, 30);                                 // rlwinm r4,r10,1,0,30
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_8259EC58, sites::kAppendReserve);              // bl TextList::Reserve
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + 8);                               // lwz r11,8(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + 0);                               // lwz r10,0(r31)
    ctx.r9 = Rlwinm(ctx.r11, ti::kShift, 0, 24);                            // rlwinm r9,r11,7,0,24
    ctx.r8 = U32(ctx.r11 + 1);                                              // addi r8,r11,1
    ctx.r3 = U32(ctx.r10 + ctx.r9);                                         // add r3,r10,r9
    PPC_STORE_U32(U32(ctx.r31) + 8, U32(ctx.r8));                           // stw r8,8(r31)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    Call(ctx, base, &sub_8259E620, sites::kAppendCopy);                     // bl TextItem::CopyQueued
    guest_frames::Close(ctx, base, frames::kAppend, frames::kAppendSaved);
}
