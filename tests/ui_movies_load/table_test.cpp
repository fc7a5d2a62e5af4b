// The table of loaded movies, on the native heap: the static initialiser's
// 64 zeroed pairs and the exit-time free, the look-up by id (the missing
// slot 0x826C5CDC), the set that appends an id once, the 65th id doubling
// the array, the reallocation copying every old slot and its oversized
// request, the loaded test and the screens' reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "movie_fixture.h"
#include "qel_pch.h"
#include "records/exit_list.h"
#include "support/fresh_heap.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)

namespace ui_movies_load_test {
namespace {

namespace pt = ui_movies::pairs;
namespace tb = ui_movies::table;

constexpr uint32_t kTable = tb::kAddress;
constexpr uint32_t kOther = test_support::kScratch + 0x200;  // a table of the same shape
constexpr uint32_t kIds = test_support::kScratch + 0x300;    // id and value words the calls point at

class Table : public MovieTest {
protected:
    Table() { exit_list::ResetForTesting(); }

    // The static initialiser's table: 64 pairs, count 0.
    void MakeTable() {
        for (uint32_t w = 0; w < 5; ++w) SetWord(kTable + 4 * w, 0xDDDDDDDDu);
        SetWord(tb::kMissing, 0);
        Run(&sub_825D9678, 0);
    }
    uint32_t Array(uint32_t table = kTable) const { return Word(table + pt::kArray); }
    uint32_t Capacity(uint32_t table = kTable) const { return Word(table + pt::kCapacity); }
    uint32_t Count(uint32_t table = kTable) const { return Word(table + pt::kCount); }
    uint32_t Key(uint32_t i, uint32_t table = kTable) const { return Word(Array(table) + 8 * i); }
    uint32_t Value(uint32_t i, uint32_t table = kTable) const { return Word(Array(table) + 8 * i + 4); }

    uint32_t Find(uint32_t id, uint32_t table = kTable) {
        SetWord(kIds, id);
        return Run(&sub_8211B3F0, table, kIds);
    }
    void Set(uint32_t id, uint32_t value, uint32_t table = kTable) {
        SetWord(kIds + 8, id);
        SetWord(kIds + 12, value);
        Run(&sub_8211C168, table, kIds + 8, kIds + 12);
    }

