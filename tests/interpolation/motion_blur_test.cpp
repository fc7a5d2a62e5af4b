// The motion blur's copied view-projection: the source a render-only pass's
// copy is noted under, and the sampling log of copies and uploads.
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "frame_pacing/pass_facts.h"
#include "guest_matrix_io.h"
#include "interpolation/draw_state.h"
#include "interpolation/flags.h"
#include "interpolation/interpolation_math.h"
#include "interpolation/motion_blur.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace interpolation;
using test_support::GuestImage;
using test_support::kScratch;
using test_support::ScopedSwitch;

// Writes camera matrices into view records of a guest image, then checks which source address a
// copy is noted under and what text the sampling log builds. A logic pass's copy has to be noted
// first; a render-only copy of an equal matrix in the same view is then noted under that source,
// and otherwise under its own. The draw state, the pass facts, the switches and the remembered
// views outlive a test, so the fixtures reset what they change and the source tests use views of
// their own. The log tests replace the clock, as a sample rests for a set time.
constexpr uint32_t kLogic = 8080, kLater = 8144;

// An unrotated camera keeps the expected log text easy to work out: row 3 starts with -1.5 times
// the eye's x and y, so an eye at (3, 4, 0) gives -4.5 and -6.
Matrix CameraAt(Vec3 eye) { return ViewProjectionFromCamera({{{0, 0, 0, 1}, eye}, 1.5f, 1.5f, 1.0f, 1.0f, -0.5f}); }

class MotionBlurSource : public testing::Test {
protected:
    MotionBlurSource() {
        // Makes the test's own thread the recording thread; copies from another thread are neither
        // noted nor logged.
        DrawState::Get().HoldThread(std::this_thread::get_id());
        frame_pacing::ResetPassFactsForTesting();
    }
    ~MotionBlurSource() override { frame_pacing::ResetPassFactsForTesting(); }

    void WriteMatrix(uint32_t address, const Matrix& m) const { interpolation_test::WriteMatrix(image_, address, m); }
    // In a logic pass the call also remembers the copy, so some tests make it and ignore the
    // result.
    uint32_t Noted(uint32_t view, uint32_t source) const {
        return BlendState_MotionBlurNotedSource(image_.base(), view, source);
    }
    static void RenderOnly(bool on) { frame_pacing::GameMessages_SetRenderOnlyPass(on); }

    GuestImage image_;
};

TEST_F(MotionBlurSource, ARenderOnlyCopyOfTheLogicPassesMatrixIsNotedUnderTheLogicPassesSource) {
    const uint32_t view = kScratch + 0x10000;
    WriteMatrix(view + kLogic, CameraAt({1, 2, 3}));
    WriteMatrix(view + kLater, CameraAt({1, 2, 3}));
    EXPECT_EQ(Noted(view, view + kLogic), view + kLogic);
    RenderOnly(true);
    // The match is by the matrix's 16 floats, not by address: the two sources lie 64 bytes apart
    // in the record.
    EXPECT_EQ(Noted(view, view + kLater), view + kLogic);
    EXPECT_EQ(Noted(view, view + kLater), view + kLogic) << "every render-only pass of the tick";
    // The camera moves: the copy carries another matrix and keeps its own source.
    WriteMatrix(view + kLater, CameraAt({1, 2, 3.5f}));
    EXPECT_EQ(Noted(view, view + kLater), view + kLater);
    // The next logic pass copies the new matrix, which the render-only passes then match.
    RenderOnly(false);
    WriteMatrix(view + kLogic, CameraAt({1, 2, 3.5f}));
    EXPECT_EQ(Noted(view, view + kLogic), view + kLogic);
    RenderOnly(true);
    EXPECT_EQ(Noted(view, view + kLater), view + kLogic);
    // Another view's record holds the same matrix but was never copied.
    const uint32_t other = kScratch + 0x20000;
    WriteMatrix(other + kLater, CameraAt({1, 2, 3.5f}));
    EXPECT_EQ(Noted(other, other + kLater), other + kLater);
}

// The matrices are matched as floats, not as bytes: a NaN is unequal even to its own copy, while
// 0.0 and -0.0 are equal though their bits differ.
TEST_F(MotionBlurSource, ANaNNeverMatchesWhileSignedZerosDo) {
    const uint32_t nanView = kScratch + 0x30000, zeroView = kScratch + 0x40000;
    Matrix m = CameraAt({0, 0, 0});
    m[12] = NAN;
    WriteMatrix(nanView + kLogic, m);
    WriteMatrix(nanView + kLater, m);
    m = CameraAt({0, 0, 0});
    m[13] = 0.0f;
    WriteMatrix(zeroView + kLogic, m);
    m[13] = -0.0f;
    WriteMatrix(zeroView + kLater, m);
    Noted(nanView, nanView + kLogic);
    Noted(zeroView, zeroView + kLogic);
    RenderOnly(true);
    EXPECT_EQ(Noted(nanView, nanView + kLater), nanView + kLater);
    EXPECT_EQ(Noted(zeroView, zeroView + kLater), zeroView + kLogic);
}

