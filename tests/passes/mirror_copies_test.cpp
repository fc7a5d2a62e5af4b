// The draws' mirror copies: a range handled once a frame, copied into the
// frame slot's mirror only when memcpy wrote it since that mirror got it
// (or always with copy all), clipped to the 512 MiB of physical memory; in
// the by-tick mode never copied, only checked against the writes still
// pending for the read mirror.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/buffers/physical_write_log.h"
#include "native/flags.h"
#include "passes/mirror_fixture.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint64_t kNotAsked = ~uint64_t{0};

class MirrorCopiesTest : public passes_test::MirrorFixture {
protected:
    void Draw(uint32_t start, uint32_t size, bool index = false, uint64_t newest = kNotAsked) {
        state().Mirror(base(), start, size, index, newest);
    }
    uint64_t Copied() { return state().stats.bytes_copied; }

    test_support::LogFileCapture log_{"qel_mirror_copies"};
};

TEST_F(MirrorCopiesTest, TwoDrawsOfOneFrameCopyARangeOnce) {
    Write(0x10000, 0x10040, 0x11);
    passes_.BeginFrame(0);
    Draw(0x10000, 0x40);
    // Changed again before the second draw of the frame: the range was
    // handled, so the mirror keeps what the first draw copied.
    Write(0x10000, 0x10040, 0x22);
    Draw(0x10000, 0x40);
    EXPECT_TRUE(Holds(0, 0x10000, 0x10040, 0x11));
    EXPECT_EQ(Copied(), 0x40u);
    EXPECT_TRUE(Holds(1, 0x10000, 0x10040, 0x00)) << "only the frame slot's mirror is written";
}

// Frame slots alternate: each mirror copies a range the first time it sees
// it, and again only after memcpy wrote it since that mirror's copy.
TEST_F(MirrorCopiesTest, EachMirrorCopiesARangeAgainOnlyAfterMemcpyWroteIt) {
    Write(0x20000, 0x20100, 0x31);
    passes_.BeginFrame(0);
    Draw(0x20000, 0x100);
    passes_.BeginFrame(1);
    Draw(0x20000, 0x100);
    EXPECT_TRUE(Holds(1, 0x20000, 0x20100, 0x31)) << "the other mirror never received it";
    EXPECT_EQ(Copied(), 0x200u);

    // Not written since: neither mirror copies, even though a write behind
    // memcpy's back changed the bytes.
    Poke(0x20000, 0x20100, 0x32);
    passes_.BeginFrame(0);
    Draw(0x20000, 0x100);
    EXPECT_TRUE(Holds(0, 0x20000, 0x20100, 0x31));
    EXPECT_EQ(Copied(), 0x200u);
    EXPECT_EQ(state().stats.mirror.bytes_unchanged, 0x100u);

    // Written by memcpy into part of the range: both mirrors copy it once.
    Write(0x20080, 0x20090, 0x33);
    passes_.BeginFrame(1);
    Draw(0x20000, 0x100);
    passes_.BeginFrame(0);
    Draw(0x20000, 0x100);
    EXPECT_TRUE(Holds(0, 0x20080, 0x20090, 0x33));
    EXPECT_TRUE(Holds(1, 0x20080, 0x20090, 0x33));
    EXPECT_TRUE(Holds(1, 0x20000, 0x20080, 0x32));
    EXPECT_EQ(Copied(), 0x400u);
    passes_.BeginFrame(1);
    Draw(0x20000, 0x100);
    EXPECT_EQ(Copied(), 0x400u);
}

TEST_F(MirrorCopiesTest, TheCallersNewestWriteDecidesForTheRangeItAskedAbout) {
    Write(0x30000, 0x30010, 0x41);
    passes_.BeginFrame(0);
    Draw(0x30000, 0x10, true);
    Write(0x30000, 0x30010, 0x42);
    passes_.BeginFrame(0);
    // The caller's answer (written long ago) is taken as it stands.
    Draw(0x30000, 0x10, true, 0);
    EXPECT_TRUE(Holds(0, 0x30000, 0x30010, 0x41));
    passes_.BeginFrame(0);
    Draw(0x30000, 0x10, true, native::Buffers_NewestWrite(0x30000, 0x10));
    EXPECT_TRUE(Holds(0, 0x30000, 0x30010, 0x42));
}

