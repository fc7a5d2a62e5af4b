// Translated functions: the UI movie library's fix-ups, which turn a movie
// file's offsets and animation numbers into guest addresses in place: the
// file (its table, its scene, its animations), a scene (its entries, sub-
// scenes depth first) and an animation (its table, then its clip records).
// Each relocates once: the same bytes fixed twice get the bases twice.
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
namespace fl = ui_movies::file;
namespace sc = ui_movies::scene;
namespace an = ui_movies::animation;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(um::fn::kFixUpFile == 0x825A0EF0u && um::fn::kFixUpScene == 0x8259D688u);
static_assert(um::fn::kFixUpAnimation == 0x825A6570u && um::fn::kFileAnimation == 0x825A0ED8u);

// The first words of `count` 8-byte entries from r3 + table each plus the
// record's own address (r3): r10 the index, r9 the entry, r8 the word.
void RelocateTable(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t count) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + count);                              // lwz r11,count(r3)
    ctx.r10 = 0;                                                              // li r10,0
    if (U32(ctx.r11) == 0) return;                                            // cmplwi cr6,r11,0; beq cr6
    ctx.r9 = U32(ctx.r3 + table);                                             // addi r9,r3,table
    do {
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r9));                                   // lwz r8,0(r9)
        ctx.r8 = U32(ctx.r8 + ctx.r3);                                        // add r8,r8,r3
        PPC_STORE_U32(U32(ctx.r9), U32(ctx.r8));                              // stw r8,0(r9)
        ctx.r10 = U32(ctx.r10 + 1);                                           // addi r10,r10,1
        ctx.r9 = U32(ctx.r9 + um::entry::kBytes);                             // addi r9,r9,8
    } while (U32(ctx.r10) < U32(ctx.r11));                                    // cmplw cr6,r10,r11; blt cr6
}

}  // namespace

// sub_825A0EF0 UiMovie::FixUpFile(r3 file): 0 and nothing changed for a file
// not on a 16-byte boundary or without its magic; else the file table's
// references plus the file, the scene after the header fixed up when the
// chunk there is a scene (a file whose second chunk is no scene has none to
// fix), every animation fixed up through its reference, and 1. r31 the
// file, r30 the count of animations, r29 the animation number.
PPC_FUNC_IMPL(__imp__sub_825A0EF0) {
    guest_frames::Open(ctx, base, frames::kFixUpFile, frames::kFixUpFileSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Rlwinm(ctx.r31, 0, 28, 31);                                     // clrlwi r11,r31,28
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, frames::kFixUpFile, frames::kFixUpFileSaved);
        return;
    }
    Call(ctx, base, &sub_825A0E40, sites::kFixUpFileIsMovieFile);             // bl IsMovieFile
    if (U32(ctx.r3) == 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        guest_frames::Close(ctx, base, frames::kFixUpFile, frames::kFixUpFileSaved);
        return;
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    RelocateTable(ctx, base, fl::kTable, fl::kEntryCount);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fl::kSceneOffset);                  // lwz r11,4(r31)
    ctx.r3 = U32(ctx.r11 + ctx.r31);                                          // add r3,r11,r31
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + um::chunk::kTag);                    // lwz r10,0(r3)
    ctx.r9 = Join(Lis(um::tag::kScene), Low(um::tag::kScene));                // lis r9,21315; ori r9,r9,17664
    if (U32(ctx.r10) == U32(ctx.r9)) {                                        // cmplw cr6,r10,r9; bne cr6
        ctx.r4 = U32(ctx.r31);                                                // mr r4,r31
        Call(ctx, base, &sub_8259D688, sites::kFixUpFileScene);               // bl FixUpScene
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + fl::kAnimationCount);               // lwz r30,20(r31)
    ctx.r29 = 0;                                                              // li r29,0
    while (U32(ctx.r29) < U32(ctx.r30)) {                                     // cmplw cr6,r29,r30; bge cr6
        ctx.r4 = U32(ctx.r29);                                                // mr r4,r29
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_825A0ED8, sites::kFixUpFileAnimation);           // bl FileAnimation
        ctx.r4 = U32(ctx.r31);                                                // mr r4,r31
        Call(ctx, base, &sub_825A6570, sites::kFixUpFileAnimationFix);        // bl FixUpAnimation
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + fl::kAnimationCount);           // lwz r30,20(r31)
    }
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, frames::kFixUpFile, frames::kFixUpFileSaved);
}

