/*
 * Turns a draw's register values into the set of interpolators its two shaders share, packs that
 * set with a shader's identity into a cache key, and packs the key into the translator's 64-bit
 * modification word. ComputeInterface's result feeds MakeTranslationKey, whose key feeds
 * ModificationWord. The two hash functors only spread keys over buckets. All of it is pure
 * arithmetic without shared state.
 */
#include "graphics/shader_cache/shader_keys.h"

#include <algorithm>

namespace native {
namespace {

constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ull;

// The pixel stage's interpolator bits are the registers it starts with: at
// most 16.
constexpr uint32_t kMostInterpolators = 16;

}  // namespace

TranslationKey MakeTranslationKey(ShaderStage stage, uint64_t hash, uint32_t register_count,
                                  const ShaderCache::Interface& interface) {
    TranslationKey key;
    key.stage = stage;
    key.hash = hash;
    key.register_count = register_count;
    key.interpolator_mask = interface.interpolator_mask;
    key.param_gen_interpolator = interface.param_gen_interpolator;
    key.point_list = interface.point_list;
    key.rectangle_list = stage == ShaderStage::kVertex && interface.rectangle_list;
    return key;
}

size_t TranslationKeyHash::operator()(const TranslationKey& key) const {
    // The shifted fields overlap; equality alone decides identity.
    const uint64_t fields = (uint64_t{static_cast<uint32_t>(key.stage)} << 42) |
                            (uint64_t{key.rectangle_list} << 41) | (uint64_t{key.point_list} << 40) |
                            (uint64_t{key.param_gen_interpolator} << 24) |
                            (uint64_t{key.interpolator_mask} << 8) | key.register_count;
    // An unset param_gen_interpolator of 0xFFFFFFFF fills bits 24 to 55, hiding the stage and both
    // list flags. Such keys merely collide.
    return static_cast<size_t>(key.hash ^ fields * kGoldenRatio);
}

size_t InterfaceKeyHash::operator()(const InterfaceKey& key) const {
    return static_cast<size_t>(key.vertex_hash ^ key.pixel_hash * kGoldenRatio ^
                               (uint64_t{key.program_control} << 32 | key.context_misc));
}

ShaderCache::Interface ComputeInterface(const InterfaceInputs& inputs) {
    uint32_t count = inputs.pixel_register_bound;
    if (inputs.pixel_registers_indexed) {
        // With indexed registers the static bound can be too low, so the register field plus one
        // may raise it: program_control 0x40500 and a bound of 4 give 6.
        count = std::max(((inputs.program_control >> 8) & 0x3F) + 1, inputs.pixel_register_bound);
    }
    count = std::min(count, kMostInterpolators);
    // The clamp to 16 keeps this shift defined; a count of 6 gives 0x3F, and 0 gives an empty
    // mask.
    uint32_t mask = (1u << count) - 1;
    ShaderCache::Interface interface;
    if (inputs.program_control & 0x40000) {
        const uint32_t generated = (inputs.context_misc >> 8) & 0xFF;
        if (generated < count) {
            // The generated register is not fed by the vertex shader, so it leaves the mask:
            // register 2 turns 0x3F into 0x3B.
            mask &= ~(1u << generated);
            interface.param_gen_interpolator = generated;
        }
    }
    interface.interpolator_mask = mask & inputs.vertex_interpolators_written;
    return interface;
}

uint64_t ModificationWord(const TranslationKey& key, bool indexed, uint32_t register_bound) {
    const uint64_t dynamic =
        indexed ? std::max(uint64_t{key.register_count} + 1, uint64_t{register_bound}) & 0xFF : 0;
    uint64_t word = key.interpolator_mask & 0xFFFF;
    if (key.stage == ShaderStage::kPixel) {
        word |= dynamic << 32;
        if (key.param_gen_interpolator <= 15) {
            word |= uint64_t{1} << 40 | uint64_t{key.param_gen_interpolator} << 41 | uint64_t{key.point_list} << 45;
        }
        return word;
    }
    // The dynamic count sits at bit 17 here but at bit 32 for pixel shaders, so the stage must be
    // tested first.
    word |= dynamic << 17;
    if (key.rectangle_list) word |= 0xA00000000ull;  // the translator's rectangle-list vertex variant
    return word;
}

}  // namespace native
