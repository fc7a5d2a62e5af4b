// The car-input table's creation, clearing and release, translated, on the
// game's own heap (native_heap off): the title's operator new hands out
// records of an arena in turn and the title's free records what it is given.
// Each routine walks the slots from 0, keeps +18 and +19 of every record,
// writes nothing but the table and the records (its frame aside), and clears
// the same bytes through the AI drivers' native as through its own stores.
// A creation that gets no record ends the title with one line.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"
#include "support/title_end_catcher.h"

namespace inputs_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = race_data::car_input;
namespace race = test_support::race;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::ScopedSwitch;

constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kFree = 0x825A9B58u;
constexpr uint32_t kCreateReturn = 0x82102280u;
constexpr uint32_t kCallerLr = 0x8215F7A0u;

// The records the allocator fake hands out, 64 bytes apart, each byte a
// pattern of its own before anything runs.
constexpr uint32_t kArena = 0x48300000u;
constexpr uint32_t kArenaStride = 64;
constexpr uint32_t ArenaRecord(uint32_t k) { return kArena + kArenaStride * k; }
uint8_t ArenaByte(uint32_t k, uint32_t b) { return static_cast<uint8_t>(0xC0 ^ (16 * k + b)); }

GuestImage ArenaImage(race::ConstantSet constants) {
    GuestImage image = race::MakeRaceImage({.constants = constants});
    for (uint32_t k = 0; k < ci::kTableSlots; ++k)
        for (uint32_t b = 0; b < kArenaStride; ++b) image.Write<uint8_t>(ArenaRecord(k) + b, ArenaByte(k, b));
    return image;
}

// What the title's free leaves in r3 after its call n: a word no pointer of
// the table is, so a caller that reloads r3 after the call shows.
constexpr uint32_t FreeLeft(uint32_t n) { return 0xF4EE0000u + n; }

// The title's heap: operator new answers the arena's records in turn (the
// n-th call of a run record n mod 7, or 0 from call `failing` on), free
// leaves FreeLeft(n) in r3 after its n-th call.
class TitleHeap {
public:
    explicit TitleHeap(const GuestImage& image, int failing = -1)
        : heap_off_(FLAGS_native_heap_storage_(), false), fakes_(image) {
        fakes_.BindBody(kOperatorNew, [this, failing](PPCContext& ctx, uint8_t*) {
            const int n = news_++;
            ctx.r3 = (failing >= 0 && n >= failing) ? 0u : ArenaRecord(static_cast<uint32_t>(n) % ci::kTableSlots);
        });
        fakes_.BindBody(kFree, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = FreeLeft(frees_++); });
    }
    const FakeCallees& fakes() const { return fakes_; }

private:
    ScopedSwitch heap_off_;
    FakeCallees fakes_;
    int news_ = 0;
    uint32_t frees_ = 0;
};

PPCContext CallContext() {
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = kCallerLr;
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    return ctx;
}

bool OnTheStack(uint32_t address) {
    return address >= test_support::kStackTop - test_support::kStackSize && address < test_support::kStackTop;
}

// What a run changed outside the stack.
std::vector<uint32_t> ChangedOffTheStack(const GuestImage& before, const GuestImage& after) {
    return test_support::ChangedAddresses(before, after, 4096, [](uint32_t a) { return !OnTheStack(a); });
}

// Off the stack, a run changed nothing but the table's words and bytes +0 to
// +17 of the records `record(k)`.
void ExpectChangedOnlyTableAndRecords(const GuestImage& before, const GuestImage& after, uint32_t (*record)(uint32_t)) {
    std::set<uint32_t> allowed;
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
        for (uint32_t b = 0; b < 4; ++b) allowed.insert(race_data::kCarInputTable + 4 * k + b);
        for (uint32_t b = 0; b < ci::kClearedBytes; ++b) allowed.insert(record(k) + b);
    }
    for (const uint32_t address : ChangedOffTheStack(before, after))
        EXPECT_TRUE(allowed.count(address)) << "changed 0x" << std::hex << address;
}

