// The object pools as translated: the block's size and layout, the
// constructors' calls and their stack, the free and in-use lists through
// Acquire, Find and Release, the loads, Shutdown (twice), a pool without
// objects, and the resident mode's area-lights pool kept inside its block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/title_end_catcher.h"
#include "pools_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_tests;
namespace po = cs::pool_object;
namespace desc = cs::descriptor;
namespace fn = cs::fn;

// All 64 bits are set because r3 is compared whole: an answer of 0x00000000FFFFFFFF would not
// match.
constexpr uint64_t kNone = 0xFFFFFFFFFFFFFFFFull;

class ObjectPools : public ::testing::TestWithParam<ConstantSet> {
protected:
    // f must stay declared before s, because members are initialised in declaration order and s
    // refers into f.
    PoolsFixture f{GetParam()};
    CourseSceneryImage& s = f.s;
};

TEST_P(ObjectPools, InitSizesOneBlockAndLaysThePoolsOutInOrder) {
    // A plan gives header size, data size, objects and data areas. Sizes are rounded up to 64: 40
    // becomes 64, 100 becomes 128 and 88 becomes 128, so the strides are 192 and 128 and the whole
    // block is 960 bytes.
    f.Init({{40, 100, 3, 3}, {60, 0, 0, 0}, {88, 0, 2, 2}});
    // The descriptors (72 bytes, rounded to 128), 3 x (64 + 128), 0, 2 x 128.
    const auto allocs = s.log.CallsTo(fn::kXPhysicalAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(allocs[0].r[0], 128u + 576 + 256);
    EXPECT_EQ(allocs[0].r[1], 0xFFFFFFFFu);
    EXPECT_EQ(allocs[0].r[2], 64u);
    EXPECT_EQ(allocs[0].r[3], 4u);
    const uint32_t block = f.Block();
    EXPECT_EQ(s.Word(kPools + cs::pools::kCount), 3u);
    EXPECT_EQ(f.Field(0, desc::kObjects), 3u);
    EXPECT_EQ(f.Field(0, desc::kHeaderSize), 64u);
    EXPECT_EQ(f.Field(0, desc::kDataSize), 128u);
    EXPECT_EQ(f.Field(0, desc::kFirst), block + 128);
    // With as many data areas as objects, the next pool lies right behind
    // the last object; a pool without objects names where they would start.
    EXPECT_EQ(f.Field(1, desc::kFirst), block + 128 + 3 * 192);
    EXPECT_EQ(f.Field(1, desc::kFreeHead), block + 128 + 3 * 192);
    EXPECT_EQ(f.Field(1, desc::kInUseHead), 0u);
    EXPECT_EQ(f.Field(2, desc::kFirst), block + 128 + 3 * 192);
    EXPECT_EQ(f.Field(2, desc::kHeaderSize), 128u);
    EXPECT_EQ(f.Field(2, desc::kDataSize), 0u);
    EXPECT_EQ(f.FreeList(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(f.FreeList(2), (std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(f.InUseList(0).empty());
    // Plain headers, each the base class's, its data behind its header.
    for (uint32_t j = 0; j < 3; ++j) {
        const uint32_t object = block + 128 + 192 * j;
        EXPECT_EQ(s.Word(object + po::kData), object + 64);
        EXPECT_EQ(s.Word(object + po::kCapacity), 128u);
        EXPECT_EQ(s.Word(object + po::kExpiry), 0xFFFFFFFFu);
        EXPECT_EQ(s.Word(object + po::kNext), j < 2 ? object + 192 : 0u);
    }
}

TEST_P(ObjectPools, ConstructorsAreCalledInOrderOnTheInitFrame) {
    constexpr uint32_t kConstructor = 0x820F2640u;
    struct Seen {
        uint32_t r3, r4, r5, r6, r7, r1, back_chain, lr;
    };
    std::vector<Seen> seen;
    // The fake records the registers before it changes anything, together with the word at r1,
    // which is the back chain of the frame it was called on.
    s.FakeUnlisted(kConstructor, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        seen.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                        static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7), r1,
                        guest::load_be<uint32_t>(base, r1), static_cast<uint32_t>(ctx.lr)});
        // As the scenery's constructor does: the header, the object returned.
        const uint32_t object = static_cast<uint32_t>(ctx.r4);
        // The link is the object plus its header and data sizes, so the first object of pool 1
        // names block + 128 + 256, the second. The last object gets such a link too, yet the free
        // list checked at the end must still stop after it.
        guest::store_be<uint32_t>(base, object + po::kNext,
                                  object + static_cast<uint32_t>(ctx.r5) + static_cast<uint32_t>(ctx.r6));
        guest::store_be<uint32_t>(base, object + po::kIndex, static_cast<uint32_t>(ctx.r7));
        ctx.r3 = object;
    });
    // Two descriptors take 48 bytes, rounded to 64, so pool 0 starts at block + 64. Its one object
    // is 64 bytes with no data, which puts pool 1 at block + 128. There 70 and 65 both round to
    // 128, a stride of 256.
    f.WritePlans({{10, 0, 1, 1, kConstructor}, {70, 65, 2, 2, kConstructor}});
    const uint32_t r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
    s.Run(fn::kInit, kPools, 2, kPlans);
    const uint32_t block = f.Block();
    ASSERT_EQ(seen.size(), 3u);
    // The columns are pool index, object address, rounded header size, rounded data size and the
    // object's index within its pool.
    const uint32_t want[3][5] = {{0, block + 64, 64, 0, 0},
                                 {1, block + 128, 128, 128, 0},
                                 {1, block + 128 + 256, 128, 128, 1}};
    for (uint32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(seen[n].r3, want[n][0]);
        EXPECT_EQ(seen[n].r4, want[n][1]);
        EXPECT_EQ(seen[n].r5, want[n][2]);
        EXPECT_EQ(seen[n].r6, want[n][3]);
        EXPECT_EQ(seen[n].r7, want[n][4]);
        EXPECT_EQ(seen[n].r1, r1 - cs::stack_words::kConstructor.stack);
        EXPECT_EQ(seen[n].back_chain, r1);
        EXPECT_EQ(seen[n].lr, cs::stack_words::kConstructor.return_address);
    }
    EXPECT_EQ(f.FreeList(1), (std::vector<uint32_t>{0, 1}));
}

TEST_P(ObjectPools, EveryObjectOfAPoolWithOneDataAreaLiesInsideTheBlock) {
    // The scenery's resident mode: three areas' lights of different sizes
    // summed into one data size, one data area for the three objects, and
    // the area models' pool behind it.
    const uint32_t lights = 0x100 + 0x340 + 0x1C0;
    // The lights add up to 0x600, or 1536 bytes, so an object takes 128 + 1536 = 1664. Although
    // the plan names one data area for three objects, the block must hold a full stride for each:
    // 64 + 3 x 1664 + 2 x 576 = 6208 bytes.
    f.Init({{88, lights, 3, 1}, {560, 0, 2, 1}});
    const uint32_t block = f.Block();
    const uint32_t size = s.AllocationSize(block);
    const auto allocs = s.log.CallsTo(fn::kXPhysicalAlloc);
    ASSERT_EQ(allocs.size(), 1u);
    EXPECT_EQ(allocs[0].r[0], 64u + 3 * (128 + lights) + 2 * 576);
    const uint32_t stride0 = 128 + lights;
    for (uint32_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const uint32_t object = f.Object(0, j);
        // Its data ends before the next pool's first object.
        EXPECT_LE(uint64_t{object} + stride0, f.Field(1, desc::kFirst));
    }
    // The sums are made in 64 bits so that an end past 2^32 could not wrap and pass. The second
    // pool has no data, so its last object ends after its 576-byte header.
    EXPECT_LE(uint64_t{f.Object(1, 1)} + 576, uint64_t{block} + allocs[0].r[0]);
    EXPECT_LE(allocs[0].r[0], size);
}

TEST_P(ObjectPools, ABlockOf256MiBOrMoreEndsTheTitleWithOneLine) {
    struct Case {
        const char* name;
        std::vector<PoolPlan> plans;
    };
    // Each case fails a different shortcut. The wrapped pool would look like little more than its
    // 4 MiB of headers in 32-bit arithmetic. In the oversized case neither pool reaches 256 MiB
    // alone, but 255 MiB and 1 MiB plus headers do together. The last header rounds up to 2^32,
    // which is 0 in 32 bits.
    const std::vector<Case> cases = {
        // 0x10000 x 0x10000 wraps to 0 in 32 bits.
        {"wrapped", {{64, 0x10000, 0x10000, 0x10000}}},
        {"oversized", {{64, 0x100000, 255, 1}, {64, 0x100000, 1, 1}}},
        {"a header rounded past 32 bits", {{0xFFFFFFF0u, 0, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture and the catcher are made anew for each case, so the text searched below
        // belongs to this case alone. The call log is shared through the fixture and has to be
        // cleared by hand.
        test_support::LogFileCapture log;
        test_support::TitleEndCatcher catcher;
        s.log.Clear();
        f.WritePlans(c.plans);
        EXPECT_THROW(s.Run(fn::kInit, kPools, c.plans.size(), kPlans), test_support::TitleEnded);
        EXPECT_NE(log.Text().find("object pools: "), std::string::npos);
        EXPECT_NE(log.Text().find("256 MiB or more"), std::string::npos);
        EXPECT_TRUE(s.log.CallsTo(fn::kXPhysicalAlloc).empty());
    }
}

TEST_P(ObjectPools, AcquireMovesTheFreeHeadToTheHeadOfTheInUseList) {
    f.Init({{600, 0, 3, 3}});
    // Four keys for three objects: the last one serves for the full pool and for the lookup that
    // finds nothing.
    for (uint32_t n = 0; n < 4; ++n) s.Put(f.Key(n), 0x00010000u + n);
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(f.Acquire(0, f.Key(n)).r3, n);
        EXPECT_EQ(s.Word(f.Object(0, n) + po::kFlags), po::kInUse);
        EXPECT_EQ(s.Word(f.Object(0, n) + cs::keys::kAreaModelKey), 0x00010000u + n);
    }
    EXPECT_EQ(f.InUseList(0), (std::vector<uint32_t>{2, 1, 0}));
    EXPECT_TRUE(f.FreeList(0).empty());
    // A full pool is not an error.
    EXPECT_EQ(f.Acquire(0, f.Key(3)).r3, kNone);
    EXPECT_EQ(f.InUseList(0), (std::vector<uint32_t>{2, 1, 0}));
    // Each found by its key; an unknown key finds nothing.
    for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(f.Find(0, f.Key(n)).r3, n);
    EXPECT_EQ(f.Find(0, f.Key(3)).r3, kNone);
}

TEST_P(ObjectPools, ReleasingTheMiddleObjectLinksItsNeighboursAndFreesIt) {
    f.Init({{600, 64, 3, 3}});
    for (uint32_t n = 0; n < 3; ++n) {
        s.Put(f.Key(n), 0x00020000u + n);
        f.Acquire(0, f.Key(n));
    }
    // Both words are given non-zero values first, so that the zeros read after the release can
    // only come from the release itself.
    s.Put(f.Object(0, 1) + po::kFlags, 0x39);
    s.Put(f.Object(0, 1) + po::kUsed, 0x40);
    // The in-use list is 2, 1, 0: releasing 1 answers 0, its former next.
    EXPECT_EQ(f.Release(0, 1).r3, f.Object(0, 0));
    EXPECT_EQ(f.InUseList(0), (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(f.FreeList(0), (std::vector<uint32_t>{1}));
    EXPECT_EQ(s.Word(f.Object(0, 1) + po::kFlags), 0u);
    EXPECT_EQ(s.Word(f.Object(0, 1) + po::kUsed), 0u);
    EXPECT_EQ(f.Find(0, f.Key(1)).r3, kNone);
    // The next acquisition takes it again.
    EXPECT_EQ(f.Acquire(0, f.Key(1)).r3, 1u);
    EXPECT_EQ(f.InUseList(0), (std::vector<uint32_t>{1, 2, 0}));
    // The last of the list answers 0; the head, the object after it.
    EXPECT_EQ(f.Release(0, 0).r3, 0u);
    EXPECT_EQ(f.Release(0, 1).r3, f.Object(0, 2));
    EXPECT_EQ(f.InUseList(0), (std::vector<uint32_t>{2}));
    EXPECT_EQ(f.FreeList(0), (std::vector<uint32_t>{1, 0}));
}

TEST_P(ObjectPools, FindSkipsObjectsNotInUseAndAKeylessPoolAnswersTheNewest) {
    f.Init({{600, 0, 2, 2}, {64, 0, 2, 2}});
    // The table is replaced after Init, because Init writes the object headers, and before
    // Acquire, which goes through the class to set the key.
    for (uint32_t j = 0; j < 2; ++j) s.Put(f.Object(1, j) + po::kVtable, ClassTable(1));
    s.Put(f.Key(0), 0x00030005u);
    f.Acquire(0, f.Key(0));
    // The object stays linked in the in-use list but loses its in-use flag, so Find has to test
    // the flag as well as walk the list.
    s.Put(f.Object(0, 0) + po::kFlags, 0x08);
    EXPECT_EQ(f.Find(0, f.Key(0)).r3, kNone);
    f.Acquire(1, f.Key(0));
    f.Acquire(1, f.Key(0));
    // Key 3 was never acquired. A keyless object matches whatever is asked, so the head of the
    // list answers, and that is object 1, the later of the two acquisitions.
    EXPECT_EQ(f.Find(1, f.Key(3)).r3, 1u);
}

// The class's key called through Acquire's SetKey and Find's KeyEquals: the
// two frames below the caller's, the zeroed length word at r1 - 144.
TEST_P(ObjectPools, AClassKeyIsCalledOnTheFramesOfSetKeyAndKeyEquals) {
    struct Seen {
        uint32_t r1, back_chain, r4, length, lr;
    };
    std::vector<Seen> seen;
    constexpr uint32_t kKeyMethod = 0x820F1D14u;
    // The method reads the length word before writing 4 to it, so the record shows what the caller
    // left there. It answers object + 72 as the key's address, which is where Acquire must then
    // have copied the key.
    s.FakeUnlisted(kKeyMethod, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1), r4 = static_cast<uint32_t>(ctx.r4);
        seen.push_back({r1, guest::load_be<uint32_t>(base, r1), r4, guest::load_be<uint32_t>(base, r4),
                        static_cast<uint32_t>(ctx.lr)});
        guest::store_be<uint32_t>(base, r4, 4);
        ctx.r3 = static_cast<uint32_t>(ctx.r3) + 72;
    });
    f.UseClass(2, kKeyMethod, kUnlisted, fn::kReset);
    f.Init({{128, 0, 1, 1}}, 2);
    const uint32_t r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
    // Stale words where the length goes.
    s.Put(r1 - 144, 0xDEADBEEFu);
    s.Put(f.Key(0), 0x00040009u);
    EXPECT_EQ(f.Acquire(0, f.Key(0)).r3, 0u);
    // The stale word is put back because the method's own 4 may be there after Acquire; Find has
    // to zero the word for itself.
    s.Put(r1 - 144, 0xDEADBEEFu);
    EXPECT_EQ(f.Find(0, f.Key(0)).r3, 0u);
    EXPECT_EQ(s.Word(f.Object(0, 0) + 72), 0x00040009u);
    ASSERT_EQ(seen.size(), 2u);
    // The first recorded call comes from Acquire and the second from Find. The back chain is
    // compared with a frame between the method and the test's r1, not with r1 itself.
    for (const auto& [call, site] : {std::pair{cs::stack_words::kAcquireKey, 0}, {cs::stack_words::kFindKey, 1}}) {
        SCOPED_TRACE(site);
        EXPECT_EQ(seen[site].r1, r1 - call.stack);
        EXPECT_EQ(seen[site].back_chain, r1 - call.back_chain);
        EXPECT_EQ(seen[site].r4, r1 - call.length_word);
        EXPECT_EQ(seen[site].length, 0u);
        EXPECT_EQ(seen[site].lr, call.return_address);
    }
}

TEST_P(ObjectPools, LoadStartsTheClassLoadOnItsFrameAndAnswersTheObject) {
    std::vector<std::pair<uint32_t, uint32_t>> seen;  // (r3, r1)
    uint32_t back_chain = 0, lr = 0;
    s.FakeUnlisted(kUnlisted, [&](PPCContext& ctx, uint8_t* base) {
        seen.emplace_back(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r1));
        back_chain = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1));
        lr = static_cast<uint32_t>(ctx.lr);
        // A result unlike any object address, so the check on r3 shows that the load answers the
        // object and not what the class method returned.
        ctx.r3 = 0x1234;
    });
    f.Init({{64, 64, 2, 2}});
    const uint32_t r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
    EXPECT_EQ(s.Run(fn::kLoadObject, kPools, 0, 1).r3, f.Object(0, 1));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, f.Object(0, 1));
    EXPECT_EQ(seen[0].second, r1 - cs::stack_words::kLoadObject.stack);
    EXPECT_EQ(back_chain, r1);
    EXPECT_EQ(lr, cs::stack_words::kLoadObject.return_address);
    // An object that computes to 0 is not loaded.
    s.Put(f.Descriptor(0) + desc::kFirst, 0);
    EXPECT_EQ(s.Run(fn::kLoadObject, kPools, 0, 0).r3, 0u);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_P(ObjectPools, ShutdownResetsEveryObjectFreesTheBlockAndASecondDoesNothing) {
    std::vector<uint32_t> reset;
    uint32_t reset_r1 = 0, reset_lr = 0;
    constexpr uint32_t kResetMethod = 0x820F1D18u;
    s.FakeUnlisted(kResetMethod, [&](PPCContext& ctx, uint8_t*) {
        reset.push_back(static_cast<uint32_t>(ctx.r3));
        reset_r1 = static_cast<uint32_t>(ctx.r1);
        reset_lr = static_cast<uint32_t>(ctx.lr);
    });
    f.UseClass(3, fn::kAreaModelKey, kUnlisted, kResetMethod);
    // The pool without objects in the middle must add no reset and must not stop the walk to the
    // pool behind it.
    f.Init({{64, 0, 2, 2}, {64, 0, 0, 0}, {64, 64, 1, 1}}, 3);
    // The block and the object addresses are read before Shutdown, which zeroes the count and the
    // block word.
    const uint32_t block = f.Block();
    const std::vector<uint32_t> objects = {f.Object(0, 0), f.Object(0, 1), f.Object(2, 0)};
    const uint32_t r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
    s.Run(fn::kShutdown, kPools);
    EXPECT_EQ(reset, objects);
    EXPECT_EQ(reset_r1, r1 - cs::stack_words::kShutdownReset.stack);
    EXPECT_EQ(reset_lr, cs::stack_words::kShutdownReset.return_address);
    const auto frees = s.log.CallsTo(fn::kXPhysicalFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].r[0], block);
    EXPECT_EQ(s.Word(kPools + cs::pools::kCount), 0u);
    EXPECT_EQ(s.Word(kPools + cs::pools::kBlock), 0u);
    s.Run(fn::kShutdown, kPools);
    EXPECT_EQ(reset.size(), 3u);
    EXPECT_EQ(s.log.CallsTo(fn::kXPhysicalFree).size(), 1u);
}

