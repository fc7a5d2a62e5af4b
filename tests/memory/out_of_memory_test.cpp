// Requests that can never be met end the process after one line that names
// the request.
#include <csignal>

#include <gtest/gtest.h>

#include "heap_fixture.h"
#include "memory/native_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::CapturedLog;
using memory_test::HeapTest;

// Checks that a request which can't be met aborts the process and leaves a log line with the
// call's name and the size asked for. Each test prepares the heap in the parent process, then
// hands the fatal call to DiesWith, which runs it in a child and returns the logged text. The
// expected sizes are decimal, so 0x7FFFFFF0 appears as 2147483632.
class OutOfMemoryDeathTest : public HeapTest {
protected:
    // Runs the request in a child process and answers the log it left.
    template <class Request>
    std::string DiesWith(Request request) {
        // Set up before the child runs, so that it is in place for what the child logs; the text
        // is read after the child has ended.
        CapturedLog log;
        // The child has to die from SIGABRT; a normal exit with an error code does not pass.
        EXPECT_EXIT(request(), testing::KilledBySignal(SIGABRT), "");
        return log.Text();
    }
};

// 0x7FFFFFF0 is still positive as a signed number, so it is not refused with 0 like 0x80000000 but
// treated as a real request that can't fit.
TEST_F(OutOfMemoryDeathTest, AHeapBlockLargerThanTheRange) {
    const std::string text = DiesWith([] { memory::Alloc(0x7FFFFFF0, 0); });
    EXPECT_EQ(CapturedLog::LinesIn(text, "error", "native heap: out of memory: HeapAlloc of 2147483632 bytes"), 1u)
        << text;
}

// The request is the range less 16 bytes, while the two blocks already use 32, so neither growing
// in place nor moving can succeed.
TEST_F(OutOfMemoryDeathTest, AMoveThatFindsNoPlace) {
    const uint32_t a = memory::Alloc(16, 0);
    memory::Alloc(16, 0);
    const std::string text = DiesWith([a] { memory::Realloc(a, 0x17FFFFF0, 0); });
    EXPECT_NE(text.find("native heap: out of memory: HeapReAlloc of 402653168 bytes"), std::string::npos) << text;
}

// One page more than the whole range of 0x18000000 bytes.
TEST_F(OutOfMemoryDeathTest, PagesLargerThanTheRange) {
    const std::string text = DiesWith([] { memory::AllocPages(0x18001000, 0); });
    EXPECT_NE(text.find("native heap: out of memory: VirtualAlloc of 402657280 bytes"), std::string::npos) << text;
}

// Rounded up to whole pages, 0xFFFFF001 gives 0x100000000, which is 0 in 32 bits. It must not pass
// for a request of no pages, and the log shows the size before rounding.
TEST_F(OutOfMemoryDeathTest, PagesWhoseRoundedSizeWraps) {
    const std::string text = DiesWith([] { memory::AllocPages(0xFFFFF001, 0); });
    EXPECT_NE(text.find("native heap: out of memory: VirtualAlloc of 4294963201 bytes"), std::string::npos) << text;
}

TEST_F(OutOfMemoryDeathTest, PhysicalMemoryTheRuntimeRefuses) {
    const std::string text = DiesWith([] { memory::AllocPhysical(0x30000000, 0, 0xFFFFFFFF, 0, 4); });
    EXPECT_NE(text.find("native heap: out of memory: physical memory of 805306368 bytes"), std::string::npos) << text;
}

TEST_F(OutOfMemoryDeathTest, ARangeTheRuntimeCannotGive) {
    uint32_t taken = 0;
    // Takes 768 MiB before the first heap call. The range is reserved only on that call, so its
    // 384 MiB must then be refused.
    ASSERT_TRUE(memory_->LookupHeapByType(false, 0x1000)->AllocateRegion(
        0x30000000, 0, kivo::memory::kMemoryAllocationCommit, kivo::memory::kMemoryProtectRead, false, &taken));
    const std::string text = DiesWith([] { memory::Alloc(16, 0); });
    EXPECT_NE(text.find("native heap: out of memory: reserving the range of 402653184 bytes"), std::string::npos)
        << text;
}

TEST_F(OutOfMemoryDeathTest, AHeapCallBeforeTheRuntimesMemoryExists) {
    // Removes the runtime's memory before the request is made. The log must hold two messages, the
    // cause and then the failed reservation.
    memory_.reset();
    const std::string text = DiesWith([] { memory::Alloc(16, 0); });
    EXPECT_NE(text.find("native heap: the runtime's guest memory is not set up"), std::string::npos) << text;
    EXPECT_NE(text.find("native heap: out of memory: reserving the range of 402653184 bytes"), std::string::npos)
        << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