// A view record per tick (screens that come and go): the views remembered
// stay a few, and the view copied on every tick is still matched.
TEST_F(MotionBlurSource, ViewsThatAreGoneAreForgotten) {
    const uint32_t live = kScratch + 0x80000;
    WriteMatrix(live + kLogic, CameraAt({4, 5, 6}));
    WriteMatrix(live + kLater, CameraAt({4, 5, 6}));
    for (uint32_t k = 0; k < 200; ++k) {
        RenderOnly(false);
        // The stride of 0x4000 (16384) bytes is larger than the 8208 a record needs up to the end
        // of its later matrix, so the records do not overlap.
        const uint32_t view = kScratch + 0x100000 + k * 0x4000;
        WriteMatrix(view + kLogic, CameraAt({1, 2, 3}));
        Noted(view, view + kLogic);
        Noted(live, live + kLogic);
    }
    // Without forgetting, the 200 passing views and the live one would make at least 201.
    EXPECT_LE(MotionBlurNotedSourcesForTesting(), kMotionBlurSourceTicks + 2);
    RenderOnly(true);
    EXPECT_EQ(Noted(live, live + kLater), live + kLogic);
}

struct QuietCase {
    std::string name;
    bool interpolate, byTick, otherThread;
    // A view for each case, so that a copy remembered in one cannot be matched in another.
    uint32_t view;
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

const QuietCase kQuietCases[] = {
    {"InterpolationOff", false, true, false, kScratch + 0x50000},
    {"MotionBlurByTickOff", true, false, false, kScratch + 0x60000},
    {"OffTheRecordingThread", true, true, true, kScratch + 0x70000},
};

// WithParamInterface adds the parameter to a fixture that is already a testing::Test;
// TestWithParam would bring in a second one.
class NothingNoted : public MotionBlurSource, public testing::WithParamInterface<QuietCase> {};

TEST_P(NothingNoted, TheCopyKeepsItsSourceAndTheLogicPassIsNotRemembered) {
    const QuietCase& c = GetParam();
    const uint32_t view = c.view;
    WriteMatrix(view + kLogic, CameraAt({5, 5, 5}));
    WriteMatrix(view + kLater, CameraAt({5, 5, 5}));
    auto noted = [&](uint32_t source) {
        if (!c.otherThread) return Noted(view, source);
        uint32_t result = 0;
        std::thread([&] { result = Noted(view, source); }).join();
        return result;
    };
    {
        // Both switches are restored at the closing brace while the pass stays render-only, so the
        // last check would give the logic pass's source if its copy had been remembered.
        ScopedSwitch interpolate(FLAGS_interpolate_draw_state_storage_(), c.interpolate);
        ScopedSwitch byTick(FLAGS_motion_blur_by_tick_storage_(), c.byTick);
        EXPECT_EQ(noted(view + kLogic), view + kLogic);
        RenderOnly(true);
        EXPECT_EQ(noted(view + kLater), view + kLater);
    }
    // Back on: the logic pass's copy was never noted.
    EXPECT_EQ(Noted(view, view + kLater), view + kLater);
}

INSTANTIATE_TEST_SUITE_P(MotionBlur, NothingNoted, testing::ValuesIn(kQuietCases),
                         [](const auto& info) { return info.param.name; });

// --- The log -------------------------------------------------------------------

int64_t g_now = 0;
// In nanoseconds. The log takes a plain function pointer, which is why the time is a global.
int64_t TestNow() { return g_now; }

class MotionBlurLogTest : public MotionBlurSource {
protected:
    MotionBlurLogTest() {
        log_.SetClockForTesting(&TestNow);
        g_now = 1'000'000'000'000;
        state_.blendAmount = 0.25f;
    }
    // The draw state is shared, so the amount must not reach later tests.
    ~MotionBlurLogTest() override { state_.blendAmount = 0; }

    void Uploads(int n) {
        const Matrix m = CameraAt({0, 0, 0});
        for (int i = 0; i < n; ++i) log_.OnUpload(m.data(), nullptr, 9, 0.5f);
    }

