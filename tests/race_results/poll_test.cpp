// The race end menu driven through the race state's results poll in one run:
// each tick the state's update (RaceMenus::UpdateResults 0x8216DD88, race
// mode 6, which asks the real screen driver 0x8221F1E8 for its answer) and
// its draw (RaceMenus::DrawResults 0x8216C6D8, which runs the real results
// update 0x8221EF60), with the real page screens and the player's presses
// through the menu input's and the lists' fakes; the dialog, the saves and
// the HUD's panel are faked by address. The state's messages are read off
// its queue.
#include <utility>
#include <vector>

#include "end_walks.h"
#include "records/message_tables.h"
#include "records/race_end_screens.h"
#include "records/race_menus.h"
#include "support/queued_messages.h"

PPC_FUNC(sub_8216DD88);  // RaceMenus::UpdateResults
PPC_FUNC(sub_8216C6D8);  // RaceMenus::DrawResults

namespace race_results_test {
namespace end_walks {
namespace {

namespace mm = race_menus::module;
namespace ui = race_menus::ui;

constexpr uint32_t kModule = test_support::kScratch + 0x600000;
constexpr uint32_t kUiObject = test_support::kScratch + 0x610000;
constexpr uint32_t kQueue = test_support::kScratch + 0x620000;
constexpr uint32_t kStageMode = 6;

class Poll : public OverwriteWalk {
protected:
    void SetUp() override {
        OverwriteWalk::SetUp();
        for (uint32_t k = 0; k < 0x400; k += 4) SetWord(kQueue + k, 0);
        SetWord(kModule + mm::kUi, kUiObject);
        SetWord(kModule + mm::kSetupOrigin, kStageMode);
        SetWord(kUiObject + ui::kFlags, ui::kRestoredRace);
        SetWord(kUiObject + ui::kStageResults, kFlow);
        SetWord(kRacer + race_end_screens::record::kStageStatus, 1);
        // The panel's speed and racer animation (mode 6 shows the panel).
        fakes_.BindBody(0x822153A0u);  // HudPanel::UpdateSpeed
        fakes_.BindBody(0x82212C50u);  // HudPanel::SyncRacerAnimation
        // The state's read of the last racer record, a direct call.
        fakes_.BindBody(rr::callee3::kRacerRecordsAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRacer; });
        fakes_.Bind(0x82218B30u, [this](PPCContext& ctx, uint8_t*) { questions_.push_back(uint32_t(ctx.r3)); });
        // The list's second action: the step's back.
        fakes_.Bind(0x8220BDE0u, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = back_ ? 1 : 0; });
    }
    // One tick of the results state: its update, then its draw.
    void PollTick(const Step& in, bool back = false) {
        step_ = in;
        back_ = back;
        in_ = {in.move, in.confirm, false};
        Run(&sub_8216DD88, {kModule, kQueue});
        Run(&sub_8216C6D8, {kModule, kQueue});
    }
    std::vector<uint32_t> Queued() const { return test_support::QueuedIds(image_, kQueue); }
    bool Restored() const { return (Word(kUiObject + ui::kFlags) & ui::kRestoredRace) != 0; }

    // Runs the presses of a choice that ends the results: nothing is posted
    // before the last tick, the choice's one message on it.
    void EndsWith(uint32_t status, const std::vector<Step>& script, uint32_t message) {
        SetWord(kRacer + race_end_screens::record::kStageStatus, status);
        for (size_t t = 0; t < script.size(); ++t) {
            SCOPED_TRACE(testing::Message() << "tick " << t + 1);
            PollTick(script[t]);
            if (t + 1 < script.size()) { EXPECT_TRUE(Queued().empty()); }
        }
        EXPECT_EQ(Queued(), std::vector<uint32_t>{message});
        EXPECT_EQ(questions_.size(), message == 48 ? 1u : 0u) << "the question opens for choice 3 alone";
    }

    bool back_ = false;
    std::vector<uint32_t> questions_;
};

// Choice 0 restarts (45) and clears the restored-race bit.
TEST_P(Poll, ChoiceZeroRestarts) {
    EndsWith(1, {{0, true}, {}}, 45);
    EXPECT_FALSE(Restored());
}

// Choice 1 restores the saved race (42) and sets the bit; stage status 3.
TEST_P(Poll, ChoiceOneRestoresTheSavedRace) {
    SetWord(kUiObject + ui::kFlags, 0);
    EndsWith(3, {{1}, {0, true}, {}}, 42);
    EXPECT_TRUE(Restored());
}

// Choice 3 (the wrap up from 0) opens the question; answered yes, the state
// leaves the race (48) and clears the bit.
TEST_P(Poll, ChoiceThreeAnsweredYesLeaves) {
    EndsWith(1, {{-1}, {0, true}, {0, false, 1}, {}}, 48);
    EXPECT_FALSE(Restored());
}

// Choice 2: the device check answered, the replay list, a row stored with
// the save answered, then back out of the list to the menu; the state posts
// nothing and keeps its bit, and the menu reads the input again.
TEST_P(Poll, ChoiceTwoSavesTheReplayAndReturnsToTheMenu) {
    const std::vector<std::pair<Step, bool>> script = {
        {{1}, false},          {{1}, false},         {{0, true}, false},  // the menu to choice 2, confirmed
        {{0, false, 1}, false}, {{}, false},                              // the check answered; the list opens
        {{0, true}, false},    {{0, false, 1}, false}, {{}, false},       // a row stored; the save answered
        {{}, true},            {{}, false},                               // back out of the list
    };
    for (const auto& [step, back] : script) PollTick(step, back);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(Restored());
    EXPECT_EQ(List(kFlow, fl::kListA).screen, 0u) << "back on the menu";
    size_t stores = 0;
    for (const Made& m : calls_) stores += m.call == kStore;
    EXPECT_EQ(stores, 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Poll, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace end_walks
}  // namespace race_results_test
