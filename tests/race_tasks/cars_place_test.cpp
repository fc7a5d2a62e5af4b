// RaceScene::PlaceCars: each racer's car model placed from its vehicle in
// full, by its body only or in full for a view of kind 1, by the third
// viewport pointer, the player bits, the set-up origin and the view kinds;
// the flags, speeds, skid levels, wheel factors and wheel matrices of a full
// placement; pending set-ups; slots no racer uses released; a vehicle index
// without a car slot skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cars_place_fixture.h"
#include "race_car_slot_note.h"
#include "support/log_file_capture.h"
#include "support/matrix_hook_calls.h"

namespace cars_place_test {
namespace {
namespace QEL_TEST_UNIT {

// The outcomes a placement can leave in a display block, told apart by the words at +8 and +12:
// kFull leaves 1 and 0, kViewOne 1 and 1, kBodyOnly 0 and 0. A body-only placement also leaves the
// speed and wheel words at the sentinel.
enum class Placed { kFull, kBodyOnly, kViewOne };

// The inputs that decide how one car is placed. A view kind counts through the viewport that the
// player bits, the origin and the stage select, so each row sets both kinds and the unused one
// often holds a value that would give another outcome.
struct ChoiceCase {
    const char* name;
    uint32_t third_pointer;
    uint32_t player_bits;
    uint32_t origin;
    uint32_t stage_first_word;
    // Read by its value, not its name: among the origin 6 rows, 0 goes with following the second
    // player and 5 with following the first.
    uint32_t follow_second;  // the word at 0x826C7824
    uint32_t view0, view1;
    int32_t record_word;  // -1: no last racer record
    Placed expected;
};

class PlaceCarsChoice : public testing::TestWithParam<ChoiceCase> {};

// Uses one racer in vehicle 1, so slot 1's model is the one placed. The display block starts as
// sentinels, which lets the checks tell a word that was written as 0 from one that was left alone.
TEST_P(PlaceCarsChoice, PlacesTheCarAsItsViewAsks) {
    const ChoiceCase& c = GetParam();
    PlaceWorld world;
    world.Racers({{1, 0}});
    world.Word(kViewports + 8, c.third_pointer);
    world.Word(Vehicle(1) + 6148, c.player_bits);
    world.SetupOrigin(c.origin);
    world.stage_first_word = c.stage_first_word;
    world.Word(0x826C7824u, c.follow_second);
    world.ViewKinds(c.view0, c.view1);
    world.record_word = c.record_word;
    world.Run();
    const uint32_t d = Display(1);
    switch (c.expected) {
        case Placed::kBodyOnly:
            EXPECT_EQ(world.Read(d + 8), 0u);
            EXPECT_EQ(world.Read(d + 12), 0u);
            EXPECT_EQ(world.Read(d + 4), 1u);
            // Element 5 of vehicle 1's body matrix is 100 * 1 + 5 = 105 in the fixture, so this
            // value can come from no other vehicle's body.
            EXPECT_EQ(world.ReadFloat(d + 16 + 4 * 5), 105.0f);  // the body matrix
            EXPECT_EQ(world.Read(d + 696), kSentinel);             // no speed
            EXPECT_EQ(world.Read(d + 732), kSentinel);             // no wheels
            break;
        case Placed::kViewOne:
        case Placed::kFull:
            EXPECT_EQ(world.Read(d + 8), 1u);
            // The two full outcomes share their checks, and this word at +12 is what separates
            // them.
            EXPECT_EQ(world.Read(d + 12), c.expected == Placed::kViewOne ? 1u : 0u);
            // The speed fake answers 50.5 plus the vehicle index, here 50.5 + 1, which also shows
            // that it was asked about the right vehicle.
            EXPECT_EQ(world.ReadFloat(d + 696), 51.5f);
            EXPECT_EQ(world.Read(d + 732), 1u);
            break;
    }
}

// The kind read decides the outcome: 2 places the body only, 1 marks view one, 0 places in full.
// For example, bits 0x80 with kinds 2 and 0 give a full car under origin 1, where the second
// viewport counts, but a body-only car under origin 6 while following the second player, where
// viewport 0 counts. A non-zero third pointer overrides kind 2, and under origin 4 a record of 1
// or 2 draws the second or first player's car in full whatever its kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceCarsChoice,
    testing::Values(
        ChoiceCase{"AThirdViewportDrawsAPlayersCarInFull", 0x1234, 0x1, 1, 0, 0, 2, 2, -1, Placed::kFull},
        ChoiceCase{"ARivalsCarIsDrawnInFull", 0, 0x0, 1, 0, 0, 2, 2, -1, Placed::kFull},
        ChoiceCase{"TheFirstPlayersViewOfKindTwoPlacesOnlyTheBody", 0, 0x1, 1, 0, 0, 2, 0, -1, Placed::kBodyOnly},
        ChoiceCase{"TheFirstPlayersViewOfKindOneMarksViewOne", 0, 0x1, 1, 0, 0, 1, 2, -1, Placed::kViewOne},
        ChoiceCase{"TheSecondPlayerReadsTheSecondViewport", 0, 0x80, 1, 0, 0, 2, 1, -1, Placed::kViewOne},
        ChoiceCase{"TheSecondPlayersOtherViewKindIsFull", 0, 0x80, 1, 0, 0, 2, 0, -1, Placed::kFull},
        ChoiceCase{"OriginSixFollowingTheSecondPlayerHidesItsBody", 0, 0x80, 6, 0, 0, 2, 0, -1, Placed::kBodyOnly},
        ChoiceCase{"OriginSixDrawsTheFirstPlayerInFullWhileFollowingTheSecond", 0, 0x1, 6, 0, 0, 2, 2, -1,
                   Placed::kFull},
        ChoiceCase{"OriginSixFollowingTheFirstReadsViewportZero", 0, 0x1, 6, 0, 5, 1, 2, -1, Placed::kViewOne},
        ChoiceCase{"OriginSixFollowingTheFirstDrawsTheSecondInFull", 0, 0x80, 6, 0, 5, 2, 2, -1, Placed::kFull},
        ChoiceCase{"OriginSixReadsViewportZeroForBothPlayersBits", 0, 0x81, 6, 0, 0, 1, 2, -1, Placed::kViewOne},
        ChoiceCase{"OriginSixOnAStageOfFirstWordOneReadsThePlayersViewport", 0, 0x80, 6, 1, 0, 0, 2, -1,
                   Placed::kBodyOnly},
        ChoiceCase{"SplitScreenRecordOneDrawsTheSecondPlayerInFull", 0, 0x80, 4, 0, 0, 0, 2, 1, Placed::kFull},
        ChoiceCase{"SplitScreenRecordOneLetsTheFirstPlayerHideItsBody", 0, 0x1, 4, 0, 0, 2, 0, 1, Placed::kBodyOnly},
        ChoiceCase{"SplitScreenRecordTwoDrawsTheFirstPlayerInFull", 0, 0x1, 4, 0, 0, 2, 1, 2, Placed::kFull},
        ChoiceCase{"SplitScreenRecordTwoLetsTheSecondPlayerUseViewOne", 0, 0x80, 4, 0, 0, 0, 1, 2,
                   Placed::kViewOne},
        ChoiceCase{"SplitScreenWithoutARecordKeepsTheViewKind", 0, 0x1, 4, 0, 0, 2, 0, -1, Placed::kBodyOnly}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// With no racers nothing is placed, so the zeros must come from the clearing step that runs ahead
// of the racer loop. That step keeps a car from still being marked as drawn after its racer is
// gone.
TEST(PlaceCars, ClearsEveryModelsDrawnAndViewOneWordsFirst) {
    PlaceWorld world;
    world.Racers({});
    world.Run();
    for (uint32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(world.Read(Display(k) + 8), 0u) << k;
        EXPECT_EQ(world.Read(Display(k) + 12), 0u) << k;
    }
    // The set's count is 7, so the model planted behind slot 7 must keep its sentinel; a loop that
    // ran one slot too far would clear it.
    EXPECT_EQ(world.Read(Display(7) + 8), kSentinel);
}

// The inputs of the display word at +4. The expected word starts from 1 and gains 0x8, 0x10 and
// 0x40 from independent sources, so the row with all of them gives 1 + 0x8 + 0x10 + 0x40 = 0x59.
struct FlagsCase {
    const char* name;
    uint32_t input;
    uint32_t word2252;
    uint32_t player_bits;  // 0x1 with view kind 2: body only
    uint32_t expected;
};

class PlaceCarsFlags : public testing::TestWithParam<FlagsCase> {};

TEST_P(PlaceCarsFlags, StoresTheDisplayFlags) {
    const FlagsCase& c = GetParam();
    PlaceWorld world;
    world.Racers({{2, 0}});
    // Vehicle 2's input word lies at 0x10 * 2, the address that the fixture put in the input
    // pointer table.
    world.Word(kInputs + 0x20, c.input);
    world.Word(Vehicle(2) + 2252, c.word2252);
    world.Word(Vehicle(2) + 6148, c.player_bits);
    // These kinds matter to the rows with player bits 0x1: the first viewport's kind 2 then gives
    // a body-only placement. With player bits 0 the car is placed in full despite them.
    world.ViewKinds(2, 0);
    world.Run();
    EXPECT_EQ(world.Read(Display(2) + 4), c.expected);
    EXPECT_EQ(world.Read(Display(2) + 0), 0u);
}

// The vehicle word counts when it is exactly -1: 0xFFFFFFFE adds nothing. The input 0xFEF7 sets
// each of the low sixteen bits except 0x8 and 0x100, so no other bit there may leak into the
// flags. A body-only car takes just the 0x100 input, so 0x108 gives 0x41 instead of 0x59.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceCarsFlags,
    testing::Values(FlagsCase{"APlainCarIsOne", 0, 0, 0, 0x1}, FlagsCase{"InputBitEightGivesNine", 0x8, 0, 0, 0x9},
                    FlagsCase{"InputBit0x100AddsForty", 0x100, 0, 0, 0x41},
                    FlagsCase{"AVehicleWordOfMinusOneAddsSixteen", 0, 0xFFFFFFFFu, 0, 0x11},
                    FlagsCase{"AllTogether", 0x108, 0xFFFFFFFFu, 0, 0x59},
                    FlagsCase{"OtherInputBitsAddNothing", 0xFEF7u & ~0x100u, 0xFFFFFFFEu, 0, 0x1},
                    FlagsCase{"BodyOnlyIgnoresBitEightAndTheVehicleWord", 0x8, 0xFFFFFFFFu, 0x1, 0x1},
                    FlagsCase{"BodyOnlyWithInputBit0x100IsForty", 0x108, 0xFFFFFFFFu, 0x1, 0x41}),
    [](const testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

// Each source value carries the vehicle index, so vehicle 3 gives 50.5 + 3, 7.25 + 3 and words
// ending in 3. A copy from a neighbouring vehicle or a swapped pair of fields would therefore
// show.
TEST(PlaceCars, CopiesTheVehiclesSpeedsWordsAndBodyMatrixInFull) {
    PlaceWorld world;
    world.Racers({{3, 0}});
    world.Run();
    const uint32_t d = Display(3);
    EXPECT_EQ(world.ReadFloat(d + 696), 53.5f);
    EXPECT_EQ(world.ReadFloat(d + 700), 10.25f);
    EXPECT_EQ(world.Read(d + 704), 0x2944003u);
    // The three words swap their order on the way: vehicle +6260, +6256 and +6252 go to display
    // +712, +716 and +720.
    EXPECT_EQ(world.Read(d + 712), 0x6260003u);
    EXPECT_EQ(world.Read(d + 716), 0x6256003u);
    EXPECT_EQ(world.Read(d + 720), 0x6252003u);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(world.ReadFloat(d + 16 + 4 * k), 300.0f + k) << k;
    // The words at +708 and +724 lie between or after copied fields and must stay untouched, so a
    // block copy over the whole range would fail here.
    EXPECT_EQ(world.Read(d + 708), kSentinel);
    EXPECT_EQ(world.Read(d + 724), kSentinel);
}

// The skid level by |W+220| against the thresholds.
struct SkidCase {
    const char* name;
    // Just the sign of this value is used: positive moves the slip to the next float above the
    // chosen threshold, negative to the next below, and 0 keeps it on the threshold.
    float above_high;  // slip = T2 + above_high when `use_high`, else T1 + ...
    bool use_high;
    float sign;
    uint32_t expected;
};

class PlaceCarsSkid : public testing::TestWithParam<SkidCase> {};

// Writes one slip to wheel 2 and reads the grade from the third word of the array at +596. The
// cases sit on a threshold or one float above it, so they pin strict comparisons: a slip equal to
// a threshold gets the lower grade.
TEST_P(PlaceCarsSkid, GradesTheSlipAgainstBothThresholds) {
    const SkidCase& c = GetParam();
    PlaceWorld world(physics::ConstantSet::kPlausible);
    world.Racers({{4, 0}});
    const float threshold = world.K(c.use_high ? kSkidHigh : kSkidLow);
    const float slip = c.above_high == 0 ? threshold : std::nextafter(threshold, c.above_high > 0 ? 10.0f : -10.0f);
    // The sign is applied after the step, so a negative case has exactly the magnitude of its
    // positive twin and must get the same grade.
    world.Float(Wheel(4, 2) + 220, c.sign * slip);
    world.Run();
    EXPECT_EQ(world.Read(Display(4) + 596 + 8), c.expected);
    EXPECT_EQ(world.Read(Display(4) + 596), 0u);  // the other wheels slide not at all
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceCarsSkid,
    testing::Values(SkidCase{"JustAboveTheHighThresholdIsTwo", 1, true, 1, 2},
                    SkidCase{"AtTheHighThresholdIsOne", 0, true, 1, 1},
                    SkidCase{"ANegativeSlipAboveTheHighThresholdIsTwo", 1, true, -1, 2},
                    SkidCase{"JustAboveTheLowThresholdIsOne", 1, false, 1, 1},
                    SkidCase{"AtTheLowThresholdIsZero", 0, false, 1, 0},
                    SkidCase{"ANegativeSlipAtTheLowThresholdIsZero", 0, false, -1, 0}),
    [](const testing::TestParamInfo<SkidCase>& info) { return std::string(info.param.name); });

// Repeats the grading with the scrambled constants, so thresholds built into the code as numbers
// would give wrong grades.
TEST(PlaceCars, SkidThresholdsComeFromTheTitleImage) {
    PlaceWorld world;  // scrambled thresholds
    world.Racers({{4, 0}});
    const float high = world.K(kSkidHigh), low = world.K(kSkidLow);
    // The expected grades 2, 1, 1, 0 assume that the low threshold is below the high one; if a
    // scrambled set broke that order, the test should stop here and not blame the grading.
    ASSERT_LT(low, high);
    world.Float(Wheel(4, 0) + 220, std::nextafter(high, 1e9f));
    world.Float(Wheel(4, 1) + 220, high);
    world.Float(Wheel(4, 2) + 220, std::nextafter(low, 1e9f));
    world.Float(Wheel(4, 3) + 220, low);
    world.Run();
    const uint32_t expected[4] = {2, 1, 1, 0};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(world.Read(Display(4) + 596 + 4 * i), expected[i]) << i;
}

// The wheel factor: x = q K - c1 fused and rounded; c0 below c0, else x x.
enum class Against { kBelow, kEqual, kAbove, kNotANumber };

// Names where x lies relative to c0. The test keeps x fixed and moves c0 around it, as c0 can be
// set to the neighbouring float directly.
struct FactorCase {
    const char* name;
    Against x;
};

class PlaceCarsWheelFactor : public testing::TestWithParam<FactorCase> {};

// Works on wheel 1 of vehicle 5 with travel 3 and a divisor of 2 in the car data, so q is 1.5. The
// divisor differs from the fixture's 1, so leaving out the division would change the result.
TEST_P(PlaceCarsWheelFactor, SquaresXFromC0Up) {
    PlaceWorld world;
    world.Racers({{5, 0}});
    const float k = world.K(kWheelScale), c1 = world.K(kC1);
    world.Float(kCarData + 0x5000 + 164, 2.0f);
    const float travel = GetParam().x == Against::kNotANumber ? std::numeric_limits<float>::quiet_NaN() : 3.0f;
    world.Float(Wheel(5, 1) + 192, travel);
    // Computes x the way the tested code must: one fused step in double, then one rounding to
    // float. Any other rounding here could put x on the wrong side of a c0 that is a single float
    // away.
    const float x = static_cast<float>(std::fma(static_cast<double>(travel / 2.0f), k, -static_cast<double>(c1)));
    float c0 = x;
    if (GetParam().x == Against::kBelow) c0 = std::nextafter(x, 1e30f);
    if (GetParam().x == Against::kAbove) c0 = std::nextafter(x, -1e30f);
    // With a NaN travel x is NaN too, so c0 goes back to the set's own constant. That leaves x as
    // the NaN operand of the comparison.
    if (GetParam().x == Against::kNotANumber) c0 = world.K(kC0);
    physics::WriteK(world.image(), kC0, c0);
    world.Run();
    const float factor = world.ReadFloat(Display(5) + 612 + 4);
    if (GetParam().x == Against::kBelow) EXPECT_EQ(factor, c0);
    else if (GetParam().x == Against::kNotANumber) EXPECT_TRUE(std::isnan(factor)) << factor;
    else EXPECT_EQ(factor, x * x);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceCarsWheelFactor,
                         testing::Values(FactorCase{"XBelowC0GivesC0", Against::kBelow},
                                         FactorCase{"XEqualToC0GivesXSquared", Against::kEqual},
                                         FactorCase{"XAboveC0GivesXSquared", Against::kAbove},
                                         FactorCase{"XNotANumberGivesItsSquare", Against::kNotANumber}),
                         [](const testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

TEST(PlaceCars, WheelFactorIsOneFusedStepRoundedOnce) {
    PlaceWorld world(physics::ConstantSet::kPlausible);
    world.Racers({{5, 0}});
    // q K - c1 with q = 1 + 2^-12, K = 1 + 2^-12, c1 = 1 + 2^-11: the product's
    // 2^-24 term is lost when the product is rounded first.
    const float q = 1.0f + std::ldexp(1.0f, -12);
    // The fixture's divisor is 1, so a travel of q is q itself. The exact product is 1 + 2^-11 +
    // 2^-24, halfway between two floats; rounding it to float first gives 1 + 2^-11, and
    // subtracting c1 then leaves 0.
    physics::WriteK(world.image(), kWheelScale, q);
    physics::WriteK(world.image(), kC1, 1.0f + std::ldexp(1.0f, -11));
    // Puts c0 below both the right x and the wrong 0, so the square is taken either way and the
    // two results differ: 2^-48 against 0.
    physics::WriteK(world.image(), kC0, -1.0f);
    world.Float(Wheel(5, 0) + 192, q);
    world.Run();
    const float x = std::ldexp(1.0f, -24);
    EXPECT_EQ(world.ReadFloat(Display(5) + 612), x * x);
}

// Gives each wheel its own mounting point, so a wheel that reads another's record shows. Wheel 2,
// for example, must land at (3.5, -0.375, 1): 1.5 + 2, then -0.5 plus the 0.125 offset, then 3 -
// 2.
TEST(PlaceCars, AnIdentityQuaternionWithoutSteeringPlacesTheWheelByTranslationOnly) {
    PlaceWorld world(physics::ConstantSet::kPlausible);
    world.Racers({{6, 0}});
    // The exact zeros and ones expected in the matrices hold for c0 = 0 and c1 = 1, so the
    // constant set is checked before it is relied on.
    ASSERT_EQ(world.K(kC0), 0.0f);
    ASSERT_EQ(world.K(kC1), 1.0f);
    for (uint32_t i = 0; i < 4; ++i) {
        world.Float(kCarData + 0x6000 + 880 + 96 * i, 1.5f + i);
        world.Float(kCarData + 0x6000 + 884 + 96 * i, -0.25f * i);
        world.Float(kCarData + 0x6000 + 888 + 96 * i, 3.0f - i);
        // This word, 28 bytes before the wheel's address, is added to the height alone: the
        // expected row changes in y and not in x or z.
        world.Float(Wheel(6, i) - 28, 0.125f);
    }
    world.Run();
    for (uint32_t i = 0; i < 4; ++i) {
        // Each wheel has two 4 by 4 matrices in the display block, 64 bytes apart per wheel:
        // placements from +80 and spins from +336. Row 3 of a placement holds the translation,
        // while the spin must stay a plain identity.
        const uint32_t placement = Display(6) + 80 + 64 * i, spin = Display(6) + 336 + 64 * i;
        const float row3[4] = {1.5f + i, -0.25f * i + 0.125f, 3.0f - i, 1.0f};
        for (uint32_t r = 0; r < 4; ++r)
            for (uint32_t col = 0; col < 4; ++col) {
                const float expected = r == 3 ? row3[col] : (r == col ? 1.0f : 0.0f);
                EXPECT_EQ(world.ReadFloat(placement + 16 * r + 4 * col), expected) << i << " " << r << col;
                EXPECT_EQ(world.ReadFloat(spin + 16 * r + 4 * col), r == col ? 1.0f : 0.0f) << i << " " << r << col;
            }
    }
    EXPECT_EQ(world.Read(Display(6) + 732), 1u);
}

// Pins the order as well as the targets of the matrix products: for each wheel the spin at 336 +
// 64 i comes first, then the placement at 80 + 64 i. Writing all spins before all placements would
// leave the same memory but fail here.
TEST(PlaceCars, ReportsEachWheelsSpinAndPlacementProductToTheDrawState) {
    PlaceWorld world(physics::ConstantSet::kPlausible);
    world.Racers({{6, 0}});
    // The recorder has to exist before the run whose products it collects.
    test_support::MatrixHookCalls hooks;
    world.Run();
    std::vector<uint32_t> outs;
    for (const auto& call : hooks.Multiplies())
        if (call.out >= Display(6) && call.out < Display(6) + 740) outs.push_back(call.out - Display(6));
    const std::vector<uint32_t> expected = {336, 80, 400, 144, 464, 208, 528, 272};
    EXPECT_EQ(outs, expected);
}

// Wheels 0 and 1 take the angle at vehicle +324, while wheel 3 takes the one in its own record at
// +8. Wheel 2 has no angle of its own, so its straight matrix shows that the vehicle's angle does
// not reach the rear wheels.
TEST(PlaceCars, SteersOnlyTheFrontWheelsByTheVehiclesAngle) {
    PlaceWorld world(physics::ConstantSet::kPlausible);
    world.Racers({{6, 0}});
    world.Float(Vehicle(6) + 324, 0.5f);
    world.Float(Wheel(6, 3) + 8, 0.5f);  // a rear wheel's own angle
    world.Run();
    const auto m = [&](uint32_t i, uint32_t r, uint32_t c) { return world.ReadFloat(Display(6) + 80 + 64 * i + 16 * r + 4 * c); };
    // Wheels 0, 1 and 3 turn by 0.5 about y; wheel 2 stays straight.
    for (uint32_t i : {0u, 1u, 3u}) {
        // The absolute value leaves the direction of the turn open; this checks its size and its
        // axis. The element at (1, 1) must be exactly 1, because a turn about y does not touch it.
        EXPECT_NEAR(std::fabs(m(i, 0, 0)), std::cos(0.5f), 1e-6f) << i;
        EXPECT_NEAR(std::fabs(m(i, 0, 2)), std::sin(0.5f), 1e-6f) << i;
        EXPECT_EQ(m(i, 1, 1), 1.0f) << i;
    }
    EXPECT_EQ(m(2, 0, 0), 1.0f);
    EXPECT_EQ(m(2, 0, 2), 0.0f);
}

// Bit 0x200 of an entry's flags asks for a set-up. It survives an answer of 0, so the next run
// tries again, and is cleared after an answer of 1, so the third run makes no further call.
TEST(PlaceCars, ASetUpRequestStaysPendingWhileTheModelIsNotReady) {
    PlaceWorld world;
    world.Racers({{2, 0x200}});
    world.set_up_answer = 0;
    world.Run();
    ASSERT_EQ(world.fakes().CallsTo(kSetUpCar).size(), 1u);
    EXPECT_EQ(world.Read(Entry(0)), 0x200u);
    world.set_up_answer = 1;
    world.Run();
    EXPECT_EQ(world.fakes().CallsTo(kSetUpCar).size(), 2u);
    EXPECT_EQ(world.Read(Entry(0)), 0u);
    world.Run();
    EXPECT_EQ(world.fakes().CallsTo(kSetUpCar).size(), 2u);
}

// Three racers ask at once. Vehicle 0 is passed over, the entry with flags 0x201 passes on the
// signed 16-bit colour at the start of its car entry, and the one with 0x202 passes a computed
// one.
TEST(PlaceCars, SetsACarUpAgainWithItsEntrysColourOrTheVariedOne) {
    PlaceWorld world;
    world.Racers({{0, 0x200}, {2, 0x201}, {5, 0x202}});
    world.Word(Entry(2) + 16, static_cast<uint32_t>(-20));
    world.Word(Entry(1) + 24, 1);
    const uint32_t car_entry_1 = kRaceData + 48 + 3936;
    // 0xFFFE read as a signed halfword is -2; read as unsigned it would reach r7 as 65534.
    world.image().Write<uint16_t>(car_entry_1, 0xFFFE);
    world.Run();
    const auto calls = world.fakes().CallsTo(kSetUpCar);
    ASSERT_EQ(calls.size(), 2u);  // vehicle 0 is never set up again
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kSlotSet);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kScene);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), Slot(2));
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r6), car_entry_1);
    EXPECT_EQ(static_cast<int32_t>(calls[0].at_entry.r7), -2);
    // (2 + 5 - 20) / 2 toward zero.
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r5), Slot(5));
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r6), kRaceData + 48 + 3936 * 2);
    // -13 / 2 gives -6 when cut toward zero, whereas an arithmetic shift would give -7. The 64-bit
    // comparison also requires the sign to fill the whole register.
    EXPECT_EQ(static_cast<int64_t>(calls[1].at_entry.r7), -6);
    // The skipped request of vehicle 0 stays set, while the other two entries lose just bit 0x200
    // and keep their low bits.
    EXPECT_EQ(world.Read(Entry(0)), 0x200u);
    EXPECT_EQ(world.Read(Entry(1)), 0x1u);
    EXPECT_EQ(world.Read(Entry(2)), 0x2u);
}

