// Shader microcode from readable operands, for the shader translator's tests:
// control-flow instructions as 48-bit values, ALU and fetch instructions as
// word triples, and whole programs as host-order words (or as the byte-swapped
// words the title keeps in memory).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support::microcode {

using Triple = std::array<uint32_t, 3>;

// ---- Control flow ----

// An exec: opcode 1 exec, 2 exece, 3/4 cexec(e), 5/6 predicated, 13/14 cexec(e)
// with a clean predicate. The sequence names each instruction: 'a' an ALU
// instruction, 'f' a fetch, upper case the same with serialize.
struct Exec {
    uint32_t opcode = 1;
    uint32_t address = 0;
    std::string sequence;
    int count = -1;  // the sequence's length when negative
    bool yields = false;
    uint32_t bool_index = 0;      // opcodes 3, 4, 13, 14
    bool condition = false;       // opcodes 3-6, 13, 14
    bool predicate_clean = true;  // opcodes 1, 2, 5, 6 (bit 41)
};
uint64_t Encode(const Exec& exec);

uint64_t Nop();
uint64_t Return();
uint64_t MarkFetchDone();  // opcode 15
uint64_t LoopStart(uint32_t loop_constant, uint32_t skip_address, bool repeat = false);
uint64_t LoopEnd(uint32_t loop_constant, uint32_t body_address, bool predicated_break = false, bool condition = false);

enum class BranchKind { kAlways, kBool, kPredicate };
struct Branch {
    uint32_t target = 0;
    BranchKind kind = BranchKind::kAlways;
    uint32_t bool_index = 0;
    bool condition = false;
};
uint64_t Call(const Branch& branch);
uint64_t Jump(const Branch& branch);

// kind 1 position, 2 interpolators or colours, 3 memory export.
uint64_t Alloc(uint32_t kind, uint32_t size = 0);

// ---- ALU ----

// One source operand: a temporary register or a float constant, with the
// components it reads as letters ("xyzw" for 4, "w" for 1, "xy" for 2).
struct Source {
    bool is_register = true;
    uint32_t index = 0;
    bool loop_relative = false;  // registers: relative to aL
    bool abs = false;            // registers: absolute value (constants: Alu::abs_constants)
    bool negate = false;
    std::string swizzle = "xyzw";
};
Source R(uint32_t index, std::string swizzle = "xyzw");
Source C(uint32_t index, std::string swizzle = "xyzw");

struct Alu {
    uint32_t vector_op = 0;
    uint32_t scalar_op = 50;  // retain_prev
    uint32_t vector_dest = 0;
    bool vector_dest_relative = false;
    uint32_t scalar_dest = 0;
    bool scalar_dest_relative = false;
    std::string vector_mask;  // letters of the written components, "" for none
    std::string scalar_mask;
    bool is_export = false;       // vector_dest is then the export destination
    bool zero_unwritten = false;  // with export: w0 bit 14
    bool vector_saturate = false;
    bool scalar_saturate = false;
    bool abs_constants = false;
    Source sources[3] = {R(0), R(0), R(0)};
    bool predicated = false;
    bool predicate_sense = false;
    bool first_constant_relative = false;   // w1 bit 31
    bool second_constant_relative = false;  // w1 bit 30
    bool relative_uses_a0 = false;          // w1 bit 29
};
Triple Encode(const Alu& alu);

// An ALU instruction that does nothing: max r0, r0, r0 with no mask and
// retain_prev.
Triple AluNop();

// ---- Fetches ----

// Result swizzles are letters per component: x y z w, '0', '1', '_' (not written).
struct VertexFetch {
    uint32_t dest = 0;
    bool dest_relative = false;
    std::string dest_swizzle = "xyzw";
    uint32_t address_register = 0;
    bool address_relative = false;
    uint32_t address_component = 0;
    uint32_t slot = 95;  // fetch constant slot 0-95
    uint32_t stride = 0;
    int32_t offset = 0;
    uint32_t format = 0;
    bool mini = false;
    bool is_signed = false;
    bool is_integer = false;
    bool signed_normalization = false;
    bool round_index = false;
    int32_t exp_adjust = 0;
    uint32_t prefetch_count_minus_one = 0;
    bool predicated = false;
    bool predicate_sense = false;
};
Triple Encode(const VertexFetch& fetch);

struct TextureFetch {
    uint32_t op = 1;  // tfetch
    uint32_t dest = 0;
    bool dest_relative = false;
    std::string dest_swizzle = "xyzw";
    uint32_t coordinate_register = 0;
    bool coordinate_relative = false;
    std::string coordinate_swizzle = "xyz";
    uint32_t constant = 0;
    uint32_t dimension = 1;  // 0 1D, 1 2D, 2 3D, 3 cube
    bool fetch_valid_only = true;
    bool unnormalized = false;
    uint32_t mag_filter = 3, min_filter = 3, mip_filter = 3, aniso_filter = 7;
    uint32_t vol_mag_filter = 3, vol_min_filter = 3;
    bool use_computed_lod = true;
    bool use_register_lod = false;
    bool use_register_gradients = false;
    int32_t lod_bias_sixteenths = 0;
    int32_t offset_x_halves = 0, offset_y_halves = 0, offset_z_halves = 0;
    bool predicated = false;
    bool predicate_sense = false;
};
Triple Encode(const TextureFetch& fetch);

// ---- Programs ----

// The control-flow instructions (padded with a nop to whole triples), then the
// instructions, as host-order words. The first instruction's address is the
// number of control-flow triples.
std::vector<uint32_t> Assemble(const std::vector<uint64_t>& control_flow, const std::vector<Triple>& instructions);
// The number of control-flow triples Assemble makes of n instructions.
inline uint32_t ControlFlowTriples(size_t n) { return static_cast<uint32_t>((n + 1) / 2); }

// The words with their bytes swapped, as the title's memory holds them.
std::vector<uint32_t> GuestOrder(const std::vector<uint32_t>& words);

// ---- Small whole programs ----

// A vertex shader for vertices of `stride_words` words at fetch constant
// `slot`: the float4 at word 0 exported as the position, the float4 at word
// `colour_word` exported as interpolator 0 (one exece of two fetches and two
// exports).
std::vector<uint32_t> PositionColourVertexShader(uint32_t slot, uint32_t stride_words, uint32_t colour_word);
// A pixel shader that exports interpolator 0 to colour target 0.
std::vector<uint32_t> InterpolatedColourPixelShader();
// PositionColourVertexShader's position and colour, and the float2 at word
// `texel_word` exported as interpolator 1, (u, v, 0, 1).
std::vector<uint32_t> PositionColourTexelVertexShader(uint32_t slot, uint32_t stride_words, uint32_t colour_word,
                                                      uint32_t texel_word);
// A pixel shader that samples the 2D texture of fetch constant `texture` at
// interpolator 1 and exports its red, green and blue with alpha 1 to colour
// target 0.
std::vector<uint32_t> SampledTexturePixelShader(uint32_t texture);

}  // namespace test_support::microcode
