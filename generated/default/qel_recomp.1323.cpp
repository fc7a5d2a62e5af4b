// Translated function: UiMovie::DrawPicture. A picture node becomes a quad
// of four corners in the 1,088-byte frame (the quad at +112, the positions,
// colours and texture coordinates at +240, +496 and +752, 16 entries each):
// the node's transform applied to the context, the texture of the current
// frame's slot, the context's colour scale as every corner's colour, the
// corners transformed by the context's matrix, the source rectangle as
// texture coordinates (mirrored on request), the context's clip, and the
// quad submitted at the node's layer word with the depth sum's depth.
//
// Return addresses the title's layout does not fix are chosen inside the
// function (records/ui_movie_quads.h).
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
namespace pic = ui_movies::picture;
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

static_assert(Built(qw::kZero) == qw::kZero && Built(qw::kOne) == qw::kOne && Built(qw::kChannelScale) == qw::kChannelScale);
static_assert(Built(qw::kDepthScale) == qw::kDepthScale);

// The 16-byte entries at a and b exchanged, word by word.
void SwapEntries(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b) {
    for (uint32_t k = 0; k < q::kEntryBytes; k += 4) {
        ctx.r11 = PPC_LOAD_U32(a + k);                                        // lwz r11,k(rA)
        ctx.r10 = PPC_LOAD_U32(b + k);                                        // lwz r10,k(rB)
        PPC_STORE_U32(a + k, U32(ctx.r10));                                   // stw r10,k(rA)
        PPC_STORE_U32(b + k, U32(ctx.r11));                                   // stw r11,k(rB)
    }
}

// The coordinate entry at `at` := (u, v).
void StoreCoord(uint8_t* base, uint32_t at, double u, double v) {
    Stfs(base, at + 0, u);                                                    // stfs fU,0(rC)
    Stfs(base, at + 4, v);                                                    // stfs fV,4(rC)
}

}  // namespace

