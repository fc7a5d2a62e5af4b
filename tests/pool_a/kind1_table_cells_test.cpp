// The second account of kind 1's tables against the title's own worked
// examples, so that a slip in the account is caught before it is used to
// judge the translation.
#include "kind1_table_cells.h"

#include <gtest/gtest.h>

namespace pool_a_tests::kind1_tables {
namespace {

TEST(Kind1TableCells, FrontEndSlotsOfTheWorkedExamples) {
    struct Case {
        uint32_t part, v, s, slot;
    } const cases[] = {
        {8, 2, 3, 171},
        {13, 0, 0, 189},
        {13, 5, 9, 189},                   // the variant is not added
        {1, 1, 2, 28},                     // 1 + 14 + 13
        {15, 4, 0, 215},                   // the last model slot
        {0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu},  // wraps, unbounded
    };
    for (const Case& c : cases) EXPECT_EQ(PartSlot(c.part, c.v, c.s), c.slot) << c.part << " " << c.v << " " << c.s;
}

TEST(Kind1TableCells, ChosenPartsOfARaceCar) {
    Params p{};
    for (uint32_t i = 0; i < kParamWords; ++i) p[i] = i + 1;  // p_i = i + 1
    const uint32_t n = 6, b = 197 * n + 11061;
    EXPECT_EQ(ChosenId(n, p, 0), b + 1 + 3);
    EXPECT_EQ(ChosenId(n, p, 1), b + 7 * 1 + 2 + 16);
    EXPECT_EQ(ChosenId(n, p, 4), b + 5 + 133);
    EXPECT_EQ(ChosenId(n, p, 8), b + 8 + 157);
    EXPECT_EQ(ChosenId(n, p, 12), b + 11 + 178);
    EXPECT_EQ(ChosenId(n, p, 13), b + 177);
    EXPECT_EQ(ChosenId(n, p, 15), b + 13 + 184);
    EXPECT_EQ(ChosenId(n, p, 16), b + 189);
    for (uint32_t none : {7u, 9u, 14u}) EXPECT_FALSE(ChosenId(n, p, none).has_value()) << none;
    p[4] = 13;
    EXPECT_FALSE(ChosenId(n, p, 4).has_value());
    p[4] = 12;
    EXPECT_EQ(ChosenId(n, p, 4), b + 12 + 133);
}

}  // namespace
}  // namespace pool_a_tests::kind1_tables
