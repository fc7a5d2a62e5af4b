// The panel's mode-1 tick and the finish gate, translated, against their
// rules on recording fakes.
#include "modes_world.h"

// UpdateMode1 runs against the Mode1 fixture; CanFinish and HoldFinish share the FinishGate
// records, one answering the question and the other marking the refusal.
PPC_FUNC(sub_82214D78);  // HudPanel::UpdateMode1
PPC_FUNC(sub_82211E90);  // RaceUi::CanFinish
PPC_FUNC(sub_82211CE0);  // RaceUi::HoldFinish

namespace race_hud_test {
namespace {

namespace p = rh::panel;
namespace nd = rh::node;
namespace fn = rm::fn;
namespace g = rm::gate;
namespace pf = test_support::processor_floats;

// The panel's display steps are replaced by fakes at these addresses, so the tick is judged by the
// values it hands over, not by the pictures drawn.
inline constexpr uint32_t kShowTime = 0x82213750u, kShowDecimal = 0x82214A50u;

class Mode1 : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        SetWord(rm::race_state::kPointer, kRaceState);
        // Not a real conversion, just a result that differs from its input even at 0 ticks, which
        // give 0x80000000. A tick count passed on unconverted would be noticed.
        fakes_.BindBody(fn::kFromTicks, [](PPCContext& ctx, uint8_t*) { ctx.r3 = (ctx.r3 * 3u) ^ 0x80000000u; });
        // The time arrives by address, so the fake copies the word during the call rather than
        // keeping a pointer whose contents may change later.
        fakes_.BindBody(kShowTime, [this](PPCContext& ctx, uint8_t*) {
            times_.push_back(Word(static_cast<uint32_t>(ctx.r4)));
        });
        fakes_.BindBody(kShowDecimal, [this](PPCContext& ctx, uint8_t*) {
            // Kept as single-precision bits so that NaN results can be compared exactly.
            decimals_.push_back(std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)));
        });
    }
    std::vector<uint32_t> times_, decimals_;
};

// Each tick shows the time of the race's ticks and the readout of the
// reference difference; the state animation changes only with the state, a
// negative state hides the node and keeps the state shown.
TEST_P(Mode1, TicksShowTheTimeTheReadoutAndTheState) {
    const uint32_t movie = MovieOf(13), state_node = Node(movie, -1, 0);
    // Starting from -1 makes the first state, 2, count as new.
    SetWord(kPanel + rm::panel::kStateShown, 0xFFFFFFFFu);
    struct Tick {
        uint32_t ticks;
        float g, r;
        int32_t state;
        bool restarts;
    };
    // The state goes 2, 2, 3, -1, 3, 0, 4. The 3 after -1 does not restart, because hiding left 3
    // as the state shown. The float pairs add an inexact difference, huge values and a NaN on
    // either side.
    const Tick ticks[] = {{0, 10.0f, 2.5f, 2, true},     {30, 10.0f, 2.5f, 2, false},  {31, 50.25f, 1e-3f, 3, true},
                          {32, -4.0f, 8.0f, -1, false},  {33, 1e30f, -1e30f, 3, false}, {34, kNaN, 1.0f, 0, true},
                          {35, 7.0f, kNaN, 4, true}};
    uint32_t shown = 0xFFFFFFFFu;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(testing::Message() << "tick " << t.ticks << " state " << t.state);
        ClearCalls();
        // ClearCalls only moves the mark in the recorded calls; these two lists belong to the
        // fixture and must be emptied separately.
        times_.clear();
        decimals_.clear();
        SetWord(kSide + rm::side::kTicks, t.ticks);
        SetFloat(kRaceState + rm::race_state::kReference, t.g);
        SetFloat(kSide + rm::side::kReference, t.r);
        SetWord(kSide + rm::side::kState, static_cast<uint32_t>(t.state));
        SetWord(state_node + nd::kVisible, 7);
        Run(&sub_82214D78, {kPanel});
        // Comparing whole vectors also demands exactly one time per tick.
        EXPECT_EQ(times_, std::vector<uint32_t>{(t.ticks * 3u) ^ 0x80000000u});
        // The difference in double, its product rounded to single, then the
        // unit's product rounded again; a NaN operand's quieted NaN carried.
        const double diff = static_cast<double>(t.g) - static_cast<double>(t.r);
        // The difference is not rounded to single by itself, only after the factor. Rounding it
        // earlier could change the last bit for pairs such as 50.25 and 0.001.
        const float scaled = static_cast<float>(diff * static_cast<double>(K(rm::words::kReadoutFactor)));
        float value = static_cast<float>(static_cast<double>(scaled) * D(rh::words::kSpeedUnit));
        // The race's NaN takes precedence over the racer's, and the result is compared by its
        // bits, so which operand it came from matters.
        if (std::isnan(t.g) || std::isnan(t.r)) value = pf::Quieted(std::isnan(t.g) ? t.g : t.r);
        ASSERT_EQ(decimals_.size(), 1u);
        EXPECT_EQ(decimals_[0], std::bit_cast<uint32_t>(value));
        EXPECT_EQ(Word(state_node + nd::kVisible), t.state < 0 ? 0u : 1u);
        const auto stops = Args3(callee::kStopNamed);
        const auto plays = Args3(callee::kPlayNamed);
        const auto moves = Args3(fn::kMoveNamed);
        if (t.restarts) {
            // All five animations, 0 to 4, are stopped in that order, including the one about to
            // be played.
            ASSERT_EQ(stops.size(), 5u);
            for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(stops[k][1], k);
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0][0], movie);
            EXPECT_EQ(plays[0][1], static_cast<uint32_t>(t.state));
            EXPECT_EQ(plays[0][2], 0u);
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0], (std::array<uint32_t, 3>{movie, static_cast<uint32_t>(t.state), 1u}));
            shown = static_cast<uint32_t>(t.state);
        } else {
            EXPECT_TRUE(stops.empty());
            EXPECT_TRUE(plays.empty());
            EXPECT_TRUE(moves.empty());
        }
        EXPECT_EQ(Word(kPanel + rm::panel::kStateShown), shown);
    }
}

