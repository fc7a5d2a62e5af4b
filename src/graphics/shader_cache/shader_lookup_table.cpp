/*
 * Stores finished shader lookups in a linear-probing hash table whose size is a power of two. A
 * draw's fields become a twelve-word key, SlotIndex gives its home slot, and ProbeFor walks from
 * there to the key or the first free slot, which serves both Find and Add. Growing moves the
 * entries, so a pointer from Find lasts only until the next Add.
 */
#include "graphics/shader_cache/shader_lookup_table.h"

#include <algorithm>

namespace native {
namespace {

constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ull;

}  // namespace

ShaderLookupKey MakeShaderLookupKey(const ShaderLookupFields& fields) {
    // Only types 1 and 8 are told apart; types 4 and 5, for example, both give 0 and share a key.
    const uint32_t primitive_flags = (fields.primitive_type == 1 ? 1u : 0u) | (fields.primitive_type == 8 ? 2u : 0u);
    return ShaderLookupKey{{fields.vertex_object, fields.vertex_microcode, fields.vertex_size, fields.patched_for,
                            fields.bound_declaration, fields.pixel_object, fields.pixel_microcode, fields.pixel_size,
                            fields.program_control, fields.context_misc, primitive_flags, 0}};
}

uint32_t ShaderLookupTable::SlotIndex(const ShaderLookupKey& key, uint32_t slot_count) {
    uint64_t h = 0;
    for (size_t i = 0; i < 6; ++i) {
        const uint64_t pair = uint64_t{key.words[2 * i]} | uint64_t{key.words[2 * i + 1]} << 32;
        h = (i == 0 ? pair : h ^ pair) * kGoldenRatio;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h & (slot_count - 1));
}

uint32_t ShaderLookupTable::ProbeFor(const ShaderLookupKey& key) const {
    const uint32_t mask = slot_count() - 1;
    uint32_t index = SlotIndex(key, slot_count());
    while (slots_[index].occupied && !(slots_[index].key == key)) index = (index + 1) & mask;
    return index;
}

const ShaderLookup* ShaderLookupTable::Find(const ShaderLookupKey& key) const {
    // Before the first Add there are no slots, and probing would index an empty vector.
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[ProbeFor(key)];
    return slot.occupied ? &slot.lookup : nullptr;
}

void ShaderLookupTable::Add(const ShaderLookupKey& key, const ShaderLookup& lookup) {
    // With 1024 slots the 512th key still fits (2 * 511 + 2 = 1024); the 513th doubles the table.
    // The free half is what ends ProbeFor's loop.
    if (uint64_t{slot_count()} < 2 * uint64_t{count_} + 2) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(2 * old.size(), kFirstSlotCount), Slot{});
        for (const Slot& slot : old) {
            // Home slots depend on the slot count, so each key is probed anew.
            if (slot.occupied) slots_[ProbeFor(slot.key)] = slot;
        }
    }
    Slot& slot = slots_[ProbeFor(key)];
    slot.key = key;
    slot.occupied = true;
    slot.lookup = lookup;
    ++count_;
}

}  // namespace native
