// The viewports' overrides. Each reads native_cameras on every call; with it
// off the translated function runs. With it on the adapter clears the
// context's flush bits, runs the native and leaves r3 as the translated
// function does (viewport + 1280 as a 64-bit sum on the caller's r3).
// UpdateEntries has no override: only Update, Set and LookAt call it, and
// their natives call its native.
#include "cameras/flags.h"
#include "cameras/viewports.h"
#include "guest/fp_mode.h"
#include "memory/override_support.h"
#include "qel_pch.h"

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

bool NativeCameras() { return FLAGS_native_cameras_storage_().get(); }

void LeaveResult(PPCContext& ctx, uint64_t viewport, uint32_t result) {
    ctx.r3 = viewport + (result - Low(viewport));
    guest::ClearFlushMode(ctx);
}

}  // namespace

// sub_820AAE90 Viewport::SetZoom(r3 viewport, f1 zoom).
extern "C" void sub_820AAE90(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820AAE90(ctx, base);
    guest::ClearFlushMode(ctx);
    ctx.f1 = cameras::ViewportSetZoom(base, Low(ctx.r3), ctx.f1);
}

// sub_820AA2D0 Viewport::SetRoll(r3 viewport, f1 roll).
extern "C" void sub_820AA2D0(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820AA2D0(ctx, base);
    guest::ClearFlushMode(ctx);
    cameras::ViewportSetRoll(base, Low(ctx.r3), ctx.f1);
}

// sub_820AAE40 Viewport::Update(r3 viewport) -> r3 viewport + 1280.
extern "C" void sub_820AAE40(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820AAE40(ctx, base);
    guest::ClearFlushMode(ctx);
    const uint64_t viewport = ctx.r3;
    LeaveResult(ctx, viewport, cameras::ViewportUpdate(base, Low(viewport)));
}

// sub_820AAE48 Viewport::Set(r3 viewport, r4 eye, r5 target, r6 up, r7 centre).
extern "C" void sub_820AAE48(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820AAE48(ctx, base);
    guest::ClearFlushMode(ctx);
    const uint64_t viewport = ctx.r3;
    LeaveResult(ctx, viewport,
                cameras::ViewportSet(base, Low(viewport), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6), Low(ctx.r7)));
}

// sub_820AAF68 Viewport::LookAt(r3 viewport, r4 eye, r5 target).
extern "C" void sub_820AAF68(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_820AAF68(ctx, base);
    guest::ClearFlushMode(ctx);
    const uint64_t viewport = ctx.r3;
    LeaveResult(ctx, viewport, cameras::ViewportLookAt(base, Low(viewport), Low(ctx.r4), Low(ctx.r5)));
}

// sub_820AA430 Viewports::Release(): natively only with the native heap
// active for this thread and all three blocks its page blocks.
extern "C" void sub_820AA430(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras() || !memory::NativeHeapActive() || !cameras::ReleaseViewports(base))
        return __imp__sub_820AA430(ctx, base);
    ctx.r3 = 1;
}
