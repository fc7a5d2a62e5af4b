// Which form each allocator override runs under every combination of
// native_heap, native_c_runtime_heap and the thread's keep-own-heap flag, with
// the title's functions as recording fakes.
#include <functional>

#include <gtest/gtest.h>

#include "guest/thread_switch.h"
#include "heap_fixture.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "memory/override_table.h"
#include "qel_pch.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;

// Runs each allocator override with recording fakes bound in place of the title's translated
// functions, and decides from the recorded calls which form ran. A Row says how to call one
// override and what its choice depends on, a Switches value sets the two flags and the thread's
// word, and NativeExpected turns both into the expected form. The combination test crosses all
// rows with all switch sets; two further tests check the override table and a translated malloc
// that calls into an overridden HeapAlloc. The flags outlive a test, so the fixture saves and
// restores them.
constexpr uint32_t kHeapHandle = 0x00C0FFE0;
constexpr uint64_t kUntouched = 0xFEEDFACEull;  // r3 of the translated fake

// What decides a row: both switches, the standard library's alone, or the
// owner of the address (a native page allocation stays native).
enum class Needs { kHeap, kHeapAndCrt, kCrtAlone, kOwner };

struct Row {
    const char* name;
    // Identifies the translated body: fakes are bound and their calls counted under this address,
    // and the table test finds the row by it.
    uint32_t address;
    PPCFunc* override_function;
    Needs needs;
    // Sets the registers for a call the native form serves.
    std::function<void(PPCContext&)> arrange;
};

struct Switches {
    const char* name;
    bool heap;
    bool crt;
    bool keep_own_heap;
};

// The standard library's allocators need both flags, since their native form works on the native
// heap. The keep-own-heap flag turns off the heap rows, but not the row that depends on the
// standard library's flag alone nor the one decided by the owner of the address.
bool NativeExpected(Needs needs, const Switches& s) {
    switch (needs) {
        case Needs::kHeap: return s.heap && !s.keep_own_heap;
        case Needs::kHeapAndCrt: return s.heap && s.crt && !s.keep_own_heap;
        case Needs::kCrtAlone: return s.crt;
        case Needs::kOwner: return true;
    }
    // Reached only for a value outside the enumeration; the switch returns for each of its names.
    return false;
}

// Like NativePages, this is called from the arrange functions while a test runs. kRows is built
// before any fixture exists, so the rows can't hold addresses allocated up front.
uint32_t NativeBlock() { return memory::Alloc(24, 0); }
uint32_t NativePages() { return memory::AllocPages(0x1000, 0); }

