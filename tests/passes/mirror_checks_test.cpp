// The mirror diagnostics: the changes of the ranges draws read between
// frames, copies that change bytes an earlier copy of the frame put in the
// mirror, ranges written after a draw read them, the by-tick mode's choice,
// and the texts of their reports.
#include <gtest/gtest.h>

#include <string>

#include "graphics/renderer/vulkan_table.h"
#include "passes/mirror_fixture.h"
#include "renderer/vk_fakes.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint64_t kNotAsked = ~uint64_t{0};

class MirrorChecksTest : public passes_test::MirrorFixture {
protected:
    // The shader values go into the state before Mirror runs, because Mirror takes no shader
    // argument and the clobber and late-write reports name the shaders a copy was made under.
    // Tests that leave them out get 0 for both, which also clears what an earlier Draw set.
    void Draw(uint32_t start, uint32_t size, bool index = false, uint64_t vs = 0, uint64_t ps = 0) {
        state().mirror_vertex_shader = vs;
        state().mirror_pixel_shader = ps;
        state().Mirror(base(), start, size, index, kNotAsked);
    }
    // Counts entries in a report by a prefix that each entry repeats. The search resumes one
    // character past the last match's start, so overlapping matches would count too.
    static size_t Occurrences(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }

    // A member rather than a local, so it exists for the whole body of each test; only
    // MirrorByTickNeedsTwoMirrors reads its text.
    test_support::LogFileCapture log_{"qel_mirror_checks"};
};

// Byte totals are divided by the two frames. The 1 MB vertex range changes once, giving 0.50 MB a
// frame; both ranges are new once, 1 MB + 0.5 MB, giving 0.75. The vertex range is copied in both
// frames, giving 1.00, and the index range is left out of that figure. The count of changed ranges
// and their 1.0 MB are totals, not rates.
TEST_F(MirrorChecksTest, MirrorFramesReportNewAndChangedRangesPerFrame) {
    state().switches.check_mirror_frames = true;
    Write(0x1000, 0x101000, 0x01);
    passes_.BeginFrame(0);
    Draw(0x1000, 0x100000);
    Draw(0x300000, 0x80000, true);
    // One changed byte is enough: the whole 1 MB range around it counts as changed.
    Write(0x2000, 0x2001, 0x02);
    passes_.BeginFrame(1);
    Draw(0x1000, 0x100000);
    Draw(0x300000, 0x80000, true);
    EXPECT_EQ(passes_.TakeMirrorChanges(),
              "per frame 0.50 MB copied with changed contents, 0.75 MB of ranges new, vertex buffers 1.00 MB copied "
              "but 0.00 MB within the draws' vertices; 1 of 2 ranges changed (1.0 MB); vertex 00001000 1048576 "
              "bytes x1");
    // The counts start again; the ranges stay known.
    EXPECT_EQ(passes_.TakeMirrorChanges(),
              "per frame 0.00 MB copied with changed contents, 0.00 MB of ranges new, vertex buffers 0.00 MB copied "
              "but 0.00 MB within the draws' vertices; 0 of 2 ranges changed (0.0 MB)");
}

TEST_F(MirrorChecksTest, MirrorChangesListTheTwelveMostChangedRanges) {
    state().switches.check_mirror_frames = true;
    // Range k (of 14) changes k + 1 times.
    for (uint32_t frame = 0; frame <= 14; ++frame) {
        passes_.BeginFrame(frame & 1);
        for (uint32_t k = 0; k < 14; ++k) {
            // Range k is poked in frames 0 to k + 1. Frame 0 only makes it known, so k + 1 changes
            // remain: range 0 changes in frame 1 alone, range 13 in frames 1 to 14. The value
            // frame + 1 differs from the previous frame's, so no poke leaves the bytes as they
            // were.
            if (frame <= k + 1) Poke(0x10000 * (k + 1), 0x10000 * (k + 1) + 4, static_cast<uint8_t>(frame + 1));
            Draw(0x10000 * (k + 1), 4);
        }
    }
    const std::string text = passes_.TakeMirrorChanges();
    EXPECT_NE(text.find("; 14 of 14 ranges changed"), std::string::npos) << text;
    EXPECT_EQ(Occurrences(text, "; vertex "), 12u) << text;
    // The order is by count, highest first: range 13 lies at 0x10000 * 14 = 0xE0000 and changed 14
    // times, range 12 at 0xD0000 13 times.
    EXPECT_NE(text.find("changed (0.0 MB); vertex 000E0000 4 bytes x14; vertex 000D0000 4 bytes x13"),
              std::string::npos)
        << text;
    // 0x20000 is range 1 with two changes, the thirteenth by count and so the first one past the
    // limit of twelve.
    EXPECT_EQ(text.find("00020000"), std::string::npos) << "the two least changed are left out: " << text;
}

