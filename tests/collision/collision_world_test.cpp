// The collision world: creation with its arrays and lists, the hit buffers'
// reallocation, the reset (translated against native, the guest stack below
// r1 included), the teardown (translated against native on fresh heaps, the
// blocks freed compared too), the ground callback's pass-through, and the
// guards: a failed allocation ends the title, a storage word is refused, an
// operation without a world changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "car_physics/collision_surfaces.h"
#include "car_physics/collision_world.h"
#include "car_physics/flags.h"
#include "collision/collision_shape.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/text_count.h"
#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScratchMask;

constexpr uint32_t kHalfBits = 0x3EF00000u;  // kHalf, what the surface reset stores for A and C

// The native-versus-translated comparison of creation masks two stack frames, the outer one this
// many bytes deep, so the next frame's entry starts at 144 where the first one ends.
constexpr uint32_t kWorldFrame = 144;
// Lies 0x2000 bytes above the spot the constructor test uses for its 320-byte object, so the two
// scratch areas do not overlap.
constexpr uint32_t kScratchRecords = kScratch + 0x8000u;

// The expected order of a list that runs through the object array from its start: Iota(3) is {0,
// 1, 2}, and Iota(0) is empty.
std::vector<uint32_t> Iota(uint32_t n) {
    std::vector<uint32_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

// Checks the words at +12, +28 and +44 of each record and stops at the first mismatch. ASSERT
// returns from this helper alone, so the calling test carries on with its other checks.
void ExpectRecordsFilled(const GuestImage& image, uint32_t block, uint32_t records, const char* what) {
    for (uint32_t r = 0; r < records; ++r)
        for (uint32_t word : {12u, 28u, 44u})
            ASSERT_EQ(image.Read<uint32_t>(block + r * cw::kRecordSize + word), kFillBits) << what << " " << r;
}

// The course's world: every size, list and word the issue names.
TEST_F(WorldTest, CreateOfTheCoursesWorldLaysOutEveryArray) {
    // The sizes expected below follow from these counts: 16 + 50 * 320 = 16016 for the objects,
    // 1000 * 32 = 32000 for the pairs, 100 * 80 = 8000 for the contacts. The hit block does not
    // depend on them: 2 * 32 * 80 = 5120.
    const PPCContext ctx = Create(image_.base(), 50, 1000, 100);
    const uint32_t world = World();
    ASSERT_NE(world, 0u);
    EXPECT_TRUE(memory::IsHeapBlock(world));
    EXPECT_EQ(memory::Size(world), cw::kWorldSize);
    // The field points at the first object, 16 bytes into its block. Heap queries need the start
    // of the block, so 16 has to be taken off before asking for its size or reading the count
    // word.
    const uint32_t objects = Field(cw::kObjects);
    EXPECT_EQ(memory::Size(objects - 16), 16016u);
    EXPECT_EQ(W(objects - 16), 50u) << "the count word";
    EXPECT_EQ(memory::Size(Field(cw::kPairs)), 32000u);
    EXPECT_EQ(memory::Size(Field(cw::kContacts)), 8000u);
    EXPECT_EQ(memory::Size(Field(cw::kHitBuffer)), 5120u);
    // The hit and merge buffers share one block: 32 records of 80 bytes, 2560 in all, and then the
    // merge half. That is why 64 records are checked from the hit buffer's start and the merge
    // buffer is no block of its own.
    EXPECT_EQ(Field(cw::kMergeBuffer), Field(cw::kHitBuffer) + 2560u);
    ExpectRecordsFilled(image_, Field(cw::kHitBuffer), 64, "hit record");
    ExpectRecordsFilled(image_, Field(cw::kContacts), 100, "contact");

    EXPECT_EQ(List(cw::kFreeObjects), Iota(50));
    EXPECT_EQ(Field(cw::kActiveObjects), 0u);
    const std::vector<std::pair<uint32_t, uint32_t>> words = {
        {cw::kStorage, 0},          {cw::kFloat4, kFloat4Bits}, {cw::kCallback, cw::kDefaultGroundCallback},
        {cw::kObjectCount, 50},     {cw::kActiveCount, 0},      {cw::kPairCapacity, 1000},
        {cw::kPairCount, 0},        {cw::kContactCapacity, 100}, {cw::kContactCount, 0},
        {cw::kStepping, 0},         {cw::kHitRecords, 32},
    };
    for (const auto& [offset, value] : words) EXPECT_EQ(Field(offset), value) << "world +" << offset;
    EXPECT_EQ(W(cw::kWallQueryGlobal), cw::kDefaultWallQuery);
    EXPECT_EQ(W(cw::kGroundQueryGlobal), cw::kDefaultGroundQuery);
    // Every object constructed: its table word and the zero's bits in its w words.
    for (uint32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(W(Object(i)), cw::kObjectVtable) << i;
        for (uint32_t w : {172u, 188u, 220u, 316u}) EXPECT_EQ(W(Object(i) + w), kFillBits) << i << " +" << w;
    }
    EXPECT_EQ(W(0x826C2DFCu), kHalfBits) << "the default surfaces restored";
    // Creation leaves the surface reset's result in r3 and not the new world's address, so the
    // world is looked up through World() and not taken from the call.
    EXPECT_EQ(ctx.r3, car_physics::kSurfacesObject);
}

// The native constructor and surface reset against the all-translated run.
TEST_F(WorldTest, CreateLeavesTheSameWordsWithNativeAndTranslatedCallees) {
    // A count of 1 gives an array with a first object and no second one, and a count of 0 gives
    // the 16-byte header alone, so the loops that construct and link objects are also compared
    // where they have nothing to do.
    for (const uint32_t objects : {50u, 1u, 0u}) {
        SCOPED_TRACE(objects);
        const ScratchMask mask = ph::FrameWords(kEntryR1, {{0, kWorldFrame, 48}, {kWorldFrame, 96, 8}});
        // World fields and list links hold heap addresses, so the two runs can match word for word
        // only when both start from a heap in the same state.
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap_, image_, CreateCall(objects, 7, 3),
                                                                    &sub_820B8D30, FLAGS_native_car_physics_storage_(),
                                                                    mask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
}

TEST_F(WorldTest, TheConstructorWritesTheSameWordsOnBothForms) {
    const uint32_t object = kScratch + 0x6000u;
    // Each word starts with a different value, so a word that one form writes and the other leaves
    // alone shows up as a difference, and a word copied from the wrong offset does too.
    for (uint32_t k = 0; k < cw::kObjectSize; k += 4) image_.Write<uint32_t>(object + k, 0x77000000u + k);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = object;
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820B7AE8, FLAGS_native_car_physics_storage_(),
                                                    ph::FrameWords(kEntryR1, {{0, 96, 8}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, object);
}

struct ReallocateCase {
    const char* name;
    uint32_t records;
};

class Reallocation : public WorldTest, public testing::WithParamInterface<ReallocateCase> {};

// The course sizes the buffers with 32 after Create: the first block is
// freed, a new one taken.
TEST_P(Reallocation, FreesTheOldHitBlockAndTakesOneOfTwiceTheRecords) {
    // n counts the records of one half. The block holds a hit half and a merge half, so it is
    // sized for 2 * n records.
    const uint32_t n = GetParam().records;
    Create(image_.base(), 4, 6, 2);
    const uint32_t old_block = Field(cw::kHitBuffer);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = n;
    sub_820B9198(ctx, image_.base());
    const uint32_t block = Field(cw::kHitBuffer);
    ASSERT_TRUE(memory::IsHeapBlock(block));
    // Freed: gone from the heap, or handed out again as the new block.
    EXPECT_TRUE(block == old_block || !memory::IsHeapBlock(old_block));
    // For n = 32 this is 5120 and for n = 5 it is 800. For n = 0 the request is for no bytes, yet
    // a block is still taken, and the heap reports its size as 1.
    EXPECT_EQ(memory::Size(block), std::max(2 * n * 80, 1u));
    EXPECT_EQ(Field(cw::kHitRecords), n);
    // With n = 0 both buffers start at the same address, the start of the block; with n = 5 the
    // merge half starts 400 bytes in.
    EXPECT_EQ(Field(cw::kMergeBuffer), block + n * 80);
    ExpectRecordsFilled(image_, block, 2 * n, "hit record");
}

INSTANTIATE_TEST_SUITE_P(Counts, Reallocation,
                         testing::Values(ReallocateCase{"TheCoursesThirtyTwo", 32}, ReallocateCase{"Five", 5},
                                         ReallocateCase{"None", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reset: the counts and lists as Create left them, on both forms.
struct ResetCase {
    const char* name;
    uint32_t objects;
    std::vector<uint32_t> active;
};

class Resetting : public WorldTest, public testing::WithParamInterface<ResetCase> {};

// Dirties the state that the reset must restore, compares the two forms, and then runs the reset
// on the test's own image to check what the resulting words mean.
TEST_P(Resetting, ReturnsEveryObjectToTheFreeListInArrayOrderOnBothForms) {
    const ResetCase& c = GetParam();
    Create(image_.base(), c.objects, 9, 4);
    // Taking objects in a scattered order leaves the free list and the active list out of array
    // order, so a reset that merely joined the two lists would fail the order check below.
    for (uint32_t i : c.active) Activate({i});
    // Each count gets its own nonzero value, so a field the reset skips keeps a recognisable
    // number. The capacities and buffer addresses are left as Create wrote them.
    for (uint32_t offset : {cw::kPairCount, cw::kContactCount, cw::kStepping, cw::kHitRecords})
        image_.Write<uint32_t>(World() + offset, 0x11u + offset);
    // Marks a word inside each object. The reset must relink the objects without constructing them
    // again or clearing them, and these marks have to survive it.
    for (uint32_t i = 0; i < c.objects; ++i) image_.Write<uint32_t>(Object(i) + 244, 0xA0000000u + i);
    for (uint32_t e = 0x826C2DF0u; e <= 0x826C2E2Cu; e += 4) image_.Write<uint32_t>(e, 0x5E000000u + e);
    const uint32_t hits = Field(cw::kHitBuffer), merge = Field(cw::kMergeBuffer);

    PPCContext ctx = MakeContext(kEntryR1);
    ctx.fp_control |= 0x8040u;
    const auto outcome = test_support::RunBothForms(image_, ctx, &sub_820B85E8, FLAGS_native_car_physics_storage_(),
                                                    ph::FrameWords(kEntryR1, {{0, 96, 8}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, car_physics::kSurfacesObject);

    // The comparison above ran on copies, so this image still holds the dirtied state. The reset
    // has to be run here before Field, List and W can see its result.
    sub_820B85E8(ctx, image_.base());
    EXPECT_EQ(Field(cw::kFreeObjects), Field(cw::kObjects));
    // With no objects the free head still holds the array's address, as the line above requires,
    // but no object lies there. Walking the list would read beyond the header, so the walk is left
    // out.
    if (c.objects != 0) { EXPECT_EQ(List(cw::kFreeObjects), Iota(c.objects)); }
    EXPECT_EQ(Field(cw::kActiveObjects), 0u);
    for (uint32_t offset : {cw::kActiveCount, cw::kPairCount, cw::kContactCount, cw::kStepping})
        EXPECT_EQ(Field(offset), 0u) << "+" << offset;
    // The count goes back to 32 while both buffer addresses stay as they were: the reset writes
    // the number and allocates nothing.
    EXPECT_EQ(Field(cw::kHitRecords), 32u);
    EXPECT_EQ(Field(cw::kHitBuffer), hits);
    EXPECT_EQ(Field(cw::kMergeBuffer), merge);
    for (uint32_t i = 0; i < c.objects; ++i) EXPECT_EQ(W(Object(i) + 244), 0xA0000000u + i) << "the object's own word";
    EXPECT_EQ(W(0x826C2DFCu), kHalfBits);
}

// EveryOneActive starts the reset from an empty free list, AllFree from an empty active list, and
// NoObjects has neither, so each end of the relinking is met without any objects to work on.
INSTANTIATE_TEST_SUITE_P(
    Worlds, Resetting,
    testing::Values(ResetCase{"AllFree", 50, {}}, ResetCase{"SevenActive", 50, {49, 0, 7, 8, 31, 30, 12}},
                    ResetCase{"EveryOneActive", 3, {1, 2, 0}}, ResetCase{"NoObjects", 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The frames of the all-translated teardown: Destroy, the objects' deleting
// destructor, the shape record's destructor and the copies' slot 0.
ScratchMask DestroyFrames() {
    // Each entry begins with the depth below the entry r1 and the frame's size, and the frames
    // follow one another: 0 + 96 = 96, 96 + 112 = 208, 208 + 112 = 320. Changing one size moves
    // the start of those after it.
    return ph::FrameWords(kEntryR1, {{0, 96, 8}, {96, 112, 24}, {208, 112, 16}, {320, 96, 16}});
}

// What the heap holds after a teardown: which of the world's blocks are
// still allocated, and the block the next request would get.
struct HeapView {
    // One answer per entry of WorldBlocks::addresses, in the same order, so index 4 is the hit
    // block and the placed copies start at index 5.
    std::vector<bool> allocated;
    // Stays 0 when the allocation fails. Equal values from two runs show that the frees left the
    // allocator ready to hand out the same block.
    uint32_t next = 0;
    bool operator==(const HeapView&) const = default;
};

// Remembers the addresses of a world's blocks so that they can still be asked about after the
// teardown. Of must run before the teardown, which clears the world's global word and its array
// pointers.
struct WorldBlocks {
    std::vector<uint32_t> addresses;
    static WorldBlocks Of(uint8_t* base) {
        WorldBlocks b;
        const uint32_t w = WorldTest::WorldOf(base);
        auto word = [&](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
        // The order is relied on by the tests: world, object array, pairs, contacts, hit block.
        // The object entry is the block's start and not the first object, hence the 16 taken off.
        b.addresses = {w, word(w + cw::kObjects) - 16, word(w + cw::kPairs), word(w + cw::kContacts),
                       word(w + cw::kHitBuffer)};
        const uint32_t objects = word(w + cw::kObjects);
        // The words at +36 and +40 of an object point to its placed copies. Objects without copies
        // hold 0 there and add nothing, so the length of the list depends on how many records were
        // set up.
        for (uint32_t i = 0; i < word(w + cw::kObjectCount); ++i)
            for (uint32_t copy : {36u, 40u})
                if (uint32_t c = word(objects + i * cw::kObjectSize + copy); c != 0) b.addresses.push_back(c);
        return b;
    }
    // Not a pure query: it allocates a block from the heap it looks at. Call it once per run,
    // after the teardown, or the next answer will differ.
    HeapView View(uint8_t* base) const {
        HeapView v;
        // The allocated flags must be read before the trial allocation. That request could be
        // given one of the freed addresses, which would then look as if the teardown had kept it.
        for (uint32_t a : addresses) v.allocated.push_back(memory::IsHeapBlock(a));
        // 72 bytes is the size of the world record, so the request is one that the freed world
        // block could serve.
        v.next = memory::crt::OperatorNew(base, 72).value_or(0);
        return v;
    }
};

// A world of 50 with three objects in use, two of them with placed copies.
void BuildForTeardown(uint8_t* base) {
    WorldTest::Create(base, 50, 1000, 100);
    const uint32_t objects = guest::load_be<uint32_t>(base, WorldTest::WorldOf(base) + cw::kObjects);
    // Objects 3 and 49 get two copies each, four blocks in all. 49 is the last of the 50, so a
    // destructor loop that stops one short leaves its copies allocated.
    for (uint32_t i : {3u, 49u}) WorldTest::SetUpRecord(base, objects + i * cw::kObjectSize);
    // Object 7 has an owner word but no copies, which gives the teardown an object with something
    // to clear and nothing to free.
    guest::store_be<uint32_t>(base, objects + 7 * cw::kObjectSize + cw::kObjectOwner, 0x0BADF00Du);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = 32;
    sub_820B9198(ctx, base);
}

TEST_F(WorldTest, TeardownNativeAgainstTranslatedLeavesTheSameWordsAndFreesTheSameBlocks) {
    HeapView translated_view, native_view;
    const PPCContext ctx = MakeContext(kEntryR1);
    EXPECT_SAME_PHYSICS_FORMS(
        image_, ctx,
        [&](PPCContext& c, uint8_t* base) {
            // The heap queries take no image base, so the heap has to be laid over this run's copy
            // before anything is built in it. The second run does the same to start from equal
            // conditions.
            heap_.Over(base);
            BuildForTeardown(base);
            const WorldBlocks blocks = WorldBlocks::Of(base);
            c = MakeContext(kEntryR1);
            // Both switches are turned off because the teardown goes from the world into the shape
            // records' destructors, which have their own switch. They are set after the build, so
            // the build runs under the same settings in both runs.
            ScopedSwitch world{FLAGS_native_car_physics_storage_(), false};
            ScopedSwitch shapes{FLAGS_native_collision_storage_(), false};
            sub_820B86B8(c, base);
            c.r3 = 0;  // what the frees left: the course's unload goes on past it
            translated_view = blocks.View(base);
        },
        [&](PPCContext& c, uint8_t* base) {
            heap_.Over(base);
            BuildForTeardown(base);
            const WorldBlocks blocks = WorldBlocks::Of(base);
            c = MakeContext(kEntryR1);
            // A failure here leaves the lambda but not the test. native_view then stays empty, and
            // the size check after the comparison stops the test before it indexes into the
            // vector.
            ASSERT_TRUE(car_physics::CollisionWorldDestroyable(base));
            car_physics::CollisionWorldDestroy(base);
            native_view = blocks.View(base);
        },
        DestroyFrames());
    EXPECT_EQ(translated_view, native_view);
    // Five blocks of the world and two copies for each of objects 3 and 49: 5 + 4 = 9.
    ASSERT_GE(native_view.allocated.size(), 9u);
    // World, object array, pairs, contacts gone; the hit block kept; the copies gone.
    for (size_t k = 0; k < 4; ++k) EXPECT_FALSE(native_view.allocated[k]) << k;
    EXPECT_TRUE(native_view.allocated[4]) << "the hit block leaks, as in the title";
    for (size_t k = 5; k < native_view.allocated.size(); ++k) EXPECT_FALSE(native_view.allocated[k]) << k;
    EXPECT_EQ(W(cw::kWorldGlobal), 0u);
}

// The object words the teardown leaves: the table word and +268 cleared.
TEST_F(WorldTest, TeardownResetsEachObjectsTableWordAndOwner) {
    BuildForTeardown(image_.base());
    // Both addresses are taken now, since the teardown clears the global word and the array
    // pointer they are found through.
    const uint32_t world = World(), seventh = Object(7);
    // The teardown is still accepted with this value in place, as the check on the next line
    // shows, and the destructor then stores the class's table word over it.
    image_.Write<uint32_t>(seventh, 0x12345678u);
    ASSERT_TRUE(car_physics::CollisionWorldDestroyable(image_.base()));
    car_physics::CollisionWorldDestroy(image_.base());
    EXPECT_EQ(W(seventh + cw::kObjectOwner), 0u);
    EXPECT_EQ(W(seventh), cw::kObjectVtable);
    // The world record has been freed by now. These reads work because its bytes stay in the
    // image, and they show that the pointers were cleared before the block was given back.
    EXPECT_EQ(W(world + cw::kObjects), 0u);
    EXPECT_EQ(W(world + cw::kPairs) | W(world + cw::kContacts), 0u);
}

// An array whose count word is 0: the header freed, no destructor run.
TEST_F(WorldTest, TeardownOfAnEmptyObjectArrayFreesItsHeaderWithoutADestructor) {
    constexpr uint32_t kFakeDestructor = 0x82FF0100u;
    // Puts the fake in the table slot of the deleting destructor, so that a destructor call
    // through the table would be counted. The native teardown accepts this slot here because there
    // is no object to destroy; with objects present the same kind of change makes it refuse.
    image_.Write<uint32_t>(cw::kObjectVtable, kFakeDestructor);
    fakes_.Bind(kFakeDestructor);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native);
        // Each pass needs its own world, because the teardown of the pass before has freed the
        // last one.
        Create(image_.base(), 0, 4, 4);
        const uint32_t header = Field(cw::kObjects) - 16;
        ASSERT_TRUE(memory::IsHeapBlock(header));
        PPCContext ctx = MakeContext(kEntryR1);
        if (native) {
            ASSERT_TRUE(car_physics::CollisionWorldDestroyable(image_.base()));
            car_physics::CollisionWorldDestroy(image_.base());
        } else {
            ScopedSwitch world{FLAGS_native_car_physics_storage_(), false};
            sub_820B86B8(ctx, image_.base());
        }
        EXPECT_FALSE(memory::IsHeapBlock(header));
        EXPECT_EQ(fakes_.CallCount(kFakeDestructor), 0u);
        EXPECT_EQ(W(cw::kWorldGlobal), 0u);
    }
}

// Each reason for the native teardown to leave the work to the translated
// one; the check itself changes nothing.
struct DestroyableCase {
    const char* name;
    // Breaks one condition in a world that could otherwise be destroyed, so a false answer can be
    // put down to that condition.
    void (*spoil)(const GuestImage&);
};

class Destroyable : public WorldTest, public testing::WithParamInterface<DestroyableCase> {};

TEST_P(Destroyable, AnswersFalseAndChangesNothing) {
    BuildForTeardown(image_.base());
    GetParam().spoil(image_);
    const test_support::GuestImage before = image_.Clone();
    EXPECT_FALSE(car_physics::CollisionWorldDestroyable(image_.base()));
    // The fixed window of 64 KiB and the first 128 KiB of the heap's range are compared, so the
    // check may not leave behind a half-done teardown or altered heap bookkeeping there.
    EXPECT_EQ(std::memcmp(image_.base() + 0x40000000u, before.base() + 0x40000000u, 0x10000), 0);
    EXPECT_EQ(std::memcmp(image_.base() + heap_.RangeBase(), before.base() + heap_.RangeBase(), 0x20000), 0);
}

// The game's own heap in use: its blocks are not the native layer's to free.
TEST_F(WorldTest, TheNativeTeardownIsNotForTheGamesOwnHeap) {
    BuildForTeardown(image_.base());
    // Establishes that this world passes while the native heap is in use, so the switch alone
    // accounts for the refusal below.
    ASSERT_TRUE(car_physics::CollisionWorldDestroyable(image_.base()));
    ScopedSwitch game_heap{FLAGS_native_heap_storage_(), false};
    EXPECT_FALSE(car_physics::CollisionWorldDestroyable(image_.base()));
}

// A copy of `bytes` bytes at `from` laid into scratch memory, which the
// heap does not own.
uint32_t CopyToScratch(const GuestImage& t, uint32_t from, uint32_t bytes, uint32_t offset = 0) {
    // Copies whole words, so the byte count has to be a multiple of 4. The returned offset lets a
    // caller point past a header that was copied along.
    for (uint32_t k = 0; k < bytes; k += 4) t.Write<uint32_t>(kScratchRecords + k, t.Read<uint32_t>(from + k));
    return kScratchRecords + offset;
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, Destroyable,
    testing::Values(
        DestroyableCase{"NoWorld", [](const GuestImage& t) { t.Write<uint32_t>(cw::kWorldGlobal, 0); }},
        DestroyableCase{"ObjectArrayNotAHeapBlock",
                        [](const GuestImage& t) {
                            const uint32_t w = t.Read<uint32_t>(cw::kWorldGlobal);
                            const uint32_t objects = t.Read<uint32_t>(w + cw::kObjects);
                            // Copies the 16-byte header and the first 320-byte object and points
                            // the field 16 bytes in, so the count word and the first object's
                            // table word still read correctly. What is wrong is that the heap does
                            // not own the block.
                            t.Write<uint32_t>(w + cw::kObjects, CopyToScratch(t, objects - 16, 16 + 320, 16));
                        }},
        DestroyableCase{"FirstObjectNotACollisionObject",
                        [](const GuestImage& t) {
                            const uint32_t w = t.Read<uint32_t>(cw::kWorldGlobal);
                            t.Write<uint32_t>(t.Read<uint32_t>(w + cw::kObjects), cl::kBoxVtable);
                        }},
        DestroyableCase{"TableSlotNotTheDeletingDestructor",
                        [](const GuestImage& t) { t.Write<uint32_t>(cw::kObjectVtable, 0x820B9114u); }},
        DestroyableCase{"TheCopiesAreOneBlock",
                        [](const GuestImage& t) {
                            const uint32_t w = t.Read<uint32_t>(cw::kWorldGlobal);
                            const uint32_t o = t.Read<uint32_t>(w + cw::kObjects) + 3 * cw::kObjectSize;
                            // Object 3 has both copies placed. Making +36 equal to +40 means that
                            // freeing the two would free one block twice.
                            t.Write<uint32_t>(o + 36, t.Read<uint32_t>(o + 40));
                        }},
        DestroyableCase{"PairArrayNotAHeapBlock",
                        [](const GuestImage& t) {
                            const uint32_t w = t.Read<uint32_t>(cw::kWorldGlobal);
                            t.Write<uint32_t>(w + cw::kPairs, kScratchRecords);
                        }},
        DestroyableCase{"ContactPoolNotAHeapBlock",
                        [](const GuestImage& t) {
                            const uint32_t w = t.Read<uint32_t>(cw::kWorldGlobal);
                            t.Write<uint32_t>(w + cw::kContacts, kScratchRecords + 4);
                        }},
        DestroyableCase{"WorldRecordNotAHeapBlock",
                        [](const GuestImage& t) {
                            const uint32_t w = t.Read<uint32_t>(cw::kWorldGlobal);
                            // The whole record is copied, so its array pointers still lead to real
                            // heap blocks and the record itself is what fails.
                            t.Write<uint32_t>(cw::kWorldGlobal, CopyToScratch(t, w, cw::kWorldSize));
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// The hit block is not freed by the teardown (the title's own leak, kept):
// every load and unload of a course leaves exactly one 5,120-byte block.
TEST_F(WorldTest, LoadAndUnloadSoakLeavesOneHitBlockPerCourse) {
    std::vector<uint32_t> leaked;
    for (int course = 0; course < 24; ++course) {
        // Native and translated teardowns alternate on one heap, so each form also has to work
        // with what the other left there.
        const bool native = course % 2 == 0;
        Create(image_.base(), 50, 1000, 100, native);
        const uint32_t first_hits = Field(cw::kHitBuffer);
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = 32;
        sub_820B9198(ctx, image_.base());
        EXPECT_TRUE(first_hits == Field(cw::kHitBuffer) || !memory::IsHeapBlock(first_hits));
        // Taken after the reallocation, since the block Create made has been freed by then and the
        // one in the field is the one that outlives the course.
        leaked.push_back(Field(cw::kHitBuffer));
        if (native) {
            ASSERT_TRUE(car_physics::CollisionWorldDestroyable(image_.base()));
            car_physics::CollisionWorldDestroy(image_.base());
        } else {
            ScopedSwitch world{FLAGS_native_car_physics_storage_(), false};
            sub_820B86B8(ctx, image_.base());
        }
    }
    // Checked after the last course, so a block freed by a later load or unload would be noticed.
    // Different addresses show that no leaked block was handed out again.
    for (size_t k = 0; k < leaked.size(); ++k) {
        EXPECT_TRUE(memory::IsHeapBlock(leaked[k])) << k;
        EXPECT_EQ(memory::Size(leaked[k]), 5120u) << k;
        for (size_t j = 0; j < k; ++j) EXPECT_NE(leaked[j], leaked[k]);
    }
}

// The ground callback gets every argument register as it came and its
// result is the caller's.
TEST_F(WorldTest, CallCallbackPassesTheArgumentsToTheInstalledCallback) {
    constexpr uint32_t kCallback = 0x82FF0200u;
    Create(image_.base(), 2, 2, 2);
    image_.Write<uint32_t>(World() + cw::kCallback, kCallback);
    PPCContext seen{};
    // Keeps the whole register state at entry, before r3 is overwritten with the answer, so the
    // arguments can be compared with what the caller set.
    fakes_.Bind(kCallback, [&seen](PPCContext& c, uint8_t*) {
        seen = c;
        c.r3 = 1;
    });
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = 0x40001230u;
    ctx.r4 = 0x40004560u;
    ctx.r5 = 0x40007890u;
    ctx.r6 = 0xFEu;
    ctx.f1 = 2.5;
    ctx.lr = 0x820C1234u;
    sub_820B8798(ctx, image_.base());
    ASSERT_EQ(fakes_.CallCount(kCallback), 1u);
    EXPECT_EQ(seen.r3, 0x40001230u);
    EXPECT_EQ(seen.r4, 0x40004560u);
    EXPECT_EQ(seen.r5, 0x40007890u);
    EXPECT_EQ(seen.r6, 0xFEu);
    EXPECT_EQ(seen.f1, 2.5);
    EXPECT_EQ(seen.lr, 0x820C1234u) << "a branch, not a call";
    // An unchanged r1 shows that no stack frame was made on the way to the callback.
    EXPECT_EQ(seen.r1, static_cast<uint64_t>(kEntryR1));
    EXPECT_EQ(ctx.r3, 1u);
}

// A storage word is refused with a line and 0 taken: the world's blocks
// come from the heap, and its +0 holds 0.
TEST_F(WorldTest, CreateRefusesAStorageWordAndAllocatesAsWithZero) {
    PPCContext ctx = CreateCall(3, 3, 3, 0x40020000u);
    sub_820B8D30(ctx, image_.base());
    EXPECT_EQ(Field(cw::kStorage), 0u);
    EXPECT_TRUE(memory::IsHeapBlock(World()));
    EXPECT_TRUE(memory::IsHeapBlock(Field(cw::kObjects) - 16));
    EXPECT_EQ(W(0x40020000u), 0u) << "nothing laid into the storage";
}

// Without a world: nothing written anywhere, the callback answers no
// ground, the reset 0; on both forms.
TEST_F(WorldTest, OperationsWithoutAWorldChangeNothing) {
    image_.Write<uint32_t>(cw::kWorldGlobal, 0);
    // With the world pointer at 0, a field access that missed the guard would land at the field's
    // own offset from address 0. The 72-byte record fits in these 256 bytes, so a stray write
    // there is caught.
    for (uint32_t k = 0; k < 0x100; k += 4) image_.Write<uint32_t>(k, 0xC0DE0000u + k);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = 0x40000010u;
    ctx.r4 = 5;
    // An empty mask: a call that gives up at the guard has no excuse for touching the stack, so no
    // frame words are exempt from the comparison.
    const ScratchMask none;
    for (PPCFunc* function : {&sub_820B85E8, &sub_820B9198, &sub_820B86B8, &sub_820B8798}) {
        const test_support::GuestImage before = image_.Clone();
        const auto outcome = test_support::RunBothForms(image_, ctx, function, FLAGS_native_car_physics_storage_(), none);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        // The function changes its context, so a copy is passed and the next function starts with
        // the same registers.
        PPCContext c = ctx;
        function(c, image_.base());
        EXPECT_EQ(std::memcmp(image_.base(), before.base(), 0x100), 0);
        EXPECT_EQ(std::memcmp(image_.base() + kEntryR1 - 0x400, before.base() + kEntryR1 - 0x400, 0x400), 0);
    }
    PPCContext reset = ctx;
    sub_820B85E8(reset, image_.base());
    EXPECT_EQ(reset.r3, 0u);
    PPCContext callback = ctx;
    sub_820B8798(callback, image_.base());
    EXPECT_EQ(callback.r3, 0u) << "no ground";
    EXPECT_FALSE(car_physics::CollisionWorldDestroyable(image_.base()));
}

TEST_F(WorldTest, EachOperationWithoutAWorldLogsOneLine) {
    const std::string text = test_support::LogOfAChild("QEL_NO_WORLD_LOG", "no-world", [this] {
        image_.Write<uint32_t>(cw::kWorldGlobal, 0);
        // Three rounds in two forms make six calls of each operation in one process, yet one line
        // is expected, so the two forms must share the record of what has been logged.
        for (int i = 0; i < 3; ++i) {
            for (bool native : {false, true}) {
                ScopedSwitch form{FLAGS_native_car_physics_storage_(), native};
                for (PPCFunc* function : {&sub_820B85E8, &sub_820B9198, &sub_820B86B8, &sub_820B8798}) {
                    PPCContext ctx = MakeContext(kEntryR1);
                    function(ctx, image_.base());
                }
            }
        }
    });
    for (const char* line : {"CollisionWorld::Reset: there is no collision world; nothing is reset",
                             "CollisionWorld::Reallocate: there is no collision world; no hit buffers are made",
                             "CollisionWorld::Destroy: there is no collision world; nothing is freed",
                             "CollisionWorld::CallCallback: there is no collision world; answering no ground"})
        EXPECT_EQ(test_support::Occurrences(text, line), 1u) << line;
}

TEST_F(WorldTest, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_WORLD_ONCE_LOG", "world-once", [this] {
        for (int i = 0; i < 2; ++i) {
            // The world is rebuilt for each pass because the teardown ends it. Each teardown
            // destroys 50 objects, so the destructors' labels must stay at one line over 100 runs.
            BuildForTeardown(image_.base());
            PPCContext ctx = MakeContext(kEntryR1);
            sub_820B85E8(ctx, image_.base());
            car_physics::CollisionWorldDestroyable(image_.base());
            car_physics::CollisionWorldDestroy(image_.base());
        }
    });
    const auto counts = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820B85E8 CollisionWorld::Reset", "sub_820B86B8 CollisionWorld::Destroy",
          "sub_820B9110 CollisionObject::DeletingDestructor", "sub_820B7B40 CollisionObject::~CollisionObject",
          "sub_820B7AE8 CollisionObject::CollisionObject"}) {
        // Looks up the five labels instead of comparing the whole map, because building the world
        // may log labels of its own.
        const auto it = counts.find(label);
        EXPECT_TRUE(it != counts.end() && it->second == 1) << label;
    }
}

// The title's allocator answering 0: each of the world's blocks ends the
// title with a line naming it and the size asked (a too-large count asks for
// 0xFFFFFFFF bytes).
struct FailureCase {
    const char* name;
    uint32_t objects, pairs, contacts;
    // Creation asks for its arrays in this order: 0 the objects, 1 the pairs, 2 the hit block, 3
    // the contacts. A case that fails for another reason uses 99, an index that is not reached.
    int failing_array_call;  // which operator new[] call answers 0; -1: operator new
    uint32_t reallocate;     // 0: no reallocation; else its record count, whose block fails
    const char* line;
};

class AllocationFailure : public WorldTest, public testing::WithParamInterface<FailureCase> {
protected:
    AllocationFailure() {
        image_.Write<uint32_t>(0x8297149Cu, 0);  // the native heap serves nothing: the title's own allocators run
    }
    ScopedSwitch title_heap_{FLAGS_native_c_runtime_heap_storage_(), false};
};

TEST_P(AllocationFailure, EndsTheTitleWithALine) {
    // In this style the child process runs the test again from its start, so the fakes bound below
    // exist there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FailureCase& c = GetParam();
    int array_calls = 0;
    uint32_t next = 0x40100000u;
    fakes_.BindBody(0x825A6880u, [&](PPCContext& ctx, uint8_t*) {
        ctx.r3 = c.failing_array_call == -1 ? 0 : next;
        next += 0x100;
    });
    fakes_.BindBody(0x825A6940u, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        const int index = array_calls++;
        // Fails on the chosen call, on a size of 0xFFFFFFFF, or, in a reallocation case, from call
        // 4 on. Creation uses calls 0 to 3, so call 4 is the reallocation's own request.
        const bool fail = index == c.failing_array_call || size == 0xFFFFFFFFu || (c.reallocate != 0 && index >= 4);
        ctx.r3 = fail ? 0 : next;
        // Rounds up to 4 KiB steps so that the blocks do not overlap: 5120 bytes move the address
        // on by 0x2000.
        next += (size + 0xFFFu) & ~0xFFFu;
    });
    fakes_.BindBody(0x825A71C0u);
    // Creation and reallocation share one body, and the title may end in either. Where the third
    // number of a case is meant to fail in creation, the reallocation below is not reached.
    EXPECT_DEATH(
        {
            PPCContext ctx = CreateCall(c.objects, c.pairs, c.contacts);
            sub_820B8D30(ctx, image_.base());
            ctx.r3 = c.reallocate;
            sub_820B9198(ctx, image_.base());
        },
        c.line);
}

// Ordinary sizes: 16 + 2 * 320 = 656, 2 * 32 = 64, 2 * 80 = 160, 2 * 7 * 80 = 1120. The large
// counts are the smallest whose product no longer fits in 32 bits: 0xCCCCCD * 320 is 64 over 2^32,
// and 0x8000000 * 32 is exactly 2^32. The brackets are escaped because the text is matched as a
// regular expression.
INSTANTIATE_TEST_SUITE_P(
    Blocks, AllocationFailure,
    testing::Values(
        FailureCase{"WorldRecord", 2, 2, 2, -1, 0, "no memory for the world record \\(72 bytes asked\\)"},
        FailureCase{"ObjectArray", 2, 2, 2, 0, 0, "no memory for the object array \\(656 bytes asked\\)"},
        FailureCase{"PairArray", 2, 2, 2, 1, 0, "no memory for the pair array \\(64 bytes asked\\)"},
        FailureCase{"HitBlock", 2, 2, 2, 2, 0, "no memory for the hit block \\(5120 bytes asked\\)"},
        FailureCase{"ContactPool", 2, 2, 2, 3, 0, "no memory for the contact pool \\(160 bytes asked\\)"},
        FailureCase{"TooManyObjects", 0xCCCCCD, 2, 2, 99, 0, "object array \\(4294967295 bytes asked\\)"},
        FailureCase{"TooManyPairs", 2, 0x8000000, 2, 99, 0, "pair array \\(4294967295 bytes asked\\)"},
        FailureCase{"TooManyContacts", 2, 2, 0x3333334, 99, 0, "contact pool \\(4294967295 bytes asked\\)"},
        FailureCase{"Reallocation", 2, 2, 2, 99, 7, "no memory for the hit block \\(1120 bytes asked\\)"},
        FailureCase{"ReallocationTooLarge", 2, 2, 2, 99, 0x199999A, "hit block \\(4294967295 bytes asked\\)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
