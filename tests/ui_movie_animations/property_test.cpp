// The track property look-up: the first call's static initialisation (the
// 64 rows zeroed, the guard bit set, the empty exit routine registered once)
// and the rows written while the built byte is 0, each row as the property
// table gives it; every call answering its row; a table already built kept
// as it stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "animation_fixture.h"
#include "qel_pch.h"
#include "records/exit_list.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pp = ui_movies::property;

// The rows by field: offset, kind, set, vertex.
struct Want {
    uint32_t row, offset, kind, set, vertex;
};
constexpr Want kSome[] = {
    {0, 12, 0, 0, 0},    {4, 28, 0, 1, 0},   {11, 56, 1, 1, 0},  {14, 68, 0, 1, 0}, {15, 80, 2, 1, 0},
    {16, 72, 1, 0, 0},   {18, 76, 2, 0, 0},  {19, 0, 0, 0, 1},   {21, 8, 1, 1, 1},  {26, 28, 1, 0, 1},
    {27, 100, 1, 1, 0},  {30, 100, 0, 0, 0}, {32, 108, 1, 1, 0}, {39, 136, 2, 0, 0}, {42, 116, 0, 0, 0},
    {47, 136, 2, 1, 0},
};

class Properties : public AnimationTest {
protected:
    void SetUp() override { exit_list::ResetForTesting(); }
    void TearDown() override { exit_list::ResetForTesting(); }
    uint8_t Byte(uint32_t a) const { return image_.Read<uint8_t>(a); }
};

TEST_P(Properties, TheFirstCallBuildsTheTableAndEveryCallAnswersItsRow) {
    for (uint32_t a = pp::kTable; a < pp::kGuard; a += 4) SetWord(a, 0xAAAAAAAAu);
    EXPECT_EQ(Run(&sub_8259FE68, {5}), pp::kTable + 60);
    EXPECT_EQ(Word(pp::kGuard) & 1, 1u);
    EXPECT_EQ(Byte(pp::kBuilt), 1u);
    EXPECT_EQ(exit_list::Registered(), std::vector<uint32_t>{pp::kExitRoutine});
    for (const Want& w : kSome) {
        const uint32_t row = pp::kTable + 12 * w.row;
        EXPECT_EQ(Word(row), w.offset) << w.row;
        EXPECT_EQ(Word(row + 4), w.kind) << w.row;
        EXPECT_EQ(Byte(row + 8), w.set) << w.row;
        EXPECT_EQ(Byte(row + 9), w.vertex) << w.row;
        EXPECT_EQ(Byte(row + 10) | Byte(row + 11), 0) << w.row;
    }
    for (uint32_t a = pp::kTable + 12 * 48; a < pp::kGuard; a += 4) EXPECT_EQ(Word(a), 0u) << std::hex << a;
    for (uint32_t n : {0u, 47u, 63u}) EXPECT_EQ(Run(&sub_8259FE68, {n}), pp::kTable + 12 * n);
    EXPECT_EQ(exit_list::Registered().size(), 1u) << "registered once";
}

TEST_P(Properties, ABuiltTableStaysAsItIsAndAClearedByteRewritesTheRowsOnly) {
    Run(&sub_8259FE68, {0});
    SetWord(pp::kTable + 12 * 3, 0x1234u);
    SetWord(pp::kTable + 12 * 50, 0x5678u);
    Run(&sub_8259FE68, {1});
    EXPECT_EQ(Word(pp::kTable + 12 * 3), 0x1234u);
    image_.Write<uint8_t>(pp::kBuilt, 0);  // the guard stays set: rows 0 to 47 again, nothing zeroed
    Run(&sub_8259FE68, {2});
    EXPECT_EQ(Word(pp::kTable + 12 * 3), 24u);
    EXPECT_EQ(Word(pp::kTable + 12 * 50), 0x5678u);
    EXPECT_EQ(exit_list::Registered().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Properties, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
