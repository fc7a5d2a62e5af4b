// The engine's pointer vector growing and inserting: PushBack on an empty and
// on a full vector, InsertN at the front, in the middle and at the end with
// and without room (growth by half against growth by the count), Insert's
// answer, a value that lies in the vector itself, and a count past the
// vector's limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocator_world.h"
#include "qel_pch.h"
#include "records/render_buckets.h"
#include "support/log_file_capture.h"

namespace render_buckets_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rb = render_buckets;
using test_support::kScratch;

constexpr uint32_t kVector = kScratch + 0x1000;
constexpr uint32_t kArray = kScratch + 0x2000;  // the vector's array before a growth
constexpr uint32_t kValue = kScratch + 0x3000;  // where the inserted value is passed from
constexpr uint32_t kOut = kScratch + 0x3010;
constexpr uint32_t kV = 0xAAAA0001u;

class VectorBodyTest : public testing::Test, public AllocatorWorld {
protected:
    // A vector of `elements` in an array of `capacity`; capacity 0 leaves the
    // three words 0, as a vector that never held anything.
    void Place(const std::vector<uint32_t>& elements, uint32_t capacity) {
        const uint32_t first = capacity == 0 ? 0 : kArray;
        for (uint32_t i = 0; i < capacity; ++i) image_.Write<uint32_t>(kArray + 4 * i, i < elements.size() ? elements[i] : 0xDDDD0000u + i);
        image_.Write<uint32_t>(kVector + rb::kBodyFirst, first);
        image_.Write<uint32_t>(kVector + rb::kBodyLast, first + 4 * static_cast<uint32_t>(elements.size()));
        image_.Write<uint32_t>(kVector + rb::kBodyEnd, first + 4 * capacity);
        image_.Write<uint32_t>(kValue, kV);
    }
    std::vector<uint32_t> Elements() const {
        std::vector<uint32_t> out;
        const uint32_t first = U32(kVector + rb::kBodyFirst);
        for (uint32_t a = first; a < U32(kVector + rb::kBodyLast); a += 4) out.push_back(U32(a));
        return out;
    }
    uint32_t Capacity() const {
        return (U32(kVector + rb::kBodyEnd) - U32(kVector + rb::kBodyFirst)) / 4;
    }
    uint32_t Position(uint32_t index) const { return U32(kVector + rb::kBodyFirst) + 4 * index; }
};

struct GrowthCase {
    const char* name;
    std::vector<uint32_t> before;
    uint32_t capacity;  // 0: an empty vector with no array
    uint32_t position;  // an index; PushBack when kPushBack
    uint32_t count;
    std::vector<uint32_t> after;
    uint32_t capacity_after;
    uint32_t asked;  // elements of a new array, 0 when it stays
};

constexpr uint32_t kPushBack = 0xFFFFFFFFu;

class Growth : public VectorBodyTest, public testing::WithParamInterface<GrowthCase> {};

