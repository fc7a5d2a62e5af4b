// The shader tables and the vertex-declaration lookups.
#include <gtest/gtest.h>

#include <string>

#include "frame_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_memory_test;

// The two tables lie 0x800 bytes apart, far more than the 32 bytes that eight words take, so
// neither fill can overwrite the other.
constexpr uint32_t kFirstTable = kScratch + 0x9000;
constexpr uint32_t kSecondTable = kScratch + 0x9800;

// Order matters here: both lookups run before sub_825896C0 has stored any table address. The later
// answers tell table and slot apart by value, 0x1003 being slot 3 of the first table and 0x2007
// slot 7 of the second.
TEST_F(PoolWorld, ShaderTablesAnswerZeroUntilRegisteredAndThenTheSlotsWord) {
    EXPECT_EQ(Run(&sub_825896D8, {3}), 0u);
    EXPECT_EQ(Run(&sub_82589700, {3}), 0u);
    for (uint32_t slot = 0; slot < 8; ++slot) {
        image_.Write<uint32_t>(kFirstTable + 4 * slot, 0x1000 + slot);
        image_.Write<uint32_t>(kSecondTable + 4 * slot, 0x2000 + slot);
    }
    Run(&sub_825896C0, {kFirstTable, kSecondTable});
    EXPECT_EQ(image_.Read<uint32_t>(fm::kFirstShaderTable), kFirstTable);
    EXPECT_EQ(Run(&sub_825896D8, {3}), 0x1003u);
    EXPECT_EQ(Run(&sub_82589700, {7}), 0x2007u);
}

// Selectors of the title's image: entry selector word i = (i + 3) % 7 for the
// first ten indices, variant selector words {2, 0, 1, 3}.
constexpr uint32_t EntryOf(uint32_t index) { return (index + 3) % 7; }
constexpr uint32_t kVariants[4] = {2, 0, 1, 3};

struct LookupCase {
    const char* name;
    uint32_t index, kind, variant;
    int table;  // the table answered from, or -1 for the fallback
};

class DeclarationLookup : public PoolWorld, public testing::WithParamInterface<LookupCase> {
protected:
    // Both selectors and every table entry are written before the lookup runs, so an answer
    // depends on the case's three arguments alone.
    DeclarationLookup() {
        for (uint32_t i = 0; i < 10; ++i) image_.Write<uint32_t>(fm::kEntrySelector + 4 * i, EntryOf(i));
        for (uint32_t v = 0; v < 4; ++v) image_.Write<uint32_t>(fm::kVariantSelector + 4 * v, kVariants[v]);
        for (uint32_t t = 0; t < fm::kDeclarationTables; ++t) {
            for (uint32_t e = 0; e < fm::kEntriesPerTable; ++e) {
                image_.Write<uint32_t>(fm::kTables[t].table + 4 * e, Declaration(t, e));
            }
        }
    }
    // The table number sits above the low byte and the entry in it, so a wrong answer shows where
    // it came from: table 5, entry 1 is 0x50000501.
    static uint32_t Declaration(uint32_t table, uint32_t entry) { return 0x50000000u + 0x100 * table + entry; }
};

TEST_P(DeclarationLookup, AnswersTheSelectedEntryOfTheKindsTable) {
    const LookupCase& c = GetParam();
    const uint32_t got = Run(&sub_82589728, {c.index, c.kind, c.variant});
    // The fallback ignores the index. For index 1 the entry selector would pick entry 4, yet the
    // answer must be entry 0 of table 1, which is the word at 0x8296B8B8.
    if (c.table < 0) {
        EXPECT_EQ(got, image_.Read<uint32_t>(0x8296B8B8u));
        EXPECT_EQ(got, Declaration(1, 0));
    } else {
        EXPECT_EQ(got, Declaration(static_cast<uint32_t>(c.table), EntryOf(c.index)));
    }
}

// The expected tables are a base plus the variant selector. For kind 5, index 4 with variant 1
// gives 0 + 0, while index 5 with variant 0 gives 3 + 2 and index 9 with variant 2 gives 3 + 1.
// Kind 11 with variant 0 gives 6 + 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeclarationLookup,
    testing::Values(LookupCase{"KindNineHasOneTable", 2, 9, 3, 9}, LookupCase{"KindTenHasOneTable", 6, 10, 0, 10},
                    LookupCase{"KindFiveIndexFourIsLow", 4, 5, 1, 0}, LookupCase{"KindFiveIndexFiveIsHigh", 5, 5, 0, 5},
                    LookupCase{"KindFiveVariantTwoOfTheHighSet", 9, 5, 2, 4},
                    LookupCase{"KindElevenTakesTheVariant", 1, 11, 0, 8}, LookupCase{"KindSevenFallsBack", 1, 7, 1, -1},
                    LookupCase{"AVariantSelectorOfThreeFallsBack", 1, 5, 3, -1},
                    LookupCase{"AVariantSelectorOfThreeFallsBackForKindEleven", 1, 11, 3, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Offsets 20 and 24 are entries 5 and 6 of the same table that the fallback answers from.
TEST_F(PoolWorld, ThePartDeclarationIsEntrySixForKindElevenAndEntryFiveOtherwise) {
    image_.Write<uint32_t>(0x8296B8B8u + 20, 0xAAAA0005u);
    image_.Write<uint32_t>(0x8296B8B8u + 24, 0xAAAA0006u);
    EXPECT_EQ(Run(&sub_82589970, {11}), 0xAAAA0006u);
    EXPECT_EQ(Run(&sub_82589970, {5}), 0xAAAA0005u);
    EXPECT_EQ(Run(&sub_82589970, {0}), 0xAAAA0005u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
