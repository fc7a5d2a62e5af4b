// The texture-binding statistics (log texture bindings): the draws' repeats
// of the last draw's shaders and fetch constants, each binding's key against
// its fetch slot's last, the texture sets asked for and found, and their
// periodic text.
#include <algorithm>
#include <cstring>
#include <span>

#include <fmt/format.h>

#include "base/hash64.h"
#include "graphics/passes/draw_constants.h"
#include "graphics/passes/state.h"
#include "graphics/shader_cache/shader_cache.h"

namespace native {
namespace {

// Whether a stage's bindings read fetch constants whose words 0, 1, 4 and 5
// are as they were.
bool StageRepeats(const TranslatedShader* shader, const TranslatedShader* last,
                  const std::array<uint32_t, 32 * 6>& before, const kivo::graphics::RegisterFile& registers) {
    // Shaders are compared by address, and `last` is never dereferenced. A different shader ends
    // the check before any fetch constant is read.
    if (shader != last) return false;
    // Both draws lack this stage, which counts as a repeat, so a draw with no pixel shader can
    // still repeat in full.
    if (shader == nullptr) return true;
    // The index wraps to 32 slots of six words each: fetch constant 33 becomes slot 1 and compares
    // words 6, 7, 10 and 11. A change in words 2 or 3 alone still counts as the same.
    auto same = [&](uint32_t fetch_constant) {
        const uint32_t n = fetch_constant & 31;
        for (uint32_t word : {0u, 1u, 4u, 5u}) {
            if (before[6 * n + word] != registers[kFetchRegisters + 6 * n + word]) return false;
        }
        return true;
    };
    // Just the slots this shader names are compared, so a change in some other slot doesn't break
    // the repeat.
    for (const ShaderTexture& texture : shader->textures) {
        if (!same(texture.fetch_constant)) return false;
    }
    for (const ShaderSampler& sampler : shader->samplers) {
        if (!same(sampler.fetch_constant)) return false;
    }
    return true;
}

bool HasBindings(const TranslatedShader* shader) {
    return shader != nullptr && (!shader->textures.empty() || !shader->samplers.empty());
}

// The divisor is at least 1, so a report taken after no frames prints the plain count instead of
// dividing by zero.
double PerFrame(uint64_t count, uint64_t frames) {
    return static_cast<double>(count) / static_cast<double>(std::max<uint64_t>(1, frames));
}
double Percent(uint64_t count, uint64_t of) {
    return static_cast<double>(count) * 100.0 / static_cast<double>(std::max<uint64_t>(1, of));
}

// The size is tested before an insertion, so the map can hold one entry more than this before it
// is emptied.
constexpr size_t kMostViewsSeen = 1048576;

}  // namespace

// Compares the draw with the one before it, then records it as the next one's reference. The first
// draw adds to the total but has nothing to repeat.
void Passes::State::CountDrawBindings(const TranslatedShader* vertex, const TranslatedShader* pixel) {
    TextureBindingStats& t = texture_binding_stats;
    ++t.draws;
    if (HasBindings(vertex) || HasBindings(pixel)) ++t.draws_with_bindings;
    if (t.have_last_draw) {
        const bool vertex_repeats = StageRepeats(vertex, t.last_vertex, t.last_fetch, registers);
        const bool pixel_repeats = StageRepeats(pixel, t.last_pixel, t.last_fetch, registers);
        if (vertex_repeats) ++t.vertex_repeats;
        if (pixel_repeats) ++t.pixel_repeats;
        if (vertex_repeats && pixel_repeats) {
            ++t.repeats_ignoring_generations;
            // The strict count also needs an unchanged view generation, so it is never above the
            // one that ignores generations.
            if (t.last_generation == texture_cache.generation) ++t.repeats;
        }
    }
    t.have_last_draw = true;
    t.last_vertex = vertex;
    t.last_pixel = pixel;
    t.last_generation = texture_cache.generation;
    // All 192 words are kept, whichever slots the shaders read. This has to follow the comparisons
    // above, which need the previous draw's words.
    for (uint32_t i = 0; i < 32 * 6; ++i) t.last_fetch[i] = registers[kFetchRegisters + i];
}

// Builds a ten-word key from six words at `words` and four at `extra`, so both must be readable to
// that length. The generation stays outside the words and the hash, which lets a key be recognised
// across generations.
void Passes::State::CountBinding(bool view, uint32_t fetch, const uint32_t* words, const uint32_t* extra) {
    TextureBindingStats& t = texture_binding_stats;
    TextureBindingStats::SlotKey key;
    key.valid = true;
    std::memcpy(key.words.data(), words, 6 * sizeof(uint32_t));
    std::memcpy(key.words.data() + 6, extra, 4 * sizeof(uint32_t));
    key.generation = texture_cache.generation;
    TextureBindingStats::SlotKey& last = (view ? t.view_slots : t.sampler_slots)[fetch & 31];
    const bool same_key = last.valid && last.words == key.words;
    // Only the hash is remembered, so two keys that collide would count as one.
    const uint64_t hash = base::Hash64(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(key.words.data()), sizeof(key.words)));
    if (view) {
        ++t.views;
        if (same_key) {
            ++t.views_same_ignoring_generations;
            if (last.generation == key.generation) ++t.views_same;
        }
        // Emptying comes before the insertion, as it would invalidate the iterator used below.
        // Views seen earlier then count as new once more.
        if (t.views_seen.size() > kMostViewsSeen) t.views_seen.clear();
        auto [seen, added] = t.views_seen.try_emplace(hash, key.generation);
        if (!added) {
            // A key last seen in generation 7 and met in 8 isn't counted, but is restamped 8, so
            // its next use in 8 is.
            if (seen->second == key.generation) ++t.views_seen_this_generation;
            seen->second = key.generation;
        }
    } else {
        ++t.samplers;
        if (same_key) ++t.samplers_same;
        if (!t.samplers_seen_keys.insert(hash).second) ++t.samplers_seen;
    }
    // `last` refers to the slot itself, so this write must wait until the comparisons are done.
    last = key;
}

