// SPIR-V translation per shader over generated control-flow programs of
// growing size (support/control_flow_microcode.h). Reports microcode words
// translated per second, the CPU time per microcode instruction (the five
// control-flow and four ALU instructions of each block, and the exece), which
// should stay flat as the programs grow, and the module's size against the
// microcode's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/pipeline/shader/spirv_shader.h"
#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/string_buffer.h"
#include "support/control_flow_microcode.h"

namespace {

using kivo::graphics::Shader;
using kivo::graphics::SpirvShader;
using kivo::graphics::SpirvShaderTranslator;

void BM_TranslateToSpirv(benchmark::State& state) {
    const uint32_t blocks = static_cast<uint32_t>(state.range(0));
    const uint32_t stage = static_cast<uint32_t>(state.range(1));
    const std::vector<uint32_t> words = bench_support::ControlFlowMicrocode(blocks);
    SpirvShader shader(stage, 0x1234, words.data(), words.size(), kivo::graphics::kByteOrderHost);
    kivo::string::StringBuffer text;
    shader.AnalyzeUcode(text);
    SpirvShaderTranslator translator(SpirvShaderTranslator::Features::FromHost(0x20000000, false, false, false));
    size_t module_bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<Shader::Translation> translation(shader.NewTranslation(0x3));
        translator.TranslateAnalyzedShader(*translation);
        module_bytes = translation->binary().size();
        benchmark::DoNotOptimize(module_bytes);
    }
    state.SetComplexityN(int64_t(words.size()));
    state.SetItemsProcessed(state.iterations() * int64_t(words.size()));
    state.counters["microcode_words"] = static_cast<double>(words.size());
    state.counters["cpu_per_instruction"] =
        benchmark::Counter(double(blocks * 9 + 1), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.counters["module_to_microcode"] = static_cast<double>(module_bytes) / double(words.size() * 4);
}

BENCHMARK(BM_TranslateToSpirv)
    ->ArgsProduct({{4, 16, 64, 256}, {kivo::graphics::kVertexShader, kivo::graphics::kPixelShader}})
    ->Complexity(benchmark::oN);

}  // namespace
