// The split of the shader registers (GPRs) between vertex and pixel shaders,
// and the flush of the dirty register blocks that a change of split needs.
#pragma once

#include <cstdint>

#include "graphics/device_state/default_state_calls.h"

namespace graphics::device_state {

// The GPR allocation word (kShaderGprAllocation): vertex count in bits 12-18,
// pixel count in bits 4-10.
inline constexpr uint32_t kDefaultGprAllocation = 0x00040400u;

// Device::SetShaderGprAllocation (0x822A8A60).
void SetShaderGprAllocation(uint8_t* base, uint32_t device, uint32_t vertex_count, uint32_t pixel_count,
                            const DeviceCalls& calls);
// sub_8229F680: hands every dirty block of 0x2000, 0x2100, 0x2180, 0x2200,
// 0x2280 and 0x2300 to the register writers, clears their bits, then marks
// the registers a new split needs.
void FlushForGprAllocation(uint8_t* base, uint32_t device, const DeviceCalls& calls);

// The dirty bits the flush sets, whatever they were.
inline constexpr uint64_t kGprFlushSets0 = (1ull << 3) | (1ull << 5) | (1ull << 6) | (1ull << 7) | (1ull << 8) |
                                           (1ull << 11) | (1ull << 43) | (1ull << 51) | (1ull << 52);
inline constexpr uint64_t kGprFlushSets1 = (1ull << 18) | (1ull << 21) | (1ull << 22) | (1ull << 25) | (1ull << 59);
inline constexpr uint64_t kGprFlushSets2 = (1ull << 19) | (1ull << 35);

}  // namespace graphics::device_state
