// Translated function: UiMovie::DrawPrimitive. A primitive node becomes a
// quad of its vertices in the 1,152-byte frame (the quad at +96, the
// positions, colours and texture coordinates at +272, +528 and +784, 16
// entries each): the node's transform applied to the context, the texture of
// the current image's slot, each vertex transformed by the context's matrix,
// its texel coordinates over the texture's size, its colour tinted by the
// context (red, green and blue squared in every mode but 0), the context's
// clip, and the quad submitted at the node's layer word.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_quads.h).
#include <atomic>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "title_word_loads.h"
#include "ui_movie_quad_steps.h"

namespace q = ui_movies::quad;
namespace qw = ui_movies::quad_words;
namespace prm = ui_movies::primitive;
namespace dc = ui_movies::draw_context;
namespace nd = ui_movies::node;
namespace tr = ui_movies::texture_record;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace steps = ui_movie_quad_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(Built(qw::kColourFactor) == qw::kColourFactor && Built(qw::kChannelScale) == qw::kChannelScale);

std::atomic<uint32_t> g_long_primitives{0};

}  // namespace

// sub_8259F348 UiMovie::DrawPrimitive(r3 context, r4 container, r5 node, r6
// depth sum). r30 the context, r29 the node, r28 the sum, r31 the texture
// record (0 for none), r27 the vertex number, r26 its record.
PPC_FUNC_IMPL(__imp__sub_8259F348) {
    guest_frames::Open(ctx, base, frames::kPrimitive, frames::kPrimitiveSaved);
    steps::BeginDraw(ctx, base, frames::kPrimitiveQuad, sites::kPrimitiveQuad, sites::kPrimitiveTransform);
    const uint32_t quad = U32(ctx.r1 + frames::kPrimitiveQuad);
    const uint32_t positions = U32(ctx.r1 + frames::kPrimitivePositions);
    const uint32_t colours = U32(ctx.r1 + frames::kPrimitiveColours);
    const uint32_t coords = U32(ctx.r1 + frames::kPrimitiveCoords);

    // The texture record of the current image's slot.
    steps::ImageRecord(ctx, base, U32(ctx.r29), U32(ctx.r30), prm::kTextureCount, prm::kCurrentTexture, prm::kTextures);
    steps::StoreTexture(ctx, base, quad);

    // Every entry's w one.
    ctx.r11 = LoadWord(ctx, base, qw::kOne);                                  // lis r11,-32256; lwz r11,2608(r11)
    for (uint32_t e = 0; e < q::kEntries; ++e)
        PPC_STORE_U32(positions + q::kEntryBytes * e + 12, U32(ctx.r11));     // stw r11,284+16e(r1)

    // qel-fix: the arrays hold 16 entries; the title writes a longer
    // primitive's vertices over the rest of the frame and its caller's. The
    // first 16 are drawn.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + prm::kVertexCount);                 // lwz r11,116(r29)
    ctx.r25 = steps::VerticesDrawn(g_long_primitives, "UiMovie::DrawPrimitive", U32(ctx.r29), U32(ctx.r11));
    PPC_STORE_U32(quad + q::kVertexCount, U32(ctx.r25));                      // stw r11,176(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + prm::kTextureCount);                // lwz r10,112(r29)
    ctx.r26 = U32(ctx.r29 + prm::kTextures + (U32(ctx.r10) << 4));            // rlwinm; add; addi r26,r26,128
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r29) + prm::kMode);                        // lwz r24,100(r29)
    for (ctx.r27 = 0; U32(ctx.r27) < U32(ctx.r25); ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t entry = q::kEntryBytes * U32(ctx.r27);
        ctx.f12 = LoadK(ctx, base, qw::kZero);                                // lfs f12,2612(r11)
        // The position.
        ctx.f0 = Lfs(base, U32(ctx.r26) + prm::kX);                           // lfs f0,0(r26)
        Stfs(base, positions + entry + 0, ctx.f0);                            // stfs f0,272(r9)
        ctx.f0 = Lfs(base, U32(ctx.r26) + prm::kY);                           // lfs f0,4(r26)
        Stfs(base, positions + entry + 4, ctx.f0);                            // stfs f0,276(r9)
        Stfs(base, positions + entry + 8, ctx.f12);                           // stfs f12,280(r9)
        steps::TransformInPlace(ctx, base, positions + entry, U32(ctx.r30) + dc::kMatrix, sites::kPrimitiveVertex);
        // The texture coordinates.
        ctx.f12 = LoadK(ctx, base, qw::kZero);                                // lfs f12,2612(r11)
        if (U32(ctx.r31) == 0) {
            Stfs(base, coords + entry + 0, ctx.f12);                          // stfs f12,784(r9)
            Stfs(base, coords + entry + 4, ctx.f12);                          // stfs f12,788(r9)
        } else {
            ctx.f11 = steps::UnsignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + tr::kWidth));
            ctx.f10 = steps::UnsignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r31) + tr::kHeight));
            ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r26) + prm::kU));
            ctx.f0 = Fdivs(ctx.f0, ctx.f11);                                  // fdivs f0,f0,f11
            Stfs(base, coords + entry + 0, ctx.f0);                           // stfs f0,784(r9)
            ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r26) + prm::kV));
            ctx.f0 = Fdivs(ctx.f0, ctx.f10);                                  // fdivs f0,f0,f10
            Stfs(base, coords + entry + 4, ctx.f0);                           // stfs f0,788(r9)
        }
        // The colour: red, green and blue through the colour factor and the
        // context's scale, squared in modes other than 0; alpha never squared.
        ctx.f13 = LoadK(ctx, base, qw::kChannelScale);                        // lfs f13,3140(r11)
        ctx.f9 = LoadK(ctx, base, qw::kColourFactor);                         // lfs f9,8704(r11)
        for (uint32_t c = 0; c < 3; ++c) {
            ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r26) + prm::kRed + 4 * c));
            ctx.f0 = Fmuls(ctx.f0, ctx.f9);                                   // fmuls f0,f0,f9
            ctx.f11 = Lfs(base, U32(ctx.r30) + dc::kColour + 4 * c);          // lfs f11,80+4c(r30)
            ctx.f0 = Fmuls(ctx.f0, ctx.f11);                                  // fmuls f0,f0,f11
            if (U32(ctx.r24) != 0) ctx.f0 = Fmuls(ctx.f0, ctx.f0);            // cmpwi r24,0; beq; fmuls f0,f0,f0
            ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                  // fmuls f0,f0,f13
            PPC_STORE_U32(colours + entry + 4 * c, steps::ToLowWord(ctx, base, ctx.f0));  // fctidz; stfd; lwz; stw
        }
        ctx.f0 = Lfs(base, U32(ctx.r26) + prm::kAlpha);                       // lfs f0,20(r26)
        ctx.f11 = Lfs(base, U32(ctx.r30) + dc::kColour + 12);                 // lfs f11,92(r30)
        ctx.f0 = Fmuls(ctx.f0, ctx.f11);                                      // fmuls f0,f0,f11
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
        PPC_STORE_U32(colours + entry + 12, steps::ToLowWord(ctx, base, ctx.f0));  // fctidz; stfd; lwz; stw
        ctx.r26 = U32(ctx.r26 + prm::kVertexBytes);                           // addi r26,r26,32
    }

    // The quad's words.
    steps::StoreClip(ctx, base, quad, U32(ctx.r30));
    PPC_STORE_U32(quad + q::kPositions, positions);                           // addi r11,r1,272; stw r11,184(r1)
    PPC_STORE_U32(quad + q::kColours, colours);                               // addi r11,r1,528; stw r11,188(r1)
    PPC_STORE_U32(quad + q::kCoords, coords);                                 // addi r11,r1,784; stw r11,192(r1)
    PPC_STORE_U32(quad + q::kMode, U32(ctx.r24));                             // stw r24,164(r1)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(quad + q::kKind, U32(ctx.r11));                             // stw r11,168(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + dc::kScaled);                       // lwz r11,108(r30)
    PPC_STORE_U32(quad + q::kScaled, U32(ctx.r11));                           // stw r11,208(r1)

    // The depth and the submission.
    ctx.f0 = steps::UnsignedThrough(ctx, base, ctx.r28);                      // clrldi r11,r28,32; std; lfd; fcfid
    ctx.f13 = LoadK(ctx, base, qw::kDepthScale);                              // lis r11,-32249; lfs f13,5408(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f1,f0,f13
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + nd::kLayer);                         // lwz r4,72(r29)
    ctx.r3 = quad;                                                            // addi r3,r1,96
    Call(ctx, base, &sub_8259EBE8, sites::kPrimitiveSubmit);                  // bl UiMovie::SubmitQuad
    guest_frames::Close(ctx, base, frames::kPrimitive, frames::kPrimitiveSaved);
}