    test_support::FreshHeap heap_{image_};
};

TEST_P(Table, TheStaticInitialiserMakesSixtyFourZeroedPairsAndTheExitFreesThem) {
    MakeTable();
    ASSERT_NE(Array(), 0u);
    EXPECT_EQ(Capacity(), 64u);
    EXPECT_EQ(Count(), 0u);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(Key(i) | Value(i), 0u) << i;
    const uint32_t array = Array();
    Run(&sub_825DAF18, 0);
    EXPECT_EQ(NewBlock(512), array);  // the block is free again
}

TEST_P(Table, FindAnswersTheFirstMatchingPairsValueWord) {
    MakeTable();
    EXPECT_EQ(Find(2), tb::kMissing);  // an empty table
    for (const uint32_t id : {2u, 13u, 14u}) Set(id, 0x50000000u + id);
    EXPECT_EQ(Count(), 3u);
    EXPECT_EQ(Find(13), Array() + 8 + 4);
    EXPECT_EQ(Word(Find(14)), 0x5000000Eu);
    EXPECT_EQ(Find(7), tb::kMissing);
    EXPECT_EQ(Word(Find(7)), 0u);
    // An uncounted slot is not searched; the key 0xFFFFFFFF is an ordinary key.
    SetWord(Array() + 8 * 3, 7);
    EXPECT_EQ(Find(7), tb::kMissing);
    Set(0xFFFFFFFFu, 9);
    EXPECT_EQ(Find(0xFFFFFFFFu), Array() + 8 * 3 + 4);
}

TEST_P(Table, SetReplacesAKnownIdsValueAndKeepsThePair) {
    MakeTable();
    Set(7, 0x51000000u);
    Set(8, 0x52000000u);
    Set(7, 0);  // as Unload leaves it
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(Key(0), 7u);
    EXPECT_EQ(Value(0), 0u);
    Set(7, 0x53000000u);  // a reload reuses the pair
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(Value(0), 0x53000000u);
}

TEST_P(Table, TheSixtyFifthIdDoublesTheArrayKeepingTheFirstSixtyFour) {
    MakeTable();
    for (uint32_t id = 0; id < 64; ++id) Set(100 + id, 0x60000000u + id);
    const uint32_t first = Array();
    EXPECT_EQ(Capacity(), 64u);
    Set(500, 0x61000000u);
    EXPECT_EQ(Capacity(), 128u);
    EXPECT_EQ(Count(), 65u);
    EXPECT_NE(Array(), first);
    for (uint32_t i = 0; i < 64; ++i) {
        ASSERT_EQ(Key(i), 100 + i) << i;
        ASSERT_EQ(Value(i), 0x60000000u + i) << i;
    }
    EXPECT_EQ(Key(64), 500u);
    for (uint32_t i = 65; i < 128; ++i) ASSERT_EQ(Key(i) | Value(i), 0u) << i;
    EXPECT_EQ(NewBlock(512), first);  // the old array was freed
}

// Grow copies every old slot, counted or not, up to the smaller capacity,
// zeroes the rest, and keeps the count; asking for the capacity it has does
// nothing.
TEST_P(Table, GrowCopiesEveryOldSlotAndKeepsTheCount) {
    const uint32_t old = NewBlock(8 * 4);
    for (uint32_t w = 0; w < 8; ++w) SetWord(old + 4 * w, 0x70000000u + w);
    SetWord(kOther + pt::kArray, old);
    SetWord(kOther + pt::kCapacity, 4);
    SetWord(kOther + pt::kCount, 1);
    Run(&sub_8211B160, kOther, 4);
    EXPECT_EQ(Array(kOther), old);
    Run(&sub_8211B160, kOther, 6);
    EXPECT_EQ(Capacity(kOther), 6u);
    EXPECT_EQ(Count(kOther), 1u);
    for (uint32_t w = 0; w < 8; ++w) EXPECT_EQ(Word(Array(kOther) + 4 * w), 0x70000000u + w) << w;
    for (uint32_t w = 8; w < 12; ++w) EXPECT_EQ(Word(Array(kOther) + 4 * w), 0u) << w;
    Run(&sub_8211B160, kOther, 2);  // smaller: the first two pairs
    EXPECT_EQ(Capacity(kOther), 2u);
    for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(Word(Array(kOther) + 4 * w), 0x70000000u + w) << w;
}

struct Stop {};

// The request for 8n bytes saturates at 0xFFFFFFFF once 8n would not fit.
TEST_P(Table, GrowAsksForAllOnesFromTwoToTheTwentyNinthPairs) {
    struct Case { uint32_t n, asked; };
    for (const Case c : {Case{0x1FFFFFFFu, 0xFFFFFFF8u}, Case{0x20000000u, 0xFFFFFFFFu}, Case{0x40000000u, 0xFFFFFFFFu},
                         Case{0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        SetWord(kOther + pt::kCapacity, 4);
        uint32_t asked = 0;
        fakes_.BindBody(um::fn::kOperatorNew, [&asked](PPCContext& ctx, uint8_t*) {
            asked = static_cast<uint32_t>(ctx.r3);
            throw Stop{};  // the native heap's refusal ends the program here
        });
        EXPECT_THROW(Run(&sub_8211B160, kOther, c.n), Stop);
        EXPECT_EQ(asked, c.asked) << c.n;
    }
}

TEST_P(Table, IsLoadedReadsTheMoviesLoadedWord) {
    MakeTable();
    const uint32_t movie = test_support::kScratch + 0x20000;
    EXPECT_EQ(Run(&sub_8211BE98, 7), 0u);  // never loaded
    Set(7, movie);
    SetWord(movie + um::movie::kLoaded, 0);
    EXPECT_EQ(Run(&sub_8211BE98, 7), 0u);
    SetWord(movie + um::movie::kLoaded, 1);
    EXPECT_EQ(Run(&sub_8211BE98, 7), 1u);
    SetWord(movie + um::movie::kLoaded, 0x100);
    EXPECT_EQ(Run(&sub_8211BE98, 7), 1u);
    // Unloaded: the pair holds no movie; guest 0x9FD0 is not a loaded word.
    Set(7, 0);
    SetWord(um::movie::kLoaded, 1);
    EXPECT_EQ(Run(&sub_8211BE98, 7), 0u);
    EXPECT_EQ(Run(&sub_8211BE98, 8), 0u);
}

TEST_P(Table, TheResetMakesEveryPairAbsentAndClearsTheScreensWords) {
    MakeTable();
    for (const uint32_t id : {2u, 13u, 14u}) Set(id, 0x50000000u + id);
    SetWord(Array() + 8 * 3, 0x77777777u);  // an uncounted slot stays
    SetWord(tb::kScreenWord, 0xEEEEEEEEu);
    for (const uint32_t w : tb::kClearedWords) SetWord(w, 0xEEEEEEEEu);
    // The graphics object: slot 8 answers an object whose slot 1 gives B and slot 2 gives D.
    const uint32_t graphics = test_support::kScratch + 0x1000, table = graphics + 0x100;
    const uint32_t holder = graphics + 0x200, holder_table = graphics + 0x300;
    constexpr uint32_t kSlot8 = 0x82F90000u, kSlot1 = 0x82F90010u, kSlot2 = 0x82F90020u;
    SetWord(tb::kGraphics, graphics);
    SetWord(graphics, table);
    SetWord(table + 4 * 8, kSlot8);
    SetWord(holder, holder_table);
    SetWord(holder_table + 4, kSlot1);
    SetWord(holder_table + 8, kSlot2);
    std::vector<uint32_t> order;
    fakes_.Bind(kSlot8, [&](PPCContext& ctx, uint8_t*) { order.push_back(8); EXPECT_EQ(ctx.r3, graphics); ctx.r3 = holder; });
    fakes_.Bind(kSlot1, [&](PPCContext& ctx, uint8_t*) { order.push_back(1); EXPECT_EQ(ctx.r3, holder); ctx.r3 = 0x4B4B4B4Bu; });
    fakes_.Bind(kSlot2, [&](PPCContext& ctx, uint8_t*) { order.push_back(2); EXPECT_EQ(ctx.r3, holder); ctx.r3 = 0x4D4D4D4Du; });

    EXPECT_EQ(Run(&sub_8211AD00, 0), 0x4D4D4D4Du);
    EXPECT_EQ(order, (std::vector<uint32_t>{8, 1, 8, 2}));
    EXPECT_EQ(Word(tb::kRendererWord), 0x4D4D4D4Du);
    EXPECT_EQ(Word(tb::kListWord), 0x4B4B4B4Bu);
    EXPECT_EQ(Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Key(i), 0xFFFFFFFFu) << i;
        EXPECT_EQ(Value(i), 0u) << i;
    }
    EXPECT_EQ(Key(3), 0x77777777u);
    EXPECT_EQ(Word(tb::kScreenWord), 0u);
    for (const uint32_t w : tb::kClearedWords) EXPECT_EQ(Word(w), 0u) << std::hex << w;
    // Every id is absent now; a load of one appends a fourth pair.
    EXPECT_EQ(Find(2), tb::kMissing);
    Set(2, 0x52525252u);
    EXPECT_EQ(Count(), 4u);
    EXPECT_EQ(Key(3), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Table, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace ui_movies_load_test
