// The replay's record accessors: the conditional choice, the flag toggle,
// the sort key (bits kept, a NaN's included) and the forwarding call.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace engine_graphics_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

constexpr uint32_t kRecord = kScratch + 0x100;
constexpr uint32_t kWord = kScratch + 0x200;  // the word the record's +4 points at

// Run passes the record in r3 and returns the context by value, so a test can read r3 or f1 after
// the call. Words written to image_ beforehand are the function's only other input.
class ReplayControl : public testing::Test {
protected:
    PPCContext Run(PPCFunc* function, uint32_t record = kRecord) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = record;
        function(ctx, image_.base());
        return ctx;
    }
    test_support::GuestImage image_;
};

struct SkipCase {
    const char* name;
    uint32_t condition;
    uint32_t expected;
};

class SkipIf : public ReplayControl, public testing::WithParamInterface<SkipCase> {};

TEST_P(SkipIf, ChoosesTheWordAt8OrAt12) {
    // The condition is not in the record itself: the function has to follow the pointer at +4 to
    // find it. The two choices at +8 and +12 differ, so the answer tells which one was taken.
    image_.Write<uint32_t>(kRecord + 4, kWord);
    image_.Write<uint32_t>(kRecord + 8, 0x11112222u);
    image_.Write<uint32_t>(kRecord + 12, 0x33334444u);
    image_.Write<uint32_t>(kWord, GetParam().condition);
    EXPECT_EQ(Run(&sub_8258E5F8).r3, GetParam().expected);
    // The condition is only read, and a replay that runs the record again finds the same word.
    EXPECT_EQ(image_.Read<uint32_t>(kWord), GetParam().condition);
}

// 0x80000000 is negative as a signed word and has a zero low half, so a "greater than zero" test
// or a 16-bit compare would wrongly pick the +12 word.
INSTANTIATE_TEST_SUITE_P(Conditions, SkipIf,
                         testing::Values(SkipCase{"ANonZeroWordGivesThePlus8Word", 5, 0x11112222u},
                                         SkipCase{"OnlyTheTopBitSetIsNonZero", 0x80000000u, 0x11112222u},
                                         SkipCase{"AZeroWordGivesThePlus12Word", 0, 0x33334444u}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ToggleCase {
    const char* name;
    uint32_t before, after;
};

class ToggleFlag : public ReplayControl, public testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleFlag, LeavesOneForZeroAndZeroForAnythingElse) {
    image_.Write<uint32_t>(kRecord + 4, kWord);
    image_.Write<uint32_t>(kWord, GetParam().before);
    // The neighbour must survive, which shows that the toggle stores one word and no more.
    image_.Write<uint32_t>(kWord + 4, 0x77777777u);
    Run(&sub_8258E5E0);
    EXPECT_EQ(image_.Read<uint32_t>(kWord), GetParam().after);
    EXPECT_EQ(image_.Read<uint32_t>(kWord + 4), 0x77777777u);
}

// Seven and all ones separate a logical not from a flip of the lowest bit: 7 with that bit flipped
// would be 6, while the expected word is 0.
INSTANTIATE_TEST_SUITE_P(Values, ToggleFlag,
                         testing::Values(ToggleCase{"SevenBecomesZero", 7, 0}, ToggleCase{"ZeroBecomesOne", 0, 1},
                                         ToggleCase{"OneBecomesZero", 1, 0},
                                         ToggleCase{"AllOnesBecomesZero", 0xFFFFFFFFu, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SortKeyCase {
    const char* name;
    uint32_t single;
    uint64_t f1;  // the double the load forms: same sign and payload
};

class SortKey : public ReplayControl, public testing::WithParamInterface<SortKeyCase> {};

TEST_P(SortKey, ReturnsTheFloatAt8Unchanged) {
    image_.Write<uint32_t>(kRecord + 8, GetParam().single);
    const PPCContext ctx = Run(&sub_8258E5C0);
    // The bits are compared, not the doubles: a NaN is unequal even to itself, and minus zero
    // equals plus zero, so a comparison of values would fail the first and miss a lost sign in the
    // second.
    EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), GetParam().f1);
}

// Widening moves the 23 fraction bits up by 29 and keeps the sign. 0x7FC12345 has the fraction
// 0x412345, which becomes 0x82468A0000000 under the exponent 0x7FF. For 0x7F800001 the single
// fraction bit becomes 0x20000000 and the quiet bit stays clear; arithmetic on the value could set
// it.
INSTANTIATE_TEST_SUITE_P(Keys, SortKey,
                         testing::Values(SortKeyCase{"OneAndAHalf", 0x3FC00000u, 0x3FF8000000000000ull},
                                         SortKeyCase{"AQuietNaN", 0x7FC12345u, 0x7FF82468A0000000ull},
                                         SortKeyCase{"ASignallingNaNStaysSignalling", 0x7F800001u,
                                                     0x7FF0000020000000ull},
                                         SortKeyCase{"ANegativeNaN", 0xFFFFFFFFu, 0xFFFFFFFFE0000000ull},
                                         SortKeyCase{"MinusZero", 0x80000000u, 0x8000000000000000ull}),
                         [](const auto& info) { return std::string(info.param.name); });

// The path has three steps: the word at record + 4 gives o, the word at o + 4 gives the table, and
// the word at table + 4 gives the function. The callee receives the address o + 4 in r3, not the
// record and not o.
TEST_F(ReplayControl, ForwardCallReachesSlotOneOfTheObjectAtPlus4) {
    constexpr uint32_t kOuter = kScratch + 0x400;  // o: the record's +4 points here
    constexpr uint32_t kTable = kScratch + 0x500;
    constexpr uint32_t kSlot0 = 0x82FE1000u, kSlot1 = 0x82FE1004u;
    image_.Write<uint32_t>(kRecord + 4, kOuter);
    image_.Write<uint32_t>(kOuter + 4, kTable);  // the object at o + 4 starts with its table
    image_.Write<uint32_t>(kTable, kSlot0);
    image_.Write<uint32_t>(kTable + 4, kSlot1);
    test_support::FakeCallees fakes(image_);
    // Slot 0 is bound as well, so a call through the wrong slot is recorded and fails the address
    // check below.
    fakes.Bind(kSlot0);
    fakes.Bind(kSlot1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xC0FFEE11u; });

    // The context is built here and not by Run because the test needs a known lr on entry.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kRecord;
    ctx.lr = 0x8258F0A4u;
    sub_8258E5C8(ctx, image_.base());

    const auto calls = fakes.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].address, kSlot1);
    EXPECT_EQ(calls[0].at_entry.r3, kOuter + 4);
    EXPECT_EQ(calls[0].at_entry.lr, 0x8258F0A4u) << "a tail call: the callee returns to our caller";
    // The callee's r3 passes through untouched as the function's own result.
    EXPECT_EQ(ctx.r3, 0xC0FFEE11u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_graphics_test
