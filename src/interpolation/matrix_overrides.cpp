// Matrix::Multiply and Matrix::Copy as every translated caller sees them: the
// matrix core's native or translated form by native_matrix_math, then the
// report to the draw state with the operands' addresses and the caller's
// return address as the call-site tag.
#include <array>

#include "guest/fp_mode.h"
#include "guest/override.h"
#include "interpolation/draw_state.h"
#include "matrix_math/flags.h"
#include "matrix_math/products.h"
#include "qel_pch.h"

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

}  // namespace

// sub_8209BD50 Matrix::Multiply(r3 out, r4 A, r5 B). The translated product
// is vector code and leaves the flush bits set; the native path sets them
// first, so that both leave the context alike and the product's flush zone
// finds them set without reading the control register.
extern "C" void sub_8209BD50(PPCContext& ctx, uint8_t* base) {
    const uint32_t out = Low(ctx.r3), a = Low(ctx.r4), b = Low(ctx.r5);
    const uint32_t site = Low(ctx.lr);
    if (FLAGS_native_matrix_math_storage_().get()) {
        if ((ctx.fp_control & guest::kFlushBits) != guest::kFlushBits) guest::SetFlushMode(ctx);
        matrix_math::Multiply(base, out, a, b, ctx.fp_control);
    } else {
        __imp__sub_8209BD50(ctx, base);
    }
    interpolation::DrawState::Get().OnMultiply(base, out, a, b, site);
}

// sub_820A0AC0 Matrix::Copy(r3 dst, r4 src)
extern "C" void sub_820A0AC0(PPCContext& ctx, uint8_t* base) {
    const uint32_t dst = Low(ctx.r3), src = Low(ctx.r4);
    const uint32_t site = Low(ctx.lr);
    if (FLAGS_native_matrix_math_storage_().get()) {
        matrix_math::Copy(base, dst, src);
    } else {
        __imp__sub_820A0AC0(ctx, base);
    }
    interpolation::DrawState::Get().OnCopy(base, dst, src, site);
}

namespace interpolation {

// The interpolation's overrides of the matrix core.
constexpr std::array<guest::OverrideRow, 2> kMatrixOverrides = {{
    {0x8209BD50u, "sub_8209BD50 Matrix::Multiply", &__imp__sub_8209BD50, &sub_8209BD50,
     &FLAGS_native_matrix_math_storage_},
    {0x820A0AC0u, "sub_820A0AC0 Matrix::Copy", &__imp__sub_820A0AC0, &sub_820A0AC0,
     &FLAGS_native_matrix_math_storage_},
}};
static_assert(guest::AddressesUnique(kMatrixOverrides));

}  // namespace interpolation
