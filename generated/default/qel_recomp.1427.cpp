// Translated functions: the level meter's processing and its get operation.
// Each frame fills one row of the three history buffers per channel (the
// peak, the square root of the scaled sum of squares, and T per sample above
// T), with a fold-down of six channels to two on an eight-channel meter; the
// get operation folds the rows into the caller's result record under the
// processing lock.
//
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/sound_effects.h"
#include "sound_effects_steps.h"

namespace se = sound_effects;
namespace lm = sound_effects::level_meter;

using namespace ppc_ops;
using sound_effects_steps::AskFrame;
using sound_effects_steps::Lock;

namespace {

// One sample into a peak and an over count: the peak taken when the old one
// is <= |x|; T added when |x| > T. f31 = T.
void Measure(PPCContext& ctx, double x, double& peak, double& over) {
    ctx.f12 = Fabs(x);                                                  // fabs f12,f0
    Fcmpu(ctx.cr6, peak, ctx.f12);                                      // fcmpu cr6,peak,f12
    if (!ctx.cr6.gt && !ctx.cr6.so) peak = ctx.f12;                     // bgt / bso; fmr peak,f12
    Fcmpu(ctx.cr6, ctx.f12, ctx.f31);                                   // fcmpu cr6,f12,f31
    if (ctx.cr6.gt) over = Fadds(over, ctx.f31);                        // ble; fadds over,over,f31
}

}  // namespace

