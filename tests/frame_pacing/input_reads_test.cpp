// The input-read log's lines come once a second of the pacing clock: the
// test's clock, not the machine's, decides when the tally is written.
#include "frame_pacing/input_reads.h"

#include <string>

#include "pacing_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kButtonTest = 0x8258CEB0, kCaller = 0x82345678, kProcessor = 0x40002000;

class InputReadsTest : public PacingWorld {
protected:
    InputReadsTest() { frame_pacing::FlushInputReadsForTesting(); }
    void Read() { frame_pacing::GameMessages_NoteInputRead(kButtonTest, kCaller, kProcessor, 0x30, 0); }
    size_t Lines() { return test_support::Occurrences(log_.Text(), "input reads: logic"); }

    test_support::LogFileCapture log_{"qel_input_reads"};
};

TEST_F(InputReadsTest, TheTallyIsWrittenOnceASecondOfThePacingClock) {
    Read();
    Read();
    FakeClock::Advance(999'999'999);
    Read();
    EXPECT_EQ(Lines(), 0u) << "less than a second since the flush: " << log_.Text();
    FakeClock::Advance(1);
    Read();
    EXPECT_EQ(Lines(), 1u) << log_.Text();
    EXPECT_NE(log_.Text().find("8258CEB0 from 82345678 object 40002000 mask 00000030 -> 0 x4"), std::string::npos)
        << log_.Text();
    Read();
    EXPECT_EQ(Lines(), 1u) << "a fresh second starts at the line";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
