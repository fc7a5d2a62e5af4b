// Translated function: Glow::Record, slot 0 of the glow's table. One
// sequence: the frame copied into the full texture, two bright passes into
// the quarter surface, the history blended over them (alpha ZERO on the
// first recording) and written back when the glow was updated, the star
// streaks (Glow::RecordPasses), the main targets again and the composite
// of the frame copy, the 1 x 1 texture and the streaks at the effect's
// origin; submitted under the first ordering key.
//
// The parameters and the words +40, +44 and +48 are read from the glow on
// every call: frame pacing rewrites six parameters around it.
#include <cstdint>

#include "glow_record_steps.h"
#include "post_effects/dropped_sequences.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "records/glow_recording.h"
#include "records/post_effects.h"

namespace fx = post_effects::effect;
namespace gl = post_effects::glow;
namespace gr = post_effects::glow_recording;
namespace rec = post_effects::recording;
namespace vx = post_effects::recording::vertex;

using namespace ppc_ops;
using glow_record_steps::Recorder;
using glow_record_steps::TextureOf;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The record's steps in order; call k of step s returns to
// gr::Site(gr::kRecordFirstSite, s, k).
enum Step : uint32_t {
    kOpen, kHead, kBegin, kFrameCopy, kAlphaOff, kBlendOpaque, kC34, kTargets, kDeclaration,
    kBrightTextures1, kBrightSamplers, kBrightShader1, kBrightTexel1, kBrightC33First, kBrightDraw1,
    kBrightTextures2, kBrightShader2, kBrightTexel2, kBrightC33Second, kBrightDraw2,
    kHistoryTextures, kHistoryStatesOn, kHistoryBlend, kHistoryShader, kHistoryQuad, kHistoryDraw,
    kHistoryStatesOff, kBlendAfterHistory, kHistoryWrite, kPasses, kMainTargets,
    kCompositeBlend, kCompositeSamplers, kCompositeTextures, kCompositeShader, kCompositeDraw,
    kEndStates, kEnd, kClose, kSubmit, kStepCount
};
static_assert(kStepCount <= gr::kRecordSteps);

// The four words at r1 + at: each the glow's word at its offset, or the
// ZERO word for an offset of 0.
struct Words {
    uint32_t w[4];
};
void Constant(PPCContext& ctx, uint8_t* base, uint32_t at, const Words& words) {
    for (uint32_t k = 0; k < 4; ++k) {
        ctx.r10 = words.w[k] == 0 ? LoadWord(ctx, base, gr::kZero)           // lis r11; lwz r10,2612(r11)
                                : PPC_LOAD_U32(U32(ctx.r31) + words.w[k]);    // lwz r10,+n(r31)
        PPC_STORE_U32(U32(ctx.r1) + at + 4 * k, U32(ctx.r10));              // stw r10,at+4k(r1)
    }
}

// One bright pass: c33 = (x, +8452, +8456, +8476) with x the glow's word at
// +x_field, and a quad (w/4, h/4) from (0, 0).
void BrightPass(Recorder& r, Step texel, Step constants, Step draw, uint32_t x_field) {
    PPCContext& ctx = r.ctx;
    uint8_t* base = r.base;
    r.TexelSize(texel, 0, PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth), PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight));
    if (r.live) Constant(ctx, base, gr::kC33Data, Words{{x_field, gl::kStrength, gl::kParam8456, gl::kParam8476}});
    r.PixelConstants(constants, 0, gr::kC33Data, gr::kC33);
    r.DrawQuad(draw, U32(ctx.r27) >> 2, U32(ctx.r28) >> 2, false, gr::kQuadColour);
}

}  // namespace