// A slot without a racer has its model asked for readiness and is then released by the pool index
// at +4272. Slot 0 is still asked, which makes five updates, but its index of -1 means there is
// nothing to give back, which leaves four releases.
TEST(PlaceCars, ReleasesTheModelOfASlotNoRacerUses) {
    PlaceWorld world;
    world.Racers({{1, 0}, {4, 0}});
    world.Word(Slot(0) + 4272, 0xFFFFFFFFu);  // slot 0 holds no pool entry
    world.Run();
    const auto releases = world.fakes().CallsTo(kCallClaimedB2);
    ASSERT_EQ(releases.size(), 4u);
    const uint32_t released[4] = {2, 3, 5, 6};
    for (uint32_t n = 0; n < 4; ++n) {
        EXPECT_EQ(static_cast<uint32_t>(releases[n].at_entry.r3), kScene);
        EXPECT_EQ(static_cast<uint32_t>(releases[n].at_entry.r4), 7u);
        EXPECT_EQ(static_cast<uint32_t>(releases[n].at_entry.r5), released[n]);
        EXPECT_EQ(world.Read(Slot(released[n]) + 4272), 0xFFFFFFFFu);
        EXPECT_EQ(world.Read(Slot(released[n])), Model(released[n]));  // the address stays
    }
    EXPECT_EQ(world.Read(Slot(1) + 4272), 1u);
    EXPECT_EQ(world.Read(Slot(4) + 4272), 4u);
    EXPECT_EQ(world.fakes().CallsTo(kCarModelUpdate).size(), 5u);  // slots 0, 2, 3, 5, 6
}