TEST_P(Growth, KeepsTheOrderAndGrowsAsNeeded) {
    const GrowthCase& c = GetParam();
    Place(c.before, c.capacity);
    if (c.position == kPushBack) {
        RunGuest(&sub_82591540, kVector, kValue);
    } else {
        RunGuest(&sub_82590EF0, kVector, Position(c.position), c.count, kValue);
    }
    EXPECT_EQ(Elements(), c.after);
    EXPECT_EQ(Capacity(), c.capacity_after);
    std::vector<AllocatorCall> expected;
    if (c.asked != 0) {
        expected.push_back({rb::kOperatorNew, 4 * c.asked});
        if (c.capacity != 0) expected.push_back({rb::kOperatorDelete, kArray});
        EXPECT_EQ(U32(kVector + rb::kBodyFirst), kArena);
    } else {
        EXPECT_EQ(U32(kVector + rb::kBodyFirst), kArray);
    }
    EXPECT_EQ(arena_.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Growth,
    testing::Values(
        GrowthCase{"PushBackOnAnEmptyVectorMakesAnArrayOfOne", {}, 0, kPushBack, 1, {kV}, 1, 1},
        GrowthCase{"PushBackWithRoomStoresAtTheEnd", {1, 2}, 3, kPushBack, 1, {1, 2, kV}, 3, 0},
        GrowthCase{"PushBackOnAFullVectorOfFourGrowsItToSix", {1, 2, 3, 4}, 4, kPushBack, 1, {1, 2, 3, 4, kV}, 6, 6},
        GrowthCase{"AFullVectorOfOneGrowsByTheCountWhenHalfIsNothing", {1}, 1, kPushBack, 1, {1, kV}, 2, 2},
        GrowthCase{"GrowingByTheCountWhenThatIsMoreThanHalf", {1, 2}, 2, 1, 5, {1, kV, kV, kV, kV, kV, 2}, 7, 7},
        GrowthCase{"GrowingAtTheFrontKeepsTheOldElementsAfter", {1, 2, 3, 4}, 4, 0, 1, {kV, 1, 2, 3, 4}, 6, 6},
        GrowthCase{"GrowingInTheMiddle", {1, 2, 3, 4}, 4, 2, 2, {1, 2, kV, kV, 3, 4}, 6, 6},
        GrowthCase{"AtTheFrontWithRoomTheElementsMoveUp", {1, 2, 3}, 8, 0, 1, {kV, 1, 2, 3}, 8, 0},
        GrowthCase{"InTheMiddleWithRoomBelowTheOldLast", {1, 2, 3, 4, 5}, 8, 1, 2, {1, kV, kV, 2, 3, 4, 5}, 8, 0},
        GrowthCase{"InTheMiddleWithRoomReachingPastTheOldLast", {1, 2, 3}, 8, 2, 3, {1, 2, kV, kV, kV, 3}, 8, 0},
        GrowthCase{"AtTheEndWithRoom", {1, 2, 3}, 8, 3, 2, {1, 2, 3, kV, kV}, 8, 0},
        GrowthCase{"ExactlyFullAfterwards", {1, 2}, 4, 1, 2, {1, kV, kV, 2}, 4, 0},
        GrowthCase{"ACountOfZeroChangesNothing", {1, 2}, 2, 1, 0, {1, 2}, 2, 0}),
    [](const testing::TestParamInfo<GrowthCase>& info) { return info.param.name; });

TEST_F(VectorBodyTest, InsertAnswersTheInsertedElementInTheGrownArray) {
    Place({1, 2, 3, 4}, 4);
    const PPCContext ctx = RunGuest(&sub_825911C8, kOut, kVector, Position(2), kValue);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kOut);
    EXPECT_EQ(U32(kOut), kArena + 8);
    EXPECT_EQ(U32(U32(kOut)), kV);
    EXPECT_EQ(Elements(), (std::vector<uint32_t>{1, 2, kV, 3, 4}));
}

TEST_F(VectorBodyTest, AValueInTheVectorItselfIsReadBeforeAnythingMoves) {
    // Element 2's value inserted twice at the front: with room the move puts
    // element 0 in element 2's place before the copies are written; with
    // growth the array it lies in is freed.
    for (uint32_t capacity : {4u, 8u}) {
        SCOPED_TRACE(capacity);
        Place({7, 8, 9, 10}, capacity);
        RunGuest(&sub_82590EF0, kVector, Position(0), 2, kArray + 8);
        EXPECT_EQ(Elements(), (std::vector<uint32_t>{9, 9, 7, 8, 9, 10}));
    }
}

// qel-fix: the title raises its vector length error for a count past the
// limit and does not return; here the insertion is refused with an error
// line, nothing is allocated and the vector stays as it was.
TEST_F(VectorBodyTest, ACountPastTheLimitIsRefusedWithAnErrorLineAndAllocatesNothing) {
    test_support::LogFileCapture log;
    Place({1, 2}, 2);
    RunGuest(&sub_82590EF0, kVector, Position(1), rb::kBodyMostElements - 1, kValue);
    EXPECT_TRUE(arena_.calls.empty());
    EXPECT_EQ(Elements(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Capacity(), 2u);
    EXPECT_NE(log.Text().find("1073741822 more elements would pass the limit (it holds 2)"), std::string::npos)
        << log.Text();
}

// qel-fix: a count right at the limit is no length error, but the array it
// needs cannot be had; the vector stays as it was instead of taking its
// elements at guest address 0.
TEST_F(VectorBodyTest, ACountUpToTheLimitWhoseArrayIsRefusedLeavesTheVectorAsItWas) {
    test_support::LogFileCapture log;
    for (uint32_t a = 0; a < 0x40; a += 4) image_.Write<uint32_t>(a, 0xEEEEEEEEu);
    Place({1, 2}, 2);
    RunGuest(&sub_82590EF0, kVector, Position(1), rb::kBodyMostElements - 2, kValue);
    EXPECT_EQ(arena_.calls, (std::vector<AllocatorCall>{{rb::kOperatorNew, 4 * rb::kBodyMostElements}}));
    EXPECT_EQ(Elements(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(U32(kVector + rb::kBodyFirst), kArray);
    for (uint32_t a = 0; a < 0x40; a += 4) EXPECT_EQ(U32(a), 0xEEEEEEEEu) << a;
    EXPECT_NE(log.Text().find("no array of 1073741823 elements; nothing inserted"), std::string::npos) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_buckets_test
