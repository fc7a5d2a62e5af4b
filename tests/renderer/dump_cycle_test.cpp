// Frame dumps and pixel-shader cycles over the made-up device and recording
// passes, with a clock the test moves: what starts a dump or a cycle, the
// frames each saves and under which names, the settings each frame is drawn
// with, and when they end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_passes.h"
#include "frame_gpu.h"
#include "graphics/flags.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/renderer.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using renderer_test::Fake;
using renderer_test::Gpu;
using std::chrono::milliseconds;
using std::chrono::seconds;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Drives a renderer frame by frame and compares the ordered calls that the recording passes
// logged. A dump starts from a trigger file, a period or a count of race frames; a cycle starts
// from a trigger file in its own folder. The clock is one global variable that the tests advance
// by hand, so timed steps fall due without waiting. Settings for a step reach the passes ahead of
// the frame drawn with them, so in the expected lists they stand before that frame's end.
std::chrono::steady_clock::time_point fake_now{};
// The renderer holds a pointer to this function and so reads the variable anew at each call; a
// test's change to the time takes effect at once.
std::chrono::steady_clock::time_point FakeNow() { return fake_now; }

// Sets a text flag for one scope. The old value is read in the initializer list, before the body
// overwrites it, and the destructor puts it back even when an ASSERT leaves the test early. The
// flag is held by reference and must outlive this object.
class ScopedText {
public:
    ScopedText(kivo::cvar::TextValue& flag, const std::string& value) : flag_(flag), before_(flag.get()) {
        flag_.set(value);
    }
    ~ScopedText() { flag_.set(before_); }

private:
    kivo::cvar::TextValue& flag_;
    std::string before_;
};

class ScopedInt {
public:
    ScopedInt(kivo::cvar::IntValue& flag, int32_t value) : flag_(flag), before_(flag.get()) { flag_.set(value); }
    ~ScopedInt() { flag_.set(before_); }

private:
    kivo::cvar::IntValue& flag_;
    int32_t before_;
};

// The leading zero digit of this value shows two formats apart: frame names pad to 16 upper-case
// digits, while the recorded setting prints 0x123456789abcdef without the zero.
constexpr uint64_t kShaderA = 0x0123456789ABCDEFull;
constexpr uint64_t kShaderB = 0xFEDCBA9876543210ull;

class DumpCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_test::PointFrameCycleAt(Gpu());
        renderer_test::ResetFake();
        renderer_test::MakeRunningRenderer(renderer_);
        // Starting an hour past the clock's zero keeps the time distinct from a
        // default-constructed time point.
        fake_now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        renderer_.dump_clock = &FakeNow;
        // Periods are measured from this value, so a periodic dump first falls due one full period
        // after the test's start.
        renderer_.last_dump = fake_now;
        Resolves(0);
    }

    // BeginFrame judges whether it is in a race by the resolves of the frame before, so a test
    // sets this ahead of the frame it is meant for. 20 counts as a race frame and 19 does not.
    void Resolves(uint64_t count) { renderer_.passes->state().last_frame_resolves = count; }
    void Trigger(const test_support::TempFolder& folder) { std::ofstream(folder.File("now")) << "x"; }
    bool TriggerThere(const test_support::TempFolder& folder) { return std::filesystem::exists(folder.File("now")); }

    // One list's frame: opened as the first command would open it, ended,
    // then the clock moved on.
    void Frame(milliseconds step = milliseconds(16)) {
        renderer_.BeginFrame();
        renderer_.EndFrame();
        // The clock moves after the frame has ended, so step is the gap before the next frame;
        // this frame began and ended at the old time.
        fake_now += step;
    }

    // The recorded calls that show what a frame saved and with what settings.
    std::vector<std::string> DumpCalls() const {
        std::vector<std::string> kept;
        for (const std::string& call : Fake().calls) {
            if (call.starts_with("EndFrame") || call.starts_with("WriteDump") || call.starts_with("set_")) {
                // "EndFrame " takes up indices 0 to 8, so the search from 9 finds the space behind
                // the first argument. That argument is cut off with the call's name, leaving for
                // example "-1 true shown true".
                kept.push_back(call.starts_with("EndFrame") ? call.substr(call.find(' ', 9) + 1) : call);
            }
        }
        return kept;
    }

    // Members are destroyed in reverse order, so the function table still stands when the renderer
    // declared after it goes.
    renderer_test::ScopedVkTable table_;
    native::Renderer renderer_{};
    test_support::TempFolder dumps_{"qel_dumps"};
    test_support::TempFolder cycles_{"qel_cycles"};
    test_support::LogFileCapture log_{"qel_dump_cycle"};
};

