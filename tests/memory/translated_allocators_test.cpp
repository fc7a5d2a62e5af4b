// The title's own allocators (their translations) against their natives:
// each call once with native_c_runtime_heap off and once on, native_heap on
// both times, on copies of one image and a fresh native heap each. The
// translations pass every request on to the heap functions of the process
// heap, whose overrides serve it from the native heap, so both forms must
// leave the same words, the same r3 and the same blocks. With the thread
// keeping its own heap the heap functions' overrides stand aside too, and
// the translations reach the platform's own heap functions, which are not
// built: the call ends loudly there.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "guest/thread_switch.h"
#include "kivo/memory.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FreshHeap;

// The caller's return address, which a translation's frame keeps at r1 - 8.
constexpr uint32_t kCallerReturn = 0x82123458;
// What the natives leave where a translation would keep the caller's return.
constexpr uint32_t kStackPattern = 0x5A5A5A5A;
// Stale bytes where the range's first blocks and the 4 KiB physical heap's
// last pages go, so that a missing zero-fill shows.
constexpr uint8_t kStale = 0xA5;
constexpr uint32_t kRangeStart = 0x00010000;  // where the native heap's range starts over a fresh image
constexpr uint32_t kPhysicalTop = 0xFFD00000;  // the end of the 4 KiB physical heap

// The title's physical protection table (title data; values no code keeps
// as literals): plain read-write with bit 0x400, 64 KiB pages, 16 MiB pages,
// read-only.
constexpr uint32_t kProtections[4] = {0x00000404, 0x20000204, 0x80000004, 0x00000002};

// The runtime's size and protection of the region at an address, and the
// first address of the heap that holds it.
struct Region {
    uint32_t heap_base = 0, size = 0, protect = 0;
    bool operator==(const Region&) const = default;
};

Region RegionAt(uint32_t address) {
    Region region;
    auto* heap = kivo::memory::ActiveMemory()->LookupHeap(address);
    if (heap == nullptr) return region;
    region.heap_base = heap->heap_base();
    if (!heap->QueryRegion(address, &region.size, &region.protect)) region.size = region.protect = 0;
    return region;
}

// What one form left of the native heap: its free ranges, and for each block
// the case made and for r3, whether it is still a heap block and its size.
struct HeapSeen {
    std::vector<std::pair<uint32_t, uint32_t>> free_ranges;
    std::vector<std::pair<bool, uint32_t>> blocks;
    Region physical;  // the region at r3, for a physical request
    uint32_t kept_return = 0;  // the word at r1 - 8
    bool operator==(const HeapSeen&) const = default;
};

struct Blocks {
    std::vector<uint32_t> made;
};

struct FormCase {
    const char* name;
    PPCFunc* function;
    // Sets the registers (and makes the blocks the call works on) on the
    // fresh heap, before the call.
    std::function<void(PPCContext&, uint8_t*, Blocks&)> arrange;
    // What the call must have done, checked after each form on its own copy.
    std::function<void(const PPCContext&, const uint8_t*, const Blocks&)> check;
    bool has_result = true;  // false: r3 is not the function's answer
    bool framed = true;      // the translation opens a frame (keeps the return at r1 - 8)
    bool physical = false;   // r3 is physical memory
    uint32_t stack_pointer = test_support::kStackTop - 0x100;
    uint32_t protection_switch = 0;  // the title's word that clears the 64 KiB page bit
};

uint32_t R3(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); }
uint8_t ByteAt(const uint8_t* base, uint32_t address) { return guest::load_be<uint8_t>(base, address); }

// A block of `size` pattern bytes.
uint32_t PatternBlock(uint8_t* base, uint32_t size) {
    const uint32_t block = memory::Alloc(size, 0);
    for (uint32_t i = 0; i < size; ++i) guest::store_be<uint8_t>(base, block + i, static_cast<uint8_t>(0x40 + i));
    return block;
}

// The pattern block, with a neighbour that keeps it from growing in place.
uint32_t PinnedPatternBlock(uint8_t* base, Blocks& blocks, uint32_t size = 20) {
    const uint32_t block = PatternBlock(base, size);
    blocks.made.push_back(block);
    blocks.made.push_back(memory::Alloc(16, 0));
    return block;
}

