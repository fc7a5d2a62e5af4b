// Shaders assembled from control-flow programs, translated by the SPIR-V
// translator, and read back as modules.
#pragma once

#include <memory>
#include <vector>

#include "graphics/pipeline/shader/spirv_shader.h"
#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/string_buffer.h"
#include "spirv_translator/spirv_module.h"
#include "support/microcode_builder.h"

namespace spirv_translator_test {

namespace mc = test_support::microcode;
using kivo::graphics::Shader;
using kivo::graphics::SpirvShader;
using kivo::graphics::SpirvShaderTranslator;

// SPIR-V numbers the checks use.
namespace op {
// Opcodes sit in the low 16 bits of an instruction's first word, below its word count, so compare
// these with the extracted opcode and not with the raw word.
inline constexpr uint32_t kExecutionMode = 16, kCapability = 17, kTypeArray = 28, kTypeStruct = 30, kVariable = 59,
                          kDecorate = 71, kCopyObject = 83, kPhi = 245, kLoopMerge = 246, kSelectionMerge = 247,
                          kBranchConditional = 250, kSwitch = 251;
}
namespace decoration {
// These are decoration operands, not opcodes, and the two ranges overlap: 30 is kLocation here but
// kTypeStruct in op.
inline constexpr uint32_t kBlock = 2, kArrayStride = 6, kBuiltIn = 11, kNoContraction = 42, kInvariant = 18,
                          kCentroid = 16, kFlat = 14, kNonWritable = 24, kLocation = 30, kBinding = 33,
                          kDescriptorSet = 34, kOffset = 35;
}

inline std::unique_ptr<SpirvShader> AnalyzedShader(const std::vector<uint32_t>& words, uint32_t stage) {
    // The words are given in host byte order, so tests can pass encoder output as plain integers.
    auto shader = std::make_unique<SpirvShader>(stage, 0x5678, words.data(), words.size(),
                                                kivo::graphics::kByteOrderHost);
    // AnalyzeUcode needs a buffer to write to; its text is dropped on return, and only the
    // analysis kept in the shader matters.
    kivo::string::StringBuffer text;
    shader->AnalyzeUcode(text);
    return shader;
}

struct Translated {
    bool valid = false;
    SpirvModule module{{}};
};

// The shader must already be analysed, as AnalyzedShader leaves it. Passing the translator in lets
// a caller supply its own, as DrawTranslated does.
inline Translated TranslateWith(SpirvShaderTranslator& translator, SpirvShader& shader, uint64_t modification) {
    Shader::Translation& translation = *shader.TranslationFor(modification);
    Translated result;
    result.valid = translator.TranslateAnalyzedShader(translation);
    // The binary is read back even when translation failed, so check valid before relying on
    // module.
    result.module = SpirvModule::FromBytes(translation.binary());
    return result;
}

inline Translated Translate(const std::vector<uint32_t>& words, uint32_t stage, uint64_t modification = 0,
                            SpirvShaderTranslator::Features features = {}) {
    // Shader and translator are local to this call, so the returned module must not depend on
    // either staying alive.
    auto shader = AnalyzedShader(words, stage);
    SpirvShaderTranslator translator(features);
    return TranslateWith(translator, *shader, modification);
}

// mad eA = a * b + c<stream>: an export address written as the analysis
// recognises a stream's, the addend an absolute float constant.
inline mc::Triple ExportAddressMad(mc::Source a, mc::Source b, uint32_t stream) {
    mc::Alu alu;
    alu.vector_op = 11;  // mad
    alu.is_export = true;
    // Together with is_export, 32 selects eA; in AluInto the same field is a plain register index.
    alu.vector_dest = 32;
    alu.vector_mask = "xyzw";
    alu.sources[0] = a;
    alu.sources[1] = b;
    alu.sources[2] = mc::C(stream);
    return mc::Encode(alu);
}

// An ALU instruction that writes r<index>.x.
inline mc::Triple AluInto(uint32_t index) {
    // Opcode and sources stay at the mc::Alu defaults, so this suits tests that care which
    // register is written, not what value it gets.
    mc::Alu alu;
    alu.vector_dest = index;
    alu.vector_mask = "x";
    return mc::Encode(alu);
}

}  // namespace spirv_translator_test
