// The overrides of the camera passes' set-up and mode. Each reads
// native_cameras on every call; with it off the translated function runs.
// CameraPasses::InitPasses and SetMode have none: only CameraPasses::Init
// calls them, and its native carries both out.
#include "cameras/flags.h"
#include "cameras/passes.h"
#include "cameras/passes_hooks.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"

// sub_8209F718 CameraPasses::Mode(r3 setting) -> r3.
extern "C" void sub_8209F718(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_cameras_storage_().get()) {
        __imp__sub_8209F718(ctx, base);
        return;
    }
    guest::ClearFlushMode(ctx);
    ctx.r3 = cameras::Mode(base, static_cast<uint32_t>(ctx.r3));
}

// sub_8209F9B8 CameraPasses::Init(). GameSystems::Init calls it directly.
extern "C" void sub_8209F9B8(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_cameras_storage_().get()) {
        __imp__sub_8209F9B8(ctx, base);
        return;
    }
    hooks::CameraPassesInit(ctx, base, true);
}

// sub_820A3DB0 CameraPass::Init(r3 pass, r4 n).
extern "C" void sub_820A3DB0(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_cameras_storage_().get()) {
        __imp__sub_820A3DB0(ctx, base);
        return;
    }
    hooks::CameraPassInit(ctx, base);
}
