// A vehicle's per-tick update on a straight fixture route along +x: the two
// sub-steps and their order, the input bits cleared before each physics step,
// the speed and route position recorded before the steps, the track
// positions moved to the body's and wheels' points, the route frame and the
// side of the line, the wrong-way flag's hysteresis both ways, the distance
// counters, the lagged values and the output against an in-test reference,
// and the two floored values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "qel_pch.h"
#include "records/vehicle.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace rec = vehicles::record;
namespace rs = vehicles::route_state;

constexpr uint32_t kCorrectSteering = 0x820BFD30u;
constexpr uint32_t kStep = 0x820B6498u;
constexpr uint32_t kTrackPositionUpdate = 0x820F8470u;
constexpr uint32_t kEngineTorque = 0x820B00C8u;
constexpr uint32_t kNormalizePosition = 0x82170F90u;
constexpr uint32_t kSlicePoint = 0x820F9768u;
constexpr uint32_t kXAxis = 0x82293DF0u;

// The title's values, written with values that are not the title's.
constexpr uint32_t kOneWordAddress = 0x82000A30u;
constexpr uint32_t kZeroWordAddress = 0x82000A34u;
// The one word is the vector library's (its unit vectors are scaled by it);
// the update itself reads only the zero word.
constexpr float kOne = 1.0f;
// Not being 0 is what makes this word useful: code that used a literal zero would give a different
// heading, side or distance. Like the other float constants here it is an exact binary fraction,
// which lets many results be compared with EXPECT_EQ.
constexpr float kZero = 0.75f;
constexpr float kSpeedToKmh = 3.5f;       // 0x820029E0
constexpr float kStepLength = 0.125f;     // 0x82601838
constexpr float kDistancePerTick = 0.5f;  // 0x820029EC
constexpr float kDistanceScale = 0.25f;   // 0x820029D8
// Negative and not of size one, so a result shows both whether the factor was applied and whether
// only its sign was.
constexpr float kSide = -1.5f;            // 0x82001BE0
constexpr float kScale = 0.5f;            // 0x8200222C
constexpr float kFloorOf2432 = 4.0f;      // 0x82002BC0
constexpr float kFloorOf2428 = 6.0f;      // 0x82002A3C
constexpr float kRateOf2432 = 0.25f;      // 0x82002A44
constexpr float kRateOf2428 = 3.0f;       // 0x82002CC8
// The hysteresis: on below -0.7, off above -0.3.
const double kAngleOff = std::acos(0.3);  // 0x82002CE0
// The stored words are angles, not cosines, and are doubles. acos(0.7) is about 0.795 and
// acos(0.3) about 1.266 radians; measured back from half a turn, their cosines are -0.7 and -0.3,
// the limits the flag obeys.
const double kAngleOn = std::acos(0.7);   // 0x82002CD8

struct Constant {
    uint32_t address;
    float value;
};
// The lagged values' and the output's constants.
constexpr Constant kLagConstants[] = {
    {0x82002CACu, 1.5f},    // E0
    {0x82002A0Cu, 0.625f},  // E1
    {0x82002CD0u, 0.375f},  // L1
    {0x82002CCCu, 0.1875f}, // L2
    {0x82002578u, 0.0625f}, // L0
    {0x8200257Cu, 2.25f},   // M1
    {0x82001E8Cu, -1.75f},  // M2
    {0x82002A20u, 0.3125f}, // M0
    {0x82002814u, 3.5f},    // H1
    {0x82002BA4u, 1.125f},  // O1
    {0x820027A4u, 7.5f},    // O2
};

// A table of pointers to input blocks, four bytes an entry. Entry 3 holds kInput and entry 0 holds
// kOtherInput, so reading the wrong entry hands a different address to the steering correction.
constexpr uint32_t kInputTable = 0x826C5B30u;
constexpr uint32_t kVehicle = kScratch + 0x10000u;
constexpr uint32_t kBody = kScratch + 0x20000u;
constexpr uint32_t kCar = kScratch + 0x22000u;
constexpr uint32_t kInput = kScratch + 0x23000u;
constexpr uint32_t kOtherInput = kScratch + 0x23100u;
constexpr uint32_t kState = kVehicle + rec::kRouteState;

