/*
 * Unpacks 48-bit control-flow instructions into plain records by shifting and masking, with no
 * state kept between calls. The caller chooses the function from the opcode, and none of them
 * checks that the instruction fits. Calls and jumps share one branch layout, while an exec's
 * opcode decides which of its bits mean what. Addresses and targets are copied without comparing
 * them to the microcode's length.
 */
#include "graphics/pipeline/shader/control_flow.h"

namespace kivo::graphics {
namespace {

bool Bit(uint64_t value, uint32_t bit) { return (value >> bit) & 1; }
uint32_t Bits(uint64_t value, uint32_t first, uint32_t count) {
    // The shift is done in 64 bits before the cast, so fields above bit 31 are reachable.
    return static_cast<uint32_t>(value >> first) & ((1u << count) - 1);
}

void DecodeBranch(uint64_t instruction, uint32_t cf_index, DecodedBranch& branch) {
    branch.cf_index = cf_index;
    branch.target = ControlFlowTarget(instruction);
    // Bit 13 wins over bit 14. An unconditional branch leaves bool_index and condition at their
    // defaults.
    if (Bit(instruction, 13)) {
        branch.kind = 0;
    } else if (Bit(instruction, 14)) {
        branch.kind = 2;
        branch.condition = Bit(instruction, 42);
    } else {
        branch.kind = 1;
        branch.bool_index = Bits(instruction, 34, 8);
        branch.condition = Bit(instruction, 42);
    }
}

}  // namespace

bool IsExecOpcode(uint32_t opcode) { return (opcode >= 1 && opcode <= 6) || opcode == 13 || opcode == 14; }

DecodedExec DecodeExec(uint64_t instruction, uint32_t cf_index) {
    DecodedExec exec;
    exec.cf_index = cf_index;
    exec.opcode = ControlFlowOpcodeOf(instruction);
    exec.address = Bits(instruction, 0, 12);
    exec.count = Bits(instruction, 12, 3);
    exec.yields = Bit(instruction, 15);
    exec.sequence = Bits(instruction, 16, 12);
    switch (exec.opcode) {
        case 1:
        case 2:
            exec.kind = 0;
            exec.predicate_clean = Bit(instruction, 41);
            break;
        case 3:
        case 4:
        case 13:
        case 14:
            exec.kind = 1;
            exec.bool_index = Bits(instruction, 34, 8);
            exec.condition = Bit(instruction, 42);
            // The bool index fills bits 34-41, so bit 41 is not free to be the flag it is for the
            // other kinds; the opcode carries it instead.
            exec.predicate_clean = exec.opcode >= 13;
            break;
        // Any opcode that is not listed would land here too, so callers test with IsExecOpcode
        // first.
        default:  // 5, 6
            exec.kind = 2;
            exec.condition = Bit(instruction, 42);
            exec.predicate_clean = Bit(instruction, 41);
            break;
    }
    exec.is_end = exec.opcode == 2 || exec.opcode == 4 || exec.opcode == 6 || exec.opcode == 14;
    // Only a bool constant changes the name; a predicated exec keeps the plain one, and its text
    // shows the predicate in front.
    if (exec.kind == 1) {
        exec.name = exec.is_end ? "cexece" : "cexec";
    } else {
        exec.name = exec.is_end ? "exece" : "exec";
    }
    return exec;
}

DecodedLoopStart DecodeLoopStart(uint64_t instruction, uint32_t cf_index) {
    DecodedLoopStart loop;
    loop.cf_index = cf_index;
    loop.loop_constant = Bits(instruction, 16, 5);
    loop.repeat = Bit(instruction, 13);
    loop.skip_address = ControlFlowTarget(instruction);
    return loop;
}

DecodedLoopEnd DecodeLoopEnd(uint64_t instruction, uint32_t cf_index) {
    DecodedLoopEnd loop;
    loop.cf_index = cf_index;
    loop.predicated_break = Bit(instruction, 21);
    // Has a meaning only together with predicated_break.
    loop.condition = Bit(instruction, 42);
    loop.loop_constant = Bits(instruction, 16, 5);
    loop.body_address = ControlFlowTarget(instruction);
    return loop;
}

DecodedCall DecodeCall(uint64_t instruction, uint32_t cf_index) {
    DecodedCall call;
    DecodeBranch(instruction, cf_index, call);
    return call;
}

DecodedJump DecodeJump(uint64_t instruction, uint32_t cf_index) {
    DecodedJump jump;
    DecodeBranch(instruction, cf_index, jump);
    return jump;
}

DecodedAlloc DecodeAlloc(uint64_t instruction, uint32_t cf_index, bool vertex_shader) {
    DecodedAlloc alloc;
    alloc.cf_index = cf_index;
    alloc.kind = Bits(instruction, 41, 2);
    alloc.size = Bits(instruction, 0, 3);
    alloc.vertex_shader = vertex_shader;
    return alloc;
}

}  // namespace kivo::graphics
