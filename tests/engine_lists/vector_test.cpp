// The engine's 20-byte pointer vectors: construction with the default and
// chosen counts and the refused ones, Reserve growing to exactly n and
// keeping the entries, Get and Set through the class table over 64 entries,
// Set past the size and past the capacity (the two diagnostics, nothing
// stored), Capacity, ZeroAll keeping size and capacity, both destructors,
// and vectors and arrays at the top of guest memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_lists/lists_world.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace engine_lists_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// Checks the vector routines by laying out a vector and its array by hand, calling a routine and
// reading guest memory back. Size is last minus first and capacity is end minus first, both in
// 4-byte entries, and Entries and Capacity work these out from the words without calling the code
// under test. Place or the constructor must run before Slot, which finds its routine through the
// vector's class table. The fixture runs on recording allocators; the final test uses the native
// heap instead.
constexpr uint32_t kVector = kScratch + 0x1000;
constexpr uint32_t kArray = kScratch + 0x2000;  // an array placed by hand
constexpr uint32_t kAllocatorWord = 0xA110CA7Eu;

class VectorTest : public testing::Test, public ListsWorld {
protected:
    VectorTest() { Put(kVector + el::kVectorBody, kAllocatorWord); }

    // A vector of `entries` in an array of `capacity` at `array`; capacity 0
    // leaves the three words 0. Entries past the size hold a pattern.
    void Place(uint32_t vector, const std::vector<uint32_t>& entries, uint32_t capacity, uint32_t array = kArray) {
        const uint32_t first = capacity == 0 ? 0 : array;
        // Each unused place gets its own value, so a read or write past the size shows which entry
        // it touched.
        for (uint32_t i = 0; i < capacity; ++i) Put(array + 4 * i, i < entries.size() ? entries[i] : 0xDDDD0000u + i);
        Put(vector + el::kVectorVtable, tables::kVectorTable);
        Put(vector + el::kVectorFirst, first);
        // Three entries in a capacity of 8 give last kArray + 12 and end kArray + 32.
        Put(vector + el::kVectorLast, first + 4 * static_cast<uint32_t>(entries.size()));
        Put(vector + el::kVectorEnd, first + 4 * capacity);
    }
    std::vector<uint32_t> Entries(uint32_t vector = kVector) const {
        std::vector<uint32_t> out;
        // Compares with != because the array may wrap: from 0xFFFFFFF8 with four entries last is
        // 8, and a < test would stop at once. First and last must lie a multiple of 4 apart, or
        // the walk never meets last.
        for (uint32_t a = U32(vector + el::kVectorFirst); a != U32(vector + el::kVectorLast); a += 4)
            out.push_back(U32(a));
        return out;
    }
    uint32_t Capacity(uint32_t vector = kVector) const {
        // The 32-bit subtraction stays right across the wrap: 8 - 0xFFFFFFF8 is 0x10, which is 4
        // entries.
        return (U32(vector + el::kVectorEnd) - U32(vector + el::kVectorFirst)) / 4;
    }
    // A call through the vector's class table, as the model code makes it.
    uint32_t Slot(uint32_t vector, uint32_t slot, uint32_t r4 = 0, uint32_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r4 = r4;
        ctx.r5 = r5;
        game_core::CallSlot(ctx, image_.base(), vector, slot, 0x82001000u);
        return static_cast<uint32_t>(ctx.r3);
    }
    // The round brackets matter: in braces, n and 0 would be two entries.
    std::vector<uint32_t> Zeros(uint32_t n) const { return std::vector<uint32_t>(n, 0); }
};

struct ConstructCase {
    const char* name;
    uint32_t count;
    uint32_t entries;  // size = capacity afterwards
};

class Construction : public VectorTest, public testing::WithParamInterface<ConstructCase> {};