void ExpectPattern(const uint8_t* base, uint32_t block, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) EXPECT_EQ(ByteAt(base, block + i), 0x40 + i) << "byte " << i;
}

void ExpectZeroes(const uint8_t* base, uint32_t block, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) EXPECT_EQ(ByteAt(base, block + i), 0) << "byte " << i;
}

void ExpectHeapBlock(uint32_t block, uint32_t size) {
    EXPECT_TRUE(memory::IsHeapBlock(block)) << std::hex << block;
    EXPECT_EQ(block % 16, 0u);
    if (memory::IsHeapBlock(block)) {
        EXPECT_EQ(memory::Size(block), size);
    }
}

void Args(PPCContext& ctx, uint64_t r3, uint64_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
}

// The physical block of 100 bytes with the alignment and heap asked for,
// the protection the runtime keeps for the table's word.
void ExpectPhysical(const PPCContext& ctx, uint32_t alignment, uint32_t heap_base, uint32_t page, uint32_t protect) {
    const uint32_t block = R3(ctx);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(block % alignment, 0u) << std::hex << block;
    EXPECT_FALSE(memory::InRange(block)) << "physical memory is not carved from the heap's range";
    const Region region = RegionAt(block);
    EXPECT_EQ(region.heap_base, heap_base);
    EXPECT_EQ(region.size, page);
    EXPECT_EQ(region.protect, protect);
}

