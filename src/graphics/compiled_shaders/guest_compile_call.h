// The arguments of a call of the title's HLSL compiler as the guest passes
// them, and the guest reads the override and the dump share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"

namespace compiled_shaders {

// The ninth and tenth arguments' slots in the caller's frame.
inline constexpr uint32_t kErrorMessagesSlot = 0x54;
inline constexpr uint32_t kConstantTableSlot = 0x5C;
inline constexpr uint32_t kProfileMaxLength = 16;

struct CompileCall {
    uint32_t source, length, defines, include, entry_name, profile_name, flags;
    uint32_t shader_out;          // receives the compiled buffer's address
    uint32_t error_messages_out;  // receives the error buffer's address, 0 for none asked
    uint32_t constant_table_out;  // receives the constant table's address, 0 for none asked
};

CompileCall ReadCompileCall(const PPCContext& ctx, uint8_t* base);

// A zero-terminated guest text of at most max_length characters; empty for
// address 0.
std::string ReadGuestText(uint8_t* base, uint32_t address, uint32_t max_length);

// Bytes of guest memory, the addresses wrapping at 4 GiB.
std::vector<uint8_t> ReadGuestBytes(uint8_t* base, uint32_t address, uint32_t size);

// A compiled buffer's bytes through its size and data methods; empty when
// the size is 0.
std::vector<uint8_t> LoadBuffer(PPCContext& ctx, uint8_t* base, uint32_t buffer);

}  // namespace compiled_shaders
