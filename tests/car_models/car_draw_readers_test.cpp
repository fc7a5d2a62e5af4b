// The draw's readers: the height test's racer choice and its window, the
// named colour of the colour table, and the two scene vectors; each through
// its override, which runs the body as a draw step (hidden, nothing runs).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "car_models/car_draw_fixture.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/race_scene.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace car_draw_fixture;
namespace f = cd::fn;
namespace db = car_draw_block;
using test_support::physics::TitleK;

// Scratch guest addresses outside the ranges the fixture gives its records: the pass word and
// point the height test reads, and the 16 bytes the other readers write.
constexpr uint32_t kPassWord = 0x46000000u, kPoint = 0x46000100u, kOut = 0x46000200u;
constexpr uint32_t kRaceDataAt = 0x47000000u;

// Runs one override directly with r3 and r4 as its arguments and a fixed return address. The
// context is new for each call, so only guest memory and the fakes' log carry over from one call
// to the next; the caller reads the answer from the returned r3.
PPCContext Call(CarDraw& d, PPCFunc* function, uint32_t r3, uint32_t r4) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.lr = 0x820C6000u;
    function(ctx, d.image.base());
    return ctx;
}

// --- CheckViewHeight ------------------------------------------------------------

struct RacerCase {
    // The value stored at kPassWord, 0 to 5.
    uint32_t h;
    bool mode6, two_players;
    uint32_t follow_word;
};

class RacerChoice : public ::testing::TestWithParam<RacerCase> {};

// The followed racer slot: 1 for pass word 2; for 0, 1 and 3, 1 only in race
// mode 6 with two local players while the word at 0x826C7824 is 0; pass
// words 4 and 5 answer 1 without asking for a racer.
TEST_P(RacerChoice, TheRacerSlotFollowsThePassWordAndTheRace) {
    const RacerCase c = GetParam();
    CarDraw d(ConstantSet::kPlausible);
    d.Put(cd::kVehicleTable, 0x45000000u);
    d.Put(cd::kRaceData, kRaceDataAt);
    d.Put(kRaceDataAt + cd::kRaceModeWord, c.mode6 ? 6u : 5u);
    d.Put(kRaceDataAt + cd::kLocalPlayersWord, c.two_players ? 2u : 1u);
    d.Put(cd::kSecondFollow, c.follow_word);
    d.Put(kPassWord, c.h);
    // Both settings of the accessor switch must lead to the same racer slot, whichever way the
    // vehicle and race words are read.
    for (const bool native : {false, true}) {
        const test_support::ScopedSwitch accessors(FLAGS_native_vehicle_accessors_storage_(), native);
        // The log is not cleared between the two rounds, so each round counts from here: for pass
        // word 0 the second round starts at 1 and must end at 2.
        const uint64_t calls_before = d.fakes.CallCount(f::kRacersVehicle);
        const PPCContext ctx = Call(d, &sub_820DAB58, kPassWord, kPoint);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u) << "no racer vehicle: 1";
        const std::vector<test_support::RecordedCall> calls = d.fakes.CallsTo(f::kRacersVehicle);
        // Without a call the log may be empty, and calls.back() below would then have nothing to
        // refer to, so these cases end here.
        if (c.h >= 4) {
            EXPECT_EQ(d.fakes.CallCount(f::kRacersVehicle), calls_before);
            continue;
        }
        ASSERT_EQ(calls.size(), calls_before + 1);
        // Pass word 2 wants slot 1 whatever the race is. Pass word 0 in mode 6 with two players
        // wants slot 1 when the follow word is 0, and slot 0 when it is 1.
        const uint32_t want = c.h == 2 ? 1u : (c.mode6 && c.two_players && c.follow_word == 0 ? 1u : 0u);
        EXPECT_EQ(static_cast<uint32_t>(calls.back().at_entry.r3), want) << "native accessors " << native;
    }
}

// The full product, 6 * 2 * 2 * 2 = 48 cases, so that a condition dropped from the choice shows up
// in at least one of them.
std::vector<RacerCase> RacerCases() {
    std::vector<RacerCase> cases;
    for (uint32_t h = 0; h <= 5; ++h)
        for (const bool mode6 : {false, true})
            for (const bool two : {false, true})
                for (const uint32_t word : {0u, 1u}) cases.push_back({h, mode6, two, word});
    return cases;
}

