// Comparing the logic of two boots into the race (boot_render_world.h), one
// with frames of a whole tick (every pass a logic pass) and one paced with
// render-only passes between the ticks.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <vector>

#include "boot_render_world.h"

namespace game_boot_test {

// The passes up to the game's shut-down (begun before the test posted it):
// after it the pacer goes on with the frames the shut-down's passes leave.
inline std::vector<const BootRenderPass*> UntilTheEnd(const BootRenderRun& run) {
    std::vector<const BootRenderPass*> passes;
    for (const BootRenderPass& p : run.passes)
        if (p.before_end) passes.push_back(&p);
    return passes;
}

// After logic pass `paced_pass` of `paced` and `tick_pass` of `ticks`: both
// kept the logic's records or neither, and those records are equal word for
// word. `memories` counts the passes compared.
inline void ExpectTheSameLogicRecords(const BootRenderRun& paced, const BootRenderPass& paced_pass,
                                      const BootRenderRun& ticks, const BootRenderPass& tick_pass, size_t& memories) {
    ASSERT_EQ(paced_pass.memory < 0, tick_pass.memory < 0);
    if (paced_pass.memory < 0) return;
    ++memories;
    const auto& a = paced.logic_memory[static_cast<size_t>(paced_pass.memory)];
    const auto& b = ticks.logic_memory[static_cast<size_t>(tick_pass.memory)];
    for (size_t m = 0; m < paced.logic_blocks.size(); ++m)
        ASSERT_EQ(a[m], b[m]) << "the record at 0x" << std::hex << paced.logic_blocks[m];
}

inline constexpr size_t kNoLogicPass = ~size_t{0};

// The one logic pass whose submissions may differ between the two boots:
// the first logic pass (its index among the logic passes of `passes`) after
// the first render-only pass that records into a bucket no pass before it
// recorded into. That is the race overlays' first recording when the pacing
// puts it on a render-only pass: the recording keeps the camera mode it
// recorded for, which its next recording reads, so the overlays' next
// recording, on that logic pass, submits as the tick's second one does.
// kNoLogicPass when every bucket is first recorded on a logic pass.
inline size_t LogicPassAfterTheFirstRenderOnlyRecording(const std::vector<const BootRenderPass*>& passes) {
    std::set<uint32_t> recorded;
    bool found = false;
    size_t logic = 0;
    for (const BootRenderPass* p : passes) {
        if (p->logic) {
            if (found) return logic;
            ++logic;
        } else if (!found) {
            for (const uint32_t bucket : p->buckets) found = found || !recorded.contains(bucket);
        }
        recorded.insert(p->buckets.begin(), p->buckets.end());
    }
    return kNoLogicPass;
}

}  // namespace game_boot_test
