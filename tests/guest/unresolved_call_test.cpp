/*
 * Checks calls to guest functions that have no built code. With nothing bound, the process must
 * die with a line naming caller and target; with a fake bound, the fake runs on the caller's
 * context. CallUnbuilt is told the caller's address, while CallUnbuiltBody works it out from lr.
 * Bodies are bound apart from ordinary functions, so a body binding does not change what a lookup
 * by address finds.
 */
#include "guest/unresolved_call.h"

#include <gtest/gtest.h>

#include "guest/indirect_call.h"
#include "guest/unbuilt_body.h"

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

TEST(UnresolvedCallDeathTest, AnUnbuiltCalleeAbortsWithTheFatalLine) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    EXPECT_DEATH(guest::CallUnbuilt(ctx, image.base(), 0x822E1F10, 0x822E1EC8),
                 "\\[FATAL\\] Unresolved call from 0x822E1F10 to 0x822E1EC8");
}

TEST(UnresolvedCall, ABoundFakeAnswersInsideTheCodeRange) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.Bind(0x822E1EC8, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 99; });
    PPCContext ctx = MakeContext();
    ctx.r3 = 1;
    guest::CallUnbuilt(ctx, image.base(), 0x822E1F10, 0x822E1EC8);
    ASSERT_EQ(fakes.CallsTo(0x822E1EC8).size(), 1u);
    // The record holds the registers as they were on entry, so it still shows 1 after the fake has
    // put 99 in ctx.
    EXPECT_EQ(fakes.CallsTo(0x822E1EC8)[0].at_entry.r3, 1u);
    EXPECT_EQ(ctx.r3, 99u);
}

TEST(UnresolvedCall, ABoundFakeAnswersOutsideTheCodeRange) {
    GuestImage image;
    FakeCallees fakes(image);
    // The sum is 0x826DB4A4, a target past the code range, which must still reach the fake bound
    // there.
    fakes.Bind(0x825DB4A4 + 0x100000);
    PPCContext ctx = MakeContext();
    guest::CallUnbuilt(ctx, image.base(), 0x82100000, 0x825DB4A4 + 0x100000);
    EXPECT_EQ(fakes.Calls().size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace

namespace {
namespace QEL_TEST_UNIT {

TEST(UnbuiltBody, ABoundBodyRunsInPlaceOfTheTranslation) {
    GuestImage image;
    FakeCallees fakes(image);
    fakes.BindBody(0x82500000, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 5; });
    PPCContext ctx = MakeContext();
    guest::CallUnbuiltBody(ctx, image.base(), 0x82500000);
    EXPECT_EQ(ctx.r3, 5u);
    EXPECT_EQ(fakes.CallsTo(0x82500000).size(), 1u);
    PPCContext other = MakeContext();
    // The lookup must give the resolver's own answer for the address, not the fake body that has
    // just run.
    EXPECT_EQ(guest::FindFunction(other, image.base(), 0x82500000), kivo::runtime::ResolveIndirectFunction(0x82500000))
        << "a body binding is not a binding at the address";
}

TEST(UnbuiltBodyDeathTest, AnUnboundBodyNamesItsCallerByTheReturnAddress) {
    GuestImage image;
    PPCContext ctx = MakeContext();
    // lr holds the address after the call, and a guest instruction is four bytes long, so the
    // caller is reported as 0x82100024 - 4 = 0x82100020.
    ctx.lr = 0x82100024;
    EXPECT_DEATH(guest::CallUnbuiltBody(ctx, image.base(), 0x82500000),
                 "\\[FATAL\\] Unresolved call from 0x82100020 to 0x82500000");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
