// The boot world's draws into targets (boot_render_world.h): the resolve
// targets made by the game systems' start-up and destroyed by their
// shutdown, the camera passes' surfaces set up once and released at the
// shutdown, and the race's frames replayed with each pass's own surfaces
// bound on the component's device.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "boot_render_world.h"
#include "graphics/device_state/register_shadow.h"
#include "records/camera_pass.h"
#include "records/camera_surfaces.h"
#include "records/render_targets.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace game_boot_test;
using test_support::render_thread::DeviceCall;
namespace cs = camera_surfaces;
namespace rt = render_targets;

constexpr int64_t kFrameOf10Ms = 10'000'000;
constexpr uint32_t kDrawerVertexBytes = 24;  // the primitive drawer's vertices (the car overlays' sprites)
// The race's single view clears pass 19 (the car overlays' pass) and draws
// a depth-only pass in 20; passes 4, 10, 11, 12, 19 and 20 resolve into
// their targets.
constexpr uint32_t kDepthOnlyPass = 20;
constexpr uint32_t kResolvingPasses[] = {4, 10, 11, 12, 19, 20};

BootRenderRun Boot() {
    BootRenderRun run = RunBootRenderRace({.render_frame_ns = kFrameOf10Ms});
    EXPECT_EQ(run.main_result, 0u);
    EXPECT_TRUE(run.component_released);
    EXPECT_EQ(run.frames.size(), run.passes.size());
    return run;
}

uint32_t Word(const BootTargets& t, uint32_t offset) { return t.record.at(offset / 4); }

// The frames replayed while the race ran (its list recorded in the race).
template <class F>
void ForEachRaceFrame(const BootRenderRun& run, F&& f) {
    for (size_t k = 1; k < run.frames.size(); ++k)
        if (run.frames[k].paired && run.passes[k - 1].in_race && run.passes[k - 1].before_end) f(run.frames[k]);
}

// The targets as the race finds them: the resolve targets' record (the view
// 1024 x 576, both target sets and the screen texture made, the component
// kept is the game component's interface the game systems were given), and
// each camera pass's surfaces: passes 0 to 2 the device's frame buffers,
// passes 3, 4 and 10 to 20 a colour and a depth surface of their own, every
// one distinct, each over a render-target texture of its own; passes 5 to 9
// (the cube's faces, mode 0 here) none.
TEST(BootTargets, TheRaceFindsTheResolveTargetsAndEveryPassWithItsSurfaces) {
    const BootRenderRun run = Boot();
    const BootTargets& t = run.targets_in_race;
    ASSERT_NE(t.resolve_targets, 0u);
    ASSERT_EQ(t.record.size(), rt::kRecordSize / 4);
    EXPECT_EQ(Word(t, rt::kViewWidth), rt::kViewWidthPixels);
    EXPECT_EQ(Word(t, rt::kViewHeight), rt::kViewHeightPixels);
    for (const uint32_t word : {rt::kDepthA, rt::kColourA, rt::kDepthB, rt::kColourB, rt::kScreenTexture})
        EXPECT_NE(Word(t, word), 0u) << "resolve targets' word +" << word;
    EXPECT_NE(t.component_word, 0u);

    ASSERT_EQ(t.pass_surfaces.size(), camera_pass::kCount);
    const auto back_buffer = t.pass_surfaces[0];
    EXPECT_NE(back_buffer.first, 0u);
    EXPECT_NE(back_buffer.second, 0u);
    std::set<uint32_t> own;
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
        SCOPED_TRACE(testing::Message() << "pass " << n);
        const auto [colour, depth] = t.pass_surfaces[n];
        if (cs::IsBackBufferPass(n)) {
            EXPECT_EQ(t.pass_surfaces[n], back_buffer);
        } else if (cs::OwnsSurfaces(n)) {
            EXPECT_TRUE(own.insert(colour).second && colour != 0) << "colour " << std::hex << colour;
            EXPECT_TRUE(own.insert(depth).second && depth != 0) << "depth " << std::hex << depth;
            EXPECT_NE(t.render_targets.at(cs::TargetOfPass(n)), 0u);
        } else {
            EXPECT_EQ(colour, 0u);
            EXPECT_EQ(depth, 0u);
        }
    }
    for (const uint32_t word : {rt::kDepthA, rt::kColourA, rt::kDepthB, rt::kColourB})
        EXPECT_EQ(own.count(Word(t, word)), 0u) << "the resolve targets share no surface with a pass";
}

