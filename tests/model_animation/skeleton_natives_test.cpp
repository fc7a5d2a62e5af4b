// The skeleton's natives on their own: the remembered-segment curve against
// a host model of its search, the composition's multiplies (order, operands,
// return addresses) on a small hierarchy of translations, the decline of a
// skeleton with a solver node, node indices out of range on a canary image,
// and the frees on a fresh native heap and on a block the heap did not make.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <ostream>
#include <optional>
#include <vector>

#include "skeleton_world.h"
#include "title_heap.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "model_animation/skeleton_natives.h"
#include "ppc_float_ops.h"
#include "records/skeleton.h"
#include "support/fresh_heap.h"
#include "support/matrix_hook_calls.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace skeleton_world;

// The host model of the remembered-segment search, from its description:
// the value's bits and the index left stored. Linear keys only, so the
// value is the one fused step of the linear segment.
struct Sampled {
    uint32_t value;
    // Names the later key of a segment: index c stands for the span from key c - 1 to key c, so a
    // usable index runs from 1 to count - 1.
    int32_t index;
};
// Needs at least one key. The early returns leave the stored index as it was, even when it is out
// of range; only the search changes it.
Sampled HostSample(const std::vector<KeyPlan>& keys, int32_t stored, float t) {
    const auto f = [](uint32_t w) { return std::bit_cast<float>(w); };
    const int32_t count = static_cast<int32_t>(keys.size());
    if (count < 2) return {keys[0].value, stored};
    // NaN has to be caught here, because it fails every comparison and would otherwise run through
    // the whole search. It yields the last key's value.
    if (t >= f(keys.back().time) || std::isnan(t)) return {keys.back().value, stored};
    if (t <= f(keys[0].time)) return {keys[0].value, stored};
    // An index that names no segment restarts the search at the first one. With five keys, stored
    // values of 0, -1 and 5 all become 1.
    int32_t c = stored <= 0 || stored >= count ? 1 : stored;
    // There are count - 1 segments, so count steps reach each of them from any starting point. The
    // bound is what ends the search when no segment matches.
    for (int32_t step = 0; step < count; ++step) {
        // The span is half open: a time equal to an interior key belongs to the segment that
        // starts there. With keys at 2 and 4, t = 4 moves on to the next index.
        if (f(keys[c - 1].time) <= t && t < f(keys[c].time)) {
            const float y0 = f(keys[c - 1].value), y1 = f(keys[c].value);
            const float slope = (y1 - y0) / (f(keys[c].time) - f(keys[c - 1].time));
            // One fused step rounds once. A separate multiply and add could differ in the last
            // bit, and the comparison is by bits.
            return {Bits(std::fmaf(slope, t - f(keys[c - 1].time), y0)), c};
        }
        // Wraps to 1 and not to 0, since index 0 would need a key before the first. This is how a
        // time that moves backwards is found again.
        if (++c == count) c = 1;
    }
    // Reached when a key time is NaN. With times 0, NaN, 10 and a stored 1, three steps go through
    // 1, 2, 1 and leave 2; a second sample starts at 2 and leaves 1.
    return {keys.back().value, c};
}

// Keys lie two units apart with values i * i - 3.5, so every segment has its own slope (0.5, 1.5,
// 2.5 and so on) and using the wrong one changes the result.
std::vector<KeyPlan> LinearKeys(int count) {
    std::vector<KeyPlan> keys;
    for (int i = 0; i < count; ++i) keys.push_back(KeyAt(static_cast<float>(2 * i), 2, static_cast<float>(i * i) - 3.5f));
    return keys;
}

struct SampleCase {
    const char* name;
    std::vector<KeyPlan> keys;
    int32_t stored;
    std::vector<float> times;  // sampled in turn, the index carried between them
    // GoogleTest finds this by argument lookup and prints the case name on a failure in place of
    // the object's raw bytes.
    friend void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.name; }
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The sign of step picks the end test, so a falling series needs from above to. Step must not be
// zero. The steps used here are exact in binary, so the times gather no rounding error.
std::vector<float> Ticks(float from, float to, float step) {
    std::vector<float> times;
    for (float t = from; step > 0 ? t <= to : t >= to; t += step) times.push_back(t);
    return times;
}

