// Translated functions: the standard library's log and pow with pow's four
// supporting routines (_decomp, _get_exp, _set_exp and the integer test).
// Scalar code: the flush bits are cleared before the first floating-point
// operation. The constants are the library's data words, given by their bit
// patterns.
#include "ppc_double_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kZeroWord = 0x0000000000000000ull;
constexpr uint64_t kMinusZeroWord = 0x8000000000000000ull;
constexpr uint64_t kHalfWord = 0x3FE0000000000000ull;
constexpr uint64_t kOneWord = 0x3FF0000000000000ull;
constexpr uint64_t kMinusOneWord = 0xBFF0000000000000ull;
constexpr uint64_t kTwoWord = 0x4000000000000000ull;
constexpr uint64_t kSixteenWord = 0x4030000000000000ull;
constexpr uint64_t kSixteenthWord = 0x3FB0000000000000ull;
constexpr uint64_t kInfinityWord = 0x7FF0000000000000ull;
constexpr uint64_t kMinusInfinityWord = 0xFFF0000000000000ull;
constexpr uint64_t kQuietNaNWord = 0x7FF8000000000000ull;
constexpr uint64_t kDefaultNaNWord = 0xFFF8000000000000ull;
constexpr uint64_t kSignMask = 0x8000000000000000ull;
constexpr uint64_t kExponentMask = 0x7FF0000000000000ull;
constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kHalfExponent = 0x3FE0000000000000ull;  // the exponent field 0x3FE in place

// log: sqrt(0.5), the smallest normal, 2^53, the rational's coefficients and
// ln 2 in two parts.
constexpr uint64_t kSqrtHalfWord = 0x3FE6A09E667F3BCDull;
constexpr uint64_t kSmallestNormalWord = 0x0010000000000000ull;
constexpr uint64_t kTwoTo53Word = 0x4340000000000000ull;
constexpr uint64_t kLogL2Word = 0x3FE94415B356BD29ull;
constexpr uint64_t kLogL1Word = 0xC030624A2016AFEDull;
constexpr uint64_t kLogL0Word = 0xC05007FF12B3B59Aull;
constexpr uint64_t kLogM2Word = 0x4041D5804B67CE0Full;
constexpr uint64_t kLogM1Word = 0x40738083FA15267Eull;
constexpr uint64_t kLogM0Word = 0xC0880BFE9C0D9077ull;
constexpr uint64_t kLn2HighWord = 0x3FE6300000000000ull;
constexpr uint64_t kLn2LowWord = 0x3F2BD0105C610CA8ull;

// pow: 1.0e20, 128.0, log2 e and log2 e - 1, the log2 series d4 .. d1, the
// bounds of 16 y log2 X, the 2^w series q7 .. q1.
constexpr uint64_t kLargeExponentWord = 0x4415AF1D78B58C40ull;
constexpr uint64_t kIntegerPowerLimitWord = 0x4060000000000000ull;
constexpr uint64_t kLog2EWord = 0x3FF71547652B82FEull;
constexpr uint64_t kLog2EMinus1Word = 0x3FDC551D94AE0BF8ull;
constexpr uint64_t kLog2Series[4] = {0x3F3C78FDDB4AFC28ull, 0x3F6249242E278DACull, 0x3F899999999E080Eull,
                                     0x3FB555555555554Dull};
constexpr uint64_t kOverflowWord = 0x40E4000000000000ull;
constexpr uint64_t kUnderflowWord = 0xC0E3FC0000000000ull;
constexpr uint64_t kExp2Series[7] = {0x3EEF4EDDE392CC80ull, 0x3F242F7AE0384C74ull, 0x3F55D87E18D7CD9Full,
                                     0x3F83B2AB6E131D98ull, 0x3FAC6B08D703026Dull, 0x3FCEBFBDFF82C4CEull,
                                     0x3FE62E42FEFA39EFull};