// sub_8259D688 FixUpScene(r3 scene, r4 file): for each entry k below +124 in
// turn: inside the animation range [+116, +116 + +120) (unsigned) the entry's
// animation number becomes FileAnimation(file, number), otherwise the entry
// becomes entry + scene; a scene it now names is fixed up at once, before the
// next entry. 1. r31 the scene, r30 the file, r29 k, r28 the entry.
PPC_FUNC_IMPL(__imp__sub_8259D688) {
    guest_frames::Open(ctx, base, frames::kFixUpScene, frames::kFixUpSceneSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sc::kEntryCount);                   // lwz r11,124(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r29 = 0;                                                          // li r29,0
        ctx.r28 = U32(ctx.r31 + sc::kTable);                                  // addi r28,r31,128
        ctx.r27 = Join(Lis(um::tag::kScene), Low(um::tag::kScene));           // lis r27,21315; ori r27,r27,17664
        do {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sc::kFirstAnimation);       // lwz r11,116(r31)
            ctx.r4 = PPC_LOAD_U32(U32(ctx.r28));                              // lwz r4,0(r28)
            bool animation = false;
            if (U32(ctx.r29) >= U32(ctx.r11)) {                               // cmplw cr6,r29,r11; blt cr6
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + sc::kAnimationCount);   // lwz r10,120(r31)
                ctx.r10 = U32(ctx.r10 + ctx.r11);                             // add r10,r10,r11
                animation = U32(ctx.r29) < U32(ctx.r10);                      // cmplw cr6,r29,r10; bge cr6
            }
            if (animation) {
                ctx.r3 = U32(ctx.r30);                                        // mr r3,r30
                Call(ctx, base, &sub_825A0ED8, sites::kFixUpSceneFileAnimation);  // bl FileAnimation
            } else {
                ctx.r3 = U32(ctx.r4 + ctx.r31);                               // add r3,r4,r31
            }
            PPC_STORE_U32(U32(ctx.r28), U32(ctx.r3));                         // stw r3,0(r28)
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + um::chunk::kTag);            // lwz r11,0(r3)
            if (U32(ctx.r11) == U32(ctx.r27)) {                               // cmplw cr6,r11,r27; bne cr6
                ctx.r4 = U32(ctx.r30);                                        // mr r4,r30
                Call(ctx, base, &sub_8259D688, sites::kFixUpSceneRecurse);    // bl FixUpScene
            }
            ctx.r29 = U32(ctx.r29 + 1);                                       // addi r29,r29,1
            ctx.r28 = U32(ctx.r28 + um::entry::kBytes);                       // addi r28,r28,8
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sc::kEntryCount);           // lwz r11,124(r31)
        } while (U32(ctx.r29) < U32(ctx.r11));                                // cmplw cr6,r29,r11; blt cr6
    }
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, frames::kFixUpScene, frames::kFixUpSceneSaved);
}

// sub_825A6570 FixUpAnimation(r3 animation, r4 file): every entry of the
// animation's table plus the animation, then each clip record's word +16,
// an animation number, FileAnimation(file, number). 1. r31 the animation,
// r30 the file, r29 the clip, r28 the clip record.
PPC_FUNC_IMPL(__imp__sub_825A6570) {
    guest_frames::Open(ctx, base, frames::kFixUpAnimation, frames::kFixUpAnimationSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    RelocateTable(ctx, base, an::kTable, an::kEntryCount);
    ctx.r29 = 0;                                                              // li r29,0
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + an::kClipCount);                    // lwz r11,52(r31)
    while (U32(ctx.r29) < U32(ctx.r11)) {                                     // cmplw cr6,r29,r11; bge cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + an::kFirstClip);                // lwz r10,48(r31)
        ctx.r10 = U32(ctx.r10 + ctx.r29);                                     // add r10,r10,r29
        ctx.r10 = Rlwinm(ctx.r10, 3, 0, 28);                                  // rlwinm r10,r10,3,0,28
        ctx.r10 = U32(ctx.r10 + ctx.r31);                                     // add r10,r10,r31
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r10) + an::kTable);                    // lwz r28,64(r10)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r28) + um::clip::kAnimation);           // lwz r4,16(r28)
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        Call(ctx, base, &sub_825A0ED8, sites::kFixUpAnimationFileAnimation);  // bl FileAnimation
        PPC_STORE_U32(U32(ctx.r28) + um::clip::kAnimation, U32(ctx.r3));      // stw r3,16(r28)
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + an::kClipCount);                // lwz r11,52(r31)
    }
    ctx.r3 = 1;                                                               // li r3,1
    guest_frames::Close(ctx, base, frames::kFixUpAnimation, frames::kFixUpAnimationSaved);
}
