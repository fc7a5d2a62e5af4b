// Shaders made from assembled microcode, analysed, for the translator's tests.
#pragma once

#include <memory>
#include <vector>

#include "graphics/pipeline/shader/spirv_shader.h"
#include "kivo/string_buffer.h"
#include "support/microcode_builder.h"

namespace shader_translator_test {

namespace mc = test_support::microcode;
using kivo::graphics::Shader;
using kivo::graphics::SpirvShader;

// Builds shaders from microcode words in host byte order, either raw through MakeShader or already
// analysed through Analyzed, which calls it.
inline std::unique_ptr<SpirvShader> MakeShader(const std::vector<uint32_t>& words,
                                               uint32_t stage = kivo::graphics::kVertexShader, uint64_t hash = 0x1234) {
    return std::make_unique<SpirvShader>(stage, hash, words.data(), words.size(), kivo::graphics::kByteOrderHost);
}

// The hash is left at MakeShader's default 0x1234, which the names of dumped files depend on. The
// scratch buffer is dropped on return; the shader keeps its own disassembly for tests to read.
inline std::unique_ptr<SpirvShader> Analyzed(const std::vector<uint32_t>& words,
                                             uint32_t stage = kivo::graphics::kVertexShader) {
    auto shader = MakeShader(words, stage);
    kivo::string::StringBuffer text;
    shader->AnalyzeUcode(text);
    return shader;
}

}  // namespace shader_translator_test
