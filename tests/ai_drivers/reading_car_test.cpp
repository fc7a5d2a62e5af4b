// AiDriver::ReadCar: the car's extents, reach and car factors, both forms on
// one image, what the words mean on the plausible constants, and a record
// without a vehicle.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "ai_drivers/records.h"
#include "reading_fixture.h"
#include "support/physics_fixture.h"

namespace reading_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
using test_support::physics::WriteK;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The box bounds: the upper bound and the lower one it pairs with, for
// width (+5160 against +5144) and length (+5152 against +5136).
struct Extents {
    const char* name;
    uint32_t high_b, low_b;  // width
    uint32_t high_a, low_a;  // length
    uint32_t half_width;     // the expected halfWidth
};

void PrintTo(const Extents& e, std::ostream* os) { *os << e.name; }

const Extents kExtents[] = {
    // A tie takes the negated lower bound: +0 against +0 gives -0.
    {"PlusZeroTieGivesMinusZero", 0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u, 0x80000000u},
    // -0 against a lower bound of -0: the negation is +0, which wins the tie.
    {"MinusZeroTieGivesPlusZero", 0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u, 0x00000000u},
    {"EqualMagnitudesTakeTheNegatedLow", Bits(1.5f), Bits(-1.5f), Bits(2.0f), Bits(-2.0f), Bits(1.5f)},
    {"UpperBoundWins", Bits(1.25f), Bits(-0.75f), Bits(2.5f), Bits(-2.0f), Bits(1.25f)},
    {"LowerBoundWins", Bits(0.75f), Bits(-1.25f), Bits(2.0f), Bits(-2.5f), Bits(1.25f)},
    // A NaN upper bound never wins; a NaN lower bound, negated, wins every compare.
    {"NaNUpperBound", 0x7FC12345u, Bits(-1.0f), 0x7FC00001u, Bits(-2.0f), Bits(1.0f)},
    {"NaNLowerBound", Bits(1.0f), 0x7FC12345u, Bits(2.0f), 0xFFC00001u, 0xFFC12345u},
};

class ReadCarExtents : public testing::TestWithParam<Extents> {
protected:
    ReadingImage Image(ConstantSet set) const {
        ReadingImage image(set);
        const uint32_t car = image.PlaceOwnCar({});
        const Extents& e = GetParam();
        image.image().Write<uint32_t>(car + ai_drivers::vehicle::kBoxHighB, e.high_b);
        image.image().Write<uint32_t>(car + ai_drivers::vehicle::kBoxLowB, e.low_b);
        image.image().Write<uint32_t>(car + ai_drivers::vehicle::kBoxHighA, e.high_a);
        image.image().Write<uint32_t>(car + ai_drivers::vehicle::kBoxLowA, e.low_a);
        image.FillRecord();
        return image;
    }
};

TEST_P(ReadCarExtents, BothFormsWriteTheSameWords) {
    ReadingImage image = Image(ConstantSet::kScrambled);
    const auto outcome = image.Compare(image.Entry(), Translated(&__imp__sub_82144F50), NativeReadCar(), ReadCarFrames());
    ExpectSame(outcome);
    EXPECT_EQ(outcome.native.r3, 1u);
}

TEST_P(ReadCarExtents, HalfWidthIsTheLargerBoundAndTheCrossWidthStartsEqual) {
    ReadingImage image = Image(ConstantSet::kPlausible);
    for (const Form& form : {Translated(&__imp__sub_82144F50), NativeReadCar()}) {
        const auto run = image.RunOne(image.Entry(), form);
        const uint32_t d = image.Driver();
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kHalfWidth), GetParam().half_width);
        EXPECT_EQ(run.image.Read<uint32_t>(d + dr::kCrossHalfWidth), GetParam().half_width);
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, ReadCarExtents, testing::ValuesIn(kExtents),
                         [](const testing::TestParamInfo<Extents>& info) { return std::string(info.param.name); });

