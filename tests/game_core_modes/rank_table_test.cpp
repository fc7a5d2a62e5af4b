// Rank tables: ten results in time order, the best record, the dropped
// tenth, the save's set and damaged tables loaded from saved data.
#include <gtest/gtest.h>

#include "modes_fixture.h"
#include "records/rank_table.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
using namespace game_core::rank_table;

// Each test starts with an empty table that the translated init has just set up in guest memory,
// with the calls to the time and clear functions answered by fakes.
class RankTable : public ModesTest {
protected:
    RankTable() {
        // Packed race times stand in as plain numbers: the sum and the order.
        BindNamed(kRaceTimeAdd, "", [](PPCContext& ctx, uint8_t* base) {
            // Both registers hold guest addresses of 32-bit words, not the times themselves, so
            // each operand is loaded big-endian before the sum goes back in r3.
            ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3)) +
                     guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4));
        });
        BindNamed(kRaceTimeLess, "", [](PPCContext& ctx, uint8_t* base) {
            // Strictly less, so two equal times answer 0 whichever comes first; the tie test
            // depends on that.
            ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3)) <
                     guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4));
        });
        BindNamed(kEntry76Clear, "", [](PPCContext& ctx, uint8_t* base) {
            for (uint32_t i = 0; i < 76; i += 4) guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + i, 0);
        });
        // The 16 bytes past the table are a margin: the damaged-table tests compare the word at
        // kSize to see whether a walk wrote beyond the end.
        table_ = Scratch(kSize + 16);
        // The 0xCD fill makes words that init leaves alone recognisable afterwards.
        for (uint32_t i = 0; i < kSize + 16; i += 4) Write<uint32_t>(table_ + i, 0xCDCDCDCDu);
        Call(&sub_82105C90, table_);
    }

    // A candidate whose key is `time`, split over its two times; its data names it.
    uint32_t Candidate(uint32_t time, uint32_t tag) {
        // Seven words: five of tag, then two times that the faked sum joins again. Time 500 is
        // stored as 497 and 3.
        const uint32_t at = Scratch(28);
        for (uint32_t i = 0; i < 20; i += 4) Write<uint32_t>(at + i, tag);
        Write<uint32_t>(at + 20, time - 3);
        Write<uint32_t>(at + 24, 3);
        return at;
    }
    uint32_t Record(uint32_t tag) {
        // All 19 words carry the tag, so checking the first and the last is enough to show that a
        // whole record was copied.
        const uint32_t at = Scratch(76);
        for (uint32_t i = 0; i < 76; i += 4) Write<uint32_t>(at + i, tag);
        return at;
    }
    uint32_t Insert(uint32_t time, uint32_t tag) {
        // The answer is the place taken, 0 to 9, or 10 when the result is not ranked.
        return static_cast<uint32_t>(Call(&sub_82105F50, table_, Candidate(time, tag), Record(tag)));
    }
    // The tags in ranked order, following the links from the head.
    std::vector<uint32_t> Ranked() const {
        std::vector<uint32_t> tags;
        int16_t node = Read<int16_t>(table_ + kHead);
        // Ten nodes need ten steps; the guard allows one more, so a chain that loops gives a wrong
        // list instead of hanging the test.
        for (int guard = 0; node != -1 && guard < 11; ++guard) {
            // A node is four bytes, two 16-bit words: the next node's index and the slot of its
            // entry. Ranking changes links, so the slot order need not be the ranked order.
            const int16_t slot = Read<int16_t>(table_ + 4 * node + kNodeSlot);
            tags.push_back(Read<uint32_t>(table_ + kEntries + kEntrySize * slot));
            node = Read<int16_t>(table_ + 4 * node + kNodeNext);
        }
        return tags;
    }
    uint16_t Count() const { return Read<uint16_t>(table_ + kCount); }
    uint32_t Best() const { return Read<uint32_t>(table_ + kBestRecord); }

    uint32_t table_ = 0;
};

TEST_F(RankTable, InitLinksEveryNodeFreeInOrder) {
    for (int16_t i = 0; i < 10; ++i) {
        // The free chain runs 0, 1, 2 up to 9, and -1 ends it.
        EXPECT_EQ(Read<int16_t>(table_ + 4 * i), i == 9 ? -1 : i + 1);
        EXPECT_EQ(Read<int16_t>(table_ + 4 * i + 2), i);
    }
    EXPECT_EQ(Read<int16_t>(table_ + kFreeHead), 0);
    EXPECT_EQ(Read<int16_t>(table_ + kUnused42), -1);
    EXPECT_EQ(Read<int16_t>(table_ + kHead), -1);
    EXPECT_EQ(Read<int16_t>(table_ + kUnused46), -1);
    EXPECT_EQ(Count(), 0u);
    // Init does not write these two bytes or the entries, so the fill is still there.
    EXPECT_EQ(Read<uint16_t>(table_ + 50), 0xCDCDu);
    EXPECT_EQ(Read<uint32_t>(table_ + kEntries), 0xCDCDCDCDu);
    // Zero here comes from the faked 76-byte clear, which init calls for the best record.
    EXPECT_EQ(Best(), 0u);
}

