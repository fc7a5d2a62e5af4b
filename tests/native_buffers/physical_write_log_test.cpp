// The physical-write log: which frame's drawn ranges a write meets, when it
// is analysed, its message and the summary every 5 s, and the allowance;
// the mirrored-range statistics with their messages and summary lines.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphics/passes/passes.h"
#include "native/buffers/physical_write_log.h"
#include "native/flags.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using native::LoggedWrite;
using native::buffers::PhysicalWriteLog;
using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

// The messages print this address as eight hex digits, 82001234, which is the text the expected
// strings below look for.
constexpr uint32_t kWriter = 0x82001234;

// Answers no for every range, so the texture counts stay at 0 in the tests that use it.
bool NoTexture(uint32_t, uint32_t) { return false; }

// Each test builds writes with WriteNow, appends them beside the frame's drawn ranges and starts
// further frames. A write is judged at the second frame start after its own, so checks on the
// statistics or messages must come after that start.
class PhysicalWriteLogTest : public ::testing::Test {
protected:
    // Frame starts until the log's buffers frame is `frame`; the clock only
    // moves when a test moves it.
    void StartFramesUntil(uint32_t frame, const native::TextureFilter& filter = NoTexture) {
        while (log_.frame() < frame) Start(filter);
    }
    // Passes the fixture's time instead of the real one, so a slow run cannot bring the 5 s
    // summary early and clear the statistics under a test.
    void Start(const native::TextureFilter& filter = NoTexture) { log_.OnFrameStart(filter, now_); }
    // A write that memcpy logs in the current frame, while it is recorded.
    LoggedWrite WriteNow(uint32_t start, uint32_t size, bool render_only, bool same = false) {
        LoggedWrite w;
        w.start = start;
        w.end = start + size;
        w.writer = kWriter;
        // The phase word packs two facts: the frame number above bit 0, and in bit 0 whether that
        // frame is still being recorded. In frame 3 the word is 7, giving frame 3 and 1; after
        // frame 2 has ended it is 4, giving frame 2 and 0.
        w.frame = static_cast<uint32_t>(log_.PhaseWord() >> 1);
        w.while_recording = static_cast<uint8_t>(log_.PhaseWord() & 1);
        w.pass = 77;
        w.render_only = render_only;
        w.same_contents = same;
        return w;
    }
    // Statistics are keyed by writer and thread together, and thread 0 is printed as "main". A
    // pair without an entry makes at() throw, which fails the test, so ask with count() first
    // where an entry may be absent.
    const PhysicalWriteLog::WriteStats& StatsOf(uint32_t writer, uint16_t thread = 0) {
        return log_.stats().at({writer, thread});
    }

    test_support::LogFileCapture capture_{"qel_physical_writes"};
    // Must stay declared above the log, whose initialiser reads it: members are initialised in
    // declaration order.
    Clock::time_point now_ = Clock::now();
    PhysicalWriteLog log_{now_};
};

// The write covers 0x10000-0x10040 and the draw one frame later covers 0x10020-0x10120, so they
// share only 0x20 bytes; a partial overlap is enough. The write is held through frame 11 because a
// draw there can still meet it.
TEST_F(PhysicalWriteLogTest, AWriteDrawnInTheNextFrameIsAnalysedTwoFramesOnAndEndsWithPlusOne) {
    StartFramesUntil(10);
    log_.Append(WriteNow(0x10000, 0x40, true));
    log_.OnFrameEnd();
    Start();  // frame 11
    log_.OnDrawnRange(0x10020, 0x100, false);
    EXPECT_EQ(log_.held(), 1u);  // its next frame is still being drawn
    log_.OnFrameEnd();
    Start();  // frame 12

    EXPECT_EQ(log_.held(), 0u);
    const auto& s = StatsOf(kWriter);
    // The two-element counters are indexed by the kind of pass: 0 for logic, 1 for render-only.
    EXPECT_EQ(s.writes[1], 1u);
    EXPECT_EQ(s.drawn_next_frame, 1u);
    EXPECT_EQ(s.vertex, 1u);
    EXPECT_EQ(s.index, 0u);
    EXPECT_THAT(capture_.Text(),
                HasSubstr("native renderer: physical writes: 00010000-00010040 (64 bytes) from 82001234 on main, pass "
                          "77 (render-only), frame 10 while recorded: changes drawn vertex data; drawn in frames +1\n"));
}

