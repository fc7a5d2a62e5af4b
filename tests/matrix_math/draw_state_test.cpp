// The matrix overrides' reports to the draw state: on both forms each
// multiply and copy is reported once, after it is made, with its operands'
// addresses and words and the caller's return address.
#include <gtest/gtest.h>

#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "qel_pch.h"
#include "support/matrix_hook_calls.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// Makes one multiply and one copy under each setting of the native flag and checks what the
// recording hooks saw. The copy takes the multiply's result as its source, and B is the identity,
// so A's words should arrive at the end of the chain.
constexpr uint32_t kA = kScratch, kB = kScratch + 0x40, kOut = kScratch + 0x80;

class DrawStateReports : public testing::Test {
protected:
    DrawStateReports() {
        WriteMatrix(image_, kA, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        WriteMatrix(image_, kB, kIdentityMatrix);
    }
    // Cleanup sits in the destructor because a failed ASSERT leaves the test body early, and the
    // flag and flush mode would otherwise leak into later tests.
    ~DrawStateReports() override {
        FLAGS_native_matrix_math_storage_().set(true);
        _mm_setcsr(kDefaultFpControl);
    }
    GuestImage image_;
    MatrixHookCalls hooks_;
};

TEST_F(DrawStateReports, TheOverridesReportTheirOperandsAndTheCallersReturnAddressOnBothForms) {
    for (const bool native : {false, true}) {
        FLAGS_native_matrix_math_storage_().set(native);
        PPCContext ctx = MakeContext();
        ctx.r3 = kOut, ctx.r4 = kA, ctx.r5 = kB, ctx.lr = 0x82123454u;
        sub_8209BD50(ctx, image_.base());
        // A different return address, four bytes on, tells the copy's report from the multiply's.
        ctx.r3 = kOut + 0x100, ctx.r4 = kOut, ctx.lr = 0x82123458u;
        sub_820A0AC0(ctx, image_.base());
        const auto products = hooks_.Multiplies();
        // The hooks are shared by both passes, so a count of one also relies on the earlier pass's
        // reports having been taken by its own read.
        ASSERT_EQ(products.size(), 1u);
        EXPECT_EQ(products[0].out, kOut);
        EXPECT_EQ(products[0].a, kA);
        EXPECT_EQ(products[0].b, kB);
        EXPECT_EQ(products[0].caller, 0x82123454u);
        EXPECT_EQ(products[0].aWords[15], 16.0f);
        const auto copies = hooks_.Copies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].out, kOut + 0x100);
        // A copy's report carries its source address in b.
        EXPECT_EQ(copies[0].b, kOut);
        EXPECT_EQ(copies[0].caller, 0x82123458u);
        EXPECT_EQ(ReadMatrixWords(image_, kOut + 0x100), ReadMatrixWords(image_, kA));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
