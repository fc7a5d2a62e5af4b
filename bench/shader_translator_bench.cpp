// The shader microcode analysis with its disassembly text, per shader, over
// generated microcode of growing size: execs of six instructions (ALU, vertex
// fetch, ALU, texture fetch, two ALU) one after another. The time per shader
// should grow in step with the instruction count (the complexity fit below).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/pipeline/shader/spirv_shader.h"
#include "kivo/string_buffer.h"

namespace {

using kivo::graphics::SpirvShader;

constexpr uint32_t kInstructionsPerExec = 6;

// add r1, r2, c3 (all components) with the scalar part idle.
constexpr uint32_t kAlu[3] = {1u | (0xFu << 16) | (50u << 26), 0, (2u << 16) | (1u << 31) | (3u << 8)};
// vfetch_full r2, r0.x, vf0 with a 32-bit float format and stride 4.
constexpr uint32_t kVertexFetch[3] = {(2u << 12) | (31u << 20) | (2u << 25),
                                      0u | (1u << 3) | (2u << 6) | (3u << 9) | (38u << 16), 4};
// tfetch2D r3, r4.xy, tf2.
constexpr uint32_t kTextureFetch[3] = {
    1u | (4u << 5) | (3u << 12) | (1u << 19) | (2u << 20),
    0u | (1u << 3) | (2u << 6) | (3u << 9) | (0x3Fu << 12) | (7u << 18) | (0xFu << 24) | (1u << 28), 1u << 14};

// An exec (exece for the last) over six instructions at the address.
uint64_t Exec(uint32_t address, bool last) {
    const uint32_t sequence = (1u << 2) | (1u << 6);  // instructions 1 and 3 are fetches
    return (uint64_t(last ? 2 : 1) << 44) | (uint64_t(1) << 41) | (uint64_t(sequence) << 16) |
           (uint64_t(kInstructionsPerExec) << 12) | address;
}

std::vector<uint32_t> GeneratedMicrocode(uint32_t exec_count) {
    const uint32_t cf_triples = (exec_count + 1) / 2;
    std::vector<uint64_t> control_flow;
    for (uint32_t e = 0; e < exec_count; ++e) {
        control_flow.push_back(Exec(cf_triples + e * kInstructionsPerExec, e + 1 == exec_count));
    }
    if (control_flow.size() % 2) control_flow.push_back(0);
    std::vector<uint32_t> words;
    for (size_t i = 0; i < control_flow.size(); i += 2) {
        const uint64_t a = control_flow[i], b = control_flow[i + 1];
        words.push_back(static_cast<uint32_t>(a));
        words.push_back(static_cast<uint32_t>((a >> 32) & 0xFFFF) | (static_cast<uint32_t>(b & 0xFFFF) << 16));
        words.push_back(static_cast<uint32_t>(b >> 16));
    }
    const uint32_t* pattern[kInstructionsPerExec] = {kAlu, kVertexFetch, kAlu, kTextureFetch, kAlu, kAlu};
    for (uint32_t e = 0; e < exec_count; ++e) {
        for (const uint32_t* triple : pattern) words.insert(words.end(), triple, triple + 3);
    }
    return words;
}

void BM_AnalyzeWithDisassembly(benchmark::State& state) {
    const uint32_t exec_count = static_cast<uint32_t>(state.range(0));
    const std::vector<uint32_t> words = GeneratedMicrocode(exec_count);
    kivo::string::StringBuffer text;
    size_t text_bytes = 0;
    for (auto _ : state) {
        SpirvShader shader(kivo::graphics::kVertexShader, 0x1234, words.data(), words.size(),
                           kivo::graphics::kByteOrderHost);
        shader.AnalyzeUcode(text);
        text_bytes = shader.disassembly().size();
        benchmark::DoNotOptimize(shader.register_count());
    }
    const int64_t instructions = int64_t(exec_count) * kInstructionsPerExec;
    state.SetComplexityN(instructions);
    state.SetItemsProcessed(state.iterations() * instructions);
    state.counters["instructions"] = static_cast<double>(instructions);
    state.counters["text_bytes"] = static_cast<double>(text_bytes);
}

// Up to 512 execs: the last instruction address stays within the 12 bits an
// exec can name.
BENCHMARK(BM_AnalyzeWithDisassembly)->RangeMultiplier(4)->Range(8, 512)->Complexity(benchmark::oN);

}  // namespace
