// A recording stand-in for the passes' operations that the renderer calls,
// linked into the CPU suite in place of the passes' own sources (their
// constructor and setters are the real ones). Each call is logged as a line
// of its name and arguments; the answers are set by the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan.h"

namespace renderer_test {

struct FakePasses {
    std::vector<std::string> calls;  // e.g. "BeginTiling 0x40000010"
    // The answers.
    bool init_result = true;
    VkExtent2D picture{1280, 720};
    VkCommandBuffer uploads = VK_NULL_HANDLE;
    // What TakeStats hands out (and restarts).
    native::PassStats stats{};
    // What main_view_pixel_shaders hands out.
    std::vector<uint64_t> pixel_shaders;
    // What the shader reports' takes hand out (each emptied by its take).
    std::string shader_lookups, interfaces;
    std::vector<std::string> declaration_lines;
    // What the mirror diagnostics' and the draw watch's takes hand out
    // (each emptied by its take).
    std::string mirror_by_tick, clobbers, late_writes, mirror_changes, index_ranges, texture_bindings;
    std::vector<std::string> watch_lines;
    uint64_t watch_changed = 0, watch_watched = 0;
    // What the buffers' command note was handed, one line per call.
    std::vector<std::string> buffer_notes;
};

// The one record of the process; reset by each test.
FakePasses& Fake();
void ResetFake();

}  // namespace renderer_test