using Vec3 = std::array<float, 3>;

// Writes x, y and z only. The fourth word of the vector keeps what it held, which the tests on
// untouched bytes rely on.
void WritePoint(uint8_t* base, uint32_t out, const Vec3& p) {
    for (uint32_t k = 0; k < 3; ++k) guest::store_be<float>(base, out + 4 * k, p[k]);
}
Vec3 ReadPoint(uint8_t* base, uint32_t at) {
    return {guest::load_be<float>(base, at), guest::load_be<float>(base, at + 4), guest::load_be<float>(base, at + 8)};
}

// Several fakes capture this, so a world must stay where it was built: a copy's fakes would still
// read and write the first one. The image is declared before the fakes because they are built from
// it.
struct UpdateWorld {
    GuestImage image;
    FakeCallees fakes{image};
    // The fakes read these three members when they are called, not when they are bound, so a test
    // may change them after construction and between calls.
    float slice_step = 2.0f;         // x of lane 0 per slice
    Vec3 x_axis = {1.0f, 0.0f, 0.0f};  // the heading before it is flattened
    float torque = 12.0f;
    std::vector<uint32_t> flags_at_step;
    std::vector<std::pair<uint32_t, Vec3>> updates;  // track position, its point

    UpdateWorld() {
        image.Write<float>(kOneWordAddress, kOne);
        image.Write<float>(kZeroWordAddress, kZero);
        image.Write<float>(0x820029E0u, kSpeedToKmh);
        image.Write<float>(0x82601838u, kStepLength);
        image.Write<float>(0x820029ECu, kDistancePerTick);
        image.Write<float>(0x820029D8u, kDistanceScale);
        image.Write<float>(0x82001BE0u, kSide);
        image.Write<double>(0x82002CE0u, kAngleOff);
        image.Write<double>(0x82002CD8u, kAngleOn);
        image.Write<float>(0x8200222Cu, kScale);
        image.Write<float>(0x82002BC0u, kFloorOf2432);
        image.Write<float>(0x82002A3Cu, kFloorOf2428);
        image.Write<float>(0x82002A44u, kRateOf2432);
        image.Write<float>(0x82002CC8u, kRateOf2428);
        for (const Constant& c : kLagConstants) image.Write<float>(c.address, c.value);
        image.Write<uint32_t>(kVehicle + rec::kBody, kBody);
        image.Write<uint32_t>(kInputTable + 4 * 3, kInput);
        image.Write<uint32_t>(kInputTable, kOtherInput);
        // The body at (211, 0.5, 3) on route position (1, 4): beside slice 5.
        WritePoint(image.base(), kBody + 208, {211.0f, 0.5f, 3.0f});
        // The route position is a pair of 16-bit words at +4 and +6 of the track position. These
        // are the two values the slice point fake later gets in r5 and r6.
        image.Write<uint16_t>(kVehicle + rec::kTrackPosition + 4, 1);
        image.Write<uint16_t>(kVehicle + rec::kTrackPosition + 6, 4);
        // Values high above their floors.
        image.Write<float>(kVehicle + 2432, 100.0f);
        image.Write<float>(kVehicle + 2428, 100.0f);

        fakes.BindBody(kCorrectSteering, [](PPCContext& c, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(c.r4), 0xFFFFFFFFu);
        });
        // The flags are copied at the moment of the step. Reading them after the update would miss
        // the first step's value, since the second steering correction sets the word again.
        fakes.BindBody(kStep, [this](PPCContext&, uint8_t* base) {
            flags_at_step.push_back(guest::load_be<uint32_t>(base, kInput));
        });
        // The point is taken from +16 of the track position as the call arrives, which shows that
        // it was moved before the update was asked and not after.
        fakes.BindBody(kTrackPositionUpdate, [this](PPCContext& c, uint8_t* base) {
            const uint32_t tp = static_cast<uint32_t>(c.r3);
            updates.emplace_back(tp, ReadPoint(base, tp + 16));
        });
        fakes.BindBody(kEngineTorque, [this](PPCContext& c, uint8_t*) { c.f1 = torque; });
        // Adds r4 to the second word of the pair at r3 and does no wrapping, so one step ahead of
        // (1, 4) is (1, 5). It changes the pair in place.
        fakes.BindBody(kNormalizePosition, [](PPCContext& c, uint8_t* base) {
            const uint32_t at = static_cast<uint32_t>(c.r3) + 2;
            guest::store_be<uint16_t>(base, at, static_cast<uint16_t>(guest::load_be<uint16_t>(base, at) + c.r4));
        });
        // Gives every position a place on the x axis: (1, 4) is slice 104 at x = 208 and (1, 5) is
        // slice 105 at x = 210 with the default step of 2. The lane in r4 does not affect the
        // point, so the lane is checked from the recorded calls.
        fakes.BindBody(kSlicePoint, [this](PPCContext& c, uint8_t* base) {
            const float slice = 100.0f * static_cast<float>(static_cast<int32_t>(c.r5)) +
                                static_cast<float>(static_cast<int32_t>(c.r6));
            WritePoint(base, static_cast<uint32_t>(c.r3), {slice_step * slice, 0.5f, 0.0f});
        });
        fakes.BindBody(kXAxis, [this](PPCContext& c, uint8_t* base) {
            WritePoint(base, static_cast<uint32_t>(c.r3), x_axis);
            guest::store_be<float>(base, static_cast<uint32_t>(c.r3) + 12, kOne);
        });
    }

    // Runs the whole update, in which the steps come first and the route part last. The car
    // address and the flag reach the route part; a car of 0 stands for no car entry.
    void Update(uint32_t index, uint32_t car, uint32_t flag) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.r4 = index;
        ctx.r5 = car;
        ctx.r6 = flag;
        sub_820C3020(ctx, image.base());
    }
    // Enters the route part directly with the address of the route state in r3, so a test can set
    // the state and the vehicle's fields without the two steps running in between.
    void RouteHeading(uint32_t car, uint32_t flag) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kState;
        ctx.r4 = kVehicle;
        ctx.r5 = car;
        ctx.r6 = flag;
        sub_820C23E8(ctx, image.base());
    }
    float State(uint32_t field) const { return image.Read<float>(kState + field); }
};

