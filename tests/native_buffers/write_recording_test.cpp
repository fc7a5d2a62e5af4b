/*
 * Appended writes wait in a pending list until a take or a query numbers them from 1 in append
 * order and lays them into address-ordered segments. The tests check that numbering, the two lists
 * it feeds (the new writes and the mirror writes, each handed over once), and the switches that
 * stop segments or appending. Each test builds its own recording, so no numbers or segments carry
 * over from one to the next.
 */
#include "native/buffers/write_recording.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace QEL_TEST_UNIT {

using native::buffers::PendingWrite;
using native::buffers::WriteRecording;
using native::buffers::WrittenRange;

using Ranges = std::vector<WrittenRange>;

TEST(WriteRecording, TakenWritesAreNumberedInTheOrderTheyWereAppended) {
    WriteRecording recording;
    recording.Append({0x2000, 0x2100, 0x82000100});
    recording.Append({0x1000, 0x1100, 0x82000200});
    recording.Append({0x2080, 0x2090, 0x82000300});
    EXPECT_EQ(recording.Sequence(), 0u) << "nothing taken yet";
    // The query itself numbers the pending writes, which is why the sequence goes from 0 to 3
    // without a take. Its range 0x2000 to 0x2080 ends where the third write starts, so the first
    // write is still the newest there; the query for 0x100 bytes reaches the third.
    EXPECT_EQ(recording.NewestWrite(0x2000, 0x80), 1u);
    EXPECT_EQ(recording.NewestWrite(0x1000, 0x10), 2u);
    EXPECT_EQ(recording.NewestWrite(0x2000, 0x100), 3u);
    EXPECT_EQ(recording.Sequence(), 3u);
    Ranges taken;
    recording.TakeNewWrites(taken);
    // The third range lies inside the first and is still handed over as its own entry: the list
    // follows the appends and isn't merged or sorted.
    EXPECT_EQ(taken, (Ranges{{0x2000, 0x2100}, {0x1000, 0x1100}, {0x2080, 0x2090}}));
    taken.clear();
    recording.TakeNewWrites(taken);
    EXPECT_TRUE(taken.empty()) << "the new writes are handed over once";
}

TEST(WriteRecording, WithoutSegmentsTheSequenceAndTheNewWritesStillAdvance) {
    WriteRecording recording;
    recording.Append({0x100, 0x200, 1});
    // Numbers and lays the first write while segments are still kept. It stays in the list of new
    // writes, so the take below returns it together with the two later ones.
    recording.TakePending();
    recording.SetKeepSegments(false);
    recording.Append({0x100, 0x200, 2});
    recording.Append({0x300, 0x400, 3});
    Ranges taken;
    recording.TakeNewWrites(taken);
    EXPECT_EQ(taken, (Ranges{{0x100, 0x200}, {0x100, 0x200}, {0x300, 0x400}}));
    EXPECT_EQ(recording.Sequence(), 3u);
    EXPECT_EQ(recording.NewestWrite(0x100, 0x100), 1u) << "the segments stay as they were";
    // Zero means never written: the third write received a number but was laid in no segment.
    EXPECT_EQ(recording.NewestWrite(0x300, 0x100), 0u);
}

TEST(WriteRecording, MirrorCollectingIsSeededOnceWithEverySegmentInAddressOrder) {
    WriteRecording recording;
    recording.Append({0x500, 0x600, 1});
    recording.Append({0x100, 0x200, 2});
    recording.Append({0x580, 0x700, 3});
    recording.TakePending();
    Ranges mirror;
    recording.TakeMirrorWrites(mirror);
    EXPECT_TRUE(mirror.empty()) << "nothing is collected before collecting is on";
    recording.CollectMirrorWrites();
    // The second call must not seed again, or the three segments would appear twice in the list.
    recording.CollectMirrorWrites();
    recording.Append({0x900, 0x910, 4});
    recording.TakeMirrorWrites(mirror);
    // The seed holds segments rather than writes: the third write cut the first back to 0x500 to
    // 0x580. Writes that arrive after the seeding follow it in the order they came.
    EXPECT_EQ(mirror, (Ranges{{0x100, 0x200}, {0x500, 0x580}, {0x580, 0x700}, {0x900, 0x910}}));
    mirror.clear();
    recording.TakeMirrorWrites(mirror);
    EXPECT_TRUE(mirror.empty());
}

TEST(WriteRecording, ARangeRunningPastTheTopEndsThereRatherThanWrapping) {
    WriteRecording recording;
    recording.Append({0xFFFFFF00, 0xFFFFFFFF, 9});
    EXPECT_EQ(recording.NewestWrite(0xFFFFFF80, 0x1000), 1u);
    // The end 0xFFFFFF80 + 0x1000 would wrap to 0xF80. Held at 0xFFFFFFFF instead, the range
    // covers 0xFFFFFFFF - 0xFFFFFF80 = 0x7F bytes.
    EXPECT_EQ(recording.CoverageOf(0xFFFFFF80, 0x1000).covered_bytes, 0x7Fu);
}

// After the renderer's start failed nothing takes the pending writes any
// more: appending stops, so the list cannot grow for the rest of the run.
TEST(WriteRecording, AfterAFailedRendererStartThePendingListCannotGrow) {
    WriteRecording recording;
    recording.Append({0x100, 0x110, 1});  // before the start: boot writes are kept
    EXPECT_EQ(recording.PendingCount(), 1u);
    recording.StopAppending();
    for (uint32_t i = 0; i < 1000; ++i) recording.Append({0x1000 + i * 16, 0x1010 + i * 16, 2});
    // Zero covers both halves of the rule: the boot write that was still pending is dropped, and
    // the 1000 appends after the stop are ignored.
    EXPECT_EQ(recording.PendingCount(), 0u);
    EXPECT_FALSE(recording.Appending());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
