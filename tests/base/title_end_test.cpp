/*
 * Checks how a title ends: its line goes to the log, then the exit code goes to a handler.
 * TitleEndCatcher makes that handler throw TitleEnded, so the test process survives and can look
 * at the code and the log; without a catcher the process exits with the code.
 */
#include "base/title_end.h"

#include <gtest/gtest.h>

#include "support/log_file_capture.h"
#include "support/title_end_catcher.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::LogFileCapture;
using test_support::TitleEndCatcher;
using test_support::TitleEnded;

TEST(TitleEnd, WritesItsLineThenHandsTheExitCodeToTheHandler) {
    LogFileCapture log;
    TitleEndCatcher catcher;
    try {
        base::EndTitle(7, "course mesh: the file is refused");
        FAIL() << "the ending returned";
    } catch (const TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 7);
    }
    EXPECT_NE(log.Text().find("course mesh: the file is refused"), std::string::npos);
}

TEST(TitleEnd, TheLineIsWrittenBelowAnErrorMinimumToo) {
    test_support::TempFolder folder("qel_title_end");
    base::testing::ResetLogForTest();
    base::StartLogFile((folder.path() / "log.txt").string(), "error");
    {
        TitleEndCatcher catcher;
        EXPECT_THROW(base::EndTitle(1, "ending line"), TitleEnded);
    }
    EXPECT_NE(test_support::ReadAll(folder.path() / "log.txt").find("ending line"), std::string::npos);
    base::testing::ResetLogForTest();
}

TEST(TitleEndDeathTest, TheDefaultEndsTheProcessWithTheCode) {
    // The last argument is matched against the child's stderr, so the line has to appear there
    // too.
    EXPECT_EXIT(base::EndTitle(3, "the end"), testing::ExitedWithCode(3), "the end");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
