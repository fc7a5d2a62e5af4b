// A compiled shader as the title's archives hold one, in the least form this
// program's shader calls read: the microcode's offset from the file's first
// byte and its byte size (big-endian words), then the microcode in the
// guest's order.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "guest/byte_order.h"
#include "records/shader_objects.h"
#include "support/microcode_builder.h"

namespace test_support {

// The microcode given as the guest's bytes.
inline std::vector<uint8_t> CompiledShaderFileOfBytes(const std::vector<uint8_t>& microcode) {
    namespace so = shader_objects;
    std::vector<uint8_t> bytes(so::kCompiledHeadSize + microcode.size());
    guest::store_be<uint32_t>(bytes.data(), so::kCompiledMicrocodeOffset, so::kCompiledHeadSize);
    guest::store_be<uint32_t>(bytes.data(), so::kCompiledMicrocodeSize, static_cast<uint32_t>(microcode.size()));
    if (!microcode.empty()) std::memcpy(bytes.data() + so::kCompiledHeadSize, microcode.data(), microcode.size());
    return bytes;
}

// Instruction words as the guest's bytes of the microcode.
inline std::vector<uint8_t> MicrocodeBytes(const std::vector<uint32_t>& microcode) {
    const std::vector<uint32_t> words = microcode::GuestOrder(microcode);
    std::vector<uint8_t> bytes(4 * words.size());
    if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// The microcode given as instruction words.
inline std::vector<uint8_t> CompiledShaderFile(const std::vector<uint32_t>& microcode) {
    return CompiledShaderFileOfBytes(MicrocodeBytes(microcode));
}

}  // namespace test_support
