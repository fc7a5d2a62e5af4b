// Translated functions: the standard library's cos and tan with the two
// routines tan calls, _ctrlfp and rint. Scalar code: the flush bits are
// cleared before the first floating-point operation (tan's first _ctrlfp
// clears them). The constants are the library's data words, given by their
// bit patterns.
#include <xmmintrin.h>

#include <cmath>

#include "ppc_double_ops.h"
#include "ppc_fpscr_ops.h"
#include "ppc_sine_series.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kZeroWord = 0x0000000000000000ull;
constexpr uint64_t kHalfWord = 0x3FE0000000000000ull;
constexpr uint64_t kOneWord = 0x3FF0000000000000ull;
constexpr uint64_t kDefaultNaNWord = 0xFFF8000000000000ull;
constexpr uint64_t kPiOver2Word = 0x3FF921FB54442D18ull;
constexpr uint64_t kInvPiWord = 0x3FD45F306DC9C883ull;
constexpr uint64_t kTwoOverPiWord = 0x3FE45F306DC9C883ull;

// tan: the limit 298156826.8647902, pi/2 in two parts, the small bound and
// the two chains' coefficients.
constexpr uint64_t kTanLimitWord = 0x41B1C5831ADD62E4ull;
constexpr uint64_t kHalfPiHighWord = 0x3FF921FB54400000ull;
constexpr uint64_t kHalfPiLowWord = 0x3DD0B4611A600000ull;
constexpr uint64_t kTanSmallWord = 0x3E46A09E667F3BCDull;
constexpr uint64_t kTanA3Word = 0x3EF2BAB72EA2C724ull;
constexpr uint64_t kTanA2Word = 0xBF6C0E82A63BAADFull;
constexpr uint64_t kTanP1Word = 0xBFC112B5E54D0900ull;
constexpr uint64_t kTanQ4Word = 0x3EA0B774F07678E9ull;
constexpr uint64_t kTanQ3Word = 0xBF346F6499094841ull;
constexpr uint64_t kTanQ2Word = 0x3F9A479EA17E2159ull;
constexpr uint64_t kTanQ1Word = 0xBFDDDEB047FBD9D5ull;

constexpr uint64_t kTwoTo52Word = 0x4330000000000000ull;

// The word tan hands _ctrlfp (round to nearest, every exception masked) and
// the mask of both its calls.
constexpr uint64_t kTanControl = 0xF8;
constexpr uint64_t kTanControlMask = 0xFFFFFFFFC007FEFFull;

}  // namespace

// sub_825A8978 cos(f1 x): n = the nearest integer to (|x| + pi/2) / pi, the
// argument reduced by n - 0.5 times pi in two parts, the odd polynomial with
// its sign flipped for odd n.
PPC_FUNC_IMPL(__imp__sub_825A8978) {
    EnterScalar(ctx);
    ctx.f0 = Fabs(ctx.f1);                       // a
    ctx.f13 = HostFadd(Word(kPiOver2Word), ctx.f0);  // y = pi/2 + a
    ctx.f12 = HostFmul(Word(kInvPiWord), ctx.f13);
    ppc_sine::ConvertMultiple(ctx, base);      // n in r11
    ctx.f11 = HostFsub(ctx.f11, Word(kHalfWord));  // xn = n - 0.5
    ppc_sine::SineSeries(ctx);
    ctx.f7 = HostFsub(ctx.f13, Word(ppc_sine::kSineLimitWord));
    Fcmpu(ctx.cr6, ctx.f7, Word(kZeroWord));
    if (!ctx.cr6.lt && !ctx.cr6.so) ctx.f8 = Word(kDefaultNaNWord);
    Fcmpu(ctx.cr0, ctx.f1, Word(kZeroWord));
    ctx.f1 = ctx.cr0.eq ? Word(kOneWord) : ctx.f8;
}

// sub_825B0B80 _ctrlfp(r3 new, r4 mask): the FPSCR read (RN from the host's
// rounding control, every other bit zero), the flush bits cleared, the word
// (((new ^ old) ^ 0xF8) & mask) ^ old written back; r3 = old ^ 0xF8.
PPC_FUNC_IMPL(__imp__sub_825B0B80) {
    // mffs f0; stfd f0,-8(r1); lwz r11,-4(r1)
    const uint32_t mxcsr = _mm_getcsr();
    PPC_STORE_U64(ctx.r1 - 8, FpscrFrom(mxcsr));
    ctx.r11 = PPC_LOAD_U32(ctx.r1 - 4);
    if (mxcsr & ::guest::kFlushBits) _mm_setcsr(mxcsr & ~::guest::kFlushBits);
    ctx.r10 = ctx.r3 ^ ctx.r11;
    ctx.r10 = ctx.r10 ^ 0xF8;
    ctx.r10 = ctx.r10 & ctx.r4;
    ctx.r10 = ctx.r10 ^ ctx.r11;
    // stw r10,-4(r1); lfd f0,-8(r1); mtfsf 0xFF,f0: only RN reaches the host.
    PPC_STORE_U32(ctx.r1 - 4, static_cast<uint32_t>(ctx.r10));
    MtfsfRounding(ctx, PPC_LOAD_U32(ctx.r1 - 4));
    ctx.r3 = ctx.r11 ^ 0xF8;
}