TEST(VehicleUpdate, StepsTwiceThenRelatesTheCarToTheRoute) {
    UpdateWorld world;
    world.Update(0x103, kCar, 1);  // only the low byte of the index counts
    std::vector<uint32_t> order;
    for (const RecordedCall& call : world.fakes.Calls()) {
        // Slice point and heading calls are left out of this list, so the expected order says
        // nothing about where they fall.
        for (uint32_t a : {kCorrectSteering, kStep, kTrackPositionUpdate, kNormalizePosition, kEngineTorque})
            if (call.address == a) order.push_back(a);
    }
    const uint32_t t = kTrackPositionUpdate;
    // Each sub-step is one correction, one step and five track position updates, for the body and
    // four wheels. Twice 7 calls plus the two of the route part make 16.
    EXPECT_EQ(order, (std::vector<uint32_t>{kCorrectSteering, kStep, t, t, t, t, t, kCorrectSteering, kStep, t, t, t,
                                            t, t, kNormalizePosition, kEngineTorque}));
    for (const RecordedCall& call : world.fakes.CallsTo(kCorrectSteering)) {
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kVehicle);
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), kInput);
    }
    for (const RecordedCall& call : world.fakes.CallsTo(kStep)) {
        EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), kVehicle);
        EXPECT_EQ(call.at_entry.f1, kStepLength);
    }
    // The steering correction sets every bit; each step sees 0x1, 0x2 and
    // 0x10000 cleared.
    EXPECT_EQ(world.flags_at_step, (std::vector<uint32_t>{0xFFFEFFFCu, 0xFFFEFFFCu}));
    const RecordedCall torque = world.fakes.CallsTo(kEngineTorque).at(0);
    EXPECT_EQ(static_cast<uint32_t>(torque.at_entry.r3), kVehicle);
}

TEST(VehicleUpdate, WithoutACarEntryTheEngineTorqueIsNotAsked) {
    UpdateWorld world;
    world.Update(3, 0, 1);
    // The steps do not depend on the car entry; only the torque question does.
    EXPECT_EQ(world.fakes.CallCount(kEngineTorque), 0u);
    EXPECT_EQ(world.fakes.CallCount(kStep), 2u);
}