// The write lies in index data drawn in its own frame, so apart from its contents it would qualify
// for a message. It still enters the drawn and replayed counts; only the counts of changing writes
// leave it out.
TEST_F(PhysicalWriteLogTest, AWriteWithTheSameContentsIsCountedButNeverLogged) {
    StartFramesUntil(3);
    log_.OnDrawnRange(0x2000, 0x100, true);
    log_.Append(WriteNow(0x2000, 0x10, true, true));
    StartFramesUntil(5);
    const auto& s = StatsOf(kWriter);
    EXPECT_EQ(s.same[1], 1u);
    EXPECT_EQ(s.drawn[1], 1u);
    EXPECT_EQ(s.changing_drawn[1], 0u);
    EXPECT_EQ(s.while_replayed, 1u);
    EXPECT_EQ(s.while_replayed_changing, 0u);
    EXPECT_THAT(capture_.Text(), Not(HasSubstr("physical writes: 00002000")));
}

// A draw in the next frame alone does not earn a logic write a message, though it does for the
// render-only write in the first test. The statistics still count the meeting, under logic and
// index.
TEST_F(PhysicalWriteLogTest, ALogicWriteIntoIndexDataDrawnOnlyInAnotherFrameIsNotLogged) {
    StartFramesUntil(3);
    log_.Append(WriteNow(0x5000, 0x20, false));  // while recorded, nothing drawn there in frame 3
    Start();
    log_.OnDrawnRange(0x5000, 0x20, true);
    Start();
    const auto& s = StatsOf(kWriter);
    EXPECT_EQ(s.drawn[0], 1u);
    EXPECT_EQ(s.index, 1u);
    EXPECT_EQ(s.while_replayed, 0u);
    EXPECT_THAT(capture_.Text(), Not(HasSubstr("physical writes: 00005000")));
}

// The write at 0x7040-0x7048 in frame 10 meets 0x7000-0x7080 from frame 8, 0x7040-0x7050 from
// frame 9 and 0x7000-0x7100 from its own frame. That gives the offsets -2 -1 0, and both kinds
// because frame 9 drew index data.
TEST_F(PhysicalWriteLogTest, AWriteIntoDataTheReplayedListReadsIsLoggedWithEveryFrameItMeets) {
    StartFramesUntil(8);
    log_.OnDrawnRange(0x7000, 0x80, false);
    Start();  // 9
    log_.OnDrawnRange(0x7040, 0x10, true);
    Start();  // 10
    log_.OnDrawnRange(0x7000, 0x100, false);
    log_.Append(WriteNow(0x7040, 0x8, false));
    Start();  // 11, nothing drawn there
    Start();  // 12
    EXPECT_THAT(capture_.Text(),
                HasSubstr("native renderer: physical writes: 00007040-00007048 (8 bytes) from 82001234 on main, pass 77 "
                          "(logic), frame 10 while recorded: changes drawn vertex and index data, read by the list "
                          "being replayed; drawn in frames -2 -1 0\n"));
    EXPECT_EQ(StatsOf(kWriter).drawn_next_frame, 0u);
}

