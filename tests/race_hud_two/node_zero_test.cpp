// The HUD's steps with their movie not loaded: the default slot's word is 0,
// the movie library's real node lookup answers node 0 for every (item, field)
// of movie 0, and no step may then store through it into the guest's first
// pages (nor walk movie 0's scene for ever). One table of steps: the panel's
// widgets, the readouts of movie 15, the gauge cluster of movie 22 and the
// panel's own steps.
#include <cstring>
#include <vector>

#include "gauges_world.h"

extern "C" void __real_sub_8211A578(PPCContext& __restrict ctx, uint8_t* base);  // UiMovie::FindNode

PPC_FUNC(sub_82212D58);  // HudPanel::SetMainNeedle
PPC_FUNC(sub_82212D08);  // HudPanel::ShowSlot
PPC_FUNC(sub_82214698);  // HudPanel::SetLevelBar
PPC_FUNC(sub_82216708);  // RaceHud::SetStateAnimation
PPC_FUNC(sub_82216578);  // RaceHud::ShowDecimal
PPC_FUNC(sub_82216428);  // RaceHud::ShowTime
PPC_FUNC(sub_82217460);  // GaugeView::SetGear
PPC_FUNC(sub_82217380);  // GaugeView::ShowSlot
PPC_FUNC(sub_822173E8);  // GaugeView::SetMainNeedle
PPC_FUNC(sub_822176E8);  // GaugeView::SetInputBar
PPC_FUNC(sub_82217168);  // GaugeView::ShowSlotInteger
PPC_FUNC(sub_82212DB0);  // HudPanel::SetGear
PPC_FUNC(sub_82212E18);  // HudPanel::SetSecondNeedle
PPC_FUNC(sub_82213638);  // HudPanel::ShowItem

namespace race_hud_test {
namespace {

// The guest's first pages, which no HUD step may touch.
inline constexpr uint32_t kLowPages = 0x10000;

struct Step {
    const char* name;
    PPCFunc* function;
    std::vector<uint64_t> args;  // r3.. (the panel, the race HUD or the view first)
    double f1;
    bool finds = true;  // whether the step looks up a node
};

class NodeZero : public GaugeWorld {
protected:
    void SetUp() override {
        GaugeWorld::SetUp();
        loaded_.clear();  // every movie id answers the default slot, whose word is 0
        SetWord(kDefaultSlot, 0);
        fakes_.BindBody(callee::kFindNode, [this](PPCContext& ctx, uint8_t* base) {
            __real_sub_8211A578(ctx, base);
            answers_.push_back(static_cast<uint32_t>(ctx.r3));
        });
    }

    void RunStep(const Step& s) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6};
        for (size_t i = 0; i < s.args.size(); ++i) *regs[i] = s.args[i];
        ctx.f1 = s.f1;
        ctx.lr = 0x82F00010u;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        s.function(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << s.name << ": the frame is closed";
    }

    std::vector<uint8_t> LowPages() const {
        std::vector<uint8_t> out(kLowPages);
        std::memcpy(out.data(), image_.base(), kLowPages);
        return out;
    }

    std::vector<uint32_t> answers_;  // what the real lookup answered
};

TEST_P(NodeZero, NoStepStoresThroughANodeOfAMovieNotLoaded) {
    const std::vector<Step> steps = {
        // The panel's widgets (movie words of the panel left 0).
        {"panel main needle", &sub_82212D58, {kPanel}, 50.0},
        {"panel slot shown", &sub_82212D08, {kPanel, 1, 1}, 0.0},
        {"panel level bar", &sub_82214698, {kPanel}, 0.5},
        // The readouts of movie 15.
        {"movie 15 state animation", &sub_82216708, {kHud, 0, 2}, 0.0},
        {"movie 15 decimal", &sub_82216578, {kHud, 0}, 12.5},
        {"movie 15 time", &sub_82216428, {kHud, 0, 0x00050C2Au}, 0.0},
        // The gauge cluster of movie 22.
        {"cluster gear", &sub_82217460, {kView, 3}, 0.0},
        {"cluster slot shown", &sub_82217380, {kView, 1, 1}, 0.0},
        {"cluster main needle", &sub_822173E8, {kView}, 50.0},
        {"cluster input bar", &sub_822176E8, {kView}, 0.25},
        {"cluster integer slot", &sub_82217168, {kView, 57, 1}, 0.0},
        // The panel's own steps.
        {"panel gear", &sub_82212DB0, {kPanel, 3}, 0.0},
        {"panel second needle", &sub_82212E18, {kPanel}, 50.0},
        {"panel item hidden", &sub_82213638, {kPanel, 0xFFFFFFFFu}, 0.0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        answers_.clear();
        std::memset(image_.base(), 0, kLowPages);  // each step on clean first pages
        const std::vector<uint8_t> low = LowPages();
        RunStep(s);
        if (s.finds) {
            ASSERT_FALSE(answers_.empty()) << "the step looks up a node";
        }
        for (uint32_t node : answers_) EXPECT_EQ(node, 0u) << "movie 0 has no nodes";
        EXPECT_TRUE(LowPages() == low) << "a store landed below 0x10000";
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, NodeZero, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