TEST(VehicleUpdate, RecordsTheSpeedAndRoutePositionAsTheyStoodBeforeTheSteps) {
    UpdateWorld world;
    world.image.Write<float>(kVehicle + 48, 10.0f);
    // This step changes the speed to 40 and the position to (1, 9). Recording afterwards would
    // give 140 and 9, where the values from before the steps are 10 x 3.5 = 35 and 4.
    world.fakes.BindBody(kStep, [](PPCContext&, uint8_t* base) {
        guest::store_be<float>(base, kVehicle + 48, 40.0f);
        guest::store_be<uint16_t>(base, kVehicle + rec::kTrackPosition + 6, 9);
    });
    world.Update(3, 0, 0);
    EXPECT_EQ(world.State(rs::kSpeedKmh), 10.0f * kSpeedToKmh);
    EXPECT_EQ(world.image.Read<uint16_t>(kState + 4), 1u);
    EXPECT_EQ(world.image.Read<uint16_t>(kState + 6), 4u);
}

TEST(VehicleUpdateTrackPosition, MovesTheBodysAndEachWheelsPointThenUpdatesIt) {
    UpdateWorld world;
    // The body's track position and the four wheel contacts are treated as one run of five records
    // of 96 bytes, 480 in all, painted so that stray writes show.
    for (uint32_t i = 0; i < 96 * 5; ++i) world.image.Write<uint8_t>(kVehicle + rec::kTrackPosition + i, 0x5A);
    std::vector<std::pair<uint32_t, Vec3>> expected = {{kVehicle + rec::kTrackPosition, {211.0f, 0.5f, 3.0f}}};
    for (uint32_t w = 0; w < 4; ++w) {
        // Each wheel gets its own point, for instance (3, -4, 2.5) for wheel 2, so a mixed-up
        // wheel or contact index cannot pass unnoticed.
        const Vec3 p = {1.0f + w, -2.0f * w, 0.5f + w};
        WritePoint(world.image.base(), kVehicle + rec::kWheels + rec::kWheelStride * w + 44, p);
        expected.emplace_back(kVehicle + rec::kWheelContacts + 96 * w, p);
    }
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    sub_820C1D78(ctx, world.image.base());
    EXPECT_EQ(world.updates, expected);
    // Only the points' x, y and z change.
    for (uint32_t record = 0; record < 5; ++record) {
        const uint32_t at = kVehicle + rec::kTrackPosition + 96 * record;
        for (uint32_t i = 0; i < 96; ++i) {
            // Bytes 16 to 27 are the three floats of the point. The w from byte 28 on is compared
            // too and must still be 0x5A.
            if (i >= 16 && i < 28) continue;
            ASSERT_EQ(world.image.Read<uint8_t>(at + i), 0x5A) << "record " << record << " byte +" << i;
        }
    }
}

// One body placement beside the route and the frame expected from it. Since the route runs along
// +x, the distance along is a difference in x and the line point keeps z = 0.
struct FrameCase {
    const char* name;
    float slice_step;
    Vec3 body;
    float along;    // R +68
    Vec3 line;      // R +48
    float lateral;  // R +64, with the side factor where the body is on that side
};

class VehicleRouteFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(VehicleRouteFrame, GivesTheDirectionTheLinePointAndTheDistances) {
    const FrameCase& c = GetParam();
    UpdateWorld world;
    world.slice_step = c.slice_step;
    WritePoint(world.image.base(), kBody + 208, c.body);
    world.RouteHeading(0, 0);
    const Vec3 direction = ReadPoint(world.image.base(), kState + rs::kRouteDirection);
    EXPECT_FLOAT_EQ(direction[0], 1.0f);
    EXPECT_EQ(direction[1], 0.0f);
    EXPECT_EQ(direction[2], 0.0f);
    EXPECT_EQ(world.State(rs::kAlongDistance), c.along);
    EXPECT_EQ(ReadPoint(world.image.base(), kState + rs::kLinePoint), c.line);
    EXPECT_FLOAT_EQ(world.State(rs::kLateralDistance), c.lateral);
    // Lane 0 at the position and one step ahead; the vehicle's own track
    // position is not moved.
    std::vector<std::array<int64_t, 3>> slices;
    // Each entry is lane, then the two words of the position, as the slice point function was
    // given them.
    for (const RecordedCall& call : world.fakes.CallsTo(kSlicePoint))
        slices.push_back({static_cast<int64_t>(call.at_entry.r4), static_cast<int64_t>(call.at_entry.r5),
                          static_cast<int64_t>(call.at_entry.r6)});
    EXPECT_EQ(slices, (std::vector<std::array<int64_t, 3>>{{0, 1, 4}, {0, 1, 5}}));
    const RecordedCall ahead = world.fakes.CallsTo(kNormalizePosition).at(0);
    EXPECT_EQ(static_cast<int64_t>(ahead.at_entry.r4), 1);
    EXPECT_EQ(static_cast<int64_t>(ahead.at_entry.r5), -1);
    // The normalising fake steps its argument in place, so a 5 here would mean that the vehicle's
    // own position was passed instead of a copy.
    EXPECT_EQ(world.image.Read<uint16_t>(kVehicle + rec::kTrackPosition + 6), 4u);
}

