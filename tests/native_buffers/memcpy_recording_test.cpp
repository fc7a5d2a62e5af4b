// The title's memcpy as the buffers module hears it: which routine copies a
// range (the host's memcpy or the translated one), and which copies become
// pending writes with their physical ranges and writers.
#include "native/buffers/memcpy_recording.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/mem_overrides.h"
#include "frame_pacing/pass_facts.h"
#include "graphics/flags.h"
#include "native/buffers/buffers.h"
#include "native/buffers/physical_write_log.h"
#include "native/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using native::WrittenRange;
using test_support::kScratch;
using test_support::ScopedSwitch;
using Ranges = std::vector<WrittenRange>;

constexpr uint32_t kMemcpy = 0x825A7410;
constexpr uint32_t kCaller = 0x82115E40;

// Every pending write the module holds, taken as the render thread takes them.
Ranges TakeRecorded() {
    Ranges taken;
    native::Buffers_TakeNewWrites(taken);
    return taken;
}

class MemcpyRecording : public testing::Test {
protected:
    MemcpyRecording() {
        native::buffers::InstallRecorder();
        TakeRecorded();  // whatever earlier tests left
        // The translated routine: a plain byte copy that leaves a mark of its own.
        fakes_.BindBody(kMemcpy, [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i) {
                base[static_cast<uint32_t>(ctx.r3 + i)] = base[static_cast<uint32_t>(ctx.r4 + i)];
            }
        });
        ctx_.lr = kCaller;
    }

    void Copy(uint32_t destination, uint32_t source, uint32_t size) {
        ctx_.r3 = destination;
        ctx_.r4 = source;
        ctx_.r5 = size;
        sub_825A7410(ctx_, image_.base());
    }
    void Pattern(uint32_t address, uint32_t size) const {
        for (uint32_t i = 0; i < size; ++i) image_.Write<uint8_t>(address + i, static_cast<uint8_t>(0x30 + i));
    }
    bool SameBytes(uint32_t a, uint32_t b, uint32_t size) const {
        for (uint32_t i = 0; i < size; ++i)
            if (image_.Read<uint8_t>(a + i) != image_.Read<uint8_t>(b + i)) return false;
        return true;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

enum class Copier { kHost, kTranslated };

struct ViewCase {
    const char* name;
    bool native_memcpy;
    uint32_t destination, source, size;
    Copier copier;
    Ranges recorded;
};

class MemcpyViews : public MemcpyRecording, public testing::WithParamInterface<ViewCase> {};

TEST_P(MemcpyViews, CopyWithTheRightRoutineAndRecordOnlyPhysicalDestinations) {
    const ViewCase& c = GetParam();
    ScopedSwitch native_memcpy(FLAGS_native_memcpy_storage_(), c.native_memcpy);
    Pattern(c.source, c.size);
    Copy(c.destination, c.source, c.size);
    EXPECT_TRUE(SameBytes(c.destination, c.source, c.size));
    EXPECT_EQ(fakes_.CallCount(kMemcpy), c.copier == Copier::kTranslated ? 1u : 0u);
    EXPECT_EQ(ctx_.r3, c.destination);
    EXPECT_EQ(TakeRecorded(), c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Views, MemcpyViews,
    testing::Values(
        ViewCase{"TwoNamesOfTheSameBytesGoToTheTranslatedRoutine",
                 true,
                 0x80001000,
                 0x90001000,
                 64,
                 Copier::kTranslated,
                 {}},
        ViewCase{"TwoPhysicalViewsApartAreCopiedByTheHost",
                 true,
                 0xA0010000,
                 0xC0020000,
                 64,
                 Copier::kHost,
                 {{0x10000, 0x10040}}},
        ViewCase{"IntoTheSecondPhysicalView", true, 0xC0020000, 0xA0010000, 64, Copier::kHost, {{0x20000, 0x20040}}},
        ViewCase{"ACopyCrossingTheEndOfItsViewBelowThePhysicalViews",
                 true,
                 0x9FFFFFF0,
                 0x40000000,
                 32,
                 Copier::kTranslated,
                 {}},
        ViewCase{"ThePageViewIsOnePageFurtherOn", true, 0xE0000100, 0x40000000, 16, Copier::kHost, {{0x1100, 0x1110}}},
        ViewCase{"DeviceRegistersShareThePhysicalBytes",
                 true,
                 0xA0000100,
                 0x7F000100,
                 64,
                 Copier::kTranslated,
                 {{0x100, 0x140}}},
        ViewCase{
            "FromTheHeapIntoPhysicalMemory", true, 0xA0002000, 0x40000000, 4096, Copier::kHost, {{0x2000, 0x3000}}},
        ViewCase{"WithTheSwitchOffTheRecordingIsTheSame",
                 false,
                 0xA0010000,
                 0xC0020000,
                 64,
                 Copier::kTranslated,
                 {{0x10000, 0x10040}}},
        ViewCase{"BetweenHeapRangesNothingIsRecorded", true, 0x40010000, 0x40000000, 256, Copier::kHost, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MemcpyRecording, TheWriterIsTheReturnAddressIntoTheCaller) {
    Copy(0xA0004000, 0x40000000, 32);
    const native::Coverage coverage = native::Buffers_CoverageOf(0x4000, 32);
    EXPECT_EQ(coverage.first_writer, kCaller);
    EXPECT_EQ(coverage.newest_writer, kCaller);
    EXPECT_EQ(coverage.covered_bytes, 32u);
}

TEST_F(MemcpyRecording, ACopyOfNothingRecordsNothingEvenWithTheLogsOn) {
    ScopedSwitch buffers_log(FLAGS_native_renderer_log_buffers_storage_(), true);
    ScopedSwitch physical_log(FLAGS_native_renderer_log_physical_writes_storage_(), true);
    image_.Write<uint32_t>(0xA0000000, 0x11223344);
    const uint64_t sequence = native::Buffers_Sequence();
    Copy(0xA0000000, 0x40000000, 0);
    EXPECT_TRUE(TakeRecorded().empty());
    EXPECT_EQ(native::Buffers_Sequence(), sequence);
    EXPECT_EQ(image_.Read<uint32_t>(0xA0000000), 0x11223344u);
}

TEST_F(MemcpyRecording, EachRecordedWriteIsInPlaceWhenItIsTaken) {
    Pattern(0x40000000, 64);
    Copy(0xA0008000, 0x40000000, 64);
    const uint64_t newest = native::Buffers_NewestWrite(0x8000, 64);
    EXPECT_EQ(newest, native::Buffers_Sequence());
    EXPECT_NE(newest, 0u);
    EXPECT_TRUE(SameBytes(0xA0008000, 0x40000000, 64));
}

TEST_F(MemcpyRecording, TheTextureWriteLogKeepsTheSegmentsWhateverTheFrameStartAsks) {
    {
        ScopedSwitch texture_writes(FLAGS_native_renderer_log_texture_writes_storage_(), true);
        native::Buffers_KeepSegments(false);
        Copy(0xA0009000, 0x40000000, 16);
        const uint64_t newest = native::Buffers_NewestWrite(0x9000, 16);
        EXPECT_EQ(newest, native::Buffers_Sequence());
    }
    native::Buffers_KeepSegments(false);
    const uint64_t kept = native::Buffers_NewestWrite(0x9000, 16);
    Copy(0xA0009000, 0x40000000, 16);
    EXPECT_EQ(native::Buffers_NewestWrite(0x9000, 16), kept) << "segments off: the map stays as it was";
    EXPECT_EQ(native::Buffers_Sequence(), kept + 1) << "while the sequence still advances";
    native::Buffers_KeepSegments(true);
}

// A count from a guest register can run past the top of the 32-bit space:
// the recorded range stops there instead of wrapping below its start.
TEST_F(MemcpyRecording, ARecordedRangeNeverWrapsBelowItsStart) {
    native::buffers::InstalledRecorder()(0xE0000100, 0x40000000, 0xFFFFFFF0, kCaller);
    EXPECT_EQ(TakeRecorded(), (Ranges{{0x1100, 0xFFFFFFFF}}));
}

// ---- The physical-write log's side: each copy into the physical views,
// while the log is on, is compared with its destination before the copy and
// logged after it with the buffers frame, the pass and the thread. Seen
// through the per-write message, which the analysis two frame starts later
// writes for a changing write into data drawn in its own frame.
class MemcpyPhysicalWriteLog : public MemcpyRecording {
protected:
    MemcpyPhysicalWriteLog() { native::Buffers_OnFrameStart(NoTexture); }
    static bool NoTexture(uint32_t, uint32_t) { return false; }
    // The frame's end and the two frame starts that bring the analysis.
    static void AnalyseThisFrame() {
        native::Buffers_OnFrameEnd();
        native::Buffers_OnFrameStart(NoTexture);
        native::Buffers_OnFrameStart(NoTexture);
    }
    static uint32_t Frame() { return static_cast<uint32_t>(native::Buffers_PhaseWord() >> 1); }
    void CopyFrom(uint32_t writer, uint32_t destination, uint32_t source, uint32_t size) {
        ctx_.lr = writer;
        Copy(destination, source, size);
    }

    test_support::LogFileCapture capture_{"qel_memcpy_physical_writes"};
    ScopedSwitch log_on_{FLAGS_native_renderer_log_physical_writes_storage_(), true};
};

TEST_F(MemcpyPhysicalWriteLog, AChangingCopyIsLoggedWithItsFramePassAndThreadAndASameOneIsNot) {
    frame_pacing::GameMessages_SetRenderOnlyPass(false);  // this thread runs the passes
    const uint64_t pass = frame_pacing::GameMessages_PassNumber();
    const uint32_t frame = Frame();
    native::Buffers_OnDrawnRange(0x10000, 0x100, false);
    Pattern(kScratch, 64);
    CopyFrom(0x82115E40, 0xA0010000, kScratch, 64);  // over zeros: a change
    Pattern(0xA0010040, 64);
    CopyFrom(0x82115E44, 0xA0010040, kScratch, 64);  // over the same bytes
    AnalyseThisFrame();
    const std::string log = capture_.Text();
    EXPECT_THAT(log, testing::HasSubstr(fmt::format(
                         "native renderer: physical writes: 00010000-00010040 (64 bytes) from 82115E40 on main, pass "
                         "{} (logic), frame {} while recorded: changes drawn vertex data, read by the list being "
                         "replayed; drawn in frames 0",
                         pass, frame)));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("physical writes: 00010040")));
}

TEST_F(MemcpyPhysicalWriteLog, AnotherThreadsCopyAfterTheFramesEndIsNamedByItsOwnNumber) {
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    const uint64_t pass = frame_pacing::GameMessages_PassNumber();
    const uint32_t frame = Frame();
    native::Buffers_OnDrawnRange(0x30000, 0x40, true);
    native::Buffers_OnFrameEnd();
    Pattern(kScratch, 16);
    std::thread other([&] {
        PPCContext ctx = test_support::MakeContext();
        ctx.lr = 0x82116000;
        ctx.r3 = 0xC0030010;
        ctx.r4 = kScratch;
        ctx.r5 = 16;
        sub_825A7410(ctx, image_.base());
    });
    other.join();
    native::Buffers_OnFrameStart(NoTexture);
    native::Buffers_OnFrameStart(NoTexture);
    const std::string log = capture_.Text();
    const std::string head = "native renderer: physical writes: 00030010-00030020 (16 bytes) from 82116000 on thread ";
    const size_t at = log.find(head);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string rest = log.substr(at + head.size(), log.find('\n', at) - at - head.size());
    EXPECT_THAT(
        rest, testing::MatchesRegex(fmt::format(
                  "[1-9][0-9]*, pass {} \\(render-only\\), frame {}: changes drawn index data; drawn in frames 0", pass,
                  frame)));
}

TEST_F(MemcpyPhysicalWriteLog, NothingIsLoggedWhileTheLogIsOffOrBelowThePhysicalViews) {
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    native::Buffers_OnDrawnRange(0x50000, 0x100, false);
    Pattern(kScratch, 32);
    {
        ScopedSwitch off(FLAGS_native_renderer_log_physical_writes_storage_(), false);
        CopyFrom(0x82117000, 0xA0050000, kScratch, 32);
    }
    CopyFrom(0x82117004, 0x40050000, kScratch, 32);
    AnalyseThisFrame();
    EXPECT_THAT(capture_.Text(), testing::Not(testing::HasSubstr("from 8211700")));
    EXPECT_EQ(TakeRecorded(), (Ranges{{0x50000, 0x50020}}));  // the pending write is there all the same
}

// A count that runs the destination past the top of the address space is
// never compared past the guest window: the copy counts as a change.
TEST_F(MemcpyPhysicalWriteLog, ADestinationRunningPastTheTopIsLoggedAsAChangeWithoutReadingPastTheWindow) {
    frame_pacing::GameMessages_SetRenderOnlyPass(true);
    native::Buffers_OnDrawnRange(0x20000FF0, 0x10, false);
    // Zeros over zeros: a compare that read on past the window would find
    // the same bytes (or fault) and the write would go unlogged.
    CopyFrom(0x82118000, 0xFFFFFFF0, kScratch + 0x8000, 0x100);
    AnalyseThisFrame();
    EXPECT_THAT(capture_.Text(), testing::HasSubstr("20000FF0-200010F0 (256 bytes) from 82118000 on main"));
}

// The mend: a failed renderer start is final, and from then on memcpy into
// the physical views appends nothing, so the pending list stays as it is for
// the rest of the run. (Its own process: the stop cannot be undone.)
TEST(MemcpyAfterAFailedRendererStart, PhysicalCopiesAppendNoMorePendingWrites) {
    EXPECT_EXIT(
        {
            test_support::GuestImage image;
            native::buffers::InstallRecorder();
            PPCContext ctx = test_support::MakeContext();
            auto copy = [&](uint32_t destination) {
                ctx.r3 = destination;
                ctx.r4 = 0x40000000;
                ctx.r5 = 64;
                sub_825A7410(ctx, image.base());
            };
            const size_t pending = native::buffers::Recording().PendingCount();
            copy(0xA0000000);  // boot writes before the start are kept
            const bool kept_before = native::buffers::Recording().PendingCount() == pending + 1;
            native::Buffers_OnRendererFailed();
            for (uint32_t i = 0; i < 10000; ++i) copy(0xA0010000 + i * 64);
            const bool none_after = native::buffers::Recording().PendingCount() == 0;
            std::exit(kept_before && none_after ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
