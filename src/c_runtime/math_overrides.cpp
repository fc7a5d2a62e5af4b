// The overrides of the title's math functions: each reads native_math on every
// call and runs either the translated routine or its native form through an
// adapter (floating-point adapters clear the flush mode first).
#include "c_runtime/math_overrides.h"

#include "c_runtime/flags.h"
#include "c_runtime/logpow_functions.h"
#include "c_runtime/math_fp_control.h"
#include "c_runtime/math_functions.h"
#include "c_runtime/math_numeric.h"
#include "c_runtime/trig_functions.h"
#include "qel_pch.h"

namespace c_runtime {

namespace {

// A native of no guest memory seen with the base-first signature of the adapters.
template <auto Native>
struct WithoutBase;
template <class R, class... Args, R (*Native)(Args...)>
struct WithoutBase<Native> {
    static R Call(uint8_t*, Args... args) { return Native(args...); }
};

template <auto Native>
inline constexpr PPCFunc* kAdapt = &guest::Adapt<&WithoutBase<Native>::Call>;

double AcosOf(double x) { return Acos(x); }

// __ultod: the result in f1, and its bit pattern in r3.
void AdaptU64ToDouble(PPCContext& ctx, uint8_t*) {
    guest::ClearFlushMode(ctx);
    ctx.f1 = U64ToDouble(ctx.r3);
    ctx.r3 = Bits(ctx.f1);
}

void AdaptCtrlFp(PPCContext& ctx, uint8_t*) { ctx.r3 = CtrlFp(ctx, ctx.r3, ctx.r4); }

void AdaptClearFp(PPCContext& ctx, uint8_t*) { ctx.r3 = ClearFp(ctx); }

// tan computes under round-to-nearest between the title's two _ctrlfp calls;
// a declined argument goes to the translated tan from its start.
void AdaptTan(PPCContext& ctx, uint8_t* base) {
    const unsigned long saved = CtrlFp(ctx, kEnableBits, kTanLdexpMask);
    double result;
    const bool done = Tan(ctx.f1, &result);
    ctx.r3 = CtrlFp(ctx, saved, kTanLdexpMask);
    if (!done) {
        __imp__sub_825A8A50(ctx, base);
        return;
    }
    ctx.r4 = kTanLdexpMask;
    ctx.f1 = result;
}

// ldexp computes under the caller's mode (its results are exact), then makes
// the title's two _ctrlfp calls.
void AdaptLdexp(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    double result;
    if (!Ldexp(ctx.f1, static_cast<int32_t>(static_cast<uint32_t>(ctx.r4)), &result)) {
        __imp__sub_825AAD20(ctx, base);
        return;
    }
    const unsigned long saved = CtrlFp(ctx, kEnableBits, kTanLdexpMask);
    ctx.r3 = CtrlFp(ctx, saved, kTanLdexpMask);
    ctx.r4 = kTanLdexpMask;
    ctx.f1 = result;
}

}  // namespace

}  // namespace c_runtime

