// Translated function: Glow::RecordStarPass, one pass of one star line: n
// samples along (su, sv), each weighted by a colour of its row and a power
// of the attenuation, uploaded as c0..c15 (offsets) and c16..c31
// (weights); the source drawn through shader pair 17 into the quarter
// surface and resolved into the destination.
//
// The pass computes the x and y of the first n offsets and the r, g and b
// of the first n weights; every a is ONE. The other words of the two
// blocks (the offsets' z, the x, y and z of entries n to 15) are written
// ZERO here so that each recording uploads the same words.
//
// This build answers r3 = 1 when every slot was given and 0 when one was
// refused (nothing more is asked of the list then).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "glow_record_steps.h"
#include "qel_pch.h"
#include "records/glow.h"
#include "records/glow_recording.h"
#include "records/post_effects.h"

namespace fx = post_effects::effect;
namespace gr = post_effects::glow_recording;
namespace rec = post_effects::recording;

using namespace ppc_ops;
using glow_record_steps::Recorder;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The steps in order; call k of step s returns to
// gr::Site(gr::kStarFirstSite, s, k).
enum Step : uint32_t { kList, kPow, kOffsets, kWeights, kTextures, kShader, kDraw, kResolve, kStepCount };
static_assert(kStepCount <= gr::kStarSteps);

// [7, 16, word] and the 16 slots of the block at r1 + at, copied word by
// word.
void ConstantBlock(PPCContext& ctx, uint8_t* base, Recorder& r, Step step, uint32_t word, uint32_t at) {
    r.Command(step, gr::kConstants, gr::kStarSamples, word);
    if (!r.Reserve(step, 1, gr::kStarSamples)) return;
    for (uint32_t k = 0; k < 4 * gr::kStarSamples; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + at + 4 * k);                   // lwz r10,at+4k(r1)
        PPC_STORE_U32(U32(ctx.r11) + 4 * k, U32(ctx.r10));                  // stw r10,4k(r11)
    }
}

}  // namespace

