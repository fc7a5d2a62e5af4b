// A run of a translated function from a fresh context with r3 and r4, that
// checks r1 and the saved registers come back; r3 afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"

namespace ui_movie_update_test {

inline uint32_t CheckedCall(const test_support::GuestImage& image, PPCFunc* function, uint32_t r3, uint32_t r4) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    for (int k = 14; k < 32; ++k) ctx.gpr(k) = 0x1400u + k;
    const uint64_t r1 = ctx.r1;
    function(ctx, image.base());
    EXPECT_EQ(ctx.r1, r1);
    for (int k = 14; k < 32; ++k) EXPECT_EQ(ctx.gpr(k), 0x1400u + k) << "r" << k;
    return static_cast<uint32_t>(ctx.r3);
}

}  // namespace ui_movie_update_test
