// The adapter of the native camera pass update, and its installation: frame
// pacing owns the override of sub_820A3978 and runs the installed native
// first, the translated update when it declines. It is installed when the
// program's objects are initialised, before main.
#include "cameras/flags.h"
#include "cameras/pass_update.h"
#include "frame_pacing/glow_recorder.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/camera_pass.h"

namespace hooks {

namespace up = camera_pass_update;

bool CameraPassUpdate(PPCContext& ctx, uint8_t* base) {
    if (!FLAGS_native_cameras_storage_().get()) return false;
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    if (caller_r1 % 16 != 0) return false;
    guest::ClearFlushMode(ctx);
    const uint32_t pass = static_cast<uint32_t>(ctx.r3);
    const uint64_t saved_r1 = ctx.r1, saved_lr = ctx.lr;
    const uint32_t frame = caller_r1 - up::kFrameSize;
    guest::store_be<uint32_t>(base, frame, caller_r1);  // the back chain
    ctx.r1 = frame;
    ctx.lr = up::kAfterRecordViewport;

    // CameraPass::RecordViewport through its callable name: with
    // native_cameras set (as it is here) its override records the viewport
    // natively in the recorder's 144-byte frame with its five return
    // addresses, and runs the translated recorder with r3 = pass, r4 = key
    // and LR = the update's return address when the native steps aside. The
    // scalar steps after it run with the flush mode off, as the translated
    // update's Camera::SetViewportSize leaves it.
    auto record_viewport = [&ctx, base, pass](uint32_t key) {
        ctx.r3 = pass;
        ctx.r4 = key;
        ctx.lr = up::kAfterRecordViewport;
        sub_820A0978(ctx, base);
        guest::ClearFlushMode(ctx);
    };
    const bool updated = cameras::PassUpdate(base, pass, frame, record_viewport);
    ctx.r1 = saved_r1;
    ctx.lr = saved_lr;
    if (!updated) return false;
    guest::ClearFlushMode(ctx);
    const uint32_t n = guest::load_be<uint32_t>(base, pass + camera_pass::kNumber);
    ctx.r3 = up::ProjectionOnly(n) ? pass : pass + camera_pass::kViewProjection;
    return true;
}

}  // namespace hooks

namespace {

[[maybe_unused]] const bool kPassUpdateInstalled = [] {
    frame_pacing::SetCameraPassUpdate(&hooks::CameraPassUpdate);
    return true;
}();

}  // namespace