const FormCase kCases[] = {
    {"GetProcessHeapAnswersTheTitlesWord", &sub_8229B670, [](PPCContext&, uint8_t*, Blocks&) {},
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { EXPECT_EQ(R3(ctx), FreshHeap::kHeapHandle); },
     true, false},
    {"MallocOfFortyBytes", &sub_825A9A90, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 40); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 40); }},
    {"MallocOfZeroIsADistinctBlockOfOneGranule", &sub_825A9A90,
     [](PPCContext& ctx, uint8_t*, Blocks& blocks) {
         blocks.made.push_back(memory::Alloc(0, 0));
         Args(ctx, 0);
     },
     [](const PPCContext& ctx, const uint8_t*, const Blocks& blocks) {
         ExpectHeapBlock(R3(ctx), 1);
         EXPECT_EQ(R3(ctx), blocks.made[0] + 16) << "one 16-byte granule after the other empty block";
     }},
    {"MallocOfTheLargestRequest", &sub_825A9A90, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0x07FFFFF0); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 0x07FFFFF0); }},
    {"FreeOfNothingDoesNothing", &sub_825A9B58, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0); },
     [](const PPCContext&, const uint8_t*, const Blocks&) { EXPECT_TRUE(memory::testing::FreeRanges().empty()); },
     false, false},
    {"FreeGivesTheBlockBack", &sub_825A9B58,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks)); },
     [](const PPCContext&, const uint8_t*, const Blocks& blocks) {
         EXPECT_FALSE(memory::IsHeapBlock(blocks.made[0]));
         EXPECT_TRUE(memory::IsHeapBlock(blocks.made[1]));
     },
     false},
    {"CallocOfThreeByFiveIsFifteenZeroedBytes", &sub_825AC320,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 3, 5); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         ExpectHeapBlock(R3(ctx), 15);
         ExpectZeroes(base, R3(ctx), 15);
         EXPECT_EQ(ByteAt(base, R3(ctx) + 15), kStale) << "only the bytes asked for are zeroed";
     }},
    {"CallocOfNoElementsIsOneZeroedByte", &sub_825AC320,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0, 0x7FFFFFFF); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         ExpectHeapBlock(R3(ctx), 1);
         EXPECT_EQ(ByteAt(base, R3(ctx)), 0);
     }},
    {"CallocOfManyElementsZeroesThemAll", &sub_825AC320,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0x40, 0x10); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         ExpectHeapBlock(R3(ctx), 0x400);
         ExpectZeroes(base, R3(ctx), 0x400);
     }},
    {"ReallocOfNothingIsMalloc", &sub_825AEBC8, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0, 24); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 24); }},
    {"ReallocOfNothingToZeroIsOneGranule", &sub_825AEBC8, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0, 0); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 1); }},
    {"ReallocToZeroFreesAndAnswersZero", &sub_825AEBC8,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks), 0); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks& blocks) {
         EXPECT_EQ(R3(ctx), 0u);
         EXPECT_FALSE(memory::IsHeapBlock(blocks.made[0]));
     }},
    {"ReallocMovesABlockThatCannotGrow", &sub_825AEBC8,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks), 100); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks& blocks) {
         EXPECT_NE(R3(ctx), blocks.made[0]);
         ExpectHeapBlock(R3(ctx), 100);
         ExpectPattern(base, R3(ctx), 20);
         EXPECT_FALSE(memory::IsHeapBlock(blocks.made[0]));
     }},
    {"ReallocGrowsABlockInPlace", &sub_825AEBC8,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) {
         blocks.made.push_back(PatternBlock(base, 20));
         Args(ctx, blocks.made[0], 40);
     },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks& blocks) {
         EXPECT_EQ(R3(ctx), blocks.made[0]);
         ExpectHeapBlock(R3(ctx), 40);
         ExpectPattern(base, R3(ctx), 20);
     }},
    {"ReallocShrinksInPlace", &sub_825AEBC8,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks, 40), 5); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks& blocks) {
         EXPECT_EQ(R3(ctx), blocks.made[0]);
         ExpectHeapBlock(R3(ctx), 5);
         ExpectPattern(base, R3(ctx), 5);
     }},
    {"MsizeIsTheSizeAskedForNotTheGranule", &sub_825AED30,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks)); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { EXPECT_EQ(R3(ctx), 20u); }},
    {"XMemAllocOfHeapMemoryZeroed", &sub_822976F8,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 100, 0x40000000); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         ExpectHeapBlock(R3(ctx), 100);
         ExpectZeroes(base, R3(ctx), 100);
         EXPECT_EQ(ByteAt(base, R3(ctx) + 100), kStale);
     }},
    {"XMemAllocOfHeapMemoryReadsNoAlignmentOrTableBits", &sub_822976F8,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 100, 0x3F00FFFF); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         ExpectHeapBlock(R3(ctx), 100);
         EXPECT_EQ(ByteAt(base, R3(ctx)), kStale) << "not zeroed without bit 30";
     }},
    {"XMemAllocOfPhysicalMemoryOnFourKilobytePagesWithTheFirstTableWord", &sub_822976F8,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 100, 0x80000000); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         // 0x404: read-write (3) with 0x400 carried over as 8.
         ExpectPhysical(ctx, 0x1000, 0xE0000000, 0x1000, 0xB);
         EXPECT_EQ(ByteAt(base, R3(ctx)), kStale) << "not zeroed without bit 30";
     },
     true, true, true},
    {"XMemAllocOfPhysicalMemoryZeroedAndAlignedByTheAttributes", &sub_822976F8,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 100, 0xCE000000); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         ExpectPhysical(ctx, 0x4000, 0xE0000000, 0x1000, 0xB);
         ExpectZeroes(base, R3(ctx), 100);
         EXPECT_EQ(ByteAt(base, R3(ctx) + 100), kStale) << "only the bytes asked for are zeroed";
     },
     true, true, true},
    {"XMemAllocOfPhysicalMemoryOnTheTablesLargePages", &sub_822976F8,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 100, 0x90000000); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) {
         // 0x20000204: 64 KiB pages, read-write (3) with 0x200 carried over as 4.
         ExpectPhysical(ctx, 0x10000, 0xA0000000, 0x10000, 0x7);
     },
     true, true, true},
    {"XMemAllocOfPhysicalMemoryWhoseLargePagesTheTitlesWordClears", &sub_822976F8,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 100, 0x90000000); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) {
         ExpectPhysical(ctx, 0x1000, 0xE0000000, 0x1000, 0x7);
     },
     true, true, true, test_support::kStackTop - 0x100, 1},
    {"XMemAllocOfReadOnlyPhysicalMemory", &sub_822976F8,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0x1800, 0xB0000000); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) {
         ExpectPhysical(ctx, 0x1000, 0xE0000000, 0x2000, 0x1);
     },
     true, true, true},
    {"XMemFreeOfHeapMemoryFreesItAndAnswersZero", &sub_82297790,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks), 0); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks& blocks) {
         EXPECT_EQ(R3(ctx), 0u);
         EXPECT_FALSE(memory::IsHeapBlock(blocks.made[0]));
     }},
    {"XMemFreeOfNoHeapMemoryAnswersZero", &sub_82297790,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0, 0x40000000); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { EXPECT_EQ(R3(ctx), 0u); }},
    {"XMemFreeOfNoPhysicalMemoryAnswersZero", &sub_82297790,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0, 0x80000000); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { EXPECT_EQ(R3(ctx), 0u); }},
    {"XMemFreeOfPhysicalMemoryReleasesItAndAnswersTheBlock", &sub_82297790,
     [](PPCContext& ctx, uint8_t*, Blocks& blocks) {
         blocks.made.push_back(memory::AllocPhysical(0x2000, 0, 0xFFFFFFFF, 0, 4));
         Args(ctx, blocks.made[0], 0x80000000);
     },
     [](const PPCContext& ctx, const uint8_t*, const Blocks& blocks) {
         EXPECT_EQ(R3(ctx), blocks.made[0]);
         EXPECT_EQ(RegionAt(blocks.made[0]).size, 0u) << "released";
     }},
    {"OperatorNew", &sub_825A6880, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 12); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 12); }},
    {"OperatorNewOfZero", &sub_825A6880, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 1); }},
    {"OperatorNewArray", &sub_825A6940, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0x123); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 0x123); }},
    {"OperatorDelete", &sub_825A70E8,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks)); },
     [](const PPCContext&, const uint8_t*, const Blocks& blocks) { EXPECT_FALSE(memory::IsHeapBlock(blocks.made[0])); },
     false},
    {"OperatorDeleteArray", &sub_825A71C0,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks)); },
     [](const PPCContext&, const uint8_t*, const Blocks& blocks) { EXPECT_FALSE(memory::IsHeapBlock(blocks.made[0])); },
     false},
    {"OperatorDeleteOfNothing", &sub_825A71C0, [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0); },
     [](const PPCContext&, const uint8_t*, const Blocks&) {}, false, false},
    // The caller's frame ends at 2^32: the translations' frames sit right
    // below it, and the block moves with its bytes.
    {"ReallocWithTheCallersFrameAtTheTopOfTheWindow", &sub_825AEBC8,
     [](PPCContext& ctx, uint8_t* base, Blocks& blocks) { Args(ctx, PinnedPatternBlock(base, blocks), 64); },
     [](const PPCContext& ctx, const uint8_t* base, const Blocks&) {
         ExpectHeapBlock(R3(ctx), 64);
         ExpectPattern(base, R3(ctx), 20);
     },
     true, true, false, 0xFFFFFFF0},
    {"OperatorNewArrayWithTheCallersFrameAtTheTopOfTheWindow", &sub_825A6940,
     [](PPCContext& ctx, uint8_t*, Blocks&) { Args(ctx, 0x30); },
     [](const PPCContext& ctx, const uint8_t*, const Blocks&) { ExpectHeapBlock(R3(ctx), 0x30); }, true, true,
     false, 0xFFFFFFF0},
};

