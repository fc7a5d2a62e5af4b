// Translated functions: the standard library's floor and ceil, copysign,
// __ultod, _fpclass and abs. Scalar code: the flush bits are cleared before
// the first floating-point instruction. The constants are the library's data
// words, given by their bit patterns.
#include <bit>

#include "ppc_double_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kZeroWord = 0x0000000000000000ull;
constexpr uint64_t kOneWord = 0x3FF0000000000000ull;
// 1.0e18: every double of larger magnitude is integral already.
constexpr uint64_t kIntegralLimitWord = 0x43ABC16D674EC800ull;

// _fpclass's answers.
constexpr uint32_t kSignallingNaN = 0x001;
constexpr uint32_t kQuietNaN = 0x002;
constexpr uint32_t kNegativeInfinity = 0x004;
constexpr uint32_t kNegativeNormal = 0x008;
constexpr uint32_t kNegativeDenormal = 0x010;
constexpr uint32_t kNegativeZero = 0x020;
constexpr uint32_t kPositiveZero = 0x040;
constexpr uint32_t kPositiveDenormal = 0x080;
constexpr uint32_t kPositiveNormal = 0x100;
constexpr uint32_t kPositiveInfinity = 0x200;

// floor and ceil share everything but the step from the truncated part:
// ti = fcfid(fctidz(x)); the step taken when `below` (x - ti for floor,
// ti - x for ceil) is negative or unordered; x itself when 1.0e18 - |x| is
// negative or unordered (NaNs, huge values) or when x is a zero.
template <bool kCeil>
void RoundToIntegral(PPCContext& ctx) {
    EnterScalar(ctx);
    ctx.f0 = HostFctidz(ctx.f1);                   // fctidz f0,f1
    ctx.f0 = Fcfid(ctx.f0);                        // fcfid f0,f0: ti
    ctx.f13 = kCeil ? HostFsub(ctx.f0, ctx.f1) : HostFsub(ctx.f1, ctx.f0);
    Fcmpu(ctx.cr6, ctx.f13, Word(kZeroWord));
    if (!ctx.cr6.gt && !ctx.cr6.eq)  // bge cr6 not taken: below, or unordered
        ctx.f0 = kCeil ? HostFadd(Word(kOneWord), ctx.f0) : HostFsub(ctx.f0, Word(kOneWord));
    ctx.f12 = Fabs(ctx.f1);
    ctx.f11 = HostFsub(Word(kIntegralLimitWord), ctx.f12);
    Fcmpu(ctx.cr6, ctx.f11, Word(kZeroWord));
    if (!ctx.cr6.gt && !ctx.cr6.eq) ctx.f0 = ctx.f1;
    Fcmpu(ctx.cr0, ctx.f1, Word(kZeroWord));
    if (ctx.cr0.eq) return;  // a zero keeps its sign
    ctx.f1 = ctx.f0;
}

}  // namespace

// sub_825A8CA0 floor(f1 x): the truncated part, one less when x lies below it.
PPC_FUNC_IMPL(__imp__sub_825A8CA0) { RoundToIntegral<false>(ctx); }

// sub_825AA0B8 ceil(f1 x): the truncated part, one more when x lies above it;
// 1.0 + ti, so ceil(-0.5) is +0.
PPC_FUNC_IMPL(__imp__sub_825AA0B8) { RoundToIntegral<true>(ctx); }

// sub_825AB1C8 copysign(f1 x, f2 y): x's magnitude with y's sign bit, read
// through the stack word below r1; NaN payloads kept.
PPC_FUNC_IMPL(__imp__sub_825AB1C8) {
    EnterScalar(ctx);
    PPC_STORE_F64(ctx.r1 - 8, ctx.f2);       // stfd f2,-8(r1)
    ctx.r11 = PPC_LOAD_U32(ctx.r1 - 8);      // lwz r11,-8(r1): y's high word
    ctx.f0 = Fabs(ctx.f1);                   // fabs f0,f1
    if (ctx.r11 & 0x80000000u)               // rlwinm. r11,r11,0,0,0
        ctx.f0 = Fneg(ctx.f0);               // fnabs
    ctx.f1 = ctx.f0;
}

// sub_825A9DB0 __ultod(r3 u): the double of u with the bits below its top 53
// truncated: exponent 1086 - cntlzd(u), the 52 bits after the leading one;
// built in r3 and loaded into f1 through the stack word below r1.
PPC_FUNC_IMPL(__imp__sub_825A9DB0) {
    EnterScalar(ctx);
    if (ctx.r3 != 0) {                                   // cmpdi r3,0; beq
        ctx.r11 = std::countl_zero(ctx.r3);              // cntlzd r11,r3
        ctx.r10 = ctx.r3 << ctx.r11;                     // sld r10,r3,r11
        ctx.r10 = (ctx.r10 >> 11) & 0x000FFFFFFFFFFFFFull;  // rldicl r10,r10,53,12
        ctx.r11 = 1086 - ctx.r11;                        // subfic r11,r11,1086
        ctx.r3 = (ctx.r11 << 52) | ctx.r10;              // rldimi r10,r11,52,1; mr r3,r10
    }
    PPC_STORE_U64(ctx.r1 - 8, ctx.r3);  // std r3,-8(r1)
    ctx.f1 = PPC_LOAD_F64(ctx.r1 - 8);  // lfd f1,-8(r1)
}

// sub_825AB268 _fpclass(f1 x): the class of x from its two words, read
// through the stack below r1; r3 the class, zero-extended.
PPC_FUNC_IMPL(__imp__sub_825AB268) {
    EnterScalar(ctx);
    PPC_STORE_F64(ctx.r1 - 8, ctx.f1);                 // stfd f1,-8(r1)
    ctx.r11 = PPC_LOAD_U32(ctx.r1 - 8);                // high word
    ctx.r10 = PPC_LOAD_U32(ctx.r1 - 4);                // low word
    ctx.r9 = (ctx.r11 >> 20) & 0x7FF;                  // rlwinm r9,r11,12,21,31: exponent
    ctx.r8 = (ctx.r11 & 0x000FFFFF) | ctx.r10;         // fraction nonzero
    const bool negative = (ctx.r11 & 0x80000000u) != 0;
    uint32_t result;
    if (ctx.r9 == 0x7FF) {
        if (ctx.r8 == 0)
            result = negative ? kNegativeInfinity : kPositiveInfinity;
        else
            result = (ctx.r11 & 0x00080000) ? kQuietNaN : kSignallingNaN;  // bit 51
    } else if (ctx.r9 == 0) {
        if (ctx.r8 == 0)
            result = negative ? kNegativeZero : kPositiveZero;
        else
            result = negative ? kNegativeDenormal : kPositiveDenormal;
    } else {
        result = negative ? kNegativeNormal : kPositiveNormal;
    }
    ctx.r3 = result;  // li r3,...
}

// sub_825AC870 abs(r3 v): srawi r11,r3,31; xor r3,r3,r11; subf r3,r11,r3, so
// a negative low word negates all 64 bits and -2^31 stays -2^31 below.
PPC_FUNC_IMPL(__imp__sub_825AC870) {
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx.r3))) >> 31);
    ctx.r3 = ctx.r3 ^ ctx.r11;
    ctx.r3 = ctx.r3 - ctx.r11;
}
