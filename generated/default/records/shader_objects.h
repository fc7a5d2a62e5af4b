// The graphics library's shader objects in their least form, as this
// program's forms of the platform's shader calls make them: the compiled
// shader they read (two words: where its microcode starts, counted from the
// compiled shader's first byte, and the microcode's byte size), the object
// the set-up fills (zeroed, then the microcode's size in the word the
// renderer reads, and the creator's reference), and the microcode word the
// binding fills.
#pragma once

#include <cstdint>

namespace shader_objects {

// A compiled shader.
inline constexpr uint32_t kCompiledMicrocodeOffset = 0;
inline constexpr uint32_t kCompiledMicrocodeSize = 4;
inline constexpr uint32_t kCompiledHeadSize = 8;

// The object: one size for both kinds, holding either kind's words. Its
// resource header's reference count is the creator's one reference.
inline constexpr uint32_t kObjectSize = 0x260;
inline constexpr uint32_t kReferenceCount = 4;
inline constexpr uint32_t kCreatorsReferences = 1;
inline constexpr uint32_t kVertexPatchedFor = 0x18;  // 0: not patched for a declaration yet
inline constexpr uint32_t kVertexMicrocode = 0x30;
inline constexpr uint32_t kVertexMicrocodeSize = 0x258;
inline constexpr uint32_t kPixelMicrocode = 0x18;
inline constexpr uint32_t kPixelMicrocodeSize = 0x40;
static_assert(kVertexMicrocodeSize + 4 <= kObjectSize);

}  // namespace shader_objects