// Draw A copies [0x1000, 0x1100) into the mirror; the guest then changes
// 16 bytes in it and draw B's overlapping range is copied over them.
TEST_F(MirrorChecksTest, AClobberIsACopyChangingBytesAnEarlierCopyPutInTheMirror) {
    state().switches.check_clobbers = true;
    Write(0x1000, 0x1100, 0x11);
    passes_.BeginFrame(0);
    Draw(0x1000, 0x100, false, 0x1111111122222222, 0x3333333344444444);
    // Overlaps neither of the other draws: it raises the number of copies to 3 without being a
    // clobber.
    Draw(0x8000, 0x10, false, 0x1, 0x2);
    Write(0x1080, 0x1090, 0x12);
    // Covers 0x1040 to 0x10C0, which contains the 16 changed bytes from 0x1080. The rest of the
    // overlap still equals what draw A copied, so it adds nothing to the byte count. The summary
    // by shaders keeps just the upper 32 bits of each shader value, hence 11111111/33333333.
    Draw(0x1040, 0x80, true, 0x5555555566666666, 0x7777777788888888);
    EXPECT_EQ(passes_.TakeClobbers(),
              "1 of 3 copies changed bytes an earlier copy this frame put in the mirror (16 bytes), e.g. vertex "
              "00001000-00001100 of vs 1111111122222222 ps 3333333344444444 by index 00001040-000010C0 of vs "
              "5555555566666666 ps 7777777788888888: 16 bytes differ from 00001080; by shaders (earlier vs/ps, then "
              "vs/ps): 11111111/33333333 by 55555555/77777777 x1;");
    // Taking the report starts the counts again, copies included.
    EXPECT_EQ(passes_.TakeClobbers(),
              "0 of 0 copies changed bytes an earlier copy this frame put in the mirror (0 bytes)");

    // A new frame forgets the frame's copies.
    Write(0x1000, 0x1100, 0x13);
    passes_.BeginFrame(0);
    // The mirror still holds the last frame's bytes here and they differ from the guest's, yet
    // this is no clobber: no copy of this frame put them there.
    Draw(0x1040, 0x80, true);
    EXPECT_EQ(passes_.TakeClobbers(),
              "0 of 1 copies changed bytes an earlier copy this frame put in the mirror (0 bytes)");
}

// A long earlier copy starting far below the range is still found.
TEST_F(MirrorChecksTest, ClobbersAreFoundInALongEarlierCopy) {
    state().switches.check_clobbers = true;
    Write(0x100000, 0x200000, 0x21);
    passes_.BeginFrame(0);
    Draw(0x100000, 0x100000);
    // This short copy starts nearer to the last range than the long one does. A search that
    // stopped at the closest earlier start would find only this one, which ends at 0x150010, and
    // miss the long copy reaching up to 0x200000.
    Draw(0x150000, 0x10);
    Write(0x1FFFF0, 0x1FFFF4, 0x22);
    Draw(0x1FFFF0, 0x10, true);
    const std::string text = passes_.TakeClobbers();
    EXPECT_EQ(text.rfind("1 of 3 copies changed bytes an earlier copy this frame put in the mirror (4 bytes), e.g. "
                         "vertex 00100000-00200000",
                         0),
              0u)
        << text;
}

