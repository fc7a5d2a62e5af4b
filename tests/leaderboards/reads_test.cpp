// The leaderboards' direct reads against host models: the player's rank in
// the rows read, the row's gamer card, the recording's download and probe
// and their completion tests. The rows are laid out as the statistics
// service delivers them, once ending at 2^32; the object ends at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "submission_fixture.h"
#include "support/allocator_fakes.h"

PPC_FUNC(sub_822914A8);  // Leaderboards::FindPlayerRank
PPC_FUNC(sub_82292768);  // Leaderboards::ShowRowGamerCard
PPC_FUNC(sub_82292518);  // Leaderboards::BeginPlatformRead
PPC_FUNC(sub_822923D8);  // Leaderboards::BeginPlatformProbe
PPC_FUNC(sub_82292338);  // Leaderboards::CheckFinished
PPC_FUNC(sub_822923B8);  // Leaderboards::IsRequestDone

namespace submission_test {
namespace {

namespace br = leaderboards::browse;
namespace res = leaderboards::browse::results;
namespace ls = leaderboards::storage;
namespace lf = leaderboards::storage_fn;

constexpr uint64_t kPlayer = 0x0009000000ABCDEFull;
constexpr uint64_t kOther = 0x0009000000ABCDEEull;  // one bit from the player

// One row of the first view: its XUID and rank.
struct Row {
    uint64_t xuid;
    uint32_t rank;
};

class Reads : public Submission {
protected:
    Reads() {
        image_.Write<uint64_t>(kObject + rq::kXuid, kPlayer);
        fakes_.Bind(lf::kShowGamerCard);
    }

