// The overrides of the camera passes' surfaces and render targets. Each
// reads native_cameras on every call; with it off, or when the adapter
// declines, the translated function runs. CameraPass::Release and
// CameraPasses::ReleaseAll have none: they reach ReleaseSurfaces through
// its override. CameraPasses::RenderTarget's override is a draw step of the
// debugging aids.
#include "cameras/flags.h"
#include "cameras/surfaces.h"
#include "qel_pch.h"

// sub_8209F7A8 CameraPasses::RenderTarget(r3 index) -> r3.
extern "C" void sub_8209F7A8(PPCContext& ctx, uint8_t* base) { hooks::RenderTargetStep(ctx, base); }

// sub_8209FBF0 CameraPasses::MakeRenderTarget(r3 index).
extern "C" void sub_8209FBF0(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_cameras_storage_().get() && hooks::CameraPassesMakeRenderTarget(ctx, base)) return;
    __imp__sub_8209FBF0(ctx, base);
}

// sub_820A2F40 CameraPass::SetUpSurfaces(r3 pass).
extern "C" void sub_820A2F40(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_cameras_storage_().get() && hooks::CameraPassSetUpSurfaces(ctx, base)) return;
    __imp__sub_820A2F40(ctx, base);
}

// sub_820A0C40 CameraPass::ReleaseSurfaces(r3 pass).
extern "C" void sub_820A0C40(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_cameras_storage_().get()) {
        __imp__sub_820A0C40(ctx, base);
        return;
    }
    hooks::CameraPassReleaseSurfaces(ctx, base);
}
