// The skeleton's lifetime and loading in their translated forms: the
// constructors, the frees and destructors, SkeletonBase::Init's arrays
// (counts, initial words, the caller's matrices, the limits, re-binding), the
// node times' allocation and their seeding from an animation block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skeleton_fixture.h"
#include "support/differential.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_animation_test;

// Words are filled with this before a constructor runs, so a word the code leaves alone reads
// differently from one it sets to 0.
constexpr uint32_t kPoison = 0xC0DEC0DEu;

// The arena's next block after one of `bytes` at `at`.
uint32_t NextBlock(uint32_t at, uint32_t bytes) { return at + ((bytes + 15u) & ~15u); }

// Drives the translated functions directly on an object at kObject. Allocations and frees are read
// back from arena_, object deletes from deletes_, and results from guest memory.
class SkeletonLifetime : public SkeletonWorld {
protected:
    // Fill counts words, so this poisons 192 bytes before the constructor runs. The constructor
    // hands its object back in r3, which the check relies on. Tests that preset array words must
    // do so after this call.
    void Construct() {
        Fill(kObject, 48, kPoison);
        EXPECT_EQ(R3(&__imp__sub_82599758, {kObject}), kObject);
    }
    // A header alone (no records): N, M, S and offsets of 0.
    void WriteHeader(uint32_t n, uint32_t m, uint32_t s) {
        // Sixteen words cover the three counts and the offsets from +16 to +48. Counts are written
        // raw, so the limit tests can give sizes for which no records could exist.
        Fill(kData, 16, 0);
        image_.Write<uint32_t>(kData + sk::kDataNodeCount, n);
        image_.Write<uint32_t>(kData + sk::kDataSecondCount, m);
        image_.Write<uint32_t>(kData + sk::kDataSecondFirst, s);
    }
    // A matrices argument of 0 makes Init allocate its own array, and any other value is used as
    // the array itself. The cursors argument is a signed count that Init raises to at least one.
    void Init(uint32_t matrices, uint32_t cursors) { Run(&__imp__sub_8259A9E0, {kObject, kData, matrices, cursors}); }
    uint32_t At(uint32_t field) const { return Word(kObject + field); }
};

TEST_F(SkeletonLifetime, AFreshSkeletonIsUnboundWithAnIdentityBaseAndNoNodeTimes) {
    Construct();
    EXPECT_EQ(At(sk::kVtable), sk::kSkeletonVtable);
    // Every fifth word of the 4 by 4 matrix lies on the diagonal: k = 0, 5, 10 and 15 hold 1.0 and
    // the rest hold 0.
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(At(sk::kBaseMatrix + 4 * k), k % 5 == 0 ? Bits(1.0f) : 0u) << k;
    EXPECT_EQ(At(sk::kHeader), 0u);
    for (uint32_t w = sk::kCursors; w <= sk::kCursorCount; w += 4) EXPECT_EQ(At(w), 0u) << w;
    EXPECT_EQ(At(sk::kNodeTimes), 0u);
    // The rest of the data view and the words between are the caller's.
    EXPECT_EQ(At(sk::kNodes), kPoison);
    // A word inside the object that the constructor skips. Were it cleared, the poison would be
    // gone.
    EXPECT_EQ(At(164), kPoison);
    // The node count reads 0 while the node times word is null. After AllocNodeMatrices on three
    // nodes the same call gives 3.
    EXPECT_EQ(R3(&__imp__sub_82599880, {kObject}), 0u);
}

// Node times belong to the derived skeleton, so the base constructor must leave that word as it
// found it. Code that runs this constructor alone can't rely on the word being null.
TEST_F(SkeletonLifetime, TheBaseConstructorLeavesTheNodeTimesWord) {
    Fill(kObject, 48, kPoison);
    EXPECT_EQ(R3(&__imp__sub_8259A140, {kObject}), kObject);
    EXPECT_EQ(At(sk::kVtable), sk::kBaseVtable);
    EXPECT_EQ(At(sk::kNodeTimes), kPoison);
}