TEST_F(DumpCycleTest, AFullDumpSavesShownThenOneFramePerPixelShaderThenTheTwoHiddenClasses) {
    ScopedText folder(FLAGS_native_renderer_dump_storage_(), dumps_.path().string());
    Fake().pixel_shaders = {kShaderA, kShaderB};
    Trigger(dumps_);
    const std::string into = dumps_.path().string() + "/0";

    // The frame is opened by hand instead of through Frame(), so that the state between its start
    // and its end can be checked.
    renderer_.BeginFrame();
    EXPECT_FALSE(TriggerThere(dumps_)) << "the trigger is taken by deleting it";
    EXPECT_TRUE(std::filesystem::is_directory(into));
    EXPECT_TRUE(renderer_.passes->state().switches.record_draws) << "the dump's first frame records its draws";
    renderer_.EndFrame();
    // Two shaders and two hidden classes make four more saved frames. The fifth pass of the loop
    // is an ordinary frame, which shows that nothing is saved once the dump is over and that the
    // settings are back at 0.
    for (int frame = 0; frame < 5; ++frame) {
        renderer_.BeginFrame();
        EXPECT_FALSE(renderer_.passes->state().switches.record_draws);
        renderer_.EndFrame();
    }

    EXPECT_THAT(
        DumpCalls(),
        ElementsAre("-1 true shown true", "WriteDump " + into, "set_debug_hide 0 0",
                    "set_skip_pixel_shader 0x123456789abcdef", "-1 true skip_ps_0123456789ABCDEF false",
                    "WriteDump " + into, "set_debug_hide 0 0", "set_skip_pixel_shader 0xfedcba9876543210",
                    "-1 true skip_ps_FEDCBA9876543210 false", "WriteDump " + into, "set_debug_hide 1 0",
                    "set_skip_pixel_shader 0x0", "-1 true hide_memory false", "WriteDump " + into, "set_debug_hide 3 0",
                    "set_skip_pixel_shader 0x0", "-1 true hide_resolved false", "WriteDump " + into,
                    "set_debug_hide 0 0", "set_skip_pixel_shader 0x0", "-1 false shown true"));
    EXPECT_FALSE(renderer_.dumping);
    EXPECT_EQ(Gpu().CallsOf("vkQueueWaitIdle").size(), 5u) << "each saved frame is written once the queue is idle";
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: dumping into " + into), 1u) << log_.Text();
}

TEST_F(DumpCycleTest, APeriodicDumpSavesShownAloneAndStartsAgainAfterItsPeriodOfRaceFrames) {
    ScopedText folder(FLAGS_native_renderer_dump_storage_(), dumps_.path().string());
    ScopedInt every(FLAGS_native_renderer_dump_every_storage_(), 5);
    // A pixel shader is known here, yet no skip frame may follow: a periodic dump has no steps
    // after "shown".
    Fake().pixel_shaders = {kShaderA};
    Resolves(20);
    Frame(milliseconds(4900));  // at the start: not yet
    Frame(milliseconds(1000));  // 4.9 s since the start: not yet
    EXPECT_FALSE(renderer_.dumping);
    Frame(milliseconds(16));  // 5.9 s: the dump starts at this frame's start
    Resolves(19);             // not a race frame: no dump however long it has been
    // The wait is far longer than the period, so the resolve count of 19 is what holds the dump
    // back. The overdue dump then starts at the next race frame.
    fake_now += seconds(30);
    Frame();
    Resolves(20);
    Frame();  // 30 s after the first: the second dump

    EXPECT_THAT(DumpCalls(), ElementsAre("-1 false shown true", "-1 false shown true", "-1 true shown false",
                                         "WriteDump " + dumps_.path().string() + "/0", "set_debug_hide 0 0",
                                         "set_skip_pixel_shader 0x0", "-1 false shown true", "-1 true shown false",
                                         "WriteDump " + dumps_.path().string() + "/1", "set_debug_hide 0 0",
                                         "set_skip_pixel_shader 0x0"));
    EXPECT_EQ(renderer_.dump_count, 2u);
}