// Each case is a curve, a starting index and times sampled in turn. LinearKeys(8) spans 0 to 14,
// so both Ticks ranges also run past each end. The OneKey case starts from index 7 to show that a
// single key leaves even a senseless index alone.
const SampleCase kSampleCases[] = {
    {"ForwardOneTickAtATime", LinearKeys(8), 0, Ticks(-1.0f, 15.0f, 0.25f)},
    {"BackwardWrappingThroughTheEnd", LinearKeys(8), 6, Ticks(15.0f, -1.0f, -0.375f)},
    {"OnInteriorKeyTimes", LinearKeys(6), 1, {2.0f, 4.0f, 6.0f, 8.0f, 2.0f}},
    {"AtAndBeforeKeyZeroClamped", LinearKeys(5), 3, {0.0f, -4.0f, -0.0f}},
    {"AtAndAfterTheLastKey", LinearKeys(5), 2, {8.0f, 9.5f, kNaN}},
    {"StoredIndexZero", LinearKeys(5), 0, {5.0f}},
    {"StoredIndexK", LinearKeys(5), 5, {5.0f}},
    {"StoredIndexNegative", LinearKeys(5), -1, {5.0f}},
    {"OneKey", LinearKeys(1), 7, {3.0f}},
    // No segment holds t: the search ends after K steps on the last value.
    {"NoSegmentHoldsTheTime", {KeyAt(0.0f, 2, 1.0f), KeyAt(kNaN, 2, 2.0f), KeyAt(10.0f, 2, 3.0f)}, 1, {5.0f, 5.0f}},
};

class NativeCursorCurve : public testing::TestWithParam<SampleCase> {};