TEST_P(Construction, ReservesAndFillsCountZeros) {
    const ConstructCase& c = GetParam();
    EXPECT_EQ(Call32(&sub_82594850, kVector, c.count), kVector);
    EXPECT_EQ(U32(kVector + el::kVectorVtable), tables::kVectorTable);
    EXPECT_EQ(U32(kVector + el::kVectorBody), kAllocatorWord) << "the allocator word is not the constructor's";
    EXPECT_EQ(Entries(), Zeros(c.entries));
    EXPECT_EQ(Capacity(), c.entries);
    if (c.entries == 0) {
        EXPECT_EQ(U32(kVector + el::kVectorFirst), 0u) << "no array";
        EXPECT_TRUE(arena_.calls.empty());
    } else {
        EXPECT_EQ(U32(kVector + el::kVectorFirst), kArena);
        // One operator new of 4 bytes an entry, 256 for the default 64, and nothing freed. The
        // array is at kArena because it is the first block taken in a new world.
        EXPECT_EQ(arena_.calls, (std::vector<AllocatorCall>{{kOperatorNew, 4 * c.entries}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Construction,
                         testing::Values(ConstructCase{"MinusOneMeansSixtyFour", 0xFFFFFFFFu, 64},
                                         ConstructCase{"ZeroMakesNoArray", 0, 0}, ConstructCase{"OneEntry", 1, 1},
                                         ConstructCase{"FiveEntries", 5, 5}),
                         [](const testing::TestParamInfo<ConstructCase>& info) { return info.param.name; });

TEST_F(VectorTest, TooManyEntriesLeaveAnEmptyVectorWithALine) {
    // Times 4, 0x40000000 is 0 in 32 bits, so an unchecked size would ask for no bytes at all. The
    // counts stop at 0xFFFFFFFE since 0xFFFFFFFF selects the default of 64.
    for (uint32_t count : {0x40000000u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
        SCOPED_TRACE(count);
        // Leaves old words behind, so the three zeros have to be written by the constructor. The
        // empty call list also shows that it does not free the old array.
        Place(kVector, {1, 2}, 4);
        arena_.calls.clear();
        test_support::LogFileCapture log;
        EXPECT_EQ(Call32(&sub_82594850, kVector, count), kVector);
        EXPECT_EQ(U32(kVector + el::kVectorFirst), 0u);
        EXPECT_EQ(U32(kVector + el::kVectorLast), 0u);
        EXPECT_EQ(U32(kVector + el::kVectorEnd), 0u);
        EXPECT_TRUE(arena_.calls.empty());
        EXPECT_EQ(test_support::Occurrences(log.Text(), "too many"), 1u) << log.Text();
    }
}

TEST_F(VectorTest, ARefusedArrayLeavesAnEmptyVectorAndWritesNothingAtZero) {
    // Marks the 64 words that a fill starting from a null array would set to zero.
    for (uint32_t k = 0; k < 64; ++k) Put(4 * k, 0x0F0F0000u + k);
    arena_.Refuse(0);
    test_support::LogFileCapture log;
    Call(&sub_82594850, kVector, 0xFFFFFFFFu);
    EXPECT_EQ(U32(kVector + el::kVectorFirst), 0u);
    EXPECT_EQ(U32(kVector + el::kVectorLast), 0u);
    EXPECT_EQ(U32(kVector + el::kVectorEnd), 0u);
    for (uint32_t k = 0; k < 64; ++k) EXPECT_EQ(U32(4 * k), 0x0F0F0000u + k) << "guest word " << 4 * k;
    EXPECT_EQ(test_support::Occurrences(log.Text(), "no array of 64 entries"), 1u) << log.Text();
}

struct ReserveCase {
    const char* name;
    std::vector<uint32_t> entries;
    uint32_t capacity;
    uint32_t n;
    uint32_t capacity_after;
    bool grows;
};

class Reserve : public VectorTest, public testing::WithParamInterface<ReserveCase> {};

TEST_P(Reserve, GrowsToExactlyNKeepingTheEntries) {
    const ReserveCase& c = GetParam();
    Place(kVector, c.entries, c.capacity);
    Call(&sub_825946B0, kVector, c.n);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(Capacity(), c.capacity_after);
    std::vector<AllocatorCall> expected;
    // The new block is asked for before the old one goes back, because the entries are copied
    // between them. For 3 entries growing from 4 to 10 that is 40 bytes from operator new, then
    // kArray freed.
    if (c.grows) {
        expected.push_back({kOperatorNew, 4 * c.n});
        // Whether there is an old array to free depends on the capacity and not the size: the
        // vector with no entries in an array of 2 still gives its array back.
        if (c.capacity != 0) expected.push_back({kOperatorDelete, kArray});
        EXPECT_EQ(U32(kVector + el::kVectorFirst), kArena);
    }
    EXPECT_EQ(arena_.calls, expected);
}

// Growth is to n itself, with no rounding up or doubling: a full 4 asked for 5 becomes 5. A
// smaller n does not shrink the array.
INSTANTIATE_TEST_SUITE_P(Cases, Reserve,
                         testing::Values(ReserveCase{"AFullVectorGrowsByOne", {1, 2, 3, 4}, 4, 5, 5, true},
                                         ReserveCase{"APartVectorGrowsToTen", {1, 2, 3}, 4, 10, 10, true},
                                         ReserveCase{"AnEmptyArrayGrows", {}, 2, 7, 7, true},
                                         ReserveCase{"NoArrayGetsOneOfN", {}, 0, 3, 3, true},
                                         ReserveCase{"TheCapacityAlreadyNChangesNothing", {1, 2}, 6, 6, 6, false},
                                         ReserveCase{"LessThanTheCapacityChangesNothing", {1, 2}, 6, 3, 6, false},
                                         ReserveCase{"ZeroOnNoArrayChangesNothing", {}, 0, 0, 0, false}),
                         [](const testing::TestParamInfo<ReserveCase>& info) { return info.param.name; });

TEST_F(VectorTest, ReserveRefusesTooManyAndAMissingArrayWithALine) {
    struct Refusal {
        uint32_t n;
        bool allocation_refused;
        const char* line;
    };
    for (const Refusal& r :
         {Refusal{0x40000000u, false, "too many to reserve"}, Refusal{0xFFFFFFFFu, false, "too many to reserve"},
          Refusal{9, true, "no array of 9 entries"}}) {
        SCOPED_TRACE(r.n);
        Place(kVector, {1, 2, 3}, 4);
        arena_.calls.clear();
        if (r.allocation_refused) arena_.Refuse(0);
        test_support::LogFileCapture log;
        Call(&sub_825946B0, kVector, r.n);
        EXPECT_EQ(U32(kVector + el::kVectorFirst), kArray);
        EXPECT_EQ(Entries(), (std::vector<uint32_t>{1, 2, 3}));
        EXPECT_EQ(Capacity(), 4u);
        // A count too large is turned down before the allocator is asked; 9 gets as far as one
        // operator new, which is recorded although it fails.
        EXPECT_EQ(arena_.calls.size(), r.allocation_refused ? 1u : 0u);
        EXPECT_EQ(test_support::Occurrences(log.Text(), r.line), 1u) << log.Text();
    }
}

struct GetCase {
    const char* name;
    uint32_t capacity;  // 0: no array
    uint32_t index;
    uint32_t expected;
};

class Get : public VectorTest, public testing::WithParamInterface<GetCase> {};

TEST_P(Get, AnswersTheEntryOrZero) {
    const GetCase& c = GetParam();
    Place(kVector, c.capacity == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{0x10, 0x11, 0x12}, c.capacity);
    EXPECT_EQ(Call32(&sub_825946B8, kVector, c.index), c.expected);
}

// The limit is the size, not the capacity: index 5 of 3 entries would otherwise read 0xDDDD0005.
// Index 0x80000000 times 4 is 0 in 32 bits, so without an unsigned comparison of the whole index
// it would answer 0x10, the first entry.
INSTANTIATE_TEST_SUITE_P(Cases, Get,
                         testing::Values(GetCase{"TheFirst", 8, 0, 0x10}, GetCase{"TheLast", 8, 2, 0x12},
                                         GetCase{"AtTheSizeIsZero", 8, 3, 0},
                                         GetCase{"BelowTheCapacityPastTheSizeIsZero", 8, 5, 0},
                                         GetCase{"AnIndexWithTheTopBitIsZero", 8, 0x80000000u, 0},
                                         GetCase{"NoArrayIsZero", 0, 0, 0}),
                         [](const testing::TestParamInfo<GetCase>& info) { return info.param.name; });

TEST_F(VectorTest, SetAndGetThroughTheClassTableOverSixtyFourEntries) {
    Call(&sub_82594850, kVector, 0xFFFFFFFFu);
    // The step of 7 gives every entry a different value, up to 0xC0DE01B9 at 63, so a store to the
    // wrong place shows up.
    for (uint32_t i = 0; i < 64; ++i) Slot(kVector, tables::kSlotSet, i, 0xC0DE0000u + 7 * i);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(Slot(kVector, tables::kSlotGet, i), 0xC0DE0000u + 7 * i) << i;
    EXPECT_EQ(Slot(kVector, tables::kSlotGet, 64), 0u);
    EXPECT_EQ(Slot(kVector, tables::kSlotCapacity), 64u);
    EXPECT_EQ(fakes_.CallCount(kEnginePrint), 0u);
}

struct SetRefusal {
    const char* name;
    std::vector<uint32_t> entries;
    uint32_t capacity;
    uint32_t index;
    bool past_capacity;  // the two diagnostics
};

class SetOutOfRange : public VectorTest, public testing::WithParamInterface<SetRefusal> {};

TEST_P(SetOutOfRange, StoresNothingAndSaysSo) {
    const SetRefusal& c = GetParam();
    Place(kVector, c.entries, c.capacity);
    std::vector<uint32_t> array_before;
    // Sixteen words reach past the largest capacity, 8, so a store at index 8, the ninth word, is
    // seen as well.
    for (uint32_t i = 0; i < 16; ++i) array_before.push_back(U32(kArray + 4 * i));
    // With no array, index 0 would land on guest word 0.
    const uint32_t zero_before = U32(0);
    test_support::LogFileCapture log;
    Call(&sub_82594718, kVector, c.index, 0x5E75E75Eu);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(U32(kArray + 4 * i), array_before[i]) << i;
    EXPECT_EQ(U32(0), zero_before);
    EXPECT_EQ(Entries(), c.entries);
    const auto prints = fakes_.CallsTo(kEnginePrint);
    // Past the capacity the engine print is called twice, first with format, source and line in r3
    // to r5, then with the text in r3. Between size and capacity it stays quiet and only the log
    // line tells of the refusal.
    if (c.past_capacity) {
        ASSERT_EQ(prints.size(), 2u);
        EXPECT_EQ(static_cast<uint32_t>(prints[0].at_entry.r3), el::kSetRangeFormat);
        EXPECT_EQ(static_cast<uint32_t>(prints[0].at_entry.r4), el::kSetRangeSource);
        EXPECT_EQ(static_cast<uint32_t>(prints[0].at_entry.r5), el::kSetRangeLine);
        EXPECT_EQ(static_cast<uint32_t>(prints[1].at_entry.r3), el::kSetRangeText);
    } else {
        EXPECT_TRUE(prints.empty());
    }
    EXPECT_EQ(test_support::Occurrences(log.Text(), "nothing stored"), 1u) << log.Text();
}

// For 3 entries in 8 places, indexes 3 and 7 bring no engine print and 8 does. Without an array
// the capacity is 0, so index 0 already counts as past it.
INSTANTIATE_TEST_SUITE_P(Cases, SetOutOfRange,
                         testing::Values(SetRefusal{"AtTheSizeBelowTheCapacity", {1, 2, 3}, 8, 3, false},
                                         SetRefusal{"PastTheSizeBelowTheCapacity", {1, 2, 3}, 8, 7, false},
                                         SetRefusal{"AtTheCapacity", {1, 2, 3}, 8, 8, true},
                                         SetRefusal{"AtTheCapacityOfAFullVector", {1, 2, 3, 4}, 4, 4, true},
                                         SetRefusal{"FarPastTheCapacity", {1, 2, 3}, 8, 0xFFFFFFFFu, true},
                                         SetRefusal{"NoArray", {}, 0, 0, true}),
                         [](const testing::TestParamInfo<SetRefusal>& info) { return info.param.name; });

TEST_F(VectorTest, CapacityCountsTheAllocatedEntries) {
    Place(kVector, {}, 0);
    EXPECT_EQ(Call32(&sub_82594290, kVector), 0u);
    Place(kVector, {1, 2, 3}, 8);
    EXPECT_EQ(Call32(&sub_82594290, kVector), 8u);
    // A vector whose end word is stale but whose array is gone has none.
    Put(kVector + el::kVectorFirst, 0);
    // The end word still holds kArray + 32, so the subtraction alone would give a large number; a
    // first word of 0 must be tested on its own.
    EXPECT_EQ(Call32(&sub_82594290, kVector), 0u);
}

TEST_F(VectorTest, ZeroAllThroughSlotTwoKeepsSizeAndCapacity) {
    Place(kVector, {1, 2, 3, 4, 5}, 8);
    Slot(kVector, tables::kSlotZeroAll);
    EXPECT_EQ(Entries(), Zeros(5));
    EXPECT_EQ(Capacity(), 8u);
    // The pattern from Place must still be there: zeroing runs to last, not to end.
    for (uint32_t i = 5; i < 8; ++i) EXPECT_EQ(U32(kArray + 4 * i), 0xDDDD0000u + i) << "past the size";
    // No array: nothing is written, at guest 0 or anywhere.
    Place(kVector, {}, 0);
    // First and last are both 0 here, so a loop that stored before comparing them would hit this
    // word.
    Put(0, 0x99999999u);
    Slot(kVector, tables::kSlotZeroAll);
    EXPECT_EQ(U32(0), 0x99999999u);
}

TEST_F(VectorTest, TheDestructorsFreeTheArrayAndZeroTheWords) {
    struct Destruction {
        const char* name;
        PPCFunc* function;
        uint32_t capacity;
        uint32_t flags;
        std::vector<AllocatorCall> freed;
    };
    // Bit 0 alone decides whether the vector itself is freed, so flags 2 act as 0 and flags 3 as
    // 1. An array is freed whatever the flags are, and before the vector.
    const Destruction cases[] = {
        {"destructor", &sub_825943E0, 4, 0, {{kOperatorDelete, kArray}}},
        {"destructor without an array", &sub_825943E0, 0, 0, {}},
        {"deleting, flags 0", &sub_82594440, 4, 0, {{kOperatorDelete, kArray}}},
        {"deleting, flags 1", &sub_82594440, 4, 1, {{kOperatorDelete, kArray}, {kOperatorDelete, kVector}}},
        {"deleting without an array, flags 3", &sub_82594440, 0, 3, {{kOperatorDelete, kVector}}},
        {"deleting, flags 2", &sub_82594440, 4, 2, {{kOperatorDelete, kArray}}},
    };
    for (const Destruction& c : cases) {
        SCOPED_TRACE(c.name);
        // With capacity 0 the two entries still set last to 8, so the zero expected afterwards is
        // the destructor's work in that case too.
        Place(kVector, {7, 8}, c.capacity);
        Put(kVector + el::kVectorVtable, 0x0BADC1A5u);
        arena_.calls.clear();
        const uint32_t r3 = Call32(c.function, kVector, c.flags);
        if (c.function == &sub_82594440) {
            EXPECT_EQ(r3, kVector);
        }
        EXPECT_EQ(U32(kVector + el::kVectorVtable), tables::kVectorTable);
        EXPECT_EQ(U32(kVector + el::kVectorBody), kAllocatorWord);
        EXPECT_EQ(U32(kVector + el::kVectorFirst), 0u);
        EXPECT_EQ(U32(kVector + el::kVectorLast), 0u);
        EXPECT_EQ(U32(kVector + el::kVectorEnd), 0u);
        EXPECT_EQ(arena_.calls, c.freed);
    }
}

TEST_F(VectorTest, AVectorAndAnArrayAtTheTopOfGuestMemoryWrap) {
    // The vector's last and end words wrap to guest 0 and 4.
    constexpr uint32_t kTopVector = 0xFFFFFFF4u;
    // First is at 0xFFFFFFFC, last at 0 and end at 4, so each field address is a sum cut to 32
    // bits.
    Place(kTopVector, {0x21, 0x22}, 4);
    EXPECT_EQ(U32(0), kArray + 8);
    EXPECT_EQ(Call32(&sub_825946B8, kTopVector, 1), 0x22u);
    EXPECT_EQ(Call32(&sub_82594290, kTopVector), 4u);
    Call(&sub_82594718, kTopVector, 0, 0x31);
    EXPECT_EQ(Entries(kTopVector), (std::vector<uint32_t>{0x31, 0x22}));
    Call(&sub_825946B0, kTopVector, 6);
    EXPECT_EQ(Entries(kTopVector), (std::vector<uint32_t>{0x31, 0x22}));
    EXPECT_EQ(Capacity(kTopVector), 6u);
    // An array of four from 0xFFFFFFF8: entries 2 and 3 are guest 0 and 4.
    constexpr uint32_t kTopArray = 0xFFFFFFF8u;
    // Entries 2 and 3 overwrite the words that kTopVector kept at 0 and 4, so that vector must not
    // be used from here on.
    Place(kVector, {0x41, 0x42, 0x43, 0x44}, 4, kTopArray);
    EXPECT_EQ(Call32(&sub_825946B8, kVector, 3), 0x44u);
    EXPECT_EQ(Call32(&sub_825946B8, kVector, 4), 0u);
    Call(&sub_82594718, kVector, 2, 0x53);
    EXPECT_EQ(U32(0), 0x53u);
    EXPECT_EQ(Call32(&sub_82594290, kVector), 4u);
    // The copy has to follow the old array across the wrap and bring along the 0x53 stored at
    // guest 0.
    Call(&sub_825946B0, kVector, 5);
    EXPECT_EQ(Entries(), (std::vector<uint32_t>{0x41, 0x42, 0x53, 0x44}));
    // Reserve moved the entries to a new block, so the wrapping array is placed again before
    // ZeroAll.
    Place(kVector, {0x41, 0x42, 0x43, 0x44}, 4, kTopArray);
    Call(&sub_82594328, kVector);
    for (uint32_t a : {0xFFFFFFF8u, 0xFFFFFFFCu, 0u, 4u}) EXPECT_EQ(U32(a), 0u) << a;
}

// On the native heap, as the running program has it: the constructor's
// array and a grown one are heap blocks; Reserve and the deleting
// destructor give every block back, the vector's own included.
TEST(VectorOnTheHeap, TheArraysAndTheVectorGoBackToTheNativeHeap) {
    // Built without ListsWorld, because its heap_off_ switch keeps the native heap off for as long
    // as the world lives.
    test_support::GuestImage image;
    test_support::FreshHeap heap(image);
    test_support::WriteEngineClassTables(image, kSpecialLookup);
    auto run = [&](PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        function(ctx, image.base());
        return static_cast<uint32_t>(ctx.r3);
    };
    // The deleting destructor will free this address, so it has to be a block from the matching
    // operator new.
    const uint32_t vector = *memory::crt::OperatorNew(image.base(), el::kVectorSize);
    ASSERT_EQ(run(&sub_82594850, vector, 0xFFFFFFFFu), vector);
    const uint32_t first = image.Read<uint32_t>(vector + el::kVectorFirst);
    EXPECT_TRUE(memory::IsHeapBlock(first));
    // This is the last of the 64 entries, so finding it after the growth shows that the copy went
    // all the way.
    run(&sub_82594718, vector, 63, 0x63636363u);
    run(&sub_825946B0, vector, 100);
    const uint32_t grown = image.Read<uint32_t>(vector + el::kVectorFirst);
    EXPECT_TRUE(memory::IsHeapBlock(grown));
    EXPECT_FALSE(memory::IsHeapBlock(first)) << "the old array went back";
    EXPECT_EQ(run(&sub_825946B8, vector, 63), 0x63636363u);
    EXPECT_EQ(run(&sub_82594290, vector), 100u);
    EXPECT_EQ(run(&sub_82594440, vector, 1), vector);
    EXPECT_FALSE(memory::IsHeapBlock(grown));
    EXPECT_FALSE(memory::IsHeapBlock(vector));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_lists_test
