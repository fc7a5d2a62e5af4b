// Vertex shaders for the translator's tests: the system constants block by
// field, vertex fetch constants, and two test translators that stand in for
// the ALU: one copies the registers of every compute invocation to guest
// memory, the other moves a register to the ALU instruction's result (a
// plain copy, whatever the opcode), so that a vertex program made of fetches
// can place its position and interpolators.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "spirv_translator/lavapipe_compute.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {

inline uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }
inline float BitsFloat(uint32_t bits) { return std::bit_cast<float>(bits); }

// The 504-byte system constants block, by the fields vertex shaders read.
struct SystemConstantWords {
    std::vector<uint32_t> words = std::vector<uint32_t>(126, 0);
    SystemConstantWords() {
        // Every index passes and none closes a line loop unless a test says so.
        words[3] = 0xFFFFFFFF;    // line_loop_closing_index
        words[6] = 0xFFFFFFFF;    // compute_memexport_vertex_count
        words[125] = 0xFFFFFFFF;  // vertex_index_max
        set_ndc({1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
    }
    SystemConstantWords& flags(uint32_t v) { return word(0, v); }
    SystemConstantWords& index_load_address(uint32_t v) { return word(1, v); }
    SystemConstantWords& index_endian(uint32_t v) { return word(2, v); }
    SystemConstantWords& line_loop_closing_index(uint32_t v) { return word(3, v); }
    SystemConstantWords& base_index(int32_t v) { return word(4, uint32_t(v)); }
    SystemConstantWords& index_reset(uint32_t v) { return word(5, v); }
    SystemConstantWords& compute_vertex_count(uint32_t v) { return word(6, v); }
    SystemConstantWords& clip_plane(uint32_t i, std::array<float, 4> plane) {
        for (uint32_t c = 0; c < 4; ++c) words[7 + 4 * i + c] = FloatBits(plane[c]);
        return *this;
    }
    SystemConstantWords& index_min(uint32_t v) { return word(124, v); }
    SystemConstantWords& index_max(uint32_t v) { return word(125, v); }
    SystemConstantWords& set_ndc(std::array<float, 3> scale, std::array<float, 3> offset) {
        for (uint32_t c = 0; c < 3; ++c) words[31 + c] = FloatBits(scale[c]), words[35 + c] = FloatBits(offset[c]);
        return *this;
    }
    SystemConstantWords& point_diameter_limits(float min, float max) {
        words[34] = FloatBits(min), words[38] = FloatBits(max);
        return *this;
    }
    SystemConstantWords& point_constant_diameter(float x, float y) {
        words[39] = FloatBits(x), words[40] = FloatBits(y);
        return *this;
    }
    SystemConstantWords& point_screen_to_ndc(float x, float y) {
        words[41] = FloatBits(x), words[42] = FloatBits(y);
        return *this;
    }

private:
    SystemConstantWords& word(uint32_t index, uint32_t value) {
        words[index] = value;
        return *this;
    }
};

// Vertex fetch constant `slot` (two words of the 192): the buffer's byte
// address and its endian mode.
inline void SetVertexFetchConstant(std::vector<uint32_t>& fetch_constants, uint32_t slot, uint32_t byte_address,
                                   uint32_t endian) {
    if (fetch_constants.size() < 192) fetch_constants.resize(192, 0);
    fetch_constants[2 * slot] = (byte_address & ~3u) | 3;  // bits 0-1 are not the address
    fetch_constants[2 * slot + 1] = endian | 0xABCD0000;   // and only bits 0-1 of word 1 the endian mode
}

// Compute translations (host type 8): every ALU instruction copies the
// registers of the invocation to guest memory, invocation i's register r
// component c at word dump_base + 4 (R i + r) + c (R the register count).
class RegisterCopyingTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;
    uint32_t dump_base = 0;

protected:
    void ProcessAluInstruction(const kivo::graphics::DecodedAluInstruction&, uint8_t) override {
        if (!registers_variable()) return;
        SetInstructionPredicate(false, false);
        EnsureInsertionBlock();
        kivo::graphics::SpirvBuilder& b = *builder();
        const spv::Id invocation =
            b.createCompositeExtract(b.createLoad(vertex_index_input(), spv::NoPrecision), type_uint(), 0);
        const spv::Id first = b.createBinOp(
            spv::OpIAdd, type_uint(), b.makeUintConstant(dump_base),
            b.createBinOp(spv::OpIMul, type_uint(), invocation, b.makeUintConstant(4 * register_count())));
        for (uint32_t r = 0; r < register_count(); ++r) {
            const spv::Id value = b.createUnaryOp(
                spv::OpBitcast, type_uint4(),
                b.createLoad(
                    b.AccessChain(spv::StorageClassFunction, registers_variable(), {b.makeIntConstant(int(r))}),
                    spv::NoPrecision));
            for (uint32_t c = 0; c < 4; ++c) {
                const spv::Id address =
                    b.createUnaryOp(spv::OpBitcast, type_int(),
                                    b.createBinOp(spv::OpIAdd, type_uint(), first, b.makeUintConstant(4 * r + c)));
                WriteSharedMemoryDword(b.createCompositeExtract(value, type_uint(), c), address, 0);
            }
        }
    }
};

// The ALU instruction's vector result receives its first operand as it is.
class MovingTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;

protected:
    void ProcessAluInstruction(const kivo::graphics::DecodedAluInstruction& alu, uint8_t) override {
        SetInstructionPredicate(alu.predicated, alu.predicate_sense);
        const uint32_t used = alu.vector_result.UsedSourceComponents();
        if (!used) return;
        const spv::Id value = LoadOperandVector(alu.vector_operands[0]);
        WriteResult(alu.vector_result, LoadOperandComponents(value, alu.vector_operands[0], used));
    }
};

