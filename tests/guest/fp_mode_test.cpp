/*
 * Checks that the guest's flush mode is switched in two places together, the context's fp_control
 * and the host's MXCSR.
 */
#include "guest/fp_mode.h"

#include <gtest/gtest.h>

#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

class FpModeTest : public testing::Test {
protected:
    // Restores the mode saved when the fixture was constructed, so a case cannot leave later tests
    // flushing.
    void TearDown() override { _mm_setcsr(host_); }
    unsigned host_ = _mm_getcsr();
};

TEST_F(FpModeTest, ScalarEntryClearsEitherFlushBit) {
    for (uint32_t bits : {0x8000u, 0x0040u, 0x8040u}) {
        PPCContext ctx = test_support::MakeContext();
        ctx.fp_control |= bits;
        _mm_setcsr(ctx.fp_control);
        guest::ClearFlushMode(ctx);
        EXPECT_EQ(ctx.fp_control, test_support::kDefaultFpControl) << bits;
        EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, 0u);
    }
}

TEST_F(FpModeTest, VectorEntrySetsBothAndTheHostFlushesDenormals) {
    PPCContext ctx = test_support::MakeContext();
    guest::SetFlushMode(ctx);
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, guest::kFlushBits);
    // The volatile values keep the multiplication at run time, under the mode being tested.
    // Unflushed, the product is about 1e-41, a denormal but not zero.
    volatile float tiny = 1e-38f;
    volatile float result = tiny * 1e-3f;  // a denormal result, flushed to zero
    EXPECT_EQ(result, 0.0f);
    guest::ClearFlushMode(ctx);
    result = tiny * 1e-3f;
    EXPECT_NE(result, 0.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
