// The recording helpers every post effect records its passes with, natively:
// the begin and end state blocks, the render targets, one pixel-shader
// constant (floats or a boolean), the texel size, the resolve, and the
// screen rectangle in the effect's own vertex store. Each writes the same
// guest words as its translated form, checks the list's room for all its
// slots once and takes them by advancing the list's used count and write
// pointer itself. An absent answer means nothing was written and the
// translated form is to run: the list has no room, or a slot diagnostic is
// on (those see allocations only through the guest allocator).
#pragma once

#include <cstdint>
#include <optional>

namespace post_effects {

// PostEffect::RecordBeginStates (0x82133340): save targets, ten sampler
// states, the eight begin render states and the blend control; 24 slots.
// The address of the last slot.
std::optional<uint32_t> RecordBeginStates(uint8_t* base, uint32_t list);

// PostEffect::RecordEndStates (0x82133608): restore targets, the eight end
// render states and the blend control; 13 slots. The last slot's address.
std::optional<uint32_t> RecordEndStates(uint8_t* base, uint32_t list);

// PostEffect::RecordTargets (0x82133790): `surface` on render targets 0 to 3
// and `depth` as the depth-stencil surface; 7 slots. The last slot's address.
std::optional<uint32_t> RecordTargets(uint8_t* base, uint32_t list, uint32_t surface, uint32_t depth);

// PostEffect::RecordPixelConstants (0x82133D00): a float constant command
// for `count` registers from `first`, and one slot holding the 16 bytes at
// `data`; 2 slots. The data slot's address.
std::optional<uint32_t> RecordPixelConstants(uint8_t* base, uint32_t list, uint32_t data, uint32_t first,
                                             uint32_t count);

// PostEffect::RecordPixelBool (0x82133D70): a boolean constant command for
// `reg` and `value` as one big-endian word; 2 slots. The value's address.
std::optional<uint32_t> RecordPixelBool(uint8_t* base, uint32_t list, uint32_t value, uint32_t reg);

// PostEffect::RecordTexelSize (0x82133DD8): {ONE / width, ONE / height,
// ZERO, ZERO} as the float constant of register 32; 2 slots. The data
// slot's address.
std::optional<uint32_t> RecordTexelSize(uint8_t* base, uint32_t list, double width, double height);

// PostEffect::RecordResolve (0x82133F58): the resolve command and its
// 80-byte block into `destination`, the effect's area as the source
// rectangle when `use_area` is set; 6 slots. The block's address.
std::optional<uint32_t> RecordResolve(uint8_t* base, uint32_t effect, uint32_t list, uint32_t destination,
                                      uint32_t flags, uint32_t exponent, bool use_area);

// PostEffect::AddQuad (0x82133E30): three vertices of one screen rectangle
// of width x height in the effect's current bank, from the effect's origin
// when `use_origin` is set, else from (0, 0); nothing is recorded. The
// address of the first vertex.
uint32_t AddQuad(uint8_t* base, uint32_t effect, uint32_t width, uint32_t height, double value, bool use_origin);

}  // namespace post_effects
