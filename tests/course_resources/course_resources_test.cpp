// The record of the course's three shared-model slots: creation once, with
// the value vector from the title's float; a failed creation; acquiring a
// slot (twice: one read, count 2, the same model), releasing it twice, slot
// 3 and a number past it; the loaded test as a table; the value vector
// before and after acquisitions; a slot's whole load through its request
// and the model built from the packed resource; destruction through the
// class table with the slots released and the record freed; the deleting
// destructors by their flags; a record and its block ending at 2^32. Both
// title-word sets.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "course_resources/course_world.h"
#include "game_data/orphan_reads.h"
#include "memory/native_heap.h"
#include "support/packed_table.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_world;

// The per-slot sizes in SetUp start here and step by 0x100, giving 0x2000, 0x2100 and 0x2200, so a
// size taken from the wrong slot shows up in the buffer request.
constexpr uint32_t kSize = 0x2000;
constexpr uint32_t kVariant = 0x0000A5C3u;

class CourseResources : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override {
        // The slots' resource ids are consecutive, so slot n loads id kFirstResource + n. An id
        // without an entry in the map gets size 0 from the fake archive.
        for (uint32_t n = 0; n < 3; ++n) w.sizes[cr::kFirstResource + n] = kSize + 0x100 * n;
    }
    void TearDown() override { game_data::orphan_reads::Clear(); }

    // Slot and variant go in r4 and r5 after the record in r3. The answer is the address of the
    // slot's model, or 0 for a bad slot number or a failed allocation.
    uint32_t Acquire(uint32_t slot, uint32_t variant = kVariant, uint32_t record = kRecord) {
        return static_cast<uint32_t>(w.Run(&__imp__sub_820F0EB8, record, slot, variant).r3);
    }
    void Release(uint32_t slot, uint32_t record = kRecord) { w.Run(&__imp__sub_820F0A90, record, slot); }
    uint32_t AllLoaded(uint32_t record = kRecord) {
        return static_cast<uint32_t>(w.Run(&__imp__sub_820F07D8, record).r3);
    }
    // Read from the constant set under test, so the expectation follows whichever set the case
    // runs on. It is kept as raw bits because the vectors are compared word by word.
    uint32_t OneBits() const { return std::bit_cast<uint32_t>(w.K(0x82000A30u)); }
    // The value vector of a record or a model, as four words.
    std::vector<uint32_t> Words(uint32_t at) const {
        return {w.Word(at), w.Word(at + 4), w.Word(at + 8), w.Word(at + 12)};
    }

    World w{GetParam()};
};

TEST_P(CourseResources, CreateMakesTheRecordOnceWithItsValueVector) {
    w.Run(&__imp__sub_820F1038);
    const uint32_t record = w.Word(cr::kGlobal);
    ASSERT_NE(record, 0u);
    EXPECT_EQ(w.Differs({Expect("pages", fn::kVirtualAlloc, {0, cr::kSize, cr::kAllocType, cr::kProtection},
                                sites::kNewAllocRecord)}),
              "");
    EXPECT_EQ(w.Word(record), cr::kVtableWord);
    for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(w.Slot(record, n), 0u);
    EXPECT_EQ(Words(record + cr::kValue), std::vector<uint32_t>(4, OneBits()));
    // The getter answers the global's content, so it agrees with the word read directly above.
    EXPECT_EQ(static_cast<uint32_t>(w.Run(&__imp__sub_820F0E50).r3), record);
    w.ClearLog();
    // With the global already set, a second creation must keep the record and make no recorded
    // call at all, not even an allocation.
    w.Run(&__imp__sub_820F1038);
    EXPECT_EQ(w.Word(cr::kGlobal), record);
    EXPECT_TRUE(w.Log().empty());
}

