// The allocator overrides beyond their switches: foreign heaps, page and
// physical requests the native heap serves or leaves to the title, the
// once-warnings, and blocks that stay with the allocator that made them.
#include <gtest/gtest.h>

#include "guest/thread_switch.h"
#include "heap_fixture.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "support/fake_callees.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::CapturedLog;
using memory_test::HeapTest;

// SetUp stores this handle in the process-heap word, so a call passing it counts as one on the
// process heap, while kOtherHeap matches no stored handle.
constexpr uint32_t kHeapHandle = 0x00D00D00;
constexpr uint32_t kOtherHeap = 0x00E00E00;
constexpr uint32_t kTitleBlock = 0x40005670;  // a block of the title's own heap
constexpr uint32_t kCaller = 0x82123458;      // the title's return address

// Guest addresses of the title's own functions. Each one here that a test calls directly appears
// again in a sub_ name: kHeapAlloc is the address in sub_82299D60.
constexpr uint32_t kHeapAlloc = 0x82299D60, kHeapFree = 0x8229A648, kHeapReAlloc = 0x8229A930,
                   kHeapSize = 0x82298FF8, kVirtualAlloc = 0x82295398, kVirtualFree = 0x82295330,
                   kXPhysicalAlloc = 0x822964C8, kXPhysicalFree = 0x822965C8, kXMemFree = 0x82297790;

// Calls the overrides as the title would and observes which side served the request. Fakes stand
// in for the title's own functions, so a fake's call count of 0 means the override answered by
// itself.
class OverridesTest : public HeapTest {
protected:
    void SetUp() override {
        HeapTest::SetUp();
        image_.Write<uint32_t>(memory::kProcessHeapHandle, kHeapHandle);
        // The fake answer 0x7177 is neither 0 nor 1 nor a multiple of 16, so it cannot be mistaken
        // for a status or a native block.
        for (uint32_t address : {kHeapAlloc, kHeapFree, kHeapReAlloc, kHeapSize, kVirtualAlloc, kVirtualFree,
                                 kXPhysicalAlloc, kXPhysicalFree, kXMemFree}) {
            fakes_.BindBody(address, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x7177; });
        }
        // The overrides take the caller named in their warnings from lr, which is why the expected
        // texts end in "from 0x82123458".
        ctx_.lr = kCaller;
    }
    // The switches outlive a single test, so whatever a test set must be put back here, including
    // the thread's own switch, or the next test would start in another mode.
    void TearDown() override {
        FLAGS_native_heap_storage_().set(saved_heap_);
        FLAGS_native_c_runtime_heap_storage_().set(saved_crt_);
        guest::t_native_switch = 0;
        HeapTest::TearDown();
    }
    // Loads the values into r3, r4 and so on in order, and takes at most five. Registers without a
    // value keep what the previous call left, and the answer stays in ctx_ for R3().
    PPCContext& Call(PPCFunc* function, std::initializer_list<uint64_t> args) {
        uint64_t* regs[] = {&ctx_.r3, &ctx_.r4, &ctx_.r5, &ctx_.r6, &ctx_.r7};
        size_t i = 0;
        for (uint64_t value : args) *regs[i++] = value;
        function(ctx_, base());
        return ctx_;
    }
    size_t Translated(uint32_t address) { return fakes_.CallsTo(address).size(); }
    uint32_t R3() const { return static_cast<uint32_t>(ctx_.r3); }

    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    // Read while the fixture is constructed, before SetUp and the test body run, so TearDown
    // restores the values from before the test.
    bool saved_heap_ = FLAGS_native_heap_storage_().get();
    bool saved_crt_ = FLAGS_native_c_runtime_heap_storage_().get();
};

// Every argument carries ones in its upper half. Comparing the whole 64-bit r3 with range() also
// shows that the answer has a clear upper half, and that the first block sits at the start of the
// range.
TEST_F(OverridesTest, HeapArgumentsAreTheLowHalvesOfTheRegisters) {
    Call(&sub_82299D60, {0xFFFFFFFF00000000ull | kHeapHandle, 0xFFFFFFFF00000008ull, 0xFFFFFFFF00000020ull});
    EXPECT_EQ(Translated(kHeapAlloc), 0u);
    EXPECT_EQ(ctx_.r3, range()) << "zero-extended";
    EXPECT_EQ(memory::Size(R3()), 32u);
}

