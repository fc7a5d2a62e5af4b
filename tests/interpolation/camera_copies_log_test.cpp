// The camera-copy lines written after a logic draw's pairing.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "interpolation/draw_state.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace interpolation;
using Key = DrawState::ProductKey;

// Nanoseconds, set by hand in the tests, so that the 2 s summary window can be hit to the
// nanosecond.
uint64_t g_now = 0;
uint64_t TestNow() { return g_now; }

// The x term is 1.5 times the aspect, so aspect 1.25 gives the m00 of 1.875 in the expected line.
Matrix Camera(float aspect, Vec3 eye) {
    return ViewProjectionFromCamera({{{0, 0, 0, 1}, eye}, 1.5f * aspect, 1.5f, 1.0f, 1.0f, -0.5f});
}

ProductInputs Copied(const Matrix& b) { return ProductInputs{{}, b, {}, false, 0x82100000u}; }

class CameraCopiesLog : public testing::Test {
protected:
    CameraCopiesLog() : state_(DrawState::Get()) {
        state_.SetClockForTesting(&TestNow);
        state_.cameraCopyStats = {};
        state_.tickCounter = 77;
    }
    // DrawState::Get() hands out shared state, so the maps, counters and clock that one test set
    // must be put back here or they would reach the next.
    ~CameraCopiesLog() override {
        state_.currentTick.clear();
        state_.previousTick.clear();
        state_.pairing.clear();
        state_.cameraCopyStats = {};
        state_.tickCounter = 0;
        state_.SetClockForTesting(nullptr);
    }
    DrawState& state_;
};

TEST_F(CameraCopiesLog, AnUnpairedCopyIsShownWithWhatItsAddressHeldBefore) {
    test_support::LogFileCapture log;
    // As the expected line prints them, the first field is the camera's address, the third its id
    // and the fourth its handler.
    const Key paired{0x40000100u, 0, 1, 0x82200000u, 0, 0};
    const Key unpaired{0x40000200u, 0, 3, 0x82200000u, 0, 0};
    const Key product{0x40000200u, 0x40000400u, 3, 0x82200000u, 0, 0};  // a product, not a copy
    const Key before{0x40000200u, 0, 2, 0x82200000u, 0, 0};              // the address's other camera
    // Shares the address but not the handler, so it must stay out of the "before" list.
    const Key otherHandler{0x40000200u, 0, 5, 0x82300000u, 0, 0};
    state_.currentTick[paired] = Copied(Camera(1.5f, {0, 0, 0}));
    state_.currentTick[unpaired] = Copied(Camera(1.25f, {3, 4, 0}));
    state_.currentTick[product] = Copied(Camera(1.25f, {3, 4, 0}));
    // From (0, 0, 0) to (3, 4, 0) is the 5 m in the line, and 1.5 * 1.2 = 1.8 is its old x.
    state_.previousTick[before] = Copied(Camera(1.2f, {0, 0, 0}));
    state_.previousTick[otherHandler] = Copied(Camera(1.2f, {0, 0, 0}));
    state_.pairing[paired] = paired;
    g_now = 10'000'000'000;
    state_.LogCameraCopies();
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(
                  text, "camera copies: tick 77 unpaired: camera 40000200 handler 82200000 id 3 occurrence 0; m00 "
                        "1.87500 m11 1.50000 m22 1.000000 m32 -0.500000 m23 1.0000; before: [id 2 occurrence 0] "
                        "(moved 5.000 m, turned 0.000 rad, x 1.8000->1.8750 y 1.5000->1.5000 depth 1->1 "
                        "-0.5->-0.5)\n"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "unpaired: camera"), 1u);
    // Two copies and not three: the key with a second address isn't counted, and the paired one
    // counts without a line of its own.
    EXPECT_EQ(test_support::Occurrences(text, "camera copies: last 2 s, 1 ticks, 2.0 copies a tick, 1 unpaired;"),
              1u)
        << text;
}

TEST_F(CameraCopiesLog, FortyUnpairedLinesAtMostBetweenSummaries) {
    test_support::LogFileCapture log;
    // Addresses 64 apart make 45 distinct keys, five more than one window's lines; nothing is in
    // previousTick, hence "before: none".
    for (uint32_t k = 0; k < 45; ++k) state_.currentTick[Key{0x40000000u + 64 * k, 0, 1, 0, 0, 0}] = Copied({});
    g_now = 10'000'000'000;
    state_.LogCameraCopies();  // the summary resets the window
    g_now += 1'000'000'000;
    state_.LogCameraCopies();
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(text, "unpaired: camera"), 80u);
    EXPECT_EQ(test_support::Occurrences(text, "before: none"), 80u);
    EXPECT_EQ(test_support::Occurrences(text, "camera copies: last 2 s"), 1u);
    g_now = 11'999'999'999;  // a nanosecond short of 2 s after the summary
    state_.LogCameraCopies();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "camera copies: last 2 s"), 1u);
    // The window now reaches 2 s, and its three calls of 45 copies make the 135. The lines stay at
    // 80 because this window's 40 went to the call at 11 s.
    g_now += 1;
    state_.LogCameraCopies();
    EXPECT_EQ(test_support::Occurrences(log.Text(), "unpaired: camera"), 80u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "camera copies: last 2 s, 3 ticks, 45.0 copies a tick, 135 "
                                                    "unpaired"),
              1u)
        << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
