// A context as a guest caller hands one to a function under test: r28 to
// r31 holding words the callee must give back, a return address of the
// caller's, the flush bits set (the last mode a caller may leave), and
// garbage in the high word of r3, which 32-bit guest code never reads.
#pragma once

#include <cstdint>

#include "guest/fp_mode.h"
#include "support/guest_image.h"

namespace test_support {

inline constexpr uint64_t kHighWordGarbage = 0x5A5A5A5A00000000ull;
inline constexpr uint32_t kCallerReturn = 0x82F00010u;

inline PPCContext CallerContext(uint32_t r3) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kHighWordGarbage | r3;
    ctx.r28 = 0x2828282828282828ull;
    ctx.r29 = 0x2929292929292929ull;
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    ctx.lr = kCallerReturn;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

}  // namespace test_support
