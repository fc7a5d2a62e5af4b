// The override of the matrix element constructor: it reads native_matrix_math
// on every call and runs the native or the translated form. Both enter as
// scalar code, so the native side clears the flush bits first as well.
#include <array>

#include "guest/fp_mode.h"
#include "guest/override.h"
#include "matrix_math/flags.h"
#include "matrix_math/set_ws_to_one.h"
#include "qel_pch.h"

namespace matrix_math {
namespace {

// r3 = the element, left as it came (the constructor returns its element).
void AdaptSetWsToOne(PPCContext& ctx, uint8_t* base) {
    guest::ClearFlushMode(ctx);
    SetWsToOne(base, static_cast<uint32_t>(ctx.r3));
}

}  // namespace
}  // namespace matrix_math

QEL_OVERRIDE(sub_8209B038, native_matrix_math, (&matrix_math::AdaptSetWsToOne))

namespace matrix_math {

constexpr std::array<guest::OverrideRow, 1> kConstructionOverrides = {{
    {0x8209B038u, "sub_8209B038 SetWsToOne", &__imp__sub_8209B038, &sub_8209B038, &FLAGS_native_matrix_math_storage_},
}};
static_assert(guest::AddressesUnique(kConstructionOverrides));

}  // namespace matrix_math
