// The two-player readouts of movie 15, translated, against their rules on
// recording fakes: the race time's digits, the one-decimal readout, the state
// animation, the bar, the mode's set-up and tick.
#include "modes_world.h"

// In mode 1 UpdateTimers fills the same fields that ShowTime, ShowDecimal and SetStateAnimation
// fill when called alone. The mode test checks it with the same models, so a changed rule in one
// of those steps shows in two tests.
PPC_FUNC(sub_82216810);  // RaceHud::SetMode
PPC_FUNC(sub_82216A40);  // RaceHud::UpdateTimers
PPC_FUNC(sub_82216428);  // RaceHud::ShowTime
PPC_FUNC(sub_82216578);  // RaceHud::ShowDecimal
PPC_FUNC(sub_82216708);  // RaceHud::SetStateAnimation
PPC_FUNC(sub_82216118);  // RaceHud::SetBar

namespace race_hud_test {
namespace {

namespace h = rh::hud;
namespace nd = rh::node;
namespace w = rh::words;
namespace ro = rm::readouts;
namespace pf = test_support::processor_floats;

// ShowTime takes its time by address, so the tests need a guest word to point at. This one lies
// clear of the records ModesWorld places in the same scratch area.
inline constexpr uint32_t kTime = test_support::kScratch + 0x70000;

// Bit 31 is the sign, minutes start at bit 16, seconds take 6 bits from bit 10 and milliseconds
// the low 10. Packed(1, 15, 233) is 0x10000 | 0x3C00 | 0xE9 = 0x13CE9. Nothing is masked, so a
// part too large for its bits would run into the next; 63 seconds and 1023 milliseconds are the
// largest that fit.
uint32_t Packed(uint32_t minutes, uint32_t seconds, uint32_t millis, bool negative = false) {
    return (negative ? 0x80000000u : 0u) | (minutes << 16) | (seconds << 10) | millis;
}

class Movie15 : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        LoadMovies({15});
        SetWord(kHud + h::kRaceSide, kSide);
        SetWord(rm::race_state::kPointer, kRaceState);
        for (uint32_t a : {ro::fn::kSetUpMode0, ro::fn::kSetUpMode1, ro::fn::kUpdateMode0}) fakes_.Bind(a);
        // Stands in for the tick conversion at 30 ticks a second, dividing last so that the
        // fraction survives as milliseconds: 2257 ticks give 2257000 / 30 = 75233 ms, packed as
        // 1:15.233.
        fakes_.BindBody(rm::fn::kFromTicks, [](PPCContext& ctx, uint8_t*) {
            const uint32_t ms = static_cast<uint32_t>(ctx.r3) * 1000u / 30u;
            ctx.r3 = Packed(ms / 60000u, ms / 1000u % 60u, ms % 1000u);
        });
    }
    uint32_t Movie() const { return MovieOf(15); }
    // The digits of a time as pictures, leftmost first: mm ss ttt.
    static std::vector<uint32_t> TimeModel(uint32_t t) {
        // More than 59 minutes (0x3B) replaces the whole time, not just its minutes: 0x3BEFE7 is
        // 59:59.999 packed, so 75:12.345 becomes 59:59.999. The mask leaves the sign out of the
        // comparison.
        if ((t & 0x7FFF0000u) > 0x3B0000u) t = (t & 0x80000000u) | 0x3BEFE7u;
        // With the minutes in range, seconds and milliseconds are capped separately, since their
        // bits can hold 60 to 63 and 1000 to 1023. 7:63.005 becomes 7:59.005 and keeps its
        // milliseconds.
        const uint32_t mi = std::min((t >> 16) & 0x7FFFu, 59u), s = std::min((t >> 10) & 0x3Fu, 59u);
        const uint32_t ms = std::min(t & 0x3FFu, 999u);
        // Digit n is picture n + 1, so a zero digit is picture 1. The sign has been masked away
        // and has no picture.
        return {mi / 10 % 10 + 1, mi % 10 + 1, s / 10 + 1, s % 10 + 1, ms / 100 + 1, ms / 10 % 10 + 1, ms % 10 + 1};
    }
    // The three pictures of a readout, tens first.
    std::vector<uint32_t> DecimalModel(float v) const {
        // Both comparisons are false for a NaN, which therefore passes the clamps unchanged and
        // reaches the conversions below.
        if (v < K(w::kZero)) v = K(w::kZero);
        if (v > K(w::kDecimalTop)) v = K(w::kDecimalTop);
        int32_t ip = model::Whole(v);
        int32_t tenths = model::Whole(pf::Mul(v, K(w::kTenths))) % 10;
        const int32_t hundredths = model::Whole(pf::Mul(v, K(w::kHundredths))) % 10;
        // A non-zero hundredths digit pushes the tenths up, and a tenth digit of 10 carries into
        // the whole part. For 9.95 the whole part is 9 and the tenths 9, so the carry gives 10 and
        // 0, which reads 10.0. The carry has to come before the tens digit is taken from ip.
        if (hundredths > 0 && ++tenths == 10) {
            tenths = 0;
            ++ip;
        }
        const int32_t q = ip / 10, d = q % 10;
        // A zero tens digit gives picture 0 instead of the digit's usual picture 1, unless q has
        // reached the power: q is then large enough that its last digit is a real zero within the
        // number.
        const uint32_t tens = d != 0 ? static_cast<uint32_t>(d + 1)
                                     : (q >= model::Whole(model::PowInt(1, D(w::kDigitBase))) ? 1u : 0u);
        return {tens, static_cast<uint32_t>(ip % 10 + 1), static_cast<uint32_t>(tenths + 1)};
    }
    std::vector<uint32_t> Shown(uint32_t first, uint32_t count) { return Pictures(Movie(), -1, first, count); }
};