// The race's frames draw into targets the game made, each inline draw with
// one owner's colour and depth bound together on the component's device:
// the main view's into the resolve targets' set A, pass 20's with its depth
// surface alone; the car overlays' sprites (the primitive drawer's draws)
// come after the handler component's screen pass (bucket 602), which binds
// the back buffer again, so every one draws onto the back buffer and its
// depth, over the composed view; the draws with no depth surface are the
// post effects' full-screen passes, none into a pass's surfaces. Every resolve into a camera pass's render-target
// texture comes from that pass's own surfaces (its colour and depth, or its depth alone), and each pass that resolves
// does so in more than 100 frames.
TEST(BootTargets, TheRacesFramesDrawIntoThePassesSurfacesAndResolveIntoTheirTextures) {
    const BootRenderRun run = Boot();
    const BootTargets& t = run.targets_in_race;
    ASSERT_EQ(t.pass_surfaces.size(), camera_pass::kCount);
    ASSERT_EQ(t.record.size(), rt::kRecordSize / 4);
    // {depth -> colour} of every owner of a depth surface.
    const std::pair<uint32_t, uint32_t> back_buffer = t.pass_surfaces.at(0);
    std::map<uint32_t, uint32_t> colour_of_depth = {{Word(t, rt::kDepthA), Word(t, rt::kColourA)},
                                                    {Word(t, rt::kDepthB), Word(t, rt::kColourB)},
                                                    {back_buffer.second, back_buffer.first}};
    std::set<uint32_t> pass_colours;
    std::map<uint32_t, uint32_t> pass_of_texture;
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
        if (!cs::OwnsSurfaces(n)) continue;
        colour_of_depth[t.pass_surfaces[n].second] = t.pass_surfaces[n].first;
        pass_colours.insert(t.pass_surfaces[n].first);
        pass_of_texture[t.render_targets.at(cs::TargetOfPass(n))] = n;
    }
    const auto pass = [&](uint32_t n) { return t.pass_surfaces[n]; };
    size_t main_view = 0, overlays = 0, depth_only = 0, full_screen = 0;
    std::map<uint32_t, size_t> frames_resolving;
    size_t frames = 0;
    ForEachRaceFrame(run, [&](const ReplayedFrame& frame) {
        ++frames;
        size_t d = 0;
        std::set<uint32_t> resolved;
        for (const DeviceCall& call : frame.calls) {
            if (call.name == "Device::Resolve") {
                const auto owner = pass_of_texture.find(call.c);
                if (owner == pass_of_texture.end()) continue;
                const auto [colour, depth] = pass(owner->second);
                EXPECT_TRUE(call.e == depth && (call.d == colour || call.d == 0))
                    << "pass " << owner->second << "'s texture resolved from " << std::hex << call.d << "/" << call.e;
                resolved.insert(owner->second);
                continue;
            }
            if (call.name != "Device::BeginVertices") continue;
            ASSERT_LT(d, frame.inline_draws.size());
            const ReplayedFrame::InlineDraw& draw = frame.inline_draws[d++];
            if (call.d == kDrawerVertexBytes) {
                EXPECT_EQ(std::pair(draw.render_target, draw.depth_surface), back_buffer) << "an overlay sprite";
                ++overlays;
            } else if (draw.depth_surface == 0) {
                EXPECT_NE(draw.render_target, 0u);
                EXPECT_EQ(pass_colours.count(draw.render_target), 0u) << "a full-screen pass into a camera pass";
                ++full_screen;
            } else {
                const auto owner = colour_of_depth.find(draw.depth_surface);
                ASSERT_NE(owner, colour_of_depth.end())
                    << "a depth surface no one made: " << std::hex << draw.depth_surface;
                EXPECT_TRUE(draw.render_target == owner->second || draw.render_target == 0)
                    << std::hex << draw.render_target << " with " << draw.depth_surface;
                if (draw.depth_surface == Word(t, rt::kDepthA)) ++main_view;
                if (draw.depth_surface == pass(kDepthOnlyPass).second) ++depth_only;
            }
        }
        for (const uint32_t n : resolved) ++frames_resolving[n];
    });
    EXPECT_GT(frames, 100u);
    EXPECT_GT(main_view, 100u);
    EXPECT_GT(overlays, 100u);
    EXPECT_GT(depth_only, 100u);
    EXPECT_GT(full_screen, 100u);
    for (const uint32_t n : kResolvingPasses) EXPECT_GT(frames_resolving[n], 100u) << "pass " << n;
}

