// The adapters and draw steps of the camera passes' loops (see loops.h). The
// adapter opens the translated loop's guest frame (the caller's r1 as the
// back chain) and hands the native loop a per-pass callable on its own
// stack: each enabled pass's begin or end is called as the translated loop
// calls it, r3 = the pass and LR its return address, natively while
// native_cameras is set and the native accepts, else through the translated
// function. The flush mode is left as it came.
#include "cameras/begin.h"
#include "cameras/end.h"
#include "cameras/flags.h"
#include "cameras/guest_frame.h"
#include "cameras/loops.h"
#include "debug/draw_steps.h"
#include "qel_pch.h"
#include "records/camera_recording.h"

namespace hooks {
namespace {

namespace cr = camera_recording;

using PassNative = bool(PPCContext&, uint8_t*);
using Loop = void(uint8_t*, cameras::PerPass);

bool Native() { return FLAGS_native_cameras_storage_().get(); }

// One loop: `native` first while the switch is set, `translated` when it is
// not or the native declines; both with r3 = the pass and LR = `lr`.
void RunLoop(PPCContext& ctx, uint8_t* base, Loop* loop, PassNative* native, PPCFunc* translated, uint32_t lr) {
    const GuestFrame frame(ctx, base, cr::kLoopFrame, lr);
    auto per_pass = [&](uint32_t pass) {
        ctx.r3 = pass;
        ctx.lr = lr;
        if (Native() && native(ctx, base)) return;
        ctx.r3 = pass;
        ctx.lr = lr;
        translated(ctx, base);
    };
    loop(base, per_pass);
}

// A loop as a draw step of the debugging aids.
void Step(PPCContext& ctx, uint8_t* base, uint32_t address, PPCFunc* adapter, PPCFunc* translated) {
    debug::RunDrawStep(base, address, [&] { (Native() ? adapter : translated)(ctx, base); });
}

}  // namespace

void CameraPassesRecordBegins(PPCContext& ctx, uint8_t* base) {
    RunLoop(ctx, base, cameras::RecordBegins, CameraPassRecordBegin, __imp__sub_820A0CC0, cr::kBeginsPassReturn);
}

void CameraPassesRecordEnds(PPCContext& ctx, uint8_t* base) {
    RunLoop(ctx, base, cameras::RecordEnds, CameraPassRecordEnd, __imp__sub_820A1C30, cr::kEndsPassReturn);
}

void RecordBeginsStep(PPCContext& ctx, uint8_t* base) {
    Step(ctx, base, cr::fn::kRecordBegins, CameraPassesRecordBegins, __imp__sub_8209F8A0);
}

void RecordEndsStep(PPCContext& ctx, uint8_t* base) {
    Step(ctx, base, cr::fn::kRecordEnds, CameraPassesRecordEnds, __imp__sub_8209F900);
}

}  // namespace hooks
