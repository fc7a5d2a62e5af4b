// The results flow's rank screens (A8, A9, A10, A14), the rank panel's
// confirm (B3) and the panel's opening texts, translated, against tables of
// their rules on both title-word sets, with recording fakes for the online
// layer, the menu input, the sounds and the panel steps at their marks.
#include <vector>

#include "records/race_results.h"
#include "results_world.h"

PPC_FUNC(sub_8221E5E8);  // ResultsFlow::ScreenA8
PPC_FUNC(sub_8221D898);  // ResultsFlow::ScreenA9
PPC_FUNC(sub_8221D908);  // ResultsFlow::ScreenA10
PPC_FUNC(sub_8221D9D8);  // ResultsFlow::ScreenA14
PPC_FUNC(sub_8221EAE8);  // ResultsFlow::ScreenB3
PPC_FUNC(sub_8221E0FC);  // ResultsFlow::InitPanel

namespace race_results_test {
namespace {

namespace rq = rr::request;
namespace ce = rr::callee2;
namespace mk = rr::marks;

inline constexpr uint32_t kFlowSeed = 0xA5000000u;  // PlaceFlow's seed of word k: kFlowSeed + k
const FlowList kRankParkedA{kNone, 0x11, kNone, kNone, 0x12, 0x13};
const FlowList kRankParkedB{kNone, 0x21, kNone, kNone, 0x22, 0x23};
FlowList AtA(uint32_t screen) { return {screen, 0x11, kNone, kNone, 0x12, 0x13}; }
FlowList AtB(uint32_t screen) { return {screen, 0x21, kNone, kNone, 0x22, 0x23}; }
FlowList ThroughB(uint32_t transition, uint32_t next, uint32_t screen) {
    return {kNone, screen, transition, next, 0x22, 0x23};
}

class RankScreens : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        for (uint32_t address :
             {ce::kFillLeaderboardRows, ce::kInputRead, mk::kShowRankPanel, mk::kRefreshPanel, mk::kShowRankMessage})
            fakes_.Bind(address);
        fakes_.Bind(ce::kPlayUi, [this](PPCContext& ctx, uint8_t*) { sounds_.push_back(uint32_t(ctx.r3)); });
        fakes_.Bind(ce::kFindPlayerRank, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = rank_; });
        fakes_.Bind(ce::kInputState,
                    [this](PPCContext& ctx, uint8_t*) { ctx.r3 = ctx.r4 == rr::kConfirm && confirm_ ? 1 : 0; });
    }
    // Both lists switching (screen -1 with a transition), as the driver
    // leaves them while a transition runs.
    void Place(uint32_t flow) const {
        PlaceFlow(flow, kNone, kNone);
        for (uint32_t offset : {rq::kWord224, rq::kWord228, rq::kWord232, rq::kUpload}) SetWord(kRequest + offset, 0);
    }
    size_t Count(uint32_t address) const { return CallsTo(address).size(); }

    uint32_t rank_ = 0;
    bool confirm_ = false;
    std::vector<uint32_t> sounds_;
};

