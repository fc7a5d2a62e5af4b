/*
 * Copies 4x4 matrices in guest memory and multiplies them by translations. The natives work on
 * guest addresses alone; the adapters take those addresses from the guest registers, put the flush
 * mode in the state the guest function would, and are bound to the guest functions by the override
 * lines. The product also reports itself to the draw state.
 */
#include "car_physics/matrix_copies.h"

#include "car_physics/flags.h"
#include "guest/byte_order.h"
#include "guest/register_words.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "interpolation/draw_state.h"
#include "matrix_math/products.h"
#include "qel_pch.h"
#include "vector_library/constants.h"
#include "vector_library/vector_routines.h"

namespace car_physics {

void MatrixCopyRows(uint8_t* base, uint32_t destination, uint32_t source) {
    QEL_LOG_ONCE("sub_820AFB78 Matrix::CopyRows");
    for (uint32_t row = 0; row < 4; ++row) vector_library::Vec4Copy(base, destination + 16 * row, source + 16 * row);
}

void MatrixMultiplyTranslation(uint8_t* base, uint32_t destination, uint32_t source, uint32_t vector,
                               uint32_t scratch) {
    QEL_LOG_ONCE("sub_820B0D68 Matrix::MultiplyTranslation");
    // The vector is read whole before the frame is written, so it may lie inside the scratch area.
    const uint32_t x = guest::load_be<uint32_t>(base, vector + 0);
    const uint32_t y = guest::load_be<uint32_t>(base, vector + 4);
    const uint32_t z = guest::load_be<uint32_t>(base, vector + 8);
    const uint32_t one = guest::load_be<uint32_t>(base, vector_library::kOneWord);
    guest::store_be<uint32_t>(base, scratch + 80, z);
    guest::store_be<uint32_t>(base, scratch + 84, y);
    guest::store_be<uint32_t>(base, scratch + 88, x);
    guest::store_be<uint32_t>(base, scratch + 92, one);
    // T's rows 0 to 2 are literal identity rows, not the title's one.
    const uint32_t t = scratch + 112;
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            guest::store_be<uint32_t>(base, t + 16 * row + 4 * column, row == column ? 0x3F800000u : 0u);
    // With the translation in row 3, a source row (1, 2, 3, 1) and v = (10, 0, 0) give (11, 2, 3,
    // 1), while a row whose w is 0 is left unmoved.
    const uint32_t translation[4] = {x, y, z, one};
    for (uint32_t column = 0; column < 4; ++column)
        guest::store_be<uint32_t>(base, t + 48 + 4 * column, translation[column]);
    matrix_math::Multiply(base, destination, source, t);
    // The hook is given addresses, not values: when destination is source, the matrix at source
    // already holds the product here.
    interpolation::DrawState::Get().OnMultiply(base, destination, source, t, kMultiplyTranslationSite);
}

namespace {

using guest::Low;

void AdaptCopyRows(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    MatrixCopyRows(base, Low(ctx.r3), Low(ctx.r4));
}

// The translated function ends in the vector product, which leaves the flush
// bits set.
void AdaptMultiplyTranslation(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    // The frame lies just below the caller's stack pointer, as the guest's own would: r1 = 0x1000
    // gives scratch 0xF40.
    MatrixMultiplyTranslation(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r1) - kMultiplyTranslationFrame);
    guest::SetFlushMode(ctx);
}

}  // namespace
}  // namespace car_physics

QEL_OVERRIDE(sub_820AFB78, native_car_physics, (&car_physics::AdaptCopyRows))
QEL_OVERRIDE(sub_820B0D68, native_car_physics, (&car_physics::AdaptMultiplyTranslation))
