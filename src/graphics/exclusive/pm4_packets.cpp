/*
 * Turns the opcode number of a type 3 packet into a readable name through one switch over the
 * header's opcode constants. It reads no guest memory and keeps no state, so the result depends on
 * the number alone.
 */
#include "graphics/exclusive/pm4_packets.h"

namespace native::exclusive {

// Expects the bare opcode, so a packet header goes through Type3Opcode first: 0xC0012200 has type
// 3, yields 0x22 and so "DRAW_INDX", with two data words by PacketCount. The views point at string
// literals and stay valid for the life of the process. Every number without a case gives the same
// "?", so a caller that must tell such opcodes apart has to keep the number too.
std::string_view OpcodeName(uint32_t code) {
    switch (code) {
        case opcode::kNop: return "NOP";
        case opcode::kRegRmw: return "REG_RMW";
        case opcode::kDrawIndx: return "DRAW_INDX";
        case opcode::kVizQuery: return "VIZ_QUERY";
        case opcode::kSetState: return "SET_STATE";
        case opcode::kImLoad: return "IM_LOAD";
        case opcode::kImLoadImmediate: return "IM_LOAD_IMMEDIATE";
        case opcode::kImStore: return "IM_STORE";
        case opcode::kSetConstant: return "SET_CONSTANT";
        case opcode::kLoadConstantContext: return "LOAD_CONSTANT_CONTEXT";
        case opcode::kLoadAluConstant: return "LOAD_ALU_CONSTANT";
        case opcode::kDrawIndx2: return "DRAW_INDX_2";
        case opcode::kIndirectBufferPfd: return "INDIRECT_BUFFER_PFD";
        case opcode::kInvalidateState: return "INVALIDATE_STATE";
        case opcode::kWaitRegMem: return "WAIT_REG_MEM";
        case opcode::kMemWrite: return "MEM_WRITE";
        case opcode::kRegToMem: return "REG_TO_MEM";
        case opcode::kIndirectBuffer: return "INDIRECT_BUFFER";
        case opcode::kCondExec: return "COND_EXEC";
        case opcode::kCondWrite: return "COND_WRITE";
        case opcode::kEventWrite: return "EVENT_WRITE";
        case opcode::kMeInit: return "ME_INIT";
        case opcode::kMemWriteCntr: return "MEM_WRITE_CNTR";
        case opcode::kInterrupt: return "INTERRUPT";
        case opcode::kSetConstant2: return "SET_CONSTANT2";
        case opcode::kSetShaderConstants: return "SET_SHADER_CONSTANTS";
        case opcode::kEventWriteShd: return "EVENT_WRITE_SHD";
        case opcode::kEventWriteCfl: return "EVENT_WRITE_CFL";
        case opcode::kEventWriteExt: return "EVENT_WRITE_EXT";
        case opcode::kEventWriteZpd: return "EVENT_WRITE_ZPD";
        case opcode::kContextUpdate: return "CONTEXT_UPDATE";
        case opcode::kXeSwap: return "XE_SWAP";
        default: return "?";
    }
}

}  // namespace native::exclusive