// sub_825A6210 LevelMeterEffect::Process (r3 meter, r4 frame buffer, r5 not
// read): the row frames mod history of each channel's buffers; the
// fold-down; frames + 1, filled at frames == channels. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825A6210) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 6, 6);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    // qel-fix: no record, or a meter whose buffers were not given (inert), is not processed.
    if (static_cast<uint32_t>(ctx.r31) == 0 || PPC_LOAD_U32(ctx.r31 + lm::kOver) == 0 ||
        PPC_LOAD_U32(ctx.r31 + lm::kPeak) == 0 || PPC_LOAD_U32(ctx.r31 + lm::kRms) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, se::frames::kSmall, 6, 6);
        return;
    }
    AskFrame(ctx, base, ctx.r4, se::fn::kLevelMeterProcess + 0x28);
    ctx.r30 = PPC_LOAD_U8(ctx.r1 + se::frames::kFrameData + se::frame_data::kChannelsByte);  // lbz r30,81(r1)
    ctx.r29 = PPC_LOAD_U32(ctx.r31 + lm::kChannels);                    // lwz r29,16(r31)
    if (static_cast<uint32_t>(ctx.r29) < static_cast<uint32_t>(ctx.r30)) ctx.r30 = ctx.r29;  // active
    ctx.r28 = PPC_LOAD_U32(ctx.r1 + se::frames::kFrameData + se::frame_data::kSamples);  // lwz r28,88(r1)
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + lm::kFrames);                      // lwz r11,24(r31)
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + lm::kHistory);                     // lwz r10,20(r31)
    ctx.r27 = static_cast<uint32_t>(ctx.r10) == 0
                  ? static_cast<uint32_t>(ctx.r11)
                  : static_cast<uint32_t>(ctx.r11) % static_cast<uint32_t>(ctx.r10);  // divwu; mullw; subf (row)
    ctx.f31 = Lfs(base, se::words::kLevelThreshold);                    // lfs f31,T
    ctx.f30 = Lfs(base, se::words::kLevelScale);                        // lfs f30,K
    for (ctx.r26 = 0; static_cast<uint32_t>(ctx.r26) < static_cast<uint32_t>(ctx.r29);
         ctx.r26 = (ctx.r26 + 1) & 0xFF) {                              // an 8-bit channel counter
        const uint32_t c = static_cast<uint32_t>(ctx.r26);
        ctx.f29 = Lfs(base, se::words::kZero);                          // peak
        ctx.f28 = ctx.f29;                                              // over
        ctx.f27 = ctx.f29;                                              // sum
        ctx.f26 = ctx.f29;                                              // rms
        if (c < static_cast<uint32_t>(ctx.r30)) {
            const uint32_t samples = static_cast<uint32_t>(ctx.r28 + lm::kSampleBytes * c);
            for (uint32_t n = 0; n < se::frame_data::kSamplesPerFrame; ++n) {
                ctx.f0 = Lfs(base, samples + 4 * n);                    // lfs f0,0(r11)
                Measure(ctx, ctx.f0, ctx.f29, ctx.f28);
                ctx.f27 = Fmadds(ctx.f0, ctx.f0, ctx.f27);              // fmadds f27,f0,f0,f27
            }
            ctx.f26 = Fsqrts(Fmuls(ctx.f27, ctx.f30));                  // fmuls f0,f27,f30; fsqrts f26,f0
        }
        const uint32_t index = static_cast<uint32_t>(ctx.r27) * static_cast<uint32_t>(ctx.r29) + c;  // mullw; add
        Stfs(base, PPC_LOAD_U32(ctx.r31 + lm::kRms) + 4 * index, ctx.f26);   // stfsx f26
        Stfs(base, PPC_LOAD_U32(ctx.r31 + lm::kOver) + 4 * index, ctx.f28);  // stfsx f28
        Stfs(base, PPC_LOAD_U32(ctx.r31 + lm::kPeak) + 4 * index, ctx.f29);  // stfsx f29
    }
    if (static_cast<uint32_t>(ctx.r29) == lm::kFoldChannels && static_cast<uint32_t>(ctx.r30) == lm::kFoldActive) {
        const uint32_t s = static_cast<uint32_t>(ctx.r28);
        ctx.f13 = Lfs(base, se::words::kCentreWeight);                  // lfs f13,kC
        ctx.f12 = Lfs(base, se::words::kSurroundWeight);                // lfs f12,kS (kept in f25)
        ctx.f25 = ctx.f12;
        ctx.f29 = Lfs(base, se::words::kZero);                          // peakL
        ctx.f28 = ctx.f29;                                              // peakR
        ctx.f27 = ctx.f29;                                              // overL
        ctx.f26 = ctx.f29;                                              // overR
        for (uint32_t n = 0; n < se::frame_data::kSamplesPerFrame; ++n) {
            const double front_left = Lfs(base, s + 4 * n), front_right = Lfs(base, s + 1024 + 4 * n);
            const double centre = Lfs(base, s + 2048 + 4 * n);
            const double surround_left = Lfs(base, s + 4096 + 4 * n), surround_right = Lfs(base, s + 5120 + 4 * n);
            ctx.f11 = Fmuls(centre, ctx.f13);                           // fmuls f11,centre,f13 (m)
            ctx.f10 = Fadds(Fmadds(surround_left, ctx.f25, front_left), ctx.f11);   // fmadds; fadds (left)
            ctx.f9 = Fadds(Fmadds(surround_right, ctx.f25, front_right), ctx.f11);  // fmadds; fadds (right)
            Measure(ctx, ctx.f10, ctx.f29, ctx.f27);
            Measure(ctx, ctx.f9, ctx.f28, ctx.f26);
        }
        Stfs(base, PPC_LOAD_U32(ctx.r31 + lm::kOver) + 24, ctx.f27);    // over[6]
        Stfs(base, PPC_LOAD_U32(ctx.r31 + lm::kOver) + 28, ctx.f26);    // over[7]
        Stfs(base, PPC_LOAD_U32(ctx.r31 + lm::kPeak) + 24, ctx.f29);    // peak[6]
        Stfs(base, PPC_LOAD_U32(ctx.r31 + lm::kPeak) + 28, ctx.f28);    // peak[7]
    }
    ctx.r11 = static_cast<uint32_t>(PPC_LOAD_U32(ctx.r31 + lm::kFrames) + 1);  // lwz; addi
    PPC_STORE_U32(ctx.r31 + lm::kFrames, ctx.r11);                      // stw r11,24(r31)
    if (static_cast<uint32_t>(ctx.r11) == static_cast<uint32_t>(ctx.r29)) {
        ctx.r10 = 1;                                                    // li r10,1
        PPC_STORE_U32(ctx.r31 + lm::kFilled, ctx.r10);                  // stw r10,44(r31)
    }
    ctx.r3 = 0;                                                         // li r3,0
    guest_frames::Close(ctx, base, se::frames::kSmall, 6, 6);
}