TEST_F(SkeletonLifetime, FreeReleasesTheFourArraysInOrderAndNeverTheMatricesInUse) {
    Construct();
    // The cursor array has no header, so its word is the block address itself. The other three
    // words point 16 bytes into their blocks, past a count header, and the free takes those 16 off
    // again: 0x42000010 is released as 0x42000000.
    image_.Write<uint32_t>(kObject + sk::kCursors, 0x41000000u);
    image_.Write<uint32_t>(kObject + sk::kPoses, 0x42000010u);
    image_.Write<uint32_t>(kObject + sk::kSoftNodes, 0x43000010u);
    image_.Write<uint32_t>(kObject + sk::kOwnedMatrices, 0x44000010u);
    image_.Write<uint32_t>(kObject + sk::kMatrices, 0x45000010u);
    Run(&__imp__sub_8259A228, {kObject});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{0x41000000u, 0x42000000u, 0x43000000u, 0x44000000u}));
    for (uint32_t w : {sk::kCursors, sk::kPoses, sk::kSoftNodes, sk::kOwnedMatrices}) EXPECT_EQ(At(w), 0u) << w;
    // The matrices in use may be the caller's, so the free neither releases nor clears this word.
    // It can therefore still hold an address after the arrays are gone.
    EXPECT_EQ(At(sk::kMatrices), 0x45000010u);
    arena_.calls.clear();
    // The first call nulled the four words, and a null word is skipped, so freeing twice releases
    // nothing more.
    Run(&__imp__sub_8259A228, {kObject});
    EXPECT_TRUE(arena_.Releases().empty());
}

struct Deleting {
    const char* name;
    PPCFunc* function;
    bool skeleton;  // the animated skeleton's (node times freed first)
};

TEST_F(SkeletonLifetime, DeletingDestructorsFreeTheArraysThenTheObjectOnlyForFlagBitZero) {
    const Deleting cases[] = {{"Skeleton", &__imp__sub_82599BE0, true}, {"Base", &__imp__sub_8259B600, false}};
    for (const Deleting& c : cases) {
        // Flags 2 and 3 show that bit 1 has no say: 2 behaves as 0 and 3 behaves as 1. The arrays
        // are released whatever the flags are.
        for (uint32_t flags : {0u, 1u, 2u, 3u}) {
            Construct();
            image_.Write<uint32_t>(kObject + sk::kCursors, 0x41000000u);
            image_.Write<uint32_t>(kObject + sk::kPoses, 0x42000010u);
            image_.Write<uint32_t>(kObject + sk::kNodeTimes, 0x46000000u);
            arena_.calls.clear();
            deletes_.clear();
            EXPECT_EQ(R3(c.function, {kObject, flags}), kObject) << c.name;
            std::vector<uint32_t> expected{0x41000000u, 0x42000000u};
            // The derived part goes first, as in C++ destruction order: node times, then the base
            // arrays.
            if (c.skeleton) expected.insert(expected.begin(), 0x46000000u);
            EXPECT_EQ(arena_.Releases(), expected) << c.name << " " << flags;
            EXPECT_EQ(deletes_, (flags & 1) ? std::vector<uint32_t>{kObject} : std::vector<uint32_t>{}) << c.name;
            // Both destructors end as the base class, so the skeleton's vtable has been replaced
            // by the time the object is deleted.
            EXPECT_EQ(At(sk::kVtable), sk::kBaseVtable) << c.name;
            // The base destructor knows nothing of node times, so it neither releases the block
            // nor clears the word.
            EXPECT_EQ(At(sk::kNodeTimes), c.skeleton ? 0u : 0x46000000u) << c.name;
        }
    }
}

TEST_F(SkeletonLifetime, FreeNodeValuesStopsTheAnimation) {
    Construct();
    image_.Write<uint32_t>(kObject + sk::kNodeTimes, 0x46000000u);
    Run(&__imp__sub_825997A0, {kObject});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{0x46000000u}));
    EXPECT_EQ(At(sk::kNodeTimes), 0u);
    // The record of calls is not cleared between the two runs, so a total of one release proves
    // that the second run did nothing.
    Run(&__imp__sub_825997A0, {kObject});
    EXPECT_EQ(arena_.Releases().size(), 1u);
}

