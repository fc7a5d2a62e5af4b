// The platform's online library start-up and the voice chat library's engine
// creation, answered as a console with no network behind the online library
// and no voice device: the library starts (nothing to start), and no engine
// is made.
#include "guest/byte_order.h"
#include "helpers/registers.h"
#include "kivo/local_user.h"
#include "platform_stand_in.h"
#include "qel_pch.h"
#include "user/overrides.h"

using helpers::Arg32;

// DWORD XOnlineStartup(): answers 0 and starts nothing; every later online
// request then finds no network on its own.
extern "C" void sub_82575B08(PPCContext& ctx, uint8_t*) {
    QEL_STAND_IN_CALLED("sub_82575B08 XOnlineStartup (no network)");
    ctx.r3 = user::kSuccess;
}

// HRESULT XHVCreateEngine(params, HANDLE* worker thread, engine** out): no
// voice device, so no engine: the out word (when given) becomes 0, which the
// title's voice release tests for, and the answer is a failure.
extern "C" void sub_82578C78(PPCContext& ctx, uint8_t* base) {
    QEL_STAND_IN_CALLED("sub_82578C78 XHVCreateEngine (no voice device)");
    const uint32_t out = Arg32(ctx, 5);
    if (out != 0) guest::store_be<uint32_t>(base, out, 0);
    ctx.r3 = user::kVoiceEngineRefused;
}
