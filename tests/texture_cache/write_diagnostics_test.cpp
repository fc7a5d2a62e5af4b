// The texture-write diagnostics over a made-up device: what memcpy had
// written of a texture at its first load (wholly, partly, not at all, by
// first writer), the bytes a change found with no write recorded touched,
// the summary every 5 s, the one allowance of per-texture lines, and the
// texture age log with its buckets.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "graphics/flags.h"
#include "native/buffers/buffers.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "texture_cache/cache_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;
using ::testing::HasSubstr;
using ::testing::Not;
using texture_test::CacheFixture;
using texture_test::Rgba8At;

// That is 16384 bytes, or 0x4000. It is about 0.016 MB, which is why the summaries print 0.0 MB
// even when a texture was loaded.
constexpr uint32_t kBytes = 64 * 64 * 4;  // one 64 x 64 RGBA8 texture

// Runs with the write log switched on. The switch is a member and so is set before SetUp runs, and
// the frame started there makes the cache see it before a test loads anything.
class TextureWriteLogTest : public CacheFixture {
protected:
    void SetUp() override {
        CacheFixture::SetUp();
        NextFrame();  // the cache takes the switch at a frame start
    }
    // A write the title's memcpy made from `writer`.
    static void Written(uint32_t start, uint32_t end, uint32_t writer) {
        // The end is exclusive: 0x310200 to 0x310300 stands for 256 bytes.
        native::buffers::Recording().Append({start, end, writer});
    }
    // The next frame start makes the summary, however little time passed.
    void SummaryDue() { state().write_log.last_summary -= std::chrono::seconds(6); }

    test_support::LogFileCapture log_{"qel_texture_writes"};
    ScopedSwitch log_writes_{FLAGS_native_renderer_log_texture_writes_storage_(), true};
};

TEST_F(TextureWriteLogTest, AFirstLoadWithNothingWrittenCountsNotAtAllAndLogsWithoutASuffix) {
    // No write was recorded for this range, so the texture falls under "not at all" and its line
    // has no writer to name.
    ASSERT_NE(View(Rgba8At(0x300000)), VK_NULL_HANDLE);
    EXPECT_THAT(log_.Text(), HasSubstr(fmt::format("native renderer: texture writes: 00300000 (64x64, {} bytes) first "
                                                   "loaded with 0 bytes written by memcpy\n",
                                                   kBytes)));
    SummaryDue();
    NextFrame();
    EXPECT_THAT(log_.Text(), HasSubstr("native renderer: texture writes: 1 first loads (0.0 MB): 0 written wholly by "
                                       "memcpy, 0 partly, 1 not at all (0.0 MB); by first writer: none\n"));
}

TEST_F(TextureWriteLogTest, WrittenBytesAndTheLowestPiecesWriterAreCountedAndTheSummaryStartsAgain) {
    // Two pieces of one texture: 0x100 and 0x80 bytes make the 384 in the log line. The writer
    // named is the one at the lowest address, not the one recorded first.
    Written(0x310200, 0x310300, 0x82006000);
    Written(0x310100, 0x310180, 0x82005000);  // lower, taken later: still the first writer
    // Covers the texture from its first byte to its last, so it counts as wholly written and uses
    // up no line.
    Written(0x320000, 0x320000 + kBytes, 0x82007000);
    ASSERT_NE(View(Rgba8At(0x310000)), VK_NULL_HANDLE);
    ASSERT_NE(View(Rgba8At(0x320000)), VK_NULL_HANDLE);
    std::string text = log_.Text();
    EXPECT_THAT(text, HasSubstr(fmt::format("texture writes: 00310000 (64x64, {} bytes) first loaded with 384 bytes "
                                            "written by memcpy (first from 82005000)\n",
                                            kBytes)));
    EXPECT_THAT(text, Not(HasSubstr("texture writes: 00320000"))) << "written wholly: no line";

    // The list by first writer counts textures and not bytes: each writer has one, though one
    // wrote 384 bytes and the other 16384.
    SummaryDue();
    NextFrame();
    text = log_.Text();
    EXPECT_THAT(text, HasSubstr("texture writes: 2 first loads (0.0 MB): 1 written wholly by memcpy, 1 partly, 0 not "
                                "at all (0.0 MB); by first writer: 82005000=1 82007000=1\n"));
    // A second summary with no loads in between must show zeros, which proves that the first one
    // cleared its counts and its writers.
    SummaryDue();
    NextFrame();
    EXPECT_THAT(log_.Text(), HasSubstr("texture writes: 0 first loads (0.0 MB): 0 written wholly by memcpy, 0 partly, "
                                       "0 not at all (0.0 MB); by first writer: none\n"));
}

