// The GPU log (native_renderer_log_gpu): the kick lines within their budget
// and beyond it for notable kicks, the kicks from other processors and the
// tiling workers' lines within the tiling budget, and the progress block.
#include <chrono>
#include <string>

#include "exclusive_fixture.h"
#include "graphics/exclusive/pm4_packets.h"
#include "graphics/flags.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace exclusive_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace native::exclusive::opcode;
using test_support::ScopedSwitch;

// Drives kicks and the wrapped library functions with the GPU log switched on, then searches the
// captured log text for expected fragments and counts them. GpuLogTest turns the switch on over
// the shared fixture, and GpuLogClockTest adds a clock that moves when a test advances it, so that
// budgets and reports can be checked to the millisecond. The log's state lives outside the
// fixture, which is why the constructors reset it before a test kicks anything. A report is
// written during a kick, so a test first advances the clock and then kicks once more to obtain it.
constexpr uint32_t kBuffer = 0x00100000u;
constexpr uint32_t kProgress = 0x40070000u;

size_t Count(const std::string& text, const std::string& fragment) { return test_support::Occurrences(text, fragment); }

class GpuLogTest : public ExclusiveTest {
protected:
    ScopedSwitch log_gpu_{FLAGS_native_renderer_log_gpu_storage_(), true};
};

TEST_F(GpuLogTest, KickLinesShowTheBuffersFirstWordsWithinTheirBudgetAndNotableKicksBeyondIt) {
    test_support::LogFileCapture log;
    ctx_.lr = 0x822A0980;
    PlaceBuffer(kBuffer, {Type0(0x90, 1), 0x1234, kType2});
    // One kick more than the budget of 60: the last one must leave no line, so the count below
    // stays at 60.
    for (int k = 0; k < 61; ++k) Kick({{3, kBuffer}});
    std::string text = log.Text();
    EXPECT_EQ(Count(text, "native renderer: gpu: kick (lr 822A0980): no progress block; buffer 00100000 3 words: "
                          "[reg 0090=00001234] 80000000"),
              60u)
        << text;
    // A MEM_WRITE packet makes the kick notable, so it is logged although the budget is spent: 60
    // lines become 61.
    PlaceBuffer(kBuffer + 0x100, {Type3(kMemWrite, 2), 0x200000 | 2, 7});
    Kick({{3, kBuffer + 0x100}});
    EXPECT_EQ(Count(log.Text(), "native renderer: gpu: kick (lr 822A0980)"), 61u);
}

std::chrono::steady_clock::time_point g_now{};
std::chrono::steady_clock::time_point FakeNow() { return g_now; }

class GpuLogClockTest : public GpuLogTest {
protected:
    GpuLogClockTest() {
        // The time is set before the clock is installed, and the log is reset again afterwards
        // because the base constructor's reset ran before FakeNow was in place.
        g_now = std::chrono::steady_clock::time_point{} + std::chrono::hours(3);
        native::exclusive::SetGpuLogClock(&FakeNow);
        native::exclusive::ResetGpuLog();
    }
    // Takes FakeNow out again, so that later tests in the same process do not run on a stopped
    // clock.
    ~GpuLogClockTest() override { native::exclusive::SetGpuLogClock(nullptr); }
};

TEST_F(GpuLogClockTest, ASpentKickBudgetIsRefilledToFortyTenSecondsAfterItsLastRefill) {
    test_support::LogFileCapture log;
    PlaceBuffer(kBuffer, {kType2});
    for (int k = 0; k < 61; ++k) Kick({{1, kBuffer}});
    // One millisecond short of the ten seconds: the budget is still empty and the count stays at
    // 60.
    g_now += std::chrono::milliseconds(9999);
    Kick({{1, kBuffer}});
    EXPECT_EQ(Count(log.Text(), "native renderer: gpu: kick (lr"), 60u);
    // Completes the ten seconds. The refill allows 40 lines, not the initial 60, so of the 41
    // kicks the last is silent and the total is 60 + 40 = 100.
    g_now += std::chrono::milliseconds(1);
    for (int k = 0; k < 41; ++k) Kick({{1, kBuffer}});
    EXPECT_EQ(Count(log.Text(), "native renderer: gpu: kick (lr"), 100u);
}