TEST_P(CourseResources, AFailedCreationLeavesNoRecord) {
    // Zero is a real answer here, unlike an empty optional: the page allocation fails, the global
    // stays 0 and exactly one attempt is logged.
    w.alloc_answer = 0;
    w.Run(&__imp__sub_820F1038);
    EXPECT_EQ(w.Word(cr::kGlobal), 0u);
    EXPECT_EQ(static_cast<uint32_t>(w.Run(&__imp__sub_820F0E50).r3), 0u);
    EXPECT_EQ(w.LogOf(fn::kVirtualAlloc).size(), 1u);
    w.ClearLog();
    w.Run(&__imp__sub_820F1078);
    EXPECT_TRUE(w.Log().empty()) << "nothing to destroy";
}

TEST_P(CourseResources, ASlotAcquiredTwiceIsOneReadOfItsResourceAndOneModel) {
    for (uint32_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        // Each pass constructs the record anew at the same address, so the slot under test is the
        // only one occupied.
        w.Construct();
        w.ClearLog();
        const uint32_t first = Acquire(slot, kVariant);
        const uint32_t block = w.Slot(kRecord, slot);
        ASSERT_NE(block, 0u);
        // The caller gets a pointer into the block, not a separate allocation. Tests that need the
        // block from a model subtract crb::kModel again.
        EXPECT_EQ(first, block + crb::kModel);
        // Buffer address and handle are picked at run time by the heap and the counter, so they
        // are read back here and then matched against the arguments of the read.
        const RequestWords request = w.Request(block + crb::kRequest);
        // The model exists and has its variant before the read is queued. The size must be known
        // before the buffer is allocated: for slot 2 that is 0x2200 bytes. The read carries the
        // request's address as its argument, which is how the completion finds its way back.
        EXPECT_EQ(
            w.Differs(
                {Expect("block", fn::kVirtualAlloc, {0, crb::kSize, cr::kAllocType, cr::kProtection}, sites::kNewAlloc),
                 Expect("model", fn::kModelConstruct, {first}, sites::kNewModel),
                 Expect("variant", fn::kSetEntryValues, {first, kVariant, 0xFFFFFFFFu}, sites::kAcquireBaseValuesNew),
                 Expect("size", fn::kResourceSize, {cr::kFirstResource + slot}, sites::kStartSize),
                 Expect("buffer", fn::kVirtualAlloc, {0, kSize + 0x100 * slot, cr::kAllocType, 4}, sites::kStartAlloc),
                 Expect("read", fn::kResourceById,
                        {cr::kFirstResource + slot, request.buffer, fn::kOnComplete, block + crb::kRequest, 0, 0},
                        sites::kStartQueue)}),
            "");
        // State 1 means the read is queued and owns 1 that the buffer belongs to the request. Two
        // callbacks are chained: the archive calls kOnComplete with the request, and the request
        // then calls kOnLoaded with the block.
        EXPECT_EQ(request, (RequestWords{lr::kVtableWord, cr::kFirstResource + slot, request.handle, 1, request.buffer,
                                         kSize + 0x100 * slot, 1, fn::kOnLoaded, block}))
            << Describe(request);
        EXPECT_EQ(w.Word(block + crb::kCount), 1u);
        w.ClearLog();
        // A different variant shows that sharing still changes the model: the latest caller's
        // variant replaces the earlier one for all holders, while no second block, model or read
        // is made.
        const uint32_t second = Acquire(slot, kVariant + 1);
        EXPECT_EQ(second, first);
        EXPECT_EQ(w.Word(block + crb::kCount), 2u);
        EXPECT_EQ(w.Differs({Expect("variant", fn::kSetEntryValues, {first, kVariant + 1, 0xFFFFFFFFu},
                                    sites::kAcquireBaseValuesShared)}),
                  "");
        EXPECT_EQ(w.Word(first + shared_model::kSelectedValue), kVariant + 1);
        EXPECT_EQ(Words(first + shared_model::kScale), std::vector<uint32_t>(4, OneBits()));
    }
}