    // Results of one view with `rows` (the row count word says `count`, the
    // rows' own number when none is given), laid out so that the last row
    // ends at `end`.
    void WriteRows(const std::vector<Row>& rows, uint32_t end, std::optional<uint32_t> count = std::nullopt) const {
        const uint32_t row_bytes = static_cast<uint32_t>(rows.size()) * res::kRowBytes;
        const uint32_t first_row = static_cast<uint32_t>(end - row_bytes);
        const uint32_t view = first_row - 16, results = view - 8;
        image_.Write<uint32_t>(results + res::kViewCount, 1);
        image_.Write<uint32_t>(results + res::kViews, view);
        image_.Write<uint32_t>(view + res::kRowCount, count.value_or(static_cast<uint32_t>(rows.size())));
        image_.Write<uint32_t>(view + res::kRows, first_row);
        for (size_t i = 0; i < rows.size(); ++i) {
            const uint32_t at = first_row + static_cast<uint32_t>(i) * res::kRowBytes;
            image_.Write<uint64_t>(at + res::kRowXuid, rows[i].xuid);
            image_.Write<uint32_t>(at + res::kRowRank, rows[i].rank);
        }
        image_.Write<uint32_t>(st::kStatsRows, results);
    }
    int32_t FindRank() { return static_cast<int32_t>(Run(&sub_822914A8, 0).r3); }
};

// The host model of the rank lookup: the rank minus 1 of the first of the
// first `limit` rows with the player's XUID, else -1.
int32_t ModelRank(const std::vector<Row>& rows, size_t limit) {
    for (size_t i = 0; i < rows.size() && i < limit; ++i)
        if (rows[i].xuid == kPlayer) return static_cast<int32_t>(rows[i].rank - 1);
    return -1;
}

TEST_F(Reads, TheRankLookupAgreesWithTheModel) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
    };
    const Case kCases[] = {
        {"the player in the third row, rank 57", {{kOther, 55}, {kOther, 56}, {kPlayer, 57}, {kOther, 58}}},
        {"the player first, rank 1", {{kPlayer, 1}, {kOther, 2}}},
        {"the player twice: the first", {{kOther, 9}, {kPlayer, 10}, {kPlayer, 11}}},
        {"no such row", {{kOther, 3}, {kOther, 4}}},
        {"rank 0 answers -1 as no row would", {{kPlayer, 0}}},
        {"no rows", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteRows(c.rows, 0x48000000u);
        EXPECT_EQ(FindRank(), ModelRank(c.rows, 100));
    }
}

TEST_F(Reads, TheRankLookupReadsRowsEndingAtTheTopOfTheWindow) {
    // The object ends at 2^32 too; the rows' block is placed just below it.
    const std::vector<Row> rows = {{kOther, 4}, {kPlayer, 5}};
    WriteRows(rows, kObject);
    EXPECT_EQ(FindRank(), 4);
    // And the results themselves at the very top, the object elsewhere.
    const uint32_t object = 0x4D000000u;
    image_.Write<uint32_t>(st::kRequest, object);
    image_.Write<uint64_t>(object + rq::kXuid, kOther);
    WriteRows({{kPlayer, 1}, {kOther, 2}}, 0);  // 0: the rows end at 2^32
    EXPECT_EQ(FindRank(), 1);
}

TEST_F(Reads, TheRankLookupGoesThroughTheRowsRule) {
    // No results, and results of no views: -1.
    image_.Write<uint32_t>(st::kStatsRows, 0);
    EXPECT_EQ(FindRank(), -1);
    image_.Write<uint32_t>(0x48000000u + res::kViewCount, 0);
    image_.Write<uint32_t>(0x48000000u + res::kViews, 0);
    image_.Write<uint32_t>(st::kStatsRows, 0x48000000u);
    EXPECT_EQ(FindRank(), -1);
    // A row count above the 100 rows a read asks for: row 101 is not read.
    std::vector<Row> rows(101, Row{kOther, 7});
    rows[100] = {kPlayer, 101};
    WriteRows(rows, 0x48000000u);
    EXPECT_EQ(FindRank(), ModelRank(rows, 100));
    EXPECT_EQ(FindRank(), -1);
    rows[99] = {kPlayer, 100};
    WriteRows(rows, 0x48000000u);
    EXPECT_EQ(FindRank(), 99);
}

TEST_F(Reads, TheGamerCardOpensForARowOnlyWhenPlayer0IsOnlineAndTheRowExists) {
    struct Case {
        const char* name;
        uint32_t online_pads;
        uint32_t index;
        bool rows;
        bool shows;
    };
    const Case kCases[] = {
        {"online, the second row", 0b0010, 1, true, true},
        {"online, the first row", 0b0010, 0, true, true},
        {"player 0's pad not online", 0b0001, 1, true, false},
        {"an index at the row count", 0b0010, 3, true, false},
        {"an index far past the rows", 0b0010, 0x40000000u, true, false},
        {"no results", 0b0010, 0, false, false},
    };
    const std::vector<Row> rows = {{kOther, 1}, {0x0009000000001234ull, 2}, {kPlayer, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteRows(rows, 0);
        if (!c.rows) image_.Write<uint32_t>(st::kStatsRows, 0);
        image_.Write<uint32_t>(st::kOnlinePads, c.online_pads);
        const size_t mark = CallsTo(lf::kShowGamerCard).size();
        Run(&sub_82292768, c.index);
        const auto cards = CallsTo(lf::kShowGamerCard);
        ASSERT_EQ(cards.size() - mark, c.shows ? 1u : 0u);
        if (c.shows) {
            EXPECT_EQ(static_cast<uint32_t>(cards.back().at_entry.r3), 1u) << "player 0's pad";
            EXPECT_EQ(cards.back().at_entry.r4, rows[c.index].xuid);
        }
    }
}

// The download and the probe.
struct DownloadCase {
    const char* name;
    bool probe;
    bool pending_before;  // asyncBlock pending when it is called
    uint32_t length_answer, download_answer;
    uint32_t answer;      // what the function answers
    bool downloads;
};

class Download : public Reads, public testing::WithParamInterface<DownloadCase> {};

TEST_P(Download, AgreesWithTheCase) {
    const DownloadCase& c = GetParam();
    constexpr uint64_t kXuid = 0x8009000012345678ull;  // the high word set: all 64 bits go on
    constexpr uint32_t kPath = 0x4E000000u, kLength = 40;
    SetWord(rq::kPath, 0x4E100000u);
    for (uint32_t i = 0; i < ls::kProbeBytes; i += 4) SetWord(ls::kProbe + i, 0xCCCCCCCCu);
    for (uint32_t i = 0; i < ls::kResultsBytes; i += 4) SetWord(ls::kResults + i, 0xCCCCCCCCu);
    if (c.pending_before) Pend();
    test_support::BindTitleAllocator(fakes_, br::fn::kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPath; });
    fakes_.Bind(lf::kPathForXuid, [&](PPCContext& ctx, uint8_t*) {
        if (ctx.r8 == 0) image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r9), kLength);
        ctx.r3 = ctx.r8 == 0 ? c.length_answer : 0;
    });
    fakes_.Bind(lf::kDownload, [&](PPCContext& ctx, uint8_t*) {
        ctx.r3 = test_support::kHighWordGarbage | c.download_answer;
    });
    PPCFunc* function = c.probe ? &sub_822923D8 : &sub_82292518;
    EXPECT_EQ(static_cast<uint32_t>(Run(function, kObject, kXuid).r3), c.answer);

    const auto queries = CallsTo(lf::kPathForXuid);
    if (c.pending_before) {
        EXPECT_TRUE(queries.empty());
        EXPECT_TRUE(CallsTo(fn::kFree).empty());
        EXPECT_EQ(Word(rq::kPath), 0x4E100000u) << "nothing changed";
        EXPECT_EQ(Word(ls::kResults), 0xCCCCCCCCu);
        return;
    }
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries[0].at_entry.r3, kXuid);
    EXPECT_EQ(static_cast<uint32_t>(queries[0].at_entry.r5), st::kView);
    EXPECT_EQ(static_cast<uint32_t>(queries[0].at_entry.r7), 0u) << "no item name";
    const auto downloads = CallsTo(lf::kDownload);
    ASSERT_EQ(downloads.size(), c.downloads ? 1u : 0u);
    if (!c.downloads) {
        EXPECT_EQ(Word(ls::kResults), 0xCCCCCCCCu) << "the previous results kept";
        return;
    }
    const PPCContext& at = downloads[0].at_entry;
    EXPECT_EQ(static_cast<uint32_t>(at.r3), 1u) << "player 0's pad";
    EXPECT_EQ(static_cast<uint32_t>(at.r4), kPath);
    EXPECT_EQ(static_cast<uint32_t>(at.r5), c.probe ? 4u : 1296624u);
    EXPECT_EQ(static_cast<uint32_t>(at.r6), kObject + (c.probe ? ls::kProbe : ls::kDownload));
    EXPECT_EQ(static_cast<uint32_t>(at.r7), 20u);
    EXPECT_EQ(static_cast<uint32_t>(at.r8), kObject + ls::kResults);
    EXPECT_EQ(static_cast<uint32_t>(at.r9), sb::kAsyncBlock);
    for (uint32_t i = 0; i < ls::kResultsBytes; i += 4) EXPECT_EQ(Word(ls::kResults + i), 0u);
    for (uint32_t i = 0; i < ls::kProbeBytes; i += 4)
        EXPECT_EQ(Word(ls::kProbe + i), c.probe ? 0u : 0xCCCCCCCCu) << "the probe buffer zeroed for a probe";
    EXPECT_EQ(Word(rq::kPath), kPath);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Download,
    testing::Values(DownloadCase{"AReadPendsAndAnswers1", false, false, 0, kPending, 1, true},
                    DownloadCase{"AProbePendsAndAnswers1", true, false, 0, kPending, 1, true},
                    DownloadCase{"AReadWhileTheBlockPendsChangesNothing", false, true, 0, kPending, 0, false},
                    DownloadCase{"AProbeWhileTheBlockPendsChangesNothing", true, true, 0, kPending, 0, false},
                    DownloadCase{"AFailedPathQueryAnswers0", false, false, 1627, kPending, 0, false},
                    DownloadCase{"ARefusedDownloadAnswers0", false, false, 0, 1627, 0, true},
                    DownloadCase{"ARefusedProbeAnswers0", true, false, 0, 1627, 0, true}),
    [](const testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

TEST_F(Reads, TheFinishTestsAgreeWithTheBlockAndTheStoredSize) {
    struct Case {
        const char* name;
        uint32_t status, extended, total;
        uint32_t finished, done;
    };
    const Case kCases[] = {
        {"pending", kPending, 0, 1296624, 0, 0},
        {"failed", 0, 0x8007065Bu, 1296624, 0, 1},
        {"a whole image", 0, 0, 1296624, 1, 1},
        {"one byte short", 0, 0, 1296623, 0, 1},
        {"one byte over", 0, 0, 1296625, 0, 1},
        {"nothing stored", 0, 0, 0, 0, 1},
        {"refused, not pending", 1627, 0, 1296624, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        image_.Write<uint32_t>(sb::kAsyncBlock + sb::kAsyncStatus, c.status);
        image_.Write<uint32_t>(sb::kAsyncBlock + sb::kAsyncExtendedError, c.extended);
        SetWord(ls::kResults + ls::kResultsTotal, c.total);
        EXPECT_EQ(static_cast<uint32_t>(Run(&sub_82292338).r3), c.finished);
        EXPECT_EQ(static_cast<uint32_t>(Run(&sub_822923B8, 0).r3), c.done);
    }
}

TEST_F(Reads, OfflineTheRecordingIsNeverFound) {
    // The runtime's path query knows no path: the probe and the read answer
    // 0, download nothing and leave the block as it was.
    image_.PlaceInLookupTable(lf::kPathForXuid, &__imp__StoragePathForXuid);
    image_.PlaceInLookupTable(lf::kDownload, &__imp__StorageDownload);
    Finish();
    SetWord(ls::kResults, 1296624);
    EXPECT_EQ(static_cast<uint32_t>(Run(&sub_822923D8, kObject, kOther).r3), 0u);
    EXPECT_EQ(static_cast<uint32_t>(Run(&sub_82292518, kObject, kOther).r3), 0u);
    EXPECT_EQ(Word(rq::kPath), 0u);
    EXPECT_EQ(static_cast<uint32_t>(Run(&sub_822923B8, 0).r3), 1u);
    EXPECT_EQ(static_cast<uint32_t>(Run(&sub_82292338).r3), 1u) << "the results the object kept";
}

}  // namespace
}  // namespace submission_test
