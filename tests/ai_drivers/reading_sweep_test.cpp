// The edge floats through every input the reading takes from the car, its
// body and the route, each function in both forms from the same image: the
// extents and car data (ReadCar), the speed, the yaw rate, the orientation,
// the reference slice's across vector, the own slice's along vector and the
// car's point (ReadVehicle, ReadVehicleOwnSlice and UpdateLane, with the
// frame word the lane's clamped position passes through).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "ai_drivers/records.h"
#include "reading_fixture.h"
#include "support/edge_values.h"

namespace reading_test {
namespace {
namespace QEL_TEST_UNIT {

namespace v = ai_drivers::vehicle;
using test_support::EdgeFloat;

enum class Input { kExtents, kCarData, kSpeed, kYawRate, kOrientation, kAcross, kAlong, kPoint, kPointAcrossNaN };

// A NaN of its own in the slices' vectors, so that of two NaN operands the
// one each step keeps shows.
constexpr uint32_t kVectorNaN = 0xFFC0BEEFu;

const char* Name(Input input) {
    switch (input) {
        case Input::kExtents: return "Extents";
        case Input::kCarData: return "CarData";
        case Input::kSpeed: return "Speed";
        case Input::kYawRate: return "YawRate";
        case Input::kOrientation: return "Orientation";
        case Input::kAcross: return "ReferenceAcross";
        case Input::kAlong: return "OwnAlong";
        case Input::kPoint: return "Point";
        case Input::kPointAcrossNaN: return "PointAgainstVectorNaNs";
    }
    return "?";
}

class EdgeSweep : public testing::TestWithParam<std::tuple<Input, EdgeFloat>> {
protected:
    void SetUp() override {
        car_ = image_.PlaceOwnCar({.section = 0, .slice = 1, .position = {1.25f, 0.5f, 2.75f, 1.0f}});
        image_.FillRecord();
        image_.PlaceRaceWithPlayer();
        const uint32_t bits = std::get<1>(GetParam()).bits;
        const auto& g = image_.image();
        const uint32_t body = g.Read<uint32_t>(car_ + v::kBody);
        switch (std::get<0>(GetParam())) {
            case Input::kExtents:
                for (uint32_t at : {v::kBoxLowA, v::kBoxLowB, v::kBoxHighA}) g.Write<uint32_t>(car_ + at, bits);
                break;
            case Input::kCarData:
                for (uint32_t at : {v::kCarData3444, v::kCarData3508, v::kCarData3900}) g.Write<uint32_t>(car_ + at, bits);
                break;
            case Input::kSpeed: g.Write<uint32_t>(car_ + v::kSpeed, bits); break;
            case Input::kYawRate: g.Write<uint32_t>(body + test_support::ai::kBodyAngularVelocity + 4, bits); break;
            case Input::kOrientation:
                g.Write<uint32_t>(body + test_support::ai::kBodyOrientation + 0, bits);
                g.Write<uint32_t>(body + test_support::ai::kBodyOrientation + 8, bits);
                break;
            case Input::kAcross: g.Write<uint32_t>(Reference() + 40, bits); g.Write<uint32_t>(Reference() + 36, bits); break;
            case Input::kAlong: g.Write<uint32_t>(image_.Slice(0, 1) + 48, bits); break;
            case Input::kPoint:
                g.Write<uint32_t>(car_ + v::kTrackPosition + 16, bits);
                g.Write<uint32_t>(car_ + v::kTrackPosition + 24, bits);
                break;
            case Input::kPointAcrossNaN:
                g.Write<uint32_t>(car_ + v::kTrackPosition + 16, bits);
                g.Write<uint32_t>(car_ + v::kTrackPosition + 24, bits);
                for (uint32_t at : {36u, 40u, 44u, 48u}) {
                    g.Write<uint32_t>(Reference() + at, kVectorNaN);
                    g.Write<uint32_t>(image_.Slice(0, 1) + at, kVectorNaN);
                }
                break;
        }
    }
    uint32_t Reference() const { return image_.Slice(1, 2); }

    ReadingImage image_{ConstantSet::kScrambled};
    uint32_t car_ = 0;
};

TEST_P(EdgeSweep, ReadCarAgrees) {
    ExpectSame(image_.Compare(image_.Entry(), Translated(&__imp__sub_82144F50), NativeReadCar(), ReadCarFrames()));
}

TEST_P(EdgeSweep, ReadVehicleAgrees) {
    ExpectSame(image_.Compare(image_.Entry(Reference()), TranslatedKeepingF1(&__imp__sub_821467F0), NativeReadVehicle(),
                              ReadVehicleFrames()));
}

TEST_P(EdgeSweep, ReadVehicleOwnSliceAgrees) {
    ExpectSame(image_.Compare(image_.Entry(), TranslatedKeepingF1(&__imp__sub_821469D0), NativeReadVehicleOwnSlice(),
                              OwnSliceFrames()));
}

TEST_P(EdgeSweep, UpdateLaneAgreesWithItsFrameWord) {
    ExpectSame(image_.Compare(image_.Entry(), TranslatedKeepingF1(&__imp__sub_82144EF8), NativeUpdateLane(),
                              UpdateLaneFrames()));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, EdgeSweep,
    testing::Combine(testing::Values(Input::kExtents, Input::kCarData, Input::kSpeed, Input::kYawRate,
                                     Input::kOrientation, Input::kAcross, Input::kAlong, Input::kPoint,
                                     Input::kPointAcrossNaN),
                     testing::ValuesIn(test_support::kEdgeFloats)),
    [](const testing::TestParamInfo<std::tuple<Input, EdgeFloat>>& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + std::string(std::get<1>(info.param).name);
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace reading_test
