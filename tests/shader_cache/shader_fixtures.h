// Small shaders for the shader cache's tests, as the title keeps them in
// memory (big-endian words): a vertex shader that fetches one vertex and
// writes its position and interpolators, and a pixel shader that samples a
// texture and writes colour target 0. Also the features of a small device.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/shader_cache/shader_cache.h"
#include "support/microcode_builder.h"

namespace shader_cache_test {

namespace mc = test_support::microcode;

// The bytes of host-order words as guest memory holds them.
inline std::vector<uint8_t> GuestBytes(const std::vector<uint32_t>& words) {
    const std::vector<uint32_t> swapped = mc::GuestOrder(words);
    std::vector<uint8_t> bytes(swapped.size() * 4);
    std::memcpy(bytes.data(), swapped.data(), bytes.size());
    return bytes;
}

// An exported (or register) move of register `source`.
inline mc::Triple Move(uint32_t dest, uint32_t source, bool is_export = true) {
    mc::Alu alu;
    alu.vector_op = 2;  // max of a register with itself
    alu.is_export = is_export;
    alu.vector_dest = dest;
    alu.vector_mask = "xyzw";
    alu.sources[0] = mc::R(source);
    alu.sources[1] = mc::R(source);
    return mc::Encode(alu);
}

// Fetches vertex fetch constant `slot` (stride 4 words) into r1, reads float
// constant `constant`, writes the position and each interpolator named.
inline std::vector<uint8_t> VertexShader(uint32_t slot, uint32_t constant, const std::vector<uint32_t>& interpolators) {
    mc::VertexFetch fetch;
    fetch.slot = slot;
    fetch.format = 38;  // 32_32_32_32_FLOAT
    fetch.stride = 4;
    fetch.dest = 1;
    mc::Alu scaled;
    scaled.vector_op = 0;  // add
    scaled.vector_dest = 2;
    scaled.vector_mask = "xyzw";
    scaled.sources[0] = mc::R(1);
    scaled.sources[1] = mc::C(constant);
    mc::Triple fetched = mc::Encode(fetch);
    if (slot > 95) {
        // Past the builder's slots: group 31 with sub-slot `slot` - 93 (slot
        // 96 is the furthest the slot bits reach).
        fetched[0] = (fetched[0] & ~(0x7Fu << 20)) | (31u << 20) | ((slot - 93) << 25);
    }
    std::vector<mc::Triple> instructions{fetched, mc::Encode(scaled), Move(62, 2)};
    std::string sequence = "faa";
    for (uint32_t interpolator : interpolators) instructions.push_back(Move(interpolator, 1)), sequence += 'a';
    return GuestBytes(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = sequence})},
                                   instructions));
}

// Samples fetch constant `texture` at r0 into r`registers - 1` with the
// given magnification filter, then writes it to colour target 0; reads
// registers 0 to registers - 1.
inline std::vector<uint8_t> PixelShader(uint32_t texture, uint32_t mag_filter, uint32_t registers = 2) {
    mc::TextureFetch fetch;
    fetch.constant = texture;
    fetch.dimension = 1;
    fetch.dest = registers - 1;
    fetch.mag_filter = mag_filter;
    return GuestBytes(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "fa"})},
                                   {mc::Encode(fetch), Move(0, registers - 1)}));
}

// lavapipe's storage buffer range, with clip and cull distances.
inline native::ShaderFeatures SmallDevice() {
    return native::ShaderFeatures{
        .max_storage_buffer_range = 0x8000000, .clip_distance = true, .cull_distance = true,
        .demote_to_helper_invocation = false};
}

}  // namespace shader_cache_test
