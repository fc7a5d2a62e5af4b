// The front-buffer resolve over recording fakes: the target noted is render
// target 0 of the video output's device, the size comes from the texture,
// and only the first resolve of the run is logged.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/log.h"
#include "passes/target_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::kColorSurface;
using passes_test::TargetFixture;
using passes_test::WriteSurface;

// The video output's device differs from the one the title keeps at
// 0x8296BD90, whose render target 0 is left unset: reading the wrong device
// finds no target.
constexpr uint32_t kOutputDevice = test_support::kScratch + 0x50000u;
constexpr uint32_t kTexture = test_support::kScratch + 0x60000u;

class FrontBufferTest : public TargetFixture {
protected:
    FrontBufferTest() {
        WriteSurface(image_, kColorSurface, 1280, 0, 0x10, 6);
        image_.Write<uint32_t>(kOutputDevice + graphics::device_state::kRenderTargets, kColorSurface);
        // Fetch constant words 1 and 2: format 0x06 under other bits, 1279 x 719.
        image_.Write<uint32_t>(kTexture + 32, 0xFFFFFFC0u | 0x06);
        image_.Write<uint32_t>(kTexture + 36, 0xFC000000u | 719u << 13 | 1279u);
    }
};

TEST_F(FrontBufferTest, NotesRenderTarget0OfTheVideoOutputsDeviceAndTheTexturesSize) {
    passes_.FrontBufferResolve(cmd_, image_.base(), kOutputDevice, kTexture);
    ASSERT_NE(state_.front_buffer_target, nullptr);
    EXPECT_EQ(state_.front_buffer_target->pitch, 1280u);
    EXPECT_EQ(state_.front_buffer_target->edram_base, 0x10u);
    EXPECT_EQ(state_.front_buffer_size, (native::Extent{1280, 720}));
    // Made on first use like any target: created and cleared.
    EXPECT_EQ(state_.stats.targets_created, 1u);
    EXPECT_EQ(Lines("native renderer: front buffer resolve: device 40050000 (ours 40010000), render target 0 "
                    "40020000 (pitch 1280, MSAA 0, format 6, EDRAM base 16), into 40060000: 1280x720 format 6"),
              1u);
}

TEST_F(FrontBufferTest, NoTextureIsOneByOneAndNoRenderTargetNotesNone) {
    image_.Write<uint32_t>(kOutputDevice + graphics::device_state::kRenderTargets, 0);
    state_.front_buffer_target = &state_.targets[native::TargetKey{}];  // a stale note to replace
    passes_.FrontBufferResolve(cmd_, image_.base(), kOutputDevice, 0);
    EXPECT_EQ(state_.front_buffer_target, nullptr);
    EXPECT_EQ(state_.front_buffer_size, (native::Extent{1, 1}));
    EXPECT_TRUE(vk_.Texts().empty());
    EXPECT_EQ(Lines("render target 0 00000000 (pitch 0, MSAA 0, format 0, EDRAM base 0), into 00000000: 1x1 "
                    "format 0"),
              1u);
}

TEST_F(FrontBufferTest, AnUnsupportedRenderTarget0NotesNoTargetButTheSize) {
    WriteSurface(image_, kColorSurface, 1280, 0, 0x10, 9);
    passes_.FrontBufferResolve(cmd_, image_.base(), kOutputDevice, kTexture);
    EXPECT_EQ(state_.front_buffer_target, nullptr);
    EXPECT_EQ(state_.front_buffer_size, (native::Extent{1280, 720}));
}

TEST_F(FrontBufferTest, OnlyTheFirstResolveIsLoggedAndTheLastOneIsKept) {
    passes_.FrontBufferResolve(cmd_, image_.base(), kOutputDevice, kTexture);
    passes_.FrontBufferResolve(cmd_, image_.base(), kOutputDevice, 0);
    EXPECT_EQ(Lines("native renderer: front buffer resolve:"), 1u);
    EXPECT_EQ(state_.front_buffer_size, (native::Extent{1, 1}));
    EXPECT_TRUE(state_.front_buffer_logged);
}

TEST_F(FrontBufferTest, AFirstResolveWhileInfoLinesAreFilteredIsNeverLogged) {
    base::g_minimum_level.store(base::LogLevel::kWarning);
    passes_.FrontBufferResolve(cmd_, image_.base(), kOutputDevice, kTexture);
    base::g_minimum_level.store(base::LogLevel::kDebug);
    passes_.FrontBufferResolve(cmd_, image_.base(), kOutputDevice, kTexture);
    EXPECT_TRUE(state_.front_buffer_logged);
    EXPECT_EQ(Lines("native renderer: front buffer resolve:"), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
