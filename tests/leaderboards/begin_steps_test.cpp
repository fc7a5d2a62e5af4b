// The submission's statistics read, own rows and upload against host models
// of their steps: each case's platform answers in, the request words,
// sub-state, buffers and calls out; the real stats spec builder behind
// them, the object ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "kivo/stats_imports.h"
#include "submission_fixture.h"
#include "support/allocator_fakes.h"

PPC_FUNC(sub_82292648);  // Leaderboards::BuildStatsSpec
PPC_FUNC(sub_82292690);  // Leaderboards::SetSpecColumns
PPC_FUNC(sub_82295208);  // XUserCreateStatsEnumeratorByXuid
PPC_FUNC(sub_82295D30);  // XEnumerate

namespace submission_test {
namespace {

namespace br = leaderboards::browse;
namespace ls = leaderboards::storage;
namespace lf = leaderboards::storage_fn;

// The addresses are all different, so a freed or stored pointer shows which buffer it came from.
constexpr uint32_t kOldRows = 0x4A000000u, kOldPath = 0x4A100000u;
constexpr uint32_t kNewBlock = 0x4B000000u;  // what operator new hands out
constexpr uint32_t kRaceImage = 0x4C000000u;
// The upper half is not zero, so an XUID cut to 32 bits on its way through a step fails the
// comparison.
constexpr uint64_t kPlayerXuid = 0x0009000000ABCDEFull;
constexpr uint32_t kViewId = 0x0000000Bu;      // a view with columns (1 to 17)
constexpr uint32_t kNoAnswer = 0xFFFFFFFFu;    // a call the case never reaches

// Common ground of the three steps: a request that already owns rows and a path from earlier work,
// one player XUID and a race image. A test sets its sub-state and answers, binds the platform
// calls as fakes, runs one step, then compares memory and the recorded calls.
class BeginSteps : public Submission {
protected:
    // The two spec functions go into the lookup table as built, so the spec checked later is the
    // one they write and not a fake's.
    BeginSteps() {
        image_.PlaceInLookupTable(br::fn::kBuildStatsSpec, &sub_82292648);
        image_.PlaceInLookupTable(br::fn::kSetSpecColumns, &sub_82292690);
        // The answer is read from the member when the call happens, so a test may set it after
        // construction but before Run. The garbage in the upper word of r3 catches a step that
        // treats the pointer, or its test for null, as 64 bits wide.
        test_support::BindTitleAllocator(fakes_, br::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = test_support::kHighWordGarbage | new_answer_;
        });
        image_.Write<uint32_t>(st::kView, kViewId);
        image_.Write<uint32_t>(st::kStatsRows, kOldRows);
        image_.Write<uint64_t>(sb::kXuids, kPlayerXuid);
        image_.Write<uint32_t>(sb::kXuidCount, 1);
        image_.Write<uint32_t>(ls::kRaceImage, kRaceImage);
        SetWord(rq::kPath, kOldPath);
        // The player's XUID stands both in the request object and in the XUID list, since the own
        // rows step and the statistics read are each checked against one.
        image_.Write<uint64_t>(kObject + rq::kXuid, kPlayerXuid);
        // A block left by the last request, which each step zeroes before
        // its own.
        for (uint32_t i = 0; i < sb::kAsyncBlockBytes; i += 4) image_.Write<uint32_t>(sb::kAsyncBlock + i, 0xEEEEEEEEu);
    }
    // The block zeroed (as memset leaves it), read when a request starts.
    bool BlockZeroed() const {
        // Goes through the block word by word; as the constructor filled it with 0xEE bytes, a
        // single word the step missed makes this false.
        for (uint32_t i = 0; i < sb::kAsyncBlockBytes; i += 4)
            if (image_.Read<uint32_t>(sb::kAsyncBlock + i) != 0) return false;
        return true;
    }
    uint32_t StatsRows() const { return image_.Read<uint32_t>(st::kStatsRows); }