std::string Passes::TakeTextureBindings() {
    State& s = *state_;
    TextureBindingStats& t = s.texture_binding_stats;
    const GenerationEvents events = s.texture_cache.TakeGenerationEvents();
    const uint64_t f = t.frames;
    std::string text = fmt::format(
        "texture bindings: {:.1f} draws a frame ({:.1f} with textures or samplers), repeating the last draw's shaders "
        "and the fetch constants they read {:.1f}% ({:.1f}% ignoring generations; vertex stage {:.1f}%, pixel "
        "{:.1f}%); {:.1f} views a frame, the same as the fetch constant's last {:.1f}% ({:.1f}% ignoring "
        "generations), seen this generation {:.1f}%; {:.1f} samplers a frame, the same as the fetch constant's last "
        "{:.1f}%, seen before {:.1f}%; {:.1f} sets a frame, found this frame {:.1f}%; in {} frames, {} generations "
        "(frames with textures marked written {}, resolves changing an address's image {}), {} textures made",
        PerFrame(t.draws, f), PerFrame(t.draws_with_bindings, f), Percent(t.repeats, t.draws),
        Percent(t.repeats_ignoring_generations, t.draws), Percent(t.vertex_repeats, t.draws),
        Percent(t.pixel_repeats, t.draws), PerFrame(t.views, f), Percent(t.views_same, t.views),
        Percent(t.views_same_ignoring_generations, t.views), Percent(t.views_seen_this_generation, t.views),
        PerFrame(t.samplers, f), Percent(t.samplers_same, t.samplers), Percent(t.samplers_seen, t.samplers),
        PerFrame(t.sets, f), Percent(t.sets_found, t.sets), f, s.texture_cache.generation - t.generation_at_report,
        events.written_frames, events.resolve_pages, events.made);
    // The counters restart; what the next draws compare with stays.
    t.frames = t.draws = t.draws_with_bindings = 0;
    t.repeats = t.repeats_ignoring_generations = t.vertex_repeats = t.pixel_repeats = 0;
    t.views = t.views_same = t.views_same_ignoring_generations = t.views_seen_this_generation = 0;
    t.samplers = t.samplers_same = t.samplers_seen = 0;
    t.sets = t.sets_found = 0;
    // The next report prints the difference from here: 120 now and 150 then gives 30 generations.
    t.generation_at_report = s.texture_cache.generation;
    return text;
}

}  // namespace native
