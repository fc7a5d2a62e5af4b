// The draws' shader lookups by what they read of the title's shader objects
// (addresses, microcode addresses and sizes, declarations, two registers),
// so that a draw whose shaders are known needs no microcode hashing: an
// open-addressing table kept at most half full, plus the last lookup.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/shader_cache/shader_cache.h"

namespace native {

// One draw's shaders and interface.
struct ShaderLookup {
    const TranslatedShader* vertex = nullptr;  // null when the cache has none
    const TranslatedShader* pixel = nullptr;   // null without a pixel shader or when the cache has none
    ShaderCache::Interface interface{};        // with the draw's point_list and rectangle_list
    uint64_t vertex_hash = 0;
    uint64_t pixel_hash = 0;  // 0 without a pixel shader
};

// Whether a lookup may be kept: it has its vertex shader, and its pixel
// shader unless the draw has no pixel shader object.
inline bool IsCompleteLookup(const ShaderLookup& lookup, bool has_pixel_object) {
    return lookup.vertex && (!has_pixel_object || lookup.pixel);
}

// The twelve words a lookup is keyed by.
struct ShaderLookupKey {
    std::array<uint32_t, 12> words{};
    bool operator==(const ShaderLookupKey&) const = default;
};

// The fields the draw path reads for a key.
struct ShaderLookupFields {
    uint32_t vertex_object = 0;
    uint32_t vertex_microcode = 0;  // the object's microcode address word
    uint32_t vertex_size = 0;       // bytes
    uint32_t patched_for = 0;       // the declaration id the microcode in use was patched for
    uint32_t bound_declaration = 0;  // the bound declaration's id
    uint32_t pixel_object = 0;       // 0 without a pixel shader
    uint32_t pixel_microcode = 0;
    uint32_t pixel_size = 0;
    uint32_t program_control = 0;  // register 0x2180
    uint32_t context_misc = 0;     // register 0x2181
    uint32_t primitive_type = 0;
};
ShaderLookupKey MakeShaderLookupKey(const ShaderLookupFields& fields);

class ShaderLookupTable {
public:
    using Key = ShaderLookupKey;
    static constexpr uint32_t kFirstSlotCount = 1024;

    // The home slot of a key among `slot_count` slots (a power of two).
    static uint32_t SlotIndex(const ShaderLookupKey& key, uint32_t slot_count);

    // The stored lookup of the key, or null.
    const ShaderLookup* Find(const ShaderLookupKey& key) const;
    // Inserts a key known to be absent, first growing the table when it
    // would be more than half full. Entries are never removed.
    void Add(const ShaderLookupKey& key, const ShaderLookup& lookup);

    uint32_t slot_count() const { return static_cast<uint32_t>(slots_.size()); }
    uint32_t count() const { return count_; }

private:
    struct Slot {
        ShaderLookupKey key{};
        bool occupied = false;
        ShaderLookup lookup{};
    };
    uint32_t ProbeFor(const ShaderLookupKey& key) const;

    std::vector<Slot> slots_;
    uint32_t count_ = 0;
};

// The table with the last lookup in front of it, as a draw uses them when
// shader lookups are cached, the draw does not use the library's patched
// copy and the lookup statistics are off; other draws compute their lookup
// through the shader cache directly.
class ShaderLookups {
public:
    // The key's lookup: the last one when the key repeats, else the table's,
    // else compute() (which asks the shader cache), added when complete.
    template <class Compute>
    ShaderLookup Lookup(const ShaderLookupKey& key, bool has_pixel_object, Compute&& compute) {
        if (last_valid_ && last_key_ == key) return last_;
        ShaderLookup lookup;
        if (const ShaderLookup* found = table_.Find(key)) {
            lookup = *found;
        } else {
            lookup = compute();
            if (IsCompleteLookup(lookup, has_pixel_object)) table_.Add(key, lookup);
        }
        last_key_ = key;
        last_ = lookup;
        last_valid_ = IsCompleteLookup(lookup, has_pixel_object);
        return lookup;
    }

    const ShaderLookupTable& table() const { return table_; }

private:
    ShaderLookupTable table_;
    ShaderLookupKey last_key_{};
    ShaderLookup last_{};
    bool last_valid_ = false;
};

}  // namespace native
