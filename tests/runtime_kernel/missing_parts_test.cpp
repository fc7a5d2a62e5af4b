// What this runtime does not have: GPU plugins and the kivocrt heap are
// refused with a line on the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kivo/runtime.h"
#include "runtime_kernel/core_log_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using runtime_kernel_test::CoreLogCapture;
using ::testing::Contains;
using ::testing::HasSubstr;

TEST(MissingPartsTest, NoGpuPluginIsKnown) {
    CoreLogCapture log;
    EXPECT_EQ(kivo::system::LoadGpuPlugin("vulkan", "graphics"), nullptr);
    EXPECT_THAT(log.Lines(), Contains(HasSubstr("error: GPU plugin 'vulkan'")));
}

TEST(MissingPartsTest, TheKivocrtHeapIsRefused) {
    CoreLogCapture log;
    EXPECT_FALSE(kivo::kernel::crt::InitHeap(256, nullptr));
    EXPECT_THAT(log.Lines(), Contains(HasSubstr("error: The kivocrt heap (256 MiB)")));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