TEST_P(NativeCursorCurve, MatchesTheHostModelAndStoresTheSegment) {
    const SampleCase& c = GetParam();
    GuestImage image = ScrambledImage();
    WriteKeys(image, c.keys);
    image.Write<int32_t>(kIndex, c.stored);
    int32_t stored = c.stored;
    // The index is written to guest memory once, before the loop. From then on the native must
    // keep it itself, and one wrong index would also disturb the samples after it.
    for (float t : c.times) {
        const Sampled want = HostSample(c.keys, stored, t);
        const double got =
            ma::CursorCurveSample(image.base(), kKeys, kIndex, static_cast<int32_t>(c.keys.size()), t);
        // The native returns a double. It is narrowed to single-precision bits and compared
        // exactly, so a result that is merely close fails.
        EXPECT_EQ(ppc_ops::DoubleToSingleBits(got), want.value) << "t = " << t;
        EXPECT_EQ(image.Read<int32_t>(kIndex), want.index) << "t = " << t;
        stored = want.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeCursorCurve, testing::ValuesIn(kSampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NativeCursorCurve, ForwardStepsFindTheirSegmentWithoutScanning) {
    GuestImage image = ScrambledImage();
    const auto keys = LinearKeys(64);
    WriteKeys(image, keys);
    image.Write<int32_t>(kIndex, 0);
    // The last time sampled is 119.5, inside the span from key 59 to key 60, and no time reaches
    // the last key at 126, where the index would stop being updated.
    for (float t = 0.5f; t < 120.0f; t += 0.5f) ma::CursorCurveSample(image.base(), kKeys, kIndex, 64, t);
    EXPECT_EQ(image.Read<int32_t>(kIndex), 60);  // the segment [118, 120)
}

TEST(SkeletonComposition, MultipliesInOrderWithTheirReturnAddresses) {
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, TwelveNodes());
    // Made before the update, so that it is in place to record each matrix multiply the
    // composition makes.
    test_support::MatrixHookCalls calls;
    ASSERT_EQ(ma::SkeletonUpdateMatrices(image.base(), kSkeleton), ma::UpdateStatus::kComposed);
    const auto m = [](uint32_t i) { return kMatrices + sk::kMatrixSize * i; };
    struct Want {
        uint32_t out, b, caller;
    };
    // Node 8 (first pass, kind 0x80 is not below 5: nothing) and its second
    // pass; node 9 has no parent; node 10 lacks 0x80; node 11's parent is 9.
    const std::vector<Want> want = {
        {m(0), kSkeleton + sk::kBaseMatrix, sk::kRootMultiplyReturn},
        {m(1), m(0), sk::kFirstPassMultiplyReturn},
        {m(2), m(1), sk::kFirstPassMultiplyReturn},
        {m(3), m(7), sk::kFirstPassMultiplyReturn},
        {m(4), m(2), sk::kFirstPassMultiplyReturn},
        {m(5), m(4), sk::kFirstPassMultiplyReturn},
        {m(6), m(5), sk::kFirstPassMultiplyReturn},
        {m(7), m(0), sk::kFirstPassMultiplyReturn},
        {m(8), m(6), sk::kSecondPassMultiplyReturn},
        {m(11), m(9), sk::kSecondPassMultiplyReturn},
    };
    const auto got = calls.Multiplies();
    // Asserted, not expected, because the loop below indexes both lists.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].out, want[i].out) << i;
        // Each multiply works in place: the node's own matrix is both the first operand and the
        // output, and b is the parent's matrix or, for the root, the base matrix.
        EXPECT_EQ(got[i].a, want[i].out) << i;
        EXPECT_EQ(got[i].b, want[i].b) << i;
        EXPECT_EQ(got[i].caller, want[i].caller) << i;
    }
    // Root: 1 + 0.5. Node 3 took node 7's uncomposed translation (8): 4 + 8.
    EXPECT_EQ(RowX(image, 0), 1.5f);
    // The first pass goes by node index, not by depth. Node 3 is composed before its parent, node
    // 7, and so uses the parent's matrix as it then stands.
    EXPECT_EQ(RowX(image, 3), 12.0f);
    // Node 7 is composed afterwards: its own 8 plus the root's 1.5. Had it gone first, node 3
    // would hold 13.5.
    EXPECT_EQ(RowX(image, 7), 9.5f);
    // Node 4 composed, then took node 0's row 3; node 6 took node 2's.
    EXPECT_EQ(RowX(image, 4), 1.5f);
    EXPECT_EQ(image.Read<float>(m(4) + sk::kRow3 + 4), 10.0f);
    // Node i starts with a translation of i + 1. Node 1 is 2 + 1.5 = 3.5 and node 2 is 3 + 3.5 =
    // 6.5, which is the value found here.
    EXPECT_EQ(RowX(image, 6), 6.5f);
    // The second pass sees what the first one left, copied rows included: 9 of its own plus node
    // 6's 6.5.
    EXPECT_EQ(RowX(image, 8), 15.5f);
    // Node 10: as the first pass left it (kind 0x40 is not below 5: untouched).
    EXPECT_EQ(RowX(image, 10), 11.0f);
    EXPECT_EQ(RowX(image, 9), 10.0f);
    // Its own 12 plus the 10 of node 9, which was never multiplied by anything.
    EXPECT_EQ(RowX(image, 11), 22.0f);
}

TEST(SkeletonComposition, NoNodeTimesDoesNothing) {
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, TwelveNodes());
    // Node times are what mark a skeleton as animated. Without them the update returns kNothing, a
    // different answer from kDeclined, and even the root is not composed.
    image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, 0);
    const GuestImage before = image.Clone();
    test_support::MatrixHookCalls calls;
    EXPECT_EQ(ma::SkeletonUpdateMatrices(image.base(), kSkeleton), ma::UpdateStatus::kNothing);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
    EXPECT_TRUE(calls.Multiplies().empty());
}

TEST(SkeletonComposition, ASolverNodeDeclinesBeforeChangingAnything) {
    // Either solver kind is enough to turn the whole skeleton down. A refusal after some
    // multiplies would leave matrices half composed for whoever handles it next.
    for (int32_t kind : {sk::kKindLookAt, sk::kKindTwoBone}) {
        GuestImage image = ScrambledImage();
        Skeleton s = TwelveNodes();
        s.nodes[11].kind = kind;  // the last node: the scan precedes every multiply
        WriteSkeleton(image, s);
        const GuestImage before = image.Clone();
        test_support::MatrixHookCalls calls;
        EXPECT_EQ(ma::SkeletonUpdateMatrices(image.base(), kSkeleton), ma::UpdateStatus::kDeclined) << kind;
        EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty()) << kind;
        EXPECT_TRUE(calls.Multiplies().empty()) << kind;
    }
}

