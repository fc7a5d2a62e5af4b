// The error lines of the mended faults: one for each missing child a pass
// skips and one for each binding whose scene overfills the candidate list,
// the first eight of each kind, then one line saying the rest are not
// logged, then nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "car_overlays_steps.h"
#include "qel_pch.h"
#include "race_overlays/car_overlays_lines.h"
#include "support/log_file_capture.h"
#include "tick_fixture.h"

namespace car_overlays_tick_test {
namespace {
namespace QEL_TEST_UNIT {

class Lines : public TickTest {
protected:
    Lines() { Rearm(); }
    ~Lines() override { Rearm(); }
    static void Rearm() {
        race_overlays::ResetCarOverlaysLinesForTesting();
    }

    static size_t Count(const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    }
};

TEST_P(Lines, AMissingChildIsNamedEightTimesThenOnceMore) {
    SetWord(kObject + 376, 0);  // the marker
    test_support::LogFileCapture log;
    for (int tick = 0; tick < 12; ++tick) Run(__imp__sub_82126220);
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "CarOverlays: the object at 0x49070000 has no child in its word +376 (its block was never "
                          "had); slot 4 is not called"),
              8u)
        << text;
    EXPECT_EQ(Count(text, "CarOverlays: further missing children are not logged"), 1u) << text;
    EXPECT_EQ(Count(text, "has no child"), 8u) << text;
}

TEST_P(Lines, AnOverfullSceneIsNamedOnceABinding) {
    for (uint32_t n = 0; n < 52; ++n) models_[3].push_back(Candidate(n));
    const std::string line = "CarOverlays::BindModel: car overlays 0x49070000: the scene holds more than 49 models of "
                             "kinds 2, 1 and 3; only the first 49 are compared";
    {
        test_support::LogFileCapture log;
        Run(__imp__sub_821253F0);
        Run(__imp__sub_821253F0);
        EXPECT_EQ(Count(log.Text(), line), 2u) << log.Text();
    }
    // Exactly 49 fill the list with nothing left over: no line.
    models_[3].resize(49);
    test_support::LogFileCapture log;
    Run(__imp__sub_821253F0);
    EXPECT_EQ(Count(log.Text(), "BindModel"), 0u) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Sets, Lines, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_tick_test
