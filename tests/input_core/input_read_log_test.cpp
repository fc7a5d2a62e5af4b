// The input-read log: with log_input_reads set, the pads' Values reads and the
// processor's button tests report every call, in either form, and the tally
// comes out in key order with its counts.
#include <gtest/gtest.h>

#include <string>

#include "frame_pacing/flags.h"
#include "frame_pacing/input_reads.h"
#include "input/input_processor.h"
#include "input/pads.h"
#include "input_core/input_fixture.h"
#include "support/log_file_capture.h"

namespace input_core_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kProcessor = test_support::kScratch + 0x2000;
constexpr uint32_t kPad = test_support::kScratch + 0x2400;
constexpr uint32_t kCaller = 0x82345678;

// The parameter picks the form under test: true runs the native code, false the translated code.
// Both must give the same log lines.
class InputReadLog : public testing::TestWithParam<bool> {
protected:
    InputReadLog() {
        FLAGS_native_input_storage_().set(GetParam());
        input::InputProcessorConstruct(input_.image.base(), kProcessor);
        input::LogicalPadConstruct(input_.image.base(), kPad);
        frame_pacing::FlushInputReadsForTesting();  // an empty tally, and a fresh second
    }
    // The flags outlive a test, so both go back to the values the next test expects: logging off,
    // native input on.
    ~InputReadLog() override {
        FLAGS_log_input_reads_storage_().set(false);
        FLAGS_native_input_storage_().set(true);
    }
    // The mask is passed by guest address, so it is stored at kMaskWord first and r4 points there.
    // The lr set here becomes the log's "from" address for the outer test.
    uint32_t Test(PPCFunc* test, uint32_t mask) {
        input_.image.Write<uint32_t>(kMaskWord, mask);
        PPCContext ctx = MakeContext();
        ctx.r3 = kProcessor;
        ctx.r4 = kMaskWord;
        ctx.lr = kCaller;
        test(ctx, input_.image.base());
        return static_cast<uint32_t>(ctx.r3);
    }
    void Values() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kPad;
        ctx.lr = kCaller;
        sub_82591B30(ctx, input_.image.base());
    }
    // The tally is held back until flushed, so the file is read after the flush.
    std::string Lines() {
        frame_pacing::FlushInputReadsForTesting();
        return log_.Text();
    }

    test_support::LogFileCapture log_{"qel_input_reads"};
    InputImage input_;
};

// The test at 8258CEB0 calls the one at 82592500, whose "from" is therefore 8258CED0, a return
// address inside the outer test, while the outer line carries kCaller. Two identical calls fold
// into one line per function, ending in x2. The result is 0 because a freshly constructed
// processor has no button down.
TEST_P(InputReadLog, ATestReportsItsInnerTestThenItself) {
    FLAGS_log_input_reads_storage_().set(true);
    Test(&sub_8258CEB0, 0x30);
    Test(&sub_8258CEB0, 0x30);
    const std::string lines = Lines();
    const std::string inner = "82592500 from 8258CED0 object 40002000 mask 00000030 -> 0 x2";
    const std::string outer = "8258CEB0 from 82345678 object 40002000 mask 00000030 -> 0 x2";
    EXPECT_NE(lines.find(inner), std::string::npos) << lines;
    EXPECT_NE(lines.find(outer), std::string::npos) << lines;
}

TEST_P(InputReadLog, APadReadReportsItsPadWithNoMask) {
    FLAGS_log_input_reads_storage_().set(true);
    Values();
    // Outside any message's delivery the message is FFFFFFFF.
    EXPECT_NE(Lines().find("input reads: logic paused 0 message FFFFFFFF handler 00000000 tick 00000000: 82591B30 "
                           "from 82345678 object 40002400 mask 00000000 -> 0 x1"),
              std::string::npos);
}

// The flag is left off here. The same kinds of call are made as above, so an empty log comes from
// the flag and not from a lack of reads.
TEST_P(InputReadLog, WithoutTheFlagNothingIsCounted) {
    Test(&sub_8258CEE0, 0x10);
    Values();
    EXPECT_EQ(Lines().find("input reads"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Forms, InputReadLog, testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_core_test