TEST_P(Movie15, TheTimeShowsEveryDigitAtMost59_59_999) {
    // The cases sit on both sides of the caps: 1000 and 1023 milliseconds, 60 and 63 seconds, 75
    // minutes, the exact top 59:59.999, and a word with every bit set.
    const uint32_t times[] = {Packed(75, 12, 345),  Packed(1, 2, 3, true), Packed(3, 4, 1000), Packed(3, 4, 1023),
                              Packed(7, 60, 5),     Packed(7, 63, 5),      Packed(0, 0, 0),    Packed(59, 59, 999),
                              Packed(0x7FFF, 63, 1023, true), Packed(10, 0, 0)};
    for (uint32_t t : times) {
        for (uint32_t set = 0; set < 2; ++set) {
            SCOPED_TRACE(testing::Message() << "time 0x" << std::hex << t << " set " << set);
            SetWord(kTime, t);
            Run(&sub_82216428, {kHud, set, kTime});
            EXPECT_EQ(Shown(ro::kTimeFields[set], 7), TimeModel(t));
            EXPECT_EQ(Word(kTime), t) << "the time itself is left";
        }
    }
    // A check against literal pictures, so that the model is not merely compared with the step it
    // describes.
    EXPECT_EQ(TimeModel(Packed(75, 12, 345)), (std::vector<uint32_t>{6, 10, 6, 10, 10, 10, 10}));
}

TEST_P(Movie15, TheDecimalRoundsUpToTheNextTenthWithinItsClamps) {
    // The literal pictures at the end hold only for factors of 10 and 100, so the plausible set
    // gets them written in. Under the other set the model and the step are just compared with each
    // other.
    if (GetParam() == ConstantSet::kPlausible) {
        WriteK(w::kTenths, 10.0f);
        WriteK(w::kHundredths, 100.0f);
    }
    const float values[] = {0.0f, 9.95f, 9.9f, 19.96f, 5.04f, 42.0f, 99.9f, 250.0f, -3.0f, kNaN, 0.01f, 0.95f};
    for (float v : values) {
        for (uint32_t player = 0; player < 2; ++player) {
            SCOPED_TRACE(testing::Message() << v << " player " << player);
            Run(&sub_82216578, {kHud, player}, v);
            EXPECT_EQ(Shown(ro::kDecimalFields[player], 3), DecimalModel(v));
        }
    }
    if (GetParam() == ConstantSet::kPlausible) {
        EXPECT_EQ(DecimalModel(9.95f), (std::vector<uint32_t>{2, 1, 1})) << "9.95 shows 10.0";
        EXPECT_EQ(DecimalModel(-3.0f), (std::vector<uint32_t>{0, 1, 1})) << "the lower clamp, 0.0";
    }
}

