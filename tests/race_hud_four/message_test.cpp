// The panel's message watch, translated: the race rules' message number
// against the panel's +460, the message step (its address unknown) faked at
// its mark with a host model of what it draws on movie 10, on both
// title-word sets.
#include <map>

#include "two_player_world.h"

PPC_FUNC(sub_82214238);  // HudPanel::WatchMessage

namespace race_hud_four_test {
namespace {

namespace su = rh::setup;

constexpr uint32_t kFirstMessageString = 4650;

// Movie 10's picture, text and primitive nodes the step shows or hides, and
// the three it shows for a message.
constexpr std::pair<int32_t, uint32_t> kDrawn[] = {{-1, 2}, {-1, 5}, {-1, 19}, {0, 3}, {5, 0}, {5, 1}};
constexpr std::pair<int32_t, uint32_t> kMessageNodes[] = {{-1, 19}, {5, 0}, {-1, 5}};

class Message : public TwoPlayerWorld {
protected:
    void SetUp() override {
        TwoPlayerWorld::SetUp();
        SetWord(su::kRulesPointer, kRules);
        SetWord(kPanel + rh::panel::kMessage, 0xFFFFFFFFu);
        // The step at its mark: the rule's drawing on the image's nodes.
        fakes_.Bind(rh::marks::kShowMessage, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t m = static_cast<uint32_t>(ctx.r4);
            steps_.push_back({static_cast<uint32_t>(ctx.r3), m});
            const uint32_t movie = hi::MovieOf(10);
            for (auto [item, field] : kDrawn) SetWord(Node(movie, item, field) + nd::kVisible, m != 0xFFFFFFFFu);
            if (m == 0xFFFFFFFFu) return;
            for (auto [item, field] : kMessageNodes) SetWord(Node(movie, item, field) + nd::kVisible, 1);
            text_ = kFirstMessageString + m;
        });
    }
    struct StepCall {
        uint32_t panel, message;
        bool operator==(const StepCall&) const = default;
    };
    std::vector<StepCall> steps_;
    uint32_t text_ = 0;
};

TEST_P(Message, OnlyAChangedNumberReachesTheStep) {
    struct Tick {
        uint32_t m;
        bool step;
    };
    const Tick ticks[] = {{0xFFFFFFFFu, false}, {3, true}, {3, false}, {4, true},
                          {0xFFFFFFFFu, true},  {0xFFFFFFFFu, false}, {0, true}, {0x80000000u, true}};
    std::vector<StepCall> expected;
    for (const Tick& t : ticks) {
        SetWord(kRules + su::kRulesMessage, t.m);
        Run(&sub_82214238, {kPanel});
        if (t.step) expected.push_back({kPanel, t.m});
        EXPECT_EQ(steps_, expected) << t.m;
        EXPECT_EQ(Word(kPanel + rh::panel::kMessage), t.m) << "+460 follows the number";
    }
}

TEST_P(Message, AChangeToMinusOneHidesMovie10sNodes) {
    const uint32_t movie = hi::MovieOf(10);
    SetWord(kRules + su::kRulesMessage, 12);
    Run(&sub_82214238, {kPanel});
    for (auto [item, field] : kDrawn) EXPECT_EQ(Word(Node(movie, item, field) + nd::kVisible), 1u);
    EXPECT_EQ(text_, kFirstMessageString + 12);
    SetWord(kRules + su::kRulesMessage, 0xFFFFFFFFu);
    Run(&sub_82214238, {kPanel});
    for (auto [item, field] : kDrawn) EXPECT_EQ(Word(Node(movie, item, field) + nd::kVisible), 0u);
    ASSERT_EQ(steps_.size(), 2u);
    EXPECT_EQ(steps_.back().message, 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Message, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_four_test