// Arguments go in r3 and upward, as the title passes them. Rows that free, resize or measure
// through the standard library get a real native block, because their native form has to find it;
// the HeapFree, HeapReAlloc and HeapSize rows pass 0 in r5 instead.
const Row kRows[] = {
    {"HeapAlloc", 0x82299D60, &sub_82299D60, Needs::kHeap,
     [](PPCContext& c) { c.r3 = kHeapHandle, c.r4 = 0, c.r5 = 32; }},
    {"HeapFreeOfNothing", 0x8229A648, &sub_8229A648, Needs::kHeap,
     [](PPCContext& c) { c.r3 = kHeapHandle, c.r5 = 0; }},
    {"HeapReAllocOfNothing", 0x8229A930, &sub_8229A930, Needs::kHeap,
     [](PPCContext& c) { c.r3 = kHeapHandle, c.r5 = 0, c.r6 = 16; }},
    {"HeapSizeOfNothing", 0x82298FF8, &sub_82298FF8, Needs::kHeap,
     [](PPCContext& c) { c.r3 = kHeapHandle, c.r5 = 0; }},
    {"VirtualAlloc", 0x82295398, &sub_82295398, Needs::kHeap,
     [](PPCContext& c) { c.r3 = 0, c.r4 = 0x3000, c.r5 = 0x1000, c.r6 = 4; }},
    {"VirtualFreeOfNativePages", 0x82295330, &sub_82295330, Needs::kOwner,
     [](PPCContext& c) { c.r3 = NativePages(), c.r4 = 0, c.r5 = 0x8000; }},
    {"XPhysicalAlloc", 0x822964C8, &sub_822964C8, Needs::kHeap,
     [](PPCContext& c) { c.r3 = 0x1000, c.r4 = 0xFFFFFFFF, c.r5 = 0, c.r6 = 4; }},
    {"XPhysicalAllocEx", 0x82296550, &sub_82296550, Needs::kHeap,
     [](PPCContext& c) { c.r3 = 0x1000, c.r4 = 0, c.r5 = 0xFFFFFFFF, c.r6 = 0, c.r7 = 4; }},
    {"XPhysicalFree", 0x822965C8, &sub_822965C8, Needs::kHeap, [](PPCContext& c) { c.r3 = 0xE0000000; }},
    {"GetProcessHeap", 0x8229B670, &sub_8229B670, Needs::kCrtAlone, [](PPCContext&) {}},
    {"Malloc", 0x825A9A90, &sub_825A9A90, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = 10; }},
    {"Free", 0x825A9B58, &sub_825A9B58, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = NativeBlock(); }},
    {"Calloc", 0x825AC320, &sub_825AC320, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = 3, c.r4 = 5; }},
    {"Realloc", 0x825AEBC8, &sub_825AEBC8, Needs::kHeapAndCrt,
     [](PPCContext& c) { c.r3 = NativeBlock(), c.r4 = 64; }},
    {"Msize", 0x825AED30, &sub_825AED30, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = NativeBlock(); }},
    {"XMemAlloc", 0x822976F8, &sub_822976F8, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = 100, c.r4 = 0; }},
    {"XMemFree", 0x82297790, &sub_82297790, Needs::kHeapAndCrt,
     [](PPCContext& c) { c.r3 = NativeBlock(), c.r4 = 0; }},
    {"OperatorNew", 0x825A6880, &sub_825A6880, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = 12; }},
    {"OperatorNewArray", 0x825A6940, &sub_825A6940, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = 12; }},
    {"OperatorDelete", 0x825A70E8, &sub_825A70E8, Needs::kHeapAndCrt, [](PPCContext& c) { c.r3 = NativeBlock(); }},
    {"OperatorDeleteArray", 0x825A71C0, &sub_825A71C0, Needs::kHeapAndCrt,
     [](PPCContext& c) { c.r3 = NativeBlock(); }},
};

// The thread's flag is tried with both switches on, where it makes the difference between the
// native and the translated form.
const Switches kSwitches[] = {
    {"BothOff", false, false, false},       {"HeapOnly", true, false, false},
    {"StandardLibraryOnly", false, true, false}, {"BothOn", true, true, false},
    {"BothOnKeepingOwnHeap", true, true, true},
};

class SwitchedOverrideTest : public HeapTest {
protected:
    // The base set-up runs first, before the guest memory is written. kProcessHeapHandle is the
    // guest address from which the handle is loaded, not the handle itself.
    void SetUp() override {
        HeapTest::SetUp();
        image_.Write<uint32_t>(memory::kProcessHeapHandle, kHeapHandle);
        image_.Write<uint32_t>(memory::kPhysicalProtectionTable, 4);
    }
    // The flags and the thread's word are shared with other tests in the same process; left
    // changed, they would alter which form those run.
    void TearDown() override {
        FLAGS_native_heap_storage_().set(saved_heap_);
        FLAGS_native_c_runtime_heap_storage_().set(saved_crt_);
        guest::t_native_switch = 0;
        HeapTest::TearDown();
    }
    void Apply(const Switches& s) {
        FLAGS_native_heap_storage_().set(s.heap);
        FLAGS_native_c_runtime_heap_storage_().set(s.crt);
        // Replaces the whole word, so nothing set by an earlier call stays behind.
        guest::t_native_switch = s.keep_own_heap ? guest::kKeepOwnHeap : 0;
    }

    test_support::FakeCallees fakes_{image_};
    // These initialisers run when the fixture is constructed, before any test calls Apply, so they
    // hold the values TearDown has to put back.
    bool saved_heap_ = FLAGS_native_heap_storage_().get();
    bool saved_crt_ = FLAGS_native_c_runtime_heap_storage_().get();
};

