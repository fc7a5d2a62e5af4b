// The standard library's allocators over the native heap, and where they
// decline so that the title's own functions run.
#include "memory/crt_allocators.h"

#include <gtest/gtest.h>

#include "heap_fixture.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::CapturedLog;
using memory_test::HeapTest;

// Exercises the memory::crt functions directly over the native heap, and in one test the free
// override through its guest entry point. The fixture first writes a heap handle and four
// protection words into the guest image, where the allocators look for them. Functions that can
// decline answer with an optional or a bool, and an empty or false answer leaves the request to
// the title's own function; the XMem functions and LocalFree answer with a plain word instead. Two
// parameterized suites cover addresses in the native range that are no live block, and the choice
// of protection word from the attributes.
constexpr uint32_t kHeapHandle = 0x00A1B2C0;  // any non-zero word the title's heap creator gave
constexpr uint32_t kTitleBlock = 0x40001230;  // a block of the title's own heap, outside the native range
constexpr uint32_t kTitleFree = 0x825A9B58;   // the title's free, behind the free override

class CrtAllocatorsTest : public HeapTest {
protected:
    void SetUp() override {
        HeapTest::SetUp();
        image_.Write<uint32_t>(memory::kProcessHeapHandle, kHeapHandle);
        // The title's physical protection words, each distinct.
        image_.Write<uint32_t>(memory::kPhysicalProtectionTable + 0, 0x00000004);
        // The 0x20000000 bit leads to the heap at 0xA0000000 and 0x80000000 in the next word to
        // the one at 0xC0000000, so XMemPhysicalTest can tell from the heap base which entry was
        // read.
        image_.Write<uint32_t>(memory::kPhysicalProtectionTable + 4, 0x20000004);
        image_.Write<uint32_t>(memory::kPhysicalProtectionTable + 8, 0x80000004);
        image_.Write<uint32_t>(memory::kPhysicalProtectionTable + 12, 0x00000404);
    }
    // The address must lie in a heap, because the lookup's result is dereferenced as it stands;
    // XMemPhysicalTest asserts a non-zero address first.
    uint32_t HeapOf(uint32_t address) { return memory_->LookupHeap(address)->heap_base(); }
};

TEST_F(CrtAllocatorsTest, GetProcessHeapReadsTheTitlesWord) {
    EXPECT_EQ(memory::crt::GetProcessHeap(base()), kHeapHandle);
}

TEST_F(CrtAllocatorsTest, MallocOfNothingGivesDistinctSixteenByteBlocks) {
    const auto a = memory::crt::Malloc(base(), 0);
    const auto b = memory::crt::Malloc(base(), 0);
    ASSERT_TRUE(a && b);
    // A request for nothing still takes a 16-byte step, so the second block neither repeats the
    // first nor comes back as 0.
    EXPECT_EQ(*b, *a + 16);
    EXPECT_TRUE(memory::IsHeapBlock(*a));
}

TEST_F(CrtAllocatorsTest, MallocDeclinesBeforeTheHeapExistsAndAboveTheLargestRequest) {
    // The handle is still set here, so these two declines come from the size alone: the first is
    // above the largest request, the second passes that bound and is refused by the heap.
    EXPECT_FALSE(memory::crt::Malloc(base(), 0xFFFFF001));
    EXPECT_FALSE(memory::crt::Malloc(base(), 0x80000000)) << "the heap answers 0 for it";
    image_.Write<uint32_t>(memory::kProcessHeapHandle, 0);
    EXPECT_FALSE(memory::crt::Malloc(base(), 16));
    EXPECT_FALSE(memory::crt::OperatorNew(base(), 16));
    // None of the calls reserved the native range, not even the 0x80000000 one that got as far as
    // the heap.
    EXPECT_EQ(range(), 0u);
}

TEST_F(CrtAllocatorsTest, FreeHandlesNothingAndNativeBlocksOnly) {
    // Freeing 0 counts as handled, so the title's free is not run for it.
    EXPECT_TRUE(memory::crt::Free(0));
    const uint32_t a = *memory::crt::Malloc(base(), 8);
    EXPECT_TRUE(memory::crt::Free(a));
    EXPECT_FALSE(memory::IsHeapBlock(a));
    CapturedLog log;
    // Free has to test the range before it asks the heap, or the heap would log this address as an
    // error.
    EXPECT_FALSE(memory::crt::Free(kTitleBlock));
    EXPECT_EQ(log.Count("HeapFree of"), 0u) << "the title's block is no error of the native heap";
}

// The address comes from a plain function pointer, so the lambdas in the cases capture nothing and
// get the base and the kept block as arguments.
struct NoBlockCase {
    const char* name;
    // An address inside the native range that is no live block; `kept` is a
    // live block the call must leave alone.
    uint32_t (*address)(uint8_t* base, uint32_t kept);
};

