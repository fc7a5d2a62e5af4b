// Runs a compute module on Mesa's software Vulkan driver, headless, with the
// translator's resource layout: guest memory at set 0 binding 0 and the
// system, boolean and loop, and fetch constants at set 1 bindings 0, 3 and 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spirv_translator_test {

struct ComputeRun {
    bool ran = false;
    std::string error;                 // why it did not run
    std::vector<uint32_t> guest_words;  // the guest memory after the dispatch
    std::vector<std::vector<uint32_t>> bindings;  // each binding's words after it
};

// One invocation of the module; guest_words is the guest memory it starts
// with, bool_loop_constants the 40 words of that block.
ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<uint32_t> guest_words,
                                const std::vector<uint32_t>& bool_loop_constants);
// The same with guest memory split over 2 or 4 bindings, one buffer each.
ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<std::vector<uint32_t>> bindings,
                                const std::vector<uint32_t>& bool_loop_constants);

// The constant blocks and the dispatch of a run; empty blocks are zeros.
struct ComputeInputs {
    std::vector<uint32_t> system_constants;  // 126 words
    std::vector<uint32_t> bool_loop_constants = std::vector<uint32_t>(40, 0);
    std::vector<uint32_t> fetch_constants;   // 192 words
    uint32_t invocations = 1;                // gl_GlobalInvocationID.x from 0
    std::vector<uint32_t> float_constants;   // set 1 binding 1; empty: one zero vector
};
ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<std::vector<uint32_t>> bindings,
                                const ComputeInputs& inputs);
// The device's maximum storage buffer range in bytes, 0 without a device.
uint32_t LavapipeMaxStorageBufferRange();
// The same with the float constants block (set 1 binding 1) holding exactly
// these words.
ComputeRun RunComputeOnLavapipe(const std::vector<uint32_t>& module, std::vector<uint32_t> guest_words,
                                const std::vector<uint32_t>& bool_loop_constants,
                                const std::vector<uint32_t>& float_constants);

}  // namespace spirv_translator_test