// A negative state hides the node and keeps the value shown; the same value
// again does not restart; each player has its node and animations.
TEST_P(Movie15, TheStateAnimationRestartsOnlyOnANewValue) {
    struct Step {
        uint32_t player;
        int32_t b;
        bool restarts;
    };
    // After player 0's state -1, state 0 does not restart because the stored value is still 0. The
    // last step shows that player 1's changes leave player 0's stored 1 alone.
    const Step steps[] = {{0, 0, true}, {0, 0, false}, {0, -1, false}, {0, 0, false}, {0, 1, true},
                          {1, 1, true}, {1, -5, false}, {1, 0, true},  {0, 1, false}};
    // Both players start at -1, which no restarting step uses, so the first state 0 counts as new.
    SetWord(kHud + h::kStates, 0xFFFFFFFFu);
    SetWord(kHud + h::kStates + 4, 0xFFFFFFFFu);
    uint32_t last[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "player " << s.player << " state " << s.b);
        ClearCalls();
        const uint32_t node = Node(Movie(), -1, ro::kStateFields[s.player]);
        // 7 is neither hidden nor shown, so the check below proves that the step wrote the word
        // even when nothing restarts.
        SetWord(node + nd::kVisible, 7);
        Run(&sub_82216708, {kHud, s.player, static_cast<uint32_t>(s.b)});
        EXPECT_EQ(Word(node + nd::kVisible), s.b < 0 ? 0u : 1u);
        const uint32_t a = ro::kStateAnimations[s.player];
        if (s.restarts) last[s.player] = static_cast<uint32_t>(s.b);
        // Both words are checked after every step, which catches a write to the other player's
        // state.
        EXPECT_EQ(Word(kHud + h::kStates), last[0]);
        EXPECT_EQ(Word(kHud + h::kStates + 4), last[1]);
        const auto stops = Args3(callee::kStopNamed), plays = Args3(callee::kPlayNamed), moves = Args3(rm::fn::kMoveNamed);
        if (s.restarts) {
            // A restart stops both of the player's animations, a and a + 1, whichever was running,
            // then a + state is the one played and moved.
            ASSERT_EQ(stops.size(), 2u);
            EXPECT_EQ(stops[0][1], a);
            EXPECT_EQ(stops[1][1], a + 1);
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0][0], Movie());
            EXPECT_EQ(plays[0][1], a + static_cast<uint32_t>(s.b));
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0], (std::array<uint32_t, 3>{Movie(), a + static_cast<uint32_t>(s.b), 1u}));
        } else {
            EXPECT_TRUE(stops.empty() && plays.empty() && moves.empty());
        }
    }
}

TEST_P(Movie15, TheBarFillsAboveItsLowerReference) {
    struct Case {
        float full, empty, v;
    };
    // The fill is v / (full - empty), with no upper cap: 200 over 20..80 gives 200 / 60, about
    // 3.33. A value equal to the lower reference hides the bar, as does a NaN, whose comparison is
    // false. The last case divides by a span of 0.
    const Case cases[] = {{100, 0, 50}, {100, 20, 20}, {100, 20, 19}, {80, 20, 200}, {100, 0, kNaN}, {10, 10, 11}};
    for (const Case& c : cases) {
        for (uint32_t player = 0; player < 2; ++player) {
            SCOPED_TRACE(testing::Message() << c.v << " over " << c.empty << ".." << c.full << " player " << player);
            const uint32_t entry = kHud + h::kEntryBytes * player;
            SetFloat(entry + h::kEntryFull, c.full);
            SetFloat(entry + h::kEntryEmpty, c.empty);
            const uint32_t node = Node(Movie(), static_cast<int32_t>(ro::kBarItems[player]), ro::kBarField);
            SetWord(node + nd::kVisible, 7);
            SetFloat(node + nd::kFill, 1234.0f);
            Run(&sub_82216118, {kHud, player}, c.v);
            // The value is stored even when the bar is hidden. Bits are compared because a NaN
            // does not equal itself.
            EXPECT_EQ(Bits(entry + h::kEntryValue), std::bit_cast<uint32_t>(c.v));
            if (c.v > c.empty) {
                // The 7 must survive: this step hides the node but does not show it again.
                EXPECT_EQ(Word(node + nd::kVisible), 7u);
                EXPECT_EQ(Bits(node + nd::kFill), std::bit_cast<uint32_t>(pf::Div(c.v, pf::Sub(c.full, c.empty))));
            } else {
                EXPECT_EQ(Word(node + nd::kVisible), 0u);
                EXPECT_EQ(Float(node + nd::kFill), 1234.0f) << "its fill left";
            }
        }
    }
}