class FreeOfNoBlockTest : public CrtAllocatorsTest, public testing::WithParamInterface<NoBlockCase> {};

// qel-fix: an address inside the native range is the native heap's to answer
// even when it is no live block: free takes it (true, so the title's free is
// not run on it) and the heap writes its one error line; the live blocks stay.
TEST_P(FreeOfNoBlockTest, IsTakenWithTheHeapsLineAndNeverHandedOn) {
    const uint32_t kept = *memory::crt::Malloc(base(), 24);
    const uint32_t address = GetParam().address(base(), kept);
    // Both conditions belong to the case: outside the range Free would decline, and a live block
    // would really be freed.
    ASSERT_TRUE(memory::InRange(address));
    ASSERT_FALSE(memory::IsHeapBlock(address));
    CapturedLog log;
    EXPECT_TRUE(memory::crt::Free(address));
    // This is the second refused free of the same address, yet one line is expected below, since
    // the heap reports an address once per kind of call.
    EXPECT_TRUE(memory::crt::OperatorDelete(address));
    EXPECT_EQ(log.Lines("error", fmt::format("native heap: HeapFree of {:#x}, not a heap block of the layer's", address)),
              1u)
        << log.Text();
    EXPECT_TRUE(memory::IsHeapBlock(kept));
    EXPECT_EQ(memory::Size(kept), 24u);
}

// Through the free override, with the native heap and the standard library's
// allocators on: the title's free (a fake here) is never called for it.
TEST_P(FreeOfNoBlockTest, NeverReachesTheTitlesFreeThroughTheOverride) {
    test_support::ScopedSwitch heap_on(FLAGS_native_heap_storage_(), true);
    test_support::ScopedSwitch crt_on(FLAGS_native_c_runtime_heap_storage_(), true);
    test_support::FakeCallees fakes(image_);
    // With a fake bound as the title's free, CallsTo shows whether the override handed the call
    // on.
    fakes.BindBody(kTitleFree);
    const uint32_t kept = *memory::crt::Malloc(base(), 24);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = GetParam().address(base(), kept);
    sub_825A9B58(ctx, base());
    EXPECT_TRUE(fakes.CallsTo(kTitleFree).empty());
    // The counterpart: the same override with the same switches does reach the fake, so the empty
    // list above is not due to a fake that can't be called.
    ctx.r3 = kTitleBlock;
    sub_825A9B58(ctx, base());
    EXPECT_EQ(fakes.CallsTo(kTitleFree).size(), 1u) << "a block outside the range is still the title's";
    EXPECT_TRUE(memory::IsHeapBlock(kept));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, FreeOfNoBlockTest,
    testing::Values(NoBlockCase{"ABlockFreedAlready",
                                [](uint8_t* b, uint32_t) {
                                    // The kept block is already live when this runs, so the block
                                    // freed here is a different one.
                                    const uint32_t block = *memory::crt::Malloc(b, 8);
                                    EXPECT_TRUE(memory::crt::Free(block));
                                    return block;
                                }},
                    NoBlockCase{"APlaceInsideABlock", [](uint8_t*, uint32_t kept) { return kept + 16; }},
                    NoBlockCase{"AnAddressNoBlockWasEverGiven",
                                [](uint8_t*, uint32_t) { return memory::testing::RangeBase() + memory::kRangeSize - 16; }}),
    [](const testing::TestParamInfo<NoBlockCase>& info) { return info.param.name; });

TEST_F(CrtAllocatorsTest, ReallocOfNothingIsMallocAndToNothingIsFree) {
    const auto a = memory::crt::Realloc(base(), 0, 24);
    ASSERT_TRUE(a);
    EXPECT_EQ(memory::Size(*a), 24u);
    // An answer that holds 0 means the request was handled and there is no block; an empty answer
    // would mean declined, and the title's realloc would run.
    const auto freed = memory::crt::Realloc(base(), *a, 0);
    ASSERT_TRUE(freed);
    EXPECT_EQ(*freed, 0u);
    EXPECT_FALSE(memory::IsHeapBlock(*a));
}