// A range starting below the longest earlier copy's length: the search for
// earlier copies starts at 0 rather than wrapping past the top.
TEST_F(MirrorChecksTest, ClobbersAreFoundNearTheBottomOfPhysicalMemory) {
    state().switches.check_clobbers = true;
    Write(0x100, 0x10100, 0x23);
    passes_.BeginFrame(0);
    Draw(0x100, 0x10000);
    Write(0x200, 0x208, 0x24);
    // The range starts at 0x200 and the longest earlier copy is 0x10000 bytes, so subtracting that
    // length from the start would go below zero and wrap in unsigned arithmetic.
    Draw(0x200, 0x10, true);
    EXPECT_EQ(state().clobbers.clobbers, 1u);
    EXPECT_EQ(state().clobbers.bytes, 8u);
}

TEST_F(MirrorChecksTest, ByTickClobbersCompareTheReadMirror) {
    state().switches.check_clobbers = true;
    state().mirror_by_tick = true;
    // The comparison has to use mirror 1 from here on; mirror 0 never receives the 0x31 bytes in
    // this test.
    state().read_mirror = 1;
    Poke(0x4000, 0x4100, 0x31);
    std::memset(Mirrored(1, 0x4000), 0x31, 0x100);  // brought up to date at the frame start
    Draw(0x4000, 0x100);
    Draw(0x4080, 0x80, true);
    EXPECT_EQ(state().clobbers.clobbers, 0u) << "mirror 0 differs, but the draws do not read it";
    Poke(0x40F0, 0x4100, 0x32);
    // The range 0x40C0 to 0x4100 overlaps both earlier draws, and the 16 poked bytes lie in each
    // of them. Every overlapped earlier copy counts separately, so this one draw gives 2 clobbers
    // and 2 * 16 = 32 bytes.
    Draw(0x40C0, 0x40);
    EXPECT_EQ(state().clobbers.clobbers, 2u);
    EXPECT_EQ(state().clobbers.bytes, 32u);
}