// The drawn range with the nearest start below the write, 0x8F00, ends at 0x8F10 and misses it,
// while the one starting at 0x1100 reaches past it. A lookup that tried only the nearest start
// would find nothing. The near miss is index data, so a wrong match would show in the index count.
TEST_F(PhysicalWriteLogTest, ALongRangeStartingFarBelowTheWriteStillMeetsIt) {
    StartFramesUntil(4);
    log_.OnDrawnRange(0x1000, 0x10, false);
    log_.OnDrawnRange(0x20000, 0x10, false);
    log_.OnDrawnRange(0x1100, 0x8000, false);  // reaches 0x9100
    log_.OnDrawnRange(0x8F00, 0x10, true);      // ends before the write
    log_.Append(WriteNow(0x9000, 0x40, true));
    StartFramesUntil(6);
    const auto& s = StatsOf(kWriter);
    EXPECT_EQ(s.vertex, 1u);
    EXPECT_EQ(s.index, 0u);
    EXPECT_EQ(s.while_replayed, 1u);
}

TEST_F(PhysicalWriteLogTest, AWriteAfterTheFramesEndIsNotWhileRecordedAndAHeldWriteTooFarBehindIsDropped) {
    StartFramesUntil(2);
    log_.OnDrawnRange(0x3000, 0x10, false);
    log_.OnFrameEnd();
    // 4 is frame 2 times two with the recording bit clear: ending a frame clears the bit but keeps
    // the number.
    EXPECT_EQ(log_.PhaseWord(), 4u);
    log_.Append(WriteNow(0x3000, 0x10, false));  // between frames: not while recorded
    LoggedWrite stale = WriteNow(0x3000, 0x10, false);
    stale.frame = 0;  // three frames behind at the next start
    // A writer of its own, so that the dropped write can be told from the kept one by the missing
    // statistics entry.
    stale.writer = 0x82000010;
    log_.Append(stale);
    Start();  // 3
    EXPECT_EQ(log_.PhaseWord(), 7u);
    // The stale write is gone already at this start, being three frames old. The one left belongs
    // to frame 2 and waits for the start of frame 4.
    EXPECT_EQ(log_.held(), 1u);
    Start();  // 4
    EXPECT_EQ(StatsOf(kWriter).while_replayed, 0u);
    EXPECT_EQ(StatsOf(kWriter).drawn[0], 1u);
    EXPECT_EQ(log_.stats().count({0x82000010, 0}), 0u);
    // A dropped write leaves no entry under its writer; the summary's "too old to check" count is
    // where it shows, so the clock is moved to bring one.
    now_ += std::chrono::seconds(5);
    Start();
    EXPECT_THAT(capture_.Text(), HasSubstr("into textures 0; too old to check 1\n"));
}

TEST_F(PhysicalWriteLogTest, TheTextureFilterIsAskedForTheWritesRange) {
    // The filter takes a start and an end, not a size: 0x100 bytes at 0x40100 are asked about as
    // 0x40100-0x40200. It is asked once, and with the write's range, not the larger drawn one.
    StartFramesUntil(5);
    log_.OnDrawnRange(0x40000, 0x1000, false);
    log_.Append(WriteNow(0x40100, 0x100, true));
    std::vector<std::pair<uint32_t, uint32_t>> asked;
    const native::TextureFilter filter = [&](uint32_t start, uint32_t end) {
        asked.emplace_back(start, end);
        return true;
    };
    StartFramesUntil(7, filter);
    EXPECT_THAT(asked, ::testing::ElementsAre(std::pair<uint32_t, uint32_t>{0x40100, 0x40200}));
    EXPECT_EQ(StatsOf(kWriter).textures, 1u);
    EXPECT_THAT(capture_.Text(), HasSubstr("changes drawn vertex data, read by the list being replayed, and a texture; "
                                           "drawn in frames 0\n"));
}

