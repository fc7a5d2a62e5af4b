// The race results' rank screen A8 as the running program reaches it, with
// the real Leaderboards::FindPlayerRank behind it on rows laid out as the
// statistics service delivers them: the rank the rows give decides whether
// the panel shows it or is left, on both title-word sets. The panel steps
// at their marks, the rows' filler, the menu input and the sounds are
// recorded.
#include <cstdint>
#include <vector>

#include "../race_results/results_world.h"
#include "records/leaderboards.h"

PPC_FUNC(sub_8221E5E8);  // ResultsFlow::ScreenA8

namespace race_results_test {
namespace {

namespace rq = rr::request;
namespace ce = rr::callee2;
namespace mk = rr::marks;
namespace res = leaderboards::browse::results;

constexpr uint64_t kPlayer = 0x0009000000ABCDEFull;
constexpr uint32_t kResults = test_support::kScratch + 0x10000;

class RankFromRows : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        for (uint32_t address :
             {ce::kFillLeaderboardRows, ce::kInputRead, ce::kInputState, ce::kPlayUi, mk::kShowRankPanel,
              mk::kRefreshPanel, mk::kShowRankMessage})
            fakes_.Bind(address);
        image_.Write<uint64_t>(kRequest + rq::kArgument, kPlayer);
    }
    // One view of `ranks.size()` rows; the player's row is `player` (none
    // when it is past the rows), every other row another player's.
    void WriteRows(const std::vector<uint32_t>& ranks, size_t player) const {
        const uint32_t view = kResults + 8, rows = view + 16;
        SetWord(kResults + res::kViewCount, 1);
        SetWord(kResults + res::kViews, view);
        SetWord(view + res::kRowCount, static_cast<uint32_t>(ranks.size()));
        SetWord(view + res::kRows, rows);
        for (size_t i = 0; i < ranks.size(); ++i) {
            const uint32_t at = rows + static_cast<uint32_t>(i) * res::kRowBytes;
            image_.Write<uint64_t>(at + res::kRowXuid, i == player ? kPlayer : kPlayer + 1 + i);
            SetWord(at + res::kRowRank, ranks[i]);
        }
        SetWord(leaderboards::statics::kStatsRows, kResults);
    }
};

TEST_P(RankFromRows, ThePanelFollowsThePlayersRankInTheRows) {
    struct Case {
        const char* name;
        std::vector<uint32_t> ranks;
        size_t player;
        bool results;
        // What A8 does with the rank: the panel refreshed (a rank below 20,
        // +228 clear) or left (20 or more, or none).
        FlowList a, b;
        uint32_t upload_after;
        size_t refreshed;
    };
    const Case kCases[] = {
        {"the player eighth: rank 7 refreshes the panel", {6, 7, 8, 9}, 2, true, {11, 0x11, kNone, kNone, 0x12, 0x13},
         {kNone, 3, 6, 2, 0x22, 0x23}, 2, 1},
        {"the player at rank 20: 19 refreshes it", {19, 20}, 1, true, {11, 0x11, kNone, kNone, 0x12, 0x13},
         {kNone, 3, 6, 2, 0x22, 0x23}, 2, 1},
        {"the player at rank 21: 20 leaves it", {21}, 0, true, {9, 0x11, kNone, kNone, 0x12, 0x13},
         {kNone, 0, 6, kNone, 0x22, 0x23}, 3, 0},
        {"the player not in the rows: -1 leaves it", {1, 2, 3}, 3, true, {9, 0x11, kNone, kNone, 0x12, 0x13},
         {kNone, 0, 6, kNone, 0x22, 0x23}, 3, 0},
        {"no results: -1 leaves it", {}, 0, false, {9, 0x11, kNone, kNone, 0x12, 0x13},
         {kNone, 0, 6, kNone, 0x22, 0x23}, 3, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlaceFlow(kFlow, kNone, kNone);
        for (uint32_t offset : {rq::kWord224, rq::kWord228, rq::kWord232}) SetWord(kRequest + offset, 0);
        SetWord(kRequest + rq::kWord224, 1);
        SetWord(kRequest + rq::kUpload, 1);
        WriteRows(c.ranks, c.player);
        if (!c.results) SetWord(leaderboards::statics::kStatsRows, 0);
        const size_t refreshed = CallsTo(mk::kRefreshPanel).size();
        Run(&sub_8221E5E8);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(List(kFlow, fl::kListA), c.a);
        EXPECT_EQ(List(kFlow, fl::kListB), c.b);
        EXPECT_EQ(Word(kRequest + rq::kUpload), c.upload_after);
        EXPECT_EQ(CallsTo(mk::kRefreshPanel).size() - refreshed, c.refreshed);
        EXPECT_TRUE(CallsTo(mk::kShowRankPanel).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, RankFromRows, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test
