/*
 * Forwards the outside calls to the shared draw state and live pose.
 */
#include "interpolation/blend_state.h"

#include <algorithm>

#include "interpolation/draw_state.h"
#include "interpolation/flags.h"

namespace interpolation {

void BlendState_OnLogicPassStart() { DrawState::Get().OnLogicPassStart(); }

void BlendState_SetHandler(uint32_t handler) { DrawState::Get().SetHandler(handler); }

void BlendState_SetLivePose(const float* pose) {
    // Called only to make the draw state on first use; the pose itself is kept in TheLivePose().
    DrawState::Get();
    LivePoseState& live = TheLivePose();
    live.livePoseSet = pose != nullptr;
    if (pose) std::copy(pose, pose + 16, live.livePose.begin());
}

float BlendState_Amount() {
    // Read before the flag is tested, so the draw state is made even with interpolation off.
    const float amount = DrawState::Get().blendAmount;
    return FLAGS_interpolate_draw_state_storage_().get() ? amount : 1.0f;
}

}  // namespace interpolation