TEST_F(SkeletonLifetime, InitAllocatesEveryArrayWithItsHeaderAndInitialWords) {
    Construct();
    // Three nodes in a row, with nodes 1 and 2 handled in the second pass. This gives N = 3, M = 2
    // and S = 1, all different, so a size built from the wrong count shows up.
    sb::SkeletonPlan plan = Row(3);
    plan.second_count = 2;
    plan.second_first = 1;
    sb::WriteSkeletonData(image_, kData, plan);
    Init(0, 2);
    // Each of these arrays is a 16-byte count header plus its records: 448, 208 and 144 bytes. The
    // cursors are two bare records of 20 bytes.
    const uint32_t poses_bytes = 16 + 144 * 3, matrices_bytes = 16 + 64 * 3, soft_bytes = 16 + 64 * 2;
    ASSERT_EQ(arena_.Requests(), (std::vector<uint32_t>{40, poses_bytes, matrices_bytes, soft_bytes}));
    EXPECT_TRUE(arena_.Releases().empty());
    // The arena hands out blocks back to back, rounded up to 16 bytes. The 40 bytes of cursors
    // take 48, so the poses start at kArena + 48, the matrices at + 496 and the soft nodes at +
    // 704.
    const uint32_t cursors = kArena, poses = NextBlock(cursors, 40), matrices = NextBlock(poses, poses_bytes),
                   soft = NextBlock(matrices, matrices_bytes);
    EXPECT_EQ(At(sk::kCursorCount), 2u);
    EXPECT_EQ(At(sk::kCursors), cursors);
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_EQ(Words(cursors + 20 * c, 5), (std::vector<uint32_t>{0, 0, 0, F34Bits(), 0}));
    // The data view.
    EXPECT_EQ(At(sk::kHeader), kData);
    // The data block stores offsets from its own start. Init adds the block's address to each, so
    // the view holds absolute addresses and is valid only while the data stays where it is.
    for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(At(sk::kNodes + 4 * k), kData + Word(kData + 16 + 4 * k)) << k;
    // This word has no offset of its own in the data: it is the preceding view address plus 16.
    EXPECT_EQ(At(sk::kView116), At(sk::kView112) + 16);
    EXPECT_EQ(At(sk::kQuads), kData + Word(kData + 48));
    EXPECT_EQ(At(sk::kPlainCount), 1u);
    // Pose records: the header count; each row's w 1; the values' other words
    // as allocated; the sixteen indices and +132 zero; +128 and +136.. as
    // allocated.
    EXPECT_EQ(Word(poses), 3u);
    EXPECT_EQ(At(sk::kPoses), poses + 16);
    // The second pass begins at node S = 1, so its pose pointer is one 144-byte record past the
    // first.
    EXPECT_EQ(At(sk::kSecondPoses), poses + 16 + 144);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t pose = poses + 16 + 144 * i;
        // A record is 64 bytes of values, 64 bytes of key indices and 16 bytes of tail. Among the
        // values, w % 16 == 12 picks +12, +28, +44 and +60, the last word of each row.
        for (uint32_t w = 0; w < 144; w += 4) {
            uint32_t expected = kArenaFill;
            if (w < 64 && w % 16 == 12) expected = F30Bits();
            if ((w >= 64 && w < 128) || w == 132) expected = 0;
            EXPECT_EQ(Word(pose + w), expected) << "pose " << i << " +" << w;
        }
    }
    EXPECT_EQ(Word(matrices), 3u);
    EXPECT_EQ(At(sk::kOwnedMatrices), matrices + 16);
    EXPECT_EQ(At(sk::kMatrices), matrices + 16);
    // Init sets just the last word of each matrix row. The other twelve words hold whatever the
    // allocator left, so they must be written before anyone reads them.
    for (uint32_t w = 0; w < 64 * 3; w += 4)
        EXPECT_EQ(Word(matrices + 16 + w), w % 16 == 12 ? F30Bits() : kArenaFill) << "matrices +" << w;
    EXPECT_EQ(Word(soft), 2u);
    EXPECT_EQ(At(sk::kSoftNodes), soft + 16);
    for (uint32_t w = 0; w < 64 * 2; w += 4) {
        const uint32_t in = w % 64;
        uint32_t expected = kArenaFill;
        // Unlike a matrix, a soft-node record gets the constant in three rows only. The word at
        // +60 stays as allocated, and +52 starts as the integer 1.
        if (in == 12 || in == 28 || in == 44) expected = F30Bits();
        if (in == 52) expected = 1;
        EXPECT_EQ(Word(soft + 16 + w), expected) << "soft +" << w;
    }
    // +152 is the soft-node simulation's: not touched.
    EXPECT_EQ(At(sk::kSimulated), 0u);
}

