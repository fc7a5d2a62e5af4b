// The current frame's expensive work: texture loading and hashing, marking
// textures written, shader translations and pipeline creations. Their owners
// add to it on the render thread; the frame end reads it for the long-frame
// line and zeroes it after each presented frame.
#pragma once

#include <cstdint>

namespace native {

struct FrameCosts {
    int64_t texture_load_ns = 0;
    uint32_t textures_loaded = 0;
    uint64_t texture_bytes = 0;
    int64_t texture_hash_ns = 0;
    int64_t mark_written_ns = 0;
    int64_t shader_translate_ns = 0;
    uint32_t shaders_translated = 0;
    int64_t pipeline_create_ns = 0;
    uint32_t pipelines_created = 0;
};

// The one record of the process (render thread only).
extern FrameCosts frame_costs;

}  // namespace native
