// Translated function: Glow::RecordPasses, the glow's star streaks. The
// quarter surface cleared; the streak colours built; the rotation of the
// star from the view direction of the glow's camera pass (the third row of
// its inverse, flattened onto the ground); each line's passes through
// Glow::RecordStarPass into its line texture; the first four lines merged
// into the streak texture and blurred twice.
//
// This build answers r3 = 1 when every slot was given and 0 when one was
// refused (nothing more is asked of the list then); Glow::Record, its only
// caller, drops the sequence on 0.
#include <algorithm>
#include <cstdint>

#include "debug/draw_steps.h"
#include "glow_record_steps.h"
#include "post_effects/star_bound.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "records/glow.h"
#include "records/glow_recording.h"
#include "records/post_effects.h"
#include "refined_rsqrt.h"

namespace fx = post_effects::effect;
namespace gl = post_effects::glow;
namespace gr = post_effects::glow_recording;
namespace rec = post_effects::recording;
namespace st = post_effects::star;
namespace clear = camera_recording;

using namespace ppc_ops;
using glow_record_steps::Recorder;
using glow_record_steps::TextureOf;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

// The steps in order; call k of step s returns to
// gr::Site(gr::kPassesFirstSite, s, k).
enum Step : uint32_t {
    kList, kAlphaOff, kClear, kAtan, kInverse, kTransform, kAcos, kLineSin, kLineCos, kStarPass,
    kMergeSamplers, kMergeTextures, kMergeShader, kMergeDraw, kMergeResolve,
    kBlur1Textures, kBlur1Samplers, kBlur1Shader, kBlur1Texel, kBlur1Draw, kBlur1Resolve,
    kBlur2Shader, kBlur2Draw, kBlur2Resolve, kAlphaOn, kBlendAdd, kStepCount
};
static_assert(kStepCount <= gr::kPassesSteps);

// The streak colours at r1 + 80: row p (0, 1), sample s (0..7) from the
// star's tint colour s, the white value W, q = (p + 1) x F(0x82008834) and
// the tint amount T (+8088): m = c + (W - c) q, then W + (m - W) T, each
// component a difference and one fused step, twice; alpha ONE.
void BuildColours(PPCContext& ctx, uint8_t* base) {
    ctx.f12 = LoadK(ctx, base, gr::kWhite);                                 // lfs f12,W(r11)
    ctx.f11 = Lfs(base, U32(ctx.r31) + gl::kTint);                          // lfs f11,8088(r31)
    ctx.r9 = LoadWord(ctx, base, gr::kOne);                                 // lwz r9,-30676(r11)
    for (uint32_t p = 0; p < st::kMaxPasses; ++p) {
        ctx.f10 = UnsignedWordToSingle(p + 1);                              // p + 1: std; lfd; fcfid; frsp
        ctx.f10 = Fmuls(ctx.f10, LoadK(ctx, base, gr::kRowRatio));          // fmuls f10,f10,f0 (q)
        for (uint32_t s = 0; s < st::kTintCount; ++s) {
            const uint32_t tint = U32(ctx.r31) + gl::kStar + st::Tint(s);
            const uint32_t out = U32(ctx.r1) + gr::kColours + gr::kColourRow * p + 16 * s;
            for (uint32_t c = 0; c < 3; ++c) {
                ctx.f13 = Lfs(base, tint + 4 * c);                          // lfs f13,c(rT)
                ctx.f0 = Fsubs(ctx.f12, ctx.f13);                           // fsubs f0,f12,f13
                ctx.f0 = Fmadds(ctx.f0, ctx.f10, ctx.f13);                  // fmadds f0,f0,f10,f13 (m)
                ctx.f0 = Fsubs(ctx.f0, ctx.f12);                            // fsubs f0,f0,f12
                ctx.f0 = Fmadds(ctx.f0, ctx.f11, ctx.f12);                  // fmadds f0,f0,f11,f12
                Stfs(base, out + 4 * c, ctx.f0);                            // stfs f0,c(rO)
            }
            PPC_STORE_U32(out + 12, U32(ctx.r9));                           // stw r9,12(rO)
        }
    }
}