// Indices out of range: nothing outside the arrays is read into a matrix or
// written. Every array is ringed by canaries that must stay.
const HostileCase kHostile[] = {
    {"ParentAtN", Three({{-1}, {3}, {0}}), 2},
    {"ParentFarBelow", Three({{-1}, {-7}, {0}}), 2},
    {"ParentHuge", Three({{-1}, {0x40000000}, {0}}), 2},
    {"SourceAtN", Three({{-1, 3}, {0, 0x7FFFFFFF}, {0, -2}}), 3},
    {"RootAtN", Three({{-1}, {0}, {1}}, 3), 2},
    {"RootNegative", Three({{-1}, {0}, {1}}, -2), 2},
    {"SecondPassPastTheNodes", Three({{-1}, {0, -1, 0x80}, {0, -1, 0x80}}, 0, 40, 1), 3},
    {"SecondPassFirstNegative", Three({{-1}, {0, -1, 0x80}, {0, -1, 0x80}}, 0, 4, -2), 2},
    {"SecondPassParentOutside", Three({{-1}, {0, -1, 0x80}, {5, -1, 0x80}}, 0, 2, 1), 2},
};

// Each case carries a skeleton and the number of multiplies expected from it. An index outside the
// nodes costs that node its multiply while the others are still composed.
class HostileIndices : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileIndices, WriteOnlyTheNodeMatrices) {
    const HostileCase& c = GetParam();
    GuestImage image = ScrambledImage();
    // The canaries go in before the skeleton, so that whatever WriteSkeleton does not overwrite
    // keeps them. The order matters: the other way round they would wipe out the skeleton.
    for (uint32_t a = kModel; a < kModel + 0x14000; a += 4) image.Write<uint32_t>(a, kCanary);
    WriteSkeleton(image, c.skeleton);
    const GuestImage before = image.Clone();
    test_support::MatrixHookCalls calls;
    EXPECT_EQ(ma::SkeletonUpdateMatrices(image.base(), kSkeleton), ma::UpdateStatus::kComposed);
    // The node count comes from the list of nodes and not from the counts in the header, which
    // some cases set too high on purpose.
    const uint32_t end = kMatrices + sk::kMatrixSize * static_cast<uint32_t>(c.skeleton.nodes.size());
    EXPECT_TRUE(test_support::ChangedAddresses(before, image, 64, [&](uint32_t a) {
                    return a < kMatrices || a >= end;
                }).empty());
    // Nor read from outside: no canary reached a node matrix.
    for (uint32_t a = kMatrices; a < end; a += 4) EXPECT_NE(image.Read<uint32_t>(a), kCanary) << std::hex << a;
    const auto got = calls.Multiplies();
    // In ParentAtN, node 1 names parent 3 of a three-node skeleton. It gets no multiply, so the
    // root and node 2 make the expected two.
    EXPECT_EQ(got.size(), c.multiplies);
    for (const auto& call : got) {
        // The second operand is the one taken from an index in the data. It must be the skeleton's
        // base matrix or lie inside the node matrices.
        const bool base_matrix = call.b == kSkeleton + sk::kBaseMatrix;
        EXPECT_TRUE(base_matrix || (call.b >= kMatrices && call.b < end)) << std::hex << call.b;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileIndices, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonAnimation, LoadsTimesAndSamplesIntoThePoses) {
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, Three({{-1}, {0}, {1}}));
    // Each pair is a node and the pose value it drives: node 2's value 5 and node 0's value 15.
    WriteAnimation(image, {{2, 5}, {0, 15}});
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, kAnimation);
    EXPECT_EQ(image.Read<uint32_t>(kCursor + sk::kCursorBlock), kAnimation);
    EXPECT_EQ(image.Read<float>(kTimes + 2 * 16 + sk::kTimeStart), 1.0f);
    EXPECT_EQ(image.Read<float>(kTimes + 2 * 16 + sk::kTimeEnd), 9.0f);
    // Loading sets the current time to the start time, so a pose applied straight away shows the
    // animation's first moment.
    EXPECT_EQ(image.Read<float>(kTimes + 2 * 16 + sk::kTimeCurrent), 1.0f);
    EXPECT_EQ(image.Read<float>(kTimes + 0 * 16 + sk::kTimeCurrent), 2.0f);
    // Moves node 2 on by hand, since loading sets times but does not advance them. Node 0 stays at
    // its start of 2.0, so the two nodes are sampled at different times.
    image.Write<float>(kTimes + 2 * 16 + sk::kTimeCurrent, 2.5f);
    ma::SkeletonApplyAnimation(image.base(), kSkeleton);
    EXPECT_EQ(image.Read<float>(kPoses + 2 * sk::kPoseSize + 4 * 5), 5.0f);
    // The segment found by the curve search is kept in the pose record, in the slot with the same
    // number as the value, so each animated value remembers its own place.
    EXPECT_EQ(image.Read<int32_t>(kPoses + 2 * sk::kPoseSize + sk::kPoseKeyIndices + 4 * 5), 1);
    EXPECT_EQ(image.Read<float>(kPoses + 0 * sk::kPoseSize + 4 * 15), 4.0f);
}

