// The override of a camera pass's end. It reads native_cameras on every
// call; with it off, or when the adapter declines, the translated function
// runs.
#include "cameras/end.h"
#include "cameras/flags.h"
#include "qel_pch.h"

// sub_820A1C30 CameraPass::RecordEnd(r3 pass).
extern "C" void sub_820A1C30(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_cameras_storage_().get() && hooks::CameraPassRecordEnd(ctx, base)) return;
    __imp__sub_820A1C30(ctx, base);
}
