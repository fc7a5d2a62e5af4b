// The four overrides of reading the car flipped by native_ai_drivers with the
// other switches held on: the same words, r3 (all 64 bits) and flush bits
// either way, and f1 for ReadCar. ReadVehicle, ReadVehicleOwnSlice and
// UpdateLane translated leave f1 as their float callees set it (a volatile
// register no caller reads after them, left as it came by the adapters): for
// those rows the translated side puts the caller's f1 back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai_drivers/flags.h"
#include "reading_fixture.h"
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

using test_support::ScopedSwitch;

Form Through(void (*override)(PPCContext& __restrict, uint8_t*), bool native, bool keep_f1) {
    return [override, native, keep_f1](PPCContext& c, uint8_t* base) {
        ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
        const double f1 = c.f1;
        override(c, base);
        if (!native && keep_f1) c.f1 = f1;
    };
}

struct Row {
    const char* name;
    void (*override)(PPCContext& __restrict, uint8_t*);
    bool reference_slice;
    bool keeps_f1;  // the translated side puts the caller's f1 back
    test_support::ScratchMask (*frames)();
};

class ReadingOverrides : public testing::TestWithParam<Row> {};

TEST_P(ReadingOverrides, SwitchOffAndOnAgree) {
    for (const float speed : {1.0f, 40.0f}) {  // IsFree's answer in r3, or the last car looked up
        ReadingImage image(ConstantSet::kScrambled);
        image.FillRecord();
        image.PlaceOwnCar({.speed = speed, .section = 1, .slice = 2});
        image.PlaceRaceWithPlayer();
        const Row& row = GetParam();
        const auto outcome = image.Compare(image.Entry(row.reference_slice ? image.Slice(0, 3) : 0),
                                           Through(row.override, false, row.keeps_f1),
                                           Through(row.override, true, row.keeps_f1), row.frames());
        ExpectSame(outcome);
        EXPECT_EQ(outcome.native.r3 >> 32, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadingOverrides,
                         testing::Values(Row{"ReadCar", &sub_82144F50, false, false, &ReadCarFrames},
                                         Row{"ReadVehicle", &sub_821467F0, true, true, &ReadVehicleFrames},
                                         Row{"ReadVehicleWithoutSlice", &sub_821467F0, false, true, &ReadVehicleFrames},
                                         Row{"ReadVehicleOwnSlice", &sub_821469D0, false, true, &OwnSliceFrames},
                                         Row{"UpdateLane", &sub_82144EF8, false, true, &UpdateLaneFrames}),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reading_test