// On the plausible constants (half 0.5, one 1) with the numerator, the bases
// and the gains written for round numbers: every factor and the reach.
TEST(ReadCarMeaning, ReachAndCarFactorsFromTheCarData) {
    ReadingImage image(ConstantSet::kPlausible);
    const uint32_t car = image.PlaceOwnCar({.car_data_3444 = 4.0f, .car_data_3508 = 1.5f, .car_data_3512 = 0.5f,
                                            .car_data_3900 = 3.0f, .box_low_a = -2.0f, .box_low_b = -1.0f,
                                            .box_high_a = 4.0f, .box_high_b = 3.0f});
    (void)car;
    WriteK(image.image(), 0x82001FD4u, 1.0f);   // factor 140's numerator
    WriteK(image.image(), 0x82002A2Cu, 0.75f);  // factor 140's base
    WriteK(image.image(), 0x82002A14u, 0.5f);   // factor 132's gain
    WriteK(image.image(), 0x82002A10u, 0.25f);  // factor 132's base
    WriteK(image.image(), 0x82002204u, 0.25f);  // factor 136's gain
    WriteK(image.image(), 0x82002CB8u, 1.0f);   // factor 136's base
    for (const Form& form : {Translated(&__imp__sub_82144F50), NativeReadCar()}) {
        const auto run = image.RunOne(image.Entry(), form);
        const uint32_t d = image.Driver();
        EXPECT_EQ(run.image.Read<float>(d + dr::kHalfWidth), 3.0f);
        EXPECT_EQ(run.image.Read<float>(d + dr::kHalfLength), 4.0f);
        EXPECT_EQ(run.image.Read<float>(d + dr::kReach), 5.0f);
        EXPECT_EQ(run.image.Read<float>(d + dr::kCarFactor132), 1.0f);    // 3 x 0.5 x 0.5 + 0.25
        EXPECT_EQ(run.image.Read<float>(d + dr::kCarFactor140), 0.875f);  // 1 / 4 x 0.5 + 0.75
        EXPECT_EQ(run.image.Read<float>(d + dr::kCarFactor136), 1.5f);    // (1.5 + 0.5) x 0.25 + 1
        EXPECT_EQ(run.ctx.r3, 1u);
    }
}

// Car factor 140 is capped at one only from above: a value equal to it stays
// as computed, a NaN stays a NaN.
struct Cap {
    const char* name;
    float car_data_3444;
    uint32_t expected;
};

void PrintTo(const Cap& c, std::ostream* os) { *os << c.name; }

class CarFactor140Cap : public testing::TestWithParam<Cap> {};

TEST_P(CarFactor140Cap, OnlyALargerValueIsReplaced) {
    ReadingImage image(ConstantSet::kPlausible);
    image.PlaceOwnCar({.car_data_3444 = GetParam().car_data_3444});
    WriteK(image.image(), 0x82001FD4u, 1.0f);
    WriteK(image.image(), 0x82002A2Cu, 0.75f);
    WriteK(image.image(), 0x82000A30u, 1.0f);
    for (const Form& form : {Translated(&__imp__sub_82144F50), NativeReadCar()}) {
        const auto run = image.RunOne(image.Entry(), form);
        EXPECT_EQ(run.image.Read<uint32_t>(image.Driver() + dr::kCarFactor140), GetParam().expected);
    }
    const auto outcome = image.Compare(image.Entry(), Translated(&__imp__sub_82144F50), NativeReadCar(), ReadCarFrames());
    ExpectSame(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CarFactor140Cap,
    testing::Values(Cap{"EqualToOneStays", 2.0f, Bits(1.0f)},       // 1 / 2 x 0.5 + 0.75 = 1
                    Cap{"AboveOneIsCapped", 1.0f, Bits(1.0f)},      // 1.25
                    Cap{"BelowOneStays", 4.0f, Bits(0.875f)},
                    Cap{"ZeroCarDataGivesInfinityCapped", 0.0f, Bits(1.0f)},
                    Cap{"NaNCarDataStaysNaN", std::bit_cast<float>(0x7FC00000u), 0x7FC00000u}),
    [](const testing::TestParamInfo<Cap>& info) { return std::string(info.param.name); });

// Without a vehicle nothing is written and r3 is 0: a record whose vehicle
// word is 0, and a null record on a clean page 0.
TEST(ReadCarWithoutVehicle, WritesNothingAndAnswersZero) {
    for (const bool null_record : {false, true}) {
        ReadingImage image(ConstantSet::kScrambled);
        image.FillRecord();
        image.image().Write<uint32_t>(image.Driver() + dr::kVehicle, 0);
        PPCContext ctx = image.Entry();
        if (null_record) ctx.r3 = kGarbageHigh;
        for (const Form& form : {Translated(&__imp__sub_82144F50), NativeReadCar()}) {
            const auto run = image.RunOne(ctx, form);
            EXPECT_EQ(run.ctx.r3, 0u);
            EXPECT_EQ(ChangedBytes(image.image(), run.image, image.Driver(), ai_drivers::kDriverSize), 0u);
            EXPECT_EQ(ChangedBytes(image.image(), run.image, 0, kPageZero), 0u);
        }
        ExpectSame(image.Compare(ctx, Translated(&__imp__sub_82144F50), NativeReadCar(), ReadCarFrames()));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reading_test