    // A test that sets 0 here plays the case of no memory.
    uint32_t new_answer_ = kNewBlock;
};

// BeginStatsRead: the size query's answer and size, operator new's answer
// and the read's answer.
struct ReadCase {
    const char* name;
    uint32_t size_answer, size, new_answer, read_answer;
};

// The host model of the read: what the step leaves.
struct ReadOutcome {
    std::vector<uint32_t> commands;
    uint32_t sub_state, stats_rows;
    bool old_rows_freed, allocates, reads;
};
// Follows the step's exits in order, each return leaving the outcome as far as the step got. With
// answers 122, a buffer and 1627, the old rows are freed, the new buffer is kept, the sub-state is
// kReading and the hub's command is given.
ReadOutcome ModelRead(const ReadCase& c) {
    ReadOutcome out{{}, sb::kStarting, kOldRows, false, false, false};
    // 122 is the error for a buffer that is too small, the one answer that means the size was
    // written. Even 0 ends the step here, with the old rows still in place.
    if (c.size_answer != 122) {
        out.commands = {cmd::kHub};
        return out;
    }
    out.old_rows_freed = true;  // freed before the new buffer takes its place
    // Stays 0 if operator new fails, so the word does not go on pointing at the freed rows.
    out.stats_rows = 0;
    out.allocates = true;
    if (c.new_answer == 0) {
        out.commands = {cmd::kHub};
        return out;
    }
    out.stats_rows = c.new_answer;
    out.reads = true;
    // Only a pending read holds back the hub's command. A read that finished at once and one that
    // was refused leave the same state, including the buffer.
    if (c.read_answer != kPending) out.commands = {cmd::kHub};
    out.sub_state = sb::kReading;
    return out;
}

// The parameter comes in through WithParamInterface because the base is already a test fixture;
// TestWithParam would bring in a second testing::Test.
class StatsReadStep : public BeginSteps, public testing::WithParamInterface<ReadCase> {};

TEST_P(StatsReadStep, LeavesWhatTheModelSays) {
    const ReadCase& c = GetParam();
    SetWord(rq::kSubState, sb::kStarting);
    new_answer_ = c.new_answer;
    std::vector<uint32_t> read_buffers;
    // One fake serves both calls of the step and tells them apart by the buffer in r9: null is the
    // size query, which gets its size through the pointer in r8, and anything else is the read
    // itself.
    fakes_.Bind(lf::kStatsRead, [&](PPCContext& ctx, uint8_t*) {
        read_buffers.push_back(static_cast<uint32_t>(ctx.r9));
        if (ctx.r9 == 0) {
            image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r8), c.size);
            ctx.r3 = c.size_answer;
        } else {
            EXPECT_TRUE(BlockZeroed()) << "the block is zeroed before the read";
            ctx.r3 = c.read_answer;
        }
    });
    Run(&sub_82292A48);
    const ReadOutcome want = ModelRead(c);
    EXPECT_EQ(commands_, want.commands);
    EXPECT_EQ(SubState(), want.sub_state);
    EXPECT_EQ(StatsRows(), want.stats_rows);
    const auto frees = CallsTo(fn::kFree);
    // Asserted, not expected, because the lines below index the list; a wrong count must end the
    // test before that.
    ASSERT_EQ(frees.size(), want.old_rows_freed ? 1u : 0u);
    if (want.old_rows_freed) {
        EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r3), kOldRows);
    }
    const auto news = CallsTo(br::fn::kOperatorNew);
    ASSERT_EQ(news.size(), want.allocates ? 1u : 0u);
    if (want.allocates) {
        EXPECT_EQ(static_cast<uint32_t>(news[0].at_entry.r3), c.size) << "exactly the size asked for";
    }
    // The stats spec built for the view: its id and columns 1, 2, 3.
    EXPECT_EQ(image_.Read<uint32_t>(br::kStatsSpec), kViewId);
    EXPECT_EQ(image_.Read<uint32_t>(br::kStatsSpec + 4), 3u);
    const auto reads = CallsTo(lf::kStatsRead);
    ASSERT_EQ(reads.size(), want.reads ? 2u : 1u);
    for (const auto& read : reads) {
        const PPCContext& at = read.at_entry;
        EXPECT_EQ(static_cast<uint32_t>(at.r3), 0u) << "this title";
        EXPECT_EQ(static_cast<uint32_t>(at.r4), 1u) << "one XUID";
        EXPECT_EQ(static_cast<uint32_t>(at.r5), sb::kXuids);
        EXPECT_EQ(static_cast<uint32_t>(at.r6), 1u) << "one stats spec";
        EXPECT_EQ(static_cast<uint32_t>(at.r7), br::kStatsSpec);
    }
    EXPECT_EQ(static_cast<uint32_t>(reads[0].at_entry.r10), 0u) << "the size query has no block";
    if (want.reads) {
        // Index 0 is the size query's null buffer and index 1 the read's.
        EXPECT_EQ(read_buffers[1], c.new_answer);
        EXPECT_EQ(static_cast<uint32_t>(reads[1].at_entry.r10), sb::kAsyncBlock);
        EXPECT_EQ(reads[1].at_entry.r8, reads[0].at_entry.r8) << "the same size word";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatsReadStep,
    testing::Values(ReadCase{"ThePendingReadWaitsInSubState3", 122, 0x260, kNewBlock, kPending},
                    ReadCase{"AReadDoneAtOnceReturnsToTheHubsRequest", 122, 0x260, kNewBlock, 0},
                    ReadCase{"ARefusedReadReturnsToTheHubsRequest", 122, 0x260, kNewBlock, 1627},
                    ReadCase{"ASizeQueryThatDoesNotAsk122StopsAtSubState2", 0, 0x260, kNewBlock, kNoAnswer},
                    ReadCase{"AnInvalidSizeQueryStopsToo", 87, 0, kNewBlock, kNoAnswer},
                    ReadCase{"NoMemoryReadsNothingIntoPage0", 122, 0x260, 0, kNoAnswer}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// BeginOwnEnumerate: the creation's answer (nullopt: the runtime's), operator
// new's answer and the enumeration's answer.
struct OwnCase {
    const char* name;
    std::optional<uint32_t> create_answer;
    uint32_t new_answer, enumerate_answer;
};

class OwnRowsStep : public BeginSteps, public testing::WithParamInterface<OwnCase> {};

// Runs the step with either a faked creation or the runtime's own. In the second kind the handle
// and size that reach the enumeration are followed back to the enumerator the runtime made.
TEST_P(OwnRowsStep, LeavesWhatTheModelSays) {
    const OwnCase& c = GetParam();
    SetWord(rq::kSubState, sb::kEnding);
    // Starts at done, so a failure shows as a change to kStatusFailed, and a step that goes
    // through must leave the word alone.
    SetWord(rq::kBrowseStatus, br::kStatusDone);
    new_answer_ = c.new_answer;
    // Placed for every case; the fake below takes over only where the case names an answer.
    image_.PlaceInLookupTable(br::fn::kEnumeratorAroundXuid, &sub_82295208);
    if (c.create_answer) {
        fakes_.Bind(br::fn::kEnumeratorAroundXuid, [&](PPCContext& ctx, uint8_t*) { ctx.r3 = *c.create_answer; });
    }
    uint32_t size = 0, handle = 0;
    fakes_.Bind(br::fn::kEnumerate, [&](PPCContext& ctx, uint8_t*) {
        EXPECT_TRUE(BlockZeroed()) << "the block is zeroed before the enumeration";
        handle = static_cast<uint32_t>(ctx.r3);
        size = static_cast<uint32_t>(ctx.r5);
        ctx.r3 = c.enumerate_answer;
    });
    Run(&sub_82292DB8);

    // The model: the old rows freed in every case; a failed creation or no
    // memory: status 4, the sub-state stays 6; otherwise the rows in the new
    // buffer, sub-state 9, the hub's request unless the enumeration pends.
    // An enumeration refused at its start frees its buffer again (no rows).
    const bool created = !c.create_answer || *c.create_answer == 0;
    const bool enumerates = created && c.new_answer != 0;
    const bool refused = enumerates && c.enumerate_answer != kPending && c.enumerate_answer != 0;
    const auto frees = CallsTo(fn::kFree);
    // The order matters: the old rows go first, and the new buffer follows only when the
    // enumeration is refused. With 1627 there are two frees, the rows word ends at 0 and the
    // sub-state still moves on.
    ASSERT_EQ(frees.size(), refused ? 2u : 1u);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r3), kOldRows);
    if (refused) {
        EXPECT_EQ(static_cast<uint32_t>(frees[1].at_entry.r3), c.new_answer);
    }
    // The buffer is asked for only after the creation has succeeded, as its size comes from there.
    EXPECT_EQ(CallsTo(br::fn::kOperatorNew).size(), created ? 1u : 0u);
    EXPECT_EQ(Word(rq::kBrowseStatus), enumerates ? br::kStatusDone : br::kStatusFailed);
    EXPECT_EQ(SubState(), enumerates ? sb::kEnumerating : sb::kEnding);
    EXPECT_EQ(StatsRows(), enumerates && !refused ? c.new_answer : 0u);
    const std::vector<uint32_t> want_commands =
        enumerates && c.enumerate_answer != kPending ? std::vector<uint32_t>{cmd::kHub} : std::vector<uint32_t>{};
    EXPECT_EQ(commands_, want_commands);
    if (c.create_answer) {
        const auto creations = CallsTo(br::fn::kEnumeratorAroundXuid);
        ASSERT_EQ(creations.size(), 1u);
        // Compared without the cast used on other registers, which would drop the upper half.
        EXPECT_EQ(creations[0].at_entry.r4, kPlayerXuid) << "around the player, all 64 bits";
        EXPECT_EQ(static_cast<uint32_t>(creations[0].at_entry.r5), 100u);
    }
    ASSERT_EQ(CallsTo(br::fn::kEnumerate).size(), enumerates ? 1u : 0u);
    if (enumerates && !c.create_answer) {
        // The runtime's creation: around the player, all 64 bits, 100 rows;
        // the enumeration gets its handle and size.
        EXPECT_EQ(size, 8u + 16u + 100u * (48u + 3u * 24u));
        const auto made = kivo::kernel::stats::FindEnumerator(handle);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->kind, kivo::kernel::stats::kAroundXuid);
        EXPECT_EQ(made->pivot, kPlayerXuid);
        EXPECT_EQ(made->rows, 100u);
        const auto calls = CallsTo(br::fn::kEnumerate);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), c.new_answer);
        EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r7), sb::kAsyncBlock);
    }
}