// A8: with +224 set and +236 at 1 the rank is read; below 20 the panel
// shows it (+228 set) or is refreshed (+228 clear); 20 or more (and an
// unsigned -1) leaves the panel. Each fills the rows. The request's +232
// then closes the panel with the failure message, whatever came before.
TEST_P(RankScreens, ScreenA8FollowsTheRank) {
    constexpr uint32_t kLeft = kFlowSeed;  // a word the screen leaves
    struct Case {
        const char* name;
        uint32_t w224, upload, rank, w228, w232;
        FlowList a, b;
        uint32_t uploaded, message, kind, kind_b4, upload_after;
        size_t ranks, shown, refreshed, rows;
    };
    const Case cases[] = {
        {"idle", 0, 1, 3, 1, 0, kRankParkedA, kRankParkedB, kLeft + 316, kLeft + 324, kLeft + 328, kLeft + 332, 1, 0, 0, 0, 0},
        {"not uploading", 1, 2, 3, 1, 0, kRankParkedA, kRankParkedB, kLeft + 316, kLeft + 324, kLeft + 328, kLeft + 332, 2, 0,
         0, 0, 0},
        {"rank shown", 1, 1, 0, 1, 0, AtA(11), ThroughB(6, kNone, 4), 1, 48, kLeft + 328, 1, 1, 1, 1, 0, 1},
        {"rank 19 shown", 1, 1, 19, 5, 0, AtA(11), ThroughB(6, kNone, 4), 1, 48, kLeft + 328, 1, 1, 1, 1, 0, 1},
        {"rank refreshed", 1, 1, 7, 0, 0, AtA(11), ThroughB(6, 2, 3), 1, 49, 3, kLeft + 332, 2, 1, 0, 1, 1},
        {"rank 20", 1, 1, 20, 1, 0, AtA(9), ThroughB(6, kNone, 0), 1, kLeft + 324, kLeft + 328, kLeft + 332, 3, 1, 0, 0,
         1},
        {"rank -1", 1, 1, 0xFFFFFFFFu, 1, 0, AtA(9), ThroughB(6, kNone, 0), 1, kLeft + 324, kLeft + 328, kLeft + 332, 3,
         1, 0, 0, 1},
        {"closed idle", 0, 0, 3, 1, 1, AtA(11), ThroughB(6, 2, 3), 0, 57, 1, kLeft + 332, 3, 0, 0, 0, 0},
        {"shown then closed", 1, 1, 2, 1, 1, AtA(11), ThroughB(6, 2, 3), 0, 57, 1, 1, 3, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(kFlow);
        SetWord(kRequest + rq::kWord224, c.w224);
        SetWord(kRequest + rq::kUpload, c.upload);
        SetWord(kRequest + rq::kWord228, c.w228);
        SetWord(kRequest + rq::kWord232, c.w232);
        rank_ = c.rank;
        const size_t ranks = Count(ce::kFindPlayerRank), shown = Count(mk::kShowRankPanel);
        const size_t refreshed = Count(mk::kRefreshPanel), rows = Count(ce::kFillLeaderboardRows);
        Run(&sub_8221E5E8);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(List(kFlow, fl::kListA), c.a);
        EXPECT_EQ(List(kFlow, fl::kListB), c.b);
        EXPECT_EQ(Word(kFlow + fl::kUploaded), c.uploaded);
        EXPECT_EQ(Word(kFlow + fl::kMessage), c.message);
        EXPECT_EQ(Word(kFlow + fl::kPanelKind), c.kind);
        EXPECT_EQ(Word(kFlow + fl::kPanelKindB4), c.kind_b4);
        EXPECT_EQ(Word(kRequest + rq::kUpload), c.upload_after);
        EXPECT_EQ(Count(ce::kFindPlayerRank) - ranks, c.ranks);
        EXPECT_EQ(Count(mk::kShowRankPanel) - shown, c.shown);
        EXPECT_EQ(Count(mk::kRefreshPanel) - refreshed, c.refreshed);
        EXPECT_EQ(Count(ce::kFillLeaderboardRows) - rows, c.rows);
    }
}

// A9 and A14 wait for the panel (+340); A10 follows the request's +236 (0
// and 4 act, others wait). Each that acts refreshes the panel but A10's 0.
TEST_P(RankScreens, TheWaitingScreensActOnTheirWord) {
    constexpr uint32_t kLeft = kFlowSeed;
    struct Case {
        const char* name;
        PPCFunc* screen;
        uint32_t offset, value;  // the word waited on: the flow's (+340) or the request's (+236)
        FlowList a, b;
        uint32_t message, kind;
        size_t refreshed;
    };
    const uint32_t done = fl::kPanelDone, upload = 0x1000 + rq::kUpload;  // 0x1000: the request's words
    const Case cases[] = {
        {"A9 waits", &sub_8221D898, done, 0, kRankParkedA, kRankParkedB, kLeft + 324, kLeft + 328, 0},
        {"A9 done", &sub_8221D898, done, 1, AtA(0), AtB(0), kLeft + 324, kLeft + 328, 1},
        {"A9 any non-zero", &sub_8221D898, done, 0x80000000u, AtA(0), AtB(0), kLeft + 324, kLeft + 328, 1},
        {"A14 waits", &sub_8221D9D8, done, 0, kRankParkedA, kRankParkedB, kLeft + 324, kLeft + 328, 0},
        {"A14 done", &sub_8221D9D8, done, 1, AtA(11), ThroughB(2, kNone, 3), 51, 0, 1},
        {"A10 0", &sub_8221D908, upload, 0, AtA(14), ThroughB(6, kNone, 4), kLeft + 324, kLeft + 328, 0},
        {"A10 4", &sub_8221D908, upload, 4, AtA(11), ThroughB(6, 2, 3), 52, 2, 1},
        {"A10 1", &sub_8221D908, upload, 1, kRankParkedA, kRankParkedB, kLeft + 324, kLeft + 328, 0},
        {"A10 3", &sub_8221D908, upload, 3, kRankParkedA, kRankParkedB, kLeft + 324, kLeft + 328, 0},
        {"A10 5", &sub_8221D908, upload, 5, kRankParkedA, kRankParkedB, kLeft + 324, kLeft + 328, 0},
        {"A10 -1", &sub_8221D908, upload, 0xFFFFFFFFu, kRankParkedA, kRankParkedB, kLeft + 324, kLeft + 328, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(kFlow);
        SetWord(kRequest + rq::kUpload, 0x77);
        if (c.offset >= 0x1000) {
            SetWord(kRequest + c.offset - 0x1000, c.value);
        } else {
            SetWord(kFlow + c.offset, c.value);
        }
        const size_t refreshed = Count(mk::kRefreshPanel);
        Run(c.screen);
        EXPECT_EQ(R3(), 0u);
        EXPECT_EQ(List(kFlow, fl::kListA), c.a);
        EXPECT_EQ(List(kFlow, fl::kListB), c.b);
        EXPECT_EQ(Word(kFlow + fl::kMessage), c.message);
        EXPECT_EQ(Word(kFlow + fl::kPanelKind), c.kind);
        EXPECT_EQ(Count(mk::kRefreshPanel) - refreshed, c.refreshed);
        EXPECT_TRUE(sounds_.empty());
    }
}

// B3: only a confirm acts (sound 0); the panel kind 1 shows the rank
// message and goes to screen 0, 0, 2 and 3 clear +320 and go to screen 9;
// 0 to 3 then close list B through transition 3; above 3 nothing more.
TEST_P(RankScreens, ScreenB3TakesTheConfirmByThePanelKind) {
    constexpr uint32_t kLeft = kFlowSeed + fl::kEnumerating;
    struct Case {
        bool confirm;
        uint32_t kind;
        FlowList a, b;
        uint32_t enumerating;
        size_t messages;
    };
    const Case cases[] = {
        {false, 1, kRankParkedA, kRankParkedB, kLeft, 0},      {true, 0, AtA(9), ThroughB(3, kNone, 0), 0, 0},
        {true, 1, AtA(0), ThroughB(3, kNone, 0), kLeft, 1}, {true, 2, AtA(9), ThroughB(3, kNone, 0), 0, 0},
        {true, 3, AtA(9), ThroughB(3, kNone, 0), 0, 0},  {true, 4, kRankParkedA, kRankParkedB, kLeft, 0},
        {true, 0xFFFFFFFFu, kRankParkedA, kRankParkedB, kLeft, 0},
    };
    for (uint32_t flow : {kFlow, kTopFlow}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << "flow " << flow << " confirm " << c.confirm << " kind "
                                            << c.kind);
            Place(flow);
            SetWord(flow + fl::kPanelKind, c.kind);
            confirm_ = c.confirm;
            sounds_.clear();
            const size_t messages = Count(mk::kShowRankMessage), reads = Count(ce::kInputRead);
            Run(&sub_8221EAE8);
            EXPECT_EQ(R3(), 0u);
            ASSERT_EQ(Count(ce::kInputRead), reads + 1);
            EXPECT_EQ(uint32_t(CallsTo(ce::kInputRead).back().at_entry.r3), flow + fl::kInput);
            EXPECT_EQ(List(flow, fl::kListA), c.a);
            EXPECT_EQ(List(flow, fl::kListB), c.b);
            EXPECT_EQ(Word(flow + fl::kEnumerating), c.enumerating);
            EXPECT_EQ(Count(mk::kShowRankMessage) - messages, c.messages);
            EXPECT_EQ(sounds_, c.confirm ? std::vector<uint32_t>{0} : std::vector<uint32_t>{});
        }
    }
}

