// The device-wide resets: every render and sampler state back to the title's
// defaults, and every register block marked dirty.
#pragma once

#include <cstdint>

#include "graphics/device_state/default_state_calls.h"

namespace graphics::device_state {

// The title's default tables: entries of {word 0, setter, default value}.
inline constexpr uint32_t kDefaultRenderStates = 0x826388F8u;
inline constexpr uint32_t kRenderStateCount = 96;
inline constexpr uint32_t kDefaultSamplerStates = 0x82638D78u;
inline constexpr uint32_t kSamplerStateCount = 20;
inline constexpr uint32_t kDefaultEntrySize = 12;

// The built-in vertex declaration's FVF: position only, three floats.
inline constexpr uint32_t kPositionOnlyFvf = 2;
// The tiling flags bit that keeps the GPR split through SetDefaultState.
inline constexpr uint8_t kKeepGprSplit = 0x80;

// Device::SetDefaultState (0x822ACB90).
void SetDefaultState(uint8_t* base, uint32_t device, const DeviceCalls& calls);
// Device::DirtyAllState (0x822A3B90): all five dirty words all ones.
void DirtyAllState(uint8_t* base, uint32_t device, uint32_t keep_f01);

// A native render-state (or scissor-test) setter for a guest setter address,
// and the same for the sampler-state setters; null for an address with none.
using StateSetter = void (*)(uint8_t* base, uint32_t device, uint32_t value);
using SamplerSetter = void (*)(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value);
StateSetter FindRenderStateNative(uint32_t setter);
SamplerSetter FindSamplerStateNative(uint32_t setter);

}  // namespace graphics::device_state
