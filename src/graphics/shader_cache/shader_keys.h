// What identifies a translation and an interface in the shader cache, and the
// arithmetic that turns a draw's registers into an interface and a
// translation's key into the translator's modification word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/shader_cache/shader_cache.h"

namespace native {

// Two requests share a translation exactly when all seven fields are equal.
// rectangle_list is always false for the pixel stage.
struct TranslationKey {
    ShaderStage stage = ShaderStage::kVertex;
    uint64_t hash = 0;
    uint32_t register_count = 0;
    uint32_t interpolator_mask = 0;
    uint32_t param_gen_interpolator = 0xFFFFFFFF;
    bool point_list = false;
    bool rectangle_list = false;
    bool operator==(const TranslationKey&) const = default;
};

TranslationKey MakeTranslationKey(ShaderStage stage, uint64_t hash, uint32_t register_count,
                                  const ShaderCache::Interface& interface);

struct TranslationKeyHash {
    size_t operator()(const TranslationKey& key) const;
};

struct InterfaceKey {
    uint64_t vertex_hash = 0;
    uint64_t pixel_hash = 0;
    uint32_t program_control = 0;  // register 0x2180
    uint32_t context_misc = 0;     // register 0x2181
    bool operator==(const InterfaceKey&) const = default;
};

struct InterfaceKeyHash {
    size_t operator()(const InterfaceKey& key) const;
};

// What the interface computation reads of the two analyses.
struct InterfaceInputs {
    uint32_t program_control = 0;
    uint32_t context_misc = 0;
    bool pixel_registers_indexed = false;
    uint32_t pixel_register_bound = 0;         // the pixel shader's static register count
    uint32_t vertex_interpolators_written = 0;  // mask
};

// The interpolators both shaders use and the one that parameter generation
// takes over (flags false).
ShaderCache::Interface ComputeInterface(const InterfaceInputs& inputs);

// The modification word the translator keeps a translation under; `indexed`
// and `register_bound` are the shader's dynamic addressing and static
// register count.
uint64_t ModificationWord(const TranslationKey& key, bool indexed, uint32_t register_bound);

}  // namespace native
