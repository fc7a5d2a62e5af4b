// rand and its override behind native_c_runtime.
#include "c_runtime/flags.h"
#include "c_runtime/rand_functions.h"
#include "guest/once_log.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "runtime_rand_seed.h"

namespace c_runtime {

// Rand writes the advanced seed back through the reference before taking its result from it, so
// each call continues from the last, and the adapter returns the 0 to 32767 value in r3.
uint32_t Rand() {
    uint32_t& seed = runtime_rand::Seed();
    seed = seed * runtime_rand::kMultiplier + runtime_rand::kIncrement;
    return (seed >> 16) & 0x7FFFu;
}

namespace {

void AdaptRand(PPCContext& ctx, uint8_t*) {
    QEL_LOG_ONCE("sub_825A9BB8 rand");
    ctx.r3 = Rand();
}

}  // namespace
}  // namespace c_runtime

QEL_OVERRIDE(sub_825A9BB8, native_c_runtime, (&c_runtime::AdaptRand))