TEST_F(PhysicalWriteLogTest, TheSummaryEvery5SecondsNamesEachWriterAndThreadThenStartsAgain) {
    StartFramesUntil(2);
    log_.OnDrawnRange(0x6000, 0x100, false);
    LoggedWrite a = WriteNow(0x6000, 0x100, false);
    a.pass = 40;
    // Copied from the first write, so both have the same writer, thread and range and fall into
    // one entry: 2 writes, 2 x 0x100 = 512 bytes, passes 40-41. Only one of them changes the
    // contents.
    LoggedWrite b = a;
    b.pass = 41;
    b.same_contents = 1;
    LoggedWrite other = WriteNow(0x90000, 0x200, true);
    other.writer = 0x82000010;
    other.thread = 3;
    other.pass = 42;
    log_.Append(a);
    log_.Append(b);
    log_.Append(other);
    // Both frame starts run before the clock moves, so the writes of frame 2 are already in the
    // statistics when the next start writes the summary.
    StartFramesUntil(4);
    now_ += std::chrono::seconds(5);
    Start();
    const std::string text = capture_.Text();
    EXPECT_THAT(text, HasSubstr("native renderer: physical writes: 5 s: logic passes 2 (0.00 MB, 1 same contents, 2 into "
                                "drawn ranges, 1 changing them); render-only passes 1 (0.00 MB, 0 same, 0 into drawn "
                                "ranges, 0 changing them); while the list reading them was replayed 2 (1 changing them); "
                                "into textures 0; too old to check 0\n"));
    EXPECT_THAT(text, HasSubstr("native renderer: physical writes: from 82000010 on thread 3: logic 0 (0 bytes, 0 same, 0 "
                                "drawn, 0 changing drawn), render-only 1 (512 bytes, 0 same, 0 drawn, 0 changing drawn); "
                                "vertex 0 index 0 (drawn in the next frame 0); while replayed 0 (0 changing); textures 0; "
                                "passes 42-42\n"));
    EXPECT_THAT(text, HasSubstr("native renderer: physical writes: from 82001234 on main: logic 2 (512 bytes, 1 same, 2 "
                                "drawn, 1 changing drawn), render-only 0 (0 bytes, 0 same, 0 drawn, 0 changing drawn); "
                                "vertex 2 index 0 (drawn in the next frame 0); while replayed 2 (1 changing); textures 0; "
                                "passes 40-41\n"));
    // In (writer, thread) order.
    EXPECT_LT(text.find("from 82000010 on thread 3:"), text.find("from 82001234 on main:"));
    // Writing the summary empties the statistics, so per-writer counts must be read before the
    // start that brings it.
    EXPECT_TRUE(log_.stats().empty());
    // The next summary comes 5 s later, with the counts started again.
    Start();
    EXPECT_EQ(test_support::Occurrences(capture_.Text(), "physical writes: 5 s:"), 1u);
}

// The 150 writes of 8 bytes span 0x4B0 bytes, all inside the drawn 0x1000, so each one qualifies.
// The first batch uses 150 of the allowance and the second gets the remaining 50, while the
// statistics go on counting to 300.
TEST_F(PhysicalWriteLogTest, NoMoreThan200WritesAreLoggedForTheLifeOfTheLog) {
    StartFramesUntil(2);
    log_.OnDrawnRange(0x8000, 0x1000, true);
    for (uint32_t i = 0; i < 150; ++i) log_.Append(WriteNow(0x8000 + 8 * i, 8, true));
    Start();
    log_.OnDrawnRange(0x8000, 0x1000, true);
    for (uint32_t i = 0; i < 150; ++i) log_.Append(WriteNow(0x8000 + 8 * i, 8, true));
    StartFramesUntil(6);
    EXPECT_EQ(StatsOf(kWriter).writes[1], 300u);
    // The four zeros match the head of an eight-digit address such as 00008000, so only per-write
    // messages are counted.
    EXPECT_EQ(test_support::Occurrences(capture_.Text(), "native renderer: physical writes: 0000"), 200u);
}