TEST_F(CrtAllocatorsTest, ReallocResizesNativeBlocksAndDeclinesTheRest) {
    const uint32_t a = *memory::crt::Malloc(base(), 20);
    image_.Write<uint32_t>(a, 0xCAFEF00D);
    // A neighbour right behind the 20-byte block keeps it from growing in place, so the resize to
    // 100 bytes has to move it.
    memory::crt::Malloc(base(), 16);
    const auto moved = memory::crt::Realloc(base(), a, 100);
    ASSERT_TRUE(moved);
    EXPECT_EQ(image_.Read<uint32_t>(*moved), 0xCAFEF00Du);
    // A decline must leave the block as it was; the size of 100 checked at the end covers all of
    // them.
    EXPECT_FALSE(memory::crt::Realloc(base(), *moved, 0xFFFFF001));
    EXPECT_FALSE(memory::crt::Realloc(base(), *moved, 0x80000000));
    EXPECT_FALSE(memory::crt::Realloc(base(), kTitleBlock, 16));
    // The address is in the native range but no longer live. Realloc declines it, whereas Free
    // takes such an address.
    EXPECT_FALSE(memory::crt::Realloc(base(), a, 16)) << "freed by the move";
    EXPECT_EQ(memory::Size(*moved), 100u);
}

TEST_F(CrtAllocatorsTest, CallocZeroesAndDeclinesProductsAboveTheLargestRequest) {
    // Leaves stale 0xEE bytes in a freed block that Calloc then reuses. In memory that was zero
    // already, missing zeroing would not show.
    const uint32_t probe = memory::Alloc(16, 0);
    for (uint32_t i = 0; i < 16; ++i) image_.Write<uint8_t>(probe + i, 0xEE);
    memory::Free(probe);
    const auto block = memory::crt::Calloc(3, 5);
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, probe);
    EXPECT_EQ(memory::Size(*block), 15u);
    for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(image_.Read<uint8_t>(*block + i), 0) << i;
    // Zeroing covers the 3 * 5 = 15 bytes asked for and not the whole 16-byte step.
    EXPECT_EQ(image_.Read<uint8_t>(*block + 15), 0xEE);

    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits and would pass as a tiny request, so
    // the product has to be checked at a greater width.
    EXPECT_FALSE(memory::crt::Calloc(0x10000, 0x10000));
    EXPECT_FALSE(memory::crt::Calloc(2, 0x7FFFF801)) << "0xFFFFF002 bytes";
    const auto none = memory::crt::Calloc(0, 5);
    ASSERT_TRUE(none);
    EXPECT_EQ(memory::Size(*none), 1u) << "at least one byte";
    image_.Write<uint32_t>(memory::kProcessHeapHandle, 0);
    EXPECT_TRUE(memory::crt::Calloc(1, 1)) << "calloc does not wait for the heap";
}

TEST_F(CrtAllocatorsTest, MsizeGivesTheSizeAskedFor) {
    const uint32_t a = *memory::crt::Malloc(base(), 21);
    EXPECT_EQ(memory::crt::Msize(a), 21u);
    // These two are declines, while the 0xFFFFFFFF below is an answer: the failure value goes back
    // to the caller and the title's function is not asked.
    EXPECT_FALSE(memory::crt::Msize(0));
    EXPECT_FALSE(memory::crt::Msize(kTitleBlock));
    EXPECT_EQ(memory::crt::Msize(a + 16), 0xFFFFFFFFu) << "inside the range: the native heap's to answer";
}

TEST_F(CrtAllocatorsTest, XMemAllocOfHeapMemoryZeroesOnBitThirty) {
    // The probe is larger than the first block so that stale bytes remain for the second: in
    // 16-byte steps 100 bytes take 112, and b starts at probe + 112.
    const uint32_t probe = memory::Alloc(128, 0);
    for (uint32_t i = 0; i < 128; ++i) image_.Write<uint8_t>(probe + i, 0x99);
    memory::Free(probe);
    const uint32_t a = memory::crt::XMemAlloc(base(), 100, 0x40000000);
    ASSERT_EQ(a, probe);
    for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(image_.Read<uint8_t>(a + i), 0) << i;
    const uint32_t b = memory::crt::XMemAlloc(base(), 4, 0x0F000000);
    ASSERT_TRUE(memory::IsHeapBlock(b)) << "alignment bits are not read for heap memory";
    EXPECT_EQ(image_.Read<uint8_t>(b), 0x99) << "no zeroing without bit 30";
}

struct PhysicalCase {
    const char* name;
    // Bit 31 asks for physical memory, and bits 28 and 29 are the table index: 0x90000000 reads
    // entry 1, 0xA0000000 entry 2. Bits 24 to 27 give the alignment as a power of two, so 0xF in
    // 0x8F000000 means 1 << 15 = 0x8000.
    uint32_t attributes;
    // Non-zero turns entry 1 away from the large pages: 0x90000000 then lands in the heap at
    // 0xE0000000 instead of 0xA0000000.
    uint32_t switch_word;  // the title's word at 0x829537B0
    uint32_t heap_base;
    uint32_t alignment;
};

class XMemPhysicalTest : public CrtAllocatorsTest, public testing::WithParamInterface<PhysicalCase> {};

