// Draw watching: a snapshot of what each main-view draw feeds the GPU apart
// from vertices and textures (its constant blocks, the fetch constant words
// its shaders use, its pipeline key), compared with the same draw's snapshot
// of the previous frame. With the camera still only flickering draws should
// change; each changed draw gives one line naming the words that changed.
#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/passes/draw_constants.h"
#include "graphics/passes/state.h"
#include "graphics/shader_cache/shader_cache.h"

namespace native {
namespace {

constexpr uint32_t kSystemWords = 128;
constexpr uint32_t kBoolLoopWords = 40;
constexpr uint32_t kFetchWords = 192;
constexpr uint32_t kFetchConstants = 32;
constexpr uint32_t kVertexFetchConstants = 96;
constexpr size_t kDetailsShown = 4;
constexpr size_t kLinesWithFilter = 200;
constexpr size_t kLinesWithoutFilter = 40;

// Float words differ when they are unequal by more than a thousandth of the
// old value (or of 1 for small values), so rounding noise is not reported.
bool FloatsDiffer(uint32_t old_word, uint32_t new_word) {
    const float old_value = std::bit_cast<float>(old_word);
    const float new_value = std::bit_cast<float>(new_word);
    return old_value != new_value && std::fabs(old_value - new_value) > 0.001f * std::max(std::fabs(old_value), 1.0f);
}

// One input's changes, "" when nothing changed or there was nothing before.
// With registers the words are four floats per register in the list's order.
std::string DescribeChange(const char* name, const std::vector<uint32_t>& old_words,
                           const std::vector<uint32_t>& new_words, const std::vector<uint32_t>* registers) {
    if (old_words.empty()) return {};
    const size_t words = std::min(old_words.size(), new_words.size());
    uint64_t count = 0;
    std::string details;
    for (size_t w = 0; w < words; ++w) {
        const uint32_t before = old_words[w], after = new_words[w];
        if (registers == nullptr) {
            if (before == after) continue;
            if (count++ < kDetailsShown) details += fmt::format(" word {} {:08X}->{:08X}", w, before, after);
        } else {
            if (!FloatsDiffer(before, after)) continue;
            if (count++ < kDetailsShown) {
                const uint32_t reg = w / 4 < registers->size() ? (*registers)[w / 4] : static_cast<uint32_t>(w / 4);
                details += fmt::format(" c{}.{} {:.4g}->{:.4g}", reg, "xyzw"[w % 4], std::bit_cast<float>(before),
                                       std::bit_cast<float>(after));
            }
        }
    }
    if (count == 0) return {};
    return fmt::format("; {} ({} words):{}", name, count, details);
}

// The fetch constants area with every word the draw's shaders do not use
// set to 0: the six words of each texture's fetch constant, the two words of
// each vertex fetch constant the vertex shader reads.
std::vector<uint32_t> UsedFetchWords(const uint32_t* fetch, const TranslatedShader* vertex,
                                     const TranslatedShader* pixel) {
    std::vector<uint32_t> used(kFetchWords, 0);
    for (const TranslatedShader* shader : {vertex, pixel}) {
        if (shader == nullptr) continue;
        for (const ShaderTexture& texture : shader->textures) {
            if (texture.fetch_constant >= kFetchConstants) continue;
            for (uint32_t w = 6 * texture.fetch_constant; w < 6 * texture.fetch_constant + 6; ++w) used[w] = fetch[w];
        }
    }
    if (vertex != nullptr) {
        for (uint32_t i = 0; i < kVertexFetchConstants; ++i) {
            if ((vertex->vertex_fetch_constants[i / 32] >> (i % 32) & 1) == 0) continue;
            used[2 * i] = fetch[2 * i];
            used[2 * i + 1] = fetch[2 * i + 1];
        }
    }
    return used;
}

std::vector<uint32_t> Words(const uint32_t* words, size_t count) {
    return words == nullptr ? std::vector<uint32_t>{} : std::vector<uint32_t>(words, words + count);
}

}  // namespace

void Passes::State::WatchDraw(const TranslatedShader* vertex, const TranslatedShader* pixel, uint32_t index_address,
                              uint32_t index_count, const uint8_t* pipeline_key, size_t pipeline_key_size,
                              const uint32_t* system, const uint32_t* vertex_floats, const uint32_t* pixel_floats,
                              const uint32_t* bool_loop, const uint32_t* fetch) {
    const uint64_t vertex_hash = vertex != nullptr ? vertex->hash : 0;
    const uint64_t pixel_hash = pixel != nullptr ? pixel->hash : 0;
    // The draw path asks only for the filtered pixel shader's draws; others
    // are neither counted nor compared.
    if (switches.watch_pixel_shader != 0 && pixel_hash != switches.watch_pixel_shader) return;
    const uint32_t occurrence = watch_occurrences[{vertex_hash, pixel_hash, index_address, index_count}]++;

    const std::vector<uint32_t> vertex_registers = FloatRegisters(vertex);
    const std::vector<uint32_t> pixel_registers = FloatRegisters(pixel);
    WatchedDraw now;
    now.frame = frames_ended;
    now.system = Words(system, kSystemWords);
    now.vertex_floats = Words(vertex_floats, 4 * vertex_registers.size());
    now.pixel_floats = pixel != nullptr ? Words(pixel_floats, 4 * pixel_registers.size()) : std::vector<uint32_t>{};
    now.bool_loop = Words(bool_loop, kBoolLoopWords);
    now.fetch = fetch != nullptr ? UsedFetchWords(fetch, vertex, pixel) : std::vector<uint32_t>{};
    if (pipeline_key != nullptr) now.pipeline.assign(pipeline_key, pipeline_key + pipeline_key_size);
    ++watch_watched;

    const auto [entry, created] =
        watched_draws.try_emplace({vertex_hash, pixel_hash, index_address, index_count, occurrence});
    WatchedDraw& before = entry->second;
    if (!created && before.frame + 1 == now.frame) {
        std::string change =
            DescribeChange("system", before.system, now.system, nullptr) +
            DescribeChange("vertex floats", before.vertex_floats, now.vertex_floats, &vertex_registers) +
            DescribeChange("pixel floats", before.pixel_floats, now.pixel_floats, &pixel_registers) +
            DescribeChange("bool/loop", before.bool_loop, now.bool_loop, nullptr) +
            DescribeChange("fetch (used)", before.fetch, now.fetch, nullptr);
        if (before.pipeline != now.pipeline) change += "; pipeline";
        if (!change.empty()) {
            ++watch_changed;
            const size_t cap = switches.watch_pixel_shader != 0 ? kLinesWithFilter : kLinesWithoutFilter;
            if (watch_lines.size() < cap) {
                watch_lines.push_back(fmt::format("vs {:016X} ps {:016X} indices {:08X} x{} #{}{}", vertex_hash,
                                                  pixel_hash, index_address, index_count, occurrence, change));
            }
        }
    }
    before = std::move(now);
}

std::vector<std::string> Passes::TakeWatchLines(uint64_t& changed, uint64_t& watched) {
    State& s = *state_;
    changed = s.watch_changed;
    watched = s.watch_watched;
    s.watch_changed = s.watch_watched = 0;
    return std::exchange(s.watch_lines, {});
}

}  // namespace native
