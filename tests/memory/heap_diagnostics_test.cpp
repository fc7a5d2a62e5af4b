// What the native heap logs: each diagnostic once per kind and value, the
// place of the range, and each native's first-call line.
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "heap_fixture.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::CapturedLog;
using memory_test::HeapTest;

// Runs native heap calls under a captured log and counts the lines to fix what is reported and how
// often. Here Lines also takes the level, while Count goes by the text alone. Repeats are
// suppressed per kind of call and per value or address, so the tests mix repeated calls with new
// values and other kinds. The first-call suite works differently: each native runs in a child
// process that writes a log file, and the parent reads that file afterwards.
class HeapDiagnosticsTest : public HeapTest {
protected:
    CapturedLog log_;
};

TEST_F(HeapDiagnosticsTest, UnknownAllocFlagsWarnOncePerValue) {
    memory::Alloc(10, 1);
    memory::Alloc(10, 1);
    // 0x9 contains the known zero flag 0x8 but is a new value as a whole, so it gets a line of its
    // own; with the one for 0x1 that makes two.
    memory::Alloc(10, 9);
    memory::Alloc(10, 8);
    EXPECT_EQ(log_.Lines("warning", "native heap: HeapAlloc flags 0x1 not seen before"), 1u) << log_.Text();
    EXPECT_EQ(log_.Count("native heap: HeapAlloc flags 0x9 not seen before"), 1u);
    EXPECT_EQ(log_.Count("not seen before"), 2u) << "the zero flag alone never warns";
}

TEST_F(HeapDiagnosticsTest, TheReservationSaysWhereTheRangeIs) {
    // The range is reserved by the first allocation, so range() holds its address only after this
    // call.
    memory::Alloc(1, 0);
    EXPECT_EQ(log_.Lines("info", fmt::format("native heap: 384 MiB at {:#x}", range())), 1u) << log_.Text();
}

TEST_F(HeapDiagnosticsTest, ADoubleFreeIsReportedOnceForItsAddress) {
    const uint32_t a = memory::Alloc(16, 0);
    ASSERT_TRUE(memory::Free(a));
    // Both refused frees return false, but the second adds no line: suppression affects the log
    // and not the result.
    EXPECT_FALSE(memory::Free(a));
    EXPECT_FALSE(memory::Free(a));
    const std::string line = fmt::format("native heap: HeapFree of {:#x}, not a heap block of the layer's", a);
    EXPECT_EQ(log_.Lines("error", line), 1u) << log_.Text();
}

TEST_F(HeapDiagnosticsTest, EachKindKeepsItsOwnRecordOfAddresses) {
    const uint32_t a = memory::Alloc(32, 0);
    // The address lies inside a live 32-byte block, so it is in the range without being a block's
    // start, and each of the four functions refuses it.
    const uint32_t inside = a + 16;
    memory::Free(inside);
    // This one call gives two reports, a warning for the unknown flags and an error for the
    // address.
    memory::Realloc(inside, 64, 2);
    memory::Size(inside);
    memory::FreePages(inside);
    // Repeats HeapSize after another kind has reported the same address, which must not reset the
    // record kept for HeapSize.
    memory::Size(inside);
    EXPECT_EQ(log_.Count(fmt::format("native heap: HeapFree of {:#x}, not a heap block of the layer's", inside)), 1u);
    EXPECT_EQ(log_.Count(fmt::format("native heap: HeapReAlloc of {:#x}, not a heap block of the layer's", inside)), 1u);
    EXPECT_EQ(log_.Count(fmt::format("native heap: HeapSize of {:#x}, not a heap block of the layer's", inside)), 1u);
    EXPECT_EQ(log_.Count(fmt::format("native heap: VirtualFree of {:#x}, not pages of the layer's", inside)), 1u);
    EXPECT_EQ(log_.Lines("warning", "native heap: HeapReAlloc flags 0x2 not seen before"), 1u) << log_.Text();
}

TEST_F(HeapDiagnosticsTest, APhysicalRequestWithoutReadOrWriteIsReportedOncePerProtection) {
    memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 1);
    memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 1);
    EXPECT_EQ(log_.Lines("error", "native heap: physical memory with protection 0x1"), 1u) << log_.Text();
}

TEST_F(HeapDiagnosticsTest, AReportSuppressedByTheLevelIsNeverLoggedLater) {
    // At this level the warning is dropped, but the value is still recorded as reported. The same
    // flags therefore stay silent once the level is lowered again.
    base::g_minimum_level.store(base::LogLevel::kError);
    memory::Alloc(10, 1);
    base::g_minimum_level.store(base::LogLevel::kDebug);
    memory::Alloc(10, 1);
    EXPECT_EQ(log_.Count("HeapAlloc flags 0x1"), 0u) << log_.Text();
}

// Each native's first call logs its label once; the flags live for the
// process, so each case runs in a fresh process of its own.
struct FirstCallCase {
    const char* name;
    const char* label;
    // Many cases pass arguments the function refuses or has nothing to do for, such as
    // Alloc(0x80000000, 0) or Free(0), so the first-call line must be written before the arguments
    // are checked.
    std::function<void(uint8_t* base)> call;
};

class FirstCallLineTest : public HeapTest, public testing::WithParamInterface<FirstCallCase> {};

// Carries the log path from the parent process to the child.
constexpr const char* kLogVariable = "QEL_MEMORY_FIRST_CALL_LOG";

