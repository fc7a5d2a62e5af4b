// The index-range cache over a guest image: results kept within a frame and
// across frames while nothing writes the indices, scanned again once a write
// is newer, forgotten when the table is half full; the bound of the physical
// window; the statistics of repeated scans; and the index bounds the vertex
// shader clamps to.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "draw_state_utils/register_values.h"
#include "graphics/index_ranges/index_clamp.h"
#include "graphics/index_ranges/index_range_cache.h"
#include "support/guest_image.h"

namespace draw_state_test {
namespace {
namespace QEL_TEST_UNIT {

using native::index_ranges::IndexBounds;
using native::index_ranges::IndexRangeCache;

// The buffers module's write sequences as a test sets them.
struct FakeWrites {
    // The cache receives plain functions without an object, so what they answer and record has to
    // be static.
    static inline uint64_t sequence = 0;
    // Given for any range asked about; the arguments are recorded but do not affect the answer.
    static inline uint64_t newest = 0;
    // Start address and size in bytes of each query, oldest first.
    static inline std::vector<std::pair<uint32_t, uint32_t>> asked;
    // The cache reads the sequence when it stores a scan, so this tells a scan from a stored
    // result.
    static inline int sequence_reads = 0;

    static uint64_t NewestWrite(uint32_t start, uint32_t size) {
        asked.emplace_back(start, size);
        return newest;
    }
    static uint64_t Sequence() {
        ++sequence_reads;
        return sequence;
    }
    // The statics outlive a test, so the fixture's constructor calls this before the cache is
    // used; otherwise the counts of one test would carry into the next.
    static void Reset(uint64_t current, uint64_t newest_write) {
        sequence = current;
        newest = newest_write;
        asked.clear();
        sequence_reads = 0;
    }
};

// A physical address p is visible to the guest at this base plus p, so 0x1000 is written at
// 0xA0001000.
constexpr uint32_t kPhysicalView = 0xA0000000u;

class IndexRangeCacheTest : public testing::Test {
protected:
    IndexRangeCacheTest() : cache_({&FakeWrites::NewestWrite, &FakeWrites::Sequence}) {
        // The first scan of a test is therefore stored with sequence 10, and a newest write of 0
        // counts as older than it.
        FakeWrites::Reset(10, 0);
        // Does not read the sequence, so the read count is still zero when a test begins.
        cache_.BeginFrame(false);
    }

    // 16-bit indices in 8-in-16 order (big-endian) at a physical address.
    void WriteIndices(uint32_t physical, std::vector<uint16_t> indices) {
        for (size_t i = 0; i < indices.size(); ++i) image_.Write<uint16_t>(kPhysicalView + physical + 2 * i, indices[i]);
    }

    // Asks for 16-bit indices, byte order 1 (8-in-16) and no reset index, the settings that
    // WriteIndices prepares for.
    std::optional<IndexBounds> Ask(uint32_t physical, uint32_t count) {
        return cache_.DrawIndexRange(image_.base(), physical, count, false, 1, false);
    }

    test_support::GuestImage image_;
    IndexRangeCache cache_;
};

// The table is not made until a request needs it, and the scan is stored with the sequence read at
// that moment.
TEST_F(IndexRangeCacheTest, TheFirstRequestMakes4096SlotsAndScans) {
    WriteIndices(0x1000, {7, 3, 9});
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{3, 9}));
    EXPECT_EQ(cache_.slot_count(), 4096u);
    EXPECT_EQ(cache_.used_slots(), 1u);
    EXPECT_EQ(FakeWrites::sequence_reads, 1);
    EXPECT_TRUE(FakeWrites::asked.empty()) << "a new range needs no newest write";
}

// Writes are checked at most once per frame for a range. The indices and the newest write both
// change here, and the old bounds must still come back.
TEST_F(IndexRangeCacheTest, ASecondDrawInTheFrameTakesTheStoredResultWithoutAsking) {
    WriteIndices(0x1000, {7, 3, 9});
    Ask(0x1000, 3);
    WriteIndices(0x1000, {1, 2, 100});
    FakeWrites::newest = 99;
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{3, 9}));
    EXPECT_TRUE(FakeWrites::asked.empty());
    // All ones means that the last request did not ask for a newest write.
    EXPECT_EQ(cache_.last_newest_write(), ~uint64_t{0});
}