// 2^(-(k-1)/16) for k = 1 .. 17, and the corrections of its odd powers;
// entry 0 of each is never read.
constexpr uint64_t kPowersOfTwo16[18] = {
    0x0000000000000000ull, 0x3FF0000000000000ull, 0x3FEEA4AFA2A490DAull, 0x3FED5818DCFBA487ull, 0x3FEC199BDD85529Cull,
    0x3FEAE89F995AD3ADull, 0x3FE9C49182A3F090ull, 0x3FE8ACE5422AA0DBull, 0x3FE7A11473EB0187ull, 0x3FE6A09E667F3BCDull,
    0x3FE5AB07DD485429ull, 0x3FE4BFDAD5362A27ull, 0x3FE3DEA64C123422ull, 0x3FE306FE0A31B715ull, 0x3FE2387A6E756238ull,
    0x3FE172B83C7D517Bull, 0x3FE0B5586CF9890Full, 0x3FE0000000000000ull};
constexpr uint64_t kPowerCorrections[9] = {0x0000000000000000ull, 0xBC8EA00000000000ull, 0x3C71100000000000ull,
                                           0x3C6C600000000000ull, 0xBC74100000000000ull, 0x3C86300000000000ull,
                                           0x3C7AE00000000000ull, 0x3C89B00000000000ull, 0x3C88A80000000000ull};

int32_t Low32(uint64_t r) { return static_cast<int32_t>(static_cast<uint32_t>(r)); }
uint64_t SignExtended(int32_t w) { return static_cast<uint64_t>(static_cast<int64_t>(w)); }

// A double's bits through the stack slot at ea: stfd, then ld.
uint64_t StoredBits(uint8_t* base, uint64_t ea, double x) {
    PPC_STORE_F64(ea, x);
    return PPC_LOAD_U64(ea);
}
// A general register's bits into a double register through the slot: std, then lfd.
double LoadedDouble(uint8_t* base, uint64_t ea, uint64_t bits) {
    PPC_STORE_U64(ea, bits);
    return PPC_LOAD_F64(ea);
}

}  // namespace

// sub_825A8CE0 pow's integer test(f1 y): r3 = 0 (no integer), 1 (odd), 2 (even).
PPC_FUNC_IMPL(__imp__sub_825A8CE0) {
    EnterScalar(ctx);
    ctx.r11 = StoredBits(base, ctx.r1 - 16, ctx.f1);
    if ((ctx.r11 & kExponentMask) == 0 && (ctx.r11 & kFractionMask) != 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.f0 = HostFctid(ctx.f1);
    PPC_STORE_F64(ctx.r1 - 8, ctx.f0);
    ctx.f0 = Fcfid(PPC_LOAD_F64(ctx.r1 - 8));
    Fcmpu(ctx.cr6, ctx.f0, ctx.f1);
    if (!ctx.cr6.eq) {
        ctx.r3 = 0;
        return;
    }
    ctx.f13 = HostFmul(ctx.f1, Word(kHalfWord));
    ctx.f0 = HostFctid(ctx.f13);
    PPC_STORE_F64(ctx.r1 - 8, ctx.f0);
    ctx.f0 = Fcfid(PPC_LOAD_F64(ctx.r1 - 8));
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);
    ctx.r3 = ctx.cr6.eq ? 2 : 1;
}

// sub_825AFF80 _decomp(f1 x, r4 int* e): f1 = m in [0.5, 1) with x's sign,
// *e such that x = m 2^e; a denormal is shifted up one bit at a time.
PPC_FUNC_IMPL(__imp__sub_825AFF80) {
    EnterScalar(ctx);
    Fcmpu(ctx.cr6, ctx.f1, Word(kZeroWord));
    if (ctx.cr6.eq) {
        PPC_STORE_U32(ctx.r4, 0);
        return;
    }
    ctx.r11 = StoredBits(base, ctx.r1 - 16, ctx.f1);
    ctx.r10 = (ctx.r11 >> 52) & 0x7FF;
    if (ctx.r10 != 0) {
        PPC_STORE_U32(ctx.r4, static_cast<uint32_t>(ctx.r10 - 1022));
        ctx.r11 = (ctx.r11 & ~kExponentMask) | kHalfExponent;
        ctx.f1 = LoadedDouble(base, ctx.r1 - 16, ctx.r11);
        return;
    }
    ctx.r9 = ctx.r11 & kFractionMask;
    ctx.r10 = SignExtended(-1021);
    do {
        ctx.r9 = ctx.r9 << 1;
        ctx.r10 = ctx.r10 - 1;
    } while ((ctx.r9 & (1ull << 52)) == 0);
    PPC_STORE_U32(ctx.r4, static_cast<uint32_t>(ctx.r10));
    ctx.r11 = (ctx.r11 & kSignMask) | kHalfExponent | (ctx.r9 & kFractionMask);
    ctx.f1 = LoadedDouble(base, ctx.r1 - 16, ctx.r11);
}