// The finish gate over the sub-screen's hold, the results flow's readiness
// and the race end menu's state.
class FinishGate : public ModesWorld {
protected:
    // The four records are kept apart in scratch memory so that a store into one cannot pass for a
    // store into another.
    static constexpr uint32_t kSub = test_support::kScratch + 0x60000, kFlow = kSub + 0x100;
    static constexpr uint32_t kEndState = kSub + 0x400, kEndList = kSub + 0x500;
    void SetUp() override {
        ModesWorld::SetUp();
        // The gate's fixed addresses hold pointers, so the tests write the flags in the records
        // behind them.
        SetWord(g::kSubScreen, kSub);
        SetWord(g::kResults, kFlow);
        SetWord(g::kEndMenuState, kEndState);
        SetWord(g::kEndMenuList, kEndList);
    }
};

TEST_P(FinishGate, TheRaceFinishesOnlyWhenNothingHoldsItBack) {
    struct Case {
        uint32_t hold, ready, state;
        uint32_t answer, close, held;
    };
    // The answer is 1 when hold is not 1, ready is not 0 and state is not 5; hold 2 and ready 2
    // both pass. A ready of 0 also sets close, and state 5 sets held. The case {0, 0, 5} sets
    // both, so one refusal does not skip the other's mark.
    const Case cases[] = {
        {0, 1, 0, 1, 0, 0}, {1, 1, 0, 0, 0, 0}, {2, 1, 4, 1, 0, 0}, {0, 0, 0, 0, 1, 0}, {1, 0, 6, 0, 1, 0},
        {0, 1, 5, 0, 0, 1}, {1, 1, 5, 0, 0, 1}, {0, 0, 5, 0, 1, 1}, {0, 2, 0xFFFFFFFFu, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold " << c.hold << " ready " << c.ready << " state " << c.state);
        SetWord(kSub + g::kHoldBack, c.hold);
        // The marks are cleared for every case, so a 1 found afterwards was set by this run.
        SetWord(kSub + g::kRefused, 0);
        SetWord(kFlow + g::kResultsReady, c.ready);
        SetWord(kFlow + g::kResultsClose, 0);
        SetWord(kEndList, c.state);
        SetWord(kEndState + g::kEndMenuHeld, 0);
        // The argument points at none of the records, so the answer has to come from the fixed
        // addresses.
        Run(&sub_82211E90, {0xDEAD0000u});
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), c.answer);
        EXPECT_EQ(Word(kFlow + g::kResultsClose), c.close);
        EXPECT_EQ(Word(kEndState + g::kEndMenuHeld), c.held);
        EXPECT_EQ(Word(kSub + g::kRefused), 0u) << "the gate does not mark the refusal";
    }
}

TEST_P(FinishGate, HoldingTheFinishMarksTheSubScreen) {
    SetWord(kSub + g::kRefused, 0);
    // 9 is an arbitrary value to be found unchanged: marking the refusal must not touch the hold
    // itself.
    SetWord(kSub + g::kHoldBack, 9);
    Run(&sub_82211CE0, {0xDEAD0000u});
    EXPECT_EQ(Word(kSub + g::kRefused), 1u);
    EXPECT_EQ(Word(kSub + g::kHoldBack), 9u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Mode1, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, FinishGate, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test

PPC_FUNC(sub_8228F0A0);  // TimesThreePlusSix
PPC_FUNC(sub_82214258);  // the empty step

namespace race_hud_test {
namespace {

TEST(RaceSideHelpers, TimesThreePlusSixWrapsIn32Bits) {
    struct Case {
        uint32_t a, b, result;
    };
    // The result is 3a + b + 6 modulo 2^32: 2 and 5 give 6 + 5 + 6 = 17. For 0x55555556 the
    // product wraps to 2, and adding 0xFFFFFFF0 and 6 gives 0xFFFFFFF8.
    const Case cases[] = {{0, 0, 6}, {2, 5, 17}, {0xFFFFFFFFu, 0, 3}, {0x55555556u, 0xFFFFFFF0u, 0xFFFFFFF8u},
                          {0x80000000u, 0x80000000u, 6}};
    test_support::GuestImage image;
    for (const Case& c : cases) {
        PPCContext ctx = test_support::MakeContext();
        // The upper half of the register is filled to show that it does not affect the low 32
        // bits, the part compared.
        ctx.r3 = 0xABCD000000000000ull | c.a;
        ctx.r4 = c.b;
        sub_8228F0A0(ctx, image.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.result) << c.a << " " << c.b;
    }
}

TEST(RaceSideHelpers, TheEmptyStepChangesNothing) {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0x1234;
    ctx.r4 = 0x5678;
    // A copy taken before the call, since the step works on ctx in place; r1 is compared too, so
    // the stack pointer must come back unchanged.
    const PPCContext before = ctx;
    sub_82214258(ctx, image.base());
    EXPECT_EQ(ctx.r3, before.r3);
    EXPECT_EQ(ctx.r4, before.r4);
    EXPECT_EQ(ctx.r1, before.r1);
}

}  // namespace
}  // namespace race_hud_test