// sub_8259ED40 UiMovie::DrawPicture(r3 context, r4 container, r5 node, r6
// depth sum). r30 the context, r29 the node, r28 the sum, r31 the texture
// record (0 for none); the quad and its arrays in the frame.
PPC_FUNC_IMPL(__imp__sub_8259ED40) {
    guest_frames::Open(ctx, base, frames::kPicture, frames::kPictureSaved);
    steps::BeginDraw(ctx, base, frames::kPictureQuad, sites::kPictureQuad, sites::kPictureTransform);
    const uint32_t quad = U32(ctx.r1 + frames::kPictureQuad);
    const uint32_t positions = U32(ctx.r1 + frames::kPicturePositions);
    const uint32_t colours = U32(ctx.r1 + frames::kPictureColours);
    const uint32_t coords = U32(ctx.r1 + frames::kPictureCoords);

    // The texture record of the current frame's slot.
    steps::ImageRecord(ctx, base, U32(ctx.r29), U32(ctx.r30), ui_movies::picture::kFrameCount,
                       ui_movies::picture::kCurrentFrame, ui_movies::picture::kFrames);
    steps::StoreTexture(ctx, base, quad);

    // Every corner's colour: the context's colour scale times the channel scale.
    ctx.f13 = LoadK(ctx, base, qw::kChannelScale);                            // lis r11,-32256; lfs f13,3140(r11)
    uint32_t channel[4];
    for (uint32_t c = 0; c < 4; ++c) {
        ctx.f0 = Lfs(base, U32(ctx.r30) + dc::kColour + 4 * c);               // lfs f0,80+4c(r30)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
        channel[c] = steps::ToLowWord(ctx, base, ctx.f0);                     // fctidz; stfd f0,80(r1); lwz
    }
    for (uint32_t v = 0; v < 4; ++v)
        for (uint32_t c = 0; c < 4; ++c)
            PPC_STORE_U32(colours + q::kEntryBytes * v + 4 * c, channel[c]);  // stw rC,496+16v+4c(r1)

    // The corners: every entry's w one, then (0, 0), (w, 0), (0, h), (w, h).
    ctx.r11 = LoadWord(ctx, base, qw::kOne);                                  // lis r11,-32256; lwz r11,2608(r11)
    for (uint32_t e = 0; e < q::kEntries; ++e)
        PPC_STORE_U32(positions + q::kEntryBytes * e + 12, U32(ctx.r11));     // stw r11,252+16e(r1)
    ctx.f12 = LoadK(ctx, base, qw::kZero);                                    // lis r11,-32256; lfs f12,2612(r11)
    ctx.f11 = Lfs(base, U32(ctx.r29) + pic::kWidth);                          // lfs f11,100(r29)
    ctx.f10 = Lfs(base, U32(ctx.r29) + pic::kHeight);                         // lfs f10,104(r29)
    const double xs[4] = {ctx.f12, ctx.f11, ctx.f12, ctx.f11};
    const double ys[4] = {ctx.f12, ctx.f12, ctx.f10, ctx.f10};
    for (uint32_t v = 0; v < 4; ++v) {
        Stfs(base, positions + q::kEntryBytes * v + 0, xs[v]);               // stfs x,240+16v(r1)
        Stfs(base, positions + q::kEntryBytes * v + 4, ys[v]);               // stfs y,244+16v(r1)
        Stfs(base, positions + q::kEntryBytes * v + 8, ctx.f12);             // stfs f12,248+16v(r1)
    }
    for (uint32_t v = 0; v < 4; ++v)
        steps::TransformInPlace(ctx, base, positions + q::kEntryBytes * v, U32(ctx.r30) + dc::kMatrix,
                                sites::kPictureCorner + 0x10 * v);

    // The texture coordinates: the unit square without a texture or without
    // a size, else the source rectangle over the texture's size.
    ctx.f12 = LoadK(ctx, base, qw::kZero);                                    // lfs f12,2612(r11)
    ctx.f13 = LoadK(ctx, base, qw::kOne);                                     // lfs f13,2608(r11)
    ctx.r10 = 0;
    ctx.r9 = 0;
    if (U32(ctx.r31) != 0) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + tr::kWidth);                    // lwz r10,4(r31)
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + tr::kHeight);                    // lwz r9,8(r31)
    }
    if (U32(ctx.r10) == 0 || U32(ctx.r9) == 0) {
        StoreCoord(base, coords + 0 * q::kEntryBytes, ctx.f12, ctx.f12);
        StoreCoord(base, coords + 1 * q::kEntryBytes, ctx.f13, ctx.f12);
        StoreCoord(base, coords + 2 * q::kEntryBytes, ctx.f12, ctx.f13);
        StoreCoord(base, coords + 3 * q::kEntryBytes, ctx.f13, ctx.f13);
    } else {
        ctx.f11 = steps::UnsignedThrough(ctx, base, ctx.r10);                 // clrldi; std; lfd; fcfid
        ctx.f10 = steps::UnsignedThrough(ctx, base, ctx.r9);
        ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r29) + pic::kSourceLeft));
        ctx.f9 = Fdivs(ctx.f0, ctx.f11);                                      // fdivs f9,f0,f11: uL
        ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r29) + pic::kSourceRight));
        ctx.f8 = Fdivs(ctx.f0, ctx.f11);                                      // fdivs f8,f0,f11: uR
        ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r29) + pic::kSourceTop));
        ctx.f7 = Fdivs(ctx.f0, ctx.f10);                                      // fdivs f7,f0,f10: vT
        ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r29) + pic::kSourceBottom));
        ctx.f6 = Fdivs(ctx.f0, ctx.f10);                                      // fdivs f6,f0,f10: vB
        StoreCoord(base, coords + 0 * q::kEntryBytes, ctx.f9, ctx.f7);
        StoreCoord(base, coords + 1 * q::kEntryBytes, ctx.f8, ctx.f7);
        StoreCoord(base, coords + 2 * q::kEntryBytes, ctx.f9, ctx.f6);
        StoreCoord(base, coords + 3 * q::kEntryBytes, ctx.f8, ctx.f6);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + pic::kMirrorU);                     // lwz r11,132(r29)
    if (U32(ctx.r11) != 0) {
        SwapEntries(ctx, base, coords + 0 * q::kEntryBytes, coords + 1 * q::kEntryBytes);
        SwapEntries(ctx, base, coords + 2 * q::kEntryBytes, coords + 3 * q::kEntryBytes);
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + pic::kMirrorV);                     // lwz r11,136(r29)
    if (U32(ctx.r11) != 0) {
        SwapEntries(ctx, base, coords + 0 * q::kEntryBytes, coords + 2 * q::kEntryBytes);
        SwapEntries(ctx, base, coords + 1 * q::kEntryBytes, coords + 3 * q::kEntryBytes);
    }

    // The quad's words.
    steps::StoreClip(ctx, base, quad, U32(ctx.r30));
    ctx.r11 = 4;                                                              // li r11,4
    PPC_STORE_U32(quad + q::kVertexCount, U32(ctx.r11));                      // stw r11,192(r1)
    PPC_STORE_U32(quad + q::kPositions, positions);                           // addi r11,r1,240; stw r11,200(r1)
    PPC_STORE_U32(quad + q::kColours, colours);                               // addi r11,r1,496; stw r11,204(r1)
    PPC_STORE_U32(quad + q::kCoords, coords);                                 // addi r11,r1,752; stw r11,208(r1)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(quad + q::kMode, U32(ctx.r11));                             // stw r11,180(r1)
    PPC_STORE_U32(quad + q::kKind, U32(ctx.r11));                             // stw r11,184(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + dc::kScaled);                       // lwz r11,108(r30)
    PPC_STORE_U32(quad + q::kScaled, U32(ctx.r11));                           // stw r11,224(r1)

    // The depth and the submission.
    ctx.f0 = steps::UnsignedThrough(ctx, base, ctx.r28);                      // clrldi r11,r28,32; std; lfd; fcfid
    ctx.f13 = LoadK(ctx, base, qw::kDepthScale);                              // lis r11,-32249; lfs f13,5408(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);                                          // fmuls f1,f0,f13
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r29) + nd::kLayer);                         // lwz r4,72(r29)
    ctx.r3 = quad;                                                            // addi r3,r1,112
    Call(ctx, base, &sub_8259EBE8, sites::kPictureSubmit);                    // bl UiMovie::SubmitQuad
    guest_frames::Close(ctx, base, frames::kPicture, frames::kPictureSaved);
}