TEST_F(PhysicalWriteLogTest, WritesAppendedFromOtherThreadsAreAllTaken) {
    StartFramesUntil(1);
    std::vector<std::thread> threads;
    for (uint16_t t = 1; t <= 4; ++t) {
        // The thread number is captured by value because the loop changes its variable while
        // earlier threads are still running.
        threads.emplace_back([this, t] {
            for (uint32_t i = 0; i < 500; ++i) {
                LoggedWrite w;
                w.start = 0x100000 * t + i;
                w.end = w.start + 1;
                w.writer = kWriter;
                w.thread = t;
                // Reading the stamp and appending are separate steps, and frames start on the main
                // thread meanwhile, so a write can arrive with an older frame than the current
                // one.
                w.frame = static_cast<uint32_t>(log_.PhaseWord() >> 1);
                log_.Append(w);
            }
        });
    }
    for (int frame = 0; frame < 3; ++frame) Start();
    for (std::thread& thread : threads) thread.join();
    // Runs only after the joins, when nothing more can be appended. Three further starts are
    // enough to analyse or drop whatever is still held.
    StartFramesUntil(log_.frame() + 3);
    uint64_t writes = 0;
    for (uint16_t t = 1; t <= 4; ++t) {
        // A thread whose writes were all dropped has no entry, and StatsOf would throw for it.
        if (log_.stats().count({kWriter, t})) writes += StatsOf(kWriter, t).writes[0];
    }
    // Each write was analysed, or dropped when its take came more than two
    // frames after the frame it was stamped with.
    EXPECT_EQ(log_.held(), 0u);
    EXPECT_EQ(writes + log_.too_old(), 2000u);
}

TEST(PhysicalWritesOfTheProcess, ThePassesFrameStartBeginsABuffersFrameOnlyWithTheLogOn) {
    static native::Passes* const passes = new native::Passes;  // no device: nothing to reset
    // The phase word belongs to the whole process and earlier tests may have advanced it, so the
    // expected values are worked out from this reading. From 6, for example, the next frame gives
    // (6 / 2 + 1) * 2 + 1 = 9 while recorded and 8 once ended.
    const uint64_t before = native::Buffers_PhaseWord();
    {
        test_support::ScopedSwitch off(FLAGS_native_renderer_log_physical_writes_storage_(), false);
        passes->BeginFrame(0);
    }
    EXPECT_EQ(native::Buffers_PhaseWord(), before);
    {
        test_support::ScopedSwitch on(FLAGS_native_renderer_log_physical_writes_storage_(), true);
        passes->BeginFrame(1);
    }
    EXPECT_EQ(native::Buffers_PhaseWord(), (before / 2 + 1) * 2 + 1);
    native::Buffers_OnFrameEnd();
    EXPECT_EQ(native::Buffers_PhaseWord(), (before / 2 + 1) * 2);
}

// ---- The mirrored-range statistics.

native::buffers::Coverage Covered(uint64_t bytes, uint64_t sequence, uint32_t newest, uint32_t first) {
    // The newest writer comes before the first one here; swapping them would still compile, as
    // both are plain 32-bit addresses.
    return native::buffers::Coverage{bytes, sequence, newest, first};
}

// The second call brings the same sequence, 0, so it is neither a new range nor a rewrite.
TEST(MirroredRanges, ARangeNeverWrittenCountsAsNotAtAllAndAgainAddsNothing) {
    test_support::LogFileCapture capture("qel_mirrored_ranges");
    native::buffers::MirroredRanges ranges;
    ranges.OnMirror(0x4000, 0x300, false, Covered(0, 0, 0, 0));
    ranges.OnMirror(0x4000, 0x300, false, Covered(0, 0, 0, 0));
    const auto lines = ranges.TakeSummaryLines();
    EXPECT_EQ(lines[0],
              "native renderer: buffers: mirrored ranges first seen: 1 (0.0 MB): 0 written wholly by memcpy, 0 partly, 1 "
              "not at all (0.0 MB); by first writer: none");
    EXPECT_EQ(lines[1],
              "native renderer: buffers: mirrored ranges written again by memcpy after first use: 0 (0.0 MB); by writer: "
              "none");
    EXPECT_EQ(test_support::Occurrences(
                  capture.Text(),
                  "native renderer: buffers: vertex range 00004000 (768 bytes) first used with 0 bytes written by memcpy\n"),
              1u);
}