// The three-lane dot of (x, y, z) in f10..f12 with the title words (a, b,
// c): x first, then y and z fused.
double Dot3(PPCContext& ctx, uint8_t* base, uint32_t a, uint32_t b, uint32_t c) {
    double f0 = Fmuls(ctx.f10, LoadK(ctx, base, a));                        // fmuls f0,f10,fA
    f0 = Fmadds(ctx.f11, LoadK(ctx, base, b), f0);                          // fmadds f0,f11,fB,f0
    return Fmadds(ctx.f12, LoadK(ctx, base, c), f0);                        // fmadds f0,f12,fC,f0
}

// r0 in f1: the angle about the vertical of the camera pass's view
// direction, ZERO when the pass (+36) is disabled.
void Rotation(PPCContext& ctx, uint8_t* base, Recorder& r) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + fx::kCameraPass);                 // lwz r11,36(r31)
    ctx.r11 = U32(ctx.r11) * camera_pass::kRecordSize;                      // mulli r11,r11,592
    ctx.r29 = U32(ctx.r11 + camera_pass::kPasses);                          // addis; addi r29,r11,-21504
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + camera_pass::kEnabled);           // lwz r10,588(r29)
    if (U32(ctx.r10) == 0) {
        ctx.f1 = LoadK(ctx, base, gr::kZero);                               // lfs f1,2612(r11)
        return;
    }
    // M = the inverse of the pass's matrix; v = (ZERO, ZERO, ONE, ZERO) M.
    ctx.r4 = U32(ctx.r29) + camera_pass::kView;                             // addi r4,r29,16
    ctx.r3 = U32(ctx.r1) + gr::kInverse;                                    // addi r3,r1,336
    Call(ctx, base, &sub_820A9988, r.Site(kInverse, 0));                    // bl Matrix::Inverse
    ctx.r10 = LoadWord(ctx, base, gr::kZero);                               // lwz r10,2612(r11)
    ctx.r9 = LoadWord(ctx, base, gr::kOne);                                 // lwz r9,-30676(r11)
    PPC_STORE_U32(U32(ctx.r1) + gr::kAxis + 0, U32(ctx.r10));               // stw r10,400(r1)
    PPC_STORE_U32(U32(ctx.r1) + gr::kAxis + 4, U32(ctx.r10));               // stw r10,404(r1)
    PPC_STORE_U32(U32(ctx.r1) + gr::kAxis + 8, U32(ctx.r9));                // stw r9,408(r1)
    PPC_STORE_U32(U32(ctx.r1) + gr::kAxis + 12, U32(ctx.r10));              // stw r10,412(r1)
    // The debugging aids' draw step: a hidden transform leaves the frame's
    // vector as it was.
    debug::RunDrawStep(base, gr::kVec4Transform, [&] {
        ctx.r5 = U32(ctx.r1) + gr::kAxis;                                   // addi r5,r1,400
        ctx.r4 = U32(ctx.r1) + gr::kInverse;                                // addi r4,r1,336
        ctx.r3 = U32(ctx.r1) + gr::kDirection;                              // addi r3,r1,416
        Call(ctx, base, &sub_820AB560, r.Site(kTransform, 0));              // bl Vec4::Transform
    });
    ctx.r10 = LoadWord(ctx, base, gr::kZero);                               // lwz r10,2612(r11)
    PPC_STORE_U32(U32(ctx.r1) + gr::kDirection + 4, U32(ctx.r10));          // stw r10,420(r1): y = ZERO

    // n = v over x, y and z scaled by the refined reciprocal square root of
    // its squared length (x x first, then y y and z z fused); the zero
    // vector when that is zero.
    ctx.f10 = Lfs(base, U32(ctx.r1) + gr::kDirection + 0);                  // lfs f10,416(r1)
    ctx.f11 = Lfs(base, U32(ctx.r1) + gr::kDirection + 4);                  // lfs f11,420(r1)
    ctx.f12 = Lfs(base, U32(ctx.r1) + gr::kDirection + 8);                  // lfs f12,424(r1)
    ctx.f0 = Fmuls(ctx.f10, ctx.f10);                                       // fmuls f0,f10,f10
    ctx.f0 = Fmadds(ctx.f11, ctx.f11, ctx.f0);                              // fmadds f0,f11,f11,f0
    ctx.f0 = Fmadds(ctx.f12, ctx.f12, ctx.f0);                              // fmadds f0,f12,f12,f0
    if (ctx.f0 == 0.0) {                                                    // fcmpu f0,fZ; bne
        ctx.f10 = 0.0;                                                      // fsub f10,f10,f10 ... (zero)
        ctx.f11 = 0.0;
        ctx.f12 = 0.0;
    } else {
        ctx.f13 = RefinedRsqrt(ctx.f0);                                     // fsqrts; fdivs; the Newton step
        ctx.f10 = Fmuls(ctx.f10, ctx.f13);                                  // fmuls f10,f10,f13
        ctx.f11 = Fmuls(ctx.f11, ctx.f13);                                  // fmuls f11,f11,f13
        ctx.f12 = Fmuls(ctx.f12, ctx.f13);                                  // fmuls f12,f12,f13
    }

    // r0 = acos(n . (ONE, ZERO, ZERO)); behind the viewer (n . (ZERO, ZERO,
    // ONE) below ZERO) F(0x82001FA8) - r0.
    const double ahead = Dot3(ctx, base, gr::kZero, gr::kZero, gr::kOne);
    ctx.f1 = Dot3(ctx, base, gr::kOne, gr::kZero, gr::kZero);
    ctx.f27 = ahead;                                                        // fmr f27,f0 (across the call)
    Call(ctx, base, &sub_825A8170, r.Site(kAcos, 0));                       // bl acos
    ctx.f1 = Frsp(ctx.f1);                                                  // frsp f1,f1
    if (ctx.f27 < LoadK(ctx, base, gr::kZero))                              // fcmpu f27,f0; bge
        ctx.f1 = Fsubs(LoadK(ctx, base, gr::kReflect), ctx.f1);             // fsubs f1,f0,f1
}