// An exported move: the vector result is export destination `dest` (62 the
// position, 63 point size / edge flag / kill, 0-15 interpolators) or, with
// export false, register `dest`, taking register `source`.
inline mc::Triple Move(uint32_t dest, uint32_t source, bool is_export = true, std::string mask = "xyzw") {
    mc::Alu alu;
    alu.vector_op = 2;  // max, a move of one register
    alu.is_export = is_export;
    alu.vector_dest = dest;
    alu.vector_mask = std::move(mask);
    alu.sources[0] = mc::R(source);
    alu.sources[1] = mc::R(source);
    return mc::Encode(alu);
}

// An instruction that writes eM0: the compute translation may write memory.
inline mc::Triple ExportEnabler() {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 33;
    alu.vector_mask = "x";
    alu.sources[0] = mc::C(255);
    alu.sources[1] = mc::C(255);
    return mc::Encode(alu);
}

// One exece of the instructions; `sequence` says which are fetches ('f') and
// which ALU ('a').
inline std::vector<uint32_t> Program(const std::string& sequence, const std::vector<mc::Triple>& instructions) {
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = sequence})}, instructions);
}

inline constexpr uint64_t kComputeModification = uint64_t(8) << 32;

// ---- Compute runs ----

inline constexpr uint32_t kDumpBase = 512;   // words; registers are copied here
inline constexpr uint32_t kBufferWord = 64;  // the vertex buffer starts at this word
inline constexpr uint32_t kSlot = 7;

struct ComputeResult {
    bool ran = false;
    uint32_t register_count = 0;
    std::vector<uint32_t> memory;
    std::vector<std::vector<uint32_t>> bindings;  // each binding's words after the run
    // Register r of invocation i, component c.
    uint32_t Word(uint32_t i, uint32_t r, uint32_t c) const {
        return memory[kDumpBase + 4 * (register_count * i + r) + c];
    }
    float Float(uint32_t i, uint32_t r, uint32_t c) const { return BitsFloat(Word(i, r, c)); }
};

struct ComputeSetup {
    std::vector<uint32_t> memory = std::vector<uint32_t>(1024, 0);
    SystemConstantWords system;
    std::vector<uint32_t> fetch_constants = std::vector<uint32_t>(192, 0);
    uint32_t invocations = 1;
    SpirvShaderTranslator::Features features;
    uint32_t dump_base = kDumpBase;
    // Guest memory over several bindings instead of `memory` alone.
    std::vector<std::vector<uint32_t>> bindings;
};

inline ComputeResult RunCompute(const std::vector<uint32_t>& microcode, ComputeSetup setup) {
    auto shader = AnalyzedShader(microcode, kivo::graphics::kVertexShader);
    RegisterCopyingTranslator translator(setup.features);
    translator.dump_base = setup.dump_base;
    const Translated translated = TranslateWith(translator, *shader, kComputeModification);
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    ComputeInputs inputs;
    inputs.system_constants = setup.system.words;
    inputs.fetch_constants = setup.fetch_constants;
    inputs.invocations = setup.invocations;
    if (setup.bindings.empty()) setup.bindings.push_back(setup.memory);
    const ComputeRun run = RunComputeOnLavapipe(translated.module.words(), setup.bindings, inputs);
    EXPECT_TRUE(run.ran) << run.error;
    ComputeResult result;
    result.ran = run.ran;
    result.register_count = shader->register_count();
    result.memory = run.guest_words;
    result.bindings = run.bindings;
    return result;
}

// A fetch of the buffer at kBufferWord (slot kSlot) into r1, then the copy.
inline std::vector<uint32_t> FetchProgram(mc::VertexFetch fetch) {
    fetch.dest = 1;
    fetch.slot = kSlot;
    return Program("fa", {mc::Encode(fetch), ExportEnabler()});
}

}  // namespace spirv_translator_test
