// Translated function: UiMovie::DrawTargetPrimitive, the game side's quad of
// a primitive node textured with camera pass 0's render target: each vertex
// offset by the node's position and scaled in x and y by the title's word at
// 0x82001070, its texel coordinates over the target's size, the node's own
// colour and alpha for every vertex, mode 4, submitted at 597 with depth
// zero. The frame holds the quad's arrays as DrawPrimitive's does, then the
// scaling matrix and the target's level description.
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
namespace nd = ui_movies::node;
namespace tp = ui_movies::target_primitive;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace steps = ui_movie_quad_steps;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

static_assert(Built(qw::kTargetScale) == qw::kTargetScale);
static_assert(ui_movies::fn::kRenderTarget == 0x8209F7A8u && ui_movies::fn::kLevelDesc == 0x822A4F60u);

std::atomic<uint32_t> g_long_primitives{0};

}  // namespace

// sub_8211BEE8 UiMovie::DrawTargetPrimitive(r3 primitive node). r31 the
// node, r30 the render target, r29 and r28 its width and height, r27 the
// vertex number, r26 its record, r25 the vertices drawn.
PPC_FUNC_IMPL(__imp__sub_8211BEE8) {
    guest_frames::Open(ctx, base, frames::kTarget, frames::kTargetSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    const uint32_t quad = U32(ctx.r1 + frames::kTargetQuad);
    const uint32_t positions = U32(ctx.r1 + frames::kTargetPositions);
    const uint32_t colours = U32(ctx.r1 + frames::kTargetColours);
    const uint32_t coords = U32(ctx.r1 + frames::kTargetCoords);
    const uint32_t matrix = U32(ctx.r1 + frames::kTargetMatrix);
    const uint32_t desc = U32(ctx.r1 + frames::kTargetDesc);
    ctx.r3 = quad;                                                            // addi r3,r1,96
    Call(ctx, base, &sub_8211A948, sites::kTargetQuad);                       // bl Quad::Quad

    // The scaling matrix: the identity with the first two diagonal words
    // replaced.
    ctx.r11 = q::kOneBits;                                                    // lis r11,16256
    ctx.r10 = 0;                                                              // li r10,0
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            PPC_STORE_U32(matrix + 16 * row + 4 * column, row == column ? U32(ctx.r11) : U32(ctx.r10));
    ctx.r9 = LoadWord(ctx, base, qw::kTargetScale);                           // lis r11,-32256; lwz r9,4208(r11)
    PPC_STORE_U32(matrix + 0, U32(ctx.r9));                                   // stw r9,1040(r1)
    PPC_STORE_U32(matrix + 20, U32(ctx.r9));                                  // stw r9,1060(r1)

    // Camera pass 0's render target and its level 0's size.
    ctx.r3 = tp::kPass;                                                       // li r3,0
    Call(ctx, base, &sub_8209F7A8, sites::kTargetRenderTarget);               // bl CameraPasses::RenderTarget
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r5 = desc;                                                            // addi r5,r1,1104
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, &sub_822A4F60, sites::kTargetLevelDesc);                  // bl Texture::LevelDesc
    ctx.r29 = PPC_LOAD_U32(desc + frames::kDescWidth);                        // lwz r29,1128(r1)
    ctx.r28 = PPC_LOAD_U32(desc + frames::kDescHeight);                       // lwz r28,1132(r1)

    // The quad's words.
    PPC_STORE_U32(quad + q::kTexture, U32(ctx.r30));                          // stw r30,180(r1)
    // qel-fix: the arrays hold 16 entries; the title writes a longer
    // primitive's vertices over the rest of the frame and its caller's. The
    // first 16 are drawn.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + prm::kVertexCount);                 // lwz r11,116(r31)
    ctx.r25 = steps::VerticesDrawn(g_long_primitives, "UiMovie::DrawTargetPrimitive", U32(ctx.r31), U32(ctx.r11));
    PPC_STORE_U32(quad + q::kVertexCount, U32(ctx.r25));                      // stw r11,176(r1)
    ctx.r11 = tp::kMode;                                                      // li r11,4
    PPC_STORE_U32(quad + q::kMode, U32(ctx.r11));                             // stw r11,164(r1)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(quad + q::kKind, U32(ctx.r11));                             // stw r11,168(r1)
    PPC_STORE_U32(quad + q::kClipped, U32(ctx.r11));                          // stw r11,196(r1)
    PPC_STORE_U16(quad + q::kClipX0, static_cast<uint16_t>(ctx.r11));         // sth r11,200(r1)
    PPC_STORE_U16(quad + q::kClipY0, static_cast<uint16_t>(ctx.r11));         // sth r11,202(r1)
    PPC_STORE_U16(quad + q::kClipX1, static_cast<uint16_t>(ctx.r11));         // sth r11,204(r1)
    PPC_STORE_U16(quad + q::kClipY1, static_cast<uint16_t>(ctx.r11));         // sth r11,206(r1)
    PPC_STORE_U32(quad + q::kScaled, U32(ctx.r11));                           // stw r11,208(r1)
    PPC_STORE_U32(quad + q::kPositions, positions);                           // addi r11,r1,272; stw r11,184(r1)
    PPC_STORE_U32(quad + q::kColours, colours);                               // addi r11,r1,528; stw r11,188(r1)
    PPC_STORE_U32(quad + q::kCoords, coords);                                 // addi r11,r1,784; stw r11,192(r1)

    // The vertices.
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + prm::kTextureCount);                // lwz r10,112(r31)
    ctx.r26 = U32(ctx.r31 + prm::kTextures + (U32(ctx.r10) << 4));            // rlwinm; add; addi r26,r26,128
    for (ctx.r27 = 0; U32(ctx.r27) < U32(ctx.r25); ctx.r27 = U32(ctx.r27 + 1)) {
        const uint32_t entry = q::kEntryBytes * U32(ctx.r27);
        // The position, offset by the node's and scaled.
        ctx.f0 = Lfs(base, U32(ctx.r26) + prm::kX);                           // lfs f0,0(r26)
        ctx.f13 = Lfs(base, U32(ctx.r31) + nd::kPositionX);                   // lfs f13,12(r31)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                      // fadds f0,f0,f13
        Stfs(base, positions + entry + 0, ctx.f0);                            // stfs f0,272(r9)
        ctx.f0 = Lfs(base, U32(ctx.r26) + prm::kY);                           // lfs f0,4(r26)
        ctx.f13 = Lfs(base, U32(ctx.r31) + nd::kPositionX + 4);               // lfs f13,16(r31)
        ctx.f0 = Fadds(ctx.f0, ctx.f13);                                      // fadds f0,f0,f13
        Stfs(base, positions + entry + 4, ctx.f0);                            // stfs f0,276(r9)
        ctx.f12 = LoadK(ctx, base, qw::kZero);                                // lfs f12,2612(r11)
        Stfs(base, positions + entry + 8, ctx.f12);                           // stfs f12,280(r9)
        ctx.f13 = LoadK(ctx, base, qw::kOne);                                 // lfs f13,2608(r11)
        Stfs(base, positions + entry + 12, ctx.f13);                          // stfs f13,284(r9)
        steps::TransformInPlace(ctx, base, positions + entry, matrix, sites::kTargetVertex);
        // The texel coordinates over the target's size.
        ctx.f11 = steps::UnsignedThrough(ctx, base, ctx.r29);                 // clrldi; std; lfd; fcfid
        ctx.f10 = steps::UnsignedThrough(ctx, base, ctx.r28);
        ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r26) + prm::kU));
        ctx.f0 = Fdivs(ctx.f0, ctx.f11);                                      // fdivs f0,f0,f11
        Stfs(base, coords + entry + 0, ctx.f0);                               // stfs f0,784(r9)
        ctx.f0 = steps::SignedThrough(ctx, base, PPC_LOAD_U32(U32(ctx.r26) + prm::kV));
        ctx.f0 = Fdivs(ctx.f0, ctx.f10);                                      // fdivs f0,f0,f10
        Stfs(base, coords + entry + 4, ctx.f0);                               // stfs f0,788(r9)
        // The node's colour; its alpha times the channel scale, saturated.
        for (uint32_t c = 0; c < 3; ++c) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + nd::kColour + 4 * c);       // lwz r11,56+4c(r31)
            PPC_STORE_U32(colours + entry + 4 * c, U32(ctx.r11));             // stw r11,528+4c(r9)
        }
        ctx.f0 = Lfs(base, U32(ctx.r31) + nd::kAlpha);                        // lfs f0,68(r31)
        ctx.f13 = LoadK(ctx, base, qw::kChannelScale);                        // lfs f13,3140(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f13);                                      // fmuls f0,f0,f13
        ctx.f0 = Fctiwz(ctx.f0);                                              // fctiwz f0,f0
        PPC_STORE_U64(U32(ctx.r1 + frames::kConvert), std::bit_cast<uint64_t>(ctx.f0));  // stfd f0,80(r1)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r1 + frames::kConvert + 4));           // lwz r11,84(r1)
        PPC_STORE_U32(colours + entry + 12, U32(ctx.r11));                    // stw r11,540(r9)
        ctx.r26 = U32(ctx.r26 + prm::kVertexBytes);                           // addi r26,r26,32
    }

    // The submission at 597, depth zero.
    ctx.f1 = LoadK(ctx, base, qw::kZero);                                     // lfs f1,2612(r11)
    ctx.r4 = tp::kLayer;                                                      // li r4,597
    ctx.r3 = quad;                                                            // addi r3,r1,96
    Call(ctx, base, &sub_8259EBE8, sites::kTargetSubmit);                     // bl UiMovie::SubmitQuad
    guest_frames::Close(ctx, base, frames::kTarget, frames::kTargetSaved);
}