// 0x200 bytes from 0x100 below the end of physical memory are handled as
// 0x100 bytes, whose newest write is asked again: the caller's answer was
// about bytes that are not copied.
TEST_F(MirrorCopiesTest, ARangeRunningPastPhysicalMemoryIsClippedAndAskedAgain) {
    const uint32_t start = 0x1FFFFF00;
    const uint8_t past_end = *Mirrored(0, 0x20000000);
    Write(start, 0x20000000, 0x51);
    passes_.BeginFrame(0);
    Draw(start, 0x200);
    EXPECT_EQ(Copied(), 0x100u);
    EXPECT_EQ(*Mirrored(0, 0x20000000), past_end) << "the quad index lists behind physical memory are kept";

    Write(start, start + 4, 0x52);
    passes_.BeginFrame(0);
    Draw(start, 0x200, false, 0);
    EXPECT_TRUE(Holds(0, start, start + 4, 0x52));
    EXPECT_EQ(Copied(), 0x200u);
}

struct IgnoredRange {
    const char* name;
    uint32_t start, size;
};

class MirrorIgnoredRangeTest : public MirrorCopiesTest, public ::testing::WithParamInterface<IgnoredRange> {};

TEST_P(MirrorIgnoredRangeTest, IsNeitherCopiedNorCounted) {
    state().switches.log_index_ranges = true;
    passes_.BeginFrame(0);
    Draw(GetParam().start, GetParam().size);
    EXPECT_EQ(Copied(), 0u);
    EXPECT_EQ(state().mirror_calls.calls, 0u);
    EXPECT_TRUE(state().mirror_handled.empty());
}

