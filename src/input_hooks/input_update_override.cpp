// Input::Update (sub_820990F0), the input manager's per-pass handler: always
// native, and only on logic passes, so that the pads and processors hold the
// input of their tick's logic pass through the render-only passes after it.
#include "debug/pause_menu_log_pass.h"
#include "frame_pacing/input_logs.h"
#include "guest/fp_mode.h"
#include "guest/once_log.h"
#include "input_hooks/input_update.h"
#include "qel_pch.h"

// r3 = the input manager.
extern "C" void sub_820990F0(PPCContext& ctx, uint8_t* base) {
    if (debug::IsRenderOnlyPass()) return;
    QEL_LOG_ONCE("sub_820990F0 Input::Update");
    guest::ClearFlushMode(ctx);
    frame_pacing::InputLogs_OnInputUpdate(ctx, base);
    input_hooks::InputUpdate_Run(ctx, base);
}