TEST_P(CourseResources, ASlotReleasedTwiceIsFreedOnceAndThenEmpty) {
    w.Construct();
    const uint32_t model = Acquire(1);
    const uint32_t block = model - crb::kModel;
    // The request lives inside the block, so its handle and buffer have to be copied before the
    // release frees those pages.
    const RequestWords request = w.Request(block + crb::kRequest);
    w.ClearLog();
    Release(1);
    EXPECT_EQ(w.Slot(kRecord, 1), 0u);
    // The read is withdrawn before its buffer goes away, and the model is destructed before the
    // block, since it lies inside it. The default cancel answer of 1 means the read had not
    // started.
    EXPECT_EQ(w.Differs({Expect("withdraw", fn::kArchiveCancel, {request.handle}, sites::kCancelArchive),
                         Expect("buffer", fn::kVirtualFree, {request.buffer, 0, cr::kRelease}, sites::kFreeBlockFree),
                         Expect("model", fn::kModelDestruct, {model}, sites::kFreeEntryModel),
                         Expect("block", fn::kVirtualFree, {block, 0, cr::kRelease}, sites::kFreeBlockFree)}),
              "");
    EXPECT_FALSE(memory::IsPages(block));
    EXPECT_FALSE(memory::IsPages(request.buffer));
    w.ClearLog();
    // The slot word is 0 by now, so the extra release finds nothing to count down and makes no
    // call.
    Release(1);
    EXPECT_TRUE(w.Log().empty());
    // The next acquisition starts a fresh load.
    EXPECT_NE(Acquire(1), 0u);
    EXPECT_EQ(w.LogOf(fn::kResourceById).size(), 1u);
}

TEST_P(CourseResources, ASharedSlotIsFreedByItsLastRelease) {
    w.Construct();
    Acquire(2);
    Acquire(2);
    // The first release only lowers the count from 2 to 1. Block and model stay until the count
    // reaches 0.
    Release(2);
    EXPECT_NE(w.Slot(kRecord, 2), 0u);
    EXPECT_EQ(w.Word(w.Slot(kRecord, 2) + crb::kCount), 1u);
    EXPECT_TRUE(w.LogOf(fn::kModelDestruct).empty());
    Release(2);
    EXPECT_EQ(w.Slot(kRecord, 2), 0u);
    EXPECT_EQ(w.LogOf(fn::kModelDestruct).size(), 1u);
}

TEST_P(CourseResources, NoSlotNumbersDoNothing) {
    w.Construct();
    // 3 is the first number past the slots. The two large values are negative when read as signed,
    // so a signed "less than 3" test would let them through.
    for (uint32_t slot : {3u, 4u, 0x80000000u, 0xFFFFFFFFu}) {
        w.ClearLog();
        EXPECT_EQ(Acquire(slot), 0u) << slot;
        Release(slot);
        EXPECT_TRUE(w.Log().empty()) << slot;
    }
    for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(w.Slot(kRecord, n), 0u);
    EXPECT_EQ(w.Word(kRecord + cr::kSize), 0u) << "nothing past the record";
}

TEST_P(CourseResources, AFailedBlockLeavesTheSlotEmptyForTheNextTry) {
    w.Construct();
    // Every allocation fails until the reset below, which hands the answers back to the heap. The
    // slot must stay 0 meanwhile, or the second try would take a half-made block for a shared one.
    w.alloc_answer = 0;
    EXPECT_EQ(Acquire(0), 0u);
    EXPECT_EQ(w.Slot(kRecord, 0), 0u);
    EXPECT_TRUE(w.LogOf(fn::kResourceById).empty());
    w.alloc_answer.reset();
    EXPECT_NE(Acquire(0), 0u);
}

// The loaded test: each slot empty, queued (not built) or built.
struct Loaded {
    const char* name;
    int slots[3];  // -1 empty, 0 not built, 1 built
    uint32_t answer;
};

class AllLoadedCases : public testing::TestWithParam<std::tuple<ConstantSet, Loaded>> {};