TEST_F(GpuLogClockTest, TheReportCountsKicksBuffersPacketsAndRegisterWritesEveryFiveSeconds) {
    test_support::LogFileCapture log;
    // This flag is what makes the kick line say "other path" and the report count the kicks as
    // made by it.
    image_.Write<uint8_t>(kDevice + native::exclusive::kOtherPathFlags, 0x02);
    PlaceBuffer(kBuffer, {Type0(0x90, 1), 0x1234, Type3(kMemWrite, 2), 0x200000 | 2, 7});
    // The second entry claims 0x100001 = 1048577 words and is logged as unreadable, yet its size
    // still enters the word total: two kicks of 5 + 1048577 words give 2097164.
    Kick({{5, kBuffer}, {0x100001, kBuffer}});
    g_now += std::chrono::seconds(5);
    // The report is written during this kick and already includes it, hence 2 kicks and 4 buffers.
    Kick({{5, kBuffer}, {0x100001, kBuffer}});
    const std::string text = log.Text();
    for (const char* line :
         {"native renderer: gpu: kick (lr 00000000, other path): no progress block; buffer 00100000 5 words: [reg "
          "0090=00001234] C0013D00 00200002 00000007 buffer 00100000 1048577 words: (unreadable)",
          "native renderer: gpu: 2 kicks (2 by the other path), 4 buffers, 2097164 words (2 unreadable); type-3 "
          "packets: MEM_WRITE(3D)=2",
          "native renderer: gpu: e.g. MEM_WRITE  [MEM_WRITE C0013D00 00200002 00000007]",
          "native renderer: gpu: register writes below 0x2000: 0090=2 (last 00001234)",
          "native renderer: gpu: no progress block"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // The counts started again after the first report: this one shows a single kick of 5 words.
    g_now += std::chrono::seconds(5);
    Kick({{5, kBuffer}});
    EXPECT_NE(log.Text().find("native renderer: gpu: 1 kicks (1 by the other path), 1 buffers, 5 words (0 unreadable)"),
              std::string::npos);
}

TEST_F(GpuLogClockTest, TheGatheringWalkStopsAtTheKicksBoundAsTheAppliedWalkDoes) {
    using native::exclusive::kMaxKickWords;
    // 40 indirect packets that each name their own buffer of 120 words.
    for (uint32_t k = 0; k < 40; ++k) PlaceBuffer(kBuffer + 12 * k, {Type3(kIndirectBuffer, 2), kBuffer, 120});
    // Since the buffers name themselves, every further level multiplies the packets by 40; the
    // bound on words is what keeps the walk short.
    test_support::LogFileCapture log;
    Kick({{120, kBuffer}});
    g_now += std::chrono::seconds(5);
    // An empty buffer adds no packets of its own; the kick is here to bring out the report on the
    // one before it.
    Kick({{0, kBuffer}});
    // The packets that fit after the first entry's two list words.
    const uint64_t packets = (kMaxKickWords - 2) / 3;
    // The line end directly after the number makes the match exact: neither a longer number nor a
    // further opcode can follow.
    EXPECT_NE(log.Text().find(fmt::format("type-3 packets: INDIRECT_BUFFER(3F)={}\n", packets)), std::string::npos)
        << log.Text().substr(0, 4000);
}

TEST_F(GpuLogTest, TheProgressBlockLineNamesTheLibrarysCounters) {
    // The device holds a pointer to the block, whose words are read at +0, +4, +8 and +60; the
    // other four counters lie in the device itself. The block's words and the two positions are
    // printed in hexadecimal, pending kicks and vblanks in decimal.
    image_.Write<uint32_t>(kDevice + native::exclusive::kProgressBlock, kProgress);
    image_.Write<uint32_t>(kProgress, 0xA);
    image_.Write<uint32_t>(kProgress + 4, 0xB);
    image_.Write<uint32_t>(kProgress + 8, 0xC);
    image_.Write<uint32_t>(kProgress + 60, 0xD);
    image_.Write<uint32_t>(kDevice + native::exclusive::kCommandPosition, 0x1C);
    image_.Write<uint32_t>(kDevice + native::exclusive::kPrimaryWrite, 0x44);
    image_.Write<uint32_t>(kDevice + native::exclusive::kPendingKicks, 3);
    image_.Write<uint32_t>(kDevice + native::exclusive::kVerticalBlanks, 120);
    EXPECT_EQ(native::exclusive::ProgressBlock(image_.base(), kDevice),
              "block 40070000: +0 0000000A +4 0000000B +8 0000000C +60 0000000D; command position 0000001C, primary "
              "write 00000044, pending kicks 3, vblanks 120");
    // With a null pointer the text is the short form alone, although the device's other counters
    // are still set.
    image_.Write<uint32_t>(kDevice + native::exclusive::kProgressBlock, 0);
    EXPECT_EQ(native::exclusive::ProgressBlock(image_.base(), kDevice), "no progress block");
}

TEST_F(GpuLogTest, KicksFromOtherProcessorsAndWorkerJobsShareTheTilingBudget) {
    test_support::LogFileCapture log;
    test_support::FakeCallees fakes(image_);
    fakes.BindBody(0x822B6780u);
    PlaceBuffer(kBuffer, {kType2, kType2});
    ctx_.lr = 0x822B7000;
    Kick({{2, kBuffer}});  // from the render thread's processor: no tiling line
    image_.Write<uint8_t>(kControlBlock + native::exclusive::kProcessorNumber, 4);
    // The tiling budget is 400 lines. These 399 kicks from processor 4 leave exactly one, because
    // the kick from processor 1 above took none.
    for (int k = 0; k < 399; ++k) Kick({{2, kBuffer}});
    // The first word of the job points to its state, and the log line follows that pointer to
    // print the state's words at +4 and +396.
    const uint32_t job = 0x40080000u, state = 0x40081000u;
    image_.Write<uint32_t>(job, state);
    image_.Write<uint32_t>(job + 4, 0x44);
    image_.Write<uint32_t>(state + 4, 0x55);
    image_.Write<uint32_t>(state + 396, 0x66);
    ctx_.r3 = job;
    sub_822B6780(ctx_, image_.base());  // takes the last line: the job's end is not logged
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "native renderer: tiling: kick on cpu 4 (lr 822B7000): 00100000 (2 words)"), 399u);
    EXPECT_EQ(Count(text, "tiling: kick on cpu 1"), 0u);
    EXPECT_NE(text.find("native renderer: tiling: worker job 822B6780(40080000) on cpu 4: +0 40081000 +4 00000044; "
                        "state +4 00000055 +396 00000066"),
              std::string::npos);
    EXPECT_EQ(Count(text, "worker job done"), 0u);
    // A spent budget silences the log but must not keep the job itself from running.
    EXPECT_EQ(fakes.CallCount(0x822B6780u), 1u);
}