TEST_F(TextureWriteLogTest, TheSummaryWaitsFor5Seconds) {
    ASSERT_NE(View(Rgba8At(0x330000)), VK_NULL_HANDLE);
    // Set after the load and right before the frame start, so that the time between them stays far
    // below the 5 seconds.
    state().write_log.last_summary = std::chrono::steady_clock::now();
    NextFrame();
    EXPECT_THAT(log_.Text(), Not(HasSubstr("first loads (")));
}

// The first change only takes a copy of the bytes; the second says which
// changed; the summary counts both.
TEST_F(TextureWriteLogTest, AChangeFoundTwiceWithNoWriteLogsTheSecondsBytesAndCountsBoth) {
    // Without a recorded write nothing announces the changes below; the cache has to compare the
    // texture's bytes to find them.
    cache_.set_verify_textures(true);
    const native::TextureFetch fetch = Rgba8At(0x340000);
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    guest_.Write<uint32_t>(0xA0340010, 0x12345678);  // not through memcpy
    NextFrame();
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    // The colon after the address matters: the first-load line has the same address followed by a
    // bracket, and that one was logged.
    EXPECT_THAT(log_.Text(), Not(HasSubstr("texture writes: 00340000: ")));
    // The texture starts at 0x340000, seen here through 0xA0340000, so this write is at offset
    // 0x102, or 258. Its two bytes give the offsets 258-259. The earlier write at offset 0x10 is
    // already in the copy and must not show up again.
    guest_.Write<uint16_t>(0xA0340102, 0xBEEF);
    NextFrame();
    ASSERT_NE(View(fetch), VK_NULL_HANDLE);
    EXPECT_THAT(log_.Text(),
                HasSubstr("native renderer: texture writes: 00340000: 2 bytes changed, offsets 258-259\n"));

    SummaryDue();
    NextFrame();
    EXPECT_THAT(log_.Text(), HasSubstr(fmt::format(
                                 "native renderer: texture writes: 00340000 (64x64 format {} levels 0-0) changed 2 "
                                 "times without a recorded write\n",
                                 Held(0x340000)->format.vk_format)));
    // The cache's own statistics count the changes apart from the write log, so the summary does
    // not clear them.
    EXPECT_EQ(cache_.TakeStats().unrecorded_changes, 2u);
    // The copy holds the whole texture and outlives the summary, so that a later change still has
    // something to be compared with.
    EXPECT_EQ(state().write_log.copies.at(0x340000).size(), kBytes);
    EXPECT_TRUE(state().write_log.unrecorded.empty()) << "the summary starts the records again";

    // The call names no cache, and the copies are checked after the next frame start.
    native::TextureCache_RaceLeft();
    NextFrame();
    EXPECT_TRUE(state().write_log.copies.empty()) << "a race's end lets the copies go";
}

TEST_F(TextureWriteLogTest, OnceTheLinesAreUsedUpLoadsAreStillCountedButNotLogged) {
    // Neither texture has a recorded write, so both would get a line. The first takes the last
    // one; the second finds none and must leave the count at 0, not below it.
    state().write_log.lines_left = 1;
    ASSERT_NE(View(Rgba8At(0x350000)), VK_NULL_HANDLE);
    ASSERT_NE(View(Rgba8At(0x360000)), VK_NULL_HANDLE);
    const std::string text = log_.Text();
    EXPECT_THAT(text, HasSubstr("texture writes: 00350000 ("));
    EXPECT_THAT(text, Not(HasSubstr("texture writes: 00360000 (")));
    EXPECT_EQ(state().write_log.first_loads, 2u);
    EXPECT_EQ(state().write_log.lines_left, 0u);
}

