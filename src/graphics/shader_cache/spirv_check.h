// Checks of SPIR-V words read back from a file, before they may reach the
// driver: a quick look at the header a module starts with and an instruction
// stream that ends exactly at the last word, with the end of a function; and
// the full validation of the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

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

// True when the words pass SpirvLooksSound and the SPIR-V validator for a
// Vulkan 1.3 device (uniform and storage blocks may use scalar layout, as the
// translations do). A module whose words have the right shape can still name
// ids it never defines or give an instruction operands of the wrong kind, and
// a driver's shader compiler is not required to survive such a module. On
// false, `problem` (when given) receives the validator's first message.
bool SpirvValid(std::span<const uint32_t> words, std::string* problem = nullptr);

}  // namespace native
