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

// The helpers' work: each answers its word, 0 when it did nothing (no
// answer lies at guest 0: each is a slot after the first of its run, and no
// run starts at 0 or passes 2^32). The optional forms below wrap them inline,
// so that an adapter that tests the answer at once builds no optional in
// memory: composed in a callee, one cost a store-forwarding stall a call.
namespace word_answers {
uint32_t RecordBeginStates(uint8_t* base, uint32_t list);
uint32_t RecordEndStates(uint8_t* base, uint32_t list);
uint32_t RecordTargets(uint8_t* base, uint32_t list, uint32_t surface, uint32_t depth);
uint32_t RecordPixelConstants(uint8_t* base, uint32_t list, uint32_t data, uint32_t first, uint32_t count);
uint32_t RecordPixelBool(uint8_t* base, uint32_t list, uint32_t value, uint32_t reg);
uint32_t RecordTexelSize(uint8_t* base, uint32_t list, double width, double height);
uint32_t RecordResolve(uint8_t* base, uint32_t effect, uint32_t list, uint32_t destination, uint32_t flags,
                       uint32_t exponent, bool use_area);
}  // namespace word_answers

inline std::optional<uint32_t> Present(uint32_t word) {
    return word != 0 ? std::optional<uint32_t>(word) : std::nullopt;
}

// PostEffect::RecordBeginStates (0x82133340): save targets, ten sampler
// states, the eight begin render states and the blend control; 24 slots.
// The address of the last slot.
inline std::optional<uint32_t> RecordBeginStates(uint8_t* base, uint32_t list) {
    return Present(word_answers::RecordBeginStates(base, list));
}

// PostEffect::RecordEndStates (0x82133608): restore targets, the eight end
// render states and the blend control; 13 slots. The last slot's address.
inline std::optional<uint32_t> RecordEndStates(uint8_t* base, uint32_t list) {
    return Present(word_answers::RecordEndStates(base, list));
}

// PostEffect::RecordTargets (0x82133790): `surface` on render targets 0 to 3
// and `depth` as the depth-stencil surface; 7 slots. The last slot's address.
inline std::optional<uint32_t> RecordTargets(uint8_t* base, uint32_t list, uint32_t surface, uint32_t depth) {
    return Present(word_answers::RecordTargets(base, list, surface, depth));
}

// PostEffect::RecordPixelConstants (0x82133D00): a float constant command
// for `count` registers from `first`, and one slot holding the 16 bytes at
// `data`; 2 slots. The data slot's address.
inline std::optional<uint32_t> RecordPixelConstants(uint8_t* base, uint32_t list, uint32_t data, uint32_t first,
                                                    uint32_t count) {
    return Present(word_answers::RecordPixelConstants(base, list, data, first, count));
}

// PostEffect::RecordPixelBool (0x82133D70): a boolean constant command for
// `reg` and `value` as one big-endian word; 2 slots. The value's address.
inline std::optional<uint32_t> RecordPixelBool(uint8_t* base, uint32_t list, uint32_t value, uint32_t reg) {
    return Present(word_answers::RecordPixelBool(base, list, value, reg));
}

// PostEffect::RecordTexelSize (0x82133DD8): {ONE / width, ONE / height,
// ZERO, ZERO} as the float constant of register 32; 2 slots. The data
// slot's address.
inline std::optional<uint32_t> RecordTexelSize(uint8_t* base, uint32_t list, double width, double height) {
    return Present(word_answers::RecordTexelSize(base, list, width, height));
}

// PostEffect::RecordResolve (0x82133F58): the resolve command and its
// 80-byte block into `destination`, the effect's area as the source
// rectangle when `use_area` is set; 6 slots. The block's address.
inline std::optional<uint32_t> RecordResolve(uint8_t* base, uint32_t effect, uint32_t list, uint32_t destination,
                                             uint32_t flags, uint32_t exponent, bool use_area) {
    return Present(word_answers::RecordResolve(base, effect, list, destination, flags, exponent, use_area));
}

// PostEffect::AddQuad (0x82133E30): three vertices of one screen rectangle
// of width x height in the effect's current bank, from the effect's origin
// when `use_origin` is set, else from (0, 0); nothing is recorded. The
// address of the first vertex.
uint32_t AddQuad(uint8_t* base, uint32_t effect, uint32_t width, uint32_t height, double value, bool use_origin);

}  // namespace post_effects
