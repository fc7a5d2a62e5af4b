// Translated functions: the spectrum analyser's constructor and the ten-band
// equaliser: its constructor, its sections' coefficients from the gains, its
// set operation under the processing lock, and its processing of a frame's
// first 256 samples through the ten peaking sections in the allpass form.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <bit>
#include <cmath>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/sound_effects.h"
#include "sound_effects_steps.h"

namespace se = sound_effects;
namespace eq = sound_effects::equalizer;

using namespace ppc_ops;
using sound_effects_steps::AskFrame;
using sound_effects_steps::CopyBlock;
using sound_effects_steps::Lock;

namespace {

// lis r11; lfd f1,D1; lfd f2,D2; bl pow: the threshold P as the title's
// double, rounded to single by the caller.
void ThresholdPower(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.f1 = PPC_LOAD_F64(se::words::kThresholdBase);          // lfd f1,D1
    ctx.f2 = PPC_LOAD_F64(se::words::kThresholdExponent);      // lfd f2,D2
    game_core::Call(ctx, base, &sub_825A8ED0, return_address); // bl pow
}

}  // namespace

// sub_825A5020 SpectrumEffect::SpectrumEffect (r3 this, r4 init word): the
// class table, the init word, the count 1; the table at +12 of P - cos(i Q) R;
// block 1 cleared. r3 = this.
PPC_FUNC_IMPL(__imp__sub_825A5020) {
    namespace sp = se::spectrum;
    guest_frames::Open(ctx, base, se::frames::kSmall, 2, 3);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r11 = se::kSpectrumTable;                                       // lis r11; addi r11
    PPC_STORE_U32(ctx.r31 + se::effect::kTable, ctx.r11);               // stw r11,0(r31)
    PPC_STORE_U32(ctx.r31 + se::effect::kInitWord, ctx.r4);             // stw r4,4(r31)
    ctx.r10 = 1;                                                        // li r10,1
    PPC_STORE_U32(ctx.r31 + se::effect::kReferences, ctx.r10);          // stw r10,8(r31)
    for (ctx.r30 = 0; static_cast<uint32_t>(ctx.r30) < 256; ctx.r30 = ctx.r30 + 1) {
        ctx.f0 = static_cast<double>(static_cast<int64_t>(ctx.r30));    // std; lfd; fcfid f0,f0
        ctx.f13 = Lfs(base, se::words::kTableStep);                     // lfs f13,Q
        ctx.f1 = Fmuls(Frsp(ctx.f0), ctx.f13);                          // frsp; fmuls f1,f0,f13
        game_core::Call(ctx, base, &sub_825A8978, se::fn::kSpectrumConstructor + 0x68);  // bl cos
        ctx.f31 = Lfs(base, se::words::kTableScale);                    // lfs f31,R
        ctx.f30 = Lfs(base, se::words::kTableOffset);                   // lfs f30,P
        ctx.f0 = Frsp(ctx.f1);                                          // frsp f0,f1
        Stfs(base, ctx.r31 + sp::kCosineTable + 4 * ctx.r30, Fnmsubs(ctx.f0, ctx.f31, ctx.f30));  // fnmsubs; stfs
    }
    ctx.r9 = 0;                                                         // li r9,0
    for (uint32_t k = 0; k < sp::kBlock1Bytes; k += 4) PPC_STORE_U32(ctx.r31 + sp::kBlock1 + k, ctx.r9);
    // qel-fix: block 0 starts cleared, not as the allocated memory held it (a NaN there would be handed out).
    for (uint32_t k = 0; k < sp::kBlock0Bytes; k += 4) PPC_STORE_U32(ctx.r31 + sp::kBlock0 + k, ctx.r9);
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    guest_frames::Close(ctx, base, se::frames::kSmall, 2, 3);
}

