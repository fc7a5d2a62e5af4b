// An item's unlock state and its own condition, translated, over the
// condition dispatcher's recording fake: the state of one failed record by
// its id, the two ways of combining an item's records, the group order and
// final item kinds, and the item's own condition record.
#include <string>

#include "object_fixture.h"

namespace progress_test {
namespace {

// The id sits at +2 and the word the fake dispatcher answers from at +4, so both are read just
// below the top of the address space.
constexpr uint32_t kRecord = 0xFFFFFFECu;  // a 20-byte condition record ending at 2^32
constexpr uint32_t kTierWord = 0x7F000010u;

// The states run 0 for hidden, 1 for available and 2 for shown locked; the case tables below use
// the same numbers.
struct FailedCase {
    int16_t id;
    uint32_t state;
};

class ConditionStates : public testing::TestWithParam<FailedCase> {};

// One record is run twice, first failing and then holding, so that the id is shown to matter only
// on failure.
TEST_P(ConditionStates, AFailedRecordsIdChoosesItsState) {
    ObjectWorld w;
    w.image().Write<int16_t>(kRecord + 2, GetParam().id);
    w.image().Write<int32_t>(kRecord + 4, 0);  // fails
    PPCContext ctx = RunGuest(w, &sub_82142C00, kRecord, kTierWord);
    EXPECT_EQ(ctx.r3, GetParam().state);
    // The calls are taken before the second run, so exactly one evaluation belongs to the failing
    // record.
    const auto calls = w.fakes().CallsTo(progress_conditions::fn::kEvaluate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kRecord);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kTierWord) << "the tier pointer is handed on";
    // r31 is a nonvolatile register, so the function has to return with this pattern still in it.
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);

    w.image().Write<int32_t>(kRecord + 4, 1);  // holds
    ctx = RunGuest(w, &sub_82142C00, kRecord, kTierWord);
    EXPECT_EQ(ctx.r3, 1u) << "a record that holds is available whatever its id";
}

// The ids sit on both sides of each change in the answer: 5 gives 0 and 6 gives 2, 21 gives 2 and
// 22 gives 0, 64 gives 0 and 65 gives 2. Id 67 stands apart, since it counts as available even
// when it fails.
INSTANTIATE_TEST_SUITE_P(ProgressConditions, ConditionStates,
                         testing::Values(FailedCase{0, 0}, FailedCase{5, 0}, FailedCase{6, 2}, FailedCase{21, 2},
                                         FailedCase{22, 0}, FailedCase{23, 2}, FailedCase{24, 2}, FailedCase{25, 0},
                                         FailedCase{64, 0}, FailedCase{65, 2}, FailedCase{66, 0}, FailedCase{67, 1},
                                         FailedCase{68, 0}, FailedCase{-1, 0}),
                         [](const auto& info) {
                             // Test names may hold no minus sign, so id -1 becomes "Minus1Gives0".
                             const int id = info.param.id;
                             return (id < 0 ? std::string("Minus") + std::to_string(-id) : "Id" + std::to_string(id)) +
                                    "Gives" + std::to_string(info.param.state);
                         });

// Two records and the way to combine them: any_of 0 asks for both, 1 is content with either.
struct PlainCase {
    std::string name;
    ConditionData first, second;
    uint8_t any_of;
    uint32_t state;
};

// Each record first gets its own state: failed 10 gives 2, failed 3 or 30 gives 0, a holding one
// gives 1. With any_of 0 a 0 outweighs a 2 and a 2 outweighs a 1, so 2 and 0 make 0. With any_of 1
// the order is 1, then 2, then 0, so the same pair makes 2.
const PlainCase kPlainCases[] = {
    {"AllHoldIsAvailable", {10, true}, {30, true}, 0, 1},
    {"AllWithAShownLockedRecordIsShownLocked", {10, false}, {30, true}, 0, 2},
    {"AllWithAHiddenSecondRecordIsHidden", {10, false}, {30, false}, 0, 0},
    {"AllWithAHiddenFirstRecordIsHidden", {30, false}, {10, false}, 0, 0},
    {"AnyWithOneHoldingRecordIsAvailable", {10, false}, {30, true}, 1, 1},
    {"AnyWithAShownLockedRecordIsShownLocked", {10, false}, {30, false}, 1, 2},
    {"AnyWithNeitherIsHidden", {3, false}, {30, false}, 1, 0},
    {"AnyCountsAnUnmet67AsAvailable", {67, false}, {30, false}, 1, 1},
};

class PlainStates : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainStates, CombineTheItemsTwoRecords) {
    const PlainCase& c = GetParam();
    ObjectWorld w;
    ItemData s = w.ItemOf(120);
    s.first = c.first;
    s.second = c.second;
    s.any_of = c.any_of;
    // Kind 0 keeps the group order and final item rules out, leaving the two records alone to
    // decide.
    s.unlock_kind = 0;
    w.SetItem(s);
    // Checking the model first tells a wrong table entry from a wrong answer of the translated
    // function.
    EXPECT_EQ(w.PlainStateModel(s), c.state) << "the model agrees with the case";
    const PPCContext ctx = RunGuest(w, &sub_82142EC0, ObjectWorld::ItemAddress(120));
    EXPECT_EQ(ctx.r3, c.state);
    const auto calls = w.fakes().CallsTo(progress_conditions::fn::kEvaluate);
    // The number of calls is left open; what is fixed is that the record at +48 comes first and
    // that every call gets the item's tier at +42.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), ObjectWorld::ItemAddress(120) + 48);
    for (const auto& call : calls)
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), ObjectWorld::ItemAddress(120) + 42);
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, PlainStates, testing::ValuesIn(kPlainCases),
                         [](const auto& info) { return info.param.name; });