// gtest needs distinct names made of letters, digits and underscores, so each field goes in: pass
// word 2, mode 6, one player and follow word 1 give Pass2Mode6OneWord1.
INSTANTIATE_TEST_SUITE_P(Cases, RacerChoice, ::testing::ValuesIn(RacerCases()), [](const auto& info) {
    const RacerCase& c = info.param;
    return "Pass" + std::to_string(c.h) + (c.mode6 ? "Mode6" : "OtherMode") + (c.two_players ? "TwoPlayers" : "One") +
           "Word" + std::to_string(c.follow_word);
});

class Height : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(Height, TheCarMustBeWithinTheWindowOfTheRacersHeight) {
    // The racer's origin is (F0, F0, F0, F1) through its matrix: y = F0 + F1 * racer y.
    const struct {
        float racer_y, car_y;
        // The verdict depends on the difference, not on either height alone: 30 against 0 fails,
        // but 30 against 12 is 18 apart and passes. The cases place the limit between 20 and 30
        // without fixing its exact value.
        uint32_t want;
    } cases[] = {{20.0f, 0.0f, 1}, {30.0f, 0.0f, 0}, {-30.0f, 0.0f, 0}, {30.0f, 12.0f, 1}, {0.0f, -40.0f, 0}};
    for (const auto& c : cases) {
        CarDraw d(GetParam());
        d.PlaceRacer(c.racer_y);
        // The racer stands in for every slot, so the slot that this pass word selects does not
        // affect the result.
        d.Put(kPassWord, 0);
        d.PutF(kPoint + 4, c.car_y);
        EXPECT_EQ(static_cast<uint32_t>(Call(d, &sub_820DAB58, kPassWord, kPoint).r3), c.want)
            << c.racer_y << " " << c.car_y;
    }
}

