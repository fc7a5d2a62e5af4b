// The runtime library's atexit: the exit list keeps the routines in the
// order they came, and a full list refuses with one line and keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/exit_list.h"
#include "records/static_init.h"
#include "support/log_file_capture.h"

namespace static_init_test {
namespace {
namespace QEL_TEST_UNIT {

// Passes the routine in r3 and returns what the call leaves there, 0 for success or kRefused for a
// full list. The tests below go through this helper and then read the list back with
// exit_list::Registered. That list outlives a single test, so each test resets it before
// registering anything.
uint32_t Register(PPCContext& ctx, uint32_t routine) {
    ctx.r3 = routine;
    sub_825A7068(ctx, nullptr);
    return static_cast<uint32_t>(ctx.r3);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Resuming one character after a match counts overlapping matches as well.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(ExitList, KeepsTheRoutinesInTheOrderTheyCame) {
    exit_list::ResetForTesting();
    PPCContext ctx{};
    // Marker values in r4 and lr; the call may change r3 but must hand these back as they were.
    ctx.r4 = 0x1234;
    ctx.lr = 0x82001000;
    const std::vector<uint32_t> routines = {0x825DB380, 0x825DB328, 0x825DB380, 0};
    for (uint32_t routine : routines) EXPECT_EQ(Register(ctx, routine), 0u);
    EXPECT_EQ(exit_list::Registered(), routines) << "a repeat and a zero are kept as they came";
    EXPECT_EQ(ctx.r4, 0x1234u);
    EXPECT_EQ(ctx.lr, 0x82001000u);
}

TEST(ExitList, AFullListAnswersMinusOneWithOneLineAndKeepsWhatItHas) {
    exit_list::ResetForTesting();
    PPCContext ctx{};
    std::vector<uint32_t> expected;
    for (uint32_t i = 0; i < exit_list::kCapacity; ++i) {
        // Distinct values eight apart, so a lost or moved entry shows in the final comparison.
        expected.push_back(0x82500000u + 8 * i);
        ASSERT_EQ(Register(ctx, expected.back()), 0u) << i;
    }
    // Capturing starts only once the list is full, so the text belongs to the refused call.
    test_support::LogFileCapture capture;
    EXPECT_EQ(Register(ctx, 0x82600000u), exit_list::kRefused);
    const std::string text = capture.Text();
    EXPECT_EQ(Count(text, "atexit: the exit list is full"), 1u) << text;
    EXPECT_NE(text.find("0x82600000 is not registered"), std::string::npos) << text;
    EXPECT_EQ(exit_list::Registered(), expected);

    exit_list::ResetForTesting();
    EXPECT_EQ(Register(ctx, 0x82600000u), 0u) << "room again once the list is empty";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace static_init_test