// sub_82134060 Glow::RecordStarPass(r3 glow, r4 source, r5 n, r6
// destination, r7 colour row, r8 p, f1 attenuation, f2 scale, f3 su, f4
// sv) -> r3 1, or 0 after a refused slot. r31 glow, r30 list, r29 source,
// r28 n, r27 destination, r26 row, r25 i; f31..f28 the four floats, f27
// p + ONE, f26 i as a float.
PPC_FUNC_IMPL(__imp__sub_82134060) {
    guest_frames::Open(ctx, base, gr::kStarFrame, gr::kStarGprs, gr::kStarFprs);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r29 = U32(ctx.r4);                                                  // mr r29,r4
    ctx.r28 = U32(ctx.r5);                                                  // mr r28,r5
    ctx.r27 = U32(ctx.r6);                                                  // mr r27,r6
    ctx.r26 = U32(ctx.r7);                                                  // mr r26,r7
    ctx.r25 = U32(ctx.r8);                                                  // mr r25,r8
    ctx.f31 = ctx.f1;                                                       // fmr f31,f1
    ctx.f30 = ctx.f2;                                                       // fmr f30,f2
    ctx.f29 = ctx.f3;                                                       // fmr f29,f3
    ctx.f28 = ctx.f4;                                                       // fmr f28,f4
    Recorder r{ctx, base, gr::kStarFirstSite, gr::kStarItem};
    r.FromFrame(rec::kContextListSlot, kList);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3

    // Every a ONE; every other word ZERO until the samples are written.
    ctx.r10 = LoadWord(ctx, base, gr::kOne);                                // lwz r10,-30676(r11)
    ctx.r9 = LoadWord(ctx, base, gr::kZero);                                // lwz r9,2612(r11)
    for (uint32_t k = 0; k < 2 * gr::kStarSamples; ++k) {
        const uint32_t entry = U32(ctx.r1) + gr::kOffsets + 16 * k;
        PPC_STORE_U32(entry + 0, U32(ctx.r9));                              // stw r9,0(rE)
        PPC_STORE_U32(entry + 4, U32(ctx.r9));                              // stw r9,4(rE)
        PPC_STORE_U32(entry + 8, U32(ctx.r9));                              // stw r9,8(rE)
        PPC_STORE_U32(entry + 12, U32(ctx.r10));                            // stw r10,12(rE)
    }

    // The samples: lum = pow(attenuation, i x scale); offset i = i (su,
    // sv); weight i = ((c lum) (p + ONE)) F(0x82008834) for r, g, b; a
    // sample whose offset reaches the limit in x or y is dropped (offset
    // ZERO, weight times ZERO).
    ctx.f27 = Fadds(UnsignedWordToSingle(U32(ctx.r25)), LoadK(ctx, base, gr::kOne));  // fcfid; frsp; fadds f27
    const uint32_t n = std::min<uint32_t>(U32(ctx.r28), gr::kStarSamples);  // the frame holds 16
    for (ctx.r25 = 0; U32(ctx.r25) < n; ctx.r25 = U32(ctx.r25) + 1) {
        ctx.f26 = UnsignedWordToSingle(U32(ctx.r25));                       // std; lfd; fcfid; frsp f26
        ctx.f2 = Fmuls(ctx.f26, ctx.f30);                                   // fmuls f2,f26,f30
        ctx.f1 = ctx.f31;                                                   // fmr f1,f31
        Call(ctx, base, &sub_825A8ED0, r.Site(kPow, 0));                    // bl pow
        ctx.f13 = Frsp(ctx.f1);                                             // frsp f13,f1 (lum)
        ctx.f12 = Fmuls(ctx.f26, ctx.f29);                                  // fmuls f12,f26,f29 (x)
        ctx.f11 = Fmuls(ctx.f26, ctx.f28);                                  // fmuls f11,f26,f28 (y)
        const uint32_t colour = U32(ctx.r26) + 16 * U32(ctx.r25);
        const uint32_t offset = U32(ctx.r1) + gr::kOffsets + 16 * U32(ctx.r25);
        const uint32_t weight = U32(ctx.r1) + gr::kWeights + 16 * U32(ctx.r25);
        double w[3];
        ctx.f0 = LoadK(ctx, base, gr::kWeightScale);                        // lfs f0,-30668(r11)
        for (uint32_t c = 0; c < 3; ++c) {
            w[c] = Fmuls(Lfs(base, colour + 4 * c), ctx.f13);               // lfs; fmuls fW,fC,f13
            w[c] = Fmuls(w[c], ctx.f27);                                    // fmuls fW,fW,f27
            w[c] = Fmuls(w[c], ctx.f0);                                     // fmuls fW,fW,f0
        }
        ctx.f10 = LoadK(ctx, base, gr::kOffsetLimit);                       // lfs f10,10796(r11)
        if (!(std::fabs(ctx.f12) < ctx.f10 && std::fabs(ctx.f11) < ctx.f10)) {  // fabs; fcmpu; bge
            ctx.f9 = LoadK(ctx, base, gr::kZero);                           // lfs f9,2612(r11)
            ctx.f12 = ctx.f9;                                               // fmr f12,f9
            ctx.f11 = ctx.f9;                                               // fmr f11,f9
            for (double& v : w) v = Fmuls(v, ctx.f9);                       // fmuls fW,fW,f9
        }
        Stfs(base, offset + 0, ctx.f12);                                    // stfs f12,0(rO)
        Stfs(base, offset + 4, ctx.f11);                                    // stfs f11,4(rO)
        for (uint32_t c = 0; c < 3; ++c) Stfs(base, weight + 4 * c, w[c]);  // stfs fW,4c(rW)
    }

    // c0..c15 and c16..c31.
    ConstantBlock(ctx, base, r, kOffsets, gr::kOffsetsWord, gr::kOffsets);
    ConstantBlock(ctx, base, r, kWeights, gr::kWeightsWord, gr::kWeights);

    // The source on sampler 0, shader pair 17, a quarter-size quad, the
    // resolve into the destination (flags 256, exponent -3).
    const uint32_t textures[1] = {U32(ctx.r29)};
    r.Textures(kTextures, textures, 1);
    r.ShaderPair(kShader, gr::kStarPair);
    r.DrawQuad(kDraw, PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth) >> 2, PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight) >> 2,
               false, gr::kQuadColour);
    r.Resolve(kResolve, 0, U32(ctx.r27), gr::kStarFlags, gr::kCopyExponent, false);

    ctx.r3 = r.live ? 1 : 0;                                                // li r3,1 / li r3,0
    guest_frames::Close(ctx, base, gr::kStarFrame, gr::kStarGprs, gr::kStarFprs);
}