// Slice 104 of lane 0 is at x = 208 (step 2) or 78 (step 0.75). The cross
// product's y is -2 z x the step: below the zero word (0.75) the body is on
// the side the factor applies to.
const FrameCase kFrameCases[] = {
    {"SideOfTheFactor", 2.0f, {211.0f, 0.5f, 3.0f}, 3.0f, {211.0f, 0.5f, 0.0f}, 3.0f * kSide},
    {"OtherSide", 2.0f, {211.0f, 0.5f, -3.0f}, 3.0f, {211.0f, 0.5f, 0.0f}, 3.0f},
    {"CrossBelowTheZeroWordButPositive", 2.0f, {209.0f, 0.5f, -0.25f}, 1.0f, {209.0f, 0.5f, 0.0f}, 0.25f * kSide},
    {"DirectionOfTheZeroWordsLength", 0.75f, {80.0f, 0.5f, 3.0f}, kZero, {78.75f, 0.5f, 0.0f}, 3.25f * kSide},
};
INSTANTIATE_TEST_SUITE_P(Cases, VehicleRouteFrame, testing::ValuesIn(kFrameCases),
                         [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST(VehicleWrongWay, TurnsOnBelowTheOnThresholdAndOffOnlyAboveTheOffThreshold) {
    UpdateWorld world;
    // The heading (cos t, 0.75, sin t) normalised: c = 0.8 cos t.
    const struct {
        float c;
        uint32_t flag;
    } steps[] = {{0.8f, 0}, {-0.5f, 0}, {-0.8f, 1}, {-0.5f, 1}, {-0.69f, 1}, {-0.2f, 0}, {-0.5f, 0}, {-0.75f, 1}};
    for (const auto& s : steps) {
        // The heading (cos t, 0.75, sin t) has length root(1 + 0.5625) = 1.25, so normalising
        // multiplies the cosine by 0.8. Dividing by 0.8 undoes that, and c can only be chosen from
        // -0.8 to 0.8.
        const float cos_t = s.c / 0.8f;
        // The max keeps the root from turning into NaN should rounding make 1 - cos² slightly
        // negative at the ends of the range.
        world.x_axis = {cos_t, 0.0f, std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t))};
        world.RouteHeading(0, 0);
        EXPECT_EQ(world.image.Read<uint32_t>(kState + rs::kWrongWay), s.flag) << "c " << s.c;
    }
}

TEST(VehicleWrongWay, TheHeadingsYIsTheZeroWordBeforeItIsNormalised) {
    UpdateWorld world;
    // The y of 0.866 must have no effect. With 0.75 in its place the length is about 0.901, and
    // the heading becomes about (0.555, 0.832, 0).
    world.x_axis = {0.5f, 0.866f, 0.0f};
    world.RouteHeading(0, 0);
    const RecordedCall x_axis = world.fakes.CallsTo(kXAxis).at(0);
    EXPECT_EQ(static_cast<uint32_t>(x_axis.at_entry.r4), kBody + 80);
    const float length = std::sqrt(0.25f + kZero * kZero);
    const Vec3 heading = ReadPoint(world.image.base(), kState + rs::kHeading);
    EXPECT_NEAR(heading[0], 0.5f / length, 1e-6f);
    EXPECT_NEAR(heading[1], kZero / length, 1e-6f);
    EXPECT_EQ(heading[2], 0.0f);
}

