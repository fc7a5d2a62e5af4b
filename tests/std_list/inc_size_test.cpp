// The list's size increment, translated: the count at +8 rises by r4 while the
// list has room, and a count the list cannot hold ends the title with a line
// naming the list instead of wrapping or going on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "std_list/list_fixture.h"
#include "std_list/ptr_list.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace std_list_test;
using std_list::kListCount;
using std_list::kListHead;

// Marker words for the fields around the count, so that a stray write to either one shows.
constexpr uint32_t kListWord = 0xCAFEF00D;
constexpr uint32_t kHeadWord = 0x4EAD0010;
// The last list the window holds: its count is the window's last word.
constexpr uint32_t kTopList = 0xFFFFFFF4;
// The sum wraps to 0 in 32 bits, which proves that the 12-byte list ends exactly at the top of the
// address space.
static_assert(kTopList + 12 == 0);
// The largest count accepted: one element onto kMaxCount - 1 succeeds, one onto kMaxCount ends the
// title.
constexpr uint32_t kMaxCount = 0x3FFFFFFF;

struct IncCase {
    const char* name;
    uint32_t list;
    uint32_t count;
    uint32_t added;
};

// Derives from plain testing::Test so that two suites with different parameter types can share it;
// each adds its own WithParamInterface.
class IncSizeFixture : public testing::Test {
public:
    // Rewrites all three words of the list before each call and returns the registers as the
    // function left them; the memory is then read through image_.
    PPCContext Call(uint32_t list, uint32_t count, uint32_t added) {
        image_.Write<uint32_t>(list + 0, kListWord);
        image_.Write<uint32_t>(list + kListHead, kHeadWord);
        image_.Write<uint32_t>(list + kListCount, count);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = 0xFEED000000000000ull | list;  // upper halves the function must not use
        ctx.r4 = 0xBEEF000000000000ull | added;
        ctx.lr = kCallerReturn;
        sub_820958B8(ctx, image_.base());
        return ctx;
    }

    test_support::GuestImage image_;
};

class IncSizeTest : public IncSizeFixture, public testing::WithParamInterface<IncCase> {};

TEST_P(IncSizeTest, TheCountRisesByTheElementsAddedAndNothingElseChanges) {
    const IncCase& c = GetParam();
    const PPCContext ctx = Call(c.list, c.count, c.added);
    EXPECT_EQ(image_.Read<uint32_t>(c.list + kListCount), c.count + c.added);
    EXPECT_EQ(image_.Read<uint32_t>(c.list + 0), kListWord);
    EXPECT_EQ(image_.Read<uint32_t>(c.list + kListHead), kHeadWord);
    // Compares all 64 bits, so the marker in the upper half must survive too.
    EXPECT_EQ(ctx.r3, 0xFEED000000000000ull | c.list) << "r3 comes back as it came";
    EXPECT_EQ(ctx.lr, kCallerReturn);
}

// The cases sit on the edges of the accepted range: adding nothing, reaching kMaxCount by one
// element, and reaching it from 0 in a single step.
INSTANTIATE_TEST_SUITE_P(Cases, IncSizeTest,
                         testing::Values(IncCase{"OneOntoAnEmptyList", kList, 0, 1},
                                         IncCase{"SeveralAtOnce", kList, 40, 3}, IncCase{"NothingAdded", kList, 7, 0},
                                         IncCase{"UpToTheLastElementTheListHolds", kList, kMaxCount - 1, 1},
                                         IncCase{"AllTheListHoldsAtOnce", kList, 0, kMaxCount},
                                         IncCase{"AListEndingAtTheTopOfTheWindow", kTopList, 5, 2}),
                         [](const auto& info) { return info.param.name; });

struct FullCase {
    const char* name;
    uint32_t count;
    uint32_t added;
};

class IncSizeFullTest : public IncSizeFixture, public testing::WithParamInterface<FullCase> {};

TEST_P(IncSizeFullTest, EndsTheTitleWithALineNamingTheList) {
    const FullCase& c = GetParam();
    // The text is matched as a regular expression, hence the escaped parentheses. Both counts
    // appear in decimal, so 0xFFFFFFF8 is expected as 4294967288.
    const std::string line = "PtrList 0x40000100: PtrList::IncSize raises its length error \\(" +
                             std::to_string(c.added) + " elements onto " + std::to_string(c.count) +
                             ", called from 0x82123450\\)";
    // Ties the addresses spelled out in the text to the constants, so changing either constant
    // fails at compile time. The link register holds the address after the 4-byte call
    // instruction, so the call itself is at kCallerReturn - 4.
    static_assert(kList == 0x40000100 && kCallerReturn - 4 == 0x82123450);
    // The call runs in a child process, since it is expected to end that process; the parent's
    // image stays untouched.
    EXPECT_DEATH(Call(kList, c.count, c.added), line);
}

// The second case passes the limit by exactly one: 0x3FFFFFFA + 6 is 0x40000000.
INSTANTIATE_TEST_SUITE_P(Cases, IncSizeFullTest,
                         testing::Values(FullCase{"OneOntoAFullList", kMaxCount, 1},
                                         FullCase{"MoreThanTheRoomLeft", kMaxCount - 5, 6},
                                         // 10 + 0xFFFFFFF8 would wrap to 2 in 32 bits.
                                         FullCase{"ACountThatWouldWrap", 10, 0xFFFFFFF8}),
                         [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
