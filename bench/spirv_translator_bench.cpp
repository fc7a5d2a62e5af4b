// SPIR-V translation per shader over generated control-flow programs of
// growing size: each block of the program is a loop around a conditional exec
// and a predicated exec, followed by a jump, so every label, loop and
// selection path of the control-flow emission is taken. Reports microcode
// words translated per second, the CPU time per microcode instruction (the
// five control-flow and four ALU instructions of each block, and the exece),
// which should stay flat as the programs grow, and the module's size against
// the microcode's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/pipeline/shader/spirv_shader.h"
#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/string_buffer.h"

namespace {

using kivo::graphics::Shader;
using kivo::graphics::SpirvShader;
using kivo::graphics::SpirvShaderTranslator;

// add r1, r2, c3 (all components) with the scalar part idle.
constexpr uint32_t kAlu[3] = {1u | (0xFu << 16) | (50u << 26), 0, (2u << 16) | (1u << 31) | (3u << 8)};

uint64_t Exec(uint32_t opcode, uint32_t address, uint32_t count, uint32_t bool_index, bool condition) {
    uint64_t instruction = (uint64_t(opcode) << 44) | (uint64_t(count) << 12) | address;
    if (opcode == 3 || opcode == 4) instruction |= (uint64_t(bool_index) << 34) | (uint64_t(condition) << 42);
    if (opcode == 5 || opcode == 6) instruction |= (uint64_t(1) << 41) | (uint64_t(condition) << 42);
    return instruction;
}
uint64_t LoopStart(uint32_t constant, uint32_t skip) { return (uint64_t(7) << 44) | (uint64_t(constant) << 16) | skip; }
uint64_t LoopEnd(uint32_t constant, uint32_t body) { return (uint64_t(8) << 44) | (uint64_t(constant) << 16) | body; }
uint64_t Jump(uint32_t target) { return (uint64_t(11) << 44) | (uint64_t(1) << 31) | target; }

// `blocks` blocks of five control-flow instructions (loop start, cexec,
// predicated exec, loop end, jump to the next block), then an exece.
std::vector<uint32_t> GeneratedMicrocode(uint32_t blocks) {
    const uint32_t cf_count = blocks * 5 + 1;
    const uint32_t cf_triples = (cf_count + 1) / 2;
    std::vector<uint64_t> control_flow;
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint32_t first = b * 5;
        const uint32_t address = cf_triples + b * 4;
        control_flow.push_back(LoopStart(b % 32, first + 4));
        control_flow.push_back(Exec(3, address, 2, b % 256, b & 1));
        control_flow.push_back(Exec(5, address + 2, 2, 0, true));
        control_flow.push_back(LoopEnd(b % 32, first + 1));
        control_flow.push_back(Jump(first + 5));
    }
    control_flow.push_back(Exec(2, cf_triples, 0, 0, false));
    if (control_flow.size() % 2) control_flow.push_back(0);
    std::vector<uint32_t> words;
    for (size_t i = 0; i < control_flow.size(); i += 2) {
        const uint64_t a = control_flow[i], c = control_flow[i + 1];
        words.push_back(static_cast<uint32_t>(a));
        words.push_back(static_cast<uint32_t>((a >> 32) & 0xFFFF) | (static_cast<uint32_t>(c & 0xFFFF) << 16));
        words.push_back(static_cast<uint32_t>(c >> 16));
    }
    for (uint32_t i = 0; i < blocks * 4; ++i) words.insert(words.end(), kAlu, kAlu + 3);
    return words;
}

void BM_TranslateToSpirv(benchmark::State& state) {
    const uint32_t blocks = static_cast<uint32_t>(state.range(0));
    const uint32_t stage = static_cast<uint32_t>(state.range(1));
    const std::vector<uint32_t> words = GeneratedMicrocode(blocks);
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

// Up to 256 blocks: 1,281 control-flow instructions, within the 13-bit
// targets, and instruction addresses within an exec's 12 bits.
BENCHMARK(BM_TranslateToSpirv)
    ->ArgsProduct({{4, 16, 64, 256}, {kivo::graphics::kVertexShader, kivo::graphics::kPixelShader}})
    ->Complexity(benchmark::oN);

}  // namespace
