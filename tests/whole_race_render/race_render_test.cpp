// The render half of a race: each logic tick moves a scene (a camera and
// three models) and records its frame through the game's primitive
// recorders; frame pacing's frame wait hands each pass's list to the video
// output component's render thread, which replays it through
// RenderQueue::RenderFrame and the buckets onto the device record; between
// ticks the pacer fits render-only passes whose draw blends the camera by the
// tick's progress. Checked: every native_* switch on against every one off
// (the used guest memory after each logic tick, the device record after each
// replayed frame), the same race twice, and a render thread whose frames
// cost more on the pacing clock, which changes the passes but not the logic;
// and the draw objects the passes' waits keep, released once each in the
// title's shutdown order.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "frame_pacing/frame_pacer.h"
#include "guest/byte_order.h"
#include "graphics/device_state/register_shadow.h"
#include "race_render_world.h"
#include "records/primitive_quads.h"

namespace whole_race_render_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ds = graphics::device_state;

// A render frame that costs three fifths of a tick on the pacing clock.
constexpr int64_t kSlowRenderFrame = 20'000'000;

float DeviceFloat(const std::vector<uint8_t>& device, uint32_t offset) {
    return std::bit_cast<float>(guest::load_be<uint32_t>(device.data(), offset));
}

// The vertex constants 0 to 3 the frame left: the last draw's transform, the
// camera marker's (an identity world matrix), so the camera's view-projection.
std::array<float, 16> ReplayedCamera(const FrameSeen& frame) {
    std::array<float, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = DeviceFloat(frame.device, ds::kVertexFloatConstants + 4 * k);
    return m;
}

std::string Describe(const std::array<float, 16>& m) {
    std::string text;
    for (float f : m) text += " " + std::to_string(f);
    return text;
}

bool Near(const std::array<float, 16>& a, const std::array<float, 16>& b) {
    for (uint32_t k = 0; k < 16; ++k)
        if (!(std::fabs(a[k] - b[k]) <= 1e-4f * std::max(1.0f, std::fabs(b[k])))) return false;
    return true;
}

// The drawer's draws of a frame recorded at any pass: each model's triangle
// in bucket order, then the marker, each noted by its first vertex word.
std::vector<uint32_t> ExpectedDraws() {
    std::vector<uint32_t> draws;
    for (uint32_t m = 0; m <= kModels; ++m) draws.push_back(std::bit_cast<uint32_t>(-1.0f + 0.125f * static_cast<float>(m)));
    return draws;
}

// What frame pacing promises of every replayed frame: the list handed over
// during a pass is the one the pass before it recorded, replayed with that
// pass's kind; a logic pass's list holds the tick's camera, a render-only
// pass's the camera blended between the last two ticks by the progress its
// draw took.
void ExpectReplayedAsPaced(const RaceRun& run) {
    ASSERT_EQ(run.frames.size(), run.passes.size() + 1);
    for (size_t k = 0; k < run.passes.size(); ++k) {
        const PassSeen& recorded = run.passes[k];
        const FrameSeen& replayed = run.frames[k + 1];
        SCOPED_TRACE(testing::Message() << "the list of pass " << recorded.pass << " (tick " << recorded.tick << ", "
                                        << (recorded.logic ? "logic" : "render-only") << ", amount "
                                        << recorded.amount << ")");
        EXPECT_TRUE(replayed.has_kind);
        EXPECT_TRUE(replayed.off_main);
        EXPECT_EQ(replayed.pass, recorded.pass);
        EXPECT_EQ(replayed.logic, recorded.logic);
        EXPECT_EQ(replayed.draws, ExpectedDraws());

        std::array<float, 16> expected;
        if (recorded.logic) {
            expected = ViewProjectionOf(EyeAt(recorded.tick));
        } else {
            EXPECT_GT(recorded.amount, 0.0f);
            EXPECT_LE(recorded.amount, 1.0f);
            ASSERT_GE(recorded.tick, 2u) << "a render-only pass before two ticks have no pair to blend";
            const Eye a = EyeAt(recorded.tick - 1), b = EyeAt(recorded.tick);
            const float t = recorded.amount;
            expected = ViewProjectionOf({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)});
        }
        const std::array<float, 16> camera = ReplayedCamera(replayed);
        EXPECT_TRUE(Near(camera, expected)) << "replayed" << Describe(camera) << "\nexpected" << Describe(expected);
    }
}

