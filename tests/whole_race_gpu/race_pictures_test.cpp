// The pictures the host renderer shows for the race's replayed frames, read
// back through the renderer's own frame dumps (support/renderer_pictures.h),
// every frame's, with how many pixels hold each colour. The shown picture is what the
// front buffer's resolve named: render target 0 of the device, the back
// buffer the device's creation bound (whole_race_render/race_replay_world.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/validation.h"
#include "graphics/renderer_layout/composition.h"
#include "guest/byte_order.h"
#include "race_replay_world.h"
#include "support/renderer_pictures.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_replay_test;
namespace rp = test_support::renderer_pictures;
using rp::Colour, rp::DrawnWith, rp::Picture;

// The back buffer's size in the video output's presentation parameters.
constexpr uint32_t kBackBufferWidth = 1280, kBackBufferHeight = 720;
// The race from its build through the line-up, and the shorter race the
// repeat compares frame by frame (each dumped frame costs a queue wait and
// a file of 11 MB, written and read).
constexpr uint32_t kPasses = 100, kRepeatPasses = 40;

// The race replayed on the renderer with the shown picture of every frame
// (from the first one that replays a list) read back.
struct PicturedRace {
    ReplayRun run;
    // pictures[k]: the frame replayed during pass k (the destructor's last
    // frame, after the race, is not read).
    std::vector<Picture> pictures;
    std::vector<std::string> faults;  // a dump that went missing or came late
    uint64_t validation_messages = 0;
};

PicturedRace RaceWithPictures(uint32_t passes, bool native = true) {
    PicturedRace race;
    rp::FrameDumps dumps;
    const uint64_t messages = native::ValidationMessageCount();
    ReplaySettings settings{ConstantSet::kPlausible, native, kTickNs, passes};
    settings.on_frame_begun = [&](uint8_t*) { dumps.OnFrameBegun(true, {.colours = true}); };
    race.run = RunReplayedRace(settings);
    race.pictures = std::move(dumps.pictures);
    race.faults = std::move(dumps.faults);
    race.validation_messages = native::ValidationMessageCount() - messages;
    return race;
}

// The race of kPasses, run once for the suite.
const PicturedRace& FirstRace() {
    static const PicturedRace race = RaceWithPictures(kPasses);
    return race;
}

bool HasInlineDraws(const ReplayedFrame& frame) {
    for (const DeviceCall& call : frame.calls)
        if (call.name == "Device::BeginVertices") return true;
    return false;
}

// Every replayed frame is dumped at its own end and its picture is the back
// buffer, at the size the front buffer's texture gives (the renderer's frame
// holds it whole), never the picture of a frame with nothing to show; the
// dumps' copies raise no validation message.
TEST(RacePictures, EveryFrameShowsTheBackBufferAtTheFrontBuffersSize) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    ASSERT_GE(rp::MaxImageSide(), kBackBufferWidth);
    const PicturedRace& race = FirstRace();
    EXPECT_TRUE(race.faults.empty()) << race.faults.front();
    ASSERT_EQ(race.pictures.size(), race.run.frames.size());
    const Colour nothing{native::kNothingShownColor[0], native::kNothingShownColor[1], native::kNothingShownColor[2]};
    size_t drawn = 0;
    for (size_t k = 0; k < race.pictures.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const Picture& picture = race.pictures[k];
        EXPECT_EQ(picture.width, kBackBufferWidth);
        EXPECT_EQ(picture.height, kBackBufferHeight);
        EXPECT_EQ(picture.colours.count(nothing), 0u);
        if (HasInlineDraws(race.run.frames[k])) ++drawn;
    }
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(race.validation_messages, 0u);
}

