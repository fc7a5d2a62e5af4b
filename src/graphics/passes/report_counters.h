// The counters of the renderer's periodic report that the draws, resolves,
// mirror copies, texture cache and shader cache keep between two reports.
// Each group names the part that counts it; a group whose part is not built
// yet stays at zero, and the report shows zeros for it. Examples are the
// values of one occurrence the counting part chose to keep.
#pragma once

#include <array>
#include <cstdint>

#include "native/register_reader.h"

namespace native {

// The draw translation's reasons for a failed draw, in the report's order;
// the last one ("inline vertex space full") is the inline draws' own count.
inline constexpr uint32_t kDrawFailureReasons = 8;
inline constexpr const char* kDrawFailureNames[kDrawFailureReasons] = {
    "no target",           "no vertex shader", "shader translation", "no index buffer",
    "constants ring full", "texture set layout", "texture set",      "inline vertex space full"};

// The inline draws' primitive types, in the report's order: triangle lists,
// triangle strips, rectangle lists, quad lists.
inline constexpr uint32_t kInlinePrimitiveKinds = 4;

// Counted by the draw translation.
struct DrawCounters {
    uint64_t drawn = 0;
    // The first seven reasons; the eighth is PassStats::inline_space_full.
    std::array<uint64_t, kDrawFailureReasons - 1> failed{};
    uint64_t failed_without_reason = 0;  // no shader module, layout or pipeline
    uint64_t mismatched_samples = 0, depth_bias = 0, equal_depth_test = 0;
    uint64_t ps_param_gen = 0;
    uint64_t patched_copy = 0;
    std::array<uint64_t, kInlinePrimitiveKinds> inline_by_kind{};

    uint64_t indices_outside = 0;
    struct {
        uint32_t lowest = 0, highest = 0, min_index = 0, max_index = 0;
    } indices_example;

    uint64_t other_declaration = 0, patched_in_call = 0;
    struct {
        uint32_t declaration = 0, bound = 0;
    } declaration_example;

    uint64_t base_vertex_differs = 0;
    struct {
        int64_t base_vertex = 0, index_offset = 0;
    } base_vertex_example;

    uint64_t past_fetch_size = 0;
    struct {
        uint32_t address = 0, size = 0, needed = 0, vertex = 0, stride = 0;
    } fetch_example;

    uint64_t invisible = 0;
    struct {
        int32_t viewport_x = 0, viewport_y = 0, viewport_width = 0, viewport_height = 0;
        int32_t scissor_x = 0, scissor_y = 0, scissor_width = 0, scissor_height = 0;
    } invisible_example;

    // With skip repeated state: draws following another draw, and what of
    // the last draw's state each repeated.
    uint64_t following = 0;
    uint64_t same_viewport = 0, same_scissor = 0, same_depth_bias = 0, same_blend_constants = 0,
             same_pipeline = 0, same_sets = 0, same_sets_and_offsets = 0, same_index_binding = 0,
             same_index_buffer_and_type = 0;
};

// Counted by the resolves.
struct ResolveCounters {
    uint64_t done = 0;
    uint64_t skipped = 0;
    uint64_t unknown_flags = 0;
    uint32_t unknown_flags_example = 0;
    uint64_t tiled = 0;
};

// Counted by the draw-time mirror copies: bytes found unchanged and not
// copied, and with verify mirror the ranges checked against guest memory.
struct MirrorCounters {
    uint64_t bytes_unchanged = 0;
    uint64_t ranges_checked = 0, ranges_differed = 0, bytes_differed = 0;
    struct {
        bool index = false;
        uint32_t address = 0, size = 0;
    } differed_example;
};

// Counted by the texture cache; textures and samplers are current totals.
struct TextureCounters {
    uint64_t textures = 0, samplers = 0;
    uint64_t loaded = 0, reloaded = 0, bytes_loaded = 0;
    uint64_t deferred = 0;
    uint64_t unsupported = 0;
    int64_t unsupported_format = -1, unsupported_dimension = -1;  // -1: no example
    uint64_t other_dimension = 0;
    uint64_t resolve_lookups = 0, resolve_other_size = 0;
    uint64_t memcpy_writes = 0, marked_written = 0;
    uint64_t changed_unrecorded = 0;
    uint32_t changed_example_address = 0;
    uint64_t changed_example_age = 0;  // frames since its first load
    bool view_example_kept = false;
    struct {
        uint32_t format = 0, dimension = 0, width = 0, height = 0, view_type = 0;
    } view_example;
};

// The shader cache's totals for the run (never restarted).
struct ShaderTotals {
    uint64_t translated = 0, failed = 0, from_disk_cache = 0;
};

}  // namespace native
