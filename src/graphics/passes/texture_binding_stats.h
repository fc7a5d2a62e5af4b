// The texture-binding statistics, counted while log texture bindings is on:
// how often a draw repeats the last draw's shaders and the fetch constants
// they read, how often a binding's view or sampler key is the fetch
// constant's last, and how many texture sets a frame asks for and finds.
// Reported and zeroed by Passes::TakeTextureBindings.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace native {

struct TranslatedShader;

struct TextureBindingStats {
    uint64_t frames = 0;
    uint64_t draws = 0, draws_with_bindings = 0;
    uint64_t repeats = 0, repeats_ignoring_generations = 0, vertex_repeats = 0, pixel_repeats = 0;
    uint64_t views = 0, views_same = 0, views_same_ignoring_generations = 0, views_seen_this_generation = 0;
    uint64_t samplers = 0, samplers_same = 0, samplers_seen = 0;
    uint64_t sets = 0, sets_found = 0;
    uint64_t generation_at_report = 0;

    // The last draw: its shaders, the view generation then and the 32 fetch
    // constants as they stood.
    bool have_last_draw = false;
    const TranslatedShader* last_vertex = nullptr;
    const TranslatedShader* last_pixel = nullptr;
    uint64_t last_generation = 0;
    std::array<uint32_t, 32 * 6> last_fetch{};

    // Per fetch slot, views and samplers apart: the last key (the six fetch
    // words, then the view type or the four filter overrides) and the view
    // generation it came with.
    struct SlotKey {
        bool valid = false;
        std::array<uint32_t, 10> words{};
        uint64_t generation = 0;
    };
    std::array<SlotKey, 32> view_slots{}, sampler_slots{};
    // Views' key hashes with the generation they were last seen in (emptied
    // past 1,048,576 entries); samplers' key hashes seen.
    std::unordered_map<uint64_t, uint64_t> views_seen;
    std::unordered_set<uint64_t> samplers_seen_keys;
};

}  // namespace native