// Each frame that draws shows the screen copy's quad: it is the frame's
// last draw into render target 0, covers the back buffer whole (below) and
// is white in vertex colour, which the vertex shader fetches from the
// renderer's inline vertex area. The back buffer is an 8:8:8:8 target (the
// title's format table gives its format the EDRAM colour code 0), so every
// pixel is white in all three channels. A frame that draws nothing (the
// first few neither clear nor draw) shows what the back buffer held before
// it: the frame before's picture, or for the race's first frame black in a
// fresh renderer, or an earlier race's last picture in the process. A vertex
// read as zero (black), a picture of another target, a back buffer of fewer
// channels (a 16:16 one shows (1, 1, 0)) or the display gamma run twice over
// it would show otherwise.
TEST(RacePictures, EachFrameThatDrawsShowsTheScreenCopysWhiteOnTheEightBitBackBuffer) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const PicturedRace& race = FirstRace();
    ASSERT_EQ(race.pictures.size(), race.run.frames.size());
    const native::Target* back_buffer = native::renderer_instance->passes->state().front_buffer_target;
    ASSERT_NE(back_buffer, nullptr);
    EXPECT_EQ(back_buffer->format, VK_FORMAT_R8G8B8A8_UNORM) << "the world's back buffer's EDRAM format changed";
    const Colour black{0.0f, 0.0f, 0.0f}, white{1.0f, 1.0f, 1.0f};
    size_t drawn = 0, blank = 0;
    for (size_t k = 0; k < race.pictures.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const Picture& picture = race.pictures[k];
        EXPECT_EQ(picture.colours.size(), 1u);
        if (race.run.frames[k].inline_draws.empty()) {
            ++blank;
            if (k > 0) {
                EXPECT_EQ(picture.hash, race.pictures[k - 1].hash) << "the back buffer changed without a draw";
            } else {
                EXPECT_TRUE(picture.colours.count(black) || picture.colours.count(white));
            }
            continue;
        }
        ++drawn;
        EXPECT_EQ(picture.colours.count(white) ? picture.colours.at(white) : 0u,
                  uint64_t{picture.width} * picture.height);
    }
    EXPECT_GT(drawn, 0u);
    EXPECT_GT(blank, 0u);
}

// The effects' quads are drawn in whole pixels of the video output: every
// vertex of every inline draw lies on the 1280 x 720 back buffer, and in
// every frame that draws, one quad (the kept screen copy's, which takes the
// video output's size from its record) covers it whole.
TEST(RacePictures, EveryQuadLiesOnTheVideoOutputAndTheScreenCopysCoversItWhole) {
    constexpr uint32_t kQuadVertexWords = 10;  // position, colour, texture coordinates
    const PicturedRace& race = FirstRace();
    size_t frames_drawn = 0;
    for (size_t k = 0; k < race.run.frames.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const ReplayedFrame& frame = race.run.frames[k];
        if (frame.inline_draws.empty()) continue;
        ++frames_drawn;
        bool whole = false;
        for (const ReplayedFrame::InlineDraw& draw : frame.inline_draws) {
            const std::vector<uint32_t>& words = draw.vertices;
            ASSERT_FALSE(words.empty());
            ASSERT_EQ(words.size() % kQuadVertexWords, 0u);
            float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
            for (size_t v = 0; v < words.size(); v += kQuadVertexWords) {
                const float x = std::bit_cast<float>(words[v]), y = std::bit_cast<float>(words[v + 1]);
                EXPECT_TRUE(x >= 0.0f && x <= kBackBufferWidth) << x;
                EXPECT_TRUE(y >= 0.0f && y <= kBackBufferHeight) << y;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
            whole = whole || (left == 0.0f && top == 0.0f && right == kBackBufferWidth && bottom == kBackBufferHeight);
        }
        EXPECT_TRUE(whole);
    }
    EXPECT_GT(frames_drawn, 0u);
}

// Every inline draw reaches the renderer with the state the device held
// when the draw was begun: the colour masks and the blend control in the
// renderer's record of the frame's draws are the device's registers at each
// draw's begin, draw by draw, over a race whose effects change them.
TEST(RacePictures, EachDrawIsDrawnWithTheColourMasksAndBlendingTheDeviceHeld) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const PicturedRace& race = FirstRace();
    ASSERT_EQ(race.pictures.size(), race.run.frames.size());
    std::set<std::pair<uint32_t, uint32_t>> seen;
    for (size_t k = 0; k < race.pictures.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const std::vector<ReplayedFrame::InlineDraw>& begun = race.run.frames[k].inline_draws;
        const std::vector<DrawnWith>& drawn = race.pictures[k].draws;
        ASSERT_EQ(drawn.size(), begun.size());
        for (size_t d = 0; d < drawn.size(); ++d) {
            SCOPED_TRACE(testing::Message() << "draw " << d);
            EXPECT_EQ(drawn[d].colour_mask, begun[d].colour_mask);
            EXPECT_EQ(drawn[d].blend_control, begun[d].blend_control);
            seen.insert({begun[d].colour_mask, begun[d].blend_control});
        }
    }
    EXPECT_GT(seen.size(), 1u) << "the race's draws all began with one state";
}