// The targets are made once, before the first scheduler pass: the resolve
// targets first, then every pass's surfaces in pass order; and given back
// once, after the test posted the shut-down: the passes' surfaces, then the
// resolve targets. After the boot no word names them (passes 0 to 2 keep the
// device's frame buffers, which the device's teardown owns). Every block and
// page the resolve targets' creation took is free again, but for those of
// set A's two surfaces that a frame took a reference to (the screen pass's
// capture of the view's targets). Of what each
// pass's surfaces' set-up took, its render-target texture (header and data)
// and that texture's level-0 surface (fetched and dropped) stay, the title's
// for the program's life, and nothing else but those of the pass's two
// surfaces that a frame took a reference to (the buckets' capture and the
// replayed saves of the device's targets add one each and never drop it, so
// those surfaces outlive their release).
TEST(BootTargets, TheTargetsAreMadeOnceAtTheStartAndGivenBackAtTheShutDown) {
    const BootRenderRun run = Boot();
    std::vector<std::string> expected = {"ResolveTargets::Create"};
    for (uint32_t n = 0; n < camera_pass::kCount; ++n)
        expected.push_back("CameraPass::SetUpSurfaces " + std::to_string(n));
    expected.push_back("CameraPasses::ReleaseAll");
    expected.push_back("ResolveTargets::Destroy");
    std::vector<std::string> calls;
    for (const TargetCall& c : run.target_calls) {
        const bool release = c.function == "CameraPasses::ReleaseAll" || c.function == "ResolveTargets::Destroy";
        EXPECT_EQ(c.after_end, release) << c.function;
        if (!release) {
            EXPECT_EQ(c.passes_before, 0u) << c.function;
        }
        calls.push_back(c.function + (c.function == "CameraPass::SetUpSurfaces" ? " " + std::to_string(c.pass) : ""));
    }
    EXPECT_EQ(calls, expected);

    const BootTargets& end = run.targets_at_end;
    EXPECT_EQ(end.component_word, 0u);
    EXPECT_EQ(end.resolve_targets, 0u);
    ASSERT_EQ(end.pass_surfaces.size(), camera_pass::kCount);
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
        if (cs::IsBackBufferPass(n)) {
            EXPECT_EQ(end.pass_surfaces[n], run.targets_in_race.pass_surfaces[n]) << "pass " << n;
        } else {
            EXPECT_EQ(end.pass_surfaces[n], std::pair(0u, 0u)) << "pass " << n;
        }
    }

    ASSERT_FALSE(run.target_calls.empty());
    const std::set<uint32_t> captured(run.captured.begin(), run.captured.end());
    size_t created = 0, given_back = 0;
    for (size_t call = 0; call < run.target_calls.size(); ++call) {
        const TargetCall& c = run.target_calls[call];
        SCOPED_TRACE(testing::Message() << c.function << " " << c.pass);
        std::vector<TakenRange> held;
        for (const TakenRange& range : run.taken) {
            if (range.call != call) continue;
            if (c.function == "ResolveTargets::Create") ++created;
            if (range.held) held.push_back(range);
        }
        if (c.function == "ResolveTargets::Create") {
            const std::pair<uint32_t, uint32_t> set_a = {Word(run.targets_in_race, rt::kColourA),
                                                         Word(run.targets_in_race, rt::kDepthA)};
            for (const TakenRange& range : held) {
                EXPECT_TRUE(range.first == set_a.first || range.first == set_a.second) << std::hex << range.first;
                EXPECT_EQ(captured.count(range.first), 1u) << "a surface kept at " << std::hex << range.first;
            }
            continue;
        }
        if (c.function != "CameraPass::SetUpSurfaces" || !cs::OwnsSurfaces(c.pass)) {
            EXPECT_TRUE(held.empty()) << held.size() << " ranges kept, the first at " << std::hex << held[0].first;
            continue;
        }
        // The pass's render target's header, its data and its level-0
        // surface stay; its own surfaces go unless a frame kept them.
        const auto [colour, depth] = run.targets_in_race.pass_surfaces[c.pass];
        const uint32_t texture = run.targets_in_race.render_targets.at(cs::TargetOfPass(c.pass));
        size_t texture_blocks = 0, data = 0, others = 0;
        for (const TakenRange& range : held) {
            if (range.first == colour || range.first == depth) {
                EXPECT_EQ(captured.count(range.first), 1u) << "a surface kept at " << std::hex << range.first;
            } else if (range.physical) {
                ++data;
            } else {
                ++(range.first == texture ? texture_blocks : others);
            }
        }
        EXPECT_EQ(texture_blocks, 1u);
        EXPECT_EQ(data, 1u);
        EXPECT_EQ(others, 1u);
        for (const uint32_t surface : {colour, depth}) {
            const bool kept =
                std::any_of(held.begin(), held.end(), [&](const TakenRange& r) { return r.first == surface; });
            if (!kept) ++given_back;
        }
    }
    EXPECT_GE(created, 6u) << "the record's four surfaces, the screen texture's header and its pages";
    EXPECT_GT(given_back, 10u);

    // What keeps a camera pass's surface after its release is exactly the
    // references the frames' getters took: its count after the boot is
    // their number (the pass's own reference went with its release, and
    // nothing gave back one of theirs); so is set A's, whose colour the
    // screen pass's capture takes.
    size_t own_surfaces = 0;
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
        if (!cs::OwnsSurfaces(n)) continue;
        const auto [colour, depth] = run.targets_in_race.pass_surfaces[n];
        for (const uint32_t surface : {colour, depth}) {
            const auto held = run.references.find(surface);
            if (held == run.references.end()) continue;
            ++own_surfaces;
            EXPECT_EQ(held->second.second, held->second.first) << "pass " << n << " surface " << std::hex << surface;
        }
    }
    EXPECT_GE(own_surfaces, 4u);
    const auto set_a = run.references.find(Word(run.targets_in_race, rt::kColourA));
    ASSERT_NE(set_a, run.references.end()) << "set A's colour, taken by the frames";
    EXPECT_GT(set_a->second.first, 0u);
    EXPECT_EQ(set_a->second.second, set_a->second.first);
}

