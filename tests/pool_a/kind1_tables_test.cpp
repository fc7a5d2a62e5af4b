// Kind 1's two tables as translated against the second, cell-by-cell
// account of them (kind1_table_cells.h): the race's chosen parts, run
// through the translated set-up for model numbers 0, 13 and 44 and for
// parameter words small, hostile and wrapping (a slot's block either holds
// the account's id, or is untouched where the account requests nothing);
// and the front end's part slots, run through the translated PartSlot for
// every part over edge variants and selectors. Both title-word sets.
#include <gtest/gtest.h>

#include <vector>

#include "kind1_fixture.h"
#include "kind1_table_cells.h"
#include "support/first_difference.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pool_a_tests::kind1;
namespace cells = pool_a_tests::kind1_tables;

class Kind1Tables : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Kind1Tables, TheChosenPartsAgreeWithTheSecondAccount) {
    std::vector<cells::Params> sets{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {2, 5, 1, 3, 4, 6, 2, 1, 3, 2, 1, 9, 7, 3, 8},
        {3, 1, 4, 1, 13, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu, 200, 12, 14, 0x80000000u, 1, 2, 3, 4, 5, 6, 7, 8},
        {0x24924925u, 3, 0, 0, 0xFFFFFFF3u, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0},
    };
    for (uint32_t n : {0u, kModelNumber, 44u}) {
        for (const cells::Params& p : sets) {
            SCOPED_TRACE(testing::Message() << "n " << n << " p0 " << p[0] << " p4 " << p[4]);
            Kind1World k(GetParam(), 1);
            k.Construct();
            k.w.Put(kKind0 + pa::head::kParamsLong, n);
            std::array<uint32_t, k1::kParamWords> words{};
            std::copy(p.begin(), p.end(), words.begin());
            const test_support::GuestImage before = k.w.image().Clone();
            k.SetUp(words);
            for (uint32_t slot = 0; slot < cells::kChosenSlots; ++slot) {
                SCOPED_TRACE(slot);
                const std::optional<uint32_t> want = cells::ChosenId(n, p, slot);
                if (want) {
                    EXPECT_EQ(k.w.Word(k.Block(slot) + rb::kId), *want);
                    EXPECT_EQ(k.State(slot), rb::kNoBlock);  // nothing served: size 0
                } else {
                    EXPECT_EQ(test_support::FirstDifference(before, k.w.image(), k.Block(slot), rb::kSize), "");
                }
            }
        }
    }
}

TEST_P(Kind1Tables, ThePartSlotsAgreeWithTheSecondAccount) {
    Kind1World k(GetParam(), 0);
    const uint32_t edges[] = {0, 1, 2, 3, 7, 200, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (uint32_t part = 0; part < cells::kFrontEndParts; ++part)
        for (uint32_t v : edges)
            for (uint32_t s : edges)
                ASSERT_EQ(k.Run(k1::fn::kPartSlot, 0, part, v, s).r3, cells::PartSlot(part, v, s))
                    << part << " " << v << " " << s;
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind1Tables, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
