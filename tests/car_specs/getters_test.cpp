// The getters of the car parameter tables, translated against native on one
// Params record: every word written, r3 in all 64 bits and the callee-kept
// registers, from registers whose upper halves hold garbage. The expected
// addresses are worked out by hand from the record's words, so a wrong
// record offset, block size or multiplier shows in both forms; the wrapping
// cases show that the arithmetic is 32-bit and checks no index.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "car_specs/getters.h"
#include "guest/override.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace car_specs_getters_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr uint32_t kParamsPointer = 0x826C2E48u;
constexpr uint32_t kParams = test_support::kScratch + 0x1000u;
constexpr uint64_t kGarbage = 0xA5A5A5A500000000ull;

// The record's words as the Params layout has them: +8 wheels, +12 car specifications,
// +16..+48 the nine part tables, +64 + 4m the first wheel of model m.
constexpr uint32_t kWheels = 0x50000000u;
constexpr uint32_t kSpecs = 0x50100000u;
constexpr std::array<uint32_t, 9> kPartTables = {0x51000000u, 0x51100000u, 0x51200000u, 0x51300000u, 0x51400000u,
                                                 0x51500000u, 0x51600000u, 0x51700000u, 0x51800000u};

struct Record {
    uint32_t wheels = kWheels;
    uint32_t specs = kSpecs;
    std::array<uint32_t, 9> parts = kPartTables;
};

// A record of distinct words, every first-wheel entry 0xFFFFFFFF but those
// a test sets, the pending count and +464 marked.
GuestImage ImageWith(const Record& record = {}) {
    GuestImage image;
    image.Write<uint32_t>(kParamsPointer, kParams);
    image.Write<uint32_t>(kParams + 0, 0x0000000Cu);
    image.Write<uint32_t>(kParams + 4, kSpecs);
    image.Write<uint32_t>(kParams + 8, record.wheels);
    image.Write<uint32_t>(kParams + 12, record.specs);
    for (uint32_t k = 0; k < 9; ++k) image.Write<uint32_t>(kParams + 16 + 4 * k, record.parts[k]);
    image.Write<uint32_t>(kParams + 52, 0x52000000u);
    image.Write<uint32_t>(kParams + 56, 3);
    image.Write<uint32_t>(kParams + 60, 7);
    for (uint32_t m = 0; m < 100; ++m) image.Write<uint32_t>(kParams + 64 + 4 * m, 0xFFFFFFFFu);
    image.Write<uint32_t>(kParams + 464, 0x00000006u);
    image.Write<uint32_t>(kParams + 468, 0x13572468u);  // the word after the record
    return image;
}

