// Translated functions: the UI movies' quad record and its submission.
// Quad::Quad leaves the identity matrix and the words +64, +68 and +72 (0, 0,
// 2); UiMovie::SubmitQuad hands the quad to the textured recorder when its
// texture word is not 0, to the untextured one otherwise, and after a clipped
// quad records the clip and state resets one layer above it.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movie_quads.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"

namespace q = ui_movies::quad;
namespace fn = ui_movies::fn;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

// sub_8211A948 Quad::Quad(r3 quad) -> r3 quad: the identity matrix from the
// literals 1.0 and 0.0, +64 = 0, +68 = 0, +72 = 2. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211A948) {
    ctx.r11 = q::kOneBits;                                                    // lis r11,16256
    ctx.r10 = 0;                                                              // li r10,0
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 4; ++column)                       // stw r11/r10,(16 row + 4 column)(r3)
            PPC_STORE_U32(U32(ctx.r3) + q::kMatrix + 16 * row + 4 * column, row == column ? U32(ctx.r11) : U32(ctx.r10));
    PPC_STORE_U32(U32(ctx.r3) + q::kUnused, U32(ctx.r10));                    // stw r10,64(r3)
    PPC_STORE_U32(U32(ctx.r3) + q::kMode, U32(ctx.r10));                      // stw r10,68(r3)
    ctx.r9 = q::kConstructedKind;                                             // li r9,2
    PPC_STORE_U32(U32(ctx.r3) + q::kKind, U32(ctx.r9));                       // stw r9,72(r3)
}

// sub_8259EBE8 UiMovie::SubmitQuad(r3 quad, r4 layer word, f1 depth): the
// recorder the texture word chooses with (quad, layer), then, when the quad
// is clipped, UiMovie::RecordResets(layer + 1) with the depth in f1. r31 the
// quad, r30 the layer, f31 the depth.
PPC_FUNC_IMPL(__imp__sub_8259EBE8) {
    guest_frames::Open(ctx, base, frames::kSubmit, frames::kSubmitSaved, frames::kSubmitSavedFloats);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.f31 = ctx.f1;                                                         // fmr f31,f1
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + q::kTexture);                       // lwz r11,84(r31)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    if (U32(ctx.r11) != 0) {                                                  // cmpwi cr6,r11,0; beq cr6
        Call(ctx, base, &sub_8259DAD0, sites::kSubmitTextured);               // bl UiMovie::RecordTexturedQuad
    } else {
        Call(ctx, base, &sub_8259E098, sites::kSubmitUntextured);             // bl UiMovie::RecordUntexturedQuad
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + q::kClipped);                       // lwz r11,100(r31)
    if (U32(ctx.r11) != 0) {                                                  // cmpwi cr6,r11,0; beq cr6
        ctx.f1 = ctx.f31;                                                     // fmr f1,f31
        ctx.r3 = U32(ctx.r30 + 1);                                            // addi r3,r30,1
        Call(ctx, base, &sub_8259D7B0, sites::kSubmitResets);                 // bl UiMovie::RecordResets
    }
    guest_frames::Close(ctx, base, frames::kSubmit, frames::kSubmitSaved, frames::kSubmitSavedFloats);
}