TEST_F(SkeletonLifetime, TheCallersMatricesAreUsedAndNeverOwnedOrFreed) {
    Construct();
    sb::WriteSkeletonData(image_, kData, Row(4));
    // Sixty-four words are four whole matrices, one for each node of the row, so any
    // initialisation of the caller's array would be seen.
    Fill(kCallerMatrices, 64, kPoison);
    Init(kCallerMatrices, 1);
    EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{20, 16 + 144 * 4}));
    EXPECT_EQ(At(sk::kMatrices), kCallerMatrices);
    // Ownership is told apart by this word alone: with caller matrices it stays null, while
    // kMatrices points at the caller's array.
    EXPECT_EQ(At(sk::kOwnedMatrices), 0u);
    EXPECT_EQ(Words(kCallerMatrices, 64), std::vector<uint32_t>(64, kPoison));
    Run(&__imp__sub_8259A228, {kObject});
    // Cursors and poses are the two blocks Init allocated here. The 20 cursor bytes round up to
    // 32, so the poses are released at kArena + 32.
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{kArena, NextBlock(kArena, 20)}));
}

struct CountCase {
    const char* name;
    uint32_t count;
    uint32_t cursors;
};

TEST_F(SkeletonLifetime, ACursorCountOfZeroOrBelowGivesOneCursor) {
    // The count is compared as signed: 0xFFFFFFFB and 0x80000000 are negative and become 1 instead
    // of huge array sizes.
    const CountCase cases[] = {{"Zero", 0, 1},
                               {"MinusFive", static_cast<uint32_t>(-5), 1},
                               {"Lowest", 0x80000000u, 1},
                               {"One", 1, 1},
                               {"Three", 3, 3}};
    for (const CountCase& c : cases) {
        Construct();
        WriteHeader(0, 0, 0);
        arena_.calls.clear();
        Init(0, c.count);
        EXPECT_EQ(At(sk::kCursorCount), c.cursors) << c.name;
        ASSERT_FALSE(arena_.Requests().empty());
        // With no nodes in the header the cursor array is the first request, and its size shows
        // that the clamped count is used for the allocation as well as for the stored word.
        EXPECT_EQ(arena_.Requests()[0], 20 * c.cursors) << c.name;
    }
}

TEST_F(SkeletonLifetime, WithoutSecondPassNodesThereAreNoSoftNodeRecords) {
    Construct();
    sb::WriteSkeletonData(image_, kData, Row(2));
    Init(0, 1);
    EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{20, 16 + 144 * 2, 16 + 64 * 2}));
    EXPECT_EQ(At(sk::kSoftNodes), 0u);
}

TEST_F(SkeletonLifetime, WithoutNodesThereAreNoPoseOrMatrixArraysAndTheSecondPosesWordIsAnOffset) {
    Construct();
    WriteHeader(0, 2, 5);
    Init(0, 1);
    EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{20, 16 + 64 * 2}));
    EXPECT_EQ(At(sk::kPoses), 0u);
    EXPECT_EQ(At(sk::kOwnedMatrices), 0u);
    // The pose pointer is null here, yet S * 144 is still added to it: 0 + 144 * 5 = 720. A
    // non-null kSecondPoses therefore does not prove that there are poses.
    EXPECT_EQ(At(sk::kSecondPoses), 144u * 5);
}

struct LimitCase {
    const char* name;
    uint32_t cursors, n, m;
    std::vector<uint32_t> requests;
};

// Each array's largest count asks for its bytes; one more asks for
// 0xFFFFFFFF, which no allocator gives. Refused arrays leave their words 0.
TEST_F(SkeletonLifetime, EachRequestTurnsIntoTheRefusedSizeJustAboveItsLimit) {
    const uint32_t refused = sk::kRefusedRequest;
    // The limits are where 32-bit sizes run out: 0x0CCCCCCC * 20 = 0xFFFFFFF0, and 0x01C71C71 *
    // 144 + 16 = 0xFFFFFFA0. At 0x04000000 nodes, 64 bytes each would wrap to 0. Poses overflow at
    // a lower count than matrices, so PosesAbove still asks for a representable matrix size. A
    // failed request does not stop the later ones.
    const LimitCase cases[] = {
        {"CursorsAtTheLimit", 0x0CCCCCCCu, 0, 0, {0xFFFFFFF0u}},
        {"CursorsAbove", 0x0CCCCCCDu, 0, 0, {refused}},
        {"PosesAtTheLimit", 1, 0x01C71C71u, 0, {20, 0xFFFFFFA0u, 0x71C71C50u}},
        {"PosesAbove", 1, 0x01C71C72u, 0, {20, refused, 0x71C71C90u}},
        {"MatricesAtTheLimit", 1, 0x03FFFFFFu, 0, {20, refused, 0xFFFFFFD0u}},
        {"MatricesAbove", 1, 0x04000000u, 0, {20, refused, refused}},
        {"NegativeNodeCount", 1, 0xFFFFFFFFu, 0, {20, refused, refused}},
        {"SoftNodesAtTheLimit", 1, 0, 0x03FFFFFFu, {20, 0xFFFFFFD0u}},
        {"SoftNodesAbove", 1, 0, 0x04000000u, {20, refused}},
    };
    for (const LimitCase& c : cases) {
        Construct();
        WriteHeader(c.n, c.m, 0);
        arena_.calls.clear();
        Init(0, c.cursors);
        EXPECT_EQ(arena_.Requests(), c.requests) << c.name;
        // Cases with one cursor get their 20 bytes, so a null cursor word is expected only for the
        // oversized counts.
        if (c.cursors != 1) {
            EXPECT_EQ(At(sk::kCursors), 0u) << c.name;
        }
        if (c.n != 0) {
            EXPECT_EQ(At(sk::kPoses), 0u) << c.name;
            EXPECT_EQ(At(sk::kOwnedMatrices), 0u) << c.name;
            EXPECT_EQ(At(sk::kMatrices), 0u) << c.name;
        }
        EXPECT_EQ(At(sk::kSoftNodes), 0u) << c.name;
    }
}

