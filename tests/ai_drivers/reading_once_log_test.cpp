// The reading natives' first-call lines: each label once per process however
// often its work runs, the off-route ReadVehicleOwnSlice (which does
// ReadVehicle's work inline) logging ReadVehicle's label, and no reading line
// while the switch keeps the translated forms.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "reading_fixture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

extern "C" {
void sub_82144F50(PPCContext& __restrict ctx, uint8_t* base);
void sub_821467F0(PPCContext& __restrict ctx, uint8_t* base);
void sub_821469D0(PPCContext& __restrict ctx, uint8_t* base);
void sub_82144EF8(PPCContext& __restrict ctx, uint8_t* base);
}

namespace reading_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_READING_ONCE_LOG";

// A free driver's slow car (IsFree runs) on section `section`, slice 2.
ReadingImage Slow(int16_t section) {
    ReadingImage image(ConstantSet::kPlausible);
    image.PlaceOwnCar({.speed = 1.0f, .section = section, .slice = 2});
    image.PlaceRaceWithPlayer();
    image.image().Write<uint32_t>(image.Driver() + ai_drivers::driver::kState, 0);
    return image;
}

void Call(void (*override)(PPCContext& __restrict, uint8_t*), const ReadingImage& image, uint32_t r4 = 0) {
    PPCContext ctx = image.Entry(r4);
    override(ctx, image.image().base());
}

// Everything on the route twice (ReadVehicle against a reference slice runs
// the wrap and the half width), then, if `off_route`, the own slice of a car
// on section -1.
void ReadAll(bool native, bool on_route, bool off_route) {
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
    if (on_route) {
        const ReadingImage image = Slow(0);
        for (int k = 0; k < 2; ++k) {
            Call(&sub_82144F50, image);
            Call(&sub_821467F0, image, image.Slice(1, 1));
            Call(&sub_821469D0, image);
            Call(&sub_82144EF8, image);
        }
    }
    if (off_route) {
        const ReadingImage image = Slow(-1);
        Call(&sub_821469D0, image);
    }
}

bool IsReadingLabel(const std::string& label) {
    return label.find("AiDriver::") != std::string::npos || label.find("Angle::Wrap") != std::string::npos;
}

TEST(ReadingOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "reading-once", [] { ReadAll(true, true, true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label :
         {"sub_82144F50 AiDriver::ReadCar", "sub_821467F0 AiDriver::ReadVehicle",
          "sub_821469D0 AiDriver::ReadVehicleOwnSlice", "sub_82144EF8 AiDriver::UpdateLane",
          "AiDriver::UpdateHalfWidth", "AiDriver::UpdateAgainstPlayer", "AiDriver::IsFree", "Angle::Wrap"}) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

// Off the route alone: ReadVehicle's work runs inline under its label, and
// without a reference slice neither the wrap nor the half width runs.
TEST(ReadingOnceLog, OffRouteOwnSliceLogsReadVehicle) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "reading-once-off-route", [] { ReadAll(true, false, true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : {"sub_821469D0 AiDriver::ReadVehicleOwnSlice", "sub_821467F0 AiDriver::ReadVehicle",
                              "AiDriver::UpdateAgainstPlayer", "AiDriver::IsFree"}) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
    EXPECT_EQ(counts.count("AiDriver::UpdateHalfWidth"), 0u) << log;
    EXPECT_EQ(counts.count("Angle::Wrap"), 0u) << log;
}

TEST(ReadingOnceLog, SwitchOffLogsNoReadingLine) {
    const std::string log =
        test_support::LogOfAChild(kLogVariable, "reading-once-switch-off", [] { ReadAll(false, true, true); });
    for (const auto& [label, count] : test_support::NativeLabelCounts(log))
        EXPECT_FALSE(IsReadingLabel(label)) << label << " logged with the switch off";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reading_test
