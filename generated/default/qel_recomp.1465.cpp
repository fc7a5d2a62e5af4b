// Translated function: the standard library's ldexp, between the two
// _ctrlfp calls that select round-to-nearest with every exception masked and
// then give the caller's control word back; the scaling through _decomp and
// _set_exp.
#include <cmath>

#include "ppc_double_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kZeroWord = 0x0000000000000000ull;
constexpr uint64_t kFractionMask = 0x000FFFFFFFFFFFFFull;

// The word ldexp hands _ctrlfp (round to nearest, every exception masked) and
// the mask of both its calls.
constexpr uint64_t kLdexpControl = 0xF8;
constexpr uint64_t kLdexpControlMask = 0xFFFFFFFFC007FEFFull;

// Frame of 128 bytes: the argument's doubleword at +80, _decomp's exponent at
// +88; f31, r31 and r30 saved below the caller's r1.
constexpr uint32_t kFrameSize = 128;
constexpr uint32_t kBitsSlot = 80;
constexpr uint32_t kExponentSlot = 88;

// The callers' link words.
constexpr uint32_t kAfterFirstControl = 0x825AAD58u;
constexpr uint32_t kAfterDecomp = 0x825AADB0u;
constexpr uint32_t kAfterSetExp = 0x825AAE10u;
constexpr uint32_t kAfterSecondControl = 0x825AAE48u;

}  // namespace

// sub_825AAD20 ldexp(f1 x, r4 n, the low word signed): x 2^n when it is a
// normal number, x itself when it is infinite or a zero. The cases the
// library hands to its own handling (NaNs, an exponent sum past the 32-bit
// range, results that overflow or fall below the normal range) take the host
// C library's ldexp, computed under the round-to-nearest mode the first
// _ctrlfp set; they leave through the second _ctrlfp like every other
// argument, so the caller's mode comes back and r3 = 0xF8 and
// r4 = 0xFFFFFFFFC007FEFF.
PPC_FUNC_IMPL(__imp__sub_825AAD20) {
    EnterScalar(ctx);
    // mflr r12; stw r12,-8(r1); stfd f31,-16(r1); std r31,-24(r1); std r30,-32(r1); stwu r1,-128(r1)
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_F64(ctx.r1 - 16, ctx.f31);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r31);
    PPC_STORE_U64(ctx.r1 - 32, ctx.r30);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - kFrameSize;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.f31 = ctx.f1;
    ctx.r30 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx.r4))));  // extsw
    ctx.r3 = kLdexpControl;
    ctx.r4 = kLdexpControlMask;
    ctx.lr = kAfterFirstControl;
    sub_825B0B80(ctx, base);
    ctx.r31 = ctx.r3;  // the caller's word
    const auto library_ldexp = [&]() { ctx.f31 = std::ldexp(ctx.f31, static_cast<int32_t>(ctx.r30)); };
    // The exponent field and fraction, from the stored double.
    PPC_STORE_F64(ctx.r1 + kBitsSlot, ctx.f31);
    ctx.r11 = PPC_LOAD_U64(ctx.r1 + kBitsSlot);
    ctx.r10 = (ctx.r11 >> 52) & 0x7FF;
    if (ctx.r10 == 0x7FF) {
        if ((ctx.r11 & kFractionMask) != 0) library_ldexp();  // a NaN; an infinity comes back
        goto leave;
    }
    Fcmpu(ctx.cr6, ctx.f31, Word(kZeroWord));
    if (ctx.cr6.eq) goto leave;  // a zero comes back, its sign kept
    {
        ctx.f1 = ctx.f31;
        ctx.r4 = ctx.r1 + kExponentSlot;
        ctx.lr = kAfterDecomp;
        sub_825AFF80(ctx, base);  // m in f1, e in the frame
        const int32_t e = static_cast<int32_t>(PPC_LOAD_U32(ctx.r1 + kExponentSlot));
        const int32_t n = static_cast<int32_t>(ctx.r30);
        // cmpwi r30,0; blt: the sum's 32-bit range, tested before the sum is made.
        const bool outside = n >= 0 ? e > INT32_MAX - n : e < INT32_MIN - n;
        if (outside) {
            library_ldexp();
            goto leave;
        }
        ctx.r11 = static_cast<uint32_t>(e) + static_cast<uint32_t>(n);  // add r11,r11,r30
        ctx.r10 = static_cast<uint32_t>(ctx.r11 + 1021);                // addi r10,r11,1021
        if (ctx.r10 > 2045) {                                            // cmplwi r10,2045; bgt
            library_ldexp();
            goto leave;
        }
        ctx.r4 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx.r11))));
        ctx.lr = kAfterSetExp;
        sub_825AFE80(ctx, base);
        ctx.f31 = ctx.f1;
    }
leave:
    ctx.r3 = ctx.r31;
    ctx.r4 = kLdexpControlMask;
    ctx.lr = kAfterSecondControl;
    sub_825B0B80(ctx, base);
    ctx.f1 = ctx.f31;
    ctx.r1 = caller_r1;
    ctx.f31 = PPC_LOAD_F64(ctx.r1 - 16);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 32);
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}