// sub_825A5BF0 EqualizerEffect::UpdateCoefficients (r3 this): per section i,
// h = (g - ONE) HALF; x = ONE when g > P, else g; a = (T - x) / (T + x);
// b = (ONE - a) N.
PPC_FUNC_IMPL(__imp__sub_825A5BF0) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 2, 2);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    for (ctx.r30 = 0; static_cast<uint32_t>(ctx.r30) < eq::kSectionCount; ctx.r30 = ctx.r30 + 1) {
        const uint32_t i = static_cast<uint32_t>(ctx.r30);
        const uint32_t section = static_cast<uint32_t>(ctx.r31 + eq::kSections + eq::kSectionBytes * i);
        ctx.f31 = Lfs(base, ctx.r31 + eq::kGains + 4 * i);              // lfs f31,292+4i(r31)
        ctx.f0 = Lfs(base, se::words::kOne);                            // lfs f0,ONE
        ctx.f13 = Lfs(base, se::words::kHalf);                          // lfs f13,HALF
        ctx.f0 = Fsubs(ctx.f31, ctx.f0);                                // fsubs f0,f31,f0
        Stfs(base, section + eq::kH, Fmuls(ctx.f0, ctx.f13));           // fmuls; stfs f0,8(section)
        ThresholdPower(ctx, base, se::fn::kEqualizerUpdate + 0x50);
        ctx.f0 = Frsp(ctx.f1);                                          // frsp f0,f1
        Fcmpu(ctx.cr6, ctx.f31, ctx.f0);                                // fcmpu cr6,f31,f0
        ctx.f30 = ctx.cr6.gt ? Lfs(base, se::words::kOne) : ctx.f31;    // bgt: lfs f30,ONE / fmr f30,f31
        ctx.f13 = Lfs(base, se::words::kTangents + 4 * i);              // lfs f13,T_i
        ctx.f12 = Fsubs(ctx.f13, ctx.f30);                              // fsubs f12,f13,f30
        ctx.f11 = Fadds(ctx.f13, ctx.f30);                              // fadds f11,f13,f30
        ctx.f0 = Fdivs(ctx.f12, ctx.f11);                               // fdivs f0,f12,f11
        Stfs(base, section + eq::kA, ctx.f0);                           // stfs f0,0(section)
        ctx.f12 = Lfs(base, se::words::kOne);                           // lfs f12,ONE
        ctx.f11 = Lfs(base, se::words::kCosines + 4 * i);               // lfs f11,N_i
        ctx.f12 = Fsubs(ctx.f12, ctx.f0);                               // fsubs f12,f12,f0
        Stfs(base, section + eq::kB, Fmuls(ctx.f12, ctx.f11));          // fmuls; stfs f12,4(section)
    }
    guest_frames::Close(ctx, base, se::frames::kSmall, 2, 2);
}

// sub_825A5CC0 EqualizerEffect::EqualizerEffect (r3 this, r4 init word): the
// init word, the class table, the count 1, ten gains P, then the sections'
// coefficients. r3 = this.
PPC_FUNC_IMPL(__imp__sub_825A5CC0) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 2);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    PPC_STORE_U32(ctx.r31 + se::effect::kInitWord, ctx.r4);             // stw r4,4(r31)
    ctx.r11 = se::kEqualizerTable;                                      // lis r11; addi r11
    PPC_STORE_U32(ctx.r31 + se::effect::kTable, ctx.r11);               // stw r11,0(r31)
    ctx.r10 = 1;                                                        // li r10,1
    PPC_STORE_U32(ctx.r31 + se::effect::kReferences, ctx.r10);          // stw r10,8(r31)
    for (ctx.r30 = 0; static_cast<uint32_t>(ctx.r30) < eq::kSectionCount; ctx.r30 = ctx.r30 + 1) {
        ThresholdPower(ctx, base, se::fn::kEqualizerConstructor + 0x40);
        Stfs(base, ctx.r31 + eq::kGains + 4 * ctx.r30, Frsp(ctx.f1));   // frsp; stfs f1,292+4i(r31)
    }
    // qel-fix: the sections' states start cleared: a NaN the memory held would never leave the recursion.
    ctx.r9 = 0;
    for (uint32_t i = 0; i < eq::kSectionCount; ++i)
        for (uint32_t field : {eq::kX1, eq::kX2, eq::kY1, eq::kY2})
            PPC_STORE_U32(ctx.r31 + eq::kSections + eq::kSectionBytes * i + field, ctx.r9);
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    game_core::Call(ctx, base, &sub_825A5BF0, se::fn::kEqualizerConstructor + 0x74);  // bl UpdateCoefficients
    ctx.r3 = ctx.r31;                                                   // mr r3,r31
    guest_frames::Close(ctx, base, se::frames::kSmall, 2);
}