TEST(SkeletonAnimation, WithoutNodeTimesNothingChangesNotEvenTheCursor) {
    GuestImage image = ScrambledImage();
    WriteSkeleton(image, Three({{-1}, {0}, {1}}));
    WriteAnimation(image, {{2, 5}});
    image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, 0);
    // Cloned after the node times are cleared, so that the test's own write does not count as a
    // change.
    const GuestImage before = image.Clone();
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, kAnimation);
    EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty());
    // The data still describes three nodes; the count is 0 because there are no node times.
    EXPECT_EQ(ma::SkeletonNodeCount(image.base(), kSkeleton), 0u);
}

TEST(SkeletonAnimation, OutOfRangeEntriesAndTargetsWriteNothing) {
    GuestImage image = ScrambledImage();
    for (uint32_t a = kModel; a < kModel + 0x14000; a += 4) image.Write<uint32_t>(a, kCanary);
    WriteSkeleton(image, Three({{-1}, {0}, {1}}));
    // Three entries name nodes outside 0 to 2. The last two name node 1 but target values 16 and
    // -1, just outside the sixteen a pose holds, so they may set its times but not its pose.
    WriteAnimation(image, {{3, 0}, {-1, 0}, {0x7FFFFFFF, 0}, {1, 16}, {1, 0xFFFFFFFFu}});
    const GuestImage before = image.Clone();
    ma::SkeletonLoadNodeValues(image.base(), kSkeleton, kAnimation);
    // Gives node 1 a current time between loading and applying. The write falls inside the range
    // that the final check permits.
    image.Write<float>(kTimes + 16 + sk::kTimeCurrent, 3.0f);
    ma::SkeletonApplyAnimation(image.base(), kSkeleton);
    // Only the cursor and node 1's time (entries 3 and 4) may change.
    EXPECT_TRUE(test_support::ChangedAddresses(before, image, 64, [](uint32_t a) {
                    return !(a >= kCursor && a < kCursor + sk::kCursorSize) && !(a >= kTimes + 16 && a < kTimes + 32);
                }).empty());
}

// The frees on a fresh native heap.
TEST(SkeletonFrees, FreeTheBaseArraysAndNodeTimes) {
    GuestImage image = ScrambledImage();
    // Must exist before the first block is allocated, since the blocks below come from this heap.
    test_support::FreshHeap heap(image);
    const auto block = [&](uint32_t size) { return *memory::crt::OperatorNewArray(image.base(), size); };
    const uint32_t cursors = block(20), poses = block(16 + 144), soft = block(16 + 64), matrices = block(16 + 64),
                   times = block(16);
    image.Write<uint32_t>(kSkeleton + sk::kCursors, cursors);
    // Stored 16 bytes past the block, as for an array with a count header. The destructor has to
    // take the 16 off again, while cursors and node times are stored as they are.
    image.Write<uint32_t>(kSkeleton + sk::kPoses, poses + 16);
    image.Write<uint32_t>(kSkeleton + sk::kSoftNodes, soft + 16);
    image.Write<uint32_t>(kSkeleton + sk::kOwnedMatrices, matrices + 16);
    image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, times);
    ASSERT_TRUE(ma::SkeletonDestruct(image.base(), kSkeleton));
    // The native heap no longer knows any of the five blocks, so each one really was freed and not
    // just forgotten by the object.
    for (uint32_t b : {cursors, poses, soft, matrices, times}) EXPECT_FALSE(memory::IsHeapBlock(b)) << std::hex << b;
    for (uint32_t w : {sk::kCursors, sk::kPoses, sk::kSoftNodes, sk::kOwnedMatrices, sk::kNodeTimes})
        EXPECT_EQ(image.Read<uint32_t>(kSkeleton + w), 0u) << w;
    EXPECT_EQ(image.Read<uint32_t>(kSkeleton + sk::kVtable), sk::kBaseVtable);
}