// The title's state items reach the setters they name (the world's
// default-state table in the order its items address): each effect quad
// drawn into a colour target writes all four channels of target 0, where
// the effects' begin block turns four other states off; and each frame that
// draws ends, after the effects' end block and the screen copy's close, with
// the viewport transform on again (the quads are given in pixels with it
// off), z-testing and z-writes on with the z function the blocks give, the
// four targets' high-precision blending back on, target 0's colour writes
// at every channel and sampler 0 as the screen copy's sampler items set it.
TEST(RacePictures, EachEffectQuadWritesEveryChannelAndEachFrameEndsWithTheScenesStates) {
    namespace ds = graphics::device_state;
    constexpr uint32_t kViewportOn = 0x43F, kClipDisabled = 1u << 16;
    constexpr uint32_t kZEnable = 1u << 1, kZWrite = 1u << 2, kZFunction = 0x70, kZFunctionOfTheBlocks = 6u << 4;
    const PicturedRace& race = FirstRace();
    size_t frames = 0;
    for (size_t k = 0; k < race.run.frames.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        const ReplayedFrame& frame = race.run.frames[k];
        if (frame.inline_draws.empty()) continue;
        ++frames;
        const auto word = [&](uint32_t offset) { return guest::load_be<uint32_t>(frame.device.data(), offset); };
        const auto reg = [&](uint32_t number) { return word(ds::PlaceOf(number).offset); };
        EXPECT_EQ(reg(0x2206), kViewportOn);
        EXPECT_EQ(reg(0x2204) & kClipDisabled, 0u);
        EXPECT_EQ(reg(0x2200) & (kZEnable | kZWrite | kZFunction), kZEnable | kZWrite | kZFunctionOfTheBlocks);
        for (uint32_t target = 0; target < 4; ++target)
            EXPECT_EQ(word(ds::kHighPrecisionBlendValues + 4 * target), 1u) << "target " << target;
        EXPECT_EQ(word(ds::kColorWriteEnableValues), 0xFu);
        // Sampler 0 as the screen copy's sampler items leave it: both
        // address modes 2, both filters linear, the mip filter 2.
        const uint32_t f0 = word(ds::FetchConstantOffset(0)), f3 = word(ds::FetchConstantOffset(0) + 12);
        EXPECT_EQ(f0 >> 10 & 0x3F, 2u | 2u << 3) << std::hex << f0;
        EXPECT_EQ(f3 >> 19 & 0x3F, 1u | 1u << 2 | 2u << 4) << std::hex << f3;
    }
    EXPECT_GT(frames, 0u);

    // The draws as the renderer drew them (with a renderer only).
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    ASSERT_EQ(race.pictures.size(), race.run.frames.size());
    size_t coloured = 0;
    for (size_t k = 0; k < race.pictures.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        for (const DrawnWith& draw : race.pictures[k].draws) {
            if (!draw.colour_target) continue;
            ++coloured;
            EXPECT_EQ(draw.colour_mask, 0xFu);
        }
    }
    EXPECT_GT(coloured, frames) << "the frames drew few quads into colour targets";
}

// The same race again shows the same pixels in every frame that draws. (A
// frame that draws nothing shows what the back buffer held, for a later race
// an earlier race's last picture; the test above checks those.)
TEST(RacePictures, TheSameRaceTwiceShowsTheSamePixelsFrameByFrame) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const PicturedRace& first = FirstRace();
    const PicturedRace again = RaceWithPictures(kRepeatPasses);
    EXPECT_TRUE(again.faults.empty()) << again.faults.front();
    ASSERT_EQ(again.pictures.size(), kRepeatPasses);
    ASSERT_GE(first.pictures.size(), again.pictures.size());
    size_t compared = 0;
    for (size_t k = 0; k < again.pictures.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        if (first.run.frames[k].inline_draws.empty()) continue;
        ++compared;
        EXPECT_TRUE(again.pictures[k] == first.pictures[k]);
    }
    EXPECT_GT(compared, 0u);
    EXPECT_EQ(again.validation_messages, 0u);
}

// Every native_* switch off (the translated forms throughout, and the
// renderer's debugging aids off) shows the same pixels, frame by frame (each
// frame that draws, as above), and draws every draw with the same state, as
// every switch on.
TEST(RacePictures, EveryNativeSwitchOnOrOffShowsTheSamePixelsFrameByFrame) {
    if (!rp::HaveRenderer()) GTEST_SKIP() << "no renderer";
    const PicturedRace& on = FirstRace();
    const PicturedRace off = RaceWithPictures(kRepeatPasses, false);
    ASSERT_GT(off.run.switches, 0u);
    EXPECT_TRUE(off.faults.empty()) << off.faults.front();
    ASSERT_GE(on.pictures.size(), kRepeatPasses);
    ASSERT_EQ(off.pictures.size(), kRepeatPasses);
    size_t draws = 0;
    for (size_t k = 0; k < kRepeatPasses; ++k) {
        SCOPED_TRACE(testing::Message() << "the frame of pass " << k);
        EXPECT_EQ(off.pictures[k].draws, on.pictures[k].draws);
        if (on.run.frames[k].inline_draws.empty()) continue;
        EXPECT_TRUE(off.pictures[k] == on.pictures[k]);
        draws += on.pictures[k].draws.size();
    }
    EXPECT_GT(draws, 0u);
    EXPECT_EQ(off.validation_messages, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