// sub_821379D8 Glow::Record(r3 glow). r31 the glow, r30 the list, r29 the
// head, r28 the height (then the history quad), r27 the width, both read
// from the glow before each pass.
PPC_FUNC_IMPL(__imp__sub_821379D8) {
    guest_frames::Open(ctx, base, gr::kRecordFrame, gr::kRecordGprs);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Recorder r{ctx, base, gr::kRecordFirstSite, gr::kRecordItem};
    const auto size = [&] {
        ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth);                  // lwz r27,16(r31)
        ctx.r28 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight);                 // lwz r28,20(r31)
    };

    // The list, its chunk opened, the head.
    r.FromFrame(rec::kContextListSlot, kOpen);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3
    Call(ctx, base, &sub_8258C9D0, r.Site(kOpen, 2));                       // bl CommandList::OpenChunk
    ctx.r29 = 0;                                                            // li r29,0
    if (r.Reserve(kHead, 0)) {
        ctx.r29 = U32(ctx.r11);                                             // mr r29,r3
        ctx.r10 = gr::kHeadKind;                                            // li r10,5
        PPC_STORE_U16(U32(ctx.r29) + 2, static_cast<uint16_t>(ctx.r10));    // sth r10,2(r29)
        ctx.r10 = 0;                                                        // li r10,0
        PPC_STORE_U32(U32(ctx.r29) + 4, U32(ctx.r10));                      // stw r10,4(r29)
    }
    r.Helper(kBegin, 0, &sub_82133340);                                     // bl PostEffect::RecordBeginStates

    // The frame copied into the full texture: flags 0, exponent -3, the area.
    if (r.live) r.Resolve(kFrameCopy, 0, TextureOf(ctx, base, gl::kFullTexture), 0, gr::kCopyExponent, true);

    // Alpha off, opaque blending, c34 = (+8444, +8448, ZERO, ZERO), the
    // quarter surface, the effects' vertex declaration.
    static constexpr uint32_t kAlpha[1] = {gr::kAlphaEnable};
    r.RenderStates(kAlphaOff, kAlpha, 1, 0);
    r.Blend(kBlendOpaque, gr::kBlendOpaque);
    if (r.live) Constant(ctx, base, gr::kC34Data, Words{{gl::kParam8444, gl::kParam8448, 0, 0}});
    r.PixelConstants(kC34, 0, gr::kC34Data, gr::kC34);
    if (r.live) {
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + gl::kQuarterSurface);          // lwz r5,8412(r31)
        ctx.r6 = 0;                                                         // li r6,0
    }
    r.Helper(kTargets, 0, &sub_82133790);                                   // bl PostEffect::RecordTargets
    r.OneWord(kDeclaration, gr::kDeviceWord, r.live ? LoadWord(ctx, base, post_effects::table::kDeclaration) : 0);

    // The first bright pass: the full texture on sampler 0, six sampler
    // states, shader pair 10, c32 the texel size, c33 with +8440.
    size();
    uint32_t textures[3] = {};
    if (r.live) textures[0] = TextureOf(ctx, base, gl::kFullTexture);
    r.Textures(kBrightTextures1, textures, 1);
    r.Samplers(kBrightSamplers, gr::kBrightSamplers, 6);
    r.ShaderPair(kBrightShader1, gr::kBrightPair);
    BrightPass(r, kBrightTexel1, kBrightC33First, kBrightDraw1, gl::kParam8440);

    // The second: the same states, c33 with +8436.
    size();
    if (r.live) textures[0] = TextureOf(ctx, base, gl::kFullTexture);
    r.Textures(kBrightTextures2, textures, 1);
    r.ShaderPair(kBrightShader2, gr::kBrightPair);
    BrightPass(r, kBrightTexel2, kBrightC33Second, kBrightDraw2, gl::kParam8436);

    // The history blended over them: its quad made first, its three
    // vertices' colour (k, k, k, alpha), alpha the history weight once the
    // first recording is past, ZERO on it.
    size();
    if (r.live) textures[0] = TextureOf(ctx, base, gl::kHistoryTexture);
    r.Textures(kHistoryTextures, textures, 1);
    r.RenderStates(kHistoryStatesOn, gr::kHistoryStates, 5, 1);
    r.Blend(kHistoryBlend, gr::kBlendHistory);
    r.ShaderPair(kHistoryShader, gr::kHistoryPair);
    if (r.live) {
        r.AddQuad(kHistoryQuad, 0, U32(ctx.r27) >> 2, U32(ctx.r28) >> 2, false, gr::kOne);
        ctx.r28 = U32(ctx.r3);                                              // mr r28,r3
        ctx.f13 = LoadK(ctx, base, gr::kQuadColour);                        // lfs f13,-30680(r11)
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fx::kFirstRecord);            // lwz r11,40(r31)
        if (U32(ctx.r11) == 0) ctx.f0 = Lfs(base, U32(ctx.r31) + gl::kHistoryWeight);  // lfs f0,8460(r31)
        else ctx.f0 = LoadK(ctx, base, gr::kZero);                          // lfs f0,2612(r11)
        for (uint32_t v = 0; v < rec::kQuadVertices; ++v) {
            const uint32_t at = U32(ctx.r28) + fx::kVertexSize * v;
            Stfs(base, at + vx::kRed, ctx.f13);                             // stfs f13,16+40v(r28)
            Stfs(base, at + vx::kGreen, ctx.f13);                           // stfs f13,20+40v(r28)
            Stfs(base, at + vx::kBlue, ctx.f13);                            // stfs f13,24+40v(r28)
            Stfs(base, at + vx::kAlpha, ctx.f0);                            // stfs f0,28+40v(r28)
        }
        r.Command(kHistoryDraw, gr::kInlineDraw, 1);
        if (r.Reserve(kHistoryDraw, 1)) r.DrawItem(U32(ctx.r28));
    }
    r.RenderStates(kHistoryStatesOff, gr::kHistoryStates, 5, 0);
    r.Blend(kBlendAfterHistory, gr::kBlendOpaque);

    // The history written when the switch is off and the glow was updated.
    if (r.live) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fx::kNoHistory);              // lwz r11,44(r31)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + fx::kUpdated);                // lwz r10,48(r31)
        if (U32(ctx.r11) == 0 && U32(ctx.r10) != 0)
            r.Resolve(kHistoryWrite, 0, TextureOf(ctx, base, gl::kHistoryTexture), 0, gr::kCopyExponent, false);
    }

    // The star streaks, merged and blurred; the main targets again.
    if (r.live) {
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82136FA8, r.Site(kPasses, 0));                 // bl Glow::RecordPasses
        if (U32(ctx.r3) == 0) r.live = false;
    }
    if (r.live) {
        ctx.r4 = gr::kMainTargets;                                          // li r4,143
        ctx.r3 = U32(ctx.r30);                                              // mr r3,r30
        Call(ctx, base, &sub_8209B058, r.Site(kMainTargets, 0));            // bl RenderTargets::RecordSetMain
        if (U32(ctx.r3) == 0) r.live = false;
    }

    // The composite: the frame copy, the second 1 x 1 texture and the
    // streaks through shader pair 21, the whole area at the origin.
    r.Blend(kCompositeBlend, gr::kBlendOpaque);
    r.Samplers(kCompositeSamplers, &gr::kCompositeSampler, 1);
    if (r.live) {
        textures[0] = TextureOf(ctx, base, gl::kFullTexture);
        textures[1] = TextureOf(ctx, base, gl::kSecondTexture1);
        textures[2] = TextureOf(ctx, base, gl::kStreakTexture);
    }
    r.Textures(kCompositeTextures, textures, 3);
    r.ShaderPair(kCompositeShader, gr::kCompositePair);
    size();
    r.DrawQuad(kCompositeDraw, U32(ctx.r27), U32(ctx.r28), true, gr::kQuadColour);

    // The end block, the end, the chunk closed.
    r.Helper(kEndStates, 0, &sub_82133608);                                 // bl PostEffect::RecordEndStates
    r.Command(kEnd, gr::kEnd, 0);
    ctx.r3 = U32(ctx.r30);                                                  // mr r3,r30
    Call(ctx, base, &sub_8258CA50, r.Site(kClose, 0));                      // bl CommandList::CloseChunk

    // qel-fix: the title writes every command through whatever the list
    // answers and submits the sequence whatever happened, so a full list
    // had a sequence without its end (or a head of 0, replayed from guest
    // 0) handed to the draw queue. Every slot is taken through the checked
    // requests; a sequence that lost one is closed and not submitted, and
    // the first-record marker stays for the next recording.
    if (!r.live) {
        post_effects::ReportDroppedSequence("Glow::Record", U32(ctx.r30));
        guest_frames::Close(ctx, base, gr::kRecordFrame, gr::kRecordGprs);
        return;
    }
    r.FromFrame(rec::kContextQueueSlot, kSubmit);
    ctx.f1 = LoadK(ctx, base, gr::kZero);                                   // lfs f1,2612(r11)
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + fx::kKeyA);                        // lwz r5,8(r31)
    ctx.r4 = U32(ctx.r29);                                                  // mr r4,r29
    guest_frames::CallSlot(ctx, base, rec::kQueueSubmitSlot, r.Site(kSubmit, 2));  // DrawQueue::Submit

    // +40 = 0: later recordings blend the history with its weight.
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + fx::kFirstRecord, U32(ctx.r11));           // stw r11,40(r31)
    guest_frames::Close(ctx, base, gr::kRecordFrame, gr::kRecordGprs);
}
