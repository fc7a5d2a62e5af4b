// The progress conditions' entries that answer without the object, translated:
// with the word at 0x826C6078 zero each gives its fixed answer and reaches
// nothing; with the object (ending at the top of the 4 GiB window) each runs
// its full operation on it, its own arguments one register up, and gives the
// full operation's answer. The full operations are recording fakes. Two real
// callers of the save progress reach them too.
#include <string>

#include "progress_fixture.h"
#include "records/save_progress_garage.h"
#include "support/caller_context.h"

PPC_FUNC(sub_82111638);  // SaveData::ConditionIfFirst
PPC_FUNC(sub_82111650);  // SaveData::ConditionForWord6108

namespace progress_test {
namespace {

constexpr uint32_t kObjectAtTop = static_cast<uint32_t>(0x100000000ull - 160);
constexpr uint32_t kArgument3 = 0x7F001230u, kArgument4 = 0x7F004560u;
constexpr uint32_t kFullAnswer = 0x0000013Bu;

struct EntryCase {
    std::string name;
    PPCFunc* entry;
    uint32_t full;      // the full operation's address
    unsigned arguments; // the entry's own arguments (r3, r4)
    uint32_t none;      // the answer without the object
};

const EntryCase kEntries[] = {
    {"EvaluateRecordIfCreated", &sub_821434A0, pc::fn::kEvaluateRecord, 1, 0xFFFFFFFFu},
    {"ScanSaveRecordsIfCreated", &sub_821434C8, pc::fn::kScanSaveRecords, 0, 0xFFFFFFFFu},
    {"PlaceRivalsAroundIfCreated", &sub_821442D8, pc::fn::kPlaceRivalsAround, 2, 0xFFFFFFFFu},
    {"RefreshIfCreated", &sub_82144720, pc::fn::kRefresh, 0, 0},
};

class IfCreated : public testing::TestWithParam<EntryCase> {
protected:
    IfCreated() : fakes_(world_.image()) {
        fakes_.BindBody(GetParam().full, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFullAnswer; });
    }
    PPCContext Run(uint32_t object) {
        world_.image().Write<uint32_t>(pc::kInstance, object);
        PPCContext ctx = test_support::CallerContext(kArgument3);
        ctx.r4 = kArgument4;
        ctx.r5 = 0x5555u;
        GetParam().entry(ctx, world_.base());
        return ctx;
    }
    ProgressWorld world_{ConstantSet::kScrambled};
    FakeCallees fakes_;
};

TEST_P(IfCreated, WithoutTheObjectAnswersAtOnce) {
    const PPCContext ctx = Run(0);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), GetParam().none);
    EXPECT_TRUE(fakes_.CallsTo(GetParam().full).empty());
    EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
}

TEST_P(IfCreated, WithTheObjectRunsTheFullOperationOnIt) {
    const PPCContext ctx = Run(kObjectAtTop);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kFullAnswer);
    const auto calls = fakes_.CallsTo(GetParam().full);
    ASSERT_EQ(calls.size(), 1u);
    const PPCContext& at = calls[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(at.r3), kObjectAtTop);
    if (GetParam().arguments >= 1) {
        EXPECT_EQ(static_cast<uint32_t>(at.r4), kArgument3);
    }
    if (GetParam().arguments >= 2) {
        EXPECT_EQ(static_cast<uint32_t>(at.r5), kArgument4);
    }
    // A branch, not a call: the full operation returns to the entry's caller.
    EXPECT_EQ(at.lr, test_support::kCallerReturn);
}

INSTANTIATE_TEST_SUITE_P(ProgressConditions, IfCreated, testing::ValuesIn(kEntries),
                         [](const auto& info) { return info.param.name; });

class ProgressEntries : public testing::Test {
protected:
    ProgressEntries() : fakes_(world_.image()) {
        for (uint32_t full : {pc::fn::kSortAvailable, pc::fn::kPromoteUnlocked, pc::fn::kPlaceRecordsForMode,
                              pc::fn::kRefresh})
            fakes_.BindBody(full);
    }
    ProgressWorld world_{ConstantSet::kPlausible};
    FakeCallees fakes_;
};

