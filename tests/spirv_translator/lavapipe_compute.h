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

}  // namespace spirv_translator_test