// The mode chooses the set-up and the tick; mode 1's tick shows the same time
// on both sets, each player's readout and state; other modes do nothing.
TEST_P(Movie15, TheModeChoosesTheSetUpAndTheTick) {
    for (uint32_t mode : {0u, 1u, 2u, 7u}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        ClearCalls();
        Run(&sub_82216810, {kHud, mode});
        EXPECT_EQ(Word(kHud + h::kMode), mode);
        EXPECT_EQ(CallsTo(ro::fn::kSetUpMode0).size(), mode == 0 ? 1u : 0u);
        EXPECT_EQ(CallsTo(ro::fn::kSetUpMode1).size(), mode == 1 ? 1u : 0u);
        for (uint32_t f : {ro::fn::kSetUpMode0, ro::fn::kSetUpMode1})
            for (const auto& c : CallsTo(f)) EXPECT_EQ(static_cast<uint32_t>(c.at_entry.r3), kHud);
        // Drops the set-up's calls, so the counts below belong to the tick alone.
        ClearCalls();
        // 2257 ticks become 1:15.233 through the fake conversion, the time expected below.
        SetWord(kSide + rm::side::kTicks, 30u * 75u + 7u);
        SetFloat(kRaceState + rm::race_state::kReference, 12.5f);
        SetFloat(kSide + rm::side::kReference, 2.25f);
        SetFloat(kSide + rm::side::kRacerBytes + rm::side::kReference, 7.0f);
        SetWord(kSide + rm::side::kState, 1);
        SetWord(kSide + rm::side::kRacerBytes + rm::side::kState, 0xFFFFFFFFu);
        // 0xEE lies outside the digit pictures 1 to 10, so a field the tick did not write is
        // recognisable.
        for (uint32_t f : {ro::kTimeFields[0], ro::kTimeFields[1]})
            for (uint32_t k = 0; k < 7; ++k) SetWord(Node(Movie(), -1, f + k) + nd::kPicture, 0xEE);
        // The states carry over from one mode to the next; mode 1 leaves a 1 that modes 2 and 7
        // must keep, so the comparison is with the value just before the tick.
        const auto before = image_.Read<uint32_t>(kHud + h::kStates);
        Run(&sub_82216A40, {kHud});
        EXPECT_EQ(CallsTo(ro::fn::kUpdateMode0).size(), mode == 0 ? 1u : 0u);
        const auto t = Packed(1, 15, 233);
        if (mode == 1) {
            EXPECT_EQ(Shown(ro::kTimeFields[0], 7), TimeModel(t));
            EXPECT_EQ(Shown(ro::kTimeFields[1], 7), TimeModel(t));
            for (uint32_t p = 0; p < 2; ++p) {
                const float r = p == 0 ? 2.25f : 7.0f;
                // The race's reference is shared and each racer's own is taken from it: 12.5 -
                // 2.25 = 10.25 for player 0 and 12.5 - 7 = 5.5 for player 1, before the two
                // factors.
                const float d = pf::Mul(pf::Sub(12.5f, r), K(rm::words::kReadoutFactor));
                const float v = static_cast<float>(static_cast<double>(d) * D(w::kSpeedUnit));
                EXPECT_EQ(Shown(ro::kDecimalFields[p], 3), DecimalModel(v)) << "player " << p;
            }
            EXPECT_EQ(Word(kHud + h::kStates), 1u);
            EXPECT_EQ(Word(Node(Movie(), -1, ro::kStateFields[1]) + nd::kVisible), 0u);
        } else {
            EXPECT_EQ(Shown(ro::kTimeFields[0], 7), std::vector<uint32_t>(7, 0xEE)) << "no time shown";
            EXPECT_EQ(Word(kHud + h::kStates), before);
            EXPECT_TRUE(CallsTo(rm::fn::kFromTicks).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Movie15, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