// Uses the plain fixture, since the one above turns the switch on.
TEST_F(CacheFixture, WithTheLogOffNothingIsCountedOrLogged) {
    test_support::LogFileCapture log("qel_texture_writes_off");
    ScopedSwitch off(FLAGS_native_renderer_log_texture_writes_storage_(), false);
    // The switch is read at a frame start, so without this frame the setting would not yet apply
    // to the load.
    NextFrame();
    ASSERT_NE(View(Rgba8At(0x370000)), VK_NULL_HANDLE);
    EXPECT_EQ(state().write_log.first_loads, 0u);
    EXPECT_THAT(log.Text(), Not(HasSubstr("texture writes:")));
}

// ---- The age log.

TEST_F(CacheFixture, TheAgeLogPutsEachTextureInTheFirstBucketAboveItsAgeAndRestartsTheOverlapCounts) {
    test_support::LogFileCapture log("qel_texture_ages");
    // The ages come from 100 less each value, as the clock is set to 100 below. An upper bound
    // belongs to the next bucket: 1 falls in 1-10 s, 10 joins 29 in 10-30 s, and 60 lands in the
    // last one although its label says >60 s.
    const uint32_t drawn[] = {100, 99, 90, 71, 40};  // ages 0, 1, 10, 29, 60
    for (uint32_t i = 0; i < std::size(drawn); ++i) {
        // Textures of 0x4000 bytes placed 0x10000 apart do not touch, so the log reports no
        // overlaps.
        ASSERT_NE(View(Rgba8At(0x500000 + i * 0x10000)), VK_NULL_HANDLE);
        Held(0x500000 + i * 0x10000)->last_drawn = drawn[i];
        // One megabyte each in place of the real size, so that each bucket's megabytes equal its
        // number of textures.
        Held(0x500000 + i * 0x10000)->memory_size = 0x100000;
    }
    state().seconds = 100;
    // Set after the loads, so the figures logged do not depend on what those counted; 0x180000
    // bytes print as 1.5 MB.
    state().overlaps.new_textures = 5;
    state().overlaps.overwritten_bytes = 0x180000;
    state().LogAges();
    EXPECT_THAT(log.Text(), HasSubstr("native renderer: textures by time since drawn: <1 s 1 (1.0 MB), 1-10 s 1 (1.0 "
                                      "MB), 10-30 s 2 (2.0 MB), 30-60 s 0 (0.0 MB), >60 s 1 (1.0 MB); new 5, 0 "
                                      "overlapping held textures: 0 of them (0 written since loaded, 0.0 MB); "
                                      "overwritten freed 0 (1.5 MB)\n"));
    // The overlap counts cover the time from one age log to the next, so writing the log has to
    // clear them.
    EXPECT_EQ(state().overlaps.new_textures, 0u);
    EXPECT_EQ(state().overlaps.overwritten_bytes, 0u);
}

TEST_F(CacheFixture, TheFrameStartWritesTheAgeLogEvery5SecondsWithTheGpuMemoryLog) {
    test_support::LogFileCapture log("qel_texture_ages_due");
    // The age log has no switch of its own here; it comes with the GPU memory log.
    ScopedSwitch memory(FLAGS_log_gpu_memory_storage_(), true);
    state().made_ns -= 12'000'000'000;  // the cache was made 12 s ago
    // The clock counts from when the cache was made and now reads 12, so 7 seconds have passed and
    // the first frame writes the log. It then stores 12, which leaves the second frame with
    // nothing due.
    state().last_age_log = 5;
    NextFrame();
    NextFrame();  // 7 s after the last: once
    EXPECT_EQ(test_support::Occurrences(log.Text(), "native renderer: textures by time since drawn: "), 1u);
    EXPECT_EQ(state().last_age_log, 12u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
