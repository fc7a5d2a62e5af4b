// Translated functions: the unloads: one movie by id (its content released,
// the record destroyed and freed, the pair kept with 0), and every movie of
// the table, the count read again after each. A movie whose load is still
// pending is not freed under its completion: its read is withdrawn or
// orphaned first.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_pending_load.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace pt = ui_movies::pairs;
namespace tb = ui_movies::table;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

static_assert(um::fn::kCancel == 0x8209DB20u && um::fn::kReleaseBuffers == 0x8211B540u);
static_assert(Built(tb::kAddress) == tb::kAddress);

}  // namespace

// sub_8211E258 UiMovies::Unload(r3 movie id): the id's movie through Find;
// none, nothing; else UiMovie::ReleaseBuffers, UiMovie::~UiMovie, operator
// delete, and Set(table, id, 0): the pair stays. r31 the movie, r30 the id
// (also at +80; the 0 at +84).
PPC_FUNC_IMPL(__imp__sub_8211E258) {
    guest_frames::Open(ctx, base, frames::kUnload, frames::kUnloadSaved);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    PPC_STORE_U32(U32(ctx.r1 + frames::kUnloadId), U32(ctx.r30));             // stw r30,80(r1)
    ctx.r4 = U32(ctx.r1 + frames::kUnloadId);                                 // addi r4,r1,80
    ctx.r11 = Lis(tb::kAddress);                                              // lis r11,-32148
    ctx.r3 = Join(ctx.r11, Low(tb::kAddress));                                // addi r3,r11,23756
    Call(ctx, base, &sub_8211B3F0, sites::kUnloadFind);                       // bl UiMovies::Find
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r31,0(r3)
    if (U32(ctx.r31) == 0) {                                                  // cmplwi cr6,r31,0; beq cr6
        guest_frames::Close(ctx, base, frames::kUnload, frames::kUnloadSaved);
        return;
    }
    // qel-fix: the title frees a record whose completion is still to come,
    // which would then write into it; the read is given up first.
    ui_movie_pending_load::GiveUp(ctx, base, sites::kUnloadCancel, sites::kUnloadFreeBuffer);
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211B540, sites::kUnloadRelease);                    // bl UiMovie::ReleaseBuffers
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211E160, sites::kUnloadDestruct);                   // bl UiMovie::~UiMovie
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_825A70E8, sites::kUnloadDelete);                     // bl operator delete
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r1 + frames::kUnloadValue), U32(ctx.r11));          // stw r11,84(r1)
    ctx.r5 = U32(ctx.r1 + frames::kUnloadValue);                              // addi r5,r1,84
    ctx.r4 = U32(ctx.r1 + frames::kUnloadId);                                 // addi r4,r1,80
    ctx.r11 = Lis(tb::kAddress);                                              // lis r11,-32148
    ctx.r3 = Join(ctx.r11, Low(tb::kAddress));                                // addi r3,r11,23756
    Call(ctx, base, &sub_8211C168, sites::kUnloadSet);                        // bl UiMovies::Set
    guest_frames::Close(ctx, base, frames::kUnload, frames::kUnloadSaved);
}

// sub_8211E2C8 UiMovies::UnloadEach(): Unload of the key of pair i for i from
// 0 while i is below the table's count, read again before each comparison.
// r31 i, r30 the table.
PPC_FUNC_IMPL(__imp__sub_8211E2C8) {
    guest_frames::Open(ctx, base, frames::kUnloadEach, frames::kUnloadEachSaved);
    ctx.r11 = Lis(tb::kAddress);                                              // lis r11,-32148
    ctx.r30 = Join(ctx.r11, Low(tb::kAddress));                               // addi r30,r11,23756
    ctx.r31 = 0;                                                              // li r31,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + pt::kCount);                    // lwz r11,8(r30)
        if (U32(ctx.r31) >= U32(ctx.r11)) break;                              // cmplw cr6,r31,r11; bge cr6
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r30) + pt::kArray);                    // lwz r10,0(r30)
        ctx.r9 = Rlwinm(ctx.r31, pt::kPairShift, 0, 28);                      // rlwinm r9,r31,3,0,28
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r9));                         // lwzx r3,r10,r9
        Call(ctx, base, &sub_8211E258, sites::kUnloadEachUnload);             // bl UiMovies::Unload
        ctx.r31 = U32(ctx.r31 + 1);                                           // addi r31,r31,1
    }
    guest_frames::Close(ctx, base, frames::kUnloadEach, frames::kUnloadEachSaved);
}

// sub_8211E370 UiMovies::UnloadAll(): UnloadEach (a tail jump).
PPC_FUNC_IMPL(__imp__sub_8211E370) {
    sub_8211E2C8(ctx, base);                                                  // b UiMovies::UnloadEach
}