size_t RenderOnlyPasses(const RaceRun& run) {
    return static_cast<size_t>(
        std::count_if(run.passes.begin(), run.passes.end(), [](const PassSeen& p) { return !p.logic; }));
}

void ExpectSameFrames(const RaceRun& a, const RaceRun& b) {
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t k = 0; k < a.frames.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        EXPECT_EQ(a.frames[k].pass, b.frames[k].pass);
        EXPECT_EQ(a.frames[k].logic, b.frames[k].logic);
        EXPECT_EQ(a.frames[k].draws, b.frames[k].draws);
        const auto differ = std::mismatch(a.frames[k].device.begin(), a.frames[k].device.end(), b.frames[k].device.begin());
        EXPECT_TRUE(differ.first == a.frames[k].device.end())
            << "the device records differ at +0x" << std::hex << (differ.first - a.frames[k].device.begin());
    }
}

// The first memory block in which two runs differ after the same tick, or "".
std::string FirstDifferentBlock(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    const std::vector<MemoryBlock> blocks = UsedMemoryBlocks();
    for (size_t k = 0; k < blocks.size() && k < a.size() && k < b.size(); ++k)
        if (a[k] != b[k]) return fmt::format("the block at 0x{:08X} ({} bytes)", blocks[k].address, blocks[k].bytes);
    return "";
}

void ExpectSameMemory(const RaceRun& a, const RaceRun& b) {
    ASSERT_EQ(a.logic_memory.size(), b.logic_memory.size());
    for (size_t t = 0; t < a.logic_memory.size(); ++t)
        EXPECT_EQ(FirstDifferentBlock(a.logic_memory[t], b.logic_memory[t]), "") << "after tick " << t + 1;
}

void ExpectSamePasses(const RaceRun& a, const RaceRun& b) {
    ASSERT_EQ(a.passes.size(), b.passes.size());
    for (size_t k = 0; k < a.passes.size(); ++k) {
        EXPECT_EQ(a.passes[k].pass, b.passes[k].pass) << k;
        EXPECT_EQ(a.passes[k].logic, b.passes[k].logic) << k;
        EXPECT_EQ(a.passes[k].tick, b.passes[k].tick) << k;
        EXPECT_EQ(std::bit_cast<uint32_t>(a.passes[k].amount), std::bit_cast<uint32_t>(b.passes[k].amount)) << k;
    }
}

TEST(WholeRaceRender, EachPassesListReplaysOnTheRenderThreadAsFramePacingPairsIt) {
    const RaceRun run = RunRace({});
    EXPECT_EQ(run.logic_memory.size(), RaceSettings{}.ticks);
    EXPECT_GT(RenderOnlyPasses(run), 0u) << "the pacer fits render-only passes between the ticks";
    ExpectReplayedAsPaced(run);
    EXPECT_TRUE(run.page_zero_untouched);
}

TEST(WholeRaceRender, EveryNativeSwitchOnOrOffLeavesTheSameMemoryAfterEachTickAndTheSameDeviceForEachFrame) {
    RaceSettings on, off;
    off.native = false;
    const RaceRun native = RunRace(on);
    const RaceRun translated = RunRace(off);
    EXPECT_GT(native.native_switches, 20u);
    EXPECT_EQ(native.native_switches, translated.native_switches);
    ExpectSamePasses(native, translated);
    ExpectSameMemory(native, translated);
    ExpectSameFrames(native, translated);
}

TEST(WholeRaceRender, TheSameRaceTwiceIsTheSame) {
    const RaceRun first = RunRace({});
    const RaceRun second = RunRace({});
    ExpectSamePasses(first, second);
    ExpectSameMemory(first, second);
    ExpectSameFrames(first, second);
}

