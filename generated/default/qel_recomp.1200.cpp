// Translated function: the title's standard-library rand, over the seed in
// the calling thread's runtime data (runtime_rand_seed.h).
#include <cstdint>

#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "runtime_rand_seed.h"

using namespace ppc_ops;

// sub_825A9BB8 rand() -> r3: seed = seed * 214013 + 2531011, the result the
// seed's bits 16 to 30. A leaf.
PPC_FUNC_IMPL(__imp__sub_825A9BB8) {
    ctx.r11 = runtime_rand::Seed();                                           // lwz r11,seed(r13's data)
    ctx.r10 = U32(ctx.r11 * runtime_rand::kMultiplier);                       // mulli r10,r11,214013
    ctx.r10 = U32(ctx.r10 + runtime_rand::kIncrement);                        // addis r10,r10,39; addi r10,r10,-25533
    runtime_rand::Seed() = U32(ctx.r10);                                      // stw r10,seed
    ctx.r3 = Rlwinm(ctx.r10, 16, 17, 31);                                     // rlwinm r3,r10,16,17,31
}
