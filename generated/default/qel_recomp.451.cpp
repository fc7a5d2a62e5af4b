// Translated functions: the standard library's sin. Scalar code: the flush
// bits are cleared before the first floating-point operation. The constants
// are the library's data words, given by their bit patterns.
#include "ppc_double_ops.h"
#include "ppc_sine_series.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

constexpr uint64_t kZeroWord = 0x0000000000000000ull;
constexpr uint64_t kOneWord = 0x3FF0000000000000ull;
constexpr uint64_t kMinusOneWord = 0xBFF0000000000000ull;
constexpr uint64_t kDefaultNaNWord = 0xFFF8000000000000ull;
constexpr uint64_t kInvPiWord = 0x3FD45F306DC9C883ull;

}  // namespace

// sub_825A88A0 sin(f1 x): n = |x| / pi rounded in the current mode, |x|
// reduced by n times pi in two parts, the odd polynomial with its sign flipped
// for odd n and then multiplied by x's sign (-1 for a NaN x); the default NaN
// from the limit on, and a zero x returned as it is.
PPC_FUNC_IMPL(__imp__sub_825A88A0) {
    EnterScalar(ctx);
    ctx.f0 = Fabs(ctx.f1);  // a
    // fsel f13, f1, one, minus one: 1.0 for x >= 0, -1.0 otherwise (a NaN too).
    Fcmpu(ctx.cr0, ctx.f1, Word(kZeroWord));
    ctx.f13 = (ctx.cr0.gt || ctx.cr0.eq) ? Word(kOneWord) : Word(kMinusOneWord);
    ctx.f12 = HostFmul(ctx.f0, Word(kInvPiWord));
    ppc_sine::ConvertMultiple(ctx, base);  // n in r11, xn in f11
    ppc_sine::SineSeries(ctx);
    ctx.f8 = HostFmul(ctx.f8, ctx.f13);
    ctx.f7 = HostFsub(ctx.f0, Word(ppc_sine::kSineLimitWord));
    Fcmpu(ctx.cr6, ctx.f7, Word(kZeroWord));
    if (!ctx.cr6.lt && !ctx.cr6.so) ctx.f8 = Word(kDefaultNaNWord);
    if (!ctx.cr0.eq) ctx.f1 = ctx.f8;
}