// The allocation gives the warning, and the free that follows, though a different function, adds
// no second line. The once-state is therefore shared between functions, not kept for each.
TEST_F(OverridesTest, AnotherHeapIsTheTitlesAndWarnsOnceForAllFour) {
    CapturedLog log;
    Call(&sub_82299D60, {kOtherHeap, 0, 16});
    EXPECT_EQ(Translated(kHeapAlloc), 1u);
    EXPECT_EQ(R3(), 0x7177u);
    Call(&sub_8229A648, {kOtherHeap, 0, 0x1234});
    EXPECT_EQ(Translated(kHeapFree), 1u);
    EXPECT_EQ(log.Lines("warning", "native heap: a heap other than the process heap's 0xe00e00 from "
                        "0x82123458, left to the game's own function"),
              1u)
        << log.Text();
    EXPECT_EQ(log.Count("left to the game's own function"), 1u);
}

TEST_F(OverridesTest, VirtualAllocCommitsZeroedPages) {
    Call(&sub_82295398, {0, 0x3000, 0x1000, 4});
    const uint32_t pages = R3();
    EXPECT_EQ(pages % 0x1000, 0u);
    EXPECT_TRUE(memory::IsPages(pages));
    // This first small block lands directly behind the pages, at pages + 0x3000, so the second one
    // is expected 16 bytes further on.
    memory::Alloc(16, 0);
    EXPECT_EQ(memory::Alloc(16, 0), pages + 0x3000 + 16) << "12 KiB taken";

    // The free space now starts at pages + 0x3020, which is no 4 KiB boundary, so a 64 KiB
    // multiple can come only from the large-page bit raising the alignment.
    Call(&sub_82295398, {0, 0x1000, 0x20001000, 4});
    EXPECT_EQ(R3() % 0x10000, 0u) << "large pages";
    // 0x00902000 is 0x800000 + 0x100000 (top-down) + 0x2000 (reserve), and 0x1000 adds the commit
    // that the native heap requires.
    Call(&sub_82295398, {0, 0x1000, 0x00902000 | 0x1000, 4});
    EXPECT_TRUE(memory::IsPages(R3())) << "reserve, top-down and 0x800000 are accepted with commit";
    EXPECT_EQ(Translated(kVirtualAlloc), 0u);
}

// A request the native heap leaves to the title. The type is that of the first call, and the
// warning is a piece of the line expected for it.
struct TitleVirtualAllocCase {
    const char* name;
    uint32_t address, type;
    const char* warning;
};

class TitleVirtualAllocTest : public OverridesTest, public testing::WithParamInterface<TitleVirtualAllocCase> {};

// The second call adds the reserve bit. For ReserveOnly this changes nothing, so the count of 1
// there shows that a repeated request stays silent. range() is still 0 because no native
// allocation has reserved the range.
TEST_P(TitleVirtualAllocTest, GoesToTheTitleWithOneWarning) {
    const auto& c = GetParam();
    CapturedLog log;
    Call(&sub_82295398, {c.address, 0x1000, c.type, 4});
    Call(&sub_82295398, {c.address, 0x1000, c.type | 0x2000, 4});
    EXPECT_EQ(Translated(kVirtualAlloc), 2u);
    EXPECT_EQ(log.Count(c.warning), 1u) << log.Text();
    EXPECT_EQ(range(), 0u);
}

// AtAnAddress uses the plain commit type, so the address alone sends it to the title.
// UnknownTypeBit is that same commit with bit 0x1 added.
INSTANTIATE_TEST_SUITE_P(
    Requests, TitleVirtualAllocTest,
    testing::Values(
        TitleVirtualAllocCase{"ReserveOnly", 0, 0x2000,
                              "native heap: VirtualAlloc type 0x2000 from 0x82123458, left to the game's own function"},
        TitleVirtualAllocCase{"AtAnAddress", 0x40000000, 0x1000,
                              "native heap: VirtualAlloc at an address, type 0x1000 from 0x82123458"},
        TitleVirtualAllocCase{"UnknownTypeBit", 0, 0x1001, "native heap: VirtualAlloc type 0x1001 from"}),
    [](const testing::TestParamInfo<TitleVirtualAllocCase>& info) { return info.param.name; });

// The two protections differ, yet only the first is logged: the warning is given once, not once
// for each value.
TEST_F(OverridesTest, VirtualAllocTakesAnyProtectionAsReadWriteWithOneWarning) {
    CapturedLog log;
    Call(&sub_82295398, {0, 0x1000, 0x1000, 2});
    EXPECT_TRUE(memory::IsPages(R3()));
    Call(&sub_82295398, {0, 0x1000, 0x1000, 0x40});
    EXPECT_EQ(log.Count("native heap: VirtualAlloc protection (taken as read-write) 0x2 from 0x82123458"), 1u)
        << log.Text();
    EXPECT_EQ(log.Count("VirtualAlloc protection"), 1u);
}