// In the no memory case the runtime does create the enumerator; the step then fails at operator
// new and ends with the same status and sub-state as a failed creation.
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnRowsStep,
    testing::Values(OwnCase{"ThePendingEnumerationWaitsInSubState9", std::nullopt, kNewBlock, kPending},
                    OwnCase{"AnEnumerationDoneAtOnceKeepsItsRowsAndReturnsToTheHubsRequest", std::nullopt,
                            kNewBlock, 0},
                    OwnCase{"ARefusedEnumerationLeavesNoRowsAndReturnsToTheHubsRequest", std::nullopt, kNewBlock,
                            1627},
                    OwnCase{"AFailedCreationSetsStatus4AndStaysInSubState6", 87u, kNewBlock, kNoAnswer},
                    OwnCase{"NoMemoryCountsAsAFailedCreation", std::nullopt, 0, kNoAnswer}),
    [](const testing::TestParamInfo<OwnCase>& info) { return std::string(info.param.name); });

// BeginUpload: the gate, the two path queries' answers and length, operator
// new's answer and whether the race has a recording image.
struct UploadCase {
    const char* name;
    uint32_t gate;
    uint32_t length_answer, length, path_answer, new_answer;
    bool image;
    // What the step leaves: the gate, the sub-state, whether it queried,
    // allocated the path and uploaded.
    uint32_t want_gate, want_sub_state;
    bool queries, allocates, uploads;
};

