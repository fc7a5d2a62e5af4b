#include "guest/indirect_call.h"

#include <gtest/gtest.h>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

struct LookupCase {
    const char* name;
    uint32_t target;
    bool reads_table;  // false: the resolver answers, the table is not read
};

class IndirectCallBounds : public testing::TestWithParam<LookupCase> {};

// A function in the table slot and another in the resolver for the same
// target tell which one the call reached.
int g_table_calls;
int g_resolver_calls;
void FromTable(PPCContext&, uint8_t*) { ++g_table_calls; }
void FromResolver(PPCContext&, uint8_t*) { ++g_resolver_calls; }

TEST_P(IndirectCallBounds, ReadsTheTableOnlyInsideItsBound) {
    const LookupCase& c = GetParam();
    GuestImage image;
    // Write the slot where the table would be read even past its bound, to
    // catch a read that the bound should have stopped.
    image.PlaceInLookupTable(c.target, &FromTable);
    kivo::runtime::BindFunction(c.target, &FromResolver);
    g_table_calls = g_resolver_calls = 0;

    PPCContext ctx = MakeContext();
    guest::CallIndirect(ctx, image.base(), c.target);
    kivo::runtime::UnbindFunction(c.target);

    EXPECT_EQ(g_table_calls, c.reads_table ? 1 : 0);
    EXPECT_EQ(g_resolver_calls, c.reads_table ? 0 : 1);
    if (!c.reads_table) { EXPECT_EQ(ctx.resolve_target, c.target); }
}

INSTANTIATE_TEST_SUITE_P(Targets, IndirectCallBounds,
                         testing::Values(LookupCase{"FirstSlotAtTheCodeBase", 0x82090000, true},
                                         LookupCase{"LastSlotTheBoundAdmits", 0x8260C1B7, true},
                                         LookupCase{"JustBelowTheCodeBase", 0x8208FFFC, false},
                                         LookupCase{"JustPastTheBound", 0x8260C1B8, false},
                                         LookupCase{"FarBelow", 0x00001000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IndirectCall, AnEmptySlotGoesToTheResolverWithTheTarget) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    // Bound only at the resolver: the table slot stays empty (mid-function address).
    kivo::runtime::BindFunction(0x82100008, &FromResolver);
    g_resolver_calls = 0;
    guest::CallIndirect(ctx, image.base(), 0x82100008);
    kivo::runtime::UnbindFunction(0x82100008);
    EXPECT_EQ(g_resolver_calls, 1);
    EXPECT_EQ(ctx.resolve_target, 0x82100008u);
}

TEST(IndirectCall, AMisalignedTargetUsesTheSlotOfItsWord) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(0x82090010);
    // The slot at 0x82090008 would straddle the entries of 0x82090010 and 0x82090014
    // if the low bits were kept.
    PPCContext ctx = MakeContext();
    guest::CallIndirect(ctx, image.base(), 0x82090012);
    ASSERT_EQ(fakes.CallsTo(0x82090010).size(), 1u);
}

TEST(IndirectCallDeathTest, AnAddressWithNoFunctionEndsTheProcessNamingIt) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    EXPECT_EXIT(guest::CallIndirect(ctx, image.base(), 0x82400000), testing::ExitedWithCode(1),
                "0x82400000");
}

TEST(IndirectCall, TheResolverNeverAnswersNull) {
    EXPECT_NE(kivo::runtime::ResolveIndirectFunction(0xDEADBEEF), nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