TEST_F(GpuLogTest, TheWorkerCallbacksAreLoggedAndRunAsTheLibraryWroteThem) {
    test_support::LogFileCapture log;
    test_support::FakeCallees fakes(image_);
    fakes.BindBody(0x822B6BF8u);
    fakes.BindBody(0x822B6A78u);
    image_.Write<uint8_t>(kControlBlock + native::exclusive::kProcessorNumber, 2);
    ctx_.r3 = 0x1234;
    ctx_.r4 = 0x40090000;
    ctx_.r5 = 0x822B6A78;
    ctx_.lr = 0x822B5000;
    sub_822B6BF8(ctx_, image_.base());
    // Runs on the same context, so the 00001234 in its log line is the r3 set before the first
    // call.
    sub_822B6A78(ctx_, image_.base());
    const std::string text = log.Text();
    EXPECT_NE(text.find("native renderer: tiling: insert worker callback (822B6BF8) on cpu 2: r4 40090000 r5 822B6A78, "
                        "lr 822B5000"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("native renderer: tiling: callback 822B6A78(00001234) on cpu 2"), std::string::npos) << text;
    EXPECT_EQ(fakes.CallCount(0x822B6BF8u), 1u);
    EXPECT_EQ(fakes.CallCount(0x822B6A78u), 1u);
}

// Uses the plain fixture, which leaves the log switch alone. Processor 2 is chosen because with
// the log on its kick would write a tiling line.
TEST_F(ExclusiveTest, WithoutTheGpuLogNoTilingLineIsWrittenNorBudgetSpent) {
    test_support::LogFileCapture log;
    image_.Write<uint8_t>(kControlBlock + native::exclusive::kProcessorNumber, 2);
    KickBuffer(kBuffer, {kType2});
    EXPECT_EQ(Count(log.Text(), "native renderer: "), 0u);
    EXPECT_FALSE(native::exclusive::TakeTilingLine());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace exclusive_test
