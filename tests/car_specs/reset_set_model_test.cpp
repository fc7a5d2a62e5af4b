// Car::SetModel on a car entry filled with 0xA5 and a car specification
// written field by field: the copies from the car specification (words, low
// bytes, integers as floats, tuning levels by division toward zero), byte
// +93's band value, the mark pair's four limits, the five draws of the
// title's rand with the switch of its native on and off, and M12's models.
// With no tables loaded only the model word changes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "car_record_oracles.h"
#include "car_specs/records.h"
#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "reset_fixture.h"
#include "support/edge_values.h"
#include "support/scoped_switch.h"

namespace reset_test {
namespace {
namespace QEL_TEST_UNIT {

namespace car = car_specs::car;
namespace physics = test_support::physics;
using car_record_test::kRandState;
using car_record_test::RandStateAfter;
using car_record_test::ToInt;
using car_specs::kParamsPointer;
using car_specs::tables::kCarSpecSize;

// A Params record whose car specification table is at kSpecs.
constexpr uint32_t kParams = test_support::kScratch + 0x1000u;
constexpr uint32_t kSpecs = test_support::kScratch + 0x100000u;

// The car specification's fields the set-up reads.
namespace spec {
constexpr uint32_t kBandKind = 356;
constexpr uint32_t kBandValue = 364;
constexpr uint32_t kMarkLimit0 = 648, kMarkLimit1 = 716, kMarkLimit2 = 720, kMarkLimit3 = 724;
constexpr uint32_t kFlagByte = 709;
constexpr uint32_t kValueRows = 812;  // 3 x {u32, u32, s32, s32, s32}, 20 bytes apart
constexpr uint32_t kTuning = 900;     // 5 x {u32 value, s32 index}, 8 bytes apart
}  // namespace spec

// The copies of Car::SetModel: car offset from the car specification's offset.
struct Copy {
    uint32_t car;
    uint32_t spec;
};
std::vector<Copy> WordCopies() {
    std::vector<Copy> copies = {{36, 372}};
    for (uint32_t k = 0; k < 8; ++k) copies.push_back({40 + 4 * k, 388 + 4 * k});
    for (const Copy c : {Copy{1676, 772}, Copy{1796, 776}, Copy{1684, 784}, Copy{1680, 780}, Copy{1700, 788},
                         Copy{1704, 792}, Copy{1716, 888}, Copy{1712, 884}, Copy{1724, 896}, Copy{1720, 892}})
        copies.push_back(c);
    for (uint32_t k = 0; k < 3; ++k) {
        copies.push_back({1588 + 20 * k, 812 + 20 * k});
        copies.push_back({1592 + 20 * k, 816 + 20 * k});
    }
    for (uint32_t k = 0; k < 5; ++k) copies.push_back({1832 + 12 * k, 900 + 8 * k});  // the levels' values
    return copies;
}
const Copy kLowByteCopies[] = {{76, 632}, {77, 636}, {74, 800}, {75, 808}, {72, 804}};
std::vector<Copy> IntegerToFloatCopies() {
    std::vector<Copy> copies;
    for (uint32_t k = 0; k < 3; ++k)
        for (uint32_t j = 0; j < 3; ++j) copies.push_back({1596 + 20 * k + 4 * j, 820 + 20 * k + 4 * j});
    return copies;
}

uint32_t SpecAddress(uint32_t model) { return kSpecs + kCarSpecSize * model; }

// A word for every offset whose four bytes differ from each other and from
// its neighbours', so that a copy from the wrong offset or of the wrong byte
// shows.
uint32_t PatternWord(uint32_t offset) { return std::rotl(0x9E3779B9u * (offset / 4 + 1), 7) ^ 0x3C5A96E1u; }

// The tables loaded and model `model`'s car specification filled with the
// pattern.
void LoadPatternSpec(const GuestImage& image, uint32_t model) {
    image.Write<uint32_t>(kParamsPointer, kParams);
    image.Write<uint32_t>(kParams + car_specs::params::kCarSpecs, kSpecs);
    for (uint32_t at = 0; at < kCarSpecSize; at += 4) image.Write<uint32_t>(SpecAddress(model) + at, PatternWord(at));
}

// The tables loaded with the model's car specification all zero.
void LoadZeroSpec(const GuestImage& image) {
    image.Write<uint32_t>(kParamsPointer, kParams);
    image.Write<uint32_t>(kParams + car_specs::params::kCarSpecs, kSpecs);
}

void SetModel(const GuestImage& image, uint32_t model, uint32_t car = kEntry) {
    PPCContext ctx = EntryContext(kGarbageHigh | car, kGarbageHigh | model);
    CallGuest(&sub_820CD8A8, ctx, image);
}

// Byte +93 for a band value: the low byte of toint(s(L3 s(L2 s(L1 s(K30 -
// value))))), each step a single-precision operation.
uint8_t BandByte(float value, physics::ConstantSet set) {
    volatile float x = physics::TitleK(car_specs::kK30, set) - value;
    x = physics::TitleK(0x82002A0Cu, set) * x;
    x = physics::TitleK(0x82002568u, set) * x;
    x = physics::TitleK(0x8200222Cu, set) * x;
    return static_cast<uint8_t>(ToInt(x));
}

physics::ConstantSet SetOf(Constants constants) {
    return constants == Constants::kScrambled ? physics::ConstantSet::kScrambled : physics::ConstantSet::kPlausible;
}

// --- No tables ---

TEST(SetModelWithoutTables, ChangesOnlyTheModelWord) {
    const GuestImage image = FilledImage(Constants::kScrambled);
    image.Write<uint32_t>(kParamsPointer, 0);
    image.Write<uint32_t>(kRandState, 0x13572468u);
    const GuestImage before = image.Clone();
    PPCContext ctx = EntryContext(kGarbageHigh | kEntry, kGarbageHigh | 70u);
    ctx.r29 = 0x29;
    ctx.r30 = 0x30;
    ctx.r31 = 0x31;
    const PPCContext entry = ctx;
    CallGuest(&sub_820CD8A8, ctx, image);

    ExpectedWindow expected(Constants::kScrambled);
    expected.SetWord(car::kModel, 70);
    expected.ExpectIn(before, image);  // the rand state outside the window included
    EXPECT_EQ(ctx.r1, entry.r1);
    EXPECT_EQ(ctx.r29, 0x29u);
    EXPECT_EQ(ctx.r30, 0x30u);
    EXPECT_EQ(ctx.r31, 0x31u);
}

// --- Every byte after a set-up from a patterned car specification ---

class SetModelCopiesTest : public ::testing::TestWithParam<ConstantCase> {};

// Model 3's car specification (table + 3 x 8,432) holds the pattern, with a band
// kind of 2, a band value of -1000, the flag byte 0x80, the third mark
// limit one above, and a seed whose marks are known. Every byte of the
// entry is as the set-up's steps say: the choice block reset with flag 1 then
// copied into, S1 and the bytes the set-up does not name still 0xA5.
TEST_P(SetModelCopiesTest, LeavesEveryByteOfTheEntryAsItsStepsSay) {
    const Constants constants = GetParam().constants;
    const GuestImage image = FilledImage(constants);
    constexpr uint32_t kModel = 3;
    LoadPatternSpec(image, kModel);
    const uint32_t s = SpecAddress(kModel);
    image.Write<uint32_t>(s + spec::kBandKind, 2);
    image.Write<float>(s + spec::kBandValue, -1000.0f);
    image.Write<uint8_t>(s + spec::kFlagByte, 0x80);
    image.Write<uint32_t>(s + spec::kMarkLimit0, 2000);
    image.Write<uint32_t>(s + spec::kMarkLimit1, 4700);
    image.Write<uint32_t>(s + spec::kMarkLimit2, 2001);
    image.Write<uint32_t>(s + spec::kMarkLimit3, 1700);
    image.Write<uint32_t>(kRandState, 0x123535BDu);
    const GuestImage before = image.Clone();
    SetModel(image, kModel);

    ExpectedWindow expected(constants);
    expected.SetWord(car::kModel, kModel);
    expected.Apply(ChoiceFields(true));
    for (const Copy c : WordCopies()) expected.SetWord(c.car, image.Read<uint32_t>(s + c.spec));
    for (const Copy c : kLowByteCopies) expected.SetByte(c.car, image.Read<uint8_t>(s + c.spec + 3));
    for (const Copy c : IntegerToFloatCopies())
        expected.SetWord(c.car, std::bit_cast<uint32_t>(static_cast<float>(image.Read<int32_t>(s + c.spec))));
    for (uint32_t k = 0; k < 5; ++k) {
        const int32_t index = image.Read<int32_t>(s + spec::kTuning + 8 * k + 4);
        expected.SetWord(car::kTuningLevels + 12 * k, static_cast<uint32_t>(index / 3 + 1));
        expected.SetWord(car::kTuningLevels + 12 * k + 4, static_cast<uint32_t>(index - 3 * (index / 3)));
    }
    expected.SetByte(92, 1);
    expected.SetByte(93, BandByte(-1000.0f, SetOf(constants)));
    // M1 to M8 (M0 kept): the limits fail on the third word.
    const uint8_t marks[] = {13, 3, 3, 0, 10, 10, 10, 1};
    for (uint32_t k = 0; k < 8; ++k) expected.SetByte(car::kMarks + 1 + k, marks[k]);
    // The rand state is outside the window: it is checked alone.
    const GuestImage before_state = before.Clone();
    before_state.Write<uint32_t>(kRandState, image.Read<uint32_t>(kRandState));
    expected.ExpectIn(before_state, image);
    EXPECT_EQ(image.Read<uint32_t>(kRandState), RandStateAfter(0x123535BDu, 5));
}

INSTANTIATE_TEST_SUITE_P(Sets, SetModelCopiesTest, ::testing::ValuesIn(AllConstantCases()),
                         [](const auto& info) { return info.param.name; });

// Band bytes worked by hand, with the plausible set (K30 1, L1 3, L2 1, L3
// 1/128) unless a case says otherwise: the kind is compared unsigned, the conversion truncates toward
// zero, a NaN gives 0, and each product is rounded to single precision.
struct BandCase {
    std::string name;
    uint32_t kind;
    float value;
    uint8_t known;  // byte +92
    int band;       // byte +93, or -1 for untouched
    Constants constants = Constants::kPlausible;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class SetModelBandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(SetModelBandTest, SetsBytes92And93FromTheKindAndTheValue) {
    const BandCase& c = GetParam();
    const GuestImage image = FilledImage(c.constants);
    LoadZeroSpec(image);
    image.Write<uint32_t>(SpecAddress(1) + spec::kBandKind, c.kind);
    image.Write<float>(SpecAddress(1) + spec::kBandValue, c.value);
    SetModel(image, 1);
    EXPECT_EQ(image.Read<uint8_t>(kEntry + 92), c.known);
    EXPECT_EQ(image.Read<uint8_t>(kEntry + 93), c.band < 0 ? kFill : c.band);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Bands, SetModelBandTest,
    ::testing::Values(BandCase{"KindZeroClearsByte92AndLeavesByte93", 0, -1000.0f, 0, -1},
                      BandCase{"KindOneBehavesLikeZero", 1, -1000.0f, 0, -1},
                      BandCase{"KindTwoSetsBoth", 2, -1000.0f, 1, 23},  // 1001 x 3 / 128 = 23.46
                      BandCase{"KindAllOnesIsAboveOneUnsigned", 0xFFFFFFFFu, -1000.0f, 1, 23},
                      BandCase{"KindSignBitIsAboveOneUnsigned", 0x80000000u, -1000.0f, 1, 23},
                      BandCase{"ANegativeResultTruncatesTowardZero", 2, 1000.0f, 1, 0xE9},  // -23.41 to -23
                      BandCase{"OnlyTheLowByteIsKept", 2, -20000.0f, 1, 0xD4},              // 468
                      // 3e9 x 3 is 8,999,999,488 as a single: 70,312,496 after
                      // the scale, 70,312,500 in double precision.
                      BandCase{"TheStepsAreSinglePrecision", 2, -3.0e9f, 1, 0x30},
                      // With the scrambled set (K30 1.0625, L1 2.75, L2 1.1875,
                      // L3 0.01171875): 35,582,104; leaving any one of the
                      // three products unrounded gives 35,582,106 or 35,582,108.
                      BandCase{"EachProductIsRoundedToSingle", 2, -929788288.0f, 1, 0x98, Constants::kScrambled},
                      BandCase{"NaNGivesZero", 2, std::numeric_limits<float>::quiet_NaN(), 1, 0},
                      BandCase{"MinusInfinitySaturatesHigh", 2, -kInfinity, 1, 0xFF},
                      BandCase{"PlusInfinitySaturatesLow", 2, kInfinity, 1, 0}),
    [](const auto& info) { return info.param.name; });

// Every shared edge value as the band value, with both shared sets: the
// byte is the single-precision steps' result.
TEST(SetModelBand, FollowsTheSingleStepsForEveryEdgeValue) {
    for (const auto set : {physics::ConstantSet::kPlausible, physics::ConstantSet::kScrambled}) {
        for (const auto& edge : test_support::kEdgeFloats) {
            const Constants constants = set == physics::ConstantSet::kScrambled ? Constants::kScrambled : Constants::kPlausible;
            const GuestImage image = FilledImage(constants);
            LoadZeroSpec(image);
            image.Write<uint32_t>(SpecAddress(2) + spec::kBandKind, 5);
            image.Write<uint32_t>(SpecAddress(2) + spec::kBandValue, edge.bits);
            SetModel(image, 2);
            EXPECT_EQ(image.Read<uint8_t>(kEntry + 93), BandByte(edge.value(), set))
                << edge.name << (set == physics::ConstantSet::kScrambled ? " scrambled" : " plausible");
        }
    }
}

// --- The mark pair's limits ---

struct LimitCase {
    std::string name;
    uint32_t words[4];  // +648, +716, +720, +724
    uint8_t m2, m3;
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class SetModelMarkLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SetModelMarkLimitsTest, SetsM2AndM3FromTheFourLimitsAndClearsM4) {
    const LimitCase& c = GetParam();
    const GuestImage image = FilledImage(Constants::kPlausible);
    LoadZeroSpec(image);
    const uint32_t limits[4] = {spec::kMarkLimit0, spec::kMarkLimit1, spec::kMarkLimit2, spec::kMarkLimit3};
    for (int k = 0; k < 4; ++k) image.Write<uint32_t>(SpecAddress(4) + limits[k], c.words[k]);
    SetModel(image, 4);
    EXPECT_EQ(image.Read<uint8_t>(kEntry + car::kMarks + 2), c.m2);
    EXPECT_EQ(image.Read<uint8_t>(kEntry + car::kMarks + 3), c.m3);
    EXPECT_EQ(image.Read<uint8_t>(kEntry + car::kMarks + 4), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SetModelMarkLimitsTest,
    ::testing::Values(LimitCase{"AllZeroGiveFiveAndZero", {0, 0, 0, 0}, 5, 0},
                      LimitCase{"AllAtTheirLimitsGiveFiveAndZero", {2000, 4700, 2000, 1700}, 5, 0},
                      LimitCase{"Word648OneAboveGivesThreeAndThree", {2001, 4700, 2000, 1700}, 3, 3},
                      LimitCase{"Word716OneAboveGivesThreeAndThree", {2000, 4701, 2000, 1700}, 3, 3},
                      LimitCase{"Word720OneAboveGivesThreeAndThree", {2000, 4700, 2001, 1700}, 3, 3},
                      LimitCase{"Word724OneAboveGivesThreeAndThree", {2000, 4700, 2000, 1701}, 3, 3},
                      LimitCase{"Word648NegativeIsAboveUnsigned", {0xFFFFFFFFu, 0, 0, 0}, 3, 3},
                      LimitCase{"Word724SignBitIsAboveUnsigned", {0, 0, 0, 0x80000000u}, 3, 3}),
    [](const auto& info) { return info.param.name; });

// --- The tuning levels ---

struct LevelCase {
    std::string name;
    int32_t index;
    int32_t level, step;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class SetModelTuningTest : public ::testing::TestWithParam<LevelCase> {};

// The index in all five pairs (the pattern test tells the pairs apart).
TEST_P(SetModelTuningTest, DerivesLevelAndStepByDivisionTowardZero) {
    const LevelCase& c = GetParam();
    const GuestImage image = FilledImage(Constants::kPlausible);
    LoadZeroSpec(image);
    for (uint32_t k = 0; k < 5; ++k) image.Write<int32_t>(SpecAddress(5) + spec::kTuning + 8 * k + 4, c.index);
    SetModel(image, 5);
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(image.Read<int32_t>(kEntry + car::kTuningLevels + 12 * k), c.level) << "level " << k;
        EXPECT_EQ(image.Read<int32_t>(kEntry + car::kTuningLevels + 12 * k + 4), c.step) << "level " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Indices, SetModelTuningTest,
    ::testing::Values(LevelCase{"MinusFourGivesLevelZeroStepMinusOne", -4, 0, -1},
                      LevelCase{"ZeroGivesLevelOneStepZero", 0, 1, 0},
                      LevelCase{"FiveGivesLevelTwoStepTwo", 5, 2, 2},
                      LevelCase{"MinusOneGivesLevelOneStepMinusOne", -1, 1, -1},
                      LevelCase{"MinusThreeGivesLevelZeroStepZero", -3, 0, 0},
                      LevelCase{"TheLowestWord", std::numeric_limits<int32_t>::min(), -715827881, -2},
                      LevelCase{"TheHighestWord", std::numeric_limits<int32_t>::max(), 715827883, 1}),
    [](const auto& info) { return info.param.name; });

// --- The flag byte ---

struct FlagByteCase {
    std::string name;
    uint8_t byte;
    uint32_t flag;
};
void PrintTo(const FlagByteCase& c, std::ostream* os) { *os << c.name; }

class SetModelFlagTest : public ::testing::TestWithParam<FlagByteCase> {};

// The byte alone decides, whatever the bytes beside it hold.
TEST_P(SetModelFlagTest, SetsBothModelFlagWordsFromByte709) {
    const FlagByteCase& c = GetParam();
    const GuestImage image = FilledImage(Constants::kPlausible);
    LoadPatternSpec(image, 6);
    image.Write<uint8_t>(SpecAddress(6) + spec::kFlagByte, c.byte);
    SetModel(image, 6);
    EXPECT_EQ(image.Read<uint32_t>(kEntry + car::kModelFlag), c.flag);
    EXPECT_EQ(image.Read<uint32_t>(kEntry + car::kModelFlagCopy), c.flag);
}

INSTANTIATE_TEST_SUITE_P(Bytes, SetModelFlagTest,
                         ::testing::Values(FlagByteCase{"ZeroGivesZero", 0, 0}, FlagByteCase{"OneGivesOne", 1, 1},
                                           FlagByteCase{"HighBitGivesOne", 0x80, 1}),
                         [](const auto& info) { return info.param.name; });

// --- The five draws ---

struct SeedCase {
    std::string name;
    uint32_t seed;
    uint8_t m1, m5, m6, m7, m8;
};
void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }

// Seeds whose draws take each branch: a 0 in M5's draw makes it 10 and lets
// M6 and M7 draw tenths; otherwise M6 and M7 are a ninth plus 1, so a draw
// divisible by 10 gives 1 to 9 there; M8 is always a ninth plus 1.
const SeedCase kSeedCases[] = {
    // Draws 1077, 2460, 22370, 27140, 9810.
    {"TensFromM5ThroughM7AndM8One", 0x123535BDu, 13, 10, 10, 10, 1},
    // Draws 19809, 25150, 17540, 15516, 8437: after two tens M7 draws a
    // tenth, 6 (a ninth plus 1 would give 1, a 10 after a 10 would give 10).
    {"TensInM5AndM6ThenSixInM7", 0x1234001Eu, 13, 10, 10, 6, 5},
    // Draws 17296, 15484, 27370, 23150, 12995: the third and fourth end in 0.
    {"NoTenInM5KeepsM6AndM7BelowTen", 0x1234037Au, 6, 4, 2, 3, 9},
    // Draws 28547, 2390, 8837, 20, 10680: a tenth of 7 in M6, then ninths.
    {"ATenInM5ThenSevenEndsTheTens", 0x123401E2u, 1, 10, 7, 3, 7},
};

class SetModelDrawsTest : public ::testing::TestWithParam<std::tuple<SeedCase, bool>> {};

TEST_P(SetModelDrawsTest, DrawsTheMarksInFiveStepsOfTheSeed) {
    const auto& [c, native_rand] = GetParam();
    test_support::ScopedSwitch rand_switch(FLAGS_native_race_overlays_storage_(), native_rand);
    const GuestImage image = FilledImage(Constants::kPlausible);
    LoadZeroSpec(image);
    image.Write<uint32_t>(kRandState, c.seed);
    SetModel(image, 7);
    const uint32_t m = kEntry + car::kMarks;
    EXPECT_EQ(image.Read<uint8_t>(m + 0), kFill) << "M0 is not drawn";
    EXPECT_EQ(image.Read<uint8_t>(m + 1), c.m1);
    EXPECT_EQ(image.Read<uint8_t>(m + 5), c.m5);
    EXPECT_EQ(image.Read<uint8_t>(m + 6), c.m6);
    EXPECT_EQ(image.Read<uint8_t>(m + 7), c.m7);
    EXPECT_EQ(image.Read<uint8_t>(m + 8), c.m8);
    for (uint32_t k = 9; k < 13; ++k) EXPECT_EQ(image.Read<uint8_t>(m + k), kFill) << "M" << k;
    EXPECT_EQ(image.Read<uint32_t>(kRandState), RandStateAfter(c.seed, 5));
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SetModelDrawsTest, ::testing::Combine(::testing::ValuesIn(kSeedCases), ::testing::Bool()),
    [](const auto& info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "WithNativeRand" : "WithTranslatedRand");
    });

// Two cars set up from the same state get the same marks; a third set up
// straight after them draws on from ten steps.
TEST(SetModelDraws, TwoCarsFromTheSameStateGetTheSameMarks) {
    const GuestImage image = FilledImage(Constants::kPlausible);
    LoadZeroSpec(image);
    constexpr uint32_t kSecond = kEntry + 0x2000u;
    constexpr uint32_t kSeed = 0x2468ACE1u;
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint8_t>(kSecond + car::kMarks + k, kFill);
    image.Write<uint32_t>(kRandState, kSeed);
    SetModel(image, 8, kEntry);
    image.Write<uint32_t>(kRandState, kSeed);
    SetModel(image, 8, kSecond);
    for (uint32_t k = 0; k < 13; ++k)
        EXPECT_EQ(image.Read<uint8_t>(kSecond + car::kMarks + k), image.Read<uint8_t>(kEntry + car::kMarks + k))
            << "M" << k;
    SetModel(image, 8, kSecond);
    EXPECT_EQ(image.Read<uint32_t>(kRandState), RandStateAfter(kSeed, 10));
}

// --- M12 ---

struct ModelCase {
    std::string name;
    uint32_t model;
    bool sets;
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class SetModelM12Test : public ::testing::TestWithParam<ModelCase> {};

TEST_P(SetModelM12Test, SetsM12ForItsModelsAndLeavesItOtherwise) {
    const ModelCase& c = GetParam();
    const GuestImage image = FilledImage(Constants::kPlausible);
    LoadZeroSpec(image);
    SetModel(image, c.model);
    EXPECT_EQ(image.Read<uint8_t>(kEntry + car::kMarks + 12), c.sets ? 1 : kFill);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SetModelM12Test,
    ::testing::Values(ModelCase{"Model55Leaves", 55, false}, ModelCase{"Model56Sets", 56, true},
                      ModelCase{"Model57Leaves", 57, false}, ModelCase{"Model63Leaves", 63, false},
                      ModelCase{"Model64Sets", 64, true}, ModelCase{"Model65Sets", 65, true},
                      ModelCase{"Model66Sets", 66, true}, ModelCase{"Model67Sets", 67, true},
                      ModelCase{"Model68Sets", 68, true}, ModelCase{"Model69Leaves", 69, false},
                      ModelCase{"Model70Sets", 70, true}, ModelCase{"Model71Leaves", 71, false},
                      // -64 - 64 is below 4 as a signed word, not as an unsigned one.
                      ModelCase{"ModelMinus64LeavesAsUnsigned", 0xFFFFFFC0u, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reset_test