TEST_F(IndexRangeCacheTest, ANextFrameWithoutANewerWriteKeepsTheResult) {
    WriteIndices(0x1000, {7, 3, 9});
    Ask(0x1000, 3);
    WriteIndices(0x1000, {1, 2, 100});  // not recorded: the cache cannot see it
    cache_.BeginFrame(false);
    FakeWrites::newest = 10;  // the sequence at the scan
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{3, 9}));
    ASSERT_EQ(FakeWrites::asked.size(), 1u);
    // The query uses the physical address and a size in bytes: 3 indices of 2 bytes are 6.
    EXPECT_EQ(FakeWrites::asked[0], (std::pair<uint32_t, uint32_t>{0x1000, 6}));
    EXPECT_EQ(cache_.last_newest_write(), 10u);
    EXPECT_EQ(FakeWrites::sequence_reads, 1) << "no scan, so no sequence read";
}

// The comparison is strict: 10 against a scan at 10 keeps the result, 11 scans again. The new scan
// must store 25, not 11, because it has seen all writes up to the current sequence.
TEST_F(IndexRangeCacheTest, ANewerWriteScansAgainAndStoresTheNewSequence) {
    WriteIndices(0x1000, {7, 3, 9});
    Ask(0x1000, 3);
    WriteIndices(0x1000, {1, 2, 100});
    cache_.BeginFrame(false);
    FakeWrites::newest = 11;
    FakeWrites::sequence = 25;
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{1, 100}));
    EXPECT_EQ(cache_.used_slots(), 1u) << "the range keeps its slot";

    // The next frame's write check compares against 25.
    WriteIndices(0x1000, {50, 60, 70});
    cache_.BeginFrame(false);
    // Equal to the stored sequence, so the bounds stay although the indices have changed.
    FakeWrites::newest = 25;
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{1, 100}));
    FakeWrites::newest = 26;
    // A new frame is needed before 26 is noticed, since the range has already been checked in this
    // one.
    cache_.BeginFrame(false);
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{50, 70}));
}

// The same bytes give different bounds under each setting: the reset flag skips 0xFFFF, and byte
// order 0 reads 0x0102 as 0x0201. Asking for two indices gives the same bounds as asking for
// three, so there the slot count of 4 is what shows a separate entry.
TEST_F(IndexRangeCacheTest, TheScanSettingsArePartOfTheKey) {
    WriteIndices(0x1000, {0x0102, 0xFFFF, 0x0304});
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{0x0102, 0xFFFF}));
    EXPECT_EQ(cache_.DrawIndexRange(image_.base(), 0x1000, 3, false, 1, true), (IndexBounds{0x0102, 0x0304}));
    EXPECT_EQ(cache_.DrawIndexRange(image_.base(), 0x1000, 3, false, 0, false), (IndexBounds{0x0201, 0xFFFF}));
    EXPECT_EQ(cache_.DrawIndexRange(image_.base(), 0x1000, 2, false, 1, false), (IndexBounds{0x0102, 0xFFFF}));
    EXPECT_EQ(cache_.used_slots(), 4u);
}

// Requests go straight to the scan: no table is made and no sequence is read, so the changed
// indices show at once within the same frame.
TEST_F(IndexRangeCacheTest, WithTheCacheOffEveryRequestScans) {
    cache_.set_enabled(false);
    WriteIndices(0x1000, {7, 3, 9});
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{3, 9}));
    WriteIndices(0x1000, {1, 2, 100});
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{1, 100}));
    EXPECT_EQ(cache_.slot_count(), 0u);
    EXPECT_EQ(FakeWrites::sequence_reads, 0);
}