// sub_825A5E28 LevelMeterEffect::GetParameters (r3 meter, r4 index, r6 the
// descriptor whose word +0 is the result record): under the lock, for index
// 0 (low 8 bits) the frames, per channel the largest peak and RMS over the
// history rows and the over sum / history × K, then filled; other index
// 0x80004005 and nothing written.
PPC_FUNC_IMPL(__imp__sub_825A5E28) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 6, 2);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    ctx.r30 = ctx.r4;                                                   // mr r30,r4
    ctx.r29 = ctx.r6;                                                   // mr r29,r6
    Lock(ctx, base, se::kTakeLock, se::fn::kLevelMeterGetParameters + 0x2C);
    if ((ctx.r30 & 0xFF) == 0) {                                        // clrlwi.; bne
        ctx.r28 = PPC_LOAD_U32(ctx.r29);                                // lwz r28,0(r29) (out)
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + lm::kFrames);                  // lwz r11,24(r31)
        PPC_STORE_U32(ctx.r28 + lm::kResultFrames, ctx.r11);            // stw r11,4(r28)
        ctx.r27 = PPC_LOAD_U32(ctx.r31 + lm::kChannels);                // lwz r27,16(r31)
        ctx.r26 = PPC_LOAD_U32(ctx.r31 + lm::kHistory);                 // lwz r26,20(r31)
        ctx.f31 = Lfs(base, se::words::kLevelScale);                    // lfs f31,K
        for (uint32_t c = 0; c < static_cast<uint32_t>(ctx.r27); ++c) {
            ctx.f0 = Lfs(base, se::words::kZero);                       // s
            ctx.f13 = ctx.f0;                                           // P
            ctx.f12 = ctx.f0;                                           // R
            for (uint32_t row = 0; row < static_cast<uint32_t>(ctx.r26); ++row) {
                const uint32_t at = 4 * (row * static_cast<uint32_t>(ctx.r27) + c);
                ctx.f0 = Fadds(ctx.f0, Lfs(base, PPC_LOAD_U32(ctx.r31 + lm::kOver) + at));  // lfsx; fadds
                ctx.f11 = Lfs(base, PPC_LOAD_U32(ctx.r31 + lm::kPeak) + at);                // lfsx f11
                Fcmpu(ctx.cr6, ctx.f11, ctx.f13);                                           // fcmpu cr6,f11,f13
                if (ctx.cr6.gt || ctx.cr6.eq) ctx.f13 = ctx.f11;                            // blt / bso; fmr
                ctx.f10 = Lfs(base, PPC_LOAD_U32(ctx.r31 + lm::kRms) + at);                 // lfsx f10
                Fcmpu(ctx.cr6, ctx.f10, ctx.f12);                                           // fcmpu cr6,f10,f12
                if (ctx.cr6.gt || ctx.cr6.eq) ctx.f12 = ctx.f10;                            // blt / bso; fmr
            }
            Stfs(base, ctx.r28 + lm::kResultPeak + 4 * c, ctx.f13);     // stfs f13,40+4c(r28)
            Stfs(base, ctx.r28 + lm::kResultRms + 4 * c, ctx.f12);      // stfs f12,72+4c(r28)
            ctx.f9 = static_cast<double>(static_cast<uint32_t>(ctx.r26));  // the history as a double
            ctx.f0 = Frsp(Fdiv(ctx.f0, ctx.f9));                        // fdiv; frsp
            Stfs(base, ctx.r28 + lm::kResultOver + 4 * c, Fmuls(ctx.f0, ctx.f31));  // fmuls; stfs
        }
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + lm::kFilled);                  // lwz r11,44(r31)
        PPC_STORE_U32(ctx.r28 + lm::kResultFilled, ctx.r11);            // stw r11,0(r28)
        ctx.r27 = 0;                                                    // li r27,0
    } else {
        ctx.r27 = se::kGenericFailure;                                  // lis; ori
    }
    Lock(ctx, base, se::kGiveLock, se::fn::kLevelMeterGetParameters + 0x220);
    ctx.r3 = ctx.r27;                                                   // mr r3,r27
    guest_frames::Close(ctx, base, se::frames::kSmall, 6, 2);
}
