// The completion's two text steps on a record: copy 0's text ids cleared
// after the working scene up to the end chunk (the other copies and the
// other kinds' words untouched), and the text table's records freed in
// order with their pages, the count 0 and the pairs left.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "movie_fixture.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A70E8)

namespace ui_movies_load_test {
namespace {

namespace mv = ui_movies::movie;

constexpr uint32_t kMovie = test_support::kScratch + 0x200000;

class TextSteps : public MovieTest {
protected:
    test_support::FreshHeap heap_{image_};
};

TEST_P(TextSteps, ClearTextIdsZeroesEveryTextNodeOfCopyZero) {
    const mf::MovieFile file = mf::BuildMovieFile(mf::SmallMovie());
    const uint32_t copies[2] = {kFile, kFile + 0x10000};
    for (const uint32_t copy : copies) {
        mf::Place(image_, copy, file.bytes);
        ASSERT_EQ(Run(&sub_825A0EF0, copy), 1u);
    }
    SetWord(kMovie + mv::kScenes, copies[0] + file.scenes[0]);
    const std::vector<uint8_t> other = mf::Take(image_, copies[1], file.bytes.size());
    std::vector<uint8_t> want = mf::Take(image_, copies[0], file.bytes.size());
    for (const uint32_t text : {file.nodes[0][2], file.nodes[1][1]}) {
        ASSERT_NE(mf::ReadWord(want, text + um::text::kTextId), 0u);
        for (uint32_t k = 0; k < 4; ++k) want[text + um::text::kTextId + k] = 0;
    }
    Run(&sub_8211A6C0, kMovie);
    EXPECT_EQ(mf::Take(image_, copies[0], file.bytes.size()), want);
    EXPECT_EQ(mf::Take(image_, copies[1], file.bytes.size()), other);
}

TEST_P(TextSteps, FreeTextsGivesBackEveryCountedRecordAndItsPage) {
    std::vector<std::pair<char, uint32_t>> freed;
    fakes_.BindBody(um::fn::kVirtualFree, [&freed](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r5), um::kRelease);
        freed.push_back({'p', static_cast<uint32_t>(ctx.r3)});
    });
    fakes_.BindBody(um::fn::kOperatorDelete, [&freed](PPCContext& ctx, uint8_t*) {
        freed.push_back({'r', static_cast<uint32_t>(ctx.r3)});
    });
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t record = test_support::kScratch + 0x300000 + 0x40 * i;
        SetWord(record + mv::kTextPage, 0x48000000u + 0x1000 * i);
        SetWord(kMovie + mv::kTextTable + 8 * i, i + 1);
        SetWord(kMovie + mv::kTextTable + 8 * i + 4, record);
    }
    SetWord(kMovie + mv::kTextCount, 2);  // the third pair is not counted
    Run(&sub_8211AC90, kMovie);
    EXPECT_EQ(Word(kMovie + mv::kTextCount), 0u);
    const uint32_t r0 = test_support::kScratch + 0x300000;
    EXPECT_EQ(freed, (std::vector<std::pair<char, uint32_t>>{
                         {'p', 0x48000000u}, {'r', r0}, {'p', 0x48001000u}, {'r', r0 + 0x40}}));
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Word(kMovie + mv::kTextTable + 8 * i), i + 1) << i;  // pairs left
    freed.clear();
    Run(&sub_8211AC90, kMovie);  // an empty table frees nothing
    EXPECT_TRUE(freed.empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, TextSteps, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace
}  // namespace ui_movies_load_test