TEST_P(ObjectPools, PoolsWhoseWordsEndAtTheTopOfTheWindow) {
    // The block placed so that the last object's data ends at 2^32.
    const uint32_t size = 64 + 2 * (128 + 128);
    s.PlaceNextBlock(0u - size);
    f.Init({{100, 100, 2, 2}});
    ASSERT_EQ(f.Block(), 0u - size);
    // In 32 bits this end would be 0, so the sum is made in 64. Any end-of-range comparison on
    // these objects meets the same wrap.
    ASSERT_EQ(uint64_t{f.Object(0, 1)} + 256, uint64_t{1} << 32);
    s.Put(f.Key(0), 0x00050001u);
    s.Put(f.Key(1), 0x00050002u);
    EXPECT_EQ(f.Acquire(0, f.Key(0)).r3, 0u);
    EXPECT_EQ(f.Acquire(0, f.Key(1)).r3, 1u);
    EXPECT_EQ(f.Find(0, f.Key(0)).r3, 0u);
    // The request takes the whole 128-byte capacity of the last object, so the data handed out
    // ends exactly at 2^32 and must still be granted.
    EXPECT_EQ(s.Run(fn::kAllocData, f.Object(0, 1) + po::kDataArea, 128).r3, f.Object(0, 1) + 128);
    EXPECT_EQ(s.Word(f.Object(0, 1) + po::kUsed), 128u);
    EXPECT_EQ(f.Release(0, 1).r3, f.Object(0, 0));
    EXPECT_EQ(f.FreeList(0), (std::vector<uint32_t>{1}));
    EXPECT_EQ(f.InUseList(0), (std::vector<uint32_t>{0}));
    s.Run(fn::kShutdown, kPools);
    EXPECT_TRUE(s.LiveBlocks().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, ObjectPools, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