// An item of unlock kind 2 or 5 whose conditions hold, and the items that
// may hold it up.
struct OrderCase {
    std::string name;
    int8_t unlock_kind;
    std::vector<ItemData> others;  // each unfinished
    // Goes to the second record only; the first always holds. False therefore fails id 30, which
    // hides the item.
    bool conditions_hold;
    uint32_t state;
};

ItemData Other(int16_t id, uint8_t group, int8_t unlock_kind) {
    ItemData s;
    s.id = id;
    s.group = group;
    s.unlock_kind = unlock_kind;
    return s;
}

// Item 150 is in group 7 and links 301 to 304. Under kind 2 an unfinished kind 0 item of group 7
// turns available into shown locked, unless it is among the first three links: 301 and 303 are
// passed over, 304 counts. Under kind 5 the group is ignored, so an item of group 200 counts,
// while another kind 5 item does not. A hidden state stays 0.
const OrderCase kOrderCases[] = {
    {"GroupOrderWithAnUnfinishedPlainItemOfTheGroupIsShownLocked", 2, {Other(300, 7, 0)}, true, 2},
    {"GroupOrderPassesOverAnotherGroup", 2, {Other(300, 8, 0)}, true, 1},
    {"GroupOrderPassesOverAnotherKind", 2, {Other(300, 7, 1)}, true, 1},
    {"GroupOrderPassesOverItsFirstLinkedItems", 2, {Other(301, 7, 0), Other(303, 7, 0)}, true, 1},
    {"GroupOrderCountsItsFourthLinkedItem", 2, {Other(304, 7, 0)}, true, 2},
    {"GroupOrderKeepsAHiddenState", 2, {Other(300, 7, 0)}, false, 0},
    {"FinalItemWithAnUnfinishedItemOfAnotherKindIsShownLocked", 5, {Other(300, 200, 9)}, true, 2},
    {"FinalItemPassesOverUnfinishedFinalItems", 5, {Other(300, 3, 5)}, true, 1},
};

class OrderStates : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderStates, HoldUpAnAvailableItem) {
    const OrderCase& c = GetParam();
    ObjectWorld w;
    ItemData s = w.ItemOf(150);
    s.group = 7;
    s.unlock_kind = c.unlock_kind;
    s.linked = {301, 302, 303, 304};
    s.first = {10, true};
    s.second = {30, c.conditions_hold};
    w.SetItem(s);
    // Cases that expect 1 also rely on no other item in the world holding item 150 up.
    for (const ItemData& o : c.others) {
        w.SetItem(o);
        w.Finish(o.id, 0);
    }
    w.Finish(150, 0);  // the item itself is no hold-up
    EXPECT_EQ(w.ItemStateModel(150), c.state) << "the model agrees with the case";
    const PPCContext ctx = RunGuest(w, &sub_82142EC0, ObjectWorld::ItemAddress(150));
    EXPECT_EQ(ctx.r3, c.state);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, OrderStates, testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return info.param.name; });

TEST(ProgressConditionsItem, EvaluateItemTestsTheItemsOwnRecordWithItsTier) {
    ObjectWorld w;
    ItemData s = w.ItemOf(399);  // the last item: its record ends the items array
    s.own = {25, true};
    s.visibility = 1;
    w.SetItem(s);
    PPCContext ctx = RunGuest(w, &sub_821435C8, 399);
    EXPECT_EQ(ctx.r3, 1u);
    auto calls = w.fakes().CallsTo(progress_conditions::fn::kEvaluate);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), ObjectWorld::ItemAddress(399) + 100);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), ObjectWorld::ItemAddress(399) + 42);

    // The changed host copy has to be written again before the second run can see it.
    s.own = {25, false};
    w.SetItem(s);
    ctx = RunGuest(w, &sub_821435C8, 399);
    EXPECT_EQ(ctx.r3, 0u);
}

// The item's own record is set to hold, so the zero can come only from visibility 2, and the empty
// call list shows that the record was not consulted.
TEST(ProgressConditionsItem, EvaluateItemOfAnItemNeverListedIsZeroWithoutEvaluating) {
    ObjectWorld w;
    ItemData s = w.ItemOf(7);
    s.own = {25, true};
    s.visibility = 2;
    w.SetItem(s);
    const PPCContext ctx = RunGuest(w, &sub_821435C8, 7);
    EXPECT_EQ(ctx.r3, 0u);
    EXPECT_TRUE(w.fakes().CallsTo(progress_conditions::fn::kEvaluate).empty());
}

}  // namespace
}  // namespace progress_test
