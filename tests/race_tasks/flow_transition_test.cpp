// The whole normal race flow (flow_fixture.h) with the real transition
// overlay in place of its fakes (after the race's build, whose show stays
// the scripted race's fake): the show, the per-tick update while a load is
// waited on and the move to the closing animation run their translations
// over the movie table the game core's set-up leaves, with the movie
// operations beneath them recorded. The rules still walk the normal flow to
// their final state, and every update and the move reach the movie the last
// show made current.
#include "flow_fixture.h"

#include <string>
#include <vector>

#include "records/transition_overlay.h"

namespace flow_test {
namespace {
namespace QEL_TEST_UNIT {

namespace to = transition_overlay;
using test_support::race_world::Event;

constexpr uint32_t kMovies = 0x5E800000u;  // the three transition movies' records (not loaded)
constexpr uint32_t Movie(uint32_t i) { return kMovies + 0x10000u * i; }

class FlowTransition : public testing::Test {
protected:
    FlowTransition() {
        auto& world = flow_.race().world();
        for (uint32_t i = 0; i < to::kTransitions; ++i) world.Write<uint32_t>(to::statics::Movie(i), Movie(i));
        world.Write<uint32_t>(to::statics::kMovieCount, to::kTransitions);
        world.Write<uint32_t>(to::statics::kCurrent, 0);  // as the race's build left it
        world.FakeBody(to::fn::kShow, "Transition::Show", [](PPCContext& ctx, uint8_t* base) { __imp__sub_822478D0(ctx, base); });
        world.FakeBody(to::fn::kUpdate, "Transition::Update", [](PPCContext& ctx, uint8_t* base) { __imp__sub_82247898(ctx, base); });
        world.FakeBody(to::fn::kMoveToAnimation, "Transition::MoveToAnimation",
                       [](PPCContext& ctx, uint8_t* base) { __imp__sub_82247A60(ctx, base); });
        for (const auto& [address, name] : std::vector<std::pair<uint32_t, std::string>>{
                 {to::fn::kResetPose, "UiMovie::ResetPose"}, {to::fn::kSetChunkLayers, "UiMovie::SetChunkLayers"},
                 {to::fn::kSetText, "UiMovie::SetText"}, {to::fn::kShowNode, "UiMovie::ShowNode"},
                 {to::fn::kHideNode, "UiMovie::HideNode"}, {to::fn::kStopNamed, "UiMovie::StopNamed"},
                 {to::fn::kPlayNamed, "UiMovie::PlayNamed"}, {to::fn::kLoopLast, "UiMovie::LoopLast"}})
            world.FakeBody(address, name);
        world.FakeBody(to::fn::kMovieUpdate, "UiMovie::Update", [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        ticks_ = flow_.RunToFinal();
    }
    uint32_t Id(uint32_t index) const {
        return test_support::physics::TitleWordValue(to::statics::AnimationId(index),
                                                     test_support::physics::ConstantSet::kPlausible);
    }

    FlowRace flow_;
    uint32_t ticks_ = 0;
};

TEST_F(FlowTransition, TheRulesStillWalkTheNormalFlowToTheirFinalState) {
    ASSERT_LT(ticks_, kMaxTicks) << "the flow ends";
    EXPECT_EQ(flow_.RulesPath(), (std::vector<uint32_t>{1, 3, 16, 21, 22, 23, 26, 30, 36, 37, 35}));
    EXPECT_EQ(flow_.ChangedWordsOfPageZero(), 0u);
}

// Over the whole flow, each overlay call reaches the movie operations the
// overlay's rules give, on the movie of the index the last show made
// current (0, as the race's build left it, before the first show): every
// show here is the race transition's (0, 2, 671): pose reset, layers 671,
// the caption into field 2, no text pair, the animation restarted and
// looped; every update advances that movie; the move stops its animation.
TEST_F(FlowTransition, EachOverlayCallReachesTheCurrentMoviesOperationsInTheFlowsOrder) {
    std::vector<Event> calls;
    for (const Event& e : flow_.race().world().Trace())
        if (e.kind == Event::Kind::kCall && (e.name.rfind("Transition::", 0) == 0 || e.name.rfind("UiMovie::", 0) == 0))
            calls.push_back(e);
    struct Op {
        std::string name;
        uint32_t r3, r4, r5;  // 0xFFFFFFFF in r4/r5: not compared
    };
    constexpr uint32_t kAny = 0xFFFFFFFFu;
    std::vector<Op> expected;
    uint32_t current = 0, shows = 0, updates = 0, moves = 0;
    for (const Event& e : calls) {
        if (e.name == "Transition::Show") {
            ++shows;
            EXPECT_EQ(e.values[0], 0u);
            EXPECT_EQ(e.values[1], to::kRace);
            EXPECT_EQ(e.values[2], 671u);
            current = e.values[1];
            const uint32_t m = Movie(current);
            expected.push_back({"Transition::Show", 0, to::kRace, 671});
            for (const Op& op : std::vector<Op>{{"UiMovie::ResetPose", m, kAny, kAny},
                                                {"UiMovie::SetChunkLayers", m, 671, 671},
                                                {"UiMovie::SetText", m, 0xFFFFFFFFu, 2},
                                                {"UiMovie::StopNamed", m, Id(current), kAny},
                                                {"UiMovie::PlayNamed", m, Id(current), 0},
                                                {"UiMovie::LoopLast", m, kAny, kAny}})
                expected.push_back(op);
        } else if (e.name == "Transition::Update") {
            ++updates;
            expected.push_back({"Transition::Update", 0xFFFFFFFFu, kAny, kAny});
            expected.push_back({"UiMovie::Update", Movie(current), 0, kAny});
        } else if (e.name == "Transition::MoveToAnimation") {
            ++moves;
            expected.push_back({"Transition::MoveToAnimation", 0xFFFFFFFFu, kAny, kAny});
            expected.push_back({"UiMovie::StopNamed", Movie(current), Id(current), kAny});
        }
    }
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << i << " " << expected[i].name);
        EXPECT_EQ(calls[i].name, expected[i].name);
        EXPECT_EQ(calls[i].values[0], expected[i].r3);
        if (expected[i].r4 != kAny) {
            EXPECT_EQ(calls[i].values[1], expected[i].r4);
        }
        if (expected[i].r5 != kAny) {
            EXPECT_EQ(calls[i].values[2], expected[i].r5);
        }
    }
    // The race start's show, the stage dispatch's and the results'; the
    // loads' updates; the stage load's move.
    EXPECT_EQ(shows, 3u);
    EXPECT_GE(updates, 2u);
    EXPECT_EQ(moves, 1u);
    EXPECT_EQ(flow_.race().world().Read<uint32_t>(to::statics::kCurrent), to::kRace);
    EXPECT_EQ(flow_.race().world().Read<uint32_t>(to::statics::kShown), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace flow_test
