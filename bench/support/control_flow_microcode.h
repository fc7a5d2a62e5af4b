// Generated vertex or pixel shader microcode of growing size for the
// translator's and the shader cache's benchmarks, in host word order: each
// block of the program is a loop around a conditional exec and a predicated
// exec, followed by a jump, so every label, loop and selection path of the
// control-flow emission is taken.
#pragma once

#include <cstdint>
#include <vector>

namespace bench_support {

namespace control_flow_microcode {

// add r1, r2, c3 (all components) with the scalar part idle.
inline constexpr uint32_t kAlu[3] = {1u | (0xFu << 16) | (50u << 26), 0, (2u << 16) | (1u << 31) | (3u << 8)};

inline uint64_t Exec(uint32_t opcode, uint32_t address, uint32_t count, uint32_t bool_index, bool condition) {
    uint64_t instruction = (uint64_t(opcode) << 44) | (uint64_t(count) << 12) | address;
    if (opcode == 3 || opcode == 4) instruction |= (uint64_t(bool_index) << 34) | (uint64_t(condition) << 42);
    if (opcode == 5 || opcode == 6) instruction |= (uint64_t(1) << 41) | (uint64_t(condition) << 42);
    return instruction;
}
inline uint64_t LoopStart(uint32_t constant, uint32_t skip) {
    return (uint64_t(7) << 44) | (uint64_t(constant) << 16) | skip;
}
inline uint64_t LoopEnd(uint32_t constant, uint32_t body) {
    return (uint64_t(8) << 44) | (uint64_t(constant) << 16) | body;
}
inline uint64_t Jump(uint32_t target) { return (uint64_t(11) << 44) | (uint64_t(1) << 31) | target; }

}  // namespace control_flow_microcode

// `blocks` blocks of five control-flow instructions (loop start, cexec,
// predicated exec, loop end, jump to the next block), then an exece. Up to
// 256 blocks: 1,281 control-flow instructions, within the 13-bit targets,
// and instruction addresses within an exec's 12 bits.
inline std::vector<uint32_t> ControlFlowMicrocode(uint32_t blocks) {
    using namespace control_flow_microcode;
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

}  // namespace bench_support
