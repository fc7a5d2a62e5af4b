// The entry points of the recording hooks: the matrix hooks' reports to the
// draw state (each makes the draw state on first use) and the replay-time
// totals of the shader constant replay.
#pragma once

#include <cstdint>

namespace interpolation {

// After Matrix::Multiply stored out = a x b, and after Matrix::Copy copied
// to dst (src the source the copy is noted under); caller is the call's
// guest return address.
void BlendState_OnMultiply(uint8_t* base, uint32_t out, uint32_t a, uint32_t b, uint32_t caller);
void BlendState_OnCopy(uint8_t* base, uint32_t dst, uint32_t src, uint32_t caller);

// The render thread's totals of the constant replay, in nanoseconds: the
// whole replay of a constant upload, blending included, and the part spent
// in the title's executor. Added to atomically from the render thread.
void BlendState_AddReplayTime(int64_t total_ns);
void BlendState_AddUploadTime(int64_t upload_ns);
// Takes both totals (each is exchanged with 0, the total first): blending =
// total - upload, and upload.
void BlendState_TakeReplayTimes(int64_t& blending, int64_t& upload);

// Model::RecordTransforms logs its first nested call once per process; tests
// let the next one log again.
void ForgetRecordTransformsNestingForTesting();

}  // namespace interpolation
