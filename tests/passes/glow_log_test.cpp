// The glow history log: each list kind's totals, the first 256 x 144
// resolves, the letter group per frame and its length limit, the once a
// second pace, and what the log starts again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/passes/state.h"
#include "renderer/vk_fakes.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::Occurrences;
using testing::HasSubstr;

constexpr int64_t kSecond = 1'000'000'000;

// What the draws and resolves of one frame counted.
struct GlowCounts {
    uint32_t cross_fades = 0;
    uint32_t history_resolves = 0;
    uint32_t last_read = 0;  // 0 leaves the last one
    uint32_t last_history = 0;
    std::vector<uint32_t> small_resolves;
    std::string constants;
};

class GlowLogTest : public testing::Test {
protected:
    // The program never frees its passes; a test's own are freed here, so
    // that the leak check sees only real leaks.
    ~GlowLogTest() override { delete &passes_.state(); }

    void EndFrame(bool logic, const GlowCounts& counts, int64_t now_ns) {
        native::Passes::State::GlowFrame& frame = passes_.state().glow_frame;
        frame.cross_fades = counts.cross_fades;
        frame.history_resolves = counts.history_resolves;
        if (counts.last_read != 0) frame.last_read = counts.last_read;
        frame.last_history = counts.last_history;
        frame.small_resolves = counts.small_resolves;
        if (!counts.constants.empty()) frame.constants = counts.constants;
        passes_.state().EndGlowFrame(logic, now_ns);
    }

    test_support::LogFileCapture log_{"qel_glow_log"};
    native::Passes passes_;
};

TEST_F(GlowLogTest, TheLinesGiveEachKindsTotalsAndTheFirst256x144Resolves) {
    EndFrame(true, {2, 1, 0x1F200000, 0x1F200000, {0x1F200000, 0x0BC00000}, "c0 = (1, 0.5, 0, 1)\n"}, 1);
    EndFrame(false, {1, 0, 0, 0, {}, "c0 = (0.25, 0, 0, 1)\n"}, 2);
    // Reads another texture than its history resolve wrote, and its 256 x 144
    // resolve comes after the logic frames' first list.
    EndFrame(true, {1, 1, 0x1F400000, 0x1F500000, {0x1F600000}, "c0 = (0.75, 0, 0, 1)\n"}, kSecond);

    const std::string text = log_.Text();
    EXPECT_THAT(text, HasSubstr("native renderer: glow: logic frames 2 (cross-fades 3, history resolves 2, reading "
                                "the history 1), render-only frames 1 (1, 0, 0); last read 1F400000, last history "
                                "1F500000; 256x144 resolves of a logic frame: 1F200000 0BC00000 , of a render-only "
                                "frame: ; frames: Lxh rx Lxh \n"));
    EXPECT_THAT(text, HasSubstr("native renderer: glow cross-fade constants: logic frame: c0 = (0.75, 0, 0, 1)\n"
                                "render-only frame: c0 = (0.25, 0, 0, 1)\n"));
}

TEST_F(GlowLogTest, TheLogStartsTheTotalsAgainAndKeepsTheConstants) {
    EndFrame(true, {1, 1, 0x1F200000, 0x1F200000, {0x1F200000}, "c0 = (1, 0, 0, 1)\n"}, kSecond);
    EndFrame(false, {}, 2 * kSecond);

    const std::string text = log_.Text();
    EXPECT_THAT(text,
                HasSubstr("native renderer: glow: logic frames 0 (cross-fades 0, history resolves 0, reading "
                          "the history 0), render-only frames 1 (0, 0, 0); last read 1F200000, last history "
                          "00000000; 256x144 resolves of a logic frame: , of a render-only frame: ; frames: r \n"));
    EXPECT_EQ(Occurrences(text, "logic frame: c0 = (1, 0, 0, 1)\nrender-only frame: \n"), 2);
}

TEST_F(GlowLogTest, TheTotalsAreLoggedAtMostOnceASecond) {
    EndFrame(true, {}, kSecond);
    EndFrame(true, {}, kSecond + kSecond / 2);
    EndFrame(true, {}, 2 * kSecond - 1);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: glow: "), 1);
    EndFrame(true, {}, 2 * kSecond);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: glow: "), 2);
    EXPECT_THAT(log_.Text(), HasSubstr("logic frames 3 (cross-fades 0"));
}

TEST_F(GlowLogTest, TheFrameSequenceStopsGrowingAt120Characters) {
    for (int64_t frame = 1; frame <= 70; ++frame) EndFrame(false, {}, frame);
    EndFrame(false, {}, kSecond);

    std::string sixty_frames;
    for (int i = 0; i < 60; ++i) sixty_frames += "r ";
    EXPECT_THAT(log_.Text(), HasSubstr("render-only frames 71 (0, 0, 0)"));
    EXPECT_THAT(log_.Text(), HasSubstr("; frames: " + sixty_frames + "\n"));
}

TEST_F(GlowLogTest, EachFrameStartsItsCountsAgainButKeepsTheTextureLastRead) {
    EndFrame(true, {3, 2, 0x1F200000, 0x1F300000, {0x1F300000}, "c0\n"}, 1);
    const native::Passes::State::GlowFrame& frame = passes_.state().glow_frame;
    EXPECT_EQ(frame.cross_fades, 0u);
    EXPECT_EQ(frame.history_resolves, 0u);
    EXPECT_EQ(frame.last_history, 0u);
    EXPECT_TRUE(frame.small_resolves.empty());
    EXPECT_EQ(frame.last_read, 0x1F200000u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