TEST_P(AllLoadedCases, AnswerWhetherEveryOccupiedSlotIsBuilt) {
    const Loaded c = std::get<1>(GetParam());
    World w{std::get<0>(GetParam())};
    w.Construct();
    for (uint32_t n = 0; n < 3; ++n) {
        // A skipped slot keeps the 0 that construction gave it.
        if (c.slots[n] < 0) continue;
        // No load is run: the blocks are bare addresses 0x49000000, 0x49001000 and 0x49002000,
        // with just the built word written.
        const uint32_t block = 0x49000000u + 0x1000u * n;
        w.Put(kRecord + cr::Slot(n), block);
        w.Put(block + crb::kBuilt, c.slots[n] == 1 ? 1u : 0u);
    }
    EXPECT_EQ(static_cast<uint32_t>(w.Run(&__imp__sub_820F07D8, kRecord).r3), c.answer);
}

// Empty slots don't count against the answer, so a record with none occupied answers 1.
// GapThenBuilt has empty slots ahead of a built one, and the two cases with a single unbuilt slot
// at either end show that the first and last slots are both looked at.
const Loaded kLoaded[] = {
    {"NoSlot", {-1, -1, -1}, 1},      {"OneQueued", {-1, 0, -1}, 0},  {"OneBuilt", {1, -1, -1}, 1},
    {"AllBuilt", {1, 1, 1}, 1},       {"LastNotBuilt", {1, 1, 0}, 0}, {"FirstNotBuilt", {0, 1, 1}, 0},
    {"GapThenBuilt", {-1, -1, 1}, 1},
};

// Two constant sets times seven cases give fourteen tests, with names such as NoSlotPlausible.
INSTANTIATE_TEST_SUITE_P(Cases, AllLoadedCases,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::ValuesIn(kLoaded)),
                         CaseName<Loaded>);

TEST_P(CourseResources, SetValueBeforeAnyAcquisitionGoesIntoTheNextModel) {
    w.Construct();
    constexpr uint32_t kVector = 0x48002000u;
    // As single floats these are 0.5, about -3.14159, a NaN with a payload bit and the smallest
    // denormal. Comparing words proves a bit-exact copy; a float comparison would fail on the NaN,
    // which never equals itself.
    const uint32_t values[] = {0x3F000000u, 0xC0490FDBu, 0x7FC00001u, 0x00000001u};
    for (uint32_t k = 0; k < 4; ++k) w.Put(kVector + 4 * k, values[k]);
    w.Run(&__imp__sub_820F0F00, kRecord, kVector);
    EXPECT_EQ(Words(kRecord + cr::kValue), std::vector<uint32_t>(values, values + 4));
    EXPECT_TRUE(w.Log().empty());
    // The model did not exist when the vector was set, so it can only have received it from the
    // record.
    const uint32_t model = Acquire(0);
    EXPECT_EQ(Words(model + shared_model::kScale), std::vector<uint32_t>(values, values + 4));
}

TEST_P(CourseResources, SetValueReachesEveryPresentModel) {
    w.Construct();
    // Slot 1 stays empty between the two, so the update has to step over a gap and go on.
    const uint32_t model0 = Acquire(0), model2 = Acquire(2);
    constexpr uint32_t kVector = 0x48002000u;
    for (uint32_t k = 0; k < 4; ++k) w.Put(kVector + 4 * k, 0x40100000u + k);
    w.Run(&__imp__sub_820F0F00, kRecord, kVector);
    const std::vector<uint32_t> want = {0x40100000u, 0x40100001u, 0x40100002u, 0x40100003u};
    EXPECT_EQ(Words(model0 + shared_model::kScale), want);
    EXPECT_EQ(Words(model2 + shared_model::kScale), want);
    EXPECT_EQ(Words(kRecord + cr::kValue), want);
}

