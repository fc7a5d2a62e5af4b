// Translated functions: the title's memcpy_s, the checked copy beneath its
// narrow string's character copies.
#include "guest_frames.h"
#include "guest_string_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

namespace {

using ppc_ops::U32;

constexpr uint32_t kMemcpySFrame = 96;

}  // namespace

// errno_t memcpy_s(void* destination, size_t size, const void* source, size_t
// count) (0x825A7270): r3 = destination, r4 = its size, r5 = source, r6 =
// count. A count of 0 answers 0 at once. Otherwise the title's memcpy copies
// the bytes and r3 = 0. A null destination or source, or a size below the
// count, goes to the title's invalid-parameter report (it clears the
// destination first where it may), which is not built.
PPC_FUNC_IMPL(__imp__sub_825A7270) {
    if (U32(ctx.r6) == 0) {
        ctx.r3 = 0;
        return;
    }
    if (U32(ctx.r3) == 0 || U32(ctx.r5) == 0 || U32(ctx.r4) < U32(ctx.r6)) {
        guest_string::EndTitleWith(fmt::format(
            "memcpy_s(0x{:08X}, {}, 0x{:08X}, {}) raises the title's invalid-parameter report (from 0x{:08X}); "
            "ending the title",
            U32(ctx.r3), U32(ctx.r4), U32(ctx.r5), U32(ctx.r6), U32(ctx.lr) - 4));
    }
    guest_frames::Open(ctx, base, kMemcpySFrame, 0);
    ctx.r4 = U32(ctx.r5);  // mr r4,r5
    ctx.r5 = U32(ctx.r6);  // mr r5,r6
    ctx.lr = 0x825A72F0;
    sub_825A7410(ctx, base);  // memcpy
    ctx.r3 = 0;
    guest_frames::Close(ctx, base, kMemcpySFrame, 0);
}