class TranslatedAllocatorTest : public testing::TestWithParam<FormCase> {
protected:
    void TearDown() override { memory::testing::ResetHeap(); }
};

TEST_P(TranslatedAllocatorTest, LeavesWhatTheNativeFormLeaves) {
    const FormCase& c = GetParam();
    test_support::GuestImage image;
    FreshHeap heap;
    for (uint32_t i = 0; i < 0x400; ++i) image.Write<uint8_t>(kRangeStart + i, kStale);
    for (uint32_t a = kPhysicalTop - 0x10000; a < kPhysicalTop; ++a) image.Write<uint8_t>(a, kStale);
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(memory::kPhysicalProtectionTable + 4 * k, kProtections[k]);
    image.Write<uint32_t>(memory::kPhysicalProtectionSwitch, c.protection_switch);
    image.Write<uint32_t>(c.stack_pointer - 8, kStackPattern);

    PPCContext ctx = test_support::MakeContext(c.stack_pointer);
    ctx.lr = kCallerReturn;
    HeapSeen seen[2];  // [0] the translation's, [1] the native's
    const auto run = [&](PPCContext& call, uint8_t* base) {
        const bool native = FLAGS_native_c_runtime_heap_storage_().get();
        SCOPED_TRACE(native ? "native form" : "translated form");
        EXPECT_TRUE(FLAGS_native_heap_storage_().get());
        Blocks blocks;
        c.arrange(call, base, blocks);
        const uint32_t argument = R3(call);
        c.function(call, base);
        c.check(call, base, blocks);
        HeapSeen& s = seen[native ? 1 : 0];
        s.free_ranges = memory::testing::FreeRanges();
        blocks.made.push_back(c.has_result && !c.physical ? R3(call) : argument);
        for (const uint32_t block : blocks.made) {
            const bool live = memory::IsHeapBlock(block);
            s.blocks.emplace_back(live, live ? memory::Size(block) : 0);
        }
        if (c.physical) s.physical = RegionAt(R3(call));
        s.kept_return = guest::load_be<uint32_t>(base, static_cast<uint32_t>(call.r1) - 8);
    };
    // The translations' frames, which the natives do not write.
    const test_support::ScratchMask stack{{{c.stack_pointer - 0x400, 0x400}}};
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image, ctx, run,
                                                                FLAGS_native_c_runtime_heap_storage_(), stack);

    for (const auto& difference : outcome.differences) {
        if (!c.has_result && difference.rfind("r3:", 0) == 0) continue;
        ADD_FAILURE() << difference;
    }
    EXPECT_EQ(seen[0].free_ranges, seen[1].free_ranges) << "the same granules taken";
    EXPECT_EQ(seen[0].blocks, seen[1].blocks) << "the same blocks with the same sizes";
    EXPECT_EQ(seen[0].physical, seen[1].physical) << "the same physical region";
    // Each form ran as its switch says: the translation keeps the caller's
    // return in its frame, the native writes no frame.
    EXPECT_EQ(seen[0].kept_return, c.framed ? kCallerReturn : kStackPattern);
    EXPECT_EQ(seen[1].kept_return, kStackPattern);
}

