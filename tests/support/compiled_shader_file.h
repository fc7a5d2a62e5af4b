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

inline std::vector<uint8_t> CompiledShaderFile(const std::vector<uint32_t>& microcode) {
    namespace so = shader_objects;
    const std::vector<uint32_t> words = microcode::GuestOrder(microcode);
    std::vector<uint8_t> bytes(so::kCompiledHeadSize + 4 * words.size());
    guest::store_be<uint32_t>(bytes.data(), so::kCompiledMicrocodeOffset, so::kCompiledHeadSize);
    guest::store_be<uint32_t>(bytes.data(), so::kCompiledMicrocodeSize, static_cast<uint32_t>(4 * words.size()));
    std::memcpy(bytes.data() + so::kCompiledHeadSize, words.data(), 4 * words.size());
    return bytes;
}

}  // namespace test_support