// A decommit and a partial release both answer 1, so the title goes on as if they had worked,
// while the pages stay allocated. They share one warning, which names the type of the first.
TEST_F(OverridesTest, VirtualFreeReleasesOnlyWholeAllocations) {
    CapturedLog log;
    const uint32_t pages = memory::AllocPages(0x2000, 0);
    Call(&sub_82295330, {pages, 0, 0x4000});
    EXPECT_EQ(R3(), 1u);
    EXPECT_TRUE(memory::IsPages(pages)) << "a decommit does nothing";
    Call(&sub_82295330, {pages, 0x1000, 0x8000});
    EXPECT_EQ(R3(), 1u);
    EXPECT_TRUE(memory::IsPages(pages)) << "nor does a partial release";
    EXPECT_EQ(log.Count("native heap: VirtualFree type (nothing done) 0x4000 from 0x82123458"), 1u) << log.Text();
    EXPECT_EQ(log.Count("VirtualFree type"), 1u);

    // Size 0 with type 0x8000 releases the whole allocation. Repeating it answers 0 and still does
    // not reach the title, because the address lies in the native range.
    Call(&sub_82295330, {pages, 0, 0x8000});
    EXPECT_EQ(R3(), 1u);
    EXPECT_FALSE(memory::IsPages(pages));
    Call(&sub_82295330, {pages, 0, 0x8000});
    EXPECT_EQ(R3(), 0u) << "released already";
    EXPECT_EQ(Translated(kVirtualFree), 0u);
}

TEST_F(OverridesTest, VirtualFreeOutsideTheRangeIsTheTitlesWhateverTheSwitches) {
    // Reserves the range first, as range() would otherwise be 0. The range's end is exclusive:
    // range() + kRangeSize already belongs to the title.
    memory::Alloc(16, 0);
    Call(&sub_82295330, {0x40000000, 0, 0x8000});
    Call(&sub_82295330, {range() + memory::kRangeSize, 0, 0x8000});
    EXPECT_EQ(Translated(kVirtualFree), 2u);
}

// A release of address 0 (a route freed before any file was read asks for
// one) fails as the title's own function fails it, without reaching it.
TEST_F(OverridesTest, VirtualFreeOfAddressZeroAnswersZeroWithoutTheTitlesFunction) {
    // The answer must not depend on the switch, so both settings run the same two calls.
    for (bool native : {true, false}) {
        SCOPED_TRACE(native);
        FLAGS_native_heap_storage_().set(native);
        ctx_.r3 = 0x5A5A;
        Call(&sub_82295330, {0, 0, 0x8000});
        EXPECT_EQ(R3(), 0u);
        Call(&sub_82295330, {0xFFFFFFFF00000000ull, 0, 0x4000});
        EXPECT_EQ(R3(), 0u) << "only the low word is the address";
    }
    EXPECT_EQ(Translated(kVirtualFree), 0u);
}

// The heap ends at 0xFFD00000 and is filled from the top. One page without alignment would fit at
// 0xFFCFF000; the 0x10000 alignment moves it down to 0xFFCF0000.
TEST_F(OverridesTest, XPhysicalAllocAnywhereKeepsTheAlignment) {
    Call(&sub_822964C8, {0x1000, 0xFFFFFFFF, 0x10000, 4});
    EXPECT_EQ(R3(), 0xFFCF0000u) << "the highest 64 KiB boundary of the 4 KiB heap";
}

// The 4 KiB view starts at physical 0x1000, so physical 0x00200000 appears at 0xE0000000 +
// 0x00200000 - 0x1000 = 0xE01FF000.
TEST_F(OverridesTest, XPhysicalAllocAtAnAddressAsksForExactlyThatWindow) {
    Call(&sub_822964C8, {0x3000, 0x00200000, 0, 4});
    EXPECT_EQ(R3(), 0xE01FF000u) << "physical 0x00200000 in the shifted view";
    uint32_t size = 0;
    ASSERT_TRUE(memory_->LookupHeap(R3())->QueryRegion(R3(), &size, nullptr));
    EXPECT_EQ(size, 0x3000u);
}

// Bit 0x20000000 selects the 64 KiB heap until the title's word is set; then the same request
// falls back to 4 KiB pages. Both physical entry points must obey the word.
TEST_F(OverridesTest, TheTitlesSwitchWordDropsTheLargePageBit) {
    Call(&sub_82296550, {0x1000, 0, 0xFFFFFFFF, 0, 0x20000004});
    EXPECT_EQ(memory_->LookupHeap(R3())->page_size(), 0x10000u);
    image_.Write<uint32_t>(memory::kPhysicalProtectionSwitch, 0x01000000);
    Call(&sub_82296550, {0x1000, 0, 0xFFFFFFFF, 0, 0x20000004});
    EXPECT_EQ(memory_->LookupHeap(R3())->page_size(), 0x1000u);
    Call(&sub_822964C8, {0x1000, 0xFFFFFFFF, 0, 0x20000004});
    EXPECT_EQ(memory_->LookupHeap(R3())->page_size(), 0x1000u);
}

