// RaceSetups::StartForType for every type from -1 to 47: the fixed start
// positions of types 1 to 13 and 43 to 46, {135, 0} for any other, and for
// types 14 to 42 the first pair of a table entry, read from the image (the
// scrambled table shows it), the frame closed again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "setups_fixture.h"

namespace setups_test {
namespace {
namespace QEL_TEST_UNIT {

// The fixed start positions, by type.
struct FixedStart {
    int32_t type;
    RoutePair start;
};
constexpr FixedStart kFixedStarts[] = {
    {1, {132, 0}},  {2, {292, 0}}, {3, {229, 0}}, {4, {130, 0}},  {5, {129, 0}},   {6, {131, 0}},
    {7, {128, 0}},  {8, {137, 0}}, {9, {134, 0}}, {10, {136, 0}}, {11, {133, 0}},  {12, {42, 30}},
    {13, {68, 50}}, {43, {0, 10}}, {44, {0, 0}},  {45, {40, 40}}, {46, {40, 400}},
};
constexpr RoutePair kOtherStart{135, 0};

// The start of a type: a fixed pair, or the first pair of an entry (types
// 14 to 19 the first of the couples 11/12 .. 21/22, types 20 to 42 entry
// type - 20).
struct Start {
    std::optional<RoutePair> fixed;
    uint32_t entry = 0;
};

Start StartOfType(int32_t type) {
    for (const FixedStart& f : kFixedStarts)
        if (f.type == type) return {f.start};
    if (type >= 14 && type <= 19) return {std::nullopt, static_cast<uint32_t>(11 + 2 * (type - 14))};
    if (type >= 20 && type <= 42) return {std::nullopt, static_cast<uint32_t>(type - 20)};
    return {kOtherStart};
}

std::string TypeName(int32_t type) { return type < 0 ? "MinusOne" : std::to_string(type); }

struct TypeCase {
    ConstantSet set;
    int32_t type;
};
std::vector<TypeCase> AllTypes() {
    std::vector<TypeCase> cases;
    for (const ConstantSet set : kBothSets)
        for (int32_t type = -1; type <= 47; ++type) cases.push_back({set, type});
    return cases;
}

class StartForEachType : public testing::TestWithParam<TypeCase> {};

TEST_P(StartForEachType, GivesTheTypesStartPositionAsOneWord) {
    const auto [set, type] = GetParam();
    const GuestImage image = TableImage(set);
    PPCContext ctx = EntryContext();
    ctx.r3 = static_cast<uint32_t>(type);
    const uint64_t r1 = ctx.r1;
    const uint64_t lr = ctx.lr;
    Call(sub_82101A98, ctx, image);
    const Start start = StartOfType(type);
    const RoutePair expected = start.fixed ? *start.fixed : EntryOf(start.entry, set).pairs[0];
    EXPECT_EQ(ctx.r3, PairWord(expected));
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.lr, lr);
}

INSTANTIATE_TEST_SUITE_P(Types, StartForEachType, testing::ValuesIn(AllTypes()), [](const auto& info) {
    return std::string(SetName(info.param.set)) + "Type" + TypeName(info.param.type);
});

// The couples' first entries: type 14 starts where type 31 (entry 11) does.
TEST(StartForType, TypeFourteenStartsWhereEntryElevensOwnTypeDoes) {
    const GuestImage image = TableImage(ConstantSet::kPlausible);
    uint64_t starts[2] = {};
    for (const int32_t type : {14, 31}) {
        PPCContext ctx = EntryContext();
        ctx.r3 = static_cast<uint32_t>(type);
        Call(sub_82101A98, ctx, image);
        starts[type == 31] = ctx.r3;
    }
    EXPECT_EQ(starts[0], PairWord({294, 10}));
    EXPECT_EQ(starts[1], starts[0]);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace setups_test
