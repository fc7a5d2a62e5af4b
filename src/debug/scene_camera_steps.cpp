// The scene camera's public matrix operations as draw steps of the debugging
// aids: SceneCamera::SetOrthoLookAt (sub_82597518),
// SceneCamera::SetPerspectiveLookAt (sub_82597610) and SceneCamera::Prepare
// (sub_82598768). Listed in --debug_hide
// a step does not run and the caller's output matrix stays as it was;
// otherwise the translated body runs inside the watch's "draw step part"
// bracket. Every caller and the function table reach the step through these.
#include "debug/draw_steps.h"
#include "qel_pch.h"
#include "records/scene_camera.h"

extern "C" void sub_82597518(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, scene_camera::fn::kSetOrthoLookAt, [&ctx, base] { __imp__sub_82597518(ctx, base); });
}

extern "C" void sub_82597610(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, scene_camera::fn::kSetPerspectiveLookAt,
                       [&ctx, base] { __imp__sub_82597610(ctx, base); });
}

extern "C" void sub_82598768(PPCContext& ctx, uint8_t* base) {
    debug::RunDrawStep(base, scene_camera::fn::kPrepare, [&ctx, base] { __imp__sub_82598768(ctx, base); });
}
