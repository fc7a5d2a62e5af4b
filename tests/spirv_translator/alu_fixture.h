// ALU programs run on the software Vulkan driver as compute translations:
// float constants go in, and after every ALU instruction the register file
// is copied to guest memory (register r component c at word 4r + c), so the
// words read back are the registers after the last instruction that ran.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "spirv_translator/lavapipe_compute.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {

using Vec4 = std::array<float, 4>;

inline uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }
inline float FromBits(uint32_t bits) { return std::bit_cast<float>(bits); }

class RegisterDumpingTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;

protected:
    void ProcessAluInstruction(const kivo::graphics::DecodedAluInstruction& instruction,
                               uint8_t export_data_pending) override {
        SpirvShaderTranslator::ProcessAluInstruction(instruction, export_data_pending);
        if (!registers_variable()) return;
        EnsureInsertionBlock();
        kivo::graphics::SpirvBuilder& b = *builder();
        for (uint32_t r = 0; r < register_count(); ++r) {
            const spv::Id value = b.createUnaryOp(
                spv::OpBitcast, type_uint4(),
                b.createLoad(b.AccessChain(spv::StorageClassFunction, registers_variable(), {b.makeIntConstant(int(r))}),
                             spv::NoPrecision));
            for (uint32_t c = 0; c < 4; ++c) {
                b.createStore(b.createCompositeExtract(value, type_uint(), c),
                              b.AccessChain(spv::StorageClassStorageBuffer, buffers_shared_memory(),
                                            {b.makeIntConstant(0), b.makeIntConstant(int(4 * r + c))}));
            }
        }
    }
};

// The first instruction of every program: writing eM0 lets the compute
// translation write guest memory. It reads and writes no register.
inline mc::Triple MemoryEnabler() {
    mc::Alu alu;
    alu.is_export = true;
    alu.vector_dest = 33;
    alu.vector_mask = "x";
    alu.vector_op = 0;
    alu.sources[0] = mc::C(255);
    alu.sources[1] = mc::C(255);
    return mc::Encode(alu);
}

// One exece holding the instructions, after the memory enabler.
inline std::vector<uint32_t> StraightProgram(const std::vector<mc::Triple>& instructions) {
    std::vector<mc::Triple> all{MemoryEnabler()};
    all.insert(all.end(), instructions.begin(), instructions.end());
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = std::string(all.size(), 'a')})},
                        all);
}

// The float constants block as the translation lays it out: only the read
// constants in ascending order, or all 256 under relative addressing.
inline std::vector<uint32_t> PackFloatConstants(const Shader& shader, const std::map<uint32_t, Vec4>& values) {
    const Shader::UsedConstants& used = shader.used_constants();
    std::vector<uint32_t> words;
    for (uint32_t n = 0; n < 256; ++n) {
        if (!((used.float_used[n >> 6] >> (n & 63)) & 1)) continue;
        const auto found = values.find(n);
        for (uint32_t c = 0; c < 4; ++c) words.push_back(found == values.end() ? 0u : Bits(found->second[c]));
    }
    return words;
}

struct AluRun {
    bool valid = false;
    bool ran = false;
    std::vector<uint32_t> words;
    std::string disassembly;

    Vec4 Register(uint32_t r) const {
        Vec4 v{};
        for (uint32_t c = 0; c < 4; ++c) v[c] = 4 * r + c < words.size() ? FromBits(words[4 * r + c]) : 0.0f;
        return v;
    }
    uint32_t Word(uint32_t r, uint32_t c) const { return 4 * r + c < words.size() ? words[4 * r + c] : 0xDEADBEEF; }
};

// Translates the program (a vertex shader run as compute), checks it with
// spirv-val and runs it once. loop_constants are loop constants 0, 1, ...
// Registers addressed relative to aL make the register file this long.
inline constexpr uint32_t kIndexedRegisterCount = 8;

// float_block, when given, is the float constants block word for word;
// otherwise `constants` are packed as the translation reads them.
inline AluRun RunAluProgram(const std::vector<uint32_t>& microcode, const std::map<uint32_t, Vec4>& constants,
                            const std::vector<uint32_t>& loop_constants = {}, uint32_t bool_constants_0 = 0,
                            const std::vector<uint32_t>* float_block = nullptr) {
    AluRun run;
    auto shader = AnalyzedShader(microcode, kivo::graphics::kVertexShader);
    run.disassembly = shader->disassembly();
    RegisterDumpingTranslator translator(SpirvShaderTranslator::Features{});
    const Translated translated = TranslateWith(
        translator, *shader, translator.DefaultVertexModification(kIndexedRegisterCount, 8 /* compute */));
    run.valid = translated.valid;
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    if (!validation.ok) return run;
    std::vector<uint32_t> bool_loop(40, 0);
    bool_loop[0] = bool_constants_0;
    for (size_t i = 0; i < loop_constants.size(); ++i) bool_loop[8 + i] = loop_constants[i];
    const ComputeRun compute = RunComputeOnLavapipe(translated.module.words(), std::vector<uint32_t>(4 * 64, 0xDEADBEEF),
                                                    bool_loop,
                                                    float_block ? *float_block : PackFloatConstants(*shader, constants));
    EXPECT_TRUE(compute.ran) << compute.error;
    run.ran = compute.ran;
    run.words = compute.guest_words;
    return run;
}

// Loop constant: count, initial aL, aL step.
inline uint32_t LoopConstantWord(uint32_t count, uint32_t start, int32_t step) {
    return (count & 0xFF) | ((start & 0xFF) << 8) | ((uint32_t(step) & 0xFF) << 16);
}

}  // namespace spirv_translator_test
