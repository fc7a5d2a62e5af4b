// Translated function: the spectrum analyser's processing of a frame: the
// frame's first 256 samples copied into block 0 and turned into their real
// spectrum in place, then the peak of the scaled bin magnitudes of each of
// eight bands into block 1. The frame is read, never written.
//
// Return addresses the title's layout does not fix are chosen inside the
// function.
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/sound_effects.h"
#include "sound_effects_steps.h"

namespace se = sound_effects;
namespace sp = sound_effects::spectrum;

using namespace ppc_ops;
using sound_effects_steps::AskFrame;
using sound_effects_steps::CopyBlock;

// sub_825A5610 SpectrumEffect::Process (r3 this, r4 frame buffer, r5 not
// read): block 0 = the real transform of the samples (a[0], a[1] the sum and
// the alternating sum); block 1[b] = the largest |bin| × S of band b, band b
// (b >= 1) starting at the bin ONE × B^b truncated. r3 = 0.
PPC_FUNC_IMPL(__imp__sub_825A5610) {
    guest_frames::Open(ctx, base, se::frames::kSmall, 4, 4);
    ctx.r31 = ctx.r3;                                                   // mr r31,r3
    // qel-fix: no record, no processing (nothing is read or written through address 0).
    if (static_cast<uint32_t>(ctx.r31) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, se::frames::kSmall, 4, 4);
        return;
    }
    AskFrame(ctx, base, ctx.r4, se::fn::kSpectrumProcess + 0x28);
    ctx.r30 = ctx.r31 + sp::kBlock0;                                    // addi r30,r31,1036
    ctx.r9 = PPC_LOAD_U32(ctx.r1 + se::frames::kFrameData + se::frame_data::kSamples);  // lwz r9,88(r1)
    CopyBlock(ctx, base, static_cast<uint32_t>(ctx.r30), static_cast<uint32_t>(ctx.r9), sp::kBlock0Bytes);
    ctx.r3 = 256;                                                       // li r3,256
    ctx.r4 = ctx.r30;                                                   // mr r4,r30
    game_core::Call(ctx, base, &sub_825A54C0, se::fn::kSpectrumProcess + 0x58);  // bl Fft::Forward
    ctx.r3 = 256;                                                       // li r3,256
    ctx.r4 = ctx.r30;                                                   // mr r4,r30
    game_core::Call(ctx, base, &sub_825A3B80, se::fn::kSpectrumProcess + 0x64);  // bl Fft::RealForwardPost
    const uint32_t block0 = static_cast<uint32_t>(ctx.r30);
    ctx.f0 = Lfs(base, block0 + 0);                                     // lfs f0,0(r30)
    ctx.f13 = Lfs(base, block0 + 4);                                    // lfs f13,4(r30)
    Stfs(base, block0 + 0, Fadds(ctx.f0, ctx.f13));                     // fadds; stfs
    Stfs(base, block0 + 4, Fsubs(ctx.f0, ctx.f13));                     // fsubs; stfs
    ctx.r29 = ctx.r31 + sp::kBlock1;                                    // addi r29,r31,2060
    ctx.r11 = 0;                                                        // li r11,0
    for (uint32_t k = 0; k < sp::kBlock1Bytes; k += 4) PPC_STORE_U32(ctx.r29 + k, ctx.r11);
    ctx.f31 = Lfs(base, se::words::kMagnitudeScale);                    // lfs f31,S
    ctx.f30 = Lfs(base, se::words::kBandBase);                          // lfs f30,B
    ctx.f29 = Lfs(base, se::words::kOne);                               // lfs f29,ONE
    ctx.r28 = 0;                                                        // li r28,0 (the band)
    for (uint32_t k = 0; k < sp::kBins; ++k) {
        ctx.f0 = Lfs(base, block0 + 8 * k);                             // re
        ctx.f13 = Lfs(base, block0 + 8 * k + 4);                        // im
        ctx.f12 = Fmuls(ctx.f0, ctx.f0);                                // fmuls f12,f0,f0
        ctx.f12 = Fsqrts(Fmadds(ctx.f13, ctx.f13, ctx.f12));            // fmadds; fsqrts
        ctx.f28 = Fmuls(ctx.f12, ctx.f31);                              // fmuls f28,f12,f31 (v)
        // The band's boundary: ONE × B^b by squaring, truncated.
        ctx.f11 = ctx.f29;                                              // p
        ctx.f10 = ctx.f30;                                              // base
        for (ctx.r10 = ctx.r28;;) {
            if ((ctx.r10 & 1) != 0) ctx.f11 = Fmuls(ctx.f11, ctx.f10);  // fmuls f11,f11,f10
            ctx.r10 = static_cast<uint32_t>(static_cast<int32_t>(ctx.r10) >> 1);  // srawi r10,r10,1
            if (static_cast<uint32_t>(ctx.r10) == 0) break;             // cmpwi; beq
            ctx.f10 = Fmuls(ctx.f10, ctx.f10);                          // fmuls f10,f10,f10
        }
        ctx.f9 = Fctiwz(ctx.f11);                                       // fctiwz f9,f11
        PPC_STORE_U64(ctx.r1 + 96, std::bit_cast<uint64_t>(ctx.f9));    // stfd f9,96(r1)
        ctx.r9 = PPC_LOAD_U32(ctx.r1 + 100);                            // lwz r9,100(r1)
        // qel-fix: the band index stops at the last of block 1's eight slots
        // (further bins count into band 7), so no write lands past the record.
        if (static_cast<uint32_t>(ctx.r9) == k && static_cast<uint32_t>(ctx.r28) < sp::kBands - 1)
            ctx.r28 = ctx.r28 + 1;                                      // addi r28,r28,1
        const uint32_t slot = static_cast<uint32_t>(ctx.r29 + 4 * ctx.r28);
        ctx.f8 = Lfs(base, slot);                                       // lfsx f8
        Fcmpu(ctx.cr6, ctx.f28, ctx.f8);                                // fcmpu cr6,f28,f8
        if (ctx.cr6.gt) Stfs(base, slot, ctx.f28);                      // ble; stfsx f28
    }
    ctx.r3 = 0;                                                         // li r3,0
    guest_frames::Close(ctx, base, se::frames::kSmall, 4, 4);
}
