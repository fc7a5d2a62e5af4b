// The second account of the kind-2 block's packing holds the worked values
// the car model's behaviour gives (word 5 of 7 gives 12; word 10 of 5 gives
// 12 and of 3 gives 3), covers each of the 36 words once, and reads nothing
// outside the kind-1 block's chosen words, code 12 and the kind-3 block.
#include <gtest/gtest.h>

#include <set>

#include "kind2_block_cells.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace pool_a_tests::kind2_block;

TEST(Kind2BlockCells, WorkedValues) {
    struct Case {
        uint32_t word, source, want;
    } cases[] = {
        {0, 7, 12}, {0, 5, 5}, {0, 6, 11}, {0, 0, 0}, {0, 0xFFFFFFFFu, 4},
        {4, 5, 12}, {4, 3, 3}, {4, 4, 11}, {4, 0, 0}, {4, 0xFFFFFFFFu, 6},
        {1, 0xDEADBEEFu, 0xDEADBEEFu}, {5, 0x80000001u, 0x80000001u}, {35, 17, 17},
    };
    for (const Case& c : cases) EXPECT_EQ(Apply(kCells[c.word].rule, c.source), c.want) << "word " << c.word << " from " << c.source;
}

TEST(Kind2BlockCells, EachWordOnceFromItsSources) {
    std::set<uint32_t> words, sources;
    for (const Cell& c : kCells) {
        words.insert(c.word);
        sources.insert(c.source);
        const bool kind1 = c.source == 3764 || c.source == 3768 || c.source == 3772 || c.source == 3776 || c.source == 3784;
        const bool kind3 = c.source >= 3804 && c.source < 3924;
        EXPECT_TRUE(kind1 || kind3 || c.source == 3728) << "word " << c.word;
    }
    EXPECT_EQ(words.size(), kWords);
    EXPECT_EQ(sources.size(), kWords);
    EXPECT_EQ(*words.rbegin(), kWords - 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
