// The online layer without a network: no socket is made, and the platform
// library's routine only sets its event.
#include "guest/byte_order.h"
#include "helpers/guest_frame.h"
#include "hooks/online_patches.h"
#include "qel_pch.h"

// The network socket set-up: "no socket" stored, nothing created; r3 unchanged.
extern "C" void sub_82148958(PPCContext&, uint8_t* base) {
    guest::store_be<uint32_t>(base, hooks::online::kSocketHandle, hooks::online::kNoSocket);
}

// r3 = the object: its event is set (in a 112-byte frame), then 0.
extern "C" void sub_8257B5D8(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + hooks::online::kObjectEvent);
    helpers::RunInFrame(ctx, base, hooks::online::kFrame, hooks::online::kRoutine + 4, hooks::online::kSetEvent);
    ctx.r3 = 0;
}