TEST_F(ProgressEntries, RecordCountReadsTheObjectsHalfword) {
    world_.image().Write<uint32_t>(pc::kInstance, kObjectAtTop);
    world_.image().Write<uint16_t>(kObjectAtTop + 20, 0x8123);
    world_.image().Write<uint16_t>(kObjectAtTop + 22, 0x0777);
    PPCContext ctx = test_support::CallerContext(0);
    sub_821434F8(ctx, world_.base());
    EXPECT_EQ(ctx.r3, 0x8123u) << "unsigned, the whole register";
}

TEST_F(ProgressEntries, RefreshListSortsThenPromotesTheKindsListOfTheObject) {
    world_.image().Write<uint32_t>(pc::kInstance, kObjectAtTop);
    constexpr uint32_t kKindWord = 0x7F000100u;
    world_.image().Write<uint32_t>(kKindWord, 9);
    PPCContext ctx = test_support::CallerContext(kKindWord);
    sub_82144740(ctx, world_.base());
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.lr, test_support::kCallerReturn);
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, pc::fn::kSortAvailable);
    EXPECT_EQ(calls[1].address, pc::fn::kPromoteUnlocked);
    // List 9, the last, ends 4 bytes below the top.
    for (const auto& call : calls) EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kObjectAtTop + 36 + 12 * 9);
}

TEST_F(ProgressEntries, RefreshListWithoutTheObjectDoesNothing) {
    world_.image().Write<uint32_t>(pc::kInstance, 0);
    constexpr uint32_t kKindWord = 0x7F000100u;
    world_.image().Write<uint32_t>(kKindWord, 4);
    PPCContext ctx = test_support::CallerContext(kKindWord);
    sub_82144740(ctx, world_.base());
    EXPECT_TRUE(fakes_.Calls().empty());
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
}

TEST_F(ProgressEntries, PlaceRecordsForModeOnInstancePassesTheObjectFirst) {
    world_.image().Write<uint32_t>(pc::kInstance, kObjectAtTop);
    PPCContext ctx = test_support::CallerContext(kArgument3);
    ctx.r4 = kArgument4;
    sub_82144A38(ctx, world_.base());
    const auto calls = fakes_.CallsTo(pc::fn::kPlaceRecordsForMode);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kObjectAtTop);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kArgument3);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), kArgument4);
}

// Through the save progress's real callers: the event screens' refresh
// (SaveData::ConditionIfFirst, index 0) and the race start's list refresh
// (SaveData::ConditionForWord6108, kinds 15 to 19 to lists 5 to 9).
TEST_F(ProgressEntries, SaveProgressCallersAnswerWithoutTheObject) {
    world_.image().Write<uint32_t>(pc::kInstance, 0);
    PPCContext ctx = test_support::CallerContext(kSave);
    ctx.r4 = 0;
    sub_82111638(ctx, world_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u) << "no object: the refresh answers 0";
    world_.image().Write<uint32_t>(kSave + save_progress::garage::save::kRaceKind, 17);
    ctx = test_support::CallerContext(kSave);
    sub_82111650(ctx, world_.base());
    EXPECT_TRUE(fakes_.Calls().empty());
}

TEST_F(ProgressEntries, SaveProgressCallersReachTheObjectsOperations) {
    world_.image().Write<uint32_t>(pc::kInstance, kObjectAtTop);
    PPCContext ctx = test_support::CallerContext(kSave);
    ctx.r4 = 0;
    sub_82111638(ctx, world_.base());
    ASSERT_EQ(fakes_.CallsTo(pc::fn::kRefresh).size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(pc::fn::kRefresh)[0].at_entry.r3), kObjectAtTop);

    world_.image().Write<uint32_t>(kSave + save_progress::garage::save::kRaceKind, 17);
    ctx = test_support::CallerContext(kSave);
    sub_82111650(ctx, world_.base());
    const auto sorts = fakes_.CallsTo(pc::fn::kSortAvailable);
    ASSERT_EQ(sorts.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(sorts[0].at_entry.r3), kObjectAtTop + 36 + 12 * 7);
    EXPECT_EQ(fakes_.CallsTo(pc::fn::kPromoteUnlocked).size(), 1u);
}

}  // namespace
}  // namespace progress_test
