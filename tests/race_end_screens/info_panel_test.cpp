// The race end information panel: its opening, and walks over frames from
// the opening through the loop step, the input screen and the close step to
// the end, for kind 0 and a non-zero kind and for confirm and back, with the
// panel where its last word ends at 2^32 too.
#include <algorithm>
#include <string>
#include <vector>

#include "end_screens_world.h"

PPC_FUNC(sub_8221F990);  // RaceResult::Open (RaceInfoPanel::Open)
PPC_FUNC(sub_8221F930);  // RaceResult::Update (RaceInfoPanel::RunScreen)
PPC_FUNC(sub_8221F7D0);  // RaceResult::Draw (RaceInfoPanel::Update)

namespace race_end_screens_test {
namespace {

namespace in = eu::info;
namespace sm = rr::summary;

inline constexpr uint32_t kPanel = test_support::kScratch + 0x4000;
inline constexpr uint32_t kTopPanel = static_cast<uint32_t>(0x100000000ull - sm::kBytes);
inline constexpr uint32_t kPanelSource = test_support::kScratch + 0x4400;

class InfoPanel : public EndScreensWorld {
protected:
    void SetUp() override {
        EndScreensWorld::SetUp();
        fakes_.Bind(rr::fn2::kSummaryFillTexts);
        // The opening step plays its animation and is done when the movie
        // is idle; the input screen switches to the close on a press.
        fakes_.Bind(in::kSteps[0], [this](PPCContext& ctx, uint8_t*) {
            const uint32_t start = static_cast<uint32_t>(ctx.r3);
            if (Word(start) == 0) SetWord(start, 1);
            ctx.r3 = opening_ticks_ > 0 ? 0 : 1;
            if (opening_ticks_ > 0) --opening_ticks_;
        });
        fakes_.Bind(in::kScreens[0], [this](PPCContext& ctx, uint8_t*) {
            ++waits_;
            if (press_) {
                const uint32_t r = Word(rr::statics::kSummary) + sm::kList;
                SetWord(r + ls::kTransition, 2);
                SetWord(r + ls::kNext, kNone);
                SetWord(r + ls::kTarget, 1);
                SetWord(r + ls::kScreen, kNone);
            }
            ctx.r3 = 0;
        });
    }
    void Place(uint32_t panel, uint32_t kind) {
        for (uint32_t k = 0; k < sm::kBytes; k += 4) SetWord(panel + k, 0xC3000000u + k);
        for (uint32_t k = 0; k < 20; k += 4) SetWord(kPanelSource + k, 0x70000000u + k);
        SetWord(kPanelSource, kind);
        SetWord(rr::statics::kSummary, panel);
    }
    uint32_t opening_ticks_ = 2, waits_ = 0;
    bool press_ = false;
};

TEST_P(InfoPanel, OpenCopiesFindsMovie7AndStartsTheOpening) {
    for (uint32_t panel : {kPanel, kTopPanel}) {
        SCOPED_TRACE(panel == kPanel ? "scratch" : "top of memory");
        Place(panel, 1);
        Mark();
        found_.clear();
        Run(&sub_8221F990, {panel, kPanelSource});
        for (uint32_t k = 0; k < 20; k += 4) EXPECT_EQ(Word(panel + k), k == 0 ? 1u : 0x70000000u + k);
        EXPECT_EQ(found_, (std::vector<uint32_t>{7}));
        EXPECT_EQ(Word(panel + sm::kMovie), MovieOf(7));
        EXPECT_EQ(Since(ui::kResetPose), (std::vector<uint32_t>{MovieOf(7)}));
        EXPECT_EQ(Since(rr::callee2::kMenuListClear), (std::vector<uint32_t>{panel + sm::kList}));
        EXPECT_EQ(List(panel, sm::kList), (FlowList{kNone, 0, 0, 1, kNone, 0}));
        EXPECT_EQ(Since(rr::fn2::kSummaryFillTexts), (std::vector<uint32_t>{panel}));
    }
}

struct WalkCase {
    const char* name;
    uint32_t kind, loop;  // the kind word and the loop it plays
};

TEST_P(InfoPanel, AWalkOpensLoopsWaitsClosesAndStaysDone) {
    const WalkCase cases[] = {{"kind 1", 1, 6}, {"kind 0", 0, 7}, {"kind 0xFFFFFFFF", 0xFFFFFFFFu, 6}};
    for (const WalkCase& c : cases) {
        for (uint32_t panel : {kPanel, kTopPanel}) {
            SCOPED_TRACE(std::string(c.name) + (panel == kPanel ? "" : " at the top"));
            Place(panel, c.kind);
            Run(&sub_8221F990, {panel, kPanelSource});
            Mark();
            opening_ticks_ = 2;
            waits_ = 0;
            press_ = false;
            drawn_.clear();
            std::vector<uint32_t> answers;
            auto frame = [&] {
                Run(&sub_8221F7D0, {panel});
                Run(&sub_8221F930, {panel});
                answers.push_back(R3());
            };
            // Frames 1-3: the opening (idle on the third); frame 3 also runs
            // step 1 (queued), which is done at once.
            for (int i = 0; i < 3; ++i) frame();
            EXPECT_EQ(answers, (std::vector<uint32_t>{0, 0, 0}));
            EXPECT_EQ(List(panel, sm::kList).transition, 1u);
            frame();  // step 1: the loops start, then screen 0
            EXPECT_EQ(Since(ui::kPlayNamed, 4), (std::vector<uint32_t>{4, c.loop}));
            EXPECT_EQ(Since(ui::kLoopLast).size(), 2u);
            EXPECT_EQ(List(panel, sm::kList).screen, 0u);
            frame();
            frame();
            EXPECT_EQ(waits_, 3u) << "the screen waits while nothing is pressed";
            EXPECT_EQ(drawn_.size(), 3u) << "step 1 and the waiting frames draw movie 7";
            press_ = true;
            frame();  // the press: the close step queued
            press_ = false;
            busy_ = 2;
            frame();  // the close starts
            EXPECT_EQ(Since(ui::kStopNamed, 4), (std::vector<uint32_t>{6, 7, 4}));
            EXPECT_EQ(Since(ui::kPlayNamed, 4), (std::vector<uint32_t>{4, c.loop, 5}));
            frame();
            frame();  // idle: screen 1
            for (int i = 0; i < 3; ++i) frame();
            const std::vector<uint32_t> tail(answers.end() - 4, answers.end());
            EXPECT_EQ(tail, (std::vector<uint32_t>{1, 1, 1, 1})) << "the panel keeps answering 1";
            EXPECT_EQ(std::count(answers.begin(), answers.end() - 4, 1u), 0);
            for (uint32_t movie : drawn_) EXPECT_EQ(movie, MovieOf(7));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, InfoPanel, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_end_screens_test