    DrawState& state_ = DrawState::Get();
    MotionBlurLog log_;
    // The address is part of the expected text, where it appears as 40008000.
    static constexpr uint32_t kView = kScratch + 0x8000;
};

// The forty-first entry triggers the write and is itself dropped. A count of -1 marks the rest,
// which ends at exactly 5 s: one nanosecond earlier an upload is still ignored, and the first one
// after it starts a new sample at 1.
TEST_F(MotionBlurLogTest, FortyEntriesAreWrittenAtTheFortyFirstThenTheSampleRestsFiveSeconds) {
    test_support::LogFileCapture capture;
    Uploads(40);
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "motion blur:"), 0u);
    Uploads(1);
    std::string text = capture.Text();
    EXPECT_EQ(test_support::Occurrences(text, "motion blur: c100 uploads (render thread):\n  tick 9"), 1u) << text;
    EXPECT_EQ(test_support::Occurrences(text, "  tick 9, amount 0.500: as recorded"), 40u);
    EXPECT_EQ(log_.uploads.count, -1);
    EXPECT_TRUE(log_.uploads.text.empty());
    g_now += 4'999'999'999;
    Uploads(1);
    EXPECT_EQ(log_.uploads.count, -1) << "resting";
    g_now += 1;
    Uploads(1);
    EXPECT_EQ(log_.uploads.count, 1);
    EXPECT_EQ(log_.copies.count, 0) << "the copies sample is its own";
    Uploads(39);
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "motion blur: c100 uploads"), 1u);
    Uploads(1);
    EXPECT_EQ(test_support::Occurrences(capture.Text(), "motion blur: c100 uploads"), 2u);
}

TEST_F(MotionBlurLogTest, UploadEntriesSayWhetherAndHowFarTheReplayMovedTheCamera) {
    // The two eyes are 5 apart (3, 0, 4), and the all-zero matrix does not split into a camera,
    // which gives the third entry its own wording.
    const Matrix recorded = CameraAt({0, 0, 0}), applied = CameraAt({3, 0, 4}), flat{};
    log_.OnUpload(applied.data(), nullptr, 41, 0.125f);
    log_.OnUpload(applied.data(), recorded.data(), 42, 0.75f);
    log_.OnUpload(applied.data(), flat.data(), 43, 1.0f);
    EXPECT_EQ(log_.uploads.text,
              "\n  tick 41, amount 0.125: as recorded"
              "\n  tick 42, amount 0.750: substituted, moved 5.000 m, turned 0.0000 rad"
              "\n  tick 43, amount 1.000: substituted (not perspective)");
}

TEST_F(MotionBlurLogTest, CopyEntriesShowBothSourcesOfTheViewRecord) {
    test_support::LogFileCapture capture;
    image_.Write<uint32_t>(kView + 44, 7);
    // Printed as unsigned: 4294967295, not -1.
    image_.Write<uint32_t>(kView + 48, 0xFFFFFFFFu);
    WriteMatrix(kView + kLogic, CameraAt({0, 0, 0}));
    WriteMatrix(kView + kLater, CameraAt({3, 4, 0}));
    RenderOnly(true);
    for (int i = 0; i < 41; ++i) log_.OnCopy(image_.base(), kView, kView + kLater);
    const std::string text = capture.Text();
    EXPECT_EQ(test_support::Occurrences(text, "motion blur: c100 copies (main thread):\n  render-only pass"), 1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(
                  text, "\n  render-only pass, amount 0.250, view 40008000 (+44 7, +48 4294967295), copied +8144, "
                        "+8080->+8144 moved 5.000 m, turned 0.0000 rad; +8080 row 3 0 0 -0.5 0, +8144 row 3 -4.5 -6 "
                        "-0.5 0"),
              40u)
        << text;
}

TEST_F(MotionBlurLogTest, ACopyOfTwoEqualMatricesThatAreNoCameraSaysSo) {
    // With interpolation off the entry shows an amount of 1.000, although the fixture has set
    // 0.25.
    ScopedSwitch off(FLAGS_interpolate_draw_state_storage_(), false);
    log_.OnCopy(image_.base(), kView, kView + kLogic);  // both sources all zeros
    EXPECT_EQ(log_.copies.text,
              "\n  logic pass, amount 1.000, view 40008000 (+44 0, +48 0), copied +8080 (same), not perspective; "
              "+8080 row 3 0 0 0 0, +8144 row 3 0 0 0 0");
}

TEST_F(MotionBlurLogTest, OnlyTheRecordingThreadsCopiesAreLogged) {
    MotionBlurLog& log = GetMotionBlurLog();
    log.SetClockForTesting(&TestNow);
    {
        // This log is shared by the process, so its sample and clock are set here and put back at
        // the end. The lock ends with the block, before the logging calls, which may take it
        // themselves.
        std::lock_guard lock(log.mutex);
        log.copies = {g_now, 0, {}};
    }
    std::thread([&] { BlendState_LogMotionBlurCopy(image_.base(), kView, kView + kLogic); }).join();
    EXPECT_EQ(log.copies.count, 0);
    BlendState_LogMotionBlurCopy(image_.base(), kView, kView + kLogic);
    EXPECT_EQ(log.copies.count, 1);
    {
        std::lock_guard lock(log.mutex);
        log.copies = {};
    }
    log.SetClockForTesting(nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
