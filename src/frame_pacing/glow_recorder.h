// Frame pacing's overrides of two recorders that run on every pass:
// CameraPass::Update (sub_820A3978), which counts for diagnosis which camera
// passes each message handler records, and Glow::Record (sub_821379D8), which
// in a race blends the glow's parameters between the last two ticks and has
// its history written on every frame with a weight scaled to the frame's
// share of a tick. Main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kivo/ppc_context.h"
#include "records/camera_pass.h"

namespace frame_pacing {

// The guest glow object's words the recorder reads and changes.
inline constexpr uint32_t kGlowReset = 40;
inline constexpr uint32_t kGlowHistoryFlag = 48;
inline constexpr uint32_t kGlowHistoryWeight = 8460;
// The blended parameters, in the order they are kept; the history weight last.
inline constexpr uint32_t kGlowParameters[6] = {8436, 8440, 8452, 8456, 8476, kGlowHistoryWeight};
// The camera pass's type word.
inline constexpr uint32_t kCameraPassType = camera_pass::kNumber;
// Between two lines of the diagnostic records.
inline constexpr int64_t kRecorderLineInterval = 2'000'000'000;
// Logic passes after which a glow no logic pass recorded is dropped.
inline constexpr uint64_t kGlowStateTicks = 4;

// The native camera pass update: true when it updated the pass, false to have
// the translated function run. None is installed until the native camera
// passes are built; with none every update runs the translated function.
using CameraPassUpdateFunction = bool (*)(PPCContext& ctx, uint8_t* base);
void SetCameraPassUpdate(CameraPassUpdateFunction update);

// r3 = the camera pass.
void UpdateCameraPass(PPCContext& ctx, uint8_t* base);
// r3 = the glow object.
void RecordGlow(PPCContext& ctx, uint8_t* base);

// For tests: the glows kept, and the camera pass records, the glows and the
// statistics as at start.
size_t GlowStatesForTesting();
void ResetRecordersForTesting();

}  // namespace frame_pacing