// One line's passes: line d in r29 (entry e), its pass count in r26.
bool LinePasses(PPCContext& ctx, uint8_t* base, Recorder& r) {
    for (ctx.r28 = 0; U32(ctx.r28) < U32(ctx.r26); ctx.r28 = U32(ctx.r28) + 1) {
        ctx.r6 = TextureOf(ctx, base, gl::LineTexture(U32(ctx.r29)));       // lwz r6,24(line texture d)
        ctx.r4 = U32(ctx.r28) == 0 ? TextureOf(ctx, base, gl::kHistoryTexture)  // lwz r4,24(history)
                                   : U32(ctx.r6);                           // mr r4,r6
        ctx.r7 = U32(ctx.r1) + gr::kColours + gr::kColourRow * (U32(ctx.r26) - 1 - U32(ctx.r28));  // the row
        ctx.r8 = U32(ctx.r28);                                              // mr r8,r28
        ctx.r5 = gr::kStarCount;                                            // li r5,8
        ctx.f1 = Lfs(base, U32(ctx.r31) + gl::kStreakAttenuation);          // lfs f1,8472(r31)
        ctx.f2 = ctx.f24;                                                   // fmr f2,f24
        ctx.f3 = ctx.f26;                                                   // fmr f3,f26
        ctx.f4 = ctx.f25;                                                   // fmr f4,f25
        ctx.r3 = U32(ctx.r31);                                              // mr r3,r31
        Call(ctx, base, &sub_82134060, r.Site(kStarPass, 0));               // bl Glow::RecordStarPass
        if (U32(ctx.r3) == 0) return false;
        ctx.f0 = LoadK(ctx, base, gr::kQuadColour);                         // lfs f0,-30680(r11)
        ctx.f26 = Fmuls(ctx.f26, ctx.f0);                                   // fmuls f26,f26,f0
        ctx.f25 = Fmuls(ctx.f25, ctx.f0);                                   // fmuls f25,f25,f0
        ctx.f24 = Fmuls(ctx.f24, ctx.f0);                                   // fmuls f24,f24,f0
    }
    return true;
}

}  // namespace