class UploadStep : public BeginSteps, public testing::WithParamInterface<UploadCase> {};

// The sub-state starts at kEnumerating and moves to kUploading only when the step is finished with
// its work, so a case that still expects kEnumerating is one where the step will run again.
TEST_P(UploadStep, LeavesWhatTheCaseSays) {
    const UploadCase& c = GetParam();
    SetWord(rq::kSubState, sb::kEnumerating);
    SetWord(rq::kUploadGate, c.gate);
    new_answer_ = c.new_answer;
    if (!c.image) image_.Write<uint32_t>(ls::kRaceImage, 0);
    // The path query is also called twice, told apart here by the buffer in r8: null asks for the
    // length, written through r9, and the second call fills the buffer.
    fakes_.Bind(lf::kPathForUser, [&](PPCContext& ctx, uint8_t*) {
        if (ctx.r8 == 0) {
            image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r9), c.length);
            ctx.r3 = c.length_answer;
        } else {
            ctx.r3 = c.path_answer;
        }
    });
    // The copy comes before the upload, so a check here covers both.
    fakes_.Bind(lf::kSaveImageCopy, [&](PPCContext&, uint8_t*) {
        EXPECT_TRUE(BlockZeroed()) << "the block is zeroed before the copy and the upload";
    });
    fakes_.Bind(lf::kUpload, [&](PPCContext& ctx, uint8_t*) { ctx.r3 = kPending; });
    Run(&sub_82293028);

    EXPECT_EQ(Word(rq::kUploadGate), c.want_gate);
    EXPECT_EQ(SubState(), c.want_sub_state);
    // No case gives a command, not even one whose path fails.
    EXPECT_TRUE(commands_.empty());
    const auto queries = CallsTo(lf::kPathForUser);
    EXPECT_EQ(CallsTo(fn::kFree).size(), c.queries ? 1u : 0u) << "the old path freed";
    if (c.queries) {
        ASSERT_FALSE(queries.empty());
        const PPCContext& at = queries[0].at_entry;
        EXPECT_EQ(static_cast<uint32_t>(at.r3), 1u) << "player 0's pad";
        EXPECT_EQ(static_cast<uint32_t>(at.r4), ls::kFacility);
        EXPECT_EQ(static_cast<uint32_t>(at.r5), st::kView);
        EXPECT_EQ(static_cast<uint32_t>(at.r6), 4u);
        EXPECT_EQ(static_cast<uint32_t>(at.r7), ls::kItemName);
        EXPECT_EQ(static_cast<uint32_t>(at.r8), 0u) << "the length first";
        EXPECT_EQ(static_cast<uint32_t>(CallsTo(fn::kFree)[0].at_entry.r3), kOldPath);
    } else {
        EXPECT_TRUE(queries.empty());
        EXPECT_EQ(Word(rq::kPath), kOldPath) << "the path buffer kept";
    }
    const auto news = CallsTo(br::fn::kOperatorNew);
    ASSERT_EQ(news.size(), c.allocates ? 1u : 0u);
    if (c.allocates) {
        // A length of 37 asks for 74 bytes. Doubling 0x80000000 wraps to 0 in 32 bits, which is
        // why that case expects no allocation at all.
        EXPECT_EQ(static_cast<uint32_t>(news[0].at_entry.r3), 2 * c.length) << "two bytes a character";
    }
    // The path word takes the new buffer as soon as there is one, so it holds it even when the
    // second query then fails. That buffer is not freed in this run: the one free expected above
    // is the old path's.
    if (c.allocates && c.new_answer != 0) {
        ASSERT_EQ(queries.size(), 2u);
        EXPECT_EQ(static_cast<uint32_t>(queries[1].at_entry.r8), c.new_answer);
        EXPECT_EQ(queries[1].at_entry.r9, queries[0].at_entry.r9) << "the same length word";
        EXPECT_EQ(Word(rq::kPath), c.new_answer);
    } else if (c.queries) {
        EXPECT_EQ(queries.size(), 1u);
        // The old path is freed by now, so with no new buffer the word must be 0 and not the stale
        // address.
        EXPECT_EQ(Word(rq::kPath), 0u);
    }
    const auto copies = CallsTo(lf::kSaveImageCopy);
    const auto uploads = CallsTo(lf::kUpload);
    // Copy and upload go together: both happen once or neither does. Without a race image the path
    // is still built and the sub-state still moves on, but both are left out.
    ASSERT_EQ(uploads.size(), c.uploads ? 1u : 0u);
    ASSERT_EQ(copies.size(), c.uploads ? 1u : 0u);
    if (c.uploads) {
        EXPECT_EQ(static_cast<uint32_t>(copies[0].at_entry.r3), ls::kUploadImage);
        EXPECT_EQ(static_cast<uint32_t>(copies[0].at_entry.r4), kRaceImage);
        const PPCContext& at = uploads[0].at_entry;
        EXPECT_EQ(static_cast<uint32_t>(at.r3), 1u) << "player 0's pad";
        EXPECT_EQ(static_cast<uint32_t>(at.r4), c.new_answer);
        EXPECT_EQ(static_cast<uint32_t>(at.r5), 1296624u);
        EXPECT_EQ(static_cast<uint32_t>(at.r6), ls::kUploadImage);
        EXPECT_EQ(static_cast<uint32_t>(at.r7), sb::kAsyncBlock);
    }
}

