// The diagnostics around the draws' shader lookups: statistics of whether a
// key of the shader objects' fields would ever answer a shader whose
// microcode changed, the interpolators and parameter generation pixel
// shaders are drawn with, and the vertex declaration mismatch lines. Each
// is taken as report text, which starts its counting again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/shader_cache/shader_cache.h"
#include "graphics/shader_cache/shader_lookup_table.h"

namespace native {

// What the statistics keep of a key: the microcode it last answered, and the
// count of vertex shader patches then.
struct ShaderSeen {
    uint64_t microcode_hash = 0;
    uint32_t patch_count = 0;
};

class ShaderLookupStatistics {
public:
    // One frame begun while the statistics are on.
    void CountFrame() { ++frames_; }
    // One draw: its key's fields, whether it uses the library's patched copy,
    // its microcode hashes and the library's current count of vertex shader
    // patches.
    void CountDraw(const ShaderLookupFields& fields, bool patched_copy, uint64_t vertex_hash, uint64_t pixel_hash,
                   uint32_t patch_count);
    // The report text; the counts and samples start again and the patch
    // count is remembered for the next report.
    std::string Take(uint32_t patch_count);

private:
    struct Sample {
        uint32_t words[6] = {};
        uint64_t old_hash = 0;
        uint64_t new_hash = 0;
    };
    struct Stale {
        uint64_t keys = 0;
        uint64_t with_patch = 0;
    };
    // Counts one record against its table; returns whether it was seen.
    bool Note(std::unordered_map<uint64_t, ShaderSeen>& table, uint64_t record_hash, const uint32_t words[6],
              uint64_t microcode_hash, uint32_t patch_count, Stale& stale, std::optional<Sample>& sample);

    uint64_t frames_ = 0, draws_ = 0, patched_draws_ = 0;
    uint64_t same_vertex_ = 0, same_pixel_ = 0, same_whole_ = 0;
    uint64_t seen_vertex_ = 0, seen_pixel_ = 0, seen_whole_ = 0;
    Stale stale_vertex_{}, stale_pixel_{};
    std::optional<Sample> vertex_sample_, pixel_sample_;
    uint32_t patches_at_report_ = 0;
    // Kept for the session.
    std::unordered_map<uint64_t, ShaderSeen> vertex_table_, pixel_table_;
    std::unordered_set<uint64_t> whole_set_;
    uint64_t last_hashes_[3] = {};
    bool last_valid_ = false;
};

// The interpolators of each pixel shader drawn, and the parameter-generation
// interpolators, by pixel shader hash.
class InterfaceReport {
public:
    void Note(uint64_t pixel_hash, const ShaderCache::Interface& interface, uint32_t program_control);
    // " ps <hash> param gen in <mask>;" for each, then " ps <hash>
    // interpolators <mask>;" for each, in ascending hash order; both emptied.
    std::string Take();

private:
    std::map<uint64_t, uint32_t> param_gen_;
    std::map<uint64_t, uint64_t> interpolators_;
};

// A draw whose vertex shader was patched for another declaration than the
// bound one and that cannot use the patched copy.
struct DeclarationMismatch {
    uint32_t vertex_object = 0;
    uint32_t patched_for = 0;
    uint64_t vertex_hash = 0;
    uint32_t bound_declaration = 0;  // the object's guest address
    uint32_t bound_id = 0;
    bool this_draw_patched = false;
    uint32_t last_patch_object = 0;
    uint32_t last_patch_declaration = 0;
    uint32_t last_patch_id = 0;
};

// Up to six mismatch lines between two reports.
class DeclarationLines {
public:
    static constexpr size_t kMostLines = 6;
    // Whether the lines are complete: a full list takes no more, so the
    // caller need not gather a line's words.
    bool full() const { return lines_.size() >= kMostLines; }
    void Add(const DeclarationMismatch& mismatch);
    std::vector<std::string> Take();

private:
    std::vector<std::string> lines_;
};

}  // namespace native