TEST_F(IndexRangeCacheTest, AHalfFullTableIsRebuiltEmptyWithTwiceTheSlots) {
    WriteIndices(0x1000, {7, 3, 9});
    // Single-index ranges two bytes apart, each with its own key, fill exactly half of the 4,096
    // slots. Reaching half does not rebuild the table; the next new range does.
    for (uint32_t i = 0; i < 2048; ++i) Ask(0x2000 + 2 * i, 1);
    ASSERT_EQ(cache_.slot_count(), 4096u);
    ASSERT_EQ(cache_.used_slots(), 2048u);
    FakeWrites::sequence_reads = 0;
    // A new range, so it meets the half-full table: the slots double, the 2,048 entries are
    // dropped and this becomes the first one.
    EXPECT_EQ(Ask(0x1000, 3), (IndexBounds{3, 9}));
    EXPECT_EQ(cache_.slot_count(), 8192u);
    EXPECT_EQ(cache_.used_slots(), 1u);
    EXPECT_EQ(FakeWrites::sequence_reads, 1) << "the range was scanned";

    // What was stored before is forgotten: the range at 0x2000 is scanned again.
    WriteIndices(0x2000, {0x4444});
    // Still the same frame, so a surviving entry would have returned its old bounds without
    // looking at the new index.
    EXPECT_EQ(Ask(0x2000, 1), (IndexBounds{0x4444, 0x4444}));
}

TEST_F(IndexRangeCacheTest, TheTableStopsGrowingAt65536Slots) {
    // Tables of 4,096 to 65,536 slots take 2,048, 4,096, 8,192, 16,384 and 32,768 ranges before
    // they are half full. The one range more forces a rebuild at the largest size, which leaves
    // one slot used.
    for (uint32_t i = 0; i < 32768 + 16384 + 8192 + 4096 + 2048 + 1; ++i) Ask(2 * i, 1);
    EXPECT_EQ(cache_.slot_count(), 65536u);
    // These addresses start above the 0x1F000 reached by the first loop, so all are new. The first
    // 32,767 fill the table to half and the last one empties it again.
    for (uint32_t i = 0; i < 32768; ++i) Ask(0x200000 + 2 * i, 1);
    EXPECT_EQ(cache_.slot_count(), 65536u);
    // Shows that the table at its largest size is still emptied; without that, 32,769 slots would
    // be in use.
    EXPECT_LT(cache_.used_slots(), 32768u);
}

struct WindowCase {
    const char* name;
    uint32_t physical;
    uint32_t count;
    bool is_32bit;
    bool read;
};

class IndexRangeWindowTest : public IndexRangeCacheTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(IndexRangeWindowTest, ReadsOnlyInsideThePhysicalWindow) {
    const auto& c = GetParam();
    // Fills the last four bytes of the window, so the 16-bit and the 32-bit case both have
    // something to read at its very end.
    image_.Write<uint32_t>(0xBFFFFFFCu, 0x00050005u);
    // The bound has to hold on both paths, as the uncached one reaches guest memory without
    // passing the table.
    for (bool cached : {true, false}) {
        cache_.set_enabled(cached);
        // The counter runs on over both passes, so each pass compares against its own start.
        const uint64_t before = cache_.outside_window();
        const auto bounds = cache_.DrawIndexRange(image_.base(), c.physical, c.count, c.is_32bit, 1, false);
        EXPECT_EQ(bounds.has_value(), c.read) << (cached ? "cached" : "uncached");
        EXPECT_EQ(cache_.outside_window() - before, c.read ? 0u : 1u);
    }
    if (!c.read) {
        // The bound is checked before the table is made, so a refused range leaves no trace.
        EXPECT_EQ(cache_.slot_count(), 0u) << "a dropped draw takes no slot";
    }
}

