// The library camera's overrides. Each reads native_cameras on every call;
// with it off, or when its condition fails, the translated function runs.
// With it on the adapter clears the context's flush bits (the camera's
// scalar code runs with them off), reads r3 to r5 and f1, and for Update
// and Camera::Camera opens the guest frame the title's function opens: the
// back chain at the new r1, LR the return address the adapter table lists;
// afterwards r3 to r7 are left as the translated function leaves them, as
// 64-bit sums on the caller's whole r3 (a caller's lis-built address has its
// upper word set). BuildProjection has no override: only the camera's own
// functions call it, natively or translated.
#include "cameras/flags.h"
#include "cameras/library_camera.h"
#include "guest/byte_order.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/library_camera.h"

namespace {

namespace lc = library_camera;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

bool NativeCameras() { return FLAGS_native_cameras_storage_().get(); }

// The frames hold vectors: the native forms need r1 on a 16-byte boundary.
bool StackAligned(const PPCContext& ctx) { return Low(ctx.r1) % 16 == 0; }

// r1 lowered by `size` with the back chain stored, LR set, `body(frame)`
// run, then r1 and LR as they came.
template <class Body>
void InGuestFrame(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t return_address, Body body) {
    const uint64_t caller_r1 = ctx.r1, caller_lr = ctx.lr;
    const uint32_t frame = Low(caller_r1) - size;
    guest::store_be<uint32_t>(base, frame, Low(caller_r1));
    ctx.r1 = frame;
    ctx.lr = return_address;
    body(frame);
    ctx.r1 = caller_r1;
    ctx.lr = caller_lr;
}

// r4 to r7 as the translated function leaves them: the operands of the last
// calls it makes (the projection's fov, aspect, far and near words; after an
// update the product's view and projection in r4 and r5), each the camera's
// register (the caller's r3, all 64 bits) plus an offset. A caller's next
// guest call then passes the same registers whichever form ran.
void LeaveArgumentRegisters(PPCContext& ctx, uint64_t camera, uint32_t r4_offset, uint32_t r5_offset) {
    ctx.r4 = camera + r4_offset;
    ctx.r5 = camera + r5_offset;
    ctx.r6 = camera + lc::kFar;
    ctx.r7 = camera + lc::kNear;
}

}  // namespace

// sub_82593278 Camera::SetFieldOfView(r3 camera, f1 angle).
extern "C" void sub_82593278(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras()) return __imp__sub_82593278(ctx, base);
    guest::ClearFlushMode(ctx);
    cameras::SetFieldOfView(base, Low(ctx.r3), ctx.f1);
}

// sub_82593500 Camera::SetViewportSize(r3 camera, r4 width, r5 height).
extern "C" void sub_82593500(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras() || !StackAligned(ctx)) return __imp__sub_82593500(ctx, base);
    guest::ClearFlushMode(ctx);
    const uint64_t camera = ctx.r3;
    cameras::SetViewportSize(base, Low(camera), Low(ctx.r4), Low(ctx.r5));
    LeaveArgumentRegisters(ctx, camera, lc::kFieldOfView, lc::kAspect);
}

// sub_82593568 Camera::Update(r3 camera) -> r3 camera + 144.
extern "C" void sub_82593568(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras() || !StackAligned(ctx)) return __imp__sub_82593568(ctx, base);
    guest::ClearFlushMode(ctx);
    const uint64_t camera = ctx.r3;
    uint32_t result = 0;
    InGuestFrame(ctx, base, lc::kUpdateFrame, lc::kUpdateReturn,
                 [&](uint32_t frame) { result = cameras::Update(base, Low(camera), frame); });
    ctx.r3 = camera + (result - Low(camera));  // addi r3,r31,144
    LeaveArgumentRegisters(ctx, camera, lc::kView, lc::kProjection);
}

// sub_82593908 Camera::Camera(r3 camera) -> r3 camera.
extern "C" void sub_82593908(PPCContext& ctx, uint8_t* base) {
    if (!NativeCameras() || !StackAligned(ctx)) return __imp__sub_82593908(ctx, base);
    guest::ClearFlushMode(ctx);
    const uint64_t camera = ctx.r3;
    uint32_t result = 0;
    InGuestFrame(ctx, base, lc::kConstructFrame, lc::kConstructReturn,
                 [&](uint32_t frame) { result = cameras::Construct(base, Low(camera), frame); });
    ctx.r3 = camera + (result - Low(camera));  // mr r3,r31
    LeaveArgumentRegisters(ctx, camera, lc::kView, lc::kProjection);
}