TEST_P(FirstCallLineTest, IsLoggedOnceBeforeAnythingElse) {
    // In this style the child starts the test program anew and runs this test body up to
    // EXPECT_EXIT, so its first-call flags are unset whatever the parent has called before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test_support::TempFolder folder("qel_memory_first_call");
    // The child makes a temporary folder of its own but inherits the variable, so it keeps the
    // parent's path. If it set the path again, it would log to a file the parent never reads.
    if (!std::getenv(kLogVariable)) setenv(kLogVariable, folder.File("qel.log").c_str(), 1);
    const std::string path = std::getenv(kLogVariable);
    const FirstCallCase& c = GetParam();
    // The statement runs in the child only. The native is called twice so that a repeated line
    // would show, and the empty pattern accepts whatever the child writes to stderr.
    EXPECT_EXIT(
        {
            base::StartLogFile(path, "info");
            c.call(base());
            c.call(base());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    // Only the parent gets here, after the child has exited, so the file is complete.
    const std::string text = test_support::ReadAll(path);
    // The next case in this process has to set its own path; with the variable left in place it
    // would go on using this case's folder.
    unsetenv(kLogVariable);
    const std::string line = std::string("native running (game): ") + c.label;
    EXPECT_EQ(CapturedLog::LinesIn(text, "info", line), 1u) << text;
}

// The LocalAlloc case makes the same call as the XMemAlloc case, so one call to XMemAlloc has to
// log both labels. The calloc cases ask for 0x10000 * 0x10000 bytes, a product that is declined,
// and still expect their line.
INSTANTIATE_TEST_SUITE_P(
    Natives, FirstCallLineTest,
    testing::Values(
        FirstCallCase{"HeapAlloc", "sub_82299D60 HeapAlloc", [](uint8_t*) { memory::Alloc(0x80000000, 0); }},
        FirstCallCase{"HeapFree", "sub_8229A648 HeapFree", [](uint8_t*) { memory::Free(0); }},
        FirstCallCase{"HeapReAlloc", "sub_8229A930 HeapReAlloc", [](uint8_t*) { memory::Realloc(0, 1, 0); }},
        FirstCallCase{"HeapSize", "sub_82298FF8 HeapSize", [](uint8_t*) { memory::Size(0); }},
        FirstCallCase{"VirtualAlloc", "sub_82295398 VirtualAlloc", [](uint8_t*) { memory::AllocPages(0, 0); }},
        FirstCallCase{"VirtualFree", "sub_82295330 VirtualFree", [](uint8_t*) { memory::FreePages(0); }},
        FirstCallCase{"XPhysicalAllocEx", "sub_82296550 XPhysicalAllocEx",
                      [](uint8_t*) { memory::AllocPhysical(1, 0, 0xFFFFFFFF, 0, 1); }},
        FirstCallCase{"XPhysicalFree", "sub_822965C8 XPhysicalFree", [](uint8_t*) { memory::FreePhysical(0); }},
        FirstCallCase{"GetProcessHeap", "sub_8229B670 GetProcessHeap",
                      [](uint8_t* base) { memory::crt::GetProcessHeap(base); }},
        FirstCallCase{"Malloc", "sub_825A9A90 malloc", [](uint8_t* base) { memory::crt::Malloc(base, 0xFFFFFFFF); }},
        FirstCallCase{"Free", "sub_825A9B58 free", [](uint8_t*) { memory::crt::Free(0); }},
        FirstCallCase{"CallocImpl", "sub_825AC248 _calloc_impl",
                      [](uint8_t*) { memory::crt::CallocImpl(0x10000, 0x10000); }},
        FirstCallCase{"Calloc", "sub_825AC320 calloc", [](uint8_t*) { memory::crt::Calloc(0x10000, 0x10000); }},
        FirstCallCase{"Realloc", "sub_825AEBC8 realloc",
                      [](uint8_t* base) { memory::crt::Realloc(base, 0, 0xFFFFFFFF); }},
        FirstCallCase{"Msize", "sub_825AED30 _msize", [](uint8_t*) { memory::crt::Msize(0); }},
        FirstCallCase{"LocalFree", "sub_82297F90 LocalFree", [](uint8_t*) { memory::crt::LocalFree(0); }},
        FirstCallCase{"XMemAlloc", "sub_822976F8 XMemAlloc",
                      [](uint8_t* base) { memory::crt::XMemAlloc(base, 0x80000000, 0); }},
        FirstCallCase{"LocalAlloc", "sub_82297F48 LocalAlloc",
                      [](uint8_t* base) { memory::crt::XMemAlloc(base, 0x80000000, 0); }},
        FirstCallCase{"XMemFree", "sub_82297790 XMemFree", [](uint8_t*) { memory::crt::XMemFree(0, 0x80000000); }},
        FirstCallCase{"OperatorNew", "sub_825A6880 operator new",
                      [](uint8_t* base) { memory::crt::OperatorNew(base, 0xFFFFFFFF); }},
        FirstCallCase{"OperatorNewArray", "sub_825A6940 operator new[]",
                      [](uint8_t* base) { memory::crt::OperatorNewArray(base, 0xFFFFFFFF); }},
        FirstCallCase{"OperatorDelete", "sub_825A70E8 operator delete",
                      [](uint8_t*) { memory::crt::OperatorDelete(0); }},
        FirstCallCase{"OperatorDeleteArray", "sub_825A71C0 operator delete[]",
                      [](uint8_t*) { memory::crt::OperatorDeleteArray(0); }}),
    [](const testing::TestParamInfo<FirstCallCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