TEST_F(RankTable, TheFirstResultTakesPlaceZeroAndTheBestRecord) {
    EXPECT_EQ(Insert(500, 0xA), 0u);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(Best(), 0xAu);
    // Offset 72 is the last word of the 76-byte record.
    EXPECT_EQ(Read<uint32_t>(table_ + kBestRecord + 72), 0xAu);
    EXPECT_EQ(Read<uint32_t>(table_ + kEntries + 20), 497u) << "the 28 bytes are copied";
}

TEST_F(RankTable, AnEqualTimeIsPlacedAfterAndKeepsTheBest) {
    Insert(500, 0xA);
    // The second 500 is not less than the first, so it goes behind it and the best record stays
    // 0xA; 499 then beats both.
    EXPECT_EQ(Insert(500, 0xB), 1u);
    EXPECT_EQ(Ranked(), (std::vector<uint32_t>{0xA, 0xB}));
    EXPECT_EQ(Best(), 0xAu);
    EXPECT_EQ(Insert(499, 0xC), 0u);
    EXPECT_EQ(Best(), 0xCu);
    EXPECT_EQ(Ranked(), (std::vector<uint32_t>{0xC, 0xA, 0xB}));
}

TEST_F(RankTable, AFullTableRefusesTheWorstAndDropsItsTenthForPlaceNine) {
    // Times 100, 110 up to 190, tagged 0 to 9 in the same order.
    for (uint32_t i = 0; i < 10; ++i) Insert(100 + 10 * i, i);
    ASSERT_EQ(Count(), 10u);
    std::vector<uint8_t> before(kSize);
    for (uint32_t i = 0; i < kSize; ++i) before[i] = Read<uint8_t>(table_ + i);
    // 1000 is worse than the tenth time, 190, so the answer is 10 and each byte of the table must
    // stay as it was.
    EXPECT_EQ(Insert(1000, 0xEE), 10u);
    for (uint32_t i = 0; i < kSize; ++i) ASSERT_EQ(Read<uint8_t>(table_ + i), before[i]) << "byte " << i;

    // 185 falls between 180 at place 8 and 190 at place 9, so it takes place 9 and tag 9 drops
    // out.
    EXPECT_EQ(Insert(185, 0x99), 9u);
    EXPECT_EQ(Count(), 10u);
    EXPECT_EQ(Ranked(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0x99}));
}