TEST_F(SkeletonLifetime, ReInitFreesEveryArrayAndBuildsFreshOnes) {
    Construct();
    sb::SkeletonPlan first = Row(3);
    first.second_count = 1;
    first.second_first = 2;
    sb::WriteSkeletonData(image_, kData, first);
    Init(0, 2);
    // Block starts, listed in the order the free releases them: soft nodes before matrices. Init
    // allocates those two the other way round.
    const std::vector<uint32_t> old{At(sk::kCursors), At(sk::kPoses) - 16, At(sk::kSoftNodes) - 16,
                                    At(sk::kOwnedMatrices) - 16};
    Fill(At(sk::kPoses), 3 * 36, kPoison);  // the old pose records scribbled on
    sb::SkeletonPlan second = Row(5);
    second.second_count = 2;
    second.second_first = 3;
    sb::WriteSkeletonData(image_, kData, second);
    arena_.calls.clear();
    Init(0, 1);
    EXPECT_EQ(arena_.Releases(), old);
    EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{20, 16 + 144 * 5, 16 + 64 * 5, 16 + 64 * 2}));
    for (uint32_t w : {sk::kCursors, sk::kPoses, sk::kSoftNodes, sk::kOwnedMatrices}) {
        EXPECT_NE(At(w), 0u);
        // The old list holds block starts, while the object's words point past the header except
        // for the cursors. The 16 brings both to the same form before comparing.
        for (uint32_t o : old) EXPECT_NE(At(w), o + (w == sk::kCursors ? 0u : 16u));
    }
    EXPECT_EQ(Word(At(sk::kPoses) - 16), 5u);
    // The key indices at +64 must restart at 0 in each new record, since an index remembered from
    // the old data means nothing for the new.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Words(At(sk::kPoses) + 144 * i + 64, 16), std::vector<uint32_t>(16, 0u)) << i;
    EXPECT_EQ(At(sk::kSecondPoses), At(sk::kPoses) + 144 * 3);
}

TEST_F(SkeletonLifetime, AllocNodeMatricesGivesFreshNodeTimesOfTheZeroFloat) {
    Construct();
    sb::WriteSkeletonData(image_, kData, Row(3));
    // A stale node times block, which must be released before the word is overwritten or it would
    // leak.
    image_.Write<uint32_t>(kObject + sk::kNodeTimes, 0x46000000u);
    Run(&__imp__sub_82599A20, {kObject, kData, 0});
    EXPECT_EQ(arena_.Releases(), (std::vector<uint32_t>{0x46000000u}));
    ASSERT_EQ(arena_.Requests().size(), 4u);
    EXPECT_EQ(arena_.Requests()[0], 20u);  // one cursor
    // Node times have no count header: three records of 16 bytes make 48, and they are requested
    // after the base arrays.
    EXPECT_EQ(arena_.Requests()[3], 48u);
    const uint32_t times = At(sk::kNodeTimes);
    EXPECT_NE(times, 0u);
    // The first three words of a record start at the same constant. The fourth is left as the
    // arena gave it.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Words(times + 16 * i, 4), (std::vector<uint32_t>{F34Bits(), F34Bits(), F34Bits(), kArenaFill}));
    EXPECT_EQ(R3(&__imp__sub_82599880, {kObject}), 3u);
}

