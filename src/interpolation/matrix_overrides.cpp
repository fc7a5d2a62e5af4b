// Matrix::Multiply and Matrix::Copy as every translated caller sees them: the
// matrix core's native or translated form by native_matrix_math, then the
// report to the draw state with the operands' addresses and the caller's
// return address.
#include <array>

#include "guest/fp_mode.h"
#include "guest/override.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/motion_blur.h"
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
    const uint32_t caller = Low(ctx.lr);
    if (FLAGS_native_matrix_math_storage_().get()) {
        if ((ctx.fp_control & guest::kFlushBits) != guest::kFlushBits) guest::SetFlushMode(ctx);
        matrix_math::Multiply(base, out, a, b, ctx.fp_control);
    } else {
        __imp__sub_8209BD50(ctx, base);
    }
    interpolation::DrawState::Get().OnMultiply(base, out, a, b, caller);
}

// sub_820A0AC0 Matrix::Copy(r3 dst, r4 src). The copy made at the motion
// blur's site (the view record in r29) is noted under the source the motion
// blur names, while the copy itself always reads r4.
extern "C" void sub_820A0AC0(PPCContext& ctx, uint8_t* base) {
    const uint32_t dst = Low(ctx.r3), src = Low(ctx.r4);
    const uint32_t caller = Low(ctx.lr);
    uint32_t noted = src;
    if (caller == interpolation::kMotionBlurCopySite) {
        const uint32_t view = Low(ctx.r29);
        if (FLAGS_log_motion_blur_velocity_storage_().get())
            interpolation::BlendState_LogMotionBlurCopy(base, view, src);
        noted = interpolation::BlendState_MotionBlurNotedSource(base, view, src);
    }
    if (FLAGS_native_matrix_math_storage_().get()) {
        // qel-fix: the native copy leaves the flush bits as they came. The
        // title's copy moves words through integer registers and never
        // touches the floating-point mode, and the translated copy leaves the
        // bits alone; clearing them here made the native form leave a
        // different mode behind than the translated one after every copy.
        matrix_math::Copy(base, dst, src);
    } else {
        __imp__sub_820A0AC0(ctx, base);
    }
    interpolation::DrawState::Get().OnCopy(base, dst, noted, caller);
}

namespace interpolation {

// The interpolation's overrides of the matrix core.
constexpr std::array<guest::OverrideRow, 2> kMatrixOverrides = {{
    {0x8209BD50u, "sub_8209BD50 Matrix::Multiply", &__imp__sub_8209BD50, &sub_8209BD50,
     &FLAGS_native_matrix_math_storage_},
    {0x820A0AC0u, "sub_820A0AC0 Matrix::Copy", &__imp__sub_820A0AC0, &sub_820A0AC0, &FLAGS_native_matrix_math_storage_},
}};
static_assert(guest::AddressesUnique(kMatrixOverrides));

}  // namespace interpolation
