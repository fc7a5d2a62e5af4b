// The scene's colour table as the translation builds it, against the second,
// independent transcription of the table (colour_table_cells.h): every
// written word is its cell's title constant for the scene's mode word, read
// from the image (the scrambled set gives every constant its own value, so a
// cell naming the wrong constant shows), word +60 of every set is never
// written, no scene writes nothing, and a constant's bits are copied as they
// stand.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>

#include "colour_table_cells.h"
#include "qel_pch.h"
#include "support/scene_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
namespace sc = scene_core;
namespace ct = sc::colour_table;
namespace cells = test_support::scene::colour_table;
using test_support::physics::TitleWordValue;

constexpr uint32_t kPoison = 0xA5A5A5A5u;
constexpr uint32_t kSceneLow = 0x4AF50000u;
// A scene whose last word ends at 2^32.
constexpr uint32_t kSceneTop = 0u - sc::record::kSize;

uint32_t Cell(uint32_t set, uint32_t word) { return ct::kAddress + ct::kSetSize * set + 4 * word; }

// The table and the words either side of it.
void PoisonTable(const SceneImage& s) {
    for (uint32_t at = 0; at < ct::kSets * ct::kSetSize; at += 4) s.Put(ct::kAddress + at, kPoison);
    s.Put(ct::kAddress - 4, kPoison);
    s.Put(ct::kAddress + ct::kSets * ct::kSetSize, kPoison);
}

struct Case {
    const char* name;
    ConstantSet constants;
    uint32_t mode;
    uint32_t scene;
};

class ColourTable : public ::testing::TestWithParam<Case> {
protected:
    SceneImage s{{.constants = GetParam().constants}};
};

TEST_P(ColourTable, EveryWrittenWordIsItsCellsConstantForTheModeAndWordSixtyIsLeft) {
    const Case& c = GetParam();
    // The check can only tell cells apart if the constants they name differ.
    if (c.constants == ConstantSet::kScrambled) {
        std::set<uint32_t> values;
        for (uint32_t address : cells::Constants()) values.insert(TitleWordValue(address, c.constants));
        ASSERT_EQ(values.size(), cells::Constants().size()) << "two of the table's constants share a value";
    }
    PoisonTable(s);
    s.Put(sc::global::kScene, c.scene);
    s.Put(c.scene + sc::record::kMode, c.mode);
    s.Run(sc::fn::kBuildColourTable);
    for (uint32_t set = 0; set < ct::kSets; ++set) {
        for (uint32_t word = 0; word < ct::kWrittenWords; ++word)
            EXPECT_EQ(s.Word(Cell(set, word)), TitleWordValue(cells::CellConstant(set, word, c.mode), c.constants))
                << "set " << set << " word +" << 4 * word;
        EXPECT_EQ(s.Word(Cell(set, ct::kUnwritten / 4)), kPoison) << "set " << set << " word +60";
    }
    EXPECT_EQ(s.Word(ct::kAddress - 4), kPoison);
    EXPECT_EQ(s.Word(ct::kAddress + ct::kSets * ct::kSetSize), kPoison);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ColourTable,
    ::testing::Values(Case{"FrontEndScrambled", ConstantSet::kScrambled, 0, kSceneLow},
                      Case{"RaceScrambled", ConstantSet::kScrambled, 1, kSceneLow},
                      Case{"HighModeWordScrambled", ConstantSet::kScrambled, 0x80000000u, kSceneLow},
                      Case{"FrontEndPlausible", ConstantSet::kPlausible, 0, kSceneLow},
                      Case{"RacePlausible", ConstantSet::kPlausible, 1, kSceneLow},
                      Case{"RaceSceneAtTheTopOfTheWindow", ConstantSet::kScrambled, 1, kSceneTop},
                      Case{"FrontEndSceneAtTheTopOfTheWindow", ConstantSet::kScrambled, 0, kSceneTop}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class ColourTableOnly : public ::testing::TestWithParam<ConstantSet> {
protected:
    SceneImage s{{.constants = GetParam()}};
};

TEST_P(ColourTableOnly, NoSceneLeavesTheTableAsItWas) {
    PoisonTable(s);
    s.Put(sc::global::kScene, 0);
    // A mode word at guest 4 that a read through the null scene would find.
    s.Put(sc::record::kMode, 1);
    s.Run(sc::fn::kBuildColourTable);
    for (uint32_t at = 0; at < ct::kSets * ct::kSetSize; at += 4) EXPECT_EQ(s.Word(ct::kAddress + at), kPoison) << at;
}

// Only the mode's three cells move when a front-end table is rebuilt for
// the race, the order Create then SetUp builds it in.
TEST_P(ColourTableOnly, RebuildingForTheRaceChangesOnlyTheModeCells) {
    PoisonTable(s);
    s.Put(sc::global::kScene, kSceneLow);
    s.Put(kSceneLow + sc::record::kMode, 0);
    s.Run(sc::fn::kBuildColourTable);
    std::vector<uint32_t> front_end;
    for (uint32_t at = 0; at < ct::kSets * ct::kSetSize; at += 4) front_end.push_back(s.Word(ct::kAddress + at));
    s.Put(kSceneLow + sc::record::kMode, 1);
    s.Run(sc::fn::kBuildColourTable);
    std::set<uint32_t> changed;
    for (uint32_t at = 0; at < ct::kSets * ct::kSetSize; at += 4)
        if (s.Word(ct::kAddress + at) != front_end[at / 4]) changed.insert(at);
    std::set<uint32_t> expected;
    for (const cells::ModeCell& cell : cells::ModeCells())
        if (TitleWordValue(cell.race, GetParam()) != TitleWordValue(cell.front_end, GetParam()))
            expected.insert(ct::kSetSize * cell.set + 4 * cell.word);
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(expected.size(), cells::ModeCells().size());
}

INSTANTIATE_TEST_SUITE_P(BothSets, ColourTableOnly, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// A constant's bits reach its cells unchanged, whatever float they hold:
// the load widens and the store narrows without a host conversion that would
// quiet a signalling NaN, flush a denormal or lose a zero's sign.
class ColourTableBits : public ::testing::TestWithParam<uint32_t> {
protected:
    SceneImage s{{.constants = ConstantSet::kScrambled}};
};

TEST_P(ColourTableBits, AConstantsBitsAreCopiedAsTheyStand) {
    constexpr uint32_t kConstant = 0x820035C8u;  // sets 0, 7 and 8, words +4 and +20
    s.Put(kConstant, GetParam());
    s.Put(sc::global::kScene, kSceneLow);
    s.Put(kSceneLow + sc::record::kMode, 1);
    s.Run(sc::fn::kBuildColourTable);
    uint32_t cells_seen = 0;
    for (uint32_t set = 0; set < ct::kSets; ++set)
        for (uint32_t word = 0; word < ct::kWrittenWords; ++word)
            if (cells::CellConstant(set, word, 1) == kConstant) {
                EXPECT_EQ(s.Word(Cell(set, word)), GetParam()) << "set " << set << " word +" << 4 * word;
                ++cells_seen;
            }
    EXPECT_EQ(cells_seen, 6u);
}

INSTANTIATE_TEST_SUITE_P(Words, ColourTableBits,
                         ::testing::Values(0x7F800001u /* signalling NaN */, 0xFFC12345u /* quiet NaN */,
                                           0x00000001u /* smallest denormal */, 0x807FFFFFu /* largest negative denormal */,
                                           0x80000000u /* -0 */, 0x7F800000u /* infinity */));

}  // namespace QEL_TEST_UNIT
}  // namespace
