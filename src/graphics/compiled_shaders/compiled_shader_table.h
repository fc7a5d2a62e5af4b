// The compiled shaders stored in the program for the HLSL the title compiles
// at boot: for each, the source text's guest address and length, the profile,
// and the bytes the title's compiler returns for it (no defines, include
// handler or flags).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace compiled_shaders {

struct CompiledShader {
    uint32_t source;  // guest address of the HLSL text in the title's image
    uint32_t length;  // of the text, in bytes
    std::string_view profile;
    uint32_t byte_count;             // of the compiled shader
    std::span<const uint8_t> bytes;  // the compiled shader, once dumped from a run
};

// The store the override answers from.
std::span<const CompiledShader> StoredShaders();

// Replaces the store (tests); answers the one it replaced.
std::span<const CompiledShader> ReplaceStoredShaders(std::span<const CompiledShader> store);

// The entry for a compile of this source, length and profile whose bytes are
// held in full, or null.
const CompiledShader* FindStored(std::span<const CompiledShader> store, uint32_t source, uint32_t length,
                                 std::string_view profile);

}  // namespace compiled_shaders
