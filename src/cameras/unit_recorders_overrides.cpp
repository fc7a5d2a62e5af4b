// The overrides of CameraPass::RecordViewport and RecordClear. Each reads
// native_cameras on every call; with it off the translated function runs,
// with it on the adapter completes the call.
#include "cameras/flags.h"
#include "cameras/unit_recorders.h"
#include "qel_pch.h"

// sub_820A0978 CameraPass::RecordViewport(r3 pass, r4 layer).
extern "C" void sub_820A0978(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_cameras_storage_().get()) return __imp__sub_820A0978(ctx, base);
    hooks::CameraPassRecordViewport(ctx, base);
}

// sub_8209FA38 RecordClear(r4 layer, r5 flags, r6 colour, r7 depth).
extern "C" void sub_8209FA38(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_cameras_storage_().get()) return __imp__sub_8209FA38(ctx, base);
    hooks::RecordClear(ctx, base);
}