TEST_F(MirrorChecksTest, TheClobberReportListsTwelveShaderQuadruplesByCount) {
    state().switches.check_clobbers = true;
    Write(0x10000, 0x20000, 0x01);
    passes_.BeginFrame(0);
    Draw(0x10000, 0x10000, false, 0xE000000000000000, 0xF000000000000000);
    // Later draws of 14 shader pairs each clobber it in a 4-byte range of
    // their own; pair k does so k + 1 times.
    uint32_t at = 0x10000;
    for (uint64_t k = 0; k < 14; ++k) {
        // The step of 16 bytes keeps the 4-byte ranges apart, so each draw clobbers just the
        // first, large copy. That makes 1 + 2 + ... + 14 = 105 clobbers among 106 copies, and 105
        // * 16 bytes stay well inside the 0x10000 written above.
        for (uint64_t n = 0; n <= k; ++n, at += 16) {
            Poke(at, at + 4, 0x02);
            // The shifts put the distinguishing numbers in the upper 32 bits, the part the summary
            // prints. Pair 13 therefore shows as 0000000E/0000001D.
            Draw(at, 4, true, (k + 1) << 32, (k + 0x10) << 32);
        }
    }
    const std::string text = passes_.TakeClobbers();
    EXPECT_EQ(text.rfind("105 of 106 copies", 0), 0u) << text;
    EXPECT_EQ(Occurrences(text, " by 0000"), 12u) << text;
    EXPECT_NE(text.find("vs/ps): E0000000/F0000000 by 0000000E/0000001D x14; E0000000/F0000000 by "
                        "0000000D/0000001C x13;"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("by 00000001/"), std::string::npos) << "the pairs counted least are left out: " << text;
}

TEST_F(MirrorChecksTest, LateWritesAreRangesChangedAfterTheirCopyBeforeTheFramesEnd) {
    state().switches.check_late_writes = true;
    Write(0x1000, 0x1100, 0x41);
    Write(0x2000, 0x2010, 0x42);
    Write(0x3000, 0x3010, 0x43);
    passes_.BeginFrame(0);
    Draw(0x1000, 0x100, false, 0x00000000DEADBEEF);
    Draw(0x2000, 0x10, true, 0x0000000012345678);
    Draw(0x3000, 0x10, false, 0x00000000DEADBEEF);
    // The guest changes the ranges in the reverse order of their copies, yet the report's example
    // is the range copied first, 0x1000.
    Write(0x3008, 0x3009, 0x44);
    Write(0x2000, 0x2001, 0x45);
    Write(0x1000, 0x1001, 0x46);
    // Called directly in place of a frame end. It compares the frame's copies with guest memory as
    // it is now, then empties the list, so it must come after the writes.
    state().CheckLateWrites();
    EXPECT_TRUE(state().late_writes.empty());
    EXPECT_EQ(passes_.TakeLateWrites(),
              "3 of 3 copied ranges changed by the end of the frame, e.g. vertex 00001000 (256 bytes) of vs "
              "00000000DEADBEEF; by vertex shader: 0000000012345678 x1 00000000DEADBEEF x2");
    EXPECT_EQ(passes_.TakeLateWrites(), "0 of 0 copied ranges changed by the end of the frame");

    passes_.BeginFrame(1);
    // The same range is copied again with its changed byte, and nothing is written afterwards: a
    // write before the copy is not late.
    Draw(0x1000, 0x100, false, 0x1);
    state().CheckLateWrites();
    EXPECT_EQ(passes_.TakeLateWrites(), "0 of 1 copied ranges changed by the end of the frame");
}

// The frame end runs the recheck; its composition's commands go to fakes
// that record nothing.
TEST_F(MirrorChecksTest, TheFrameEndRechecksTheFramesCopies) {
    renderer_test::ScopedVkTable table;
    native::vk::vkCmdPipelineBarrier = [](VkCommandBuffer, VkPipelineStageFlags, VkPipelineStageFlags,
                                          VkDependencyFlags, uint32_t, const VkMemoryBarrier*, uint32_t,
                                          const VkBufferMemoryBarrier*, uint32_t, const VkImageMemoryBarrier*) {};
    native::vk::vkCmdClearColorImage = [](VkCommandBuffer, VkImage, VkImageLayout, const VkClearColorValue*,
                                          uint32_t, const VkImageSubresourceRange*) {};
    state().switches.check_late_writes = true;
    Write(0x5000, 0x5040, 0x51);
    passes_.BeginFrame(0);
    Draw(0x5000, 0x40, true, 0xABCD);
    Write(0x5010, 0x5011, 0x52);
    // The command buffer is a made-up handle, so the commands recorded here must reach the fakes
    // above and no real driver. The test never calls CheckLateWrites itself; the emptied list and
    // the report show that EndFrame did.
    passes_.EndFrame(renderer_test::FakeHandle<VkCommandBuffer>(0x77), -1, false, "", false);
    EXPECT_TRUE(state().late_writes.empty());
    EXPECT_EQ(passes_.TakeLateWrites(),
              "1 of 1 copied ranges changed by the end of the frame, e.g. index 00005000 (64 bytes) of vs "
              "000000000000ABCD; by vertex shader: 000000000000ABCD x1");
}

TEST_F(MirrorChecksTest, TheByTickReportIsEmptyWithTheModeOffAndZeroedWhenTaken) {
    native::Passes::State& s = state();
    s.tick_frames = 300;
    s.mirror_swaps = 150;
    s.mirror_copies = 1000;
    s.mirror_bytes = 8u << 20;
    // In order: the count and bytes for logic passes, then the count and bytes for render-only
    // passes. 512 KiB prints as 0.50 MB and 256 KiB as 0.25 MB.
    s.tick_misses = {3, 512u << 10, 1, 256u << 10};
    // With the mode off the report is empty and the counters are left alone, which is why the next
    // call can still give all of them.
    EXPECT_EQ(passes_.TakeMirrorByTick(), "");
    s.mirror_by_tick = true;
    EXPECT_EQ(passes_.TakeMirrorByTick(),
              "300 frames, 150 swaps; 1000 writes applied (8.0 MB); drawn ranges missing a write: 3 in logic passes' "
              "lists (0.50 MB), 1 in render-only passes' (0.25 MB)");
    EXPECT_EQ(passes_.TakeMirrorByTick(),
              "0 frames, 0 swaps; 0 writes applied (0.0 MB); drawn ranges missing a write: 0 in logic passes' lists "
              "(0.00 MB), 0 in render-only passes' (0.00 MB)");
}

TEST_F(MirrorChecksTest, TheIndexRangeReportDividesByAtLeastOneFrame) {
    // Frames, scans and mirror calls are all zero here, so the percentages need the same guard as
    // the rates; a plain 0 / 0 would not print as 0.0. With no example held, the text ends after
    // the known ranges.
    EXPECT_EQ(passes_.TakeIndexRanges(),
              "index ranges: 0.0 scans a frame (0 indices), 0.0 distinct; of the scans, first seen 0.0%, seen "
              "earlier this frame 0.0%, written by memcpy since last scanned 0.0%, unchanged 0.0% (0 indices a "
              "frame), unchanged with another result 0; memcpy writes taken 0.0 a frame; mirror: 0.0 calls a frame, "
              "0.0% already copied this frame, 0.0 asked whether written, 0.0% of those with no write taken since "
              "the copy; 0 ranges known");
}

TEST_F(MirrorChecksTest, TheIndexRangeReportGivesRatesAndTheExampleThenStartsAgain) {
    native::index_ranges::IndexRangeStats& r = state().index_ranges.stats();
    r.frames = 4;
    // The four outcomes below add up to these scans: 10 + 20 + 2 + 8 = 40. Their percentages are
    // of the scans, so 10 gives 25.0%, while the plain counts are divided by the 4 frames, so 40
    // scans give 10.0 a frame.
    r.scans = 40;
    r.indices_scanned = 4000;
    r.distinct_in_frame = 30;
    r.first_seen = 10;
    r.seen_this_frame = 20;
    r.written_since_scan = 2;
    r.unchanged = 8;
    r.unchanged_indices = 800;
    r.unchanged_other_result = 1;
    r.memcpy_writes_taken = 6;
    r.example_held = true;
    r.example_address = 0x1234;
    r.example_count = 60;
    r.example_kept_lowest = 0;
    r.example_kept_highest = 9;
    r.example_scanned_lowest = 1;
    r.example_scanned_highest = 10;
    // 80 calls over 4 frames give 20.0 a frame, and 20 of the 80 were already copied, 25.0%. 16
    // asks give 4.0 a frame, and the last share is of those asks: 4 of 16, 25.0%.
    state().mirror_calls = {80, 20, 16, 4};
    EXPECT_EQ(passes_.TakeIndexRanges(),
              "index ranges: 10.0 scans a frame (1000 indices), 7.5 distinct; of the scans, first seen 25.0%, seen "
              "earlier this frame 50.0%, written by memcpy since last scanned 5.0%, unchanged 20.0% (200 indices a "
              "frame), unchanged with another result 1; memcpy writes taken 1.5 a frame; mirror: 20.0 calls a frame, "
              "25.0% already copied this frame, 4.0 asked whether written, 25.0% of those with no write taken since "
              "the copy; 0 ranges known (e.g. 00001234 x60: 0-9 kept, 1-10 scanned)");
    EXPECT_EQ(state().index_ranges.stats().frames, 0u);
    EXPECT_FALSE(state().index_ranges.stats().example_held);
    // The mirror call counts are kept outside the index range statistics, but taking this report
    // clears them as well.
    EXPECT_EQ(state().mirror_calls.calls, 0u);
}

TEST_F(MirrorChecksTest, MirrorByTickNeedsTwoMirrors) {
    passes_.set_mirror_by_tick(true);
    EXPECT_TRUE(state().mirror_by_tick);
    // Switched off before the mirror is removed, so that the refusal below is checked from the off
    // state.
    passes_.set_mirror_by_tick(false);
    EXPECT_FALSE(state().mirror_by_tick);

    // With one mirror left, the request is refused: the mode stays off, mirroring goes on per
    // draw, and the log says why.
    state().mirrors.pop_back();
    passes_.set_mirror_by_tick(true);
    EXPECT_FALSE(state().mirror_by_tick);
    EXPECT_TRUE(state().MirrorPerDraw());
    EXPECT_NE(log_.Text().find("native renderer: mirror by tick needs two mirrors, not 1: off"), std::string::npos)
        << log_.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