// The device's render target 0 and depth surface as a replayed frame left
// its record.
std::pair<uint32_t, uint32_t> BoundAtTheEnd(const test_support::render_thread::ReplayedFrame& frame) {
    const auto word = [&](uint32_t at) {
        uint32_t w = 0;
        for (uint32_t b = 0; b < 4; ++b) w = (w << 8) | frame.device.at(at + b);
        return w;
    };
    return {word(graphics::device_state::kRenderTargets), word(graphics::device_state::kDepthStencilSurface)};
}

// The screen pass: with the handler component's tick 3 running
// StateChunks::RecordAll (the component by its own constructor, the boot
// render world's default, whose set-up made the post effects' resources),
// each race frame replays its screen group (bucket 602) after the view's
// (150), and the frame's last resolve goes into the screen texture. From
// the second such frame on, the group resolves target set A's colour, over
// its depth, into the post effects' source, its targets command restores
// the targets the replay captured at its start (passes 0 to 2 keep the
// back buffer and its depth), onto which the composed view is drawn and the
// car overlays' sprites after it, and the frame's last resolve takes the
// back buffer, over its depth, into the screen texture (the first frame
// resolves set A there itself). Every frame ends with the back buffer and
// its depth bound. Without the component (the boot world's stand-ins) each
// race frame ends on a camera pass's surfaces.
TEST(BootTargets, TheScreenPassEndsEveryRaceFrameOnTheBackBufferAfterResolvingTheView) {
    const BootRenderRun run = Boot();
    const BootTargets& t = run.targets_in_race;
    const std::pair<uint32_t, uint32_t> back_buffer = t.pass_surfaces.at(0);
    ASSERT_NE(back_buffer.first, 0u);
    const auto resolves = [](const test_support::render_thread::ReplayedFrame& frame) {
        return std::any_of(frame.calls.begin(), frame.calls.end(),
                           [](const DeviceCall& c) { return c.name == "Device::Resolve"; });
    };
    size_t frames = 0, composed = 0;
    ForEachRaceFrame(run, [&](const test_support::render_thread::ReplayedFrame& frame) {
        if (!resolves(frame)) return;  // the race's first frames, before its scene is built
        SCOPED_TRACE(testing::Message() << "the frame of pass " << frame.pass);
        ++frames;
        EXPECT_EQ(BoundAtTheEnd(frame), back_buffer);
        const std::set<uint32_t> buckets(frame.buckets.begin(), frame.buckets.end());
        EXPECT_EQ(buckets.count(150) + buckets.count(602), 2u) << "the view's and the screen's groups";
        const auto last = std::find_if(frame.calls.rbegin(), frame.calls.rend(),
                                       [](const DeviceCall& c) { return c.name == "Device::Resolve"; });
        EXPECT_EQ(last->c, Word(t, rt::kScreenTexture));
        const auto view = std::find_if(frame.calls.begin(), frame.calls.end(), [&](const DeviceCall& c) {
            return c.name == "Device::Resolve" && c.d == Word(t, rt::kColourA) && c.e == Word(t, rt::kDepthA);
        });
        ASSERT_NE(view, frame.calls.end()) << "set A resolved";
        if (&*view == &*last) return;
        ++composed;
        // The inline draws after set A's resolve, in the frame's order of draws.
        const auto draws_before =
            std::count_if(frame.calls.begin(), view, [](const DeviceCall& c) { return c.name == "Device::BeginVertices"; });
        const auto& draws = frame.inline_draws;
        ASSERT_LT(static_cast<size_t>(draws_before), draws.size()) << "the composed view drawn";
        for (auto d = draws.begin() + draws_before; d != draws.end(); ++d)
            EXPECT_EQ(std::pair(d->render_target, d->depth_surface), back_buffer) << "a draw after the view's resolve";
        EXPECT_EQ(std::pair(last->d, last->e), back_buffer);
    });
    EXPECT_GT(composed, 300u);
    EXPECT_LE(frames, composed + 1) << "only the first frame resolves set A into the screen texture";
    const BootRenderRun without = RunBootRenderRace({.render_frame_ns = kFrameOf10Ms, .worker_components = false});
    size_t on_the_back_buffer = 0;
    ForEachRaceFrame(without, [&](const test_support::render_thread::ReplayedFrame& frame) {
        if (resolves(frame)) on_the_back_buffer += BoundAtTheEnd(frame).first == back_buffer.first;
    });
    EXPECT_EQ(on_the_back_buffer, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