// sub_825AFEA8 _get_exp(f1 x): r3 = the biased exponent - 1022.
PPC_FUNC_IMPL(__imp__sub_825AFEA8) {
    ctx.r11 = StoredBits(base, ctx.r1 - 16, ctx.f1);
    ctx.r3 = SignExtended(static_cast<int32_t>((ctx.r11 >> 52) & 0x7FF) - 1022);
}

// sub_825AFE80 _set_exp(f1 x, r4 e): the top halfword of x becomes
// (top & 0x800F) | (16 e + 0x3FE0).
PPC_FUNC_IMPL(__imp__sub_825AFE80) {
    PPC_STORE_F64(ctx.r1 - 16, ctx.f1);
    ctx.r11 = PPC_LOAD_U16(ctx.r1 - 16);
    ctx.r11 = ctx.r11 & 0x800F;
    ctx.r10 = (ctx.r4 << 4) + 0x3FE0;
    ctx.r11 = ctx.r11 | ctx.r10;
    PPC_STORE_U16(ctx.r1 - 16, ctx.r11);
    ctx.f1 = PPC_LOAD_F64(ctx.r1 - 16);
}

// sub_825A9C00 log(f1 x): x = f 2^e with f in [sqrt(0.5), 2 sqrt(0.5)),
// z = 2 (f - 1) / (f + 1) and log f = z + z w N(w) / D(w), e ln 2 in two parts.
PPC_FUNC_IMPL(__imp__sub_825A9C00) {
    EnterScalar(ctx);
    Fcmpu(ctx.cr6, ctx.f1, Word(kOneWord));
    if (ctx.cr6.eq) {
        ctx.f1 = Word(kZeroWord);
        return;
    }
    ctx.r11 = StoredBits(base, ctx.r1 - 16, ctx.f1);
    ctx.r10 = (ctx.r11 >> 52) & 0x7FF;
    if (ctx.r10 == 0x7FF) {
        if (ctx.r11 != kInfinityWord) ctx.f1 = Word(kQuietNaNWord);
        return;
    }
    Fcmpu(ctx.cr6, ctx.f1, Word(kZeroWord));
    if (ctx.cr6.eq) {
        ctx.f1 = Word(kMinusInfinityWord);
        return;
    }
    if (!ctx.cr6.gt) {
        ctx.f1 = Word(kQuietNaNWord);
        return;
    }
    Fcmpu(ctx.cr7, ctx.f1, Word(kSmallestNormalWord));
    if (ctx.cr7.lt) {
        ctx.f1 = HostFmul(ctx.f1, Word(kTwoTo53Word));
        ctx.r11 = StoredBits(base, ctx.r1 - 16, ctx.f1);
        ctx.r9 = SignExtended(static_cast<int32_t>((ctx.r11 >> 52) & 0x7FF) - 1075);
    } else {
        ctx.r9 = SignExtended(static_cast<int32_t>(ctx.r10) - 1022);
    }
    ctx.r11 = (ctx.r11 & ~kExponentMask) | kHalfExponent;
    ctx.f0 = LoadedDouble(base, ctx.r1 - 16, ctx.r11);  // f
    ctx.f13 = HostFsub(ctx.f0, Word(kHalfWord));            // zn
    Fcmpu(ctx.cr6, ctx.f0, Word(kSqrtHalfWord));
    if (ctx.cr6.gt) {
        ctx.f13 = HostFsub(ctx.f13, Word(kHalfWord));
        ctx.f12 = HostFmul(HostFadd(ctx.f0, Word(kOneWord)), Word(kHalfWord));
    } else {
        ctx.r9 = SignExtended(Low32(ctx.r9) - 1);
        ctx.f12 = HostFmul(HostFadd(Word(kOneWord), ctx.f13), Word(kHalfWord));
    }
    ctx.f11 = HostFdiv(ctx.f13, ctx.f12);                             // z
    ctx.f10 = Fcfid(LoadedDouble(base, ctx.r1 - 8, ctx.r9));      // xn
    ctx.f9 = HostFmul(ctx.f11, ctx.f11);                              // w
    ctx.f8 = HostFsub(ctx.f9, Word(kLogM2Word));                      // D
    ctx.f7 = HostFmul(Word(kLn2LowWord), ctx.f10);                    // c
    ctx.f6 = LibraryFnmadd(ctx.f9, Word(kLogL2Word), Word(kLogL1Word));  // N
    ctx.f8 = LibraryFmadd(ctx.f8, ctx.f9, Word(kLogM1Word));
    ctx.f6 = LibraryFmadd(ctx.f6, ctx.f9, Word(kLogL0Word));
    ctx.f8 = LibraryFmadd(ctx.f8, ctx.f9, Word(kLogM0Word));
    ctx.f5 = HostFmul(ctx.f6, ctx.f9);
    ctx.f5 = HostFdiv(ctx.f5, ctx.f8);
    ctx.f5 = HostFadd(ctx.f5, Word(kOneWord));  // R
    ctx.f4 = LibraryFmsub(ctx.f5, ctx.f11, ctx.f7);
    ctx.f1 = LibraryFmadd(ctx.f10, Word(kLn2HighWord), ctx.f4);
}