QEL_OVERRIDE(sub_825A8170, native_math, (c_runtime::kAdapt<&c_runtime::AcosOf>))
QEL_OVERRIDE(sub_825A80A8, native_math, (c_runtime::kAdapt<&c_runtime::Asin>))
QEL_OVERRIDE(sub_825A88A0, native_math, (c_runtime::kAdapt<&c_runtime::Sin>))
QEL_OVERRIDE(sub_825A8978, native_math, (c_runtime::kAdapt<&c_runtime::Cos>))
QEL_OVERRIDE(sub_825A8A50, native_math, (&c_runtime::AdaptTan))
QEL_OVERRIDE(sub_825A8688, native_math, (c_runtime::kAdapt<&c_runtime::Atan>))
QEL_OVERRIDE(sub_825A8770, native_math, (c_runtime::kAdapt<&c_runtime::Atan2>))
QEL_OVERRIDE(sub_825A9C00, native_math, (c_runtime::kAdapt<&c_runtime::Log>))
QEL_OVERRIDE(sub_825A9D80, native_math, (c_runtime::kAdapt<&c_runtime::Log10>))
QEL_OVERRIDE(sub_825A8ED0, native_math, (c_runtime::kAdapt<&c_runtime::Pow>))
QEL_OVERRIDE(sub_825AAD20, native_math, (&c_runtime::AdaptLdexp))
QEL_OVERRIDE(sub_825A8CA0, native_math, (c_runtime::kAdapt<&c_runtime::Floor>))
QEL_OVERRIDE(sub_825AA0B8, native_math, (c_runtime::kAdapt<&c_runtime::Ceil>))
QEL_OVERRIDE(sub_825AB1C8, native_math, (c_runtime::kAdapt<&c_runtime::Copysign>))
QEL_OVERRIDE(sub_825AC870, native_math, (c_runtime::kAdapt<&c_runtime::AbsRegister>))
QEL_OVERRIDE(sub_825A9DB0, native_math, (&c_runtime::AdaptU64ToDouble))
QEL_OVERRIDE(sub_825AB268, native_math, (c_runtime::kAdapt<&c_runtime::FpClass>))
QEL_OVERRIDE(sub_825B0B80, native_math, (&c_runtime::AdaptCtrlFp))
QEL_OVERRIDE(sub_825AB568, native_math, (&c_runtime::AdaptClearFp))
QEL_OVERRIDE(sub_825AB380, native_math, (c_runtime::kAdapt<&c_runtime::AbstractSw>))

namespace c_runtime {

#define QEL_MATH_ROW(address, label, native) \
    {0x##address##u, "sub_" #address " " label, &__imp__sub_##address, native, &FLAGS_native_math_storage_}

constexpr std::array<guest::OverrideRow, kMathOverrideCount> kMathOverrides{{
    QEL_MATH_ROW(825A8170, "acos", kAdapt<&AcosOf>),
    QEL_MATH_ROW(825A80A8, "asin", kAdapt<&Asin>),
    QEL_MATH_ROW(825A88A0, "sin", kAdapt<&Sin>),
    QEL_MATH_ROW(825A8978, "cos", kAdapt<&Cos>),
    QEL_MATH_ROW(825A8A50, "tan", &AdaptTan),
    QEL_MATH_ROW(825A8688, "atan", kAdapt<&Atan>),
    QEL_MATH_ROW(825A8770, "atan2", kAdapt<&Atan2>),
    QEL_MATH_ROW(825A9C00, "log", kAdapt<&Log>),
    QEL_MATH_ROW(825A9D80, "log10", kAdapt<&Log10>),
    QEL_MATH_ROW(825A8ED0, "pow", kAdapt<&Pow>),
    QEL_MATH_ROW(825AAD20, "ldexp", &AdaptLdexp),
    QEL_MATH_ROW(825A8CA0, "floor", kAdapt<&Floor>),
    QEL_MATH_ROW(825AA0B8, "ceil", kAdapt<&Ceil>),
    QEL_MATH_ROW(825AB1C8, "copysign", kAdapt<&Copysign>),
    QEL_MATH_ROW(825AC870, "abs", kAdapt<&AbsRegister>),
    QEL_MATH_ROW(825A9DB0, "__ultod", &AdaptU64ToDouble),
    QEL_MATH_ROW(825AB268, "_fpclass", kAdapt<&FpClass>),
    QEL_MATH_ROW(825B0B80, "_ctrlfp", &AdaptCtrlFp),
    QEL_MATH_ROW(825AB568, "_clearfp", &AdaptClearFp),
    QEL_MATH_ROW(825AB380, "_abstract_sw", kAdapt<&AbstractSw>),
}};
#undef QEL_MATH_ROW

static_assert(guest::AddressesUnique(kMathOverrides));

}  // namespace c_runtime