// A slot's load end to end: the read completes through the request, the
// model's three requests borrow the pieces, the model is built and given the
// variant, and the loaded test answers 1.
TEST_P(CourseResources, ACompletedReadBuildsTheModelFromThreePieces) {
    w.Construct();
    test_support::PackedTable table;
    table.AddWords({0x11111111u, 0x22222222u});
    table.AddWords({0x33333333u});
    table.AddWords({0x44444444u, 0x55555555u, 0x66666666u});
    const std::vector<uint8_t> bytes = table.Bytes();
    // This replaces the size from SetUp and must come before the acquisition, which asks for the
    // size when it allocates the buffer.
    w.sizes[cr::kFirstResource + 1] = table.Size();
    const uint32_t model = Acquire(1, 7);
    const uint32_t block = model - crb::kModel;
    Acquire(1, 9);  // the variant the completion applies
    const RequestWords request = w.Request(block + crb::kRequest);
    // The fake archive only hands out a handle and never delivers data, so the test fills the
    // buffer itself.
    w.image.WriteBytes(request.buffer, bytes);
    EXPECT_EQ(AllLoaded(), 0u);
    // Recorded and then really run, because the build fake copies the three piece requests and
    // they must already hold their pieces.
    w.Fake(fn::kSetLoaded, [](PPCContext& ctx, uint8_t* base) { __imp__sub_820F0BF0(ctx, base); });
    w.ClearLog();
    // The archive's completion is called by hand with handle, buffer, size and the request.
    // Everything after it, through to the build, happens within this one call.
    w.Run(&__imp__sub_820F0C20, request.handle, request.buffer, table.Size(), block + crb::kRequest);
    EXPECT_EQ(w.Request(block + crb::kRequest).state, 2u);
    std::vector<test_support::ExpectedCall> want;
    // The pieces are 8, 4 and 12 bytes long, and each request gets the address of its own piece
    // inside the one loaded buffer.
    for (uint32_t i = 0; i < 3; ++i)
        want.push_back(Expect("piece", fn::kSetLoaded,
                              {model + crb::kPieceRequests[i], request.buffer + table.OffsetOf(i), 0},
                              sites::kOnLoadedSetLoaded[i]));
    want.push_back(Expect("build", fn::kModelBuild, {model, 1}, sites::kOnLoadedBuild));
    want.push_back(Expect("variant", fn::kSetEntryValues, {model, 9, 0xFFFFFFFFu}, sites::kOnLoadedValues));
    EXPECT_EQ(w.Differs(want), "");
    ASSERT_EQ(w.builds.size(), 1u);
    // Id and handle remain kNone because nothing was read for these requests, yet state 2 marks
    // them loaded. Owns 0 keeps them from claiming memory that belongs to the block's request.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(w.builds[0].requests[i], (RequestWords{lr::kVtableWord, lr::kNone, lr::kNone, 2,
                                                         request.buffer + table.OffsetOf(i), 0, 0, 0, 0}))
            << i << ": " << Describe(w.builds[0].requests[i]);
    EXPECT_EQ(AllLoaded(), 1u);
}

TEST_P(CourseResources, DestroyRunsTheDestructorThroughTheClassTableAndFreesTheRecord) {
    w.Run(&__imp__sub_820F1038);
    const uint32_t record = w.Word(cr::kGlobal);
    Acquire(0, kVariant, record);
    Acquire(2, kVariant, record);
    Acquire(2, kVariant, record);  // two holders: survives the destruction
    const uint32_t kept = w.Slot(record, 2);
    std::vector<uint32_t> tables_seen;
    // Notes the record's class table at the moment the slots are released, then runs the real
    // body. The base table is expected, as the destructor has already moved on to the base part of
    // the object.
    w.Fake(fn::kReleaseAll, [&](PPCContext& ctx, uint8_t* base) {
        tables_seen.push_back(w.Word(static_cast<uint32_t>(ctx.r3)));
        __imp__sub_820F0AD8(ctx, base);
    });
    w.ClearLog();
    w.Run(&__imp__sub_820F1078);
    EXPECT_EQ(w.Word(cr::kGlobal), 0u);
    EXPECT_FALSE(memory::IsPages(record));
    EXPECT_EQ(tables_seen, std::vector<uint32_t>{cr::kBaseVtableWord});
    // Destruction takes one holder from each occupied slot: slot 0 goes from 1 to 0 and loses its
    // model, slot 2 goes from 2 to 1 and keeps its block.
    EXPECT_EQ(w.LogOf(fn::kModelDestruct).size(), 1u);
    EXPECT_TRUE(memory::IsPages(kept)) << "a slot with another holder is not freed";
    EXPECT_TRUE(w.LogOf(fn::kOperatorDelete).empty()) << "flags 0: no delete";
}

