// The results screen driven through the built race state that draws it: the
// state opens nothing itself, so the screen is opened first, then each
// frame's draw state runs the screen's update, which walks the opening
// steps to their screens; a stage status of 0 or 2 leaves the screen alone.
#include <vector>

#include "end_screens_world.h"
#include "records/race_data.h"
#include "records/race_end_screens.h"
#include "records/race_menus.h"

PPC_FUNC(sub_8221EC48);  // RaceResultsScreen::Open
PPC_FUNC(sub_8216C6D8);  // RaceMenus::DrawResults
PPC_FUNC(sub_8216D7B8);  // RaceMenus::FinishStage

namespace race_end_screens_test {
namespace {

namespace rs = eu::results;
namespace mm = race_menus::module;

inline constexpr uint32_t kModule = test_support::kScratch + 0x80000;
inline constexpr uint32_t kUiRecord = test_support::kScratch + 0x88000;
inline constexpr uint32_t kRacer = test_support::kScratch + 0x8A000;
inline constexpr uint32_t kOpenSource = test_support::kScratch + 0x8C000;
inline constexpr uint32_t kRacerRecordsAt = 0x820FFE58u;

class ThroughStates : public EndScreensWorld {
protected:
    void SetUp() override {
        EndScreensWorld::SetUp();
        for (uint32_t a : {eu::fn::kSetUpTexts, rr::fn2::kHideRankNodes, rr::callee3::kMenuListInit}) fakes_.Bind(a);
        FakeSteps(rs::kPageSteps, 8);
        FakeSteps(rs::kPanelSteps, 7);
        fakes_.BindBody(kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacer; });
        SetWord(kModule + mm::kUi, kUiRecord);
        SetWord(kModule + mm::kSetupOrigin, 6);
        SetWord(kUiRecord + race_menus::ui::kStageResults, kFlow);
        PlaceFlow(kFlow, 0, 0);
        SetWord(rr::statics::kKind, 0);
    }
};

TEST_P(ThroughStates, TheDrawStateRunsTheOpeningStepsToTheirScreens) {
    for (uint32_t status : {1u, 3u, 0u, 2u}) {
        SCOPED_TRACE(status);
        SetWord(kRacer + race_end_screens::record::kStageStatus, status);
        Run(&sub_8221EC48, {kFlow, kOpenSource});
        steps_.clear();
        drawn_.clear();
        step_answer_ = 1;
        for (int frame = 0; frame < 3; ++frame) Run(&sub_8216C6D8, {kModule, 0});
        const bool runs = status == 1 || status == 3;
        if (runs) {
            // Frame 1: page step 0 and panel step 5; frame 2: page step 1;
            // frame 3: nothing runs, and the draw flag (+336, 0 after the
            // opening) keeps the movies undrawn.
            EXPECT_EQ(steps_, (std::vector<StepCall>{{rs::kPageSteps[0], kFlow + 64},
                                                     {rs::kPanelSteps[5], kFlow + 232},
                                                     {rs::kPageSteps[1], kFlow + 64}}));
            EXPECT_EQ(List(kFlow, fl::kListA).screen, 12u);
            EXPECT_EQ(List(kFlow, fl::kListB).screen, 5u);
            EXPECT_TRUE(drawn_.empty());
        } else {
            EXPECT_TRUE(steps_.empty());
            EXPECT_EQ(List(kFlow, fl::kListA).screen, kNone);
        }
    }
}

// The finishing state opens the results with the player's time (capped at
// 59:59.999, bit 31 kept) and key; the restored-race bit keeps the outcome
// screen closed, so that only the results open.
TEST_P(ThroughStates, TheFinishingStateOpensTheResultsWithThePlayersTime) {
    constexpr uint32_t kRaceDataAt = test_support::kScratch + 0x100000;
    SetWord(race_data::kPointer, kRaceDataAt);
    SetWord(kUiRecord + race_menus::ui::kFlags, race_menus::ui::kRestoredRace);
    struct Case {
        uint32_t time, shown;
    };
    const Case cases[] = {{(61u << 16) | (2u << 10) | 3u | 0x80000000u, 0x80000000u | 0x3BEFE7u},
                          {(59u << 16) | (59u << 10) | 999u, 0x3BEFE7u},
                          {(1u << 16) | (2u << 10) | 3u, (1u << 16) | (2u << 10) | 3u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        SetWord(kRacer + race_end_screens::record::kStageStatus, 1);
        SetWord(kRacer + race_end_screens::record::kRaceTime, c.time);
        SetWord(kRacer + race_end_screens::record::kRacerKey, 0x4B455931u);
        found_.clear();
        Run(&sub_8216D7B8, {kModule});
        EXPECT_EQ(Word(kFlow + fl::kTime), c.shown);
        EXPECT_EQ(Word(kFlow + 12), 0x4B455931u);
        EXPECT_EQ(found_, (std::vector<uint32_t>{17, 20, 21, 14}));
        EXPECT_EQ(List(kFlow, fl::kListA), (FlowList{kNone, 12, 0, 1, kNone, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ThroughStates, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_end_screens_test
