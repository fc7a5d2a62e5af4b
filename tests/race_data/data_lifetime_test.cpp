// The race data's creation and release. RaceData::Create takes 670,464 bytes
// from operator new, runs EntryRecord::EntryRecord on the four EntryRecords
// of each of the 77 Entries records (through the array constructor), and
// stores the record in the pointer word; when operator new gives no record
// the title ends with one line. RaceData::Free gives the record to free and
// leaves the pointer word 0.
#include <vector>

#include "data_fixture.h"
#include "qel_pch.h"
#include "support/title_end_catcher.h"

namespace data_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kStalePointer = 0x0BADF00Du;

class LifetimeTest : public RaceDataTest {
protected:
    LifetimeTest() : arena_(fakes_) { arena_.RecordConstructor(kEntryRecordConstructor); }

    // The 308 EntryRecords of a record at `record`, in construction order.
    static std::vector<uint32_t> EntryRecordsOf(uint32_t record) {
        std::vector<uint32_t> elements;
        for (uint32_t k = 0; k < rd::racer_records::kRecordCount; ++k)
            for (uint32_t j = 0; j < rd::entries::kRecordCount; ++j)
                elements.push_back(record + rd::kRacerRecords + rd::racer_records::kRecordSize * k +
                                   rd::entries::kRecords + rd::entry_record::kSize * j);
        return elements;
    }
    std::vector<uint32_t> Constructed() const {
        std::vector<uint32_t> elements;
        for (const auto& c : arena_.Constructions()) {
            EXPECT_EQ(c.constructor, kEntryRecordConstructor);
            elements.push_back(c.element);
        }
        return elements;
    }

    race::RaceArena arena_;
};

TEST_F(LifetimeTest, CreateAllocatesConstructsAndPublishesTheRecord) {
    image_.Write<uint32_t>(rd::kPointer, kStalePointer);
    PPCContext ctx = Context();
    Run(&sub_82102208, ctx);

    ASSERT_EQ(arena_.Allocations().size(), 1u);
    EXPECT_EQ(arena_.Allocations()[0].size, rd::kSize);
    EXPECT_EQ(Word(rd::kPointer), race::kArenaBase);
    EXPECT_EQ(Constructed(), EntryRecordsOf(race::kArenaBase));
    EXPECT_EQ(ctx.r1, Context().r1);
}

// The pointer word names the record only once it is constructed: a reader
// during the construction sees the word as it was.
TEST_F(LifetimeTest, CreateConstructsTheRecordBeforeItStoresThePointerWord) {
    uint32_t pointer_seen_by_constructor = 0;
    fakes_.BindBody(kRaceDataConstructor,
                    [&](PPCContext&, uint8_t*) { pointer_seen_by_constructor = Word(rd::kPointer); });
    image_.Write<uint32_t>(rd::kPointer, kStalePointer);
    PPCContext ctx = Context();
    Run(&sub_82102208, ctx);

    const auto constructions = fakes_.CallsTo(kRaceDataConstructor);
    ASSERT_EQ(constructions.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(constructions[0].at_entry.r3), race::kArenaBase);
    EXPECT_EQ(pointer_seen_by_constructor, kStalePointer);
    EXPECT_EQ(Word(rd::kPointer), race::kArenaBase);
}

TEST_F(LifetimeTest, TheConstructorReturnsTheRecord) {
    PPCContext ctx = Context();
    ctx.r3 = race::kRaceData;
    ctx.r29 = 0x29u;
    ctx.r30 = 0x30u;
    ctx.r31 = 0x31u;
    Run(&sub_821021B8, ctx);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), race::kRaceData);
    EXPECT_EQ(Constructed(), EntryRecordsOf(race::kRaceData));
    EXPECT_EQ(ctx.r29, 0x29u);
    EXPECT_EQ(ctx.r30, 0x30u);
    EXPECT_EQ(ctx.r31, 0x31u);
    EXPECT_EQ(ctx.r1, Context().r1);
}

TEST_F(LifetimeTest, ARefusedRecordEndsTheTitleBeforeAnythingIsWritten) {
    test_support::TitleEndCatcher catcher;
    arena_.RefuseAll();
    image_.Write<uint32_t>(rd::kPointer, kStalePointer);
    PPCContext ctx = Context();
    try {
        Run(&sub_82102208, ctx);
        ADD_FAILURE() << "the title went on without its race data";
    } catch (const test_support::TitleEnded& ended) {
        EXPECT_EQ(ended.exit_code, 1);
    }
    EXPECT_EQ(Word(rd::kPointer), kStalePointer);
    EXPECT_TRUE(arena_.Constructions().empty());
}

using LifetimeDeathTest = LifetimeTest;

TEST_F(LifetimeDeathTest, ARefusedRecordEndsTheProgramWithOneLine) {
    arena_.RefuseAll();
    EXPECT_EXIT(
        {
            PPCContext ctx = Context();
            Run(&sub_82102208, ctx);
        },
        testing::ExitedWithCode(1), "race data: operator new\\(670464\\) gave no record; ending the program");
}

TEST_F(LifetimeTest, FreeGivesTheRecordBackAndClearsThePointerWord) {
    PPCContext ctx = Context();
    ctx.lr = 0x82005678u;
    Run(&sub_820FF908, ctx);
    EXPECT_EQ(arena_.Frees(), std::vector<uint32_t>{race::kRaceData});
    const auto frees = fakes_.CallsTo(race::kFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].at_entry.lr, 0x82005678u) << "a tail call";
    EXPECT_EQ(Word(rd::kPointer), 0u);
}

TEST_F(LifetimeTest, ACreatedRecordIsFreedAndARepeatedFreeFreesNothing) {
    PPCContext ctx = Context();
    Run(&sub_82102208, ctx);
    Run(&sub_820FF908, ctx);
    Run(&sub_820FF908, ctx);
    EXPECT_EQ(arena_.Frees(), (std::vector<uint32_t>{race::kArenaBase, 0}));
    EXPECT_EQ(Word(rd::kPointer), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace data_test