TEST_P(CourseResources, TheDeletingDestructorsFreeByFlagBitZero) {
    for (const auto& [body, site, full] : {std::tuple{&__imp__sub_820F0FE0, sites::kDestructFree, true},
                                           std::tuple{&__imp__sub_820F0BA0, sites::kDeleteBaseFree, false}}) {
        // Only bit 0 counts: 1 and 3 delete, 0 and 2 do not.
        for (uint32_t flags : {0u, 1u, 2u, 3u}) {
            w.Construct();
            w.ClearLog();
            EXPECT_EQ(static_cast<uint32_t>(w.Run(body, kRecord, flags).r3), kRecord);
            std::vector<test_support::ExpectedCall> want;
            if ((flags & 1) != 0) want.push_back(Expect("delete", fn::kOperatorDelete, {kRecord}, site));
            EXPECT_EQ(w.Differs(want), "") << "flags " << flags << (full ? " full" : " base");
            // The record can still be read after a delete because the fake operator delete only
            // records the call. Both destructors leave the root class table behind.
            EXPECT_EQ(w.Word(kRecord), cr::kRootVtableWord);
        }
    }
}

// The record's value vector and the block's built flag are the last words
// of the window in turn.
TEST_P(CourseResources, ARecordOrABlockEndingAtTheTopOfTheWindow) {
    // This is 2^32 minus the size, written so that it stays within 32 bits. A structure of 0x20
    // bytes would start at 0xFFFFFFE0, and its end, computed as start plus size, would wrap to 0.
    constexpr uint32_t kTopRecord = 0xFFFFFFFFu - cr::kSize + 1;
    constexpr uint32_t kTopBlock = 0xFFFFFFFFu - crb::kSize + 1;
    for (const auto& [record, block] : {std::pair{kTopRecord, 0x4B000000u}, std::pair{kRecord, kTopBlock}}) {
        SCOPED_TRACE(record);
        w.Construct(record);
        EXPECT_EQ(Words(record + cr::kValue), std::vector<uint32_t>(4, OneBits()));
        // The size in r4 tells the two allocations apart: the block gets the chosen address, the
        // read buffer 0x4C000000.
        w.Fake(fn::kVirtualAlloc, [block = block](PPCContext& ctx, uint8_t*) {
            ctx.r3 = static_cast<uint32_t>(ctx.r4) == crb::kSize ? block : 0x4C000000u;
        });
        // These addresses did not come from the heap, so freeing is only recorded here.
        w.Fake(fn::kVirtualFree);
        w.ClearLog();
        const uint32_t model = Acquire(2, kVariant, record);
        EXPECT_EQ(model, block + crb::kModel);
        EXPECT_EQ(w.Slot(record, 2), block);
        EXPECT_EQ(Words(model + shared_model::kScale), std::vector<uint32_t>(4, OneBits()));
        EXPECT_EQ(w.Request(block + crb::kRequest).buffer, 0x4C000000u);
        EXPECT_EQ(AllLoaded(record), 0u);
        // Set by hand in place of a completed load, to have the loaded test read the last word of
        // the block.
        w.Put(block + crb::kBuilt, 1);
        EXPECT_EQ(AllLoaded(record), 1u);
        Release(2, record);
        EXPECT_EQ(w.Slot(record, 2), 0u);
        ASSERT_FALSE(w.LogOf(fn::kVirtualFree).empty());
        // The buffer is freed first, so the block's address is in the last call.
        EXPECT_EQ(w.LogOf(fn::kVirtualFree).back().r[0], block);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, CourseResources, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
