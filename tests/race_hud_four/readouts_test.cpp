// The two-player HUD's car readouts, translated, against their rules on both
// title-word sets: the shared digit routine as one table, the gear pictures,
// the dial needle and the dial set-up by model and class (the model word
// bounded), the per-tick readouts of both players and movie 15's update.
#include <cstring>

#include "two_player_world.h"

// Each test places words in the fixture's image, runs one routine through Run and compares the
// node and dial words with host models such as Digits, GearPicture and model::GaugeSet. The models
// take their constants from the same image through D and K, so one expectation holds for either
// constant set. Single routines are checked first, with extreme arguments; the tick test then runs
// them together from racer data. Routines that update a block in place need the model's copy taken
// before the run.
PPC_FUNC(sub_82216850);  // RaceHud::UpdateSpeedReadout
PPC_FUNC(sub_82215E58);  // RaceHud::SetSpeedDigits
PPC_FUNC(sub_82215F60);  // RaceHud::UpdatePlayerDial
PPC_FUNC(sub_82215FF8);  // RaceHud::SetPlayerGear
PPC_FUNC(sub_822160A0);  // RaceHud::SetPlayerFlagNode
PPC_FUNC(sub_822158E8);  // RaceHud::SetUpPlayer
PPC_FUNC(sub_82215D58);  // RaceHud::UpdateMovie15