// sub_82136FA8 Glow::RecordPasses(r3 glow) -> r3 1, or 0 after a refused
// slot.
PPC_FUNC_IMPL(__imp__sub_82136FA8) {
    guest_frames::Open(ctx, base, gr::kPassesFrame, gr::kPassesGprs, gr::kPassesFprs);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    Recorder r{ctx, base, gr::kPassesFirstSite, gr::kPassesItem};
    const auto finish = [&](bool complete) {
        ctx.r3 = complete ? 1 : 0;                                          // li r3,1 / li r3,0
        guest_frames::Close(ctx, base, gr::kPassesFrame, gr::kPassesGprs, gr::kPassesFprs);
    };
    r.FromFrame(rec::kContextListSlot, kList);
    ctx.r30 = U32(ctx.r3);                                                  // mr r30,r3

    // Alpha off; the clear and its 280-byte block (no header).
    static constexpr uint32_t kAlpha[1] = {gr::kAlphaEnable};
    r.RenderStates(kAlphaOff, kAlpha, 1, 0);
    r.Command(kClear, gr::kClear, 1);
    if (r.live) {
        ctx.r11 = command_list::ReserveBytes(ctx, base, U32(ctx.r30), clear::kClearBlockBytes, false,
                                             r.Site(kClear, 1));
        if (U32(ctx.r11) == 0) r.live = false;
    }
    if (!r.live) return finish(false);
    ctx.r28 = U32(ctx.r11);                                                 // mr r28,r3 (the block)
    ctx.r9 = LoadWord(ctx, base, gr::kZero);                                // lis r11; lwz r9,2612(r11)
    ctx.r11 = U32(ctx.r28);                                                 // mr r11,r28
    r.Put(clear::kClearRectCount, 0);
    r.Put(clear::kClearRectList, 0);
    r.Put(clear::kClearFlags, gr::kClearFlagsValue);
    r.Put(clear::kClearColour, gr::kClearColourValue);
    PPC_STORE_U32(U32(ctx.r11) + clear::kClearDepthValue, U32(ctx.r9));    // stw r9,272(r11)
    r.Put(clear::kClearStencil, 0);

    // a0 = atan of the double at 0x82008920.
    ctx.f1 = Lfd(base, Join(Lis(gr::kAtanArgument), Low(gr::kAtanArgument)));  // lis r11; lfd f1,-30432(r11)
    Call(ctx, base, &sub_825A8688, r.Site(kAtan, 0));                       // bl atan
    ctx.f31 = Frsp(ctx.f1);                                                 // frsp f31,f1

    BuildColours(ctx, base);

    // o = r0 + (the star angle + the inclination).
    Rotation(ctx, base, r);
    ctx.f0 = Fadds(Lfs(base, U32(ctx.r31) + gl::kStarAngle), Lfs(base, U32(ctx.r31) + gl::kInclination));
    ctx.f30 = Fadds(ctx.f1, ctx.f0);                                        // fadds f30,f1,f0

    // The lines.
    ctx.r27 = PPC_LOAD_U32(U32(ctx.r31) + gl::kLineCount);                  // lwz r27,8112(r31)
    // qel-fix: the title takes lines and passes as the star gives them,
    // reading line textures past +8380 and colour rows past the two in this
    // frame. At most six lines of two passes each are recorded, with one
    // line for the run.
    bool beyond = U32(ctx.r27) > st::kMaxLines;
    for (uint32_t d = 0; d < std::min<uint32_t>(U32(ctx.r27), st::kMaxLines); ++d)
        beyond = beyond || PPC_LOAD_U32(U32(ctx.r31) + gl::kStar + st::Line(d) + st::kLinePasses) > st::kMaxPasses;
    if (beyond) post_effects::ReportStarBeyondBounds(U32(ctx.r31), U32(ctx.r27));
    if (U32(ctx.r27) != 0) {                                                // cmplwi r27,0; beq
        ctx.r27 = std::min<uint32_t>(U32(ctx.r27), st::kMaxLines);
        // S = h + w; du = ONE / w, dv = ONE / h; f0 = (a0 + F) x F / S x F.
        const double w = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth));   // lwz; std; lfd; fcfid; frsp
        const double h = UnsignedWordToSingle(PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight));  // lwz; std; lfd; fcfid; frsp
        ctx.f13 = Fadds(h, w);                                              // fadds f13,f12,f11 (S)
        ctx.f0 = LoadK(ctx, base, gr::kOne);                                // lfs f0,-30676(r11)
        ctx.f29 = Fdivs(ctx.f0, w);                                         // fdivs f29,f0,f11 (du)
        ctx.f28 = Fdivs(ctx.f0, h);                                         // fdivs f28,f0,f12 (dv)
        ctx.f0 = Fadds(ctx.f31, LoadK(ctx, base, gr::kFalloffAdd));         // fadds f0,f31,fK
        ctx.f0 = Fmuls(ctx.f0, LoadK(ctx, base, gr::kFalloffMul));          // fmuls f0,f0,fK
        ctx.f0 = Fdivs(ctx.f0, ctx.f13);                                    // fdivs f0,f0,f13 (f)
        ctx.f27 = Fmuls(ctx.f0, LoadK(ctx, base, gr::kFalloffScale));       // fmuls f27,f0,fK (f0)
        for (ctx.r29 = 0; U32(ctx.r29) < U32(ctx.r27); ctx.r29 = U32(ctx.r29) + 1) {
            const uint32_t line = U32(ctx.r31) + gl::kStar + st::Line(U32(ctx.r29));
            ctx.r26 = std::min<uint32_t>(PPC_LOAD_U32(line + st::kLinePasses), st::kMaxPasses);  // lwz r26,0(rL)
            ctx.f1 = Fadds(Lfs(base, line + st::kLineAngle), ctx.f30);      // lfs f1,12(rL); fadds f1,f1,f30 (a)
            ctx.f24 = ctx.f1;                                               // fmr f24,f1 (a, across sin)
            Call(ctx, base, &sub_825A88A0, r.Site(kLineSin, 0));            // bl sin
            ctx.f0 = Fmuls(ctx.f1, ctx.f29);                                // fmuls f0,f1,f29
            ctx.f26 = Fmuls(ctx.f0, Lfs(base, U32(ctx.r31) + gl::kStreakStep));  // lfs; fmuls f26,f0,fS (su)
            ctx.f1 = ctx.f24;                                               // fmr f1,f24
            Call(ctx, base, &sub_825A8978, r.Site(kLineCos, 0));            // bl cos
            ctx.f0 = Fmuls(ctx.f1, ctx.f28);                                // fmuls f0,f1,f28
            ctx.f25 = Fmuls(ctx.f0, Lfs(base, U32(ctx.r31) + gl::kStreakStep));  // lfs; fmuls f25,f0,fS (sv)
            ctx.f24 = ctx.f27;                                              // fmr f24,f27 (scale)
            if (!LinePasses(ctx, base, r)) return finish(false);
        }
    }

    // The first four lines merged into the streak texture.
    r.Samplers(kMergeSamplers, gr::kMergeSamplers, 5);
    uint32_t textures[gr::kMergedLines];
    for (uint32_t i = 0; i < gr::kMergedLines; ++i) textures[i] = TextureOf(ctx, base, gl::LineTexture(i));
    r.Textures(kMergeTextures, textures, gr::kMergedLines);
    r.ShaderPair(kMergeShader, gr::kMergePair);
    const uint32_t w4 = PPC_LOAD_U32(U32(ctx.r31) + fx::kWidth) >> 2;       // lwz; rlwinm
    const uint32_t h4 = PPC_LOAD_U32(U32(ctx.r31) + fx::kHeight) >> 2;      // lwz; rlwinm
    r.DrawQuad(kMergeDraw, w4, h4, false, gr::kQuadColour);
    if (r.live) r.Resolve(kMergeResolve, 0, TextureOf(ctx, base, gl::kStreakTexture), 0, 0, false);

    // Two blurs of the streaks in place.
    if (r.live) textures[0] = TextureOf(ctx, base, gl::kStreakTexture);
    r.Textures(kBlur1Textures, textures, 1);
    r.Samplers(kBlur1Samplers, gr::kBlurSamplers, 3);
    r.ShaderPair(kBlur1Shader, gr::kBlurPair1);
    r.TexelSize(kBlur1Texel, 0, w4, h4);
    r.DrawQuad(kBlur1Draw, w4, h4, false, gr::kOne);
    if (r.live) r.Resolve(kBlur1Resolve, 0, TextureOf(ctx, base, gl::kStreakTexture), 0, 0, false);
    r.ShaderPair(kBlur2Shader, gr::kBlurPair2);
    r.DrawQuad(kBlur2Draw, w4, h4, false, gr::kOne);
    if (r.live) r.Resolve(kBlur2Resolve, 0, TextureOf(ctx, base, gl::kStreakTexture), 0, 0, false);

    // Alpha on and additive blending, which the composite's caller keeps.
    static constexpr uint32_t kAlphaOnState[1] = {gr::kAlphaEnable};
    r.RenderStates(kAlphaOn, kAlphaOnState, 1, 1);
    r.Blend(kBlendAdd, gr::kBlendAdd);
    finish(r.live);
}