INSTANTIATE_TEST_SUITE_P(Allocators, TranslatedAllocatorTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// A thread that keeps its own heap: every allocator override but
// GetProcessHeap stands aside, and so do the heap functions' overrides, so
// the translations reach the platform's own heap functions, which this build
// does not carry; the call must end there, naming it, not answer.
struct OwnHeapCase {
    const char* name;
    PPCFunc* function;
    uint64_t r3, r4;
    const char* ending;  // the fatal line's pattern
};

const OwnHeapCase kOwnHeapCases[] = {
    {"Malloc", &sub_825A9A90, 40, 0, "Unresolved call from 0x825A9ADC to 0x82299D60"},
    {"Calloc", &sub_825AC320, 3, 5, "Unresolved call from 0x825AC2A0 to 0x82299D60"},
    {"OperatorNewArray", &sub_825A6940, 12, 0, "Unresolved call from 0x825A9ADC to 0x82299D60"},
    {"XMemAllocOfHeapMemory", &sub_822976F8, 100, 0x40000000, "Unresolved call from 0x82297F6C to 0x82299D60"},
    {"XMemAllocOfPhysicalMemory", &sub_822976F8, 100, 0x80000000, "Unresolved call from 0x82297760 to 0x82296550"},
    {"XMemFreeOfPhysicalMemory", &sub_82297790, 0xE0001000, 0x80000000,
     "Unresolved call from 0x822977BC to 0x822965C8"},
};

class KeepingOwnHeapTest : public testing::TestWithParam<OwnHeapCase> {
protected:
    void TearDown() override {
        guest::t_native_switch = 0;
        memory::testing::ResetHeap();
    }
};

TEST_P(KeepingOwnHeapTest, TheTranslationEndsAtThePlatformsOwnHeapFunction) {
    const OwnHeapCase& c = GetParam();
    test_support::GuestImage image;
    FreshHeap heap(image);
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = kCallerReturn;
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    EXPECT_DEATH(
        {
            guest::t_native_switch = guest::kKeepOwnHeap;
            c.function(ctx, image.base());
        },
        std::string("\\[FATAL\\] ") + c.ending);
}

INSTANTIATE_TEST_SUITE_P(Allocators, KeepingOwnHeapTest, testing::ValuesIn(kOwnHeapCases),
                         [](const testing::TestParamInfo<OwnHeapCase>& info) { return info.param.name; });

// The native heap's own blocks go back to it whoever asks: a thread keeping
// its own heap frees one through the title's free and HeapFree's owner rule.
TEST(KeepingOwnHeap, StillGivesTheNativeHeapsBlocksBack) {
    test_support::GuestImage image;
    FreshHeap heap(image);
    const uint32_t block = memory::Alloc(24, 0);
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = kCallerReturn;
    ctx.r3 = block;
    guest::t_native_switch = guest::kKeepOwnHeap;
    sub_825A9B58(ctx, image.base());
    guest::t_native_switch = 0;
    EXPECT_FALSE(memory::IsHeapBlock(block));
    EXPECT_EQ(image.Read<uint32_t>(test_support::kStackTop - 0x100 - 8), kCallerReturn) << "the translation ran";
    memory::testing::ResetHeap();
}

// The title's error paths that this build does not carry end the title with
// a line naming the function and the path, never with an answer a caller
// would go on with.
struct UnbuiltPathCase {
    const char* name;
    PPCFunc* function;
    uint64_t r3, r4;
    uint32_t process_heap;
    const char* ending;
};

const UnbuiltPathCase kUnbuiltPaths[] = {
    {"MallocAboveTheLargestRequest", &sub_825A9A90, 0xFFFFF001, 0, FreshHeap::kHeapHandle,
     "malloc: the title's path for a request above 0xFFFFF000 bytes \\(0xfffff001, called from 0x82123454\\)"},
    {"MallocBeforeTheProcessHeap", &sub_825A9A90, 16, 0, 0,
     "malloc: the title's path for a request before the process heap was made"},
    {"MallocTheHeapRefuses", &sub_825A9A90, 0x80000000, 0, FreshHeap::kHeapHandle,
     "malloc: the title's path for a request the heap refused"},
    {"OperatorNewTheHeapRefuses", &sub_825A6880, 0x90000000, 0, FreshHeap::kHeapHandle,
     "malloc: the title's path for a request the heap refused \\(the new handler\\) \\(0x90000000, called from "
     "0x825A689C\\)"},
    {"CallocWhoseProductIsTooLarge", &sub_825AC320, 0x10000, 0x10000, FreshHeap::kHeapHandle,
     "_calloc_impl: the title's path for a product above 0xFFFFF000 bytes"},
    {"CallocWhoseProductWrapsPast32Bits", &sub_825AC320, 0x10001, 0x10000, FreshHeap::kHeapHandle,
     "_calloc_impl: the title's path for a product above 0xFFFFF000 bytes \\(0x10001,"},
    {"ReallocAboveTheLargestRequest", &sub_825AEBC8, 0x00010000, 0xFFFFFFFF, FreshHeap::kHeapHandle,
     "realloc: the title's path for a request above 0xFFFFF000 bytes"},
    {"MsizeOfNothing", &sub_825AED30, 0, 0, FreshHeap::kHeapHandle,
     "_msize: the title's path for no block \\(the invalid-parameter report\\)"},
    {"FreeOfABlockTheHeapRefuses", &sub_825A9B58, 0x00010010, 0, FreshHeap::kHeapHandle,
     "free: the title's path for a block the heap refused"},
};

class UnbuiltPathTest : public testing::TestWithParam<UnbuiltPathCase> {
protected:
    void TearDown() override { memory::testing::ResetHeap(); }
};

TEST_P(UnbuiltPathTest, EndsTheTitleNamingThePath) {
    const UnbuiltPathCase& c = GetParam();
    test_support::GuestImage image;
    FreshHeap heap(image);
    test_support::ScopedSwitch translated(FLAGS_native_c_runtime_heap_storage_(), false);
    image.Write<uint32_t>(memory::kProcessHeapHandle, c.process_heap);
    memory::Alloc(0x40, 0);  // the range reserved: 0x00010010 lies inside a block, no block of its own
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = kCallerReturn;
    ctx.r3 = c.r3;
    ctx.r4 = c.r4;
    EXPECT_DEATH(c.function(ctx, image.base()), c.ending);
}

INSTANTIATE_TEST_SUITE_P(Allocators, UnbuiltPathTest, testing::ValuesIn(kUnbuiltPaths),
                         [](const testing::TestParamInfo<UnbuiltPathCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
