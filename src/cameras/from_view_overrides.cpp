// The overrides of the camera passes' view steps. Each reads native_cameras
// on every call; with it off the translated function runs. SetNear clears
// the context's flush bits (its store rounds to single in scalar mode);
// Enable leaves the flush mode as it came. FromViewport clears them too and,
// after its native, updates the pass through CameraPass::Update's override
// in the translated function's frame. SetZoom has no override: only
// FromViewport's two forms call it. Disable and EnableForView are
// draw steps: a step listed in --debug_hide does nothing, and the frame-state
// watch runs around the step whichever form carries it out.
#include "cameras/flags.h"
#include "cameras/from_view.h"
#include "cameras/guest_frame.h"
#include "debug/draw_steps.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/camera_pass_views.h"

namespace {

namespace cv = camera_pass_views;
namespace fn = camera_pass_views::fn;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

bool NativeCameras() { return FLAGS_native_cameras_storage_().get(); }

}  // namespace

// sub_820A0968 CameraPass::Enable(r3 pass).
extern "C" void sub_820A0968(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820A0968(ctx, base);
    cameras::Enable(base, Low(ctx.r3));
}

// sub_820AA368 CameraPasses::SetNear(f1 near).
extern "C" void sub_820AA368(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820AA368(ctx, base);
    guest::ClearFlushMode(ctx);
    cameras::SetNear(base, ctx.f1);
}

// sub_820A0958 CameraPass::Disable(r3 pass), a draw step.
extern "C" void sub_820A0958(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, fn::kDisable, [&ctx, base] {
        if (NativeCameras()) {
            cameras::Disable(base, Low(ctx.r3));
        } else {
            __imp__sub_820A0958(ctx, base);
        }
    });
}

// sub_820AA1A8 CameraPasses::EnableForView() -> r3, a draw step.
extern "C" void sub_820AA1A8(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, fn::kEnableForView, [&ctx, base] {
        if (NativeCameras()) {
            ctx.r3 = cameras::EnableForView(base);
        } else {
            __imp__sub_820AA1A8(ctx, base);
        }
    });
}

// sub_820AA4A8 CameraPass::FromViewport(r3 pass, r4 viewport, r5 entry).
extern "C" void sub_820AA4A8(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820AA4A8(ctx, base);
    guest::ClearFlushMode(ctx);
    double f1 = ctx.f1;
    if (!cameras::FromViewport(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), f1)) return;
    // The update sees the registers the title's call leaves: r3 the pass,
    // f1 SetZoom's arctangent.
    ctx.f1 = f1;
    const hooks::GuestFrame frame(ctx, base, cv::kFromViewportFrame, cv::kAfterPassUpdate);
    sub_820A3978(ctx, base);  // CameraPass::Update
}