void ExpectFrameGivenBack(const PPCContext& entry, const PPCContext& left) {
    EXPECT_EQ(left.r1, entry.r1);
    EXPECT_EQ(left.lr, entry.lr);
    EXPECT_EQ(left.r30, entry.r30);
    EXPECT_EQ(left.r31, entry.r31);
}

std::string SwitchName(const testing::TestParamInfo<bool>& info) {
    return info.param ? "ClearedByTheAiDriversNative" : "ClearedByItsOwnStores";
}

class Table : public testing::TestWithParam<bool> {
protected:
    ScopedSwitch ai_drivers_{FLAGS_native_ai_drivers_storage_(), GetParam()};
};

// Seven records of 20 bytes, slot 0 first, each stored in its slot and
// cleared in +0 to +17; +18 and +19 keep what the heap left there.
TEST_P(Table, CreateFillsTheSlotsInOrderWithClearedRecords) {
    const GuestImage image = ArenaImage(race::ConstantSet::kScrambled);
    const GuestImage before = image.Clone();
    TitleHeap heap(image);
    const PPCContext entry = CallContext();
    PPCContext ctx = entry;
    sub_82102258(ctx, image.base());

    const auto news = heap.fakes().CallsTo(kOperatorNew);
    ASSERT_EQ(news.size(), ci::kTableSlots);
    for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
        EXPECT_EQ(news[k].at_entry.r3, ci::kSize) << "call " << k;
        EXPECT_EQ(news[k].at_entry.lr, kCreateReturn) << "call " << k;
        EXPECT_EQ(image.Read<uint32_t>(race_data::kCarInputTable + 4 * k), ArenaRecord(k)) << "slot " << k;
        for (uint32_t b = 0; b < ci::kClearedBytes; ++b)
            EXPECT_EQ(image.Read<uint8_t>(ArenaRecord(k) + b), 0u) << "slot " << k << " byte " << b;
        EXPECT_EQ(image.Read<uint8_t>(ArenaRecord(k) + 18), ArenaByte(k, 18));
        EXPECT_EQ(image.Read<uint8_t>(ArenaRecord(k) + 19), ArenaByte(k, 19));
    }
    ExpectChangedOnlyTableAndRecords(before, image, ArenaRecord);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), ArenaRecord(ci::kTableSlots - 1));
    ExpectFrameGivenBack(entry, ctx);
}

// The seven records the table names are cleared, +18 and +19 kept, the
// table and everything else left alone.
TEST_P(Table, ClearAllClearsTheSevenRecordsAndNothingElse) {
    const GuestImage image = race::MakeRaceImage();
    const GuestImage before = image.Clone();
    const PPCContext entry = CallContext();
    PPCContext ctx = entry;
    sub_821022B0(ctx, image.base());

    for (uint32_t k = 0; k < ci::kTableSlots; ++k) {
        for (uint32_t b = 0; b < ci::kClearedBytes; ++b)
            EXPECT_EQ(image.Read<uint8_t>(race::CarInput(k) + b), 0u) << "slot " << k << " byte " << b;
        EXPECT_EQ(image.Read<uint8_t>(race::CarInput(k) + 18), before.Read<uint8_t>(race::CarInput(k) + 18));
        EXPECT_EQ(image.Read<uint8_t>(race::CarInput(k) + 19), before.Read<uint8_t>(race::CarInput(k) + 19));
    }
    ExpectChangedOnlyTableAndRecords(before, image, race::CarInput);
    ExpectFrameGivenBack(entry, ctx);
}

// The records cleared are the ones the table's words name at the call: a
// slot pointed elsewhere clears that record and leaves its old one alone.
TEST_P(Table, ClearAllClearsTheRecordsTheTableNames) {
    const GuestImage image = race::MakeRaceImage();
    const GuestImage before = image.Clone();
    image.Write<uint32_t>(race_data::kCarInputTable + 4 * 5, ArenaRecord(0));
    for (uint32_t b = 0; b < ci::kSize; ++b) image.Write<uint8_t>(ArenaRecord(0) + b, 0xEE);
    PPCContext ctx = CallContext();
    sub_821022B0(ctx, image.base());
    for (uint32_t b = 0; b < ci::kClearedBytes; ++b) EXPECT_EQ(image.Read<uint8_t>(ArenaRecord(0) + b), 0u);
    EXPECT_EQ(image.Read<uint16_t>(ArenaRecord(0) + 18), 0xEEEEu);
    for (uint32_t b = 0; b < ci::kSize; ++b)
        EXPECT_EQ(image.Read<uint8_t>(race::CarInput(5) + b), before.Read<uint8_t>(race::CarInput(5) + b));
}

