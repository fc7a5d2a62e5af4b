// The input processor: dead-zoned sticks, button bits and key-repeat counters
// from a pad's 40 values, and the button tests the title asks of it.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace input {

// Guest record of 416 bytes; offsets of the fields the natives use.
inline constexpr uint32_t kProcessorSize = 416;
inline constexpr uint32_t kProcessorDeadZones = 16;
inline constexpr uint32_t kProcessorPressed = 264;
inline constexpr uint32_t kProcessorReleased = 268;
inline constexpr uint32_t kProcessorHeld = 272;
inline constexpr uint32_t kProcessorDelay = 276;
inline constexpr uint32_t kProcessorRate = 280;
inline constexpr uint32_t kProcessorCounters = 284;
inline constexpr uint32_t kProcessorEnd = 412;

inline constexpr uint32_t kInputProcessorTable = 0x8206C0C4;
inline constexpr uint32_t kInputProcessorBaseTable = 0x8206CC00;
inline constexpr uint32_t kInputProcessorUpdate = 0x82592188;

// The guest record from +16 to +411, in host order.
struct InputProcessor {
    float dead_zones[4] = {};
    float raw_axes[8] = {};
    float axes[8] = {};
    float left_direction[4] = {};
    float right_direction[4] = {};
    float left_length = 0.0f;
    float right_length = 0.0f;
    float buttons[32] = {};
    uint32_t pressed = 0;
    uint32_t released = 0;
    uint32_t held = 0;
    int32_t delay = 0;
    int32_t rate = 0;
    int32_t counters[32] = {};
};
static_assert(sizeof(InputProcessor) == kProcessorEnd - kProcessorDeadZones);

// One update from 40 values in host order.
void InputProcessor_Update(InputProcessor& processor, const float* values);

// The guest update over a processor and a pad: false, touching nothing, for a
// processor that is not 16-byte aligned; else the update and true, with the
// address of the values block read in `*values_out`.
bool UpdateProcessor(PPCContext& ctx, uint8_t* base, uint32_t processor, uint32_t pad, uint32_t* values_out);

// The natives of the processor's construction, copy and tests.
void InputProcessorBaseConstruct(uint8_t* base, uint32_t processor);
void InputProcessorConstruct(uint8_t* base, uint32_t processor);
void InputProcessorAssign(uint8_t* base, uint32_t destination, uint32_t source);
bool InputProcessorAnyPressed(uint8_t* base, uint32_t processor, uint32_t mask);
bool InputProcessorPressedOrRepeat(uint8_t* base, uint32_t processor, uint32_t mask);
bool InputProcessorTestPressed(uint8_t* base, uint32_t processor, uint32_t mask_address);
bool InputProcessorTestRepeat(uint8_t* base, uint32_t processor, uint32_t mask_address);

}  // namespace input