class SwitchCombinationTest : public SwitchedOverrideTest,
                              public testing::WithParamInterface<std::tuple<Row, Switches>> {};

TEST_P(SwitchCombinationTest, RunsTheNativeFormOnlyWhenItsSwitchesAllowIt) {
    const auto& [row, switches] = GetParam();
    // The fake leaves a marker in r3, so the register as well as the call count tells whether the
    // translated body ran.
    fakes_.BindBody(row.address, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kUntouched; });
    PPCContext ctx = test_support::MakeContext();
    // Runs before Apply: the blocks and pages it allocates come straight from the native heap
    // whatever the switches say.
    row.arrange(ctx);
    Apply(switches);

    row.override_function(ctx, base());

    const bool native = NativeExpected(row.needs, switches);
    // Checks both directions: the native form must not call the translated body at all, and
    // otherwise that body runs exactly once.
    EXPECT_EQ(fakes_.CallsTo(row.address).size(), native ? 0u : 1u);
    if (native) {
        EXPECT_NE(ctx.r3, kUntouched);
    }
}

// 21 rows times 5 switch sets give 105 tests, with names such as Malloc_BothOn.
INSTANTIATE_TEST_SUITE_P(Overrides, SwitchCombinationTest,
                         testing::Combine(testing::ValuesIn(kRows), testing::ValuesIn(kSwitches)),
                         [](const testing::TestParamInfo<std::tuple<Row, Switches>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Goes through the real table and compares it with kRows, so an override added to the table
// without a row here fails the test. Calling row.translated must reach the body bound under the
// same address, which catches a table entry that pairs an address with another function.
TEST_F(SwitchedOverrideTest, TheTableNamesEveryOverridesTranslatedBodyAndSwitch) {
    for (const auto& row : memory::kOverrides) {
        SCOPED_TRACE(row.name);
        const Row* tested = nullptr;
        for (const Row& r : kRows)
            if (r.address == row.address) tested = &r;
        // Has to end the test on failure, because the pointer is used on the next line.
        ASSERT_NE(tested, nullptr) << "every override has its row in the switch table";
        const bool crt = tested->needs == Needs::kHeapAndCrt || tested->needs == Needs::kCrtAlone;
        // The row decided by the owner of the address counts as a heap row here: its table entry
        // names the native_heap flag.
        EXPECT_EQ(row.flag, crt ? &FLAGS_native_c_runtime_heap_storage_ : &FLAGS_native_heap_storage_);
        fakes_.BindBody(row.address);
        PPCContext ctx = test_support::MakeContext();
        row.translated(ctx, base());
        EXPECT_EQ(fakes_.CallsTo(row.address).size(), 1u);
    }
}

TEST_F(SwitchedOverrideTest, TheStandardLibrarysTitleFormsStillReachTheNativeHeap) {
    // The title's malloc calls HeapAlloc on the process heap.
    fakes_.BindBody(0x825A9A90, [](PPCContext& ctx, uint8_t* base) {
        // The size has to leave r3 before the heap handle is loaded into that register.
        ctx.r5 = ctx.r3;
        ctx.r4 = 0;
        ctx.r3 = guest::load_be<uint32_t>(base, memory::kProcessHeapHandle);
        sub_82299D60(ctx, base);
    });
    // Bound only to record: a call here would mean that HeapAlloc fell back to its translated
    // form.
    fakes_.BindBody(0x82299D60);
    // With the standard library's switch off, malloc runs its translated body, but the HeapAlloc
    // it calls is still the override and serves the 40 bytes from the native heap.
    Apply({"HeapOnly", true, false, false});
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 40;
    sub_825A9A90(ctx, base());
    EXPECT_EQ(fakes_.CallsTo(0x825A9A90).size(), 1u);
    EXPECT_TRUE(fakes_.CallsTo(0x82299D60).empty());
    EXPECT_TRUE(memory::IsHeapBlock(static_cast<uint32_t>(ctx.r3)));
    EXPECT_EQ(memory::Size(static_cast<uint32_t>(ctx.r3)), 40u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
