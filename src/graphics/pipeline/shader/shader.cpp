/*
 * Copies a shader's microcode into host order, keeps one translation per modification key and
 * derives the pixel shader's interpolator mask. Translations stored by TranslationFor belong to
 * the shader and die with it, so their pointers must not outlive it. The mask depends on
 * register_count_ and registers_indexed_, which start as zero and false, so analysis has to come
 * first.
 */
#include "graphics/pipeline/shader/shader.h"

#include <algorithm>
#include <cstdint>

#include "kivo/copy_and_swap.h"

namespace kivo::graphics {

Shader::Shader(uint32_t type, uint64_t microcode_hash, const uint32_t* words, size_t word_count, int byte_order)
    : type_(type), microcode_(word_count), microcode_hash_(microcode_hash) {
    if (word_count == 0) return;
    if (byte_order == kByteOrderHost) {
        std::copy(words, words + word_count, microcode_.begin());
        return;
    }
    // The aligned routine needs both buffers on 32-byte boundaries, which a vector doesn't
    // guarantee, so the addresses decide.
    const bool aligned =
        reinterpret_cast<uintptr_t>(microcode_.data()) % 32 == 0 && reinterpret_cast<uintptr_t>(words) % 32 == 0;
    if (aligned) {
        kivo::memory::copy_and_swap_32_aligned(microcode_.data(), words, word_count);
    } else {
        kivo::memory::copy_and_swap_32_unaligned(microcode_.data(), words, word_count);
    }
}

Shader::~Shader() {
    for (auto& [modification, translation] : translations_) delete translation;
}

Shader::Translation* Shader::NewTranslation(uint64_t modification) { return new Translation(*this, modification); }

Shader::Translation* Shader::TranslationFor(uint64_t modification, bool* is_new) {
    auto found = translations_.find(modification);
    if (found != translations_.end()) {
        if (is_new) *is_new = false;
        return found->second;
    }
    Translation* translation = NewTranslation(modification);
    translations_.emplace(modification, translation);
    if (is_new) *is_new = true;
    return translation;
}

uint32_t Shader::InterpolatorInputMask(uint32_t program_control, uint32_t context,
                                       uint32_t* param_gen_interpolator) const {
    uint32_t count = register_count_;
    // Indexed access can reach registers the code doesn't name, so the program control's highest
    // register counts too: 8 there means nine registers.
    if (registers_indexed_) count = std::max(count, ((program_control >> 8) & 0x3F) + 1);
    count = std::min(count, 16u);
    uint32_t mask = (1u << count) - 1;
    uint32_t param_gen = 0xFFFFFFFFu;
    const uint32_t interpolator = (context >> 8) & 0xFF;
    // With four registers and interpolator 2 taken over, the mask drops from 0xF to 0xB.
    if ((program_control >> 18) & 1 && interpolator < count) {
        mask &= ~(1u << interpolator);
        param_gen = interpolator;
    }
    if (param_gen_interpolator) *param_gen_interpolator = param_gen;
    return mask;
}

}  // namespace kivo::graphics
