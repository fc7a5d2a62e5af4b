// The cockpit panel record's links and flag: PartLink::SetWith4048 taking the
// body's pool-A object into +24..+32 (its sums wrapping at 2^32 like the
// guest's) and nothing else, and the block flag's word.
#include <gtest/gtest.h>

#include <cstdint>

#include "cockpit_panel/panel_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_panel_fixture;

class Records : public ::testing::TestWithParam<ConstantSet> {
protected:
    Records() : panel_({.constants = GetParam()}) {}

    uint32_t Word(uint32_t at) const { return panel_.Word(at); }

    PanelScene panel_;
};

// The link takes the owner and its object's +24 plus 3,760 and 4,048, read
// at the call (a body object near the top of the window wraps like the
// guest's 32-bit sums), leaves r3 and writes only its three words.
TEST_P(Records, LinkTakesTheBodysObjectPlusItsTwoOffsets) {
    struct Case {
        const char* name;
        uint32_t object;
    };
    const Case cases[] = {
        {"a body object", 0x49905000u},
        {"no object", 0},
        {"near the top of the window", 0xFFFFF800u},
    };
    const uint32_t record = PanelScene::Record(1), body = cs::CarScene::RecordB(0, 2);
    for (const Case& c : cases) {
        for (uint32_t o = 0; o < kRecordSize; o += 4) panel_.Put(record + o, 0xD1000000u + o);
        panel_.Put(body + 24, c.object);
        const PPCContext out = panel_.Run(kSetWith4048, record, body);
        EXPECT_EQ(static_cast<uint32_t>(out.r3), record) << c.name;
        EXPECT_EQ(Word(record + kOwnerWord), body) << c.name;
        EXPECT_EQ(Word(record + kBody3760Word), c.object + 3760u) << c.name;
        EXPECT_EQ(Word(record + kBody4048Word), c.object + 4048u) << c.name;
        for (uint32_t o = 0; o < kRecordSize; o += 4) {
            if (o < kOwnerWord || o > kBody4048Word) {
                ASSERT_EQ(Word(record + o), 0xD1000000u + o) << c.name << " +" << o;
            }
        }
    }
}

// The block flag is the block's word +11452, the value as given.
TEST_P(Records, BlockFlagStoresTheValueAtItsWord) {
    const uint32_t block = PanelScene::Block(PanelScene::Record(0));
    for (uint32_t value : {1u, 0u, 0x80000001u}) {
        panel_.Put(block + kBlockFlag - 4, 0xAAAAAAAAu);
        panel_.Put(block + kBlockFlag + 4, 0xBBBBBBBBu);
        panel_.Run(kSetBlockFlag, block, value);
        EXPECT_EQ(Word(block + kBlockFlag), value);
        EXPECT_EQ(Word(block + kBlockFlag - 4), 0xAAAAAAAAu);
        EXPECT_EQ(Word(block + kBlockFlag + 4), 0xBBBBBBBBu);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Records, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
