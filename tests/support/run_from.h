// A guest function run once from a fresh context with its first arguments.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"

namespace test_support {

// `function` run on `image` from MakeContext() with r3, r4 and r5 set; the
// context it leaves.
inline PPCContext RunFrom(PPCFunc* function, const GuestImage& image, uint64_t r3 = 0, uint64_t r4 = 0,
                          uint64_t r5 = 0) {
    PPCContext ctx = MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    function(ctx, image.base());
    return ctx;
}

}  // namespace test_support