// Any length would do that is neither 0 nor wraps when doubled.
constexpr uint32_t kLen = 37;
INSTANTIATE_TEST_SUITE_P(
    Cases, UploadStep,
    testing::Values(
        UploadCase{"Gate0AsksTheCallerAndStays", 0, 0, kLen, 0, kNewBlock, true, 1, sb::kEnumerating, false, false,
                   false},
        UploadCase{"Gate1WaitsForTheCaller", 1, 0, kLen, 0, kNewBlock, true, 1, sb::kEnumerating, false, false, false},
        UploadCase{"Gate3GoesToTheLeaveWithoutAPath", 3, 0, kLen, 0, kNewBlock, true, 3, sb::kUploading, false, false,
                   false},
        UploadCase{"Gate2UploadsTheRaceToThePath", 2, 0, kLen, 0, kNewBlock, true, 2, sb::kUploading, true, true, true},
        UploadCase{"AnyOtherGateUploadsAsGate2", 7, 0, kLen, 0, kNewBlock, true, 7, sb::kUploading, true, true, true},
        UploadCase{"AFailedPathQueryIsTriedAgainNextTick", 2, 1627, kLen, 0, kNewBlock, true, 2, sb::kEnumerating, true,
                   false, false},
        UploadCase{"ALengthOf0IsNoPath", 2, 0, 0, 0, kNewBlock, true, 2, sb::kEnumerating, true, false, false},
        UploadCase{"ALengthTwiceOfWhichWrapsIsNoPath", 2, 0, 0x80000000u, 0, kNewBlock, true, 2, sb::kEnumerating,
                   true, false, false},
        UploadCase{"NoMemoryForThePathIsNoPath", 2, 0, kLen, 0, 0, true, 2, sb::kEnumerating, true, true, false},
        UploadCase{"ASecondQueryThatFailsUploadsNothing", 2, 0, kLen, 122, kNewBlock, true, 2, sb::kEnumerating, true,
                   true, false},
        UploadCase{"WithoutARecordingImageNothingIsUploaded", 2, 0, kLen, 0, kNewBlock, false, 2, sb::kUploading, true,
                   true, false}),
    [](const testing::TestParamInfo<UploadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace submission_test