TEST(MirroredRanges, WritersAreCountedByFirstUseAndByLaterRewritesThenStartAgain) {
    test_support::LogFileCapture capture("qel_mirrored_ranges");
    native::buffers::MirroredRanges ranges;
    // First use is credited to the first writer, 82000100, and a later rewrite to the newest one,
    // 82000300. The sizes add up to 1 MB + 0.5 MB + 16 bytes, printed as 1.5 MB.
    ranges.OnMirror(0x10000, 0x100000, false, Covered(0x100000, 5, 0x82000200, 0x82000100));  // wholly
    ranges.OnMirror(0x300000, 0x80000, true, Covered(0x40000, 6, 0x82000100, 0x82000100));    // partly
    ranges.OnMirror(0x300000, 0x80000, true, Covered(0x40000, 6, 0x82000100, 0x82000100));    // same sequence
    // Sequence 9 is newer than the 5 seen at first use, which makes this a rewrite. It counts with
    // the range's full size, 1.0 MB.
    ranges.OnMirror(0x10000, 0x100000, false, Covered(0x100000, 9, 0x82000300, 0x82000100));  // written again
    // The same start with another size is another range.
    ranges.OnMirror(0x10000, 0x10, false, Covered(0x10, 9, 0x82000300, 0x82000300));
    const auto lines = ranges.TakeSummaryLines();
    EXPECT_EQ(lines[0],
              "native renderer: buffers: mirrored ranges first seen: 3 (1.5 MB): 2 written wholly by memcpy, 1 partly, 0 "
              "not at all (0.0 MB); by first writer: 82000100=2 82000300=1");
    EXPECT_EQ(lines[1],
              "native renderer: buffers: mirrored ranges written again by memcpy after first use: 1 (1.0 MB); by writer: "
              "82000300=1");
    const std::string text = capture.Text();
    EXPECT_THAT(text, HasSubstr("native renderer: buffers: vertex range 00010000 (1048576 bytes) written again by memcpy "
                                "from 82000300\n"));
    EXPECT_THAT(text, HasSubstr("native renderer: buffers: index range 00300000 (524288 bytes) first used with 262144 "
                                "bytes written by memcpy\n"));

    // Started again, but the sequences seen stay: a range handled again
    // without a newer write is not counted.
    ranges.OnMirror(0x10000, 0x100000, false, Covered(0x100000, 9, 0x82000300, 0x82000100));
    const auto after = ranges.TakeSummaryLines();
    EXPECT_THAT(after[0], HasSubstr("first seen: 0 (0.0 MB)"));
    EXPECT_THAT(after[1], HasSubstr("first use: 0 (0.0 MB); by writer: none"));
}

// The first loop spends 150 messages on first uses. The second raises each range's sequence from 0
// to 1, a rewrite every time, but only 50 messages remain.
TEST(MirroredRanges, TheTwoMessagesShareOneAllowanceOf200) {
    test_support::LogFileCapture capture("qel_mirrored_ranges");
    native::buffers::MirroredRanges ranges;
    for (uint32_t i = 0; i < 150; ++i) ranges.OnMirror(0x1000 * i, 0x100, false, Covered(0, 0, 0, 0));
    for (uint32_t i = 0; i < 150; ++i) ranges.OnMirror(0x1000 * i, 0x100, false, Covered(0x100, 1, 0x82000000, 0));
    const std::string text = capture.Text();
    EXPECT_EQ(test_support::Occurrences(text, "first used with"), 150u);
    EXPECT_EQ(test_support::Occurrences(text, "written again by memcpy from"), 50u);
}

TEST(Callers, ListsWritersInAddressOrderOrNone) {
    EXPECT_EQ(native::buffers::Callers({}), " none");
    // Each entry brings its own leading space, so the text can follow "by writer:" directly. The
    // input is given out of order to show the sorting, and 0x10 is padded to eight digits.
    EXPECT_EQ(native::buffers::Callers({{0x82000000, 1}, {0x10, 2}}), " 00000010=2 82000000=1");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