// The window is 0x20000000 bytes and its end is exclusive: 0x1FFFFFFE + 2 lands on it and is read,
// two indices from there end at 0x20000002 and are not. The byte size needs more than 32 bits:
// 0x40000000 indices of 4 bytes are 2^32, which would wrap to 0 and look like an empty range
// inside the window.
INSTANTIATE_TEST_SUITE_P(
    Ranges, IndexRangeWindowTest,
    testing::Values(WindowCase{"TheLastIndexOfTheWindowIsRead", 0x1FFFFFFE, 1, false, true},
                    WindowCase{"TheLastWordOfTheWindowIsRead", 0x1FFFFFFC, 1, true, true},
                    WindowCase{"OneIndexPastTheWindowIsDropped", 0x1FFFFFFE, 2, false, false},
                    WindowCase{"AStartPastTheWindowIsDropped", 0x20000800, 1, false, false},
                    WindowCase{"ACountWhoseByteSizeWrapsIsDropped", 0x100, 0x40000000, true, false},
                    WindowCase{"TheLargestCountIsDropped", 0, 0xFFFFFFFF, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndexRangeCacheTest, TheLastIndexOfTheWindowIsReadThroughThePhysicalView) {
    // 0xA0000000 + 0x1FFFFFFE, the last two bytes of the view.
    image_.Write<uint16_t>(0xBFFFFFFEu, 0x1234);
    EXPECT_EQ(Ask(0x1FFFFFFE, 1), (IndexBounds{0x1234, 0x1234}));
}

class IndexRangeStatsTest : public IndexRangeCacheTest {
protected:
    // Feeds the statistics directly with made-up bounds, so no indices have to be written to
    // memory.
    void Count(uint32_t physical, uint32_t count, uint32_t lowest, uint32_t highest) {
        cache_.CountIndexRange(physical, count, false, 1, false, lowest, highest);
    }
};

// The second count finds the range already seen with no newer write, so its 30 indices go down as
// a scan that could have been spared.
TEST_F(IndexRangeStatsTest, CountsFirstSeenRepeatsAndWrites) {
    Count(0x1000, 30, 3, 9);
    Count(0x1000, 30, 3, 9);  // again in the same frame
    auto& s = cache_.stats();
    EXPECT_EQ(s.scans, 2u);
    EXPECT_EQ(s.indices_scanned, 60u);
    EXPECT_EQ(s.first_seen, 1u);
    EXPECT_EQ(s.seen_this_frame, 1u);
    EXPECT_EQ(s.distinct_in_frame, 1u);
    EXPECT_EQ(s.unchanged, 1u);
    EXPECT_EQ(s.unchanged_indices, 30u);
    ASSERT_FALSE(FakeWrites::asked.empty());
    EXPECT_EQ(FakeWrites::asked.back(), (std::pair<uint32_t, uint32_t>{0x1000, 60}));

    cache_.BeginFrame(false);
    FakeWrites::newest = 11;  // written after the scan at sequence 10
    FakeWrites::sequence = 12;
    // Newest write 11 is above the stored 10, so the different bounds are explained by the write
    // and do not count as a mismatch.
    Count(0x1000, 30, 4, 8);
    // Adds up over the frames: the range counts once in each of the two.
    EXPECT_EQ(s.distinct_in_frame, 2u);
    EXPECT_EQ(s.written_since_scan, 1u);
    EXPECT_EQ(s.unchanged_other_result, 0u);
    EXPECT_EQ(cache_.seen().size(), 1u);
    // The entry moves on to the sequence of the latest count, so the next comparison starts from
    // 12.
    EXPECT_EQ(cache_.seen().begin()->second.sequence, 12u);
}

// Bounds that differ without a newer write mean that a change went unrecorded. Both ranges do this
// and both are counted, but the example keeps the first, with the old bounds 3 to 9 beside the new
// 2 to 9, so a later mismatch cannot overwrite it.
TEST_F(IndexRangeStatsTest, HoldsTheFirstUnchangedScanWithAnotherResult) {
    Count(0x1000, 30, 3, 9);
    cache_.BeginFrame(false);
    Count(0x1000, 30, 2, 9);
    Count(0x2000, 8, 1, 1);
    Count(0x2000, 8, 0, 1);
    auto& s = cache_.stats();
    EXPECT_EQ(s.unchanged_other_result, 2u);
    ASSERT_TRUE(s.example_held);
    EXPECT_EQ(s.example_address, 0x1000u);
    EXPECT_EQ(s.example_count, 30u);
    EXPECT_EQ(s.example_kept_lowest, 3u);
    EXPECT_EQ(s.example_kept_highest, 9u);
    EXPECT_EQ(s.example_scanned_lowest, 2u);
    EXPECT_EQ(s.example_scanned_highest, 9u);
}

TEST_F(IndexRangeStatsTest, TheStatisticsKeyHasNoCacheBit) {
    Count(0x1000, 30, 3, 9);
    ASSERT_EQ(cache_.seen().size(), 1u);
    // The address fills the upper 32 bits and the count of 30 the lowest ones.
    EXPECT_EQ(cache_.seen().begin()->first, (uint64_t{0x1000} << 32) | (1u << 29) | 30u);
}

// With true, a frame start queries an empty range, which names no indices but still calls into the
// write tracking. The counter follows the sequence instead of summing it: 40 and then 47 give 47,
// not 87. With false, the frame number advances while the statistics stay as they are.
TEST_F(IndexRangeStatsTest, AFrameStartTakesThePendingWritesAndCountsTheWritesTaken) {
    FakeWrites::Reset(40, 0);
    cache_.BeginFrame(true);
    EXPECT_EQ(cache_.stats().frames, 1u);
    EXPECT_EQ(cache_.stats().memcpy_writes_taken, 40u);
    ASSERT_EQ(FakeWrites::asked.size(), 1u);
    EXPECT_EQ(FakeWrites::asked[0], (std::pair<uint32_t, uint32_t>{0, 0}));
    FakeWrites::sequence = 47;
    cache_.BeginFrame(true);
    EXPECT_EQ(cache_.stats().memcpy_writes_taken, 47u);
    const uint64_t frame = cache_.frame();
    cache_.BeginFrame(false);
    EXPECT_EQ(cache_.frame(), frame + 1) << "the frame number counts every frame start";
    EXPECT_EQ(cache_.stats().frames, 2u);
}

struct ClampCase {
    const char* name;
    uint32_t min, max;
    bool inline_vertices;
    bool no_index_clamp;
    native::index_ranges::IndexClamp expected;
};

class IndexClampTest : public testing::TestWithParam<ClampCase> {};

TEST_P(IndexClampTest, GivesTheShaderItsIndexBounds) {
    const auto& c = GetParam();
    // The minimum is in register 0x2101 and the maximum in the one before it, 0x2100.
    const auto file = FileWith({{0x2101, c.min}, {0x2100, c.max}});
    EXPECT_EQ(native::index_ranges::IndexClampBounds(file, c.inline_vertices, c.no_index_clamp), c.expected);
}

// The registers apply when the maximum is strictly above the minimum, so 900 and 900 already fall
// back to the whole range, whose top is the largest 24-bit index. Inline vertices and the no-clamp
// setting give that range even with valid bounds of 4 and 900.
INSTANTIATE_TEST_SUITE_P(
    Registers, IndexClampTest,
    testing::Values(ClampCase{"TheTitlesBoundsApply", 4, 900, false, false, {4, 900}},
                    ClampCase{"AMaximumNotAboveTheMinimumGivesTheWholeRange", 900, 900, false, false, {0, 0xFFFFFF}},
                    ClampCase{"AMaximumBelowTheMinimumGivesTheWholeRange", 900, 4, false, false, {0, 0xFFFFFF}},
                    ClampCase{"InlineVerticesGiveTheWholeRange", 4, 900, true, false, {0, 0xFFFFFF}},
                    ClampCase{"TheNoClampSettingGivesTheWholeRange", 4, 900, false, true, {0, 0xFFFFFF}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace draw_state_test