TEST_F(SkeletonLifetime, AllocNodeMatricesWithoutNodesOrWithARefusedRequestLeavesTheSkeletonUnanimated) {
    Construct();
    WriteHeader(0, 0, 0);
    Run(&__imp__sub_82599A20, {kObject, kData, 0});
    EXPECT_EQ(arena_.Requests(), (std::vector<uint32_t>{20}));
    EXPECT_EQ(At(sk::kNodeTimes), 0u);
    // 0x10000000 nodes at 16 bytes each is exactly 2^32, one past what a 32-bit size can hold, so
    // the refused size is requested instead of a wrapped 0.
    WriteHeader(0x10000000u, 0, 0);
    arena_.calls.clear();
    Run(&__imp__sub_82599A20, {kObject, kData, 0});
    EXPECT_EQ(arena_.Requests().back(), sk::kRefusedRequest);
    EXPECT_EQ(At(sk::kNodeTimes), 0u);
    // The header still claims 0x10000000 nodes. The count follows the node times word, so callers
    // see an unanimated skeleton and not a count without storage.
    EXPECT_EQ(R3(&__imp__sub_82599880, {kObject}), 0u);
}

class NodeValues : public SkeletonWorld {};

TEST_F(NodeValues, LoadingSeedsEachEntrysNodeWithItsStartAndEndTimes) {
    Place(Row(4));
    Fill(kNodeTimes, 16, kPoison);
    image_.Write<uint32_t>(kCursor + sk::kCursorWord16, kPoison);  // the view clears it
    sb::AnimationPlan animation;
    animation.start = Bits(0.5f);
    // Entries are listed out of node order and skip nodes 1 and 3, so seeding has to go by each
    // entry's node number and not by its position.
    animation.entries = {{.node = 2, .start = Bits(1.5f), .end = Bits(4.0f)},
                         {.node = 0, .start = Bits(-2.0f), .end = Bits(3.0f)}};
    sb::WriteAnimation(image_, kAnimation, animation);
    Run(&__imp__sub_825997E0, {kObject, kAnimation});
    // The cursor takes the block's address, two addresses inside it (+16 and +20) and the
    // animation's own start time, which is separate from the start times of the entries.
    EXPECT_EQ(Words(kCursor, 5), (std::vector<uint32_t>{kAnimation, kAnimation + 16, kAnimation + 20, Bits(0.5f), 0}));
    // Node 2's record lies at 2 * 16 = 32. It receives start, end and then start again as the
    // current time; the fourth word is not part of the seeding.
    EXPECT_EQ(Words(kNodeTimes + 32, 4), (std::vector<uint32_t>{Bits(1.5f), Bits(4.0f), Bits(1.5f), kPoison}));
    EXPECT_EQ(Words(kNodeTimes, 4), (std::vector<uint32_t>{Bits(-2.0f), Bits(3.0f), Bits(-2.0f), kPoison}));
    EXPECT_EQ(Words(kNodeTimes + 16, 4), std::vector<uint32_t>(4, kPoison));
    EXPECT_EQ(Words(kNodeTimes + 48, 4), std::vector<uint32_t>(4, kPoison));
}

TEST_F(NodeValues, WithoutNodeTimesLoadingChangesNothingNotEvenTheCursor) {
    Place(Row(2), 0, false);
    sb::AnimationPlan animation;
    animation.entries = {{.node = 1}};
    sb::WriteAnimation(image_, kAnimation, animation);
    const test_support::GuestImage before = image_.Clone();
    Run(&__imp__sub_825997E0, {kObject, kAnimation});
    EXPECT_EQ(Words(kCursor, 5), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    // The guest stack is left out of the comparison, as the translated function may use it for its
    // frame. Any other changed address fails the test.
    EXPECT_TRUE(test_support::ChangedAddresses(before, image_, 8, [](uint32_t a) {
                    return a < test_support::kStackTop - test_support::kStackSize || a >= test_support::kStackTop;
                }).empty());
}

TEST_F(NodeValues, ANullBlockClearsTheCursorAndSeedsNothing) {
    Place(Row(2));
    Fill(kNodeTimes, 8, kPoison);
    Run(&__imp__sub_825997E0, {kObject, 0});
    // A null block puts the cursor back to the state Init gives a fresh one, while the node times
    // keep their former contents.
    EXPECT_EQ(Words(kCursor, 5), (std::vector<uint32_t>{0, 0, 0, F34Bits(), 0}));
    EXPECT_EQ(Words(kNodeTimes, 8), std::vector<uint32_t>(8, kPoison));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