// The panel's opening: field 21 the string 395, field 22 the choice 1
// while the word at 0x82816680 is 0 (else 0), nodes 17 and 16 hidden, then
// the page's real fillers for class 0 on the flow's movie 17: the four
// class labels (9, 55) to (9, 58), icons (9, 6) to (9, 32) hidden and class
// 0's two, (9, 6) and (9, 5), shown, animations 47 to 65 stopped and 48
// restarted; then the ticker (2, 0) with string 967, 300 and K30, and 1.
TEST_P(RankScreens, InitPanelWritesItsTextsHidesTwoNodesAndFillsClassZero) {
    constexpr uint32_t kMovie = 0x50017000u, kMovie17 = 0x50017800u;
    enum : uint32_t { kText = 1, kHide, kShow, kPlay, kStop, kParams, kParam45 };
    std::vector<std::vector<uint32_t>> steps;
    const auto log = [&](uint32_t address, uint32_t tag, int args) {
        fakes_.Bind(address, [&steps, tag, args](PPCContext& ctx, uint8_t*) {
            std::vector<uint32_t> step{tag, uint32_t(ctx.r3)};
            const uint64_t regs[] = {ctx.r4, ctx.r5, ctx.r6};
            for (int k = 0; k < args; ++k) step.push_back(uint32_t(regs[k]));
            steps.push_back(step);
        });
    };
    log(rr::callee2::kPlayUi, 0, 1);  // never called
    log(0x8211C1F8u, kText, 3);       // UiMovie::SetText (movie, item, field, string)
    log(0x8211AC48u, kHide, 2);       // UiMovie::HideNode (movie, item, field)
    log(0x8211AC00u, kShow, 2);       // UiMovie::ShowNode
    log(0x8211DAC8u, kPlay, 1);       // UiMovie::PlayNamed (movie, id)
    log(0x8211DF20u, kStop, 1);       // UiMovie::StopNamed
    log(0x8211C4F0u, kParams, 3);     // UiMovie::SetTextParams (movie, item, field, word)
    log(0x8211C570u, kParam45, 3);    // UiMovie::SetTextParam45
    std::vector<float> ones;
    fakes_.Bind(0x8211C4F0u, [&](PPCContext& ctx, uint8_t*) {
        steps.push_back({kParams, uint32_t(ctx.r3), uint32_t(ctx.r4), uint32_t(ctx.r5), uint32_t(ctx.r6)});
        ones.push_back(static_cast<float>(ctx.f1));
    });
    Place(kFlow);
    SetWord(kFlow + fl::kMovie17, kMovie17);
    for (uint32_t word : {0u, 1u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(word);
        SetWord(rr::panel::kChoiceWord, word);
        steps.clear();
        ones.clear();
        Run(&sub_8221E0FC, {kMovie});
        const uint32_t choice = word == 0 ? 1 : 0;
        std::vector<std::vector<uint32_t>> want{{kText, kMovie, kNone, 21, 395},
                                                {kText, kMovie, kNone, 22, choice},
                                                {kHide, kMovie, kNone, 17},
                                                {kHide, kMovie, kNone, 16}};
        const uint32_t labels[4] = {402, 401, 407, 408};
        for (uint32_t k = 0; k < 4; ++k) want.push_back({kText, kMovie17, 9, 55 + k, labels[k]});
        for (uint32_t field = 6; field <= 32; ++field) want.push_back({kHide, kMovie17, 9, field});
        want.push_back({kShow, kMovie17, 9, 6});
        want.push_back({kShow, kMovie17, 9, 5});
        for (uint32_t id = 47; id <= 65; ++id) want.push_back({kStop, kMovie17, id});
        want.push_back({kStop, kMovie17, 48});
        want.push_back({kPlay, kMovie17, 48});
        want.push_back({kText, kMovie17, 2, 0, 967});
        want.push_back({kParams, kMovie17, 2, 0, 300});
        want.push_back({kParam45, kMovie17, 2, 0, 1});
        EXPECT_EQ(steps, want);
        // The ticker's speed is the title's K30 (1 on the plausible set).
        EXPECT_EQ(ones, (std::vector<float>{image_.Read<float>(test_support::physics::kOneWord)}));
    }
}

// A flow that is not there: every screen does nothing and answers 0.
TEST_P(RankScreens, NoRecordDoesNothing) {
    SetWord(rr::statics::kFlow, 0);
    confirm_ = true;
    SetWord(kRequest + rq::kWord224, 1);
    SetWord(kRequest + rq::kUpload, 1);
    SetWord(kRequest + rq::kWord232, 1);
    for (PPCFunc* screen : {&sub_8221E5E8, &sub_8221D898, &sub_8221D908, &sub_8221D9D8, &sub_8221EAE8}) {
        Run(screen);
        EXPECT_EQ(R3(), 0u);
    }
    EXPECT_TRUE(fakes_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(BothSets, RankScreens, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_results_test