void ExpectSame(const test_support::DifferentialOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

// --- Params::GetCarSpec ---

struct SpecCase {
    std::string name;
    uint32_t table;
    uint32_t model;
    uint32_t expected;
};

void PrintTo(const SpecCase& c, std::ostream* os) { *os << c.name; }

class GetCarSpecTest : public ::testing::TestWithParam<SpecCase> {};

TEST_P(GetCarSpecTest, BothFormsAnswerTheModelsSpec) {
    const SpecCase& c = GetParam();
    const GuestImage image = ImageWith({.specs = c.table});
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbage | c.model;
    const auto outcome = test_support::RunTwoForms(image, ctx, &__imp__sub_820C9E98,
                                                   &guest::Adapt<&car_specs::GetCarSpec>);
    ExpectSame(outcome);
    EXPECT_EQ(outcome.translated.r3, c.expected);
    EXPECT_EQ(outcome.native.r3, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Models, GetCarSpecTest,
    ::testing::Values(SpecCase{"ModelZeroIsTheTable", kSpecs, 0, kSpecs},
                      SpecCase{"ModelOneIs8432On", kSpecs, 1, 0x501020F0u},
                      SpecCase{"ModelSeventyOne", kSpecs, 71, 0x50192290u},
                      // 8,432 x 0xFFFFFFFF wraps to -8,432.
                      SpecCase{"ModelMinusOneIsOneSpecBefore", kSpecs, 0xFFFFFFFFu, 0x500FDF10u},
                      SpecCase{"TableNearTheTopWrapsToLowMemory", 0xFFFFF000u, 1, 0x000010F0u},
                      // 8,432 x 0x80000000 is 0 modulo 2^32.
                      SpecCase{"ModelTwoToThe31WrapsToTheTable", kSpecs, 0x80000000u, kSpecs}),
    [](const auto& info) { return info.param.name; });

// --- Params::GetWheel ---

void AdaptGetWheel(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = car_specs::GetWheel(base, static_cast<int32_t>(static_cast<uint32_t>(ctx.r3)));
}

struct WheelCase {
    std::string name;
    uint32_t table;
    uint64_t r3;
    uint32_t expected;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class GetWheelTest : public ::testing::TestWithParam<WheelCase> {};

TEST_P(GetWheelTest, BothFormsAnswerTheWheel) {
    const WheelCase& c = GetParam();
    const GuestImage image = ImageWith({.wheels = c.table});
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    const auto outcome = test_support::RunTwoForms(image, ctx, &__imp__sub_820C9EB0, &AdaptGetWheel);
    ExpectSame(outcome);
    EXPECT_EQ(outcome.translated.r3, c.expected);
    EXPECT_EQ(outcome.native.r3, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, GetWheelTest,
    ::testing::Values(WheelCase{"WheelOneIsTheFirst", kWheels, kGarbage | 1, kWheels},
                      WheelCase{"WheelTwo", kWheels, 2, kWheels + 48},
                      WheelCase{"WheelZeroIsNone", kWheels, 0, 0},
                      WheelCase{"MinusFiveIsNone", kWheels, 0xFFFFFFFBu, 0},
                      WheelCase{"LowestNumberIsNone", kWheels, 0x80000000u, 0},
                      // Only the low word counts: a zero low word with bits above is no wheel.
                      WheelCase{"UpperHalfAloneIsNone", kWheels, 0x0000000100000000ull, 0},
                      // 48 x (0x7FFFFFFF - 1) wraps to -96.
                      WheelCase{"HighestNumberWrapsBelowTheTable", kWheels, 0x7FFFFFFFu, kWheels - 96},
                      WheelCase{"TableAtZero", 0, 3, 96},
                      WheelCase{"TableNearTheTopWraps", 0xFFFFFFE0u, 2, 0x00000010u}),
    [](const auto& info) { return info.param.name; });

// --- Params::FirstWheelOfModel ---

struct FirstWheelCase {
    std::string name;
    uint64_t r3;
    uint32_t expected;
};

void PrintTo(const FirstWheelCase& c, std::ostream* os) { *os << c.name; }

class FirstWheelOfModelTest : public ::testing::TestWithParam<FirstWheelCase> {};

// The table a load of the file models 0, 0, 1, 1, 1, 4 leaves: entry 1 = 0,
// 2 = 2, 5 = 5, the rest 0xFFFFFFFF; entry 0 and +464 marked apart.
GuestImage FirstWheelImage() {
    GuestImage image = ImageWith();
    image.Write<uint32_t>(kParams + 64 + 4 * 0, 0x00000040u);
    image.Write<uint32_t>(kParams + 64 + 4 * 1, 0);
    image.Write<uint32_t>(kParams + 64 + 4 * 2, 2);
    image.Write<uint32_t>(kParams + 64 + 4 * 5, 5);
    image.Write<uint32_t>(kParams + 64 + 4 * 99, 0x0000002Au);
    return image;
}

TEST_P(FirstWheelOfModelTest, BothFormsAnswerTheFirstWheelNumber) {
    const FirstWheelCase& c = GetParam();
    const GuestImage image = FirstWheelImage();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    const auto outcome = test_support::RunTwoForms(image, ctx, &__imp__sub_820C9EE0,
                                                   &guest::Adapt<&car_specs::FirstWheelOfModel>);
    ExpectSame(outcome);
    EXPECT_EQ(outcome.translated.r3, c.expected);
    EXPECT_EQ(outcome.native.r3, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Models, FirstWheelOfModelTest,
    ::testing::Values(FirstWheelCase{"ModelOneStartsAtWheelOne", kGarbage | 1, 1},
                      FirstWheelCase{"ModelTwoStartsAtWheelThree", 2, 3},
                      FirstWheelCase{"ModelFiveStartsAtWheelSix", 5, 6},
                      // 0xFFFFFFFF + 1: no wheel, as a 32-bit 0 with nothing above.
                      FirstWheelCase{"ModelWithoutWheelsIsZero", 3, 0},
                      FirstWheelCase{"ModelNinetyNineIsTheLastEntry", 99, 0x2B},
                      FirstWheelCase{"ModelHundredReadsTheModelEnd", 100, 7},
                      FirstWheelCase{"ModelHundredOneReadsPastTheRecord", 101, 0x13572469u},
                      FirstWheelCase{"ModelZeroIsNone", 0, 0},
                      FirstWheelCase{"ModelMinusOneIsNone", 0xFFFFFFFFu, 0},
                      // 4 x 0x40000000 is 0 modulo 2^32: entry 0, which no model reads otherwise.
                      FirstWheelCase{"ModelTwoToThe30WrapsToEntryZero", 0x40000000u, 0x41},
                      // 4 x 0x3FFFFFF0 is -64: the word at +0, the pending count.
                      FirstWheelCase{"WrapToThePendingCount", 0x3FFFFFF0u, 13}),
    [](const auto& info) { return info.param.name; });

// A model listed in no wheel gives 0, and GetWheel of that is no wheel.
TEST(FirstWheelOfModel, ModelWithoutWheelsLeadsToNoWheel) {
    const GuestImage image = FirstWheelImage();
    EXPECT_EQ(car_specs::GetWheel(image.base(), static_cast<int>(car_specs::FirstWheelOfModel(image.base(), 4))), 0u);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 4;
    __imp__sub_820C9EE0(ctx, image.base());
    __imp__sub_820C9EB0(ctx, image.base());
    EXPECT_EQ(ctx.r3, 0u);
}

// --- Params::GetCarParts ---

// The per-model block sizes of tables 74 to 82.
constexpr std::array<uint32_t, 9> kBlockSizes = {280, 280, 280, 280, 168, 168, 84, 108, 72};
constexpr uint32_t kOut = test_support::kScratch + 0x3000u;
constexpr uint32_t kGuard = 0xC3C3C3C3u;

// The adapter's rule: the nine host words stored big-endian at r3.
void AdaptGetCarParts(PPCContext& ctx, uint8_t* base) {
    std::array<unsigned int, 9> words{};
    car_specs::GetCarParts(base, static_cast<uint32_t>(ctx.r4), words.data());
    for (uint32_t k = 0; k < 9; ++k) guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4 * k, words[k]);
}

// The translated form keeps the ninth word in r31, saved below r1.
test_support::ScratchMask LeafSave(const PPCContext& ctx) {
    return {{{static_cast<uint32_t>(ctx.r1) - 8, 8}}};
}

struct PartsCase {
    std::string name;
    uint32_t model;
    std::array<uint32_t, 9> expected;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class GetCarPartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(GetCarPartsTest, BothFormsWriteTheNineBlocksAndNothingElse) {
    const PartsCase& c = GetParam();
    const GuestImage image = ImageWith();
    image.Write<uint32_t>(kOut - 4, kGuard);
    for (uint32_t k = 0; k < 9; ++k) image.Write<uint32_t>(kOut + 4 * k, 0xEEEEEEEEu);
    image.Write<uint32_t>(kOut + 36, kGuard);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbage | kOut;
    ctx.r4 = kGarbage | c.model;
    ctx.r31 = 0x0123456789ABCDEFull;
    const auto outcome =
        test_support::RunTwoForms(image, ctx, &__imp__sub_820C9E00, &AdaptGetCarParts, LeafSave(ctx));
    ExpectSame(outcome);
    EXPECT_EQ(outcome.translated.r3, ctx.r3);
    EXPECT_EQ(outcome.translated.r31, ctx.r31);

    const GuestImage after = image.Clone();
    PPCContext run = ctx;
    __imp__sub_820C9E00(run, after.base());
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(after.Read<uint32_t>(kOut + 4 * k), c.expected[k]) << "word " << k;
    const auto changed = test_support::ChangedAddresses(image, after, 64, [&](uint32_t address) {
        return address < ctx.r1 - 8 || address >= ctx.r1;  // not the r31 save
    });
    for (const uint32_t address : changed) {
        EXPECT_GE(address, kOut);
        EXPECT_LT(address, kOut + 36);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, GetCarPartsTest,
    ::testing::Values(PartsCase{"ModelZeroIsEachTablesStart", 0, kPartTables},
                      PartsCase{"ModelTwo",
                                2,
                                {0x51000230u, 0x51100230u, 0x51200230u, 0x51300230u, 0x51400150u, 0x51500150u,
                                 0x516000A8u, 0x517000D8u, 0x51800090u}},
                      // Every block size times 0xFFFFFFFF: one block before each table.
                      PartsCase{"ModelMinusOneIsOneBlockBefore",
                                0xFFFFFFFFu,
                                {0x50FFFEE8u, 0x510FFEE8u, 0x511FFEE8u, 0x512FFEE8u, 0x513FFF58u, 0x514FFF58u,
                                 0x515FFFACu, 0x516FFF94u, 0x517FFFB8u}},
                      // 280 x 2^24 is 0x118000000: the product keeps its low word.
                      PartsCase{"LargeModelsProductsWrap",
                                0x01000000u,
                                {0x69000000u, 0x69100000u, 0x69200000u, 0x69300000u, 0xF9400000u, 0xF9500000u,
                                 0xA5600000u, 0xBD700000u, 0x99800000u}}),
    [](const auto& info) { return info.param.name; });

// An out array laid over the record's own table words: all nine are read
// before the first store, in both forms.
TEST(GetCarParts, OutOverTheRecordsTableWordsReadsThemAsTheyWere) {
    for (const uint32_t out : {kParams + 16, kParams + 20, kParams + 44, kParams + 8}) {
        const GuestImage image = ImageWith();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = out;
        ctx.r4 = 1;
        const auto outcome =
            test_support::RunTwoForms(image, ctx, &__imp__sub_820C9E00, &AdaptGetCarParts, LeafSave(ctx));
        ExpectSame(outcome);
        const GuestImage after = image.Clone();
        __imp__sub_820C9E00(ctx, after.base());
        for (uint32_t k = 0; k < 9; ++k)
            EXPECT_EQ(after.Read<uint32_t>(out + 4 * k), kPartTables[k] + kBlockSizes[k]) << out << " word " << k;
    }
}

// The native fills exactly nine host words.
TEST(GetCarParts, NativeFillsNineHostWords) {
    const GuestImage image = ImageWith();
    std::array<unsigned int, 11> words;
    words.fill(0xDDDDDDDDu);
    car_specs::GetCarParts(image.base(), 2, words.data() + 1);
    EXPECT_EQ(words[0], 0xDDDDDDDDu);
    EXPECT_EQ(words[10], 0xDDDDDDDDu);
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(words[k + 1], kPartTables[k] + 2 * kBlockSizes[k]) << "word " << k;
}

// --- CarSpec::GetTire ---

struct TireCase {
    std::string name;
    uint32_t spec;
    uint32_t group;
    uint32_t index;
    uint32_t set;
    uint32_t expected;
};

void PrintTo(const TireCase& c, std::ostream* os) { *os << c.name; }

class GetTireTest : public ::testing::TestWithParam<TireCase> {};

TEST_P(GetTireTest, BothFormsAnswerTheTire) {
    const TireCase& c = GetParam();
    const GuestImage image = ImageWith();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbage | c.spec;
    ctx.r4 = kGarbage | c.group;
    ctx.r5 = kGarbage | c.index;
    ctx.r6 = kGarbage | c.set;
    const auto native = [](PPCContext& run, uint8_t*) {
        run.r3 = car_specs::GetTire(static_cast<uint32_t>(run.r3), static_cast<int32_t>(static_cast<uint32_t>(run.r4)),
                                    static_cast<uint32_t>(run.r5), static_cast<int32_t>(static_cast<uint32_t>(run.r6)));
    };
    const auto outcome = test_support::RunTwoForms(image, ctx, &__imp__sub_820C9928, native);
    ExpectSame(outcome);
    EXPECT_EQ(outcome.translated.r3, c.expected);
    EXPECT_EQ(outcome.native.r3, c.expected);
}

constexpr uint32_t kSpec = 0x50102000u;

INSTANTIATE_TEST_SUITE_P(
    Choices, GetTireTest,
    ::testing::Values(TireCase{"GroupZeroIgnoresTheIndex", kSpec, 0, 3, 0, kSpec + 4244},
                      TireCase{"GroupTwoIndexOneOfSetOne", kSpec, 2, 1, 1, kSpec + 6176 + 6 * 92},
                      TireCase{"GroupFourIndexFiveIsTireTwenty", kSpec, 4, 5, 0, kSpec + 4244 + 20 * 92},
                      TireCase{"GroupFiveIndexZeroIsTireTwenty", kSpec, 5, 0, 0, kSpec + 4244 + 20 * 92},
                      TireCase{"GroupOneIndexZeroIsTireZero", kSpec, 1, 0, 0, kSpec + 4244},
                      TireCase{"AnyNonZeroSetIsTheSecond", kSpec, 0, 0, 0x80000000u, kSpec + 6176},
                      // -460 - 460: two groups before the set.
                      TireCase{"GroupMinusOne", kSpec, 0xFFFFFFFFu, 0, 0, kSpec + 4244 - 920},
                      TireCase{"IndexMinusOne", kSpec, 1, 0xFFFFFFFFu, 1, kSpec + 6176 - 92},
                      TireCase{"SpecNearTheTopWraps", 0xFFFFF000u, 0, 0, 1, 0x00000820u}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_getters_test
