// The conversion of an output into its 16-bit CarInput field, in both forms:
// the brake output of the vehicle's brake flag (the one) times an input scale
// the test sets gives each product of the table, so the brake field shows
// the wrap and the saturation; the bytes +18 and +19 stay; a product outside
// the field's range logs "input conversion out of range" once per process.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <iterator>
#include <string>

#include "ai_drivers/drive.h"
#include "ai_drivers/flags.h"
#include "drive_fixture.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"
#include "support/once_log_child.h"

namespace ai_drivers_drive_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ci = ai_drivers::car_input;

constexpr uint32_t kOne = 0x82000A30u;
constexpr char kOutOfRange[] = "input conversion out of range";

struct Product {
    float p;
    uint16_t field;  // the brake field it stores
    bool logged;
};

const Product kProducts[] = {
    {-32768.5f, 0x8000, false},  // truncates to -32,768
    {-32768.0f, 0x8000, false},
    {-32769.0f, 0x7FFF, true},  // truncates to -32,769: the low bits 0x7FFF
    {32767.0f, 0x7FFF, false},
    {32767.99f, 0x7FFF, false},
    {32768.0f, 0x8000, true},  // wraps to -32,768
    {65536.0f, 0x0000, true},
    {2147483647.0f, 0xFFFF, true},  // 2^31 - 1 rounds to 2^31: saturates to 0x7FFFFFFF
    {2147483648.0f, 0xFFFF, true},
    {-2147483649.0f, 0x0000, true},  // rounds to -2^31: 0x80000000
    {std::numeric_limits<float>::quiet_NaN(), 0x0000, true},
    {std::numeric_limits<float>::infinity(), 0xFFFF, true},
    {-std::numeric_limits<float>::infinity(), 0x0000, true},
};

// The flag path with the scale word set to p: brake = the one, so p is the
// brake's product; the throttle and steering multiply the zero.
void BrakeWithScale(const DriveWorld& world, float p) {
    world.SetWord(world.vehicle() + ai_drivers::vehicle::kFlagWord, 0x04000000u);
    world.SetFloat(ai_drivers::kInputScale, p);
    world.image().Write<uint8_t>(world.input() + 18, 0xAB);
    world.image().Write<uint8_t>(world.input() + 19, 0xCD);
}

TEST(Conversion, EachProductStoresTheLowBitsOfItsSaturatedTruncation) {
    for (const Product& c : kProducts) {
        SCOPED_TRACE(c.p);
        DriveWorld world({.set = ConstantSet::kPlausible, .warm_ticks = 3});
        ASSERT_EQ(world.K(kOne), 1.0f);
        BrakeWithScale(world, c.p);
        const PPCContext ctx = world.DriveContext();
        const auto outcome = DriveForms(world.image(), ctx);
        ExpectNoDifferences(outcome);
        test_support::GuestImage copy = world.image().Clone();
        PPCContext run = ctx;
        {
            // The translated form alone (its words equal the native's above).
            test_support::ScopedSwitch off(FLAGS_native_ai_drivers_storage_(), false);
            sub_8213B058(run, copy.base());
        }
        EXPECT_EQ(copy.Read<uint16_t>(world.input() + ci::kBrake), c.field);
        EXPECT_EQ(copy.Read<uint16_t>(world.input() + ci::kBrake), FieldOf(c.p));
        EXPECT_EQ(copy.Read<uint8_t>(world.input() + 18), 0xAB);
        EXPECT_EQ(copy.Read<uint8_t>(world.input() + 19), 0xCD);
    }
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each product of the table in a process of its own: the line exactly for
// the products outside the field's range (32,768 and -32,769 are the first
// ones out, -32,768.5 and 32,767.99 still in).
TEST(Conversion, EachProductLogsTheLineExactlyWhenOutOfRange) {
    for (size_t i = 0; i < std::size(kProducts); ++i) {
        const Product c = kProducts[i];
        SCOPED_TRACE(c.p);
        const std::string variable = "QEL_DRIVE_PRODUCT_LOG_" + std::to_string(i);
        const std::string text = test_support::LogOfAChild(variable.c_str(), "drive-product-" + std::to_string(i), [c] {
            DriveWorld world({.set = ConstantSet::kPlausible, .warm_ticks = 3});
            BrakeWithScale(world, c.p);
            DriveForms(world.image(), world.DriveContext());
        });
        EXPECT_EQ(Count(text, kOutOfRange), c.logged ? 1u : 0u) << text;
    }
}

// Three drives with in-range products only: no line.
TEST(Conversion, InRangeProductsLogNothing) {
    const std::string text = test_support::LogOfAChild("QEL_DRIVE_QUIET_LOG", "drive-quiet", [] {
        for (const float p : {-32768.5f, 0.0f, 32767.99f}) {
            DriveWorld world({.set = ConstantSet::kPlausible, .warm_ticks = 3});
            BrakeWithScale(world, p);
            DriveForms(world.image(), world.DriveContext());
        }
    });
    EXPECT_EQ(Count(text, kOutOfRange), 0u) << text;
}

// Every product of the table through both forms: one line for the process.
TEST(Conversion, AnOutOfRangeProductIsLoggedOncePerProcess) {
    const std::string text = test_support::LogOfAChild("QEL_DRIVE_LOUD_LOG", "drive-loud", [] {
        for (const Product& c : kProducts) {
            DriveWorld world({.set = ConstantSet::kPlausible, .warm_ticks = 3});
            BrakeWithScale(world, c.p);
            DriveForms(world.image(), world.DriveContext());
        }
    });
    EXPECT_EQ(Count(text, kOutOfRange), 1u) << text;
}

// The translated form alone logs it too: the line is the conversion's, not
// the native's.
TEST(Conversion, TheTranslatedFormLogsTheLineToo) {
    const std::string text = test_support::LogOfAChild("QEL_DRIVE_TRANSLATED_LOG", "drive-translated", [] {
        DriveWorld world({.set = ConstantSet::kPlausible, .warm_ticks = 3});
        BrakeWithScale(world, 65536.0f);
        PPCContext ctx = world.DriveContext();
        test_support::ScopedSwitch off(FLAGS_native_ai_drivers_storage_(), false);
        sub_8213B058(ctx, world.base());
    });
    EXPECT_EQ(Count(text, kOutOfRange), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_drive_test
