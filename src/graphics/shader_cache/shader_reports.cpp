/*
 * Gathers diagnostics on the draws' shader lookups and formats them as text. CountDraw hashes a
 * draw's key fields into a vertex, a pixel and a combined record, compares them with the previous
 * draw's, and lets Note check the first two against tables kept for the session. The interface
 * report and the mismatch lines collect on their own. Each Take returns the text and resets the
 * counts of its interval, while the session tables live on.
 */
#include "graphics/shader_cache/shader_reports.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "base/hash64.h"

namespace native {
namespace {

template <size_t N>
uint64_t HashBytes(const uint8_t (&bytes)[N]) {
    return base::Hash64(std::span<const uint8_t>(bytes, N));
}

// Copying to bytes makes the hash cover exactly the 24 bytes of the six words.
uint64_t HashWords(const uint32_t (&words)[6]) {
    uint8_t bytes[24];
    std::memcpy(bytes, words, sizeof bytes);
    return HashBytes(bytes);
}

double Average(uint64_t count, uint64_t over) { return static_cast<double>(count) / static_cast<double>(over); }
double Percent(uint64_t count, uint64_t over) { return static_cast<double>(count) * 100.0 / static_cast<double>(over); }

}  // namespace

bool ShaderLookupStatistics::Note(std::unordered_map<uint64_t, ShaderSeen>& table, uint64_t record_hash,
                                  const uint32_t words[6], uint64_t microcode_hash, uint32_t patch_count,
                                  Stale& stale, std::optional<Sample>& sample) {
    // try_emplace leaves an existing entry untouched, so the microcode hash from the key's
    // previous draw is still there to compare with.
    auto [entry, inserted] = table.try_emplace(record_hash, ShaderSeen{microcode_hash, patch_count});
    if (inserted) return false;
    ShaderSeen& seen = entry->second;
    if (seen.microcode_hash != microcode_hash) {
        ++stale.keys;
        // A changed patch count offers an explanation for the new microcode. A key drawn with hash
        // A at count 3 and hash B at count 4 raises both counters; with the count still 3 it
        // raises only keys, and the first such case of the interval is kept as the sample.
        if (seen.patch_count != patch_count) {
            ++stale.with_patch;
        } else if (!sample) {
            Sample taken;
            std::copy(words, words + 6, taken.words);
            taken.old_hash = seen.microcode_hash;
            taken.new_hash = microcode_hash;
            sample = taken;
        }
        seen.microcode_hash = microcode_hash;
    }
    // Updated on every sighting, even when the microcode is the same, so the comparison above
    // spans only the time since this key was last drawn.
    seen.patch_count = patch_count;
    return true;
}

void ShaderLookupStatistics::CountDraw(const ShaderLookupFields& fields, bool patched_copy, uint64_t vertex_hash,
                                       uint64_t pixel_hash, uint32_t patch_count) {
    ++draws_;
    if (patched_copy) ++patched_draws_;

    // The patched_copy flag is part of the record, so one vertex object drawn with and without the
    // copy counts as two keys.
    const uint32_t vertex_record[6] = {fields.vertex_object,     fields.vertex_microcode, fields.vertex_size,
                                       fields.patched_for,       fields.bound_declaration, patched_copy ? 1u : 0u};
    const uint32_t pixel_record[6] = {fields.pixel_object, fields.pixel_microcode, fields.pixel_size, 0, 0, 0};
    const uint64_t hashes[2] = {HashWords(vertex_record), HashWords(pixel_record)};
    // Reduced to the same two flags as in MakeShaderLookupKey, so primitive types that share a
    // lookup key also share a record here.
    const uint64_t primitive_flags =
        (fields.primitive_type == 1 ? 1u : 0u) | (fields.primitive_type == 8 ? 2u : 0u);
    // The pieces fill all 32 bytes (8 + 8 + 4 + 4 + 8); no uninitialised byte reaches the hash.
    uint8_t whole[32];
    std::memcpy(whole, &hashes[0], 8);
    std::memcpy(whole + 8, &hashes[1], 8);
    std::memcpy(whole + 16, &fields.context_misc, 4);
    std::memcpy(whole + 20, &fields.program_control, 4);
    std::memcpy(whole + 24, &primitive_flags, 8);
    const uint64_t current[3] = {hashes[0], hashes[1], HashBytes(whole)};

    // False only until the first draw. Take leaves it set, so the first draw after a report is
    // compared with the last one before it.
    if (last_valid_) {
        if (current[0] == last_hashes_[0]) ++same_vertex_;
        if (current[1] == last_hashes_[1]) ++same_pixel_;
        if (current[2] == last_hashes_[2]) ++same_whole_;
    }
    if (Note(vertex_table_, current[0], vertex_record, vertex_hash, patch_count, stale_vertex_, vertex_sample_)) {
        ++seen_vertex_;
    }
    if (Note(pixel_table_, current[1], pixel_record, pixel_hash, patch_count, stale_pixel_, pixel_sample_)) {
        ++seen_pixel_;
    }
    if (!whole_set_.insert(current[2]).second) ++seen_whole_;
    std::copy(current, current + 3, last_hashes_);
    last_valid_ = true;
}

std::string ShaderLookupStatistics::Take(uint32_t patch_count) {
    // At least 1, so a report without frames or draws shows zeros instead of dividing by zero.
    const uint64_t frames = std::max<uint64_t>(frames_, 1);
    const uint64_t draws = std::max<uint64_t>(draws_, 1);
    std::string text = fmt::format(
        "shader lookups: {:.1f} draws a frame ({:.1f} with the patched copy); the same keys as the last draw: vertex "
        "{:.1f}%, pixel {:.1f}%, whole lookup {:.1f}%; seen before: vertex {:.1f}%, pixel {:.1f}%, whole lookup "
        "{:.1f}%; stale (seen, microcode changed): vertex {} ({} with a patch between), pixel {} ({} with a patch "
        "between); {} vertex shader patches; keys this session: vertex {}, pixel {}, whole lookups {}",
        Average(draws_, frames), Average(patched_draws_, frames), Percent(same_vertex_, draws),
        Percent(same_pixel_, draws), Percent(same_whole_, draws), Percent(seen_vertex_, draws),
        Percent(seen_pixel_, draws), Percent(seen_whole_, draws), stale_vertex_.keys, stale_vertex_.with_patch,
        stale_pixel_.keys, stale_pixel_.with_patch, patch_count - patches_at_report_, vertex_table_.size(),
        pixel_table_.size(), whole_set_.size());
    const std::pair<const char*, const std::optional<Sample>*> samples[] = {{"vertex", &vertex_sample_},
                                                                             {"pixel", &pixel_sample_}};
    for (const auto& [stage, sample] : samples) {
        // The pointer leads to an optional: one dereference tests for a sample, two reach it.
        if (!*sample) continue;
        const Sample& s = **sample;
        text += fmt::format(
            "; stale {} sample without a patch: object {:08X} microcode {:08X} size {} patched for {} declaration {} "
            "copy {}, hash {:016X} then {:016X}",
            stage, s.words[0], s.words[1], s.words[2], s.words[3], s.words[4], s.words[5], s.old_hash, s.new_hash);
    }
    // Only the interval's counts restart. The tables and the whole set stay, so "seen before"
    // means seen at any time in the session.
    frames_ = draws_ = patched_draws_ = 0;
    same_vertex_ = same_pixel_ = same_whole_ = 0;
    seen_vertex_ = seen_pixel_ = seen_whole_ = 0;
    stale_vertex_ = stale_pixel_ = Stale{};
    vertex_sample_.reset();
    pixel_sample_.reset();
    patches_at_report_ = patch_count;
    return text;
}

void InterfaceReport::Note(uint64_t pixel_hash, const ShaderCache::Interface& interface, uint32_t program_control) {
    if (interface.param_gen_interpolator <= 15) param_gen_[pixel_hash] |= 1u << interface.param_gen_interpolator;
    // Draws with parameter generation on go to the high half. A mask of 0x3B with the bit set and
    // 0x3F without it add up to 003B003F in the report.
    const uint64_t shift = (program_control & 0x40000) ? 16 : 0;
    // Masks accumulate over draws, and operator[] starts a new shader at 0, so a shader that
    // shares no interpolators is still listed.
    interpolators_[pixel_hash] |= uint64_t{interface.interpolator_mask} << shift;
}

std::string InterfaceReport::Take() {
    std::string text;
    for (const auto& [hash, mask] : param_gen_) text += fmt::format(" ps {:016X} param gen in {:04X};", hash, mask);
    for (const auto& [hash, mask] : interpolators_) {
        text += fmt::format(" ps {:016X} interpolators {:08X};", hash, mask);
    }
    param_gen_.clear();
    interpolators_.clear();
    return text;
}

void DeclarationLines::Add(const DeclarationMismatch& m) {
    // Lines past the limit are dropped, so a report shows the first six mismatches since the last
    // Take.
    if (lines_.size() >= kMostLines) return;
    lines_.push_back(fmt::format(
        "vs object {:08X} patched for {} ({:016X}), bound declaration {:08X} id {}; this draw patched {}; last patch: "
        "object {:08X} declaration {:08X} id {}",
        m.vertex_object, m.patched_for, m.vertex_hash, m.bound_declaration, m.bound_id, m.this_draw_patched,
        m.last_patch_object, m.last_patch_declaration, m.last_patch_id));
}

// Leaves an empty list behind, which makes full() false again.
std::vector<std::string> DeclarationLines::Take() { return std::exchange(lines_, {}); }

}  // namespace native