TEST(WholeRaceRender, ASlowerRenderThreadChangesThePassesButNotTheLogic) {
    RaceSettings slow;
    slow.render_frame_ns = kSlowRenderFrame;
    const RaceRun paced = RunRace({});
    const RaceRun slowed = RunRace(slow);
    EXPECT_GT(RenderOnlyPasses(slowed), 0u);
    ExpectReplayedAsPaced(slowed);
    // The render-only passes come at other points of the tick.
    bool other_amounts = false;
    for (const PassSeen& p : slowed.passes)
        if (!p.logic && std::fabs(p.amount - 0.5f) > 0.01f && p.amount < 0.99f) other_amounts = true;
    EXPECT_TRUE(other_amounts);
    ASSERT_EQ(slowed.scene_after_tick.size(), paced.scene_after_tick.size());
    for (size_t t = 0; t < paced.scene_after_tick.size(); ++t)
        EXPECT_EQ(slowed.scene_after_tick[t], paced.scene_after_tick[t]) << "the scene after tick " << t + 1;
}

// Each drawing pass records a wait that keeps a draw object of its own; the
// replay of that pass's list keeps it and releases it at the end of the
// frame. In the title's shutdown (message 1 after the closing pass, one
// more pass of ticks 2 and 16, then the destruction) every object is
// released once, by the frame that replayed its pass's list: message 1
// empties the render-handler map, so neither the frame after it nor the
// destructor's last frame replays anything.
TEST(WholeRaceRender, InTheTitlesShutdownEveryKeptDrawObjectIsReleasedOnceByItsPassesReplay) {
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "every native switch on" : "every native switch off");
        RaceSettings settings;
        settings.native = native;
        settings.kept_objects = true;
        settings.shutdown_message = true;
        const RaceRun run = RunRace(settings);
        ASSERT_EQ(run.kept_objects.size(), run.passes.size());
        ASSERT_EQ(run.frames.size(), run.passes.size() + 2);
        EXPECT_TRUE(run.frames[0].released.empty());
        for (size_t k = 0; k < run.passes.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "the list of pass " << run.passes[k].pass);
            const FrameSeen& replayed = run.frames[k + 1];
            EXPECT_EQ(replayed.pass, run.passes[k].pass);
            EXPECT_EQ(replayed.draws, ExpectedDraws());
            EXPECT_EQ(replayed.released, std::vector<uint32_t>{run.kept_objects[k]});
        }
        const FrameSeen& after_message = run.frames.back();
        EXPECT_FALSE(after_message.has_kind) << "the frame after message 1 runs no render handler";
        EXPECT_TRUE(after_message.released.empty());
        EXPECT_TRUE(run.released_at_destruction.empty());
        EXPECT_EQ(run.kept_counts, std::vector<uint32_t>(run.kept_objects.size(), 0u));
        EXPECT_TRUE(run.releases_asked_with_one);
        EXPECT_TRUE(run.page_zero_untouched);
    }
}

// The component destroyed with its render handlers still in place (no
// message 1 first: the title's scheduler never does this, since the
// component's ticks go only on message 1 and the run lasts while a tick is
// left) wakes the render thread for one more frame with whatever handlers
// remain, as the component promises. No update swapped the buckets' queues,
// so that frame replays the closing pass's list a second time and the
// object its wait kept is released again.
TEST(WholeRaceRender, ADestructionWithoutTheShutdownMessageReplaysTheLastListAgain) {
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "every native switch on" : "every native switch off");
        RaceSettings settings;
        settings.native = native;
        settings.kept_objects = true;
        const RaceRun run = RunRace(settings);
        ASSERT_FALSE(run.kept_objects.empty());
        ASSERT_EQ(run.frames.size(), run.passes.size() + 1);
        EXPECT_EQ(run.frames.back().released, std::vector<uint32_t>{run.kept_objects.back()});
        EXPECT_EQ(run.released_at_destruction, std::vector<uint32_t>{run.kept_objects.back()});
        std::vector<uint32_t> counts(run.kept_objects.size(), 0u);
        counts.back() = 0xFFFFFFFFu;
        EXPECT_EQ(run.kept_counts, counts);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace whole_race_render_test