// Call put 0 in r3 as the argument, so reading 0 afterwards shows only that the override left it
// alone. Neither address is passed on to the title.
TEST_F(OverridesTest, XPhysicalFreeOfAnAddressNoHeapHoldsDoesNothing) {
    Call(&sub_822965C8, {0});
    EXPECT_EQ(R3(), 0u) << "r3 is not written";
    Call(&sub_822965C8, {0x7FEA1800});
    EXPECT_EQ(Translated(kXPhysicalFree), 0u);
}

// The region is taken directly from the runtime's heap, not through an override, so the free has
// to work from the runtime's records alone.
TEST_F(OverridesTest, XPhysicalFreeGivesBackTheTitlesAllocationsToo) {
    uint32_t address = 0;
    ASSERT_TRUE(memory_->LookupHeapByType(true, 0x10000)->AllocateRegion(0x10000, 0, 3, 3, true, &address));
    Call(&sub_822965C8, {address});
    EXPECT_FALSE(memory_->LookupHeap(address)->QueryRegion(address, nullptr, nullptr));
}

// qel-fix: a block stays with the allocator that made it when a switch changes.
TEST_F(OverridesTest, NativeBlocksStayNativeAfterTheSwitchGoesOff) {
    // Two blocks are needed because each is freed once: a with the switch off, b by a thread that
    // keeps its own heap.
    Call(&sub_82299D60, {kHeapHandle, 0, 40});
    const uint32_t a = R3();
    Call(&sub_82299D60, {kHeapHandle, 0, 40});
    const uint32_t b = R3();
    FLAGS_native_heap_storage_().set(false);

    Call(&sub_82298FF8, {kHeapHandle, 0, a});
    EXPECT_EQ(R3(), 40u);
    Call(&sub_8229A930, {kHeapHandle, 0, a, 8});
    EXPECT_EQ(R3(), a);
    EXPECT_EQ(memory::Size(a), 8u);
    Call(&sub_8229A648, {kHeapHandle, 0, a});
    EXPECT_EQ(R3(), 1u);
    EXPECT_FALSE(memory::IsHeapBlock(a));

    guest::t_native_switch = guest::kKeepOwnHeap;
    FLAGS_native_heap_storage_().set(true);
    Call(&sub_8229A648, {kHeapHandle, 0, b});
    EXPECT_FALSE(memory::IsHeapBlock(b)) << "a thread that keeps its own heap frees native blocks natively too";

    // a + 8 starts no block but lies in the native range. Ownership goes by range, so the native
    // heap answers 0 instead of handing the title an address it never gave out.
    Call(&sub_8229A648, {kHeapHandle, 0, a + 8});
    EXPECT_EQ(R3(), 0u) << "inside the range: the native heap's to refuse";
    EXPECT_EQ(Translated(kHeapFree) + Translated(kHeapSize) + Translated(kHeapReAlloc), 0u);
}

TEST_F(OverridesTest, TheTitlesBlocksStayTheTitlesAfterTheSwitchGoesOn) {
    // Reserves the range, so that kTitleBlock is judged against a real range and found outside it.
    memory::Alloc(16, 0);
    CapturedLog log;
    Call(&sub_8229A648, {kHeapHandle, 0, kTitleBlock});
    Call(&sub_8229A930, {kHeapHandle, 0, kTitleBlock, 64});
    Call(&sub_82298FF8, {kHeapHandle, 0, kTitleBlock});
    EXPECT_EQ(Translated(kHeapFree), 1u);
    EXPECT_EQ(Translated(kHeapReAlloc), 1u);
    EXPECT_EQ(Translated(kHeapSize), 1u);
    EXPECT_EQ(log.Count("not a heap block"), 0u) << log.Text();

    Call(&sub_82297790, {kTitleBlock, 0});
    EXPECT_EQ(Translated(kXMemFree), 1u);
}

// Pages follow the same ownership rule as heap blocks: the release is served natively although the
// switch is already off.
TEST_F(OverridesTest, NativePagesStayNativeAfterTheSwitchGoesOff) {
    const uint32_t pages = memory::AllocPages(0x1000, 0);
    FLAGS_native_heap_storage_().set(false);
    Call(&sub_82295330, {pages, 0, 0x8000});
    EXPECT_EQ(R3(), 1u);
    EXPECT_FALSE(memory::IsPages(pages));
    EXPECT_EQ(Translated(kVirtualFree), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