namespace race_hud_four_test {
namespace {

namespace w = rh::words;
namespace g = rh::gauge;
namespace tw = test_support::physics::two_player_hud_words;

using Readouts = TwoPlayerWorld;

constexpr uint32_t kStale = 0x5Au;  // a picture no rule writes

TEST_P(Readouts, TheDigitRoutineWritesTheNumberRightAlignedOrLeavesTheDigits) {
    struct Case {
        int32_t v;
        uint32_t count;
    };
    // The limit is compared as unsigned, so -1 and INT32_MIN count as huge numbers and leave the
    // digits alone, just as 1000 does. A count smaller than the number's length drops the high
    // digits, and a count of 0 writes nothing.
    const Case cases[] = {{0, 3},   {7, 3},   {10, 3},   {57, 3}, {100, 3}, {105, 3}, {999, 3},
                          {1000, 3}, {-1, 3}, {150, 2},  {0, 2},  {9, 1},   {5, 0},   {123, 4},
                          {INT32_MIN, 3}, {998, 3}};
    for (uint32_t player : {0u, 1u}) {
        for (const Case& c : cases) {
            hud_.MakeGroup(Movie(), Item(player), tp::kSpeedGroup, 20, c.count);
            // Both players' nodes are made stale before each case, so pictures left by the
            // previous case cannot pass. Five nodes are needed because the widest group has 4 and
            // the check past the group then reads node 24.
            for (uint32_t k = 0; k < 5; ++k)
                for (uint32_t q : {0u, 1u}) SetWord(PlayerNode(q, 20 + k) + nd::kPicture, kStale);
            Run(&sub_82215E58, {kHud, player, static_cast<uint32_t>(c.v)});
            const auto expected = Digits(c.v, c.count, tp::kSpeedLimit, D(w::kDigitBase));
            const auto shown = hud_.Pictures(Movie(), Item(player), 20, c.count);
            if (expected) EXPECT_EQ(shown, *expected) << c.v << " in " << c.count << " player " << player;
            else EXPECT_EQ(shown, std::vector<uint32_t>(c.count, kStale)) << c.v << " leaves the digits";
            EXPECT_EQ(Word(PlayerNode(player, 20 + c.count) + nd::kPicture), kStale) << "past the group";
            EXPECT_EQ(Word(PlayerNode(1 - player, 20) + nd::kPicture), kStale) << "the other player's group";
        }
    }
}

// These literals check the result without going through model::DigitRow, which the table test
// relies on. A picture is the digit plus one, and 0 is a blank leading place: 7 gives 0, 0, 8,
// while 100 gives 2, 1, 1 because zeros after the first digit are shown.
TEST_P(Readouts, TheDigitsPinnedForTheBaseOfTen) {
    if (D(w::kDigitBase) != 10.0) GTEST_SKIP() << "the pins hold for the base of ten";
    const std::pair<int32_t, std::vector<uint32_t>> pins[] = {
        {0, {0, 0, 1}}, {7, {0, 0, 8}}, {10, {0, 2, 1}}, {100, {2, 1, 1}}, {999, {10, 10, 10}}};
    for (const auto& [v, pictures] : pins) {
        Run(&sub_82215E58, {kHud, 0, static_cast<uint32_t>(v)});
        EXPECT_EQ(hud_.Pictures(Movie(), Item(0), 20, 3), pictures) << v;
    }
    // A second group at node 30 with two places shows that the width and the nodes come from the
    // group: 150 loses its hundreds and leaves 5 and 0, pictures 6 and 1.
    hud_.MakeGroup(Movie(), Item(1), tp::kSpeedGroup, 30, 2);
    Run(&sub_82215E58, {kHud, 1, 150});
    EXPECT_EQ(hud_.Pictures(Movie(), Item(1), 30, 2), (std::vector<uint32_t>{6, 1})) << "150 in two shows 5, 0";
}

// Gears 1 to 5 take pictures 0 to 4, 0 takes 5, negatives take 6 and gear 6 takes 7. From 7 up the
// rule is gear minus one again, so gear 7 shares picture 6 with the negatives.
TEST_P(Readouts, TheGearPictureFollowsTheGearWord) {
    for (uint32_t player : {0u, 1u})
        for (int32_t gear : {-1, 0, 1, 2, 5, 6, 7, 8, INT32_MIN, INT32_MAX}) {
            Run(&sub_82215FF8, {kHud, player, static_cast<uint32_t>(gear)});
            EXPECT_EQ(Word(PlayerNode(player, tp::kGear) + nd::kPicture), GearPicture(gear)) << gear;
        }
    // The model itself is pinned here, since an error in GearPicture would otherwise move the
    // expectation along with it.
    EXPECT_EQ(GearPicture(-1), 6u);
    EXPECT_EQ(GearPicture(7), 6u);
}

// The word is stored as given, not reduced to 0 or 1; 2 and 0xFFFFFFFF must arrive unchanged.
TEST_P(Readouts, TheFlagNodeTakesTheWord) {
    for (uint32_t player : {0u, 1u})
        for (uint32_t flag : {0u, 1u, 2u, 0xFFFFFFFFu}) {
            Run(&sub_822160A0, {kHud, player, flag});
            EXPECT_EQ(Word(PlayerNode(player, tp::kFlag) + nd::kVisible), flag);
        }
}


TEST_P(Readouts, TheNeedleIsTheCurvesOutputPlusTheOffset) {
    const float inputs[] = {-100.0f, 0.0f, 3.5f, 41.0f, 77.7f, 200.0f, 1e30f, kNaN};
    for (uint32_t player : {0u, 1u}) {
        const uint32_t dial = kHud + rh::hud::kEntryBytes * player;
        for (uint32_t c = 0; c < 3; ++c) {
            // The whole curve is copied into the player's dial block, because the routine
            // evaluates the block in place and takes no curve argument.
            for (uint32_t k = 0; k < g::kBytes; k += 4) SetWord(dial + k, Word(tp::kCurves[c] + k));
            for (float x : inputs) {
                // The copy must be taken before Run, which changes the same block. Comparing bits
                // rather than floats lets the NaN input match, as NaN never equals itself.
                model::Gauge m = GaugeAt(dial);
                model::GaugeSet(m, x, K(w::kZero));
                Run(&sub_82215F60, {kHud, player}, x);
                EXPECT_EQ(Bits(Float(dial + g::kOutput)), Bits(m.output)) << x;
                EXPECT_EQ(Bits(Float(PlayerNode(player, tp::kNeedle) + nd::kAngle)),
                          Bits(pf::Add(m.output, K(w::kNeedleOffset))))
                    << "player " << player << " curve " << c << " at " << x;
            }
        }
    }
}

TEST_P(Readouts, TheSetUpTakesTheModelsCurveAndTheClasssFace) {
    const bool scrambled = GetParam() == ConstantSet::kScrambled;
    struct Case {
        uint32_t model, dial_class, row;
    };
    // A model past the table takes row 0 (the title would read past it).
    const Case cases[] = {{0, 0, 0},  {1, 1, 1},  {5, 2, 5},   {70, 0, 70},          {71, 2, 71},
                          {72, 1, 0}, {1000, 2, 0}, {0xFFFFFFFFu, 0, 0}, {0x80000000u, 1, 0}};
    for (uint32_t player : {0u, 1u}) {
        for (const Case& c : cases) {
            const uint32_t dial = kHud + rh::hud::kEntryBytes * player;
            const uint32_t entry = hud_.CarEntry(player);
            SetWord(entry + tp::kEntryModel, c.model);
            // The fake for the class call returns this member, so it has to be set before Run.
            dial_class_ = c.dial_class;
            // The stale picture makes sure that the face was written in this case and not left by
            // the one before.
            SetWord(PlayerNode(player, tp::kFace) + nd::kPicture, kStale);
            Run(&sub_822158E8, {kHud, player, entry});
            const auto calls = CallsTo(rh::fn::kCarDialClass);
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), entry) << "the class of the player's car";
            const uint32_t curve = tp::kCurves[tw::DialCurve(c.row, scrambled)];
            // The expectation starts from the source curve, not from the dial, so a wrong or
            // partial copy shows up. All kMaxPoints points are compared, including those beyond
            // the curve's count.
            model::Gauge m = GaugeAt(curve);
            model::GaugeSet(m, K(w::kZero), K(w::kZero));
            const model::Gauge got = GaugeAt(dial);
            for (uint32_t i = 0; i < g::kMaxPoints; ++i) {
                EXPECT_EQ(Bits(got.points[i][0]), Bits(m.points[i][0])) << c.model;
                EXPECT_EQ(Bits(got.points[i][1]), Bits(m.points[i][1])) << c.model;
            }
            EXPECT_EQ(Bits(got.input), Bits(m.input)) << "evaluated once at the empty value";
            EXPECT_EQ(Bits(got.output), Bits(m.output)) << c.model;
            EXPECT_EQ(got.count, m.count);
            EXPECT_EQ(Word(PlayerNode(player, tp::kFace) + nd::kPicture), tw::DialFace(c.row, c.dial_class, scrambled))
                << "model " << c.model << " class " << c.dial_class;
        }
    }
    EXPECT_EQ(Word(kHud + rh::hud::kEntryBytes * 2), 0u) << "nothing past the second dial block";
}