TEST_F(RankTable, ElevenDescendingResultsKeepTheLastTenAscending) {
    // Times 1000, 990 down to 900: each beats all before it and takes place 0. The eleventh pushes
    // out tag 0, the slowest.
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(Insert(1000 - 10 * i, i), 0u);
    EXPECT_EQ(Ranked(), (std::vector<uint32_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(Count(), 10u);
    EXPECT_EQ(Best(), 10u);
    // The freed node went back and was taken again: nothing is left free.
    EXPECT_EQ(Read<int16_t>(table_ + kFreeHead), -1);
}

TEST_F(RankTable, ClearEntryUsesTheTitlesClearedTime) {
    // The cleared time is read from guest memory, so an odd value shows that both time words come
    // from there and not from a built-in constant.
    Write<uint32_t>(rank_entry::kClearedTime, 0x0BADC0DEu);
    const uint32_t entry = Candidate(77, 0x55);
    Call(&sub_82105BC8, entry);
    for (uint32_t i = 0; i < 20; i += 4) EXPECT_EQ(Read<uint32_t>(entry + i), 0u);
    EXPECT_EQ(Read<uint32_t>(entry + 20), 0x0BADC0DEu);
    EXPECT_EQ(Read<uint32_t>(entry + 24), 0x0BADC0DEu);
}

struct Damage {
    const char* name;
    uint32_t offset;  // a 16-bit link word
    int16_t value;
};

class DamagedRankTable : public RankTable, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedRankTable, WalksStayInsideTheTableAndSayWhy) {
    for (uint32_t i = 0; i < 3; ++i) Insert(100 + 10 * i, i);
    // The damage goes in after three good inserts, so the count and the other links still describe
    // a table of three.
    Write<int16_t>(table_ + GetParam().offset, GetParam().value);
    const uint32_t after = Read<uint32_t>(table_ + kSize);
    LogCapture capture;
    // 500 ranks behind all three results and 50 ahead of them, so the inserts look for places at
    // both ends of the damaged chain.
    Insert(500, 0x77);
    Insert(50, 0x78);
    Call(&sub_82105DC8, table_, 2);
    const std::string err = capture.Text();
    EXPECT_EQ(Read<uint32_t>(table_ + kSize), after);
    EXPECT_NE(err.find("is damaged"), std::string::npos) << err;
}
// Nodes run from 0 to 9, so 40 and 10 are out of range. -7 is negative without being the end mark,
// and a head of -1 contradicts a count of three.
INSTANTIATE_TEST_SUITE_P(
    Links, DamagedRankTable,
    testing::Values(Damage{"HeadOutOfRange", kHead, 40}, Damage{"NextNegative", 0 * 4 + kNodeNext, -7},
                    Damage{"NextOutOfRange", 1 * 4 + kNodeNext, 10}, Damage{"SlotOutOfRange", 0 * 4 + kNodeSlot, 300},
                    Damage{"HeadMissing", kHead, -1}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST_F(RankTable, ACountPastTenIsNotRanked) {
    Write<uint16_t>(table_ + kCount, 40);
    LogCapture capture;
    // Time 5 would rank first in a sound table; with a count of 40 the answer is the same 10 that
    // a refusal gives.
    EXPECT_EQ(Insert(5, 1), 10u);
    }

class RankTables : public RankTable {
protected:
    // The base constructor has already bound the fakes that the set's init needs for its tables.
    RankTables() {
        set_ = Scratch(rank_tables::kSize);
        Call(&sub_82105D08, set_);
        race_ = Scratch(370000);
        Write<uint32_t>(race_ + race_data::kCurrentStage, 2);
        // Each word of the race's table carries its own offset, so a copied word tells where it
        // came from.
        for (uint32_t i = 0; i < kSize; i += 4) Write<uint32_t>(race_ + race_data::kRankTable + i, 0x5A000000u + i);
    }
    uint32_t At(uint32_t a, uint32_t b) {
        // The index is passed by address, as two consecutive words.
        const uint32_t pair = Scratch(8);
        Write<uint32_t>(pair, a);
        Write<uint32_t>(pair + 4, b);
        return static_cast<uint32_t>(Call(&sub_82105BF8, set_, pair));
    }
    void Stage(uint32_t type, uint32_t event, uint32_t variant) {
        // Index 2 matches the current stage that the constructor wrote.
        Write<uint32_t>(race_ + race_data::kStages + race_data::kStageSize * 2, type);
        Write<uint32_t>(race_ + race_data::kStages, 1);  // another stage's type must not count
        Write<uint32_t>(race_ + race_data::kEvent, event);
        Write<uint32_t>(race_ + race_data::kVariant, variant);
    }
    uint32_t set_ = 0, race_ = 0;
};

TEST_F(RankTables, TableAddressesFollowEventAndVariant) {
    EXPECT_EQ(At(0, 0), set_ + 20);
    EXPECT_EQ(At(0, 1), set_ + 20 + 408);
    // The tables follow a 20-byte header, two for each event: event 3 with 1 is table 2 * 3 + 1 =
    // 7.
    EXPECT_EQ(At(3, 1), set_ + 20 + 7 * 408);
    EXPECT_EQ(At(10, 1), set_ + 20 + 21 * 408);
}

struct StoreCase {
    const char* name;
    uint32_t type, variant;
    bool stored;
    // The second index of the table expected to receive the copy: 1 when the variant is zero, 0
    // when it is set. It plays no part when nothing is stored.
    uint32_t b;
};

class StoreFromRace : public RankTables, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoreFromRace, CopiesOnlyForStageTypesOneAndThree) {
    const StoreCase& c = GetParam();
    Stage(c.type, 4, c.variant);
    Call(&sub_82105C18, set_, race_);
    for (uint32_t b : {0u, 1u}) {
        const uint32_t table = At(4, b);
        const bool here = c.stored && b == c.b;
        // Offset 404 is the last word of a 408-byte table. Where no copy is expected, it must
        // match the table at (0, 0), which a store for event 4 leaves alone.
        EXPECT_EQ(Read<uint32_t>(table + 404), here ? 0x5A000000u + 404 : Read<uint32_t>(At(0, 0) + 404)) << b;
        // A 16-bit read at the start of a big-endian pattern word gives its upper half, 0x5A00; an
        // untouched table still has the empty head, -1.
        EXPECT_EQ(Read<int16_t>(table + kHead), here ? int16_t(0x5A00) : int16_t(-1)) << b;
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, StoreFromRace,
                         testing::Values(StoreCase{"Type1VariantZero", 1, 0, true, 1},
                                         StoreCase{"Type3VariantSet", 3, 5, true, 0},
                                         StoreCase{"Type2", 2, 0, false, 0}, StoreCase{"Type0", 0, 0, false, 0}),
                         [](const testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

TEST_F(RankTables, AnEventPastElevenIsRefused) {
    // Events 0 to 10 fill the 22 tables, so 11 is the first without one. Type 1 would otherwise be
    // stored.
    Stage(1, 11, 0);
    const uint32_t after = Read<uint32_t>(set_ + rank_tables::kSize);
    LogCapture capture;
    Call(&sub_82105C18, set_, race_);
    const std::string err = capture.Text();
    EXPECT_EQ(Read<uint32_t>(set_ + rank_tables::kSize), after);
    EXPECT_NE(err.find("no rank table"), std::string::npos) << err;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
