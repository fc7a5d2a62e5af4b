/*
 * Tests SPIR-V words in two stages. SpirvLooksSound reads the header and hops from instruction to
 * instruction by their word counts; SpirvValid runs that cheap test first and hands only words
 * that pass it to the SPIRV-Tools validator.
 */
#include "graphics/shader_cache/spirv_check.h"

#include <spirv-tools/libspirv.hpp>

namespace native {

bool SpirvLooksSound(std::span<const uint32_t> words) {
    if (words.size() <= kSpirvHeaderWords) return false;
    if (words[0] != kSpirvMagic) return false;
    const uint32_t version = words[1];
    // The top and bottom bytes must be zero: 0x00010300 passes, 0x00010301 does not.
    if ((version & 0xFF0000FF) != 0 || version < 0x00010000 || version > kSpirvNewestVersion) return false;
    if (words[3] == 0 || words[3] > kSpirvMostIds) return false;
    if (words[4] != 0) return false;
    size_t at = kSpirvHeaderWords;
    uint32_t last_opcode = 0;
    while (at < words.size()) {
        const uint32_t count = words[at] >> 16;
        // A zero count would loop forever, and one beyond the remaining words would step past the
        // end.
        if (count == 0 || count > words.size() - at) return false;
        last_opcode = words[at] & 0xFFFF;
        at += count;
    }
    // Function bodies come last, so a whole shader ends with the end of one.
    return last_opcode == kSpirvOpFunctionEnd;
}

bool SpirvValid(std::span<const uint32_t> words, std::string* problem) {
    if (!SpirvLooksSound(words)) {
        if (problem != nullptr) *problem = "not the outline of a module";
        return false;
    }
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_3);
    std::string first;
    tools.SetMessageConsumer([&first](spv_message_level_t, const char*, const spv_position_t&, const char* message) {
        // Later messages are ignored, so the caller gets the first one.
        if (first.empty() && message != nullptr) first = message;
    });
    spvtools::ValidatorOptions options;
    options.SetScalarBlockLayout(true);
    const bool valid = tools.Validate(words.data(), words.size(), options);
    if (!valid && problem != nullptr) *problem = first.empty() ? "refused by the validator" : first;
    return valid;
}

}  // namespace native