// All seven vehicles are in use at first, so nothing is released. Once racer 1 leaves vehicle 2,
// slot 2 is free, but its release waits for a run in which the model is ready.
TEST(PlaceCars, ALaterUpdateReleasesTheSlotAVehicleIndexLeft) {
    PlaceWorld world;
    world.Racers({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {0, 0}});
    world.Run();
    EXPECT_TRUE(world.fakes().CallsTo(kCallClaimedB2).empty());
    world.Word(Entry(1) + 20, 1);  // racer 1 moves from vehicle 2 to vehicle 1
    world.model_ready = 0;
    world.Run();
    EXPECT_TRUE(world.fakes().CallsTo(kCallClaimedB2).empty());
    EXPECT_EQ(world.Read(Slot(2) + 4272), 2u);  // not ready: left as it was
    world.model_ready = 1;
    world.Run();
    const auto releases = world.fakes().CallsTo(kCallClaimedB2);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(releases[0].at_entry.r5), 2u);
    EXPECT_EQ(world.Read(Slot(2) + 4272), 0xFFFFFFFFu);
}

// Index 7 is one past the last slot, and 0x80000000 is negative when read as signed, so both ends
// of the range are tried. The valid racer between them must still be placed.
TEST(PlaceCars, SkipsAVehicleIndexWithoutACarSlotLoggingOnce) {
    PlaceWorld world;
    world.Racers({{7, 0x200}, {3, 0}, {0x80000000u, 0x200}});
    // The note is written once and its state outlives a single test, so it is reset here;
    // otherwise an earlier test could have used it up.
    race_car_slot_note::ResetNoCarSlotNoteForTesting();
    test_support::LogFileCapture log;
    world.Run();
    world.Run();
    EXPECT_TRUE(world.fakes().CallsTo(kSetUpCar).empty());
    EXPECT_EQ(world.Read(Display(3) + 8), 1u);
    for (uint32_t o = 0; o < 740; o += 4) ASSERT_EQ(world.Read(Display(7) + o), kSentinel) << o;
    const std::string text = log.Text();
    const std::string line = "vehicle index 7, which has no car slot";
    const size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    // Searches on from the end of the first note, so neither the second bad index nor the second
    // run may have logged another.
    EXPECT_EQ(text.find("no car slot", first + line.size()), std::string::npos) << text;
    // Slot 7's neighbour below, vehicle 6's slot, is released as unused, not placed.
    EXPECT_EQ(world.Read(Display(6) + 8), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace cars_place_test
