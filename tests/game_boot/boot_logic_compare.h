// Comparing the logic of two boots into the race (boot_render_world.h), one
// with frames of a whole tick (every pass a logic pass) and one paced with
// render-only passes between the ticks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

// Two boots that should be the same to the byte: the same passes of the
// same kinds, recordings and modules' states, the same device calls and
// device record after every replayed frame (ExpectSameFrames), and the same
// logic records after each of the race's ticks (ExpectSameLogic).
inline void ExpectSameFrames(const BootRenderRun& a, const BootRenderRun& b) {
    ASSERT_EQ(a.passes.size(), b.passes.size());
    for (size_t k = 0; k < a.passes.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "pass " << k);
        ASSERT_EQ(a.passes[k].logic, b.passes[k].logic);
        ASSERT_EQ(a.passes[k].nodes, b.passes[k].nodes);
        ASSERT_EQ(a.passes[k].states, b.passes[k].states);
        ASSERT_EQ(a.frames[k].calls, b.frames[k].calls);
        const auto differ = std::mismatch(a.frames[k].device.begin(), a.frames[k].device.end(), b.frames[k].device.begin(),
                                          b.frames[k].device.end());
        ASSERT_TRUE(differ.first == a.frames[k].device.end() && differ.second == b.frames[k].device.end())
            << "the device records differ at +0x" << std::hex << (differ.first - a.frames[k].device.begin());
    }
}

inline void ExpectSameLogic(const BootRenderRun& a, const BootRenderRun& b) {
    ASSERT_EQ(a.logic_blocks, b.logic_blocks);
    ASSERT_EQ(a.logic_memory.size(), b.logic_memory.size());
    for (size_t t = 0; t < a.logic_memory.size(); ++t)
        for (size_t m = 0; m < a.logic_blocks.size(); ++m)
            ASSERT_EQ(a.logic_memory[t][m], b.logic_memory[t][m])
                << "after the race's tick " << t << " the record at 0x" << std::hex << a.logic_blocks[m];
}

}  // namespace game_boot_test
