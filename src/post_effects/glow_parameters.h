// The glow's parameters natively: its eleven setters and its speed mapping.
#pragma once

#include <cstdint>
#include <functional>

namespace post_effects {

// Glow::Set8436 .. Glow::Set8476 (0x82136EF8 + 8k): the value rounded to
// single, stored big-endian at object + offset (32-bit wrap). The first call
// for each of the eleven offsets 8436 .. 8476 logs that setter's once-line;
// any other offset stores and logs nothing.
void GlowSet(uint8_t* base, uint32_t object, uint32_t offset, double value);

// Glow::SetFromSpeed (0x82133878): t from the speed, clamped to [ZERO, ONE]
// (a NaN stays), then the three values, each handed to `call` with the
// function word read afresh from the object's class table at + 8, + 24 and
// + 32, in that order. `call` must not be empty.
void GlowSetFromSpeed(uint8_t* base, uint32_t object, double speed,
                      const std::function<void(uint32_t function, double value)>& call);

// What SetFromSpeed hands its three calls: t and the three values, as
// singles, computed as both forms compute them.
struct SpeedValues {
    float t, fade, strength, history_weight;
};
SpeedValues SpeedMapping(const uint8_t* base, double speed);

}  // namespace post_effects