TEST_F(DumpCycleTest, TheFirstRaceIsDumpedAtItsSixHundredthRaceFrameOnceARun) {
    ScopedText folder(FLAGS_native_renderer_dump_storage_(), dumps_.path().string());
    Resolves(25);
    for (int frame = 0; frame < 599; ++frame) {
        // Clearing the flag makes BeginFrame start a new frame without an EndFrame in between. A
        // dump that has started therefore stays at its first frame, and dumping can be read after
        // the loop.
        renderer_.frame_open = false;
        renderer_.BeginFrame();
    }
    EXPECT_FALSE(renderer_.dumping);
    // 599 race frames have been counted. This frame would be the 600th if frames outside races
    // counted; the next one with 25 resolves is the real 600th.
    Resolves(3);  // frames outside races are not counted
    renderer_.frame_open = false;
    renderer_.BeginFrame();
    EXPECT_FALSE(renderer_.dumping);
    Resolves(25);
    renderer_.frame_open = false;
    renderer_.BeginFrame();
    EXPECT_TRUE(renderer_.dumping);
    EXPECT_EQ(renderer_.dump_count, 1u);

    // Ends the dump by hand. The 700 further race frames would reach 600 again if the count could
    // start a second dump.
    renderer_.dumping = false;
    for (int frame = 0; frame < 700; ++frame) {
        renderer_.frame_open = false;
        renderer_.BeginFrame();
    }
    EXPECT_FALSE(renderer_.dumping) << "the automatic dump comes once a run";
}

TEST_F(DumpCycleTest, WithoutADumpFolderNothingIsDumpedEvenAtSixHundredRaceFrames) {
    Resolves(25);
    Trigger(dumps_);
    for (int frame = 0; frame < 650; ++frame) {
        renderer_.frame_open = false;
        renderer_.BeginFrame();
    }
    EXPECT_FALSE(renderer_.dumping);
    // Race frames are not even counted without a folder, so setting one later would start the
    // count from 0.
    EXPECT_EQ(renderer_.race_frames, 0u);
    EXPECT_TRUE(TriggerThere(dumps_));
}

// With no pixel shaders recorded, a dump is three frames long: "shown", hide_memory and
// hide_resolved. The trigger written twice meanwhile is the same file, so it leads to one further
// dump, which goes into folder 1.
TEST_F(DumpCycleTest, ATriggerMadeDuringADumpStaysUntilItIsOverAndThenStartsTheNext) {
    ScopedText folder(FLAGS_native_renderer_dump_storage_(), dumps_.path().string());
    Trigger(dumps_);
    Frame();  // "shown"; the steps follow
    Trigger(dumps_);
    Frame();  // hide_memory
    EXPECT_TRUE(TriggerThere(dumps_));
    Trigger(dumps_);
    Frame();  // hide_resolved, the last
    EXPECT_TRUE(TriggerThere(dumps_));
    EXPECT_FALSE(renderer_.dumping);
    renderer_.BeginFrame();
    EXPECT_TRUE(renderer_.dumping);
    EXPECT_FALSE(TriggerThere(dumps_));
    EXPECT_EQ(renderer_.dump_dir, dumps_.path().string() + "/1");
    EXPECT_EQ(renderer_.dump_count, 2u);
}

