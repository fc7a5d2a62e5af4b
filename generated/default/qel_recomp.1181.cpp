// Translated functions: two of the load's steps on the movie record: the
// text ids of copy 0's text nodes cleared (every "TXT" chunk after the
// working scene, up to the end chunk), and the text table's records freed
// (each record's page and the record) with the count set to 0.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(um::fn::kVirtualFree == 0x82295330u && um::fn::kOperatorDelete == 0x825A70E8u);

}  // namespace

// sub_8211A6C0 UiMovie::ClearTextIds(r3 movie): from the working scene's
// chunk, chunk by chunk (each plus its size) until the "TRM" chunk: a "TXT"
// chunk's text id +108 := 0. The scene chunk itself is not changed; only
// copy 0 is walked. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211A6C0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + mv::kScenes);                        // lwz r11,16(r3)
    ctx.r9 = Join(Lis(um::tag::kText), Low(um::tag::kText));                  // lis r9,21592; ori r9,r9,21504
    ctx.r8 = Join(Lis(um::tag::kEnd), Low(um::tag::kEnd));                    // lis r8,21586; ori r8,r8,19712
    ctx.r7 = 0;                                                               // li r7,0
    do {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + um::chunk::kSize);              // lwz r10,4(r11)
        // qel-fix: a size word of 0 would hold the walk on one chunk for ever
        // (the loader refuses such files; the walk stops all the same).
        if (U32(ctx.r10) == 0) return;
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                     // add r11,r11,r10
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + um::chunk::kTag);               // lwz r10,0(r11)
        if (U32(ctx.r10) == U32(ctx.r9)) {                                    // cmplw cr6,r10,r9; bne cr6
            PPC_STORE_U32(U32(ctx.r11) + um::text::kTextId, U32(ctx.r7));     // stw r7,108(r11)
        }
    } while (U32(ctx.r10) != U32(ctx.r8));                                    // cmplw cr6,r10,r8; bne cr6
}

// sub_8211AC90 UiMovie::FreeTexts(r3 movie): for each pair i below the text
// table's count, in order: the record's page released (VirtualFree with
// 0x8000) and the record to operator delete; then the count 0, the pairs'
// words left. r31 the movie, r30 i, r29 the record.
PPC_FUNC_IMPL(__imp__sub_8211AC90) {
    guest_frames::Open(ctx, base, frames::kFreeTexts, frames::kFreeTextsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = 0;                                                              // li r30,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kTextCount);                // addis; lwz r11,-24628(r11)
        if (U32(ctx.r30) >= U32(ctx.r11)) break;                              // cmplw cr6,r30,r11; bge cr6
        ctx.r10 = Rlwinm(ctx.r30, um::pairs::kPairShift, 0, 28);              // rlwinm r10,r30,3,0,28
        ctx.r10 = U32(ctx.r10 + ctx.r31);                                     // add r10,r10,r31
        ctx.r29 = PPC_LOAD_U32(U32(ctx.r10) + mv::kTextTable + um::pairs::kValue);  // lwz r29,-25648(r10)
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r29) + mv::kTextPage);                  // lwz r3,0(r29)
        ctx.r5 = um::kRelease;                                                // li r5,0; ori r5,r5,32768
        ctx.r4 = 0;                                                           // li r4,0
        Call(ctx, base, &sub_82295330, sites::kFreeTextsPage);                // bl VirtualFree
        ctx.r3 = U32(ctx.r29);                                                // mr r3,r29
        Call(ctx, base, &sub_825A70E8, sites::kFreeTextsRecord);              // bl operator delete
        ctx.r30 = U32(ctx.r30 + 1);                                           // addi r30,r30,1
    }
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + mv::kTextCount, U32(ctx.r11));               // stw r11,-24628(r10)
    guest_frames::Close(ctx, base, frames::kFreeTexts, frames::kFreeTextsSaved);
}