// One tick of both players through the readouts: every node word of their
// groups and the dial blocks' and level bars' words against the rules.
TEST_P(Readouts, EachTickShowsBothPlayersFromTheirOwnVehicles) {
    struct Tick {
        hi::Racer racers[2];
    };
    // With an empty mark of 8, the levels cover both branches of the bar. Player 0's 40 gives 40 /
    // (80 - 8), about 0.556, while player 1's 5 hides the bar until 60 arrives in the second tick.
    hi::Racer a{}, b{};
    a.speed = 123.4f, a.f2224 = 30.0f, a.level = 40.0f, a.gear = 3, a.flag = 1, a.model = 2;
    b.speed = 0.2f, b.f2224 = 180.0f, b.level = 5.0f, b.gear = -1, b.flag = 0, b.model = 9;
    std::vector<Tick> ticks = {{{a, b}}};
    a.speed = 999.9f, b.speed = 2000.0f, a.gear = 0, b.gear = 6, a.level = 10.0f, b.level = 60.0f;
    ticks.push_back({{a, b}});
    a.speed = kNaN, b.speed = -3.0f, a.gear = 7, b.gear = 1, a.flag = 0, b.flag = 1, a.f2224 = kNaN;
    ticks.push_back({{a, b}});
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t dial = kHud + rh::hud::kEntryBytes * i;
        for (uint32_t k = 0; k < g::kBytes; k += 4) SetWord(dial + k, Word(tp::kCurves[i] + k));
        SetFloat(dial + rh::hud::kEntryFull, 80.0f + 10.0f * static_cast<float>(i));
        SetFloat(dial + rh::hud::kEntryEmpty, 8.0f);
    }
    // The expected digits live across ticks: when a speed is out of range the model gives nothing
    // and the last pictures must still stand.
    std::vector<uint32_t> digits[2] = {std::vector<uint32_t>(3, 0), std::vector<uint32_t>(3, 0)};
    for (const Tick& t : ticks) {
        for (uint32_t i = 0; i < 2; ++i) hud_.PlaceRacer(i, t.racers[i]);
        // Dials and bar words are captured after the racers are placed and before the tick, as
        // both the gauge step and the unchanged-word checks depend on the earlier state.
        model::Gauge dials[2] = {GaugeAt(kHud), GaugeAt(kHud + rh::hud::kEntryBytes)};
        uint32_t bar_fill[2], bar_visible[2];
        for (uint32_t i = 0; i < 2; ++i) {
            bar_fill[i] = Word(Node(Movie(), Item(i), 13) + nd::kFill);
            bar_visible[i] = Word(Node(Movie(), Item(i), 13) + nd::kVisible);
        }
        Run(&sub_82216850, {kHud});
        for (uint32_t i = 0; i < 2; ++i) {
            const hi::Racer& r = t.racers[i];
            // The product is formed in double and rounded to float before the whole number is
            // taken; skipping that rounding could change the digit shown near a whole number.
            const float shown = static_cast<float>(static_cast<double>(r.speed) * D(w::kSpeedUnit));
            if (auto d = Digits(model::Whole(shown), 3, 999, D(w::kDigitBase))) digits[i] = *d;
            EXPECT_EQ(hud_.Pictures(Movie(), Item(i), 20, 3), digits[i]) << "player " << i << " speed " << r.speed;
            EXPECT_EQ(Word(PlayerNode(i, tp::kGear) + nd::kPicture), GearPicture(r.gear));
            model::GaugeSet(dials[i], r.f2224, K(w::kZero));
            EXPECT_EQ(Bits(Float(PlayerNode(i, tp::kNeedle) + nd::kAngle)),
                      Bits(pf::Add(dials[i].output, K(w::kNeedleOffset))));
            const uint32_t dial = kHud + rh::hud::kEntryBytes * i;
            EXPECT_EQ(Bits(Float(dial + rh::hud::kEntryValue)), Bits(r.level)) << "the level bar's value";
            const float full = Float(dial + rh::hud::kEntryFull), empty = Float(dial + rh::hud::kEntryEmpty);
            const uint32_t bar = Node(Movie(), Item(i), 13);
            if (r.level > empty) {
                EXPECT_EQ(Bits(Float(bar + nd::kFill)),
                          Bits(static_cast<float>(static_cast<double>(r.level) / pf::Sub(full, empty))));
                // A level above the mark writes the fill only and never turns the bar back on.
                // Player 1's bar, hidden in the first tick, therefore stays hidden in the second
                // even though its fill becomes 60 / 82.
                EXPECT_EQ(Word(bar + nd::kVisible), bar_visible[i]);
            } else {
                EXPECT_EQ(Word(bar + nd::kFill), bar_fill[i]);
                EXPECT_EQ(Word(bar + nd::kVisible), 0u) << "a level at or below the threshold hides the bar";
            }
            EXPECT_EQ(Word(PlayerNode(i, tp::kFlag) + nd::kVisible), r.flag);
        }
    }
}

TEST_P(Readouts, TheMovieUpdateRunsOnMovie15WithTheHold) {
    for (uint32_t hold : {0u, 1u}) {
        // The answer differs per pass, 7 then 8, so a result left from the first pass cannot
        // satisfy the second.
        hud_.update_result = 7 + hold;
        // The first argument is a junk address: the movie handed to the update must come from the
        // look-up by id, not from the caller's object.
        Run(&sub_82215D58, {0xDEAD0000u, hold});
        const auto calls = CallsTo(hi::callee::kUpdate);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), Movie());
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r4), hold);
        EXPECT_EQ(static_cast<uint32_t>(result_.r3), 7 + hold) << "the update's answer comes back";
        EXPECT_EQ(hud_.found_ids.back(), rh::hud::kReadoutMovie);
    }
}

// Every test above runs once per constant set; the pinned digits skip themselves where the digit
// base is not 10.
INSTANTIATE_TEST_SUITE_P(BothSets, Readouts, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_four_test
