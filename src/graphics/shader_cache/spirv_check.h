// A check of SPIR-V words read back from a file, before they may reach the
// driver: the header a module starts with and an instruction stream that
// ends exactly at the last word, with the end of a function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace native {

inline constexpr uint32_t kSpirvMagic = 0x07230203;
inline constexpr uint32_t kSpirvNewestVersion = 0x00010600;  // what a Vulkan 1.3 device takes
inline constexpr uint32_t kSpirvMostIds = 0x3FFFFF;           // the id bound every consumer accepts
inline constexpr size_t kSpirvHeaderWords = 5;
inline constexpr uint32_t kSpirvOpFunctionEnd = 56;

// True when the words have the magic number, a version from 1.0 to 1.6, a
// bound from 1 to kSpirvMostIds, a zero schema word and at least one
// instruction after the header, with every instruction's word count non-zero
// and the last one, an OpFunctionEnd, ending at the last word.
bool SpirvLooksSound(std::span<const uint32_t> words);

}  // namespace native
