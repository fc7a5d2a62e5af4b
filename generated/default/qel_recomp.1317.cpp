// Translated function: DrawContext::Copy, a draw context copied whole: the
// matrix through Matrix::Copy (each row's fourth float set to 1.0 first, as
// the matrix's constructor inline leaves it), then the twelve words from +64.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_walk.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"

namespace wk = ui_movies::walk;
namespace el = ui_movies::walk::element;
namespace dc = ui_movies::draw_context;
namespace frames = ui_movies::walk::frames;
namespace sites = ui_movies::walk::sites;

using namespace ppc_ops;

// sub_8259D9F8 DrawContext::Copy(r3 destination, r4 source) -> r3 the
// destination. r31 the destination, r30 the source.
PPC_FUNC_IMPL(__imp__sub_8259D9F8) {
    guest_frames::Open(ctx, base, frames::kCopyContext, frames::kCopyContextSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                  // mr r30,r4
    ctx.r11 = Lis(wk::kOneBits);                                            // lis r11,16256
    for (const uint32_t at : el::kRowW) PPC_STORE_U32(U32(ctx.r31) + at, U32(ctx.r11));  // stw r11,12|28|44|60(r31)
    ctx.r4 = U32(ctx.r30);                                                  // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    Call(ctx, base, &sub_820A0AC0, sites::kCopyContextMatrix);              // bl Matrix::Copy
    for (uint32_t w = 0; w < wk::kContextWords; ++w) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + dc::kClip + 4 * w);           // lwz r11,64+4w(r30)
        PPC_STORE_U32(U32(ctx.r31) + dc::kClip + 4 * w, U32(ctx.r11));      // stw r11,64+4w(r31)
    }
    ctx.r3 = U32(ctx.r31);                                                  // mr r3,r31
    guest_frames::Close(ctx, base, frames::kCopyContext, frames::kCopyContextSaved);
}