TEST_F(DumpCycleTest, ACycleSavesOneFrameOfEachStepNamedInOrderAndEndsAfterItsLastStep) {
    ScopedText folder(FLAGS_native_renderer_cycle_storage_(), cycles_.path().string());
    Fake().pixel_shaders = {kShaderA, kShaderB};
    Trigger(cycles_);
    const auto started = fake_now;
    // The loop runs until a cycle has started and used up its steps. Five steps of about 3 s at
    // 0.5 s a frame need some 30 frames, so the limit of 40 just stops a cycle that would not end.
    for (int frame = 0; frame < 40 && (renderer_.cycle_count == 0 || !renderer_.cycle_steps.empty()); ++frame) {
        Frame(milliseconds(500));
    }
    const std::string into = cycles_.path().string() + "/0";
    std::vector<std::string> saved, skips;
    for (const std::string& call : DumpCalls()) {
        if (call.starts_with("-1 true")) saved.push_back(call);
        if (call.starts_with("set_skip")) skips.push_back(call);
    }
    // Two shaders give five steps: nothing skipped, each shader, draws without a pixel shader, and
    // nothing skipped again. Although a step lasts several frames, one of them is saved.
    EXPECT_THAT(saved, ElementsAre("-1 true 00_none false", "-1 true 01_skip_ps_0123456789ABCDEF false",
                                   "-1 true 02_skip_ps_FEDCBA9876543210 false", "-1 true 03_skip_no_pixel_shader false",
                                   "-1 true 04_none_again false"));
    EXPECT_EQ(std::count(Fake().calls.begin(), Fake().calls.end(), "WriteDump " + into), 5);
    // Every frame of a step is drawn with its skip value: a step moves on at
    // the first frame end more than 3 s after it began, so each step after
    // the first has 6 frames of 0.5 s; the cycle's end sets 0.
    EXPECT_EQ(std::count(skips.begin(), skips.end(), "set_skip_pixel_shader 0x123456789abcdef"), 6);
    EXPECT_EQ(std::count(skips.begin(), skips.end(), "set_skip_pixel_shader 0xfedcba9876543210"), 6);
    EXPECT_EQ(std::count(skips.begin(), skips.end(), "set_skip_pixel_shader 0x1"), 6);
    EXPECT_EQ(skips.back(), "set_skip_pixel_shader 0x0");
    EXPECT_TRUE(renderer_.cycle_steps.empty());
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: cycling 5 steps into " + into), 1u);
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "native renderer: cycle done"), 1u);
    // The last Frame() moved the clock on after its end, so those 500 ms are taken off. Five steps
    // of 3 s make the lower bound of 15 s.
    const auto length = fake_now - milliseconds(500) - started;
    EXPECT_GE(length, seconds(15));
    EXPECT_LE(length, seconds(18));
}

// Later settings replace earlier ones, so the last skip call before the frame is drawn is the one
// that counts. The calls are cleared for each frame, which means BeginFrame has to set the flag's
// value anew every time. With one shader the dump takes four frames, and the cycle goes on beside
// and after it.
TEST_F(DumpCycleTest, TheSkipFlagOverridesTheCyclesAndTheDumpsSkipValueOnEveryFrame) {
    ScopedText cycle(FLAGS_native_renderer_cycle_storage_(), cycles_.path().string());
    ScopedText dump(FLAGS_native_renderer_dump_storage_(), dumps_.path().string());
    ScopedText skip(FLAGS_native_renderer_skip_pixel_shader_storage_(), "7eb16456aad56cba");
    Fake().pixel_shaders = {kShaderA};
    Trigger(cycles_);
    Trigger(dumps_);
    for (int frame = 0; frame < 6; ++frame) {
        Fake().calls.clear();
        renderer_.BeginFrame();
        std::vector<std::string> skips;
        for (const std::string& call : Fake().calls)
            if (call.starts_with("set_skip")) skips.push_back(call);
        ASSERT_FALSE(skips.empty());
        EXPECT_EQ(skips.back(), "set_skip_pixel_shader 0x7eb16456aad56cba") << "frame " << frame;
        renderer_.EndFrame();
        fake_now += milliseconds(700);
    }
}

TEST_F(DumpCycleTest, AFrameThatIsADumpsAndADueCycleStepsGoesIntoBothFolders) {
    ScopedText cycle(FLAGS_native_renderer_cycle_storage_(), cycles_.path().string());
    ScopedText dump(FLAGS_native_renderer_dump_storage_(), dumps_.path().string());
    Trigger(cycles_);
    Frame(milliseconds(2100));  // the cycle starts; its first step is due 2 s later
    Trigger(dumps_);
    Fake().calls.clear();
    Frame();
    // A single frame end is followed by two writes, the cycle's folder first and marked "kept",
    // then the dump's. The frame bears the dump's name "shown" and not the cycle's step name.
    EXPECT_THAT(DumpCalls(), ElementsAre("set_skip_pixel_shader 0x0", "-1 true shown true",
                                         "WriteDump " + cycles_.path().string() + "/0 kept",
                                         "WriteDump " + dumps_.path().string() + "/0", "set_debug_hide 1 0",
                                         "set_skip_pixel_shader 0x0"));
    EXPECT_TRUE(renderer_.cycle_step_saved);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