// One block not the native heap's (from the title's own heap) makes the row
// decline with nothing freed and nothing written.
TEST(SkeletonFrees, ABlockFromTheTitlesHeapDeclinesEveryRow) {
    // Each round swaps a single word for a foreign address and leaves the other four as native
    // blocks. A check that stopped at the first array would free some of them before it found the
    // foreign one.
    for (uint32_t foreign : {sk::kCursors, sk::kPoses, sk::kSoftNodes, sk::kOwnedMatrices, sk::kNodeTimes}) {
        GuestImage image = ScrambledImage();
        test_support::FreshHeap heap(image);
        const auto block = [&](uint32_t size) { return *memory::crt::OperatorNewArray(image.base(), size); };
        image.Write<uint32_t>(kSkeleton + sk::kCursors, block(20));
        image.Write<uint32_t>(kSkeleton + sk::kPoses, block(160) + 16);
        image.Write<uint32_t>(kSkeleton + sk::kSoftNodes, block(80) + 16);
        image.Write<uint32_t>(kSkeleton + sk::kOwnedMatrices, block(80) + 16);
        image.Write<uint32_t>(kSkeleton + sk::kNodeTimes, block(16));
        image.Write<uint32_t>(kSkeleton + foreign, kArenaBase + 16);
        const GuestImage before = image.Clone();
        const bool base_array = foreign != sk::kNodeTimes;
        // The base free looks at its four arrays and not at the node times. With foreign node
        // times it therefore succeeds, and the arrays are already gone when the later calls run.
        EXPECT_EQ(ma::SkeletonBaseFree(image.base(), kSkeleton), !base_array) << foreign;
        if (base_array) {
            EXPECT_FALSE(ma::SkeletonBaseDestruct(image.base(), kSkeleton));
        } else {
            EXPECT_FALSE(ma::SkeletonFreeNodeValues(image.base(), kSkeleton));
        }
        // The full destructor covers both sets, so it declines in all five rounds, including the
        // one where the base arrays were freed just before.
        EXPECT_FALSE(ma::SkeletonDestruct(image.base(), kSkeleton)) << foreign;
        // Skipped for the node times round, because the successful base free has already changed
        // the image there.
        if (base_array) { EXPECT_TRUE(test_support::ChangedAddresses(before, image).empty()) << foreign; }
    }
}

TEST(SkeletonConstruct, IdentityNoDataNoArrays) {
    GuestImage image = ScrambledImage();
    // Fills the whole object with a non-zero pattern, so that the zeros checked below must come
    // from the constructor.
    for (uint32_t a = kSkeleton; a < kSkeleton + sk::kSkeletonSize; a += 4) image.Write<uint32_t>(a, 0xEEEEEEEEu);
    EXPECT_EQ(ma::SkeletonConstruct(image.base(), kSkeleton), kSkeleton);
    EXPECT_EQ(image.Read<uint32_t>(kSkeleton + sk::kVtable), sk::kSkeletonVtable);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            EXPECT_EQ(image.Read<float>(kSkeleton + sk::kBaseMatrix + 16 * r + 4 * c), r == c ? 1.0f : 0.0f);
    for (uint32_t w = sk::kCursors; w <= sk::kCursorCount; w += 4) EXPECT_EQ(image.Read<uint32_t>(kSkeleton + w), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kSkeleton + sk::kHeader), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kSkeleton + sk::kNodeTimes), 0u);
    // Also shows that the count can be asked for before any data is bound: with null node times
    // the answer is 0.
    EXPECT_EQ(ma::SkeletonNodeCount(image.base(), kSkeleton), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