// sub_825A8ED0 pow(f1 x, f2 y): the special arguments, then X^y for
// X = |x| = g 2^m by repeated squaring (small integer powers of integers) or
// through log2 in sixteenths, scaled by _set_exp; s is the result's sign.
// Frame of 160 bytes: e of _decomp at +80, conversion slots at +64 and +88.
PPC_FUNC_IMPL(__imp__sub_825A8ED0) {
    EnterScalar(ctx);
    // mflr r12; stw r12,-8(r1); stfd f28..f31 at -48..-16; std r30,r31 at -64, -56; stwu r1,-160(r1)
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_F64(ctx.r1 - 16, ctx.f31);
    PPC_STORE_F64(ctx.r1 - 24, ctx.f30);
    PPC_STORE_F64(ctx.r1 - 32, ctx.f29);
    PPC_STORE_F64(ctx.r1 - 40, ctx.f28);
    PPC_STORE_U64(ctx.r1 - 56, ctx.r31);
    PPC_STORE_U64(ctx.r1 - 64, ctx.r30);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 160;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.f31 = ctx.f1;  // x, then X
    ctx.f30 = ctx.f2;  // y

    const auto int_type = [&](double v, uint32_t site) {
        ctx.f1 = v;
        ctx.lr = site;
        sub_825A8CE0(ctx, base);
        return Low32(ctx.r3);
    };
    // 16.0 v converted in the current mode and back, times 0.0625.
    const auto reduce = [&](double v) {
        double t = HostFctid(HostFmul(Word(kSixteenWord), v));
        PPC_STORE_F64(ctx.r1 + 88, t);
        t = Fcfid(PPC_LOAD_F64(ctx.r1 + 88));
        return HostFmul(t, Word(kSixteenthWord));
    };

    int32_t e = 0;
    // y = +-0
    Fcmpu(ctx.cr6, ctx.f30, Word(kZeroWord));
    if (ctx.cr6.eq) {
        ctx.f1 = Word(kOneWord);
        goto done;
    }
    // x = +-0
    Fcmpu(ctx.cr6, ctx.f31, Word(kZeroWord));
    if (ctx.cr6.eq) {
        const int32_t t = int_type(ctx.f30, 0x825A8F20u);
        Fcmpu(ctx.cr6, ctx.f30, Word(kZeroWord));
        if (ctx.cr6.lt) {
            ctx.r11 = StoredBits(base, ctx.r1 + 64, ctx.f31);
            ctx.f1 = t == 1 ? Word(kInfinityWord | (ctx.r11 & kSignMask)) : Word(kInfinityWord);
            goto done;
        }
        if (ctx.cr6.gt) {
            ctx.f1 = t == 1 ? ctx.f31 : Word(kZeroWord);
            goto done;
        }
    }
    // Infinities and NaNs.
    ctx.r11 = StoredBits(base, ctx.r1 + 64, ctx.f31);
    ctx.r10 = StoredBits(base, ctx.r1 + 88, ctx.f30);
    if ((ctx.r11 & kExponentMask) == kExponentMask || (ctx.r10 & kExponentMask) == kExponentMask) {
        const bool x_nan = (ctx.r11 & kExponentMask) == kExponentMask && (ctx.r11 & kFractionMask) != 0;
        const bool y_nan = (ctx.r10 & kExponentMask) == kExponentMask && (ctx.r10 & kFractionMask) != 0;
        if (x_nan || y_nan) {
            ctx.f1 = HostFadd(ctx.f31, ctx.f30);
            goto done;
        }
        ctx.f0 = Fabs(ctx.f31);
        Fcmpu(ctx.cr7, ctx.f0, Word(kOneWord));
        if (ctx.r10 == kMinusInfinityWord) {
            ctx.f1 = ctx.cr7.gt ? Word(kZeroWord) : ctx.cr7.lt ? Word(kInfinityWord) : Word(kDefaultNaNWord);
            goto done;
        }
        if (ctx.r10 == kInfinityWord) {
            ctx.f1 = ctx.cr7.gt ? Word(kInfinityWord) : ctx.cr7.lt ? Word(kZeroWord) : Word(kOneWord);
            goto done;
        }
        if (ctx.r11 == kMinusInfinityWord) {
            const int32_t t = int_type(ctx.f30, 0x825A8FD8u);
            Fcmpu(ctx.cr6, ctx.f30, Word(kZeroWord));
            if (ctx.cr6.gt) {
                ctx.f1 = t == 1 ? Word(kMinusInfinityWord) : Word(kInfinityWord);
            } else {
                ctx.f1 = t == 1 ? Word(kMinusZeroWord) : Word(kZeroWord);
            }
            goto done;
        }
        Fcmpu(ctx.cr6, ctx.f30, Word(kZeroWord));  // x = +infinity
        ctx.f1 = ctx.cr6.gt ? Word(kInfinityWord) : Word(kZeroWord);
        goto done;
    }

    // Finite, non-zero x and y: the sign, and X = |x|.
    ctx.f29 = Word(kOneWord);
    Fcmpu(ctx.cr6, ctx.f31, Word(kZeroWord));
    if (ctx.cr6.lt) {
        const int32_t t = int_type(ctx.f30, 0x825A9048u);
        if (t == 0) {
            ctx.f1 = Word(kDefaultNaNWord);
            goto done;
        }
        if (t == 1) ctx.f29 = Word(kMinusOneWord);
        ctx.f31 = Fneg(ctx.f31);
    }
    // |y| > 1.0e20
    Fcmpu(ctx.cr6, Fabs(ctx.f30), Word(kLargeExponentWord));
    if (ctx.cr6.gt) {
        Fcmpu(ctx.cr7, ctx.f30, Word(kZeroWord));
        if (ctx.cr7.lt) ctx.f31 = HostFdiv(Word(kOneWord), ctx.f31);
        Fcmpu(ctx.cr6, ctx.f31, Word(kOneWord));
        if (ctx.cr6.gt) {
            ctx.f1 = HostFmul(ctx.f29, Word(kInfinityWord));
        } else if (ctx.cr6.lt) {
            ctx.f1 = HostFmul(ctx.f29, Word(kZeroWord));
        } else {
            ctx.f1 = ctx.f29;
        }
        goto done;
    }
    // (g, m) = _decomp(X)
    ctx.f1 = ctx.f31;
    ctx.r4 = ctx.r1 + 80;
    ctx.lr = 0x825A90C4u;
    sub_825AFF80(ctx, base);
    ctx.f28 = ctx.f1;                                                         // g
    ctx.r31 = SignExtended(static_cast<int32_t>(PPC_LOAD_U32(ctx.r1 + 80)));  // m

    // Small integer powers of integers: y <= 128, X and y integers, y > 0.
    Fcmpu(ctx.cr6, ctx.f30, Word(kIntegerPowerLimitWord));
    if (!ctx.cr6.gt && !ctx.cr6.so && int_type(ctx.f31, 0x825A90E0u) != 0 && int_type(ctx.f30, 0x825A90ECu) != 0) {
        Fcmpu(ctx.cr6, ctx.f30, Word(kZeroWord));
        if (ctx.cr6.gt) {
            PPC_STORE_F64(ctx.r1 + 88, Fctiwz(ctx.f30));
            ctx.r30 = SignExtended(static_cast<int32_t>(PPC_LOAD_U32(ctx.r1 + 92)));  // n
            ctx.r11 = ctx.r30;
            ctx.f0 = Word(kOneWord);  // P
            ctx.f13 = ctx.f28;
            for (;;) {
                if (ctx.r11 & 1) ctx.f0 = HostFmul(ctx.f0, ctx.f13);
                ctx.f13 = HostFmul(ctx.f13, ctx.f13);
                Cmpw(ctx.cr6, Low32(ctx.r11), 1);
                ctx.r11 = SignExtended(Low32(ctx.r11) >> 1);  // srawi r11,r11,1
                if (!ctx.cr6.gt) break;
            }
            ctx.f28 = ctx.f0;
            ctx.f1 = ctx.f0;
            ctx.lr = 0x825A9158u;
            sub_825AFEA8(ctx, base);
            e = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3) +
                                     static_cast<uint32_t>(ctx.r31) * static_cast<uint32_t>(ctx.r30));
            goto scale;
        }
    }

    {
        // Through log2: p odd from 1 to 15 with g against the table.
        ctx.r11 = 1;
        Fcmpu(ctx.cr6, ctx.f28, Word(kPowersOfTwo16[9]));
        if (!ctx.cr6.gt && !ctx.cr6.so) ctx.r11 = 9;
        Fcmpu(ctx.cr6, ctx.f28, Word(kPowersOfTwo16[ctx.r11 + 4]));
        if (!ctx.cr6.gt && !ctx.cr6.so) ctx.r11 = ctx.r11 + 4;
        Fcmpu(ctx.cr6, ctx.f28, Word(kPowersOfTwo16[ctx.r11 + 2]));
        if (!ctx.cr6.gt && !ctx.cr6.so) ctx.r11 = ctx.r11 + 2;
        ctx.r10 = SignExtended(static_cast<int32_t>(static_cast<uint32_t>(ctx.r31) << 4) - Low32(ctx.r11));  // c
        if (Low32(ctx.r10) == -1 || Low32(ctx.r10) == 1) {
            ctx.f1 = ctx.f31;
            ctx.lr = 0x825A91D0u;
            sub_825A9C00(ctx, base);
            ctx.f12 = HostFmul(ctx.f1, Word(kLog2EWord));  // u1
            ctx.f11 = Word(kZeroWord);                 // u2
        } else {
            ctx.f0 = Word(kPowersOfTwo16[ctx.r11 + 1]);  // a
            ctx.f13 = HostFsub(ctx.f28, ctx.f0);
            ctx.f13 = HostFsub(ctx.f13, Word(kPowerCorrections[(ctx.r11 + 1) >> 1]));
            ctx.f10 = HostFadd(ctx.f0, ctx.f28);
            ctx.f13 = HostFdiv(ctx.f13, ctx.f10);  // z
            ctx.f12 = Fcfid(LoadedDouble(base, ctx.r1 + 88, ctx.r10));
            ctx.f12 = HostFmul(ctx.f12, Word(kSixteenthWord));  // u1
            ctx.f13 = HostFmul(ctx.f13, Word(kTwoWord));
            ctx.f9 = HostFmul(ctx.f13, ctx.f13);  // v
            ctx.f8 = LibraryFmadd(ctx.f9, Word(kLog2Series[0]), Word(kLog2Series[1]));
            ctx.f8 = LibraryFmadd(ctx.f8, ctx.f9, Word(kLog2Series[2]));
            ctx.f8 = LibraryFmadd(ctx.f8, ctx.f9, Word(kLog2Series[3]));
            ctx.f8 = HostFmul(ctx.f8, ctx.f9);
            ctx.f8 = HostFmul(ctx.f8, ctx.f13);
            ctx.f7 = HostFmul(Word(kLog2EMinus1Word), ctx.f13);
            ctx.f11 = LibraryFmadd(ctx.f8, Word(kLog2EWord), ctx.f7);
            ctx.f11 = HostFadd(ctx.f11, ctx.f13);  // u2
        }
        // y log2 X = (iw + W2) / 16, each part kept in sixteenths.
        ctx.f10 = reduce(ctx.f30);                                                // y1
        ctx.f9 = LibraryFmadd(HostFsub(ctx.f30, ctx.f10), ctx.f12, HostFmul(ctx.f11, ctx.f30));  // w
        ctx.f8 = reduce(ctx.f9);                                                  // W1
        ctx.f7 = HostFsub(ctx.f9, ctx.f8);                                            // W2
        ctx.f6 = LibraryFmadd(ctx.f10, ctx.f12, ctx.f8);                                 // W
        ctx.f8 = reduce(ctx.f6);
        ctx.f7 = HostFadd(HostFsub(ctx.f6, ctx.f8), ctx.f7);
        ctx.f6 = reduce(ctx.f7);
        ctx.f5 = HostFmul(HostFadd(ctx.f8, ctx.f6), Word(kSixteenWord));  // IW
        ctx.f7 = HostFsub(ctx.f7, ctx.f6);
        Fcmpu(ctx.cr6, ctx.f5, Word(kOverflowWord));
        if (ctx.cr6.gt) {
            ctx.f1 = HostFmul(ctx.f29, Word(kInfinityWord));
            goto done;
        }
        Fcmpu(ctx.cr6, ctx.f5, Word(kUnderflowWord));
        if (ctx.cr6.lt) {
            ctx.f1 = HostFmul(ctx.f29, Word(kZeroWord));
            goto done;
        }
        PPC_STORE_F64(ctx.r1 + 88, Fctiwz(ctx.f5));
        ctx.r10 = SignExtended(static_cast<int32_t>(PPC_LOAD_U32(ctx.r1 + 92)));  // iw
        Fcmpu(ctx.cr6, ctx.f7, Word(kZeroWord));
        if (ctx.cr6.gt) {
            ctx.r10 = SignExtended(Low32(ctx.r10) + 1);
            ctx.f7 = HostFsub(ctx.f7, Word(kSixteenthWord));
        }
        ctx.f0 = LibraryFmadd(ctx.f7, Word(kExp2Series[0]), Word(kExp2Series[1]));
        for (int k = 2; k < 7; ++k) ctx.f0 = LibraryFmadd(ctx.f0, ctx.f7, Word(kExp2Series[k]));
        ctx.f0 = LibraryFmadd(ctx.f0, ctx.f7, Word(kOneWord));  // Z
        // mp = iw / 16 (divw), plus 1 for iw >= 0; pp = 16 mp - iw.
        ctx.r9 = SignExtended(Low32(ctx.r10) / 16);
        Cmpw(ctx.cr6, Low32(ctx.r10), 0);
        if (!ctx.cr6.lt) ctx.r9 = SignExtended(Low32(ctx.r9) + 1);
        ctx.r8 = SignExtended(static_cast<int32_t>(static_cast<uint32_t>(ctx.r9) << 4) - Low32(ctx.r10));
        ctx.f0 = HostFmul(ctx.f0, Word(kPowersOfTwo16[ctx.r8 + 1]));
        ctx.f28 = ctx.f0;
        ctx.r30 = ctx.r9;
        ctx.f1 = ctx.f0;
        ctx.lr = 0x825A9390u;
        sub_825AFEA8(ctx, base);
        e = static_cast<int32_t>(static_cast<uint32_t>(ctx.r3) + static_cast<uint32_t>(ctx.r30));
    }

scale:
    // No denormal results: e outside -1021 .. 1024 gives s infinity or s 0.
    if (e >= 1025) {
        ctx.f1 = HostFmul(ctx.f29, Word(kInfinityWord));
    } else if (e <= -1022) {
        ctx.f1 = HostFmul(ctx.f29, Word(kZeroWord));
    } else {
        ctx.f1 = ctx.f28;
        ctx.r4 = SignExtended(e);
        ctx.lr = 0x825A93C0u;
        sub_825AFE80(ctx, base);
        ctx.f1 = HostFmul(ctx.f29, ctx.f1);
    }

done:
    ctx.r1 = caller_r1;
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 16);
    ctx.f30 = PPC_LOAD_F64(ctx.r1 - 24);
    ctx.f29 = PPC_LOAD_F64(ctx.r1 - 32);
    ctx.f28 = PPC_LOAD_F64(ctx.r1 - 40);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 56);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 64);
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}