// The racer is put at 300, far outside the window, so an answer of 1 can only come from leaving
// before the height is compared. The call count of 0 over both rounds confirms that no racer was
// asked for.
TEST_P(Height, WithoutAFirstVehicleTheTestPasses) {
    CarDraw d(GetParam());
    d.PlaceRacer(300.0f);
    d.Put(cd::kVehicleTable, 0);
    d.Put(kPassWord, 2);
    for (const bool native : {false, true}) {
        const test_support::ScopedSwitch accessors(FLAGS_native_vehicle_accessors_storage_(), native);
        EXPECT_EQ(static_cast<uint32_t>(Call(d, &sub_820DAB58, kPassWord, kPoint).r3), 1u);
    }
    EXPECT_EQ(d.fakes.CallCount(f::kRacersVehicle), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, Height, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// --- DrawStepTable ----------------------------------------------------------------

class NamedColour : public ::testing::TestWithParam<ConstantSet> {};

// Row and column differ and are not zero, so exchanged or dropped indices read elsewhere: the
// entry is at 64 * 3 + 16 * 2 = 224, while the exchanged pair would give 176.
constexpr uint32_t kRow = 3, kColumn = 2;
constexpr uint32_t Entry() { return cd::kColourTable + 64 * kRow + 16 * kColumn; }

void PutEntry(CarDraw& d, const uint32_t (&words)[4]) {
    d.CarWord(cm::kParams, kRow);
    d.CarWord(cm::kColourIndex, kColumn);
    for (uint32_t lane = 0; lane < 4; ++lane) d.Put(Entry() + 4 * lane, words[lane]);
}

TEST_P(NamedColour, WithTheBitClearTheEntryIsCopiedUnchanged) {
    CarDraw d(GetParam());
    // A NaN with a payload and a denormal are among the words because a copy that did float
    // arithmetic could alter them; the comparison is therefore made on words, not floats.
    const uint32_t words[4] = {0x3F000000u, 0x7FC00123u, 0x00000007u, 0xBF800000u};
    PutEntry(d, words);
    d.image.Write<uint8_t>(d.car + cm::kDrawBlock + db::kFlagByte, 0xBF);  // every bit but 0x40
    Call(d, &sub_820DAA38, kOut, d.car);
    for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(d.Word(kOut + 4 * lane), words[lane]) << lane;
}

TEST_P(NamedColour, WithTheBitSetTheColourIsScaledAndWIsOne) {
    CarDraw d(GetParam());
    const float rgb[3] = {0.8f, 0.333f, 1.5f};
    // The last word is a marker for the table's own w, which must not reach the output: w comes
    // from the title constant instead.
    const uint32_t words[4] = {std::bit_cast<uint32_t>(rgb[0]), std::bit_cast<uint32_t>(rgb[1]),
                               std::bit_cast<uint32_t>(rgb[2]), 0x12345678u};
    PutEntry(d, words);
    d.image.Write<uint8_t>(d.car + cm::kDrawBlock + db::kFlagByte, 0x40);
    Call(d, &sub_820DAA38, kOut, d.car);
    const float scale = TitleK(cd::kAlternateScale, d.set);
    for (uint32_t lane = 0; lane < 3; ++lane) EXPECT_EQ(d.F(kOut + 4 * lane), rgb[lane] * scale) << lane;
    EXPECT_EQ(d.F(kOut + 12), TitleK(cd::kOne, d.set));
}

TEST_P(NamedColour, HiddenItWritesNothing) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820DAA38");
    // The draw-step state is global and outlives the fixture, so it is reset once the hide text is
    // in place and again at the end.
    debug::ResetDrawStepsForTesting();
    CarDraw d(GetParam());
    const uint32_t words[4] = {1, 2, 3, 4};
    PutEntry(d, words);
    EXPECT_EQ(static_cast<uint32_t>(Call(d, &sub_820DAA38, kOut, d.car).r3), kOut);
    EXPECT_EQ(d.Word(kOut), 0u);
    debug::ResetDrawStepsForTesting();
}

INSTANTIATE_TEST_SUITE_P(Sets, NamedColour, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// --- The scene vectors ----------------------------------------------------------

struct VectorCase {
    // The offset in the scene record of two adjacent 16-byte vectors, the usual one first and the
    // alternate one 16 bytes on.
    const char* name;
    PPCFunc* reader;
    uint32_t pair;
};

class SceneVectors : public ::testing::TestWithParam<VectorCase> {};

TEST_P(SceneVectors, TheAlternateBitPicksTheSecondOfThePair) {
    const VectorCase c = GetParam();
    CarDraw d(ConstantSet::kScrambled);
    // Eight distinct words identify both the vector and the lane: flag byte 0xBF must give words 0
    // to 3, and 0x40 words 4 to 7.
    for (uint32_t w = 0; w < 8; ++w) d.Put(kScene + c.pair + 4 * w, 0xA0000000u + w);
    for (const uint8_t flags : {uint8_t{0xBF}, uint8_t{0x40}}) {
        d.image.Write<uint8_t>(d.car + cm::kDrawBlock + db::kFlagByte, flags);
        Call(d, c.reader, kOut, d.car);
        const uint32_t first = flags == 0x40 ? 4 : 0;
        for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(d.Word(kOut + 4 * w), 0xA0000000u + first + w) << int{flags};
    }
}

TEST_P(SceneVectors, HiddenTheOutputStaysAsItWas) {
    const VectorCase c = GetParam();
    // The hide text has to name the reader under test. A third reader added to the cases would
    // need its own name here, since everything but the first falls to the second name.
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), c.reader == &sub_820DAAC8 ? "820DAAC8" : "820DAB10");
    debug::ResetDrawStepsForTesting();
    CarDraw d(ConstantSet::kScrambled);
    for (uint32_t w = 0; w < 8; ++w) d.Put(kScene + c.pair + 4 * w, 0xA0000000u + w);
    // A marker other than zero tells an untouched output from one that was written with zeros.
    d.Put(kOut, 0x5EEDu);
    EXPECT_EQ(static_cast<uint32_t>(Call(d, c.reader, kOut, d.car).r3), kOut);
    EXPECT_EQ(d.Word(kOut), 0x5EEDu);
    debug::ResetDrawStepsForTesting();
}

INSTANTIATE_TEST_SUITE_P(Readers, SceneVectors,
                         ::testing::Values(VectorCase{"A", &sub_820DAAC8, scene_record::kVectorsA},
                                           VectorCase{"B", &sub_820DAB10, scene_record::kVectorsB}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
