// The GPU's command packets: a header word whose top two bits give the type,
// then the packet's data words (big-endian).
#pragma once

#include <cstdint>
#include <string_view>

namespace native::exclusive {

inline constexpr uint32_t PacketType(uint32_t header) { return header >> 30; }

// Type 0: `Count` values for registers from `Base` (all to Base when
// `OneRegister`).
inline constexpr uint32_t Type0Base(uint32_t header) { return header & 0x7FFF; }
inline constexpr bool Type0OneRegister(uint32_t header) { return (header >> 15) & 1; }
inline constexpr uint32_t PacketCount(uint32_t header) { return ((header >> 16) & 0x3FFF) + 1; }  // types 0 and 3

// Type 1: two values for two 11-bit register numbers.
inline constexpr uint32_t Type1First(uint32_t header) { return header & 0x7FF; }
inline constexpr uint32_t Type1Second(uint32_t header) { return (header >> 11) & 0x7FF; }

// Type 3: an opcode and `PacketCount` data words.
inline constexpr uint32_t Type3Opcode(uint32_t header) { return (header >> 8) & 0x7F; }

namespace opcode {
inline constexpr uint32_t kNop = 0x10;
inline constexpr uint32_t kRegRmw = 0x21;
inline constexpr uint32_t kDrawIndx = 0x22;
inline constexpr uint32_t kVizQuery = 0x23;
inline constexpr uint32_t kSetState = 0x25;
inline constexpr uint32_t kImLoad = 0x27;
inline constexpr uint32_t kImLoadImmediate = 0x2B;
inline constexpr uint32_t kImStore = 0x2C;
inline constexpr uint32_t kSetConstant = 0x2D;
inline constexpr uint32_t kLoadConstantContext = 0x2E;
inline constexpr uint32_t kLoadAluConstant = 0x2F;
inline constexpr uint32_t kDrawIndx2 = 0x36;
inline constexpr uint32_t kIndirectBufferPfd = 0x37;
inline constexpr uint32_t kInvalidateState = 0x3B;
inline constexpr uint32_t kWaitRegMem = 0x3C;
inline constexpr uint32_t kMemWrite = 0x3D;
inline constexpr uint32_t kRegToMem = 0x3E;
inline constexpr uint32_t kIndirectBuffer = 0x3F;
inline constexpr uint32_t kCondExec = 0x44;
inline constexpr uint32_t kCondWrite = 0x45;
inline constexpr uint32_t kEventWrite = 0x46;
inline constexpr uint32_t kMeInit = 0x48;
inline constexpr uint32_t kMemWriteCntr = 0x4F;
inline constexpr uint32_t kInterrupt = 0x54;
inline constexpr uint32_t kSetConstant2 = 0x55;
inline constexpr uint32_t kSetShaderConstants = 0x56;
inline constexpr uint32_t kEventWriteShd = 0x58;
inline constexpr uint32_t kEventWriteCfl = 0x59;
inline constexpr uint32_t kEventWriteExt = 0x5A;
inline constexpr uint32_t kEventWriteZpd = 0x5B;
inline constexpr uint32_t kContextUpdate = 0x5E;
inline constexpr uint32_t kXeSwap = 0x64;
}  // namespace opcode

// The opcode's name, "?" for one without.
std::string_view OpcodeName(uint32_t opcode);

}  // namespace native::exclusive