struct CounterCase {
    const char* name;
    uint32_t flag;
    float increase;
};

class VehicleDistanceCounters : public testing::TestWithParam<CounterCase> {};

TEST_P(VehicleDistanceCounters, RunOnlyWithTheFlag) {
    UpdateWorld world;
    world.image.Write<float>(kVehicle + 48, 10.0f);
    world.image.Write<float>(kState + rs::kCounter84, 100.0f);
    world.image.Write<float>(kState + rs::kCounter88, 200.0f);
    world.RouteHeading(0, GetParam().flag);
    // The starts of 100 and 200 differ, so the check also shows that each counter adds to its own
    // value and that neither is overwritten.
    EXPECT_EQ(world.State(rs::kCounter84), 100.0f + GetParam().increase);
    EXPECT_EQ(world.State(rs::kCounter88), 200.0f + GetParam().increase);
}

// 10 m/s: DSC x (DPT x 10) = 1.25.
const CounterCase kCounterCases[] = {{"Off", 0, 0.0f}, {"On", 1, 1.25f}, {"AnyNonZero", 0x80000000u, 1.25f}};
INSTANTIATE_TEST_SUITE_P(Cases, VehicleDistanceCounters, testing::ValuesIn(kCounterCases),
                         [](const testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

// This function hides the struct of the same name from here on, which is why the loop says auto.
// An unknown address is reported as a failure, and the 0 returned only lets the test run on.
float Constant(uint32_t address) {
    for (const auto& c : kLagConstants)
        if (c.address == address) return c.value;
    ADD_FAILURE() << "no constant at " << address;
    return 0.0f;
}

TEST(VehicleLaggedValues, FollowTheCarEntrysInputsAndGiveTheOutput) {
    UpdateWorld world;
    world.image.Write<int32_t>(kCar + 1656, 7);
    world.image.Write<int32_t>(kCar + 1664, -3);
    world.image.Write<float>(kVehicle + 2224, 3.0f);
    world.image.Write<float>(kVehicle + 4648, 1.5f);
    world.image.Write<float>(kVehicle + 2228, 0.75f);
    world.image.Write<float>(kState + rs::kLagged92, 0.5f);
    world.image.Write<float>(kState + rs::kLagged96, -0.25f);
    world.image.Write<float>(kState + rs::kOutputDivisor, 2.5f);
    world.torque = 40.0f;
    world.RouteHeading(kCar, 0);

    // The reference, in single precision with fused steps where they are fused.
    const float e = (7.0f - -3.0f) + Constant(0x82002CACu);
    const float b1 = (3.0f / 1.5f) * Constant(0x82002A0Cu);
    const float b5 = ((b1 * b1) * kScale) * kScale;
    const float l0 = Constant(0x82002578u), m0 = Constant(0x82002A20u);
    // A fused step rounds once, while a separate product and sum round twice. The results are
    // compared exactly, so replacing fmaf or regrouping the products can break the test by a last
    // bit.
    const float g1 = std::fmaf(e, Constant(0x82002CD0u), l0), g2 = std::fmaf(e, Constant(0x82002CCCu), l0);
    const float g3 = std::fmaf(b5, Constant(0x8200257Cu), m0), g4 = std::fmaf(b5, Constant(0x82001E8Cu), m0);
    // Each lagged value moves from its old value towards a target by a rate times the tick factor.
    // The first goes from 0.5 towards about 1.191 with rate 4.375 and ends near 2.012, past its
    // target.
    const float r92 = std::fmaf((g3 - 0.5f) * g1, kDistancePerTick, 0.5f);
    const float r96 = std::fmaf((g4 - -0.25f) * g2, kDistancePerTick, -0.25f);
    const float x = 0.75f;
    // For x = 0.75 the fused term is 0.5625 - 0.75 = -0.1875, so h is 0.9375.
    const float h = x - std::fmaf(x, x, -x);
    const float sq = std::sqrt(h * Constant(0x82002814u));
    const float v = std::sqrt(40.0f / 2.5f) * sq;
    // The new r96 enters here, not the -0.25 stored before the call, so the lagged value must be
    // updated before the output is made.
    const float r100 = ((Constant(0x82002BA4u) * v) * (Constant(0x820027A4u) - r96)) * kScale;
    EXPECT_EQ(world.State(rs::kLagged92), r92);
    EXPECT_EQ(world.State(rs::kLagged96), r96);
    EXPECT_EQ(world.State(rs::kOutput), r100);
    const RecordedCall torque = world.fakes.CallsTo(kEngineTorque).at(0);
    EXPECT_EQ(static_cast<uint32_t>(torque.at_entry.r3), kVehicle);
    EXPECT_EQ(torque.at_entry.f1, x);
}

TEST(VehicleLaggedValues, StayWithoutACarEntry) {
    UpdateWorld world;
    world.image.Write<float>(kState + rs::kLagged92, 0.5f);
    world.image.Write<float>(kState + rs::kLagged96, -0.25f);
    world.image.Write<float>(kState + rs::kOutput, 9.0f);
    // The flag is on here, so the test also shows that it drives the distance counters without
    // waking the lagged values.
    world.RouteHeading(0, 1);
    EXPECT_EQ(world.State(rs::kLagged92), 0.5f);
    EXPECT_EQ(world.State(rs::kLagged96), -0.25f);
    EXPECT_EQ(world.State(rs::kOutput), 9.0f);
    EXPECT_EQ(world.fakes.CallCount(kEngineTorque), 0u);
}

struct FloorCase {
    const char* name;
    float start2432, start2428;
    float brake;
    float expected2432, expected2428;
};

class VehicleFlooredValues : public testing::TestWithParam<FloorCase> {};

TEST_P(VehicleFlooredValues, AreLoweredButNeverLeftBelowTheirFloors) {
    const FloorCase& c = GetParam();
    UpdateWorld world;
    world.image.Write<float>(kVehicle + 48, 8.0f);      // d = 4
    world.image.Write<float>(kVehicle + 3540, 10.0f);   // g = (10 - 2) x 0.5 = 4
    world.image.Write<float>(kVehicle + 3544, 2.0f);
    world.image.Write<float>(kVehicle + 292, c.brake);  // k = 0.25 x 4 x 4 x brake x 0.5 = 2 brake
    // Without a car entry the lagged value is left as set here, so the lowering of +2428 is the
    // same 3 in every case.
    world.image.Write<float>(kState + rs::kLagged96, 2.0f);  // m = 3 x 2 x 0.5 = 3
    world.image.Write<float>(kVehicle + 2432, c.start2432);
    world.image.Write<float>(kVehicle + 2428, c.start2428);
    world.RouteHeading(0, 0);
    const float got2432 = world.image.Read<float>(kVehicle + 2432);
    // NaN compares unequal to everything, itself included, so EXPECT_EQ could not pass even for
    // the right result.
    if (std::isnan(c.expected2432)) {
        EXPECT_TRUE(std::isnan(got2432)) << got2432;
    } else {
        EXPECT_EQ(got2432, c.expected2432);
    }
    EXPECT_EQ(world.image.Read<float>(kVehicle + 2428), c.expected2428);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Per call +2432 loses 2 x brake and +2428 loses 3. So 5 would become 3 and stops at 4, while 7
// would become 4 and stops at 6. A NaN is not less than the floor, so it stays; +2428 does not use
// the brake and still gives 17.
const FloorCase kFloorCases[] = {
    {"LoweredAboveTheFloors", 20.0f, 20.0f, 1.0f, 18.0f, 17.0f},
    {"LoweredOntoTheFloors", 6.0f, 9.0f, 1.0f, 4.0f, 6.0f},
    {"CrossingTheFloorsStopsThere", 5.0f, 7.0f, 1.0f, kFloorOf2432, kFloorOf2428},
    {"BelowTheFloorsRaisedToThem", -50.0f, 1.0f, 0.0f, kFloorOf2432, kFloorOf2428},
    {"ANaNDifferenceIsStoredAsItIs", 20.0f, 20.0f, kNaN, kNaN, 17.0f},
};
INSTANTIATE_TEST_SUITE_P(Cases, VehicleFlooredValues, testing::ValuesIn(kFloorCases),
                         [](const testing::TestParamInfo<FloorCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
