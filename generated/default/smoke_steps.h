// The steps the smoke's translations share: the three-lane dot product of
// the vector unit (vmsum3fp) over two vectors whose lanes are taken from
// scalars, and a ring index's puff.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/smoke.h"

namespace smoke_steps {

// a.z b.z + (a.y b.y + a.x b.x), each product and sum rounded to single, in
// the flushing mode (restored to scalar after).
inline double Dot3(PPCContext& ctx, const double (&a)[3], const double (&b)[3]) {
    using namespace ppc_ops;
    QEL_FP_FENCE();
    EnterVector(ctx);
    const auto f = [](double x) { return static_cast<float>(x); };
    const float d = VAdd(VMul(f(a[2]), f(b[2])), VAdd(VMul(f(a[1]), f(b[1])), VMul(f(a[0]), f(b[0]))));  // vmsum3fp128
    QEL_FP_FENCE();
    EnterScalar(ctx);
    return d;
}

// The puff of index `index` of the smoke at r31 (mulli; add; addi).
inline uint32_t PuffAt(PPCContext& ctx, uint64_t index) {
    using namespace ppc_ops;
    ctx.r11 = Mulli(index, smoke::emitter::kBytes);                           // mulli r11,rI,720
    return U32(ctx.r11 + ctx.r31 + smoke::kPuffs);                            // add r11,r11,r31; addi r11,r11,128
}

}  // namespace smoke_steps