// sub_825B0B30 rint(f1 x): zeros, NaNs and |x| >= 2^52 come back as they
// are; otherwise 2^52 added and taken away (taken away and added for x < 0)
// in the current rounding mode.
PPC_FUNC_IMPL(__imp__sub_825B0B30) {
    EnterScalar(ctx);
    Fcmpu(ctx.cr0, ctx.f1, Word(kZeroWord));
    if (ctx.cr0.eq) return;
    ctx.f0 = Fabs(ctx.f1);
    Fcmpu(ctx.cr6, ctx.f0, Word(kTwoTo52Word));
    if (!ctx.cr6.lt) return;  // also unordered
    if (ctx.cr0.lt) {
        ctx.f0 = HostFsub(ctx.f1, Word(kTwoTo52Word));
        ctx.f1 = HostFadd(ctx.f0, Word(kTwoTo52Word));
    } else {
        ctx.f0 = HostFadd(ctx.f1, Word(kTwoTo52Word));
        ctx.f1 = HostFsub(ctx.f0, Word(kTwoTo52Word));
    }
}

// sub_825A8A50 tan(f1 x): between _ctrlfp(0xF8, mask) and _ctrlfp(saved,
// mask), n = rint(x * 2/pi), f = x reduced by n times pi/2 in two parts, and
// f P(g) / Q(g) for even n or its negated reciprocal for odd n. The
// arguments the library hands to its own handling (infinities, NaNs, |x|
// above the limit, a denormal reduced argument) take the host C library's
// tangent of x, computed under the round-to-nearest mode the first _ctrlfp
// set; they then leave through the second _ctrlfp like every other argument,
// so the caller's mode comes back and r3 and r4 are the title's words.
PPC_FUNC_IMPL(__imp__sub_825A8A50) {
    // mflr r12; stw r12,-8(r1); stfd f31,-16(r1); std r31,-24(r1); stwu r1,-112(r1)
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_F64(ctx.r1 - 16, ctx.f31);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.f31 = ctx.f1;
    ctx.r3 = kTanControl;
    ctx.r4 = kTanControlMask;
    ctx.lr = 0x825A8A80u;
    sub_825B0B80(ctx, base);
    ctx.r31 = ctx.r3;  // the caller's word
    // The exponent field, from the stored double.
    PPC_STORE_F64(ctx.r1 + 48, ctx.f31);
    ctx.r11 = PPC_LOAD_U64(ctx.r1 + 48);
    ctx.r10 = (ctx.r11 >> 52) & 0x7FF;
    const auto library_tan = [&]() { ctx.f31 = std::tan(ctx.f31); };
    if (ctx.r10 == 0x7FF) {
        library_tan();
        goto leave;
    }
    Fcmpu(ctx.cr6, ctx.f31, Word(kZeroWord));
    if (!ctx.cr6.eq) {
        ctx.f0 = Fabs(ctx.f31);
        Fcmpu(ctx.cr6, ctx.f0, Word(kTanLimitWord));
        if (ctx.cr6.gt) {
            library_tan();
            goto leave;
        }
        ctx.f1 = HostFmul(ctx.f31, Word(kTwoOverPiWord));
        ctx.lr = 0x825A8AF0u;
        sub_825B0B30(ctx, base);  // n = rint(x * 2/pi)
        ctx.f0 = LibraryFmsub(Word(kHalfPiHighWord), ctx.f1, ctx.f31);
        ctx.f0 = LibraryFmadd(Word(kHalfPiLowWord), ctx.f1, ctx.f0);
        ctx.f13 = Fneg(ctx.f0);  // f
        ctx.f12 = HostFctidz(Fabs(ctx.f1));
        PPC_STORE_F64(ctx.r1 + 56, ctx.f12);
        ctx.r11 = PPC_LOAD_U64(ctx.r1 + 56) & 1;  // n odd
        ctx.f11 = Fabs(ctx.f13);
        Fcmpu(ctx.cr6, ctx.f11, Word(kTanSmallWord));
        if (ctx.cr6.lt) {
            PPC_STORE_F64(ctx.r1 + 48, ctx.f13);
            ctx.r10 = PPC_LOAD_U64(ctx.r1 + 48);
            if (((ctx.r10 >> 52) & 0x7FF) == 0 && (ctx.r10 & 0x000FFFFFFFFFFFFFull) != 0)
                library_tan();
            else
                ctx.f31 = ctx.r11 == 0 ? HostFdiv(ctx.f13, Word(kOneWord)) : HostFdiv(Word(kOneWord), Fneg(ctx.f13));
        } else {
            ctx.f12 = HostFmul(ctx.f13, ctx.f13);  // g
            ctx.f10 = LibraryFnmadd(ctx.f12, Word(kTanA3Word), Word(kTanA2Word));
            ctx.f9 = LibraryFmadd(ctx.f12, Word(kTanQ4Word), Word(kTanQ3Word));
            ctx.f10 = LibraryFmadd(ctx.f10, ctx.f12, Word(kTanP1Word));
            ctx.f9 = LibraryFmadd(ctx.f9, ctx.f12, Word(kTanQ2Word));
            ctx.f10 = LibraryFmadd(ctx.f10, ctx.f12, Word(kOneWord));
            ctx.f9 = LibraryFmadd(ctx.f9, ctx.f12, Word(kTanQ1Word));
            ctx.f8 = HostFmul(ctx.f13, ctx.f10);                  // xnum
            ctx.f7 = LibraryFmadd(ctx.f9, ctx.f12, Word(kOneWord));  // xden
            ctx.f31 = ctx.r11 == 0 ? HostFdiv(ctx.f8, ctx.f7) : HostFdiv(ctx.f7, Fneg(ctx.f8));
        }
    }
leave:
    ctx.r3 = ctx.r31;
    ctx.r4 = kTanControlMask;
    ctx.lr = 0x825A8C48u;
    sub_825B0B80(ctx, base);
    ctx.f1 = ctx.f31;
    ctx.r1 = caller_r1;
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 16);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}
