// Control-flow instructions: two 48-bit instructions per control-flow triple
// at the start of the microcode, and the records they decode to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivo::graphics {

enum class ControlFlowOpcode : uint32_t {
    kNop = 0,
    kExec = 1,
    kExecEnd = 2,
    kCondExec = 3,
    kCondExecEnd = 4,
    kCondExecPred = 5,
    kCondExecPredEnd = 6,
    kLoopStart = 7,
    kLoopEnd = 8,
    kCondCall = 9,
    kReturn = 10,
    kCondJmp = 11,
    kAlloc = 12,
    kCondExecPredClean = 13,
    kCondExecPredCleanEnd = 14,
    kMarkVsFetchDone = 15,  // does nothing
};

inline uint32_t ControlFlowOpcodeOf(uint64_t instruction) { return static_cast<uint32_t>(instruction >> 44) & 0xF; }
bool IsExecOpcode(uint32_t opcode);

// The two instructions of a control-flow triple (host-order words).
inline uint64_t ControlFlowInstruction(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t half) {
    if (half == 0) return uint64_t(w0) | (uint64_t(w1 & 0xFFFF) << 32);
    return uint64_t(w1 >> 16) | (uint64_t(w2) << 16);
}

// Control-flow instruction `cf_index` of the microcode.
inline uint64_t ControlFlowInstructionAt(const std::vector<uint32_t>& microcode, uint32_t cf_index) {
    const size_t base = size_t(cf_index / 2) * 3;
    return ControlFlowInstruction(microcode[base], microcode[base + 1], microcode[base + 2], cf_index & 1);
}

// The 13-bit address or target of a loop start, loop end, call or jump.
inline uint32_t ControlFlowTarget(uint64_t instruction) { return static_cast<uint32_t>(instruction) & 0x1FFF; }

struct DecodedExec {
    uint32_t cf_index = 0;
    uint32_t opcode = 0;
    const char* name = nullptr;  // "exec", "exece", "cexec" or "cexece"
    uint32_t address = 0;        // in triples from the start of the microcode
    uint32_t count = 0;
    uint32_t kind = 0;  // 0 unconditional, 1 bool constant, 2 predicate
    uint32_t bool_index = 0;
    bool condition = false;
    bool is_end = false;
    bool predicate_clean = false;
    bool yields = false;
    uint32_t sequence = 0;  // two bits per instruction: low = fetch, high = serialize
};

struct DecodedLoopStart {
    uint32_t cf_index = 0;
    uint32_t loop_constant = 0;
    bool repeat = false;
    uint32_t skip_address = 0;
};

struct DecodedLoopEnd {
    uint32_t cf_index = 0;
    bool predicated_break = false;
    bool condition = false;
    uint32_t loop_constant = 0;
    uint32_t body_address = 0;
};

// A conditional call or jump.
struct DecodedBranch {
    uint32_t cf_index = 0;
    uint32_t target = 0;
    uint32_t kind = 0;  // 0 unconditional, 1 bool constant, 2 predicate
    uint32_t bool_index = 0;
    bool condition = false;
};
struct DecodedCall : DecodedBranch {};
struct DecodedJump : DecodedBranch {};

struct DecodedReturn {
    uint32_t cf_index = 0;
};

struct DecodedAlloc {
    uint32_t cf_index = 0;
    uint32_t kind = 0;  // 1 position, 2 interpolators or colours, 3 memory export
    uint32_t size = 0;
    bool vertex_shader = false;
};

DecodedExec DecodeExec(uint64_t instruction, uint32_t cf_index);
DecodedLoopStart DecodeLoopStart(uint64_t instruction, uint32_t cf_index);
DecodedLoopEnd DecodeLoopEnd(uint64_t instruction, uint32_t cf_index);
DecodedCall DecodeCall(uint64_t instruction, uint32_t cf_index);
DecodedJump DecodeJump(uint64_t instruction, uint32_t cf_index);
DecodedAlloc DecodeAlloc(uint64_t instruction, uint32_t cf_index, bool vertex_shader);

// The three words of instruction triple `address`, or null when the
// microcode ends before the triple does.
inline const uint32_t* InstructionWords(const std::vector<uint32_t>& microcode, uint32_t address) {
    const size_t base = size_t(address) * 3;
    if (base + 3 > microcode.size()) return nullptr;
    return microcode.data() + base;
}

}  // namespace kivo::graphics