// sub_825A5D48 EqualizerEffect::SetParam (r3 this, r4 index, r6 EffectParam):
// under the lock, index 0 (low 8 bits) copies forty bytes of gains from the
// caller's buffer and recomputes the sections; any other index answers
// 0x80004005. The EffectParam is not written.
PPC_FUNC_IMPL(__imp__sub_825A5D48) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    ctx.r29 = ctx.r6;                                                   // mr r29,r6
    ctx.r28 = 0;                                                        // li r28,0
    Lock(ctx, base, se::kTakeLock, se::fn::kEqualizerSetParam + 0x28);
    ctx.r11 = ctx.r30 & 0xFF;                                           // clrlwi r11,r30,24
    if (static_cast<uint32_t>(ctx.r11) == 0) {                          // cmplwi r11,0; bne
        // qel-fix: a set whose gains give a non-finite coefficient is refused and
        // leaves gains and coefficients as they were, so no infinity or NaN
        // reaches the samples.
        uint32_t kept[eq::kGainsBytes / 4 + 3 * eq::kSectionCount];
        for (uint32_t k = 0; k < eq::kGainsBytes / 4; ++k) kept[k] = PPC_LOAD_U32(ctx.r31 + eq::kGains + 4 * k);
        for (uint32_t i = 0; i < eq::kSectionCount; ++i)
            for (uint32_t f = 0; f < 3; ++f)
                kept[eq::kGainsBytes / 4 + 3 * i + f] = PPC_LOAD_U32(ctx.r31 + eq::kSections + eq::kSectionBytes * i + 4 * f);
        ctx.r9 = PPC_LOAD_U32(ctx.r29 + se::effect_param::kBuffer);     // lwz r9,0(r29)
        CopyBlock(ctx, base, static_cast<uint32_t>(ctx.r31 + eq::kGains), static_cast<uint32_t>(ctx.r9), eq::kGainsBytes);
        ctx.r3 = ctx.r31;                                               // mr r3,r31
        game_core::Call(ctx, base, &sub_825A5BF0, se::fn::kEqualizerSetParam + 0x4C);  // bl UpdateCoefficients
        bool finite = true;
        for (uint32_t i = 0; i < eq::kSectionCount; ++i)
            for (uint32_t f = 0; f < 3; ++f)
                finite = finite && std::isfinite(std::bit_cast<float>(
                                       PPC_LOAD_U32(ctx.r31 + eq::kSections + eq::kSectionBytes * i + 4 * f)));
        if (!finite) {
            for (uint32_t k = 0; k < eq::kGainsBytes / 4; ++k) PPC_STORE_U32(ctx.r31 + eq::kGains + 4 * k, kept[k]);
            for (uint32_t i = 0; i < eq::kSectionCount; ++i)
                for (uint32_t f = 0; f < 3; ++f)
                    PPC_STORE_U32(ctx.r31 + eq::kSections + eq::kSectionBytes * i + 4 * f,
                                  kept[eq::kGainsBytes / 4 + 3 * i + f]);
            ctx.r28 = se::kGenericFailure;
        }
    } else {
        ctx.r28 = se::kGenericFailure;                                  // lis r28,-32768; ori r28,r28,16389
    }
    Lock(ctx, base, se::kGiveLock, se::fn::kEqualizerSetParam + 0x5C);
    ctx.r3 = ctx.r28;                                                   // mr r3,r28
    guest_frames::Close(ctx, base, se::frames::kSmall, 4);
}

