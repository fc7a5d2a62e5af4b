// The local users' notification poll: the one notification the title acts on
// (a sign-in change) is delivered once; the system queue is never read.
#include "guest/byte_order.h"
#include "helpers/guest_frame.h"
#include "hooks/boot_state.h"
#include "hooks/notification.h"
#include "qel_pch.h"

extern "C" void sub_82099828(PPCContext& ctx, uint8_t* base) {
    const uint32_t poller = static_cast<uint32_t>(ctx.r3);
    if (hooks::boot_state::notification_sent.load(std::memory_order_relaxed) != 0 ||
        guest::load_be<uint32_t>(base, poller + hooks::notification::kListener) == 0) {
        ctx.r3 = 0;
        return;
    }
    hooks::boot_state::notification_sent.store(1, std::memory_order_relaxed);
    guest::store_be<uint32_t>(base, poller + hooks::notification::kRefreshFlag, 1);
    helpers::RunInFrame(ctx, base, hooks::notification::kFrame, hooks::notification::kReturn,
                        hooks::notification::kRefresh);
}