INSTANTIATE_TEST_SUITE_P(Ranges, MirrorIgnoredRangeTest,
                         ::testing::Values(IgnoredRange{"OfNoBytes", 0x1000, 0},
                                           IgnoredRange{"StartingAtTheEndOfPhysicalMemory", 0x20000000, 0x10},
                                           IgnoredRange{"StartingInAnotherView", 0xA0001000, 0x10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MirrorCopiesTest, CopyAllCopiesEveryFirstUseOfAFrameWrittenOrNot) {
    state().switches.copy_all = true;
    Write(0x40000, 0x40020, 0x61);
    passes_.BeginFrame(0);
    Draw(0x40000, 0x20);
    Draw(0x40000, 0x20);
    Poke(0x40000, 0x40020, 0x62);
    passes_.BeginFrame(0);
    Draw(0x40000, 0x20);
    EXPECT_TRUE(Holds(0, 0x40000, 0x40020, 0x62));
    EXPECT_EQ(Copied(), 0x40u);
    EXPECT_EQ(state().stats.mirror.bytes_unchanged, 0u);
}

// With verify mirror, an unchanged range whose mirror bytes differ from the
// guest's (a write memcpy did not record) is a miss; the first is kept.
TEST_F(MirrorCopiesTest, VerifyingCountsUnchangedRangesTheMirrorDiffersFrom) {
    state().switches.verify_mirror = true;
    Write(0x50000, 0x50010, 0x71);
    Write(0x60000, 0x60008, 0x72);
    passes_.BeginFrame(0);
    Draw(0x50000, 0x10);
    Draw(0x60000, 0x8, true);
    Poke(0x60004, 0x60005, 0x73);
    Poke(0x50000, 0x50001, 0x74);
    passes_.BeginFrame(0);
    Draw(0x60000, 0x8, true);
    Draw(0x50000, 0x10);
    Draw(0x70000, 0x10);  // first use: copied, not checked
    const native::MirrorCounters& m = state().stats.mirror;
    EXPECT_EQ(m.ranges_checked, 2u);
    EXPECT_EQ(m.ranges_differed, 2u);
    EXPECT_EQ(m.bytes_differed, 0x18u);
    EXPECT_TRUE(m.differed_example.index);
    EXPECT_EQ(m.differed_example.address, 0x60000u);
    EXPECT_EQ(m.differed_example.size, 8u);
}

TEST_F(MirrorCopiesTest, TheIndexRangeLogCountsCallsRepeatsAndWriteChecks) {
    state().switches.log_index_ranges = true;
    Write(0x80000, 0x80010, 0x01);
    passes_.BeginFrame(0);
    Draw(0x80000, 0x10);  // first copy
    Draw(0x80000, 0x10);  // already handled
    passes_.BeginFrame(0);
    Draw(0x80000, 0x10);  // checked: no write taken since the copy
    Write(0x90000, 0x90004, 0x02);
    passes_.BeginFrame(0);
    Draw(0x80000, 0x10);  // checked: a write elsewhere was taken since
    const auto& c = state().mirror_calls;
    EXPECT_EQ(c.calls, 4u);
    EXPECT_EQ(c.already_handled, 1u);
    EXPECT_EQ(c.write_checks, 2u);
    EXPECT_EQ(c.no_write_taken, 1u);
}

// The buffers log hears of each range the first time a frame handles it.
TEST_F(MirrorCopiesTest, TheBuffersLogHearsOfRangesOnlyWhileItIsOn) {
    auto first_seen = [] {
        const std::string line = native::buffers::Mirrored().TakeSummaryLines()[0];
        return line.substr(0, line.find(" ("));
    };
    first_seen();
    passes_.BeginFrame(0);
    Draw(0x0B000000, 0x10);
    EXPECT_EQ(first_seen(), "native renderer: buffers: mirrored ranges first seen: 0");
    test_support::ScopedSwitch on(FLAGS_native_renderer_log_buffers_storage_(), true);
    Draw(0x0B000000, 0x10);  // handled this frame already
    passes_.BeginFrame(1);
    Draw(0x0B000100, 0x10);
    Draw(0x0B000200, 0x20, true);
    EXPECT_EQ(first_seen(), "native renderer: buffers: mirrored ranges first seen: 2");
}

TEST_F(MirrorCopiesTest, ByTickTheDrawsCopyNothing) {
    state().mirror_by_tick = true;
    Write(0xA0000, 0xA0010, 0x81);
    Draw(0xA0000, 0x10);
    EXPECT_TRUE(Holds(0, 0xA0000, 0xA0010, 0x00));
    EXPECT_TRUE(Holds(1, 0xA0000, 0xA0010, 0x00));
    EXPECT_EQ(Copied(), 0u);
}

struct PendingCase {
    const char* name;
    uint32_t start, size;
    bool missed;
};

// Pending for the read mirror: [0x1000, 0x1100) and the long [0x2000, 0x6000).
class ByTickVerifyTest : public MirrorCopiesTest, public ::testing::WithParamInterface<PendingCase> {
protected:
    void SetUp() override {
        MirrorCopiesTest::SetUp();
        state().mirror_by_tick = true;
        state().switches.verify_mirror = true;
        state().ranges_to_verify = {{0x1000, 0x1100}, {0x2000, 0x6000}};
        state().longest_range_to_verify = 0x4000;
        NextList(false);
    }
};

TEST_P(ByTickVerifyTest, ADrawnRangeOverlappingAPendingWriteIsAMiss) {
    Draw(GetParam().start, GetParam().size);
    EXPECT_EQ(state().stats.mirror.ranges_checked, 1u);
    EXPECT_EQ(state().stats.mirror.ranges_differed, GetParam().missed ? 1u : 0u);
    EXPECT_EQ(state().tick_misses.render_only_bytes, GetParam().missed ? GetParam().size : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ByTickVerifyTest,
                         ::testing::Values(PendingCase{"EndingWhereAWriteBegins", 0x0F00, 0x100, false},
                                           PendingCase{"BeginningWhereAWriteEnds", 0x1100, 0x100, false},
                                           PendingCase{"OverlappingAWritesLastByte", 0x10FF, 0x10, true},
                                           PendingCase{"InsideALongWriteThatBeganFarBelow", 0x5F00, 0x10, true},
                                           PendingCase{"AboveEveryWrite", 0x6000, 0x1000, false},
                                           PendingCase{"CoveringAWrite", 0x0800, 0x1000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MirrorCopiesTest, ByTickMissesAreCountedEveryTimeButLogged200Times) {
    state().mirror_by_tick = true;
    state().switches.verify_mirror = true;
    state().tick_frames = 7;
    state().ranges_to_verify = {{0x100000, 0x200000}};
    state().longest_range_to_verify = 0x100000;
    NextList(true);
    for (uint32_t k = 0; k < 250; ++k) Draw(0x100000 + 0x100 * k, 0x10, k == 0);
    EXPECT_EQ(state().tick_misses.logic_ranges, 250u);
    EXPECT_EQ(state().tick_misses.logic_bytes, 250u * 0x10);
    EXPECT_EQ(state().tick_misses.render_only_ranges, 0u);
    EXPECT_EQ(state().stats.mirror.ranges_differed, 250u);
    EXPECT_EQ(state().stats.mirror.differed_example.size, 0u) << "by tick keeps no example";

    const std::string text = log_.Text();
    EXPECT_NE(text.find("native renderer: mirror by tick: frame 7, a logic pass's list: index range 00100000 (16 "
                        "bytes) misses a write to 00100000-00200000"),
              std::string::npos)
        << text;
    size_t lines = 0;
    for (size_t at = text.find("misses a write"); at != std::string::npos; at = text.find("misses a write", at + 1))
        ++lines;
    EXPECT_EQ(lines, 200u);
    EXPECT_EQ(state().mirror_miss_allowance, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