INSTANTIATE_TEST_SUITE_P(CarInputs, Table, testing::Bool(), SwitchName);

// Both clears leave the same words, registers and flush bits.
TEST(EitherClear, LeavesTheSameWordsInCreateAndClearAll) {
    for (PPCFunc* function : {&sub_82102258, &sub_821022B0}) {
        const GuestImage image = ArenaImage(race::ConstantSet::kPlausible);
        TitleHeap heap(image);
        PPCContext ctx = CallContext();
        ctx.fp_control |= 0x8040;  // vector mode on entry: left as it came
        const auto outcome = test_support::RunBothForms(image, ctx, function, FLAGS_native_ai_drivers_storage_());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.translated.fp_control & 0x8040u, 0x8040u);
    }
}

// free gets the seven pointers in slot order, 0 included, each loaded from
// its slot (not kept in r3 across the call before); the table keeps its
// words; r3 is what the last free left there, as the title's code returns
// straight after that call.
TEST(Destroy, FreesTheSevenRecordsInSlotOrder) {
    const GuestImage image = race::MakeRaceImage();
    image.Write<uint32_t>(race_data::kCarInputTable + 4 * 2, 0);
    const GuestImage before = image.Clone();
    TitleHeap heap(image);
    const PPCContext entry = CallContext();
    PPCContext ctx = entry;
    sub_82102300(ctx, image.base());

    const auto frees = heap.fakes().CallsTo(kFree);
    ASSERT_EQ(frees.size(), ci::kTableSlots);
    for (uint32_t k = 0; k < ci::kTableSlots; ++k)
        EXPECT_EQ(static_cast<uint32_t>(frees[k].at_entry.r3), k == 2 ? 0u : race::CarInput(k)) << "slot " << k;
    EXPECT_TRUE(ChangedOffTheStack(before, image).empty());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), FreeLeft(ci::kTableSlots - 1));
    ExpectFrameGivenBack(entry, ctx);
}

// qel-fix: a creation whose operator new gives 0 for slot 3 ends the title
// with one line naming the record and its size.
TEST(CreateWithoutARecord, EndsTheTitleWithOneLine) {
    EXPECT_EXIT(
        {
            const GuestImage image = ArenaImage(race::ConstantSet::kScrambled);
            TitleHeap heap(image, 3);
            PPCContext ctx = CallContext();
            sub_82102258(ctx, image.base());
        },
        testing::ExitedWithCode(1),
        "car inputs: operator new\\(20\\) gave no CarInput record for table slot 3; ending the program");
}

// The ending comes before anything is written through the 0: slot 3 keeps
// its old word and low guest memory stays as it was.
TEST(CreateWithoutARecord, WritesNothingThroughTheZero) {
    const GuestImage image = ArenaImage(race::ConstantSet::kScrambled);
    for (uint32_t b = 0; b < ci::kSize; ++b) image.Write<uint8_t>(b, 0x77);
    const uint32_t slot3 = image.Read<uint32_t>(race_data::kCarInputTable + 12);
    TitleHeap heap(image, 3);
    test_support::TitleEndCatcher catcher;
    PPCContext ctx = CallContext();
    EXPECT_THROW(sub_82102258(ctx, image.base()), test_support::TitleEnded);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(image.Read<uint32_t>(race_data::kCarInputTable + 4 * k), ArenaRecord(k));
    EXPECT_EQ(image.Read<uint32_t>(race_data::kCarInputTable + 12), slot3);
    for (uint32_t b = 0; b < ci::kSize; ++b) EXPECT_EQ(image.Read<uint8_t>(b), 0x77u) << "guest byte " << b;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace inputs_test
