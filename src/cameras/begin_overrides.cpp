// The override of CameraPass::RecordBegin: with native_cameras set its
// adapter, and the translated begin when the adapter declines. Its pass-3
// branch (0x820A0D38) has none: only the translated begin jumps to it.
#include "cameras/begin.h"
#include "cameras/flags.h"
#include "qel_pch.h"

// sub_820A0CC0 CameraPass::RecordBegin(r3 pass).
extern "C" void sub_820A0CC0(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_cameras_storage_().get() && hooks::CameraPassRecordBegin(ctx, base)) return;
    __imp__sub_820A0CC0(ctx, base);
}