// sub_825A5838 EqualizerEffect::Process (r3 this, r4 frame buffer, r5 not
// read): the frame's first 256 samples in place through sections 0 to 9;
// per section A = -a s + b x1 + x2 - b y1 + a y2 and out = s + h (s - A).
// r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825A5838) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 2);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    // qel-fix: no record, no processing (nothing is read or written through address 0).
    if (static_cast<uint32_t>(ctx.r31) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, se::frames::kSmall, 2);
        return;
    }
    AskFrame(ctx, base, ctx.r4, se::fn::kEqualizerProcess + 0x24);
    ctx.r30 = PPC_LOAD_U32(ctx.r1 + se::frames::kFrameData + se::frame_data::kSamples);  // lwz r30,88(r1)
    for (uint32_t n = 0; n < se::frame_data::kSamplesPerFrame; ++n) {
        const uint32_t sample = static_cast<uint32_t>(ctx.r30 + 4 * n);
        ctx.f0 = Lfs(base, sample);                                     // lfs f0,0(r30)
        for (uint32_t i = 0; i < eq::kSectionCount; ++i) {
            const uint32_t s = static_cast<uint32_t>(ctx.r31 + eq::kSections + eq::kSectionBytes * i);
            ctx.f13 = Lfs(base, s + eq::kA);                            // lfs f13,0(r11)
            ctx.f12 = Lfs(base, s + eq::kB);                            // lfs f12,4(r11)
            ctx.f11 = Lfs(base, s + eq::kY1);                           // lfs f11,20(r11)
            ctx.f10 = Fmuls(ctx.f12, ctx.f11);                          // fmuls f10,f12,f11
            ctx.f9 = Fmuls(ctx.f13, ctx.f0);                            // fmuls f9,f13,f0
            ctx.f10 = Fsubs(Fneg(ctx.f10), ctx.f9);                     // fneg f10,f10; fsubs f10,f10,f9
            ctx.f8 = Lfs(base, s + eq::kX1);                            // lfs f8,12(r11)
            ctx.f10 = Fmadds(ctx.f12, ctx.f8, ctx.f10);                 // fmadds f10,f12,f8,f10
            ctx.f7 = Lfs(base, s + eq::kY2);                            // lfs f7,24(r11)
            ctx.f10 = Fmadds(ctx.f13, ctx.f7, ctx.f10);                 // fmadds f10,f13,f7,f10
            ctx.f6 = Lfs(base, s + eq::kX2);                            // lfs f6,16(r11)
            ctx.f10 = Fadds(ctx.f6, ctx.f10);                           // fadds f10,f6,f10 (A)
            ctx.f5 = Lfs(base, s + eq::kH);                             // lfs f5,8(r11)
            ctx.f4 = Fsubs(ctx.f0, ctx.f10);                            // fsubs f4,f0,f10
            ctx.f4 = Fmadds(ctx.f4, ctx.f5, ctx.f0);                    // fmadds f4,f4,f5,f0 (out)
            Stfs(base, s + eq::kX2, ctx.f8);                            // stfs f8,16(r11)
            Stfs(base, s + eq::kX1, ctx.f0);                            // stfs f0,12(r11)
            Stfs(base, s + eq::kY2, ctx.f11);                           // stfs f11,24(r11)
            Stfs(base, s + eq::kY1, ctx.f10);                           // stfs f10,20(r11)
            ctx.f0 = ctx.f4;                                            // fmr f0,f4
        }
        Stfs(base, sample, ctx.f0);                                     // stfs f0,0(r30)
    }
    ctx.r3 = 0;                                                         // li r3,0
    guest_frames::Close(ctx, base, se::frames::kSmall, 2);
}