TEST_P(XMemPhysicalTest, TakesTheProtectionFromTheTitlesTable) {
    const PhysicalCase& c = GetParam();
    image_.Write<uint32_t>(memory::kPhysicalProtectionSwitch, c.switch_word);
    const uint32_t address = memory::crt::XMemAlloc(base(), 100, c.attributes);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(HeapOf(address), c.heap_base);
    EXPECT_EQ(address % c.alignment, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, XMemPhysicalTest,
    testing::Values(PhysicalCase{"EntryZero", 0x80000000, 0, 0xE0000000, 0x1000},
                    PhysicalCase{"EntryOneLargePages", 0x90000000, 0, 0xA0000000, 0x10000},
                    PhysicalCase{"EntryOneWithTheSwitchWordSet", 0x90000000, 1, 0xE0000000, 0x1000},
                    PhysicalCase{"EntryTwoHugePages", 0xA0000000, 0, 0xC0000000, 0x1000000},
                    PhysicalCase{"AlignmentBits", 0x8F000000, 0, 0xE0000000, 0x8000}),
    [](const testing::TestParamInfo<PhysicalCase>& info) { return info.param.name; });

TEST_F(CrtAllocatorsTest, XMemAllocOfPhysicalMemoryZeroesOnBitThirty) {
    // Dirties the page before it is allocated. The assertion on the address then proves that the
    // block lies on these bytes, without which the zero checks would mean little.
    for (uint32_t i = 0; i < 0x1000; i += 4) image_.Write<uint32_t>(0xFFCFF000 + i, 0xBADBAD00);
    const uint32_t address = memory::crt::XMemAlloc(base(), 100, 0xC0000000);
    ASSERT_EQ(address, 0xFFCFF000u) << "the top page of the 4 KiB physical heap";
    for (uint32_t i = 0; i < 100; i += 4) EXPECT_EQ(image_.Read<uint32_t>(address + i), 0u) << i;
    // The block owns the whole page, but zeroing stops after the 100 bytes asked for.
    EXPECT_EQ(image_.Read<uint32_t>(address + 100), 0xBADBAD00u);
}

TEST_F(CrtAllocatorsTest, XMemAllocWithAProtectionOfNeitherReadNorWriteGivesZero) {
    // Offset 12 is entry 3, the one 0xB0000000 selects.
    image_.Write<uint32_t>(memory::kPhysicalProtectionTable + 12, 0x1);
    EXPECT_EQ(memory::crt::XMemAlloc(base(), 100, 0xB0000000), 0u);
}

TEST_F(CrtAllocatorsTest, XMemFreeGivesBackHeapAndPhysicalMemory) {
    const uint32_t block = memory::crt::XMemAlloc(base(), 100, 0);
    EXPECT_EQ(memory::crt::XMemFree(block, 0), 0u);
    EXPECT_FALSE(memory::IsHeapBlock(block));
    // For heap memory 0 means freed, and the address itself comes back when the free is refused.
    EXPECT_EQ(memory::crt::XMemFree(block, 0), block) << "not freed twice";
    EXPECT_EQ(memory::crt::XMemFree(0, 0x80000000), 0u);

    const uint32_t physical = memory::crt::XMemAlloc(base(), 100, 0x80000000);
    EXPECT_EQ(memory::crt::XMemFree(physical, 0x80000000), physical);
    // The physical free answers with the address even on success, so only the missing region shows
    // that the block is gone.
    EXPECT_FALSE(memory_->LookupHeap(physical)->QueryRegion(physical, nullptr, nullptr));
}

TEST_F(CrtAllocatorsTest, LocalFreeAnswersZeroWhenFreed) {
    const uint32_t block = memory::Alloc(8, 0);
    EXPECT_EQ(memory::crt::LocalFree(0), 0u);
    EXPECT_EQ(memory::crt::LocalFree(block), 0u);
    // The second free is refused, and the refusal is told by the address coming back.
    EXPECT_EQ(memory::crt::LocalFree(block), block);
}

TEST_F(CrtAllocatorsTest, TheOperatorsAreMallocAndFree) {
    const uint32_t a = *memory::crt::OperatorNew(base(), 0);
    const uint32_t b = *memory::crt::OperatorNewArray(base(), 40);
    // A request for nothing is raised to one byte.
    EXPECT_EQ(memory::Size(a), 1u);
    EXPECT_EQ(memory::Size(b), 40u);
    EXPECT_TRUE(memory::crt::OperatorDelete(a));
    EXPECT_TRUE(memory::crt::OperatorDeleteArray(b));
    EXPECT_FALSE(memory::IsHeapBlock(a));
    EXPECT_FALSE(memory::IsHeapBlock(b));
    EXPECT_TRUE(memory::crt::OperatorDelete(0));
    EXPECT_FALSE(memory::crt::OperatorDeleteArray(kTitleBlock));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
