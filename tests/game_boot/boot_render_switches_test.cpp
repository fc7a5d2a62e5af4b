// The boot into a race of seven cars with its frames replayed on the video
// output component's render thread (boot_render_world.h), run with every
// native_* switch on and with every one off (boot_switches.h holds on the
// switches with no translated form on the path), each boot in a process of
// its own (support/child_process.h): frame by frame the same replay, the
// same device calls and the same device record after the list's part of the
// frame, with the same passes of the same kinds and the same logic records
// after each of the race's ticks, through the line-up and the countdown
// into the race (320 of the race's ticks, sized for the thread-sanitizer
// build). Frames of 10 ms let the pacer fit render-only passes between the
// ticks, so that their frames are compared too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/hash64.h"
#include "boot_render_world.h"
#include "boot_switches.h"
#include "support/child_process.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;
namespace ts = test_support;
constexpr size_t kRaceRules = 4;  // the race rules' place in the task list
constexpr uint32_t kRacing = 23;  // their state in the race proper

// A run as words: per pass its kind, number, whether it was in the race,
// and a hash of its recording and the race modules' states; per frame a
// hash of what it replayed (its pairing, queue and submissions), of the
// device calls, of the inline draws and of the device record; per logic
// tick of the race the logic records' hashes.
struct Words {
    std::vector<uint64_t> out;
    void Put(uint64_t w) { out.push_back(w); }
    template <class T>
    void Hash(const std::vector<T>& v) {
        Put(base::Hash64(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T))));
    }
};

// What each of a pass's and a frame's words holds, for a failure's line.
constexpr const char* kPassWords[] = {"its kind", "its number", "its nodes", "its buckets", "the modules' states"};
constexpr const char* kFrameWords[] = {"its pairing, kind and queue", "its pass",         "its nodes",        "its buckets",
                                       "the device calls",            "the inline draws", "the device record"};

std::vector<uint64_t> RunWords(const BootRenderRun& run, size_t switches, bool failed) {
    Words w;
    w.Put(switches);
    w.Put(failed);
    w.Put(run.main_result);
    w.Put(run.component_released);
    w.Put(run.page_zero_untouched);
    w.Put(std::count_if(run.passes.begin(), run.passes.end(), [](const BootRenderPass& p) {
        return p.logic && p.states.size() > kRaceRules && p.states[kRaceRules] == kRacing;
    }));
    w.Put(run.passes.size());
    for (const BootRenderPass& p : run.passes) {
        w.Put(uint64_t{p.logic} | uint64_t{p.in_race} << 1 | uint64_t{p.replays} << 2);
        w.Put(p.number);
        w.Hash(p.nodes);
        w.Hash(p.buckets);
        w.Hash(p.states);
    }
    w.Put(run.frames.size());
    for (const ReplayedFrame& f : run.frames) {
        w.Put(uint64_t{f.paired} | uint64_t{f.logic} << 1 | uint64_t{f.queue} << 32);
        w.Put(f.pass);
        w.Hash(f.nodes);
        w.Hash(f.buckets);
        std::vector<uint32_t> calls;
        for (const auto& c : f.calls) {
            for (const char ch : c.name) calls.push_back(static_cast<uint8_t>(ch));
            calls.insert(calls.end(), {0u, c.a, c.b, c.c, c.d, c.e});
        }
        w.Hash(calls);
        std::vector<uint32_t> draws{f.declaration};
        for (const auto& d : f.inline_draws) {
            draws.insert(draws.end(), {d.colour_mask, d.blend_control, static_cast<uint32_t>(d.vertices.size())});
            draws.insert(draws.end(), d.vertices.begin(), d.vertices.end());
        }
        w.Hash(draws);
        w.Hash(f.device);
    }
    w.Put(run.logic_memory.size());
    for (const auto& tick : run.logic_memory) w.Hash(tick);
    return w.out;
}

struct SwitchedRender {
    bool exited = false, failed = true;
    size_t switches = 0;
    uint64_t main_result = ~0ull;
    bool released = false, page_zero_untouched = false;
    uint64_t racing = 0;  // logic passes in the race proper
    std::vector<std::vector<uint64_t>> passes, frames;  // each one's words
    std::vector<uint64_t> logic;                        // each logic tick's hash
};

SwitchedRender RunRender(bool on) {
    const ts::ChildOutcome child = ts::RunInAChildProcess([on] {
        const BootSwitches switches(on);
        const BootRenderRun run = RunBootRenderRace({.render_frame_ns = 10'000'000, .race_ticks = 320});
        return RunWords(run, switches.count(), testing::Test::HasFailure());
    });
    EXPECT_TRUE(child.exited_cleanly) << child.error;
    SwitchedRender r;
    r.exited = child.exited_cleanly;
    const std::vector<uint64_t>& w = child.words;
    size_t at = 0;
    const auto next = [&] { return at < w.size() ? w[at++] : 0; };
    const auto take = [&](size_t n) {
        std::vector<uint64_t> part;
        for (size_t k = 0; k < n; ++k) part.push_back(next());
        return part;
    };
    r.switches = next();
    r.failed = next() != 0;
    r.main_result = next();
    r.released = next() != 0;
    r.page_zero_untouched = next() != 0;
    r.racing = next();
    r.passes.resize(next());
    for (auto& p : r.passes) p = take(std::size(kPassWords));
    r.frames.resize(next());
    for (auto& f : r.frames) f = take(std::size(kFrameWords));
    r.logic = take(next());
    return r;
}

TEST(BootRenderSwitches, EveryNativeSwitchOnOrOffEachReplayedFrameLeavesTheSameDeviceRecord) {
    const SwitchedRender on = RunRender(true);
    const SwitchedRender off = RunRender(false);
    ASSERT_TRUE(on.exited && off.exited);
    EXPECT_FALSE(on.failed) << "a check of the boot with every switch on failed in its process (above)";
    EXPECT_FALSE(off.failed) << "a check of the boot with every switch off failed in its process (above)";
    EXPECT_GT(on.switches, 50u);
    EXPECT_EQ(on.main_result, 0u);
    EXPECT_TRUE(on.released) << "the application released the component and its thread ended";
    EXPECT_TRUE(on.page_zero_untouched);
    EXPECT_GT(on.racing, 30u) << "logic passes in the race proper";
    ASSERT_GT(on.frames.size(), 300u);
    size_t render_only = 0;
    for (const auto& p : on.passes) render_only += (p[0] & 1) == 0;
    EXPECT_GT(render_only, 50u) << "render-only passes";
    // The device record changes from frame to frame: the records compared
    // are the replay's.
    std::set<uint64_t> records;
    for (const auto& f : on.frames) records.insert(f.back());
    EXPECT_GT(records.size(), 100u) << "distinct device records";
    ASSERT_EQ(off.passes.size(), on.passes.size());
    ASSERT_EQ(off.frames.size(), on.frames.size());
    for (size_t k = 0; k < on.passes.size(); ++k) {
        for (size_t w = 0; w < on.passes[k].size(); ++w)
            ASSERT_EQ(off.passes[k][w], on.passes[k][w]) << "pass " << k << ": " << kPassWords[w];
        for (size_t w = 0; w < on.frames[k].size(); ++w)
            ASSERT_EQ(off.frames[k][w], on.frames[k][w]) << "the frame of pass " << k << ": " << kFrameWords[w];
    }
    ASSERT_EQ(off.logic.size(), on.logic.size());
    EXPECT_GT(on.logic.size(), 200u);
    for (size_t t = 0; t < on.logic.size(); ++t) ASSERT_EQ(off.logic[t], on.logic[t]) << "the logic after the race's tick " << t;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
