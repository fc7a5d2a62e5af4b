// Shift-JIS characters to UTF-16 through the title's JIS table.
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/guest_image.h"

namespace game_data_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs two guest functions over a made-up JIS table and checks that they agree: one takes the lead
// and second byte apart, the other takes them joined in one code. The suite fills the table once
// in a shared guest image, and each case then reads its expected unit from the same formula that
// filled it.
constexpr uint32_t kTableStart = 0x8206CE78;  // unit of row 0x21, cell 0x21

// A unit no real table holds at (row, cell), so a wrong entry shows.
uint16_t UnitFor(uint32_t row, uint32_t cell) { return static_cast<uint16_t>(0x4000 + row * 0x80 + cell); }

// A lead of 0 marks a single-byte character, and a unit of 0 means that the bytes form no
// character.
struct JisCase {
    const char* name;
    uint32_t lead;
    uint32_t second;
    uint16_t unit;
};

class ShiftJisTest : public testing::TestWithParam<JisCase> {
protected:
    static void SetUpTestSuite() {
        image_ = new test_support::GuestImage;
        // The table holds 94 rows of 94 two-byte units. Row 0x24, cell 0x22 lies at 2 * (3 * 94 +
        // 1) = 566 bytes from the start and holds 0x5222.
        for (uint32_t row = 0x21; row <= 0x7E; ++row)
            for (uint32_t cell = 0x21; cell <= 0x7E; ++cell)
                image_->Write<uint16_t>(kTableStart + 2 * ((row - 0x21) * 94 + (cell - 0x21)), UnitFor(row, cell));
    }
    static void TearDownTestSuite() { delete image_; }
    static test_support::GuestImage* image_;
};
test_support::GuestImage* ShiftJisTest::image_ = nullptr;

TEST_P(ShiftJisTest, PairAndCodeGiveTheUnit) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = GetParam().lead;
    ctx.r4 = GetParam().second;
    sub_8259C550(ctx, image_->base());
    EXPECT_EQ(ctx.r3, GetParam().unit);
    // The first call left its result in r3, so the argument is loaded anew: 0x82 and 0xA0 become
    // 0x82A0.
    ctx.r3 = GetParam().lead * 256 + GetParam().second;
    sub_8259C6C0(ctx, image_->base());
    EXPECT_EQ(ctx.r3, GetParam().unit);
}

// Each lead covers two rows, and a second byte from 0x9F up picks the later one: lead 0x82 covers
// rows 0x23 and 0x24, so 0xA0 gives row 0x24, cell 0x21 + 1. As 0x7F is no second byte, 0x80 gives
// cell 0x60 and not 0x61.
INSTANTIATE_TEST_SUITE_P(
    Characters, ShiftJisTest,
    testing::Values(JisCase{"Ascii", 0, 0x41, 0x0041}, JisCase{"Yen", 0, 0x5C, 0x00A5},
                    JisCase{"Overline", 0, 0x7E, 0x203E}, JisCase{"HalfWidthKana", 0, 0xB1, 0xFF71},
                    JisCase{"LastHalfWidthKana", 0, 0xDF, 0xFF9F}, JisCase{"SingleHighByte", 0, 0x80, 0},
                    JisCase{"SingleA0", 0, 0xA0, 0}, JisCase{"Hiragana", 0x82, 0xA0, UnitFor(0x24, 0x22)},
                    JisCase{"SecondRowOfThePair", 0x88, 0x9F, UnitFor(0x30, 0x21)},
                    JisCase{"SecondByteAbove7F", 0x81, 0x80, UnitFor(0x21, 0x60)},
                    JisCase{"UpperLeads", 0xE0, 0x40, UnitFor(0x5F, 0x21)},
                    JisCase{"LastCell", 0xEF, 0xFC, UnitFor(0x7E, 0x7E)}, JisCase{"Second7F", 0x81, 0x7F, 0},
                    JisCase{"SecondTooLow", 0x81, 0x3F, 0}, JisCase{"SecondTooHigh", 0x81, 0xFD, 0},
                    JisCase{"UserLead", 0xF0, 0x40, 0}, JisCase{"KanaLead", 0xA5, 0x40, 0},
                    JisCase{"Lead80", 0x80, 0x40, 0}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_data_test
