// The draw state the matrix overrides report to: it notes products and copies
// only on the thread it holds, with the operands' words as they were, and
// writes no guest memory; the overrides report on both forms.
#include <thread>

#include <gtest/gtest.h>

#include "interpolation/draw_state.h"
#include "matrix_math/flags.h"
#include "matrix_math/matrix_fixture.h"
#include "qel_pch.h"
#include "support/differential.h"

namespace {

using namespace test_support;
using interpolation::DrawState;

constexpr uint32_t kA = kScratch, kB = kScratch + 0x40, kOut = kScratch + 0x80;

class DrawStateTest : public testing::Test {
protected:
    DrawStateTest() {
        WriteMatrix(image_, kA, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        WriteMatrix(image_, kB, kIdentityMatrix);
        DrawState::Get().TakeProducts();
        DrawState::Get().TakeCopies();
    }
    ~DrawStateTest() override {
        DrawState::Get().HoldThread({});
        FLAGS_native_matrix_math_storage_().set(true);
        _mm_setcsr(kDefaultFpControl);
    }
    GuestImage image_;
};

TEST_F(DrawStateTest, NotesNothingOffTheHeldThread) {
    DrawState::Get().HoldThread(std::thread::id{});
    DrawState::Get().OnMultiply(image_.base(), kOut, kA, kB, 0x82000010u);
    std::thread([&] { DrawState::Get().HoldThread(std::this_thread::get_id()); }).join();
    DrawState::Get().OnMultiply(image_.base(), kOut, kA, kB, 0x82000010u);
    EXPECT_TRUE(DrawState::Get().TakeProducts().empty());
}

TEST_F(DrawStateTest, OnTheHeldThreadCopiesTheOperandsAtTheTimeOfTheCallAndWritesNoGuestMemory) {
    DrawState::Get().HoldThread(std::this_thread::get_id());
    GuestImage before = image_.Clone();
    DrawState::Get().OnMultiply(image_.base(), kOut, kA, kB, 0x82000010u);
    image_.Write<float>(kA, 99.0f);
    const auto noted = DrawState::Get().TakeProducts();
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].out, kOut);
    EXPECT_EQ(noted[0].site, 0x82000010u);
    EXPECT_EQ(noted[0].a_words[0], 1.0f);
    EXPECT_EQ(noted[0].a_words[15], 16.0f);
    EXPECT_EQ(noted[0].b_words[5], 1.0f);
    image_.Write<float>(kA, 1.0f);
    EXPECT_EQ(ReadMatrixWords(image_, kA), ReadMatrixWords(before, kA));
    EXPECT_EQ(ReadMatrixWords(image_, kOut), ReadMatrixWords(before, kOut));
}

TEST_F(DrawStateTest, TheOverridesReportTheirOperandsAndTheCallersReturnAddressOnBothForms) {
    DrawState::Get().HoldThread(std::this_thread::get_id());
    for (const bool native : {false, true}) {
        FLAGS_native_matrix_math_storage_().set(native);
        PPCContext ctx = MakeContext();
        ctx.r3 = kOut, ctx.r4 = kA, ctx.r5 = kB, ctx.lr = 0x82123454u;
        sub_8209BD50(ctx, image_.base());
        ctx.r3 = kOut + 0x100, ctx.r4 = kOut, ctx.lr = 0x82123458u;
        sub_820A0AC0(ctx, image_.base());
        const auto products = DrawState::Get().TakeProducts();
        ASSERT_EQ(products.size(), 1u);
        EXPECT_EQ(products[0].a, kA);
        EXPECT_EQ(products[0].b, kB);
        EXPECT_EQ(products[0].site, 0x82123454u);
        const auto copies = DrawState::Get().TakeCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].dst, kOut + 0x100);
        EXPECT_EQ(copies[0].src, kOut);
        EXPECT_EQ(copies[0].site, 0x82123458u);
        EXPECT_EQ(ReadMatrixWords(image_, kOut + 0x100), ReadMatrixWords(image_, kA));
    }
}

}  // namespace
