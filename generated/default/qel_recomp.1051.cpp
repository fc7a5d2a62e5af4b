// Translated function: the scale matrix the minimap's markers are built
// from. The identity is laid out in the function's frame by integer stores,
// copied to the output with the title's memcpy, and the three scale factors
// are put on the diagonal.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scenery_markers.h"

namespace sm = scenery_markers;

using namespace ppc_ops;

namespace {

constexpr uint32_t kOneBits = 0x3F800000u;  // lis r11,16256: 1.0f
static_assert(Lis(kOneBits) == kOneBits && Low(kOneBits) == 0);

}  // namespace

// sub_820F2EF8 Matrix::Scale(r3 out, r4 the scale vector, three f32): out =
// the identity with the vector's x, y and z on the diagonal.
PPC_FUNC_IMPL(__imp__sub_820F2EF8) {
    guest_frames::Open(ctx, base, sm::frames::kScale, sm::frames::kScaleSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r11 = Lis(kOneBits);                                                  // lis r11,16256
    ctx.r10 = 0;                                                              // li r10,0
    const uint32_t identity = U32(ctx.r1) + sm::frames::kScaleIdentity;
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 4; ++column) {
            // stw r11 on the diagonal, stw r10 elsewhere: 80(r1) .. 140(r1)
            PPC_STORE_U32(identity + 16 * row + 4 * column, U32(row == column ? ctx.r11 : ctx.r10));
        }
    }
    ctx.r5 = 64;                                                              // li r5,64
    ctx.r4 = identity;                                                        // addi r4,r1,80
    ctx.r3 = ctx.r31;                                                         // mr r3,r31
    Call(ctx, base, &sub_825A7410, sm::sites::kScaleCopy);                    // bl memcpy
    ctx.f0 = Lfs(base, U32(ctx.r30) + 0);                                     // lfs f0,0(r30)
    Stfs(base, U32(ctx.r31) + 0, ctx.f0);                                     // stfs f0,0(r31)
    ctx.f13 = Lfs(base, U32(ctx.r30) + 4);                                    // lfs f13,4(r30)
    Stfs(base, U32(ctx.r31) + 20, ctx.f13);                                   // stfs f13,20(r31)
    ctx.f12 = Lfs(base, U32(ctx.r30) + 8);                                    // lfs f12,8(r30)
    Stfs(base, U32(ctx.r31) + 40, ctx.f12);                                   // stfs f12,40(r31)
    guest_frames::Close(ctx, base, sm::frames::kScale, sm::frames::kScaleSaved);
}
