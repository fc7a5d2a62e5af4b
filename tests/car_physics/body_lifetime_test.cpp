// The car body's creation, re-initialisation and removal, translated only:
// on the two test cars under plausible and scrambled title words, with the
// rigid body's own functions running and recording fakes for the allocator,
// the box shape, the collision world and the steps that fill the record
// afterwards. Then the group bits, the drag clamps, the order of the fills,
// the rebuild on the body the record has, the guards for a missing body, a
// failed allocation and a world with no object to give, and the removal.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "car_physics/body_lifetime.h"
#include "car_physics/flags.h"
#include "car_physics/car_data_layout.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "support/stand_in.h"
#include "body_callees.h"
#include "gearbox_fixture.h"
#include "test_cars.h"
#include "vehicle_accessors/flags.h"

// Callees the tests replace beside those of body_stand_ins.cpp: the
// vehicle's first body sample and the gearing set-up.
QEL_TEST_STAND_IN(820B13C8)
QEL_TEST_STAND_IN(820B4AA8)

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace v = car_physics::vehicle_record;
namespace vw = car_physics::vehicle_record::wheel;
namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;
namespace bl = car_physics::body_lifetime;
namespace rb = car_physics::rigid_body;
using test_cars::Car;

using namespace body_callees;
constexpr uint32_t kSyncFromBody = 0x820B13C8u;
constexpr uint32_t kSetUpGearing = 0x820B4AA8u;
constexpr uint32_t kUpdateWheelContacts = 0x820B4420u;

constexpr uint32_t kVehicle = kScratch + 0x10000;
// The car data starts where the record's kPhysicsSize bytes stop, so one loop over offsets from
// kVehicle can run through both. The eight-gear test does this.
constexpr uint32_t kCarData = kVehicle + v::kPhysicsSize;
// The spacing bounds how many allocations one fixture can hand out: sixteen blocks reach kObjects,
// and thirty-two objects reach kShapeVtable.
constexpr uint32_t kBlocks = kScratch + 0x20000;  // what the fake operator new hands out, 0x1000 apart
constexpr uint32_t kObjects = kScratch + 0x30000;  // what the fake world hands out, 0x400 apart
constexpr uint32_t kShapeVtable = kScratch + 0x38000;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;

// The offset is ORed in, so each marked word names its place: +2288 holds 0x5EED08F0. A word that
// moved or was replaced then shows in a failed comparison.
constexpr uint32_t kGearingMark = 0x5EED0000u;  // what the fake gearing writes into +2288 to +2324

float K(const GuestImage& image, uint32_t address) { return image.Read<float>(address); }
// The product and sum are formed in one fused step in double and then rounded to float. Writing a
// * b + c in float would round the product first and could differ in the last bit, which the exact
// comparisons below would report.
float Fma(float a, float b, float c) {
    return static_cast<float>(std::fma(static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)));
}

// Shared state for the tests: one guest image, the fakes bound to it, and counters that decide
// which address the fake allocator and world give next. The helpers load the argument registers
// and call the translated functions directly.
class BodyLifetime : public testing::Test {
protected:
    // Rebuilds the constants, the vehicle record and the car data, and may be called again within
    // one test. It does not reset blocks_given_ or objects_given_, so a second Create gets fresh
    // addresses unless the test sets them back to 0. The fakes are bound on the first call and
    // stay bound.
    void Prepare(const Car& car, ConstantSet set) {
        test_cars::WriteCarConstants(image_, set);
        double f1 = 0;
        car_physics::VehicleConstruct(image_.base(), kVehicle, kEntryR1 - car_physics::kVehicleConstructFrame, &f1);
        test_cars::BuildCarData(image_, kCarData, car);
        // Slot 0 of the fake table holds the destructor's address. The box shape fake stores this
        // table's address in the shape's first word, so a virtual call through the shape arrives
        // at the recorded fake.
        image_.Write<uint32_t>(kShapeVtable, kShapeDestructor);
        if (!bound_) BindFakes();
        bound_ = true;
    }

    void BindFakes() {
        // The call's index from 0 picks the address: the first block is kBlocks, the second
        // kBlocks + 0x1000. A call told to fail still raises the count, so later indexes stay in
        // step. Blocks are never reused, because the fake for kFree does nothing with them.
        fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = fail_next_new_ == static_cast<int>(blocks_given_) ? 0 : kBlocks + 0x1000 * blocks_given_;
            ++blocks_given_;
        });
        // Only the table word is written, and r3 is left as it came, so the caller gets the
        // shape's own address back as the result.
        fakes_.BindBody(kBoxShape, [this](PPCContext& ctx, uint8_t*) {
            image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r3), kShapeVtable);
        });
        // Keeps the body, shape and value in the object so that the tests can read them back. The
        // refusal returns before the counter moves, so it uses up no object address.
        fakes_.BindBody(kAddObject, [this](PPCContext& ctx, uint8_t*) {
            if (no_free_object_) {
                ctx.r3 = 0;
                return;
            }
            const uint32_t object = kObjects + 0x400 * objects_given_++;
            image_.Write<uint32_t>(object + 16, static_cast<uint32_t>(ctx.r3));
            image_.Write<uint32_t>(object + 20, static_cast<uint32_t>(ctx.r4));
            image_.Write<uint32_t>(object + 244, static_cast<uint32_t>(ctx.r5));
            // The four group words start as a non-zero pattern, so a set-up that failed to clear
            // or overwrite one of them would leave visible bits behind.
            for (uint32_t offset : {248u, 252u, 256u, 260u}) image_.Write<uint32_t>(object + offset, 0xA5A5A5A5u);
            ctx.r3 = object;
        });
        // Adding ORs r4 into +248, and the removal below clears r4's bits there. From 0xA5A5A5A5,
        // removing 0xFFFFFFFF gives 0, and adding 0x07000007 then gives exactly 0x07000007. In the
        // opposite order the word would end as 0.
        fakes_.BindBody(kAddGroups, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t at = static_cast<uint32_t>(ctx.r3) + 248;
            image_.Write<uint32_t>(at, image_.Read<uint32_t>(at) | static_cast<uint32_t>(ctx.r4));
        });
        fakes_.BindBody(kRemoveGroups, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t at = static_cast<uint32_t>(ctx.r3) + 248;
            image_.Write<uint32_t>(at, image_.Read<uint32_t>(at) & ~static_cast<uint32_t>(ctx.r4));
        });
        fakes_.BindBody(kRemoveObject);
        fakes_.BindBody(kFree);
        fakes_.BindBody(kEmptyDestructor);
        // r4 is a pointer, not the value itself, so the fake reads through it. The last test in
        // this file checks the translated function for the same effect.
        fakes_.BindBody(kSetWord48, [this](PPCContext& ctx, uint8_t*) {
            image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 48,
                                   image_.Read<uint32_t>(static_cast<uint32_t>(ctx.r4)));
        });
        fakes_.BindBody(kSetUpGearing, [this](PPCContext& ctx, uint8_t* base) {
            // This path neither takes the snapshot nor writes marks, so at_gearing_ keeps whatever
            // an earlier fake call left in it.
            if (real_gearing_) {
                __real_sub_820B4AA8(ctx, base);
                return;
            }
            // The snapshot is taken before the marks are written, so it shows the record as the
            // set-up left it for the gearing. Clearing first means it describes the latest call
            // alone.
            at_gearing_.clear();
            for (uint32_t offset = v::kWheels; offset < 2348; offset += 4)
                at_gearing_.push_back(image_.Read<uint32_t>(kVehicle + offset));
            // The marks run through +2336 because the single-ratio case reads +2328 and +2336 as
            // inputs. Read as floats they are large but finite, so their sum can still be
            // compared.
            for (uint32_t offset = 2288; offset <= 2336; offset += 4)
                image_.Write<uint32_t>(kVehicle + offset, kGearingMark | offset);
        });
        fakes_.BindBody(kSyncFromBody);
        fakes_.Bind(kUpdateWheelContacts);
        fakes_.Bind(kShapeDestructor);
    }

    PPCContext CreateCall(uint32_t mode, uint32_t value) const {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kVehicle;
        ctx.r4 = kCarData;
        // With the upper bits set, mode 0 arrives as 0xFFFFFF00. Code that tested the whole
        // register would take it for non-zero, and the check that the automatic gearbox byte is 0
        // would fail.
        ctx.r5 = 0xFFFFFF00u | mode;  // only the low byte counts
        ctx.r6 = value;
        return ctx;
    }
    void Create(uint32_t mode = 1, uint32_t value = 7) {
        PPCContext ctx = CreateCall(mode, value);
        sub_820B5670(ctx, image_.base());
    }
    // The rebuild takes the group value in r5, where creation takes the mode, and it has no mode
    // argument.
    void Reset(uint32_t value = 7) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kVehicle;
        ctx.r4 = kCarData;
        ctx.r5 = value;
        sub_820B5B08(ctx, image_.base());
    }
    void Destroy() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kVehicle;
        sub_820B0E70(ctx, image_.base());
    }

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t VW(uint32_t offset) const { return W(kVehicle + offset); }
    float VF(uint32_t offset) const { return image_.Read<float>(kVehicle + offset); }
    float CF(uint32_t offset) const { return image_.Read<float>(kCarData + offset); }
    // Returns the history since the fakes were bound, not just the last operation. A test that
    // wants a later step alone notes the call count first and slices from there.
    std::vector<uint32_t> CallOrder() const {
        std::vector<uint32_t> order;
        for (const auto& call : fakes_.Calls()) order.push_back(call.address);
        return order;
    }
    // The size is r3 as it was on entry. The fake overwrites r3 with the block's address, so the
    // register after the call would not do.
    std::vector<uint32_t> NewSizes() const {
        std::vector<uint32_t> sizes;
        for (const auto& call : fakes_.CallsTo(kOperatorNew)) sizes.push_back(static_cast<uint32_t>(call.at_entry.r3));
        return sizes;
    }

    // The image must stay declared before the fakes: members are built in declaration order, and
    // fakes_ takes image_ in its initialiser.
    GuestImage image_;
    FakeCallees fakes_{image_};
    uint32_t blocks_given_ = 0;
    uint32_t objects_given_ = 0;
    // Counted from 0 over the fixture's life, not from the moment it is set. The default of -1
    // matches no call.
    int fail_next_new_ = -1;  // which operator new call answers 0
    bool no_free_object_ = false;
    bool bound_ = false;
    std::vector<uint32_t> at_gearing_;  // +416 to +2347 as the gearing found them
    bool real_gearing_ = false;          // the gearing set-up itself instead of its fake
};

// ---------------------------------------------------------------------------
// Creation on both cars, both constant sets, the accessors' switch either way.

using CreateCase = std::tuple<const Car*, ConstantSet, bool>;

class CreateBody : public BodyLifetime, public testing::WithParamInterface<CreateCase> {};

TEST_P(CreateBody, SetsUpTheBodyShapeAndObjectAndDerivesTheFields) {
    const auto [car, set, accessors] = GetParam();
    // The expectations below do not depend on this switch, so both settings must leave the same
    // record.
    ScopedSwitch accessor_switch{FLAGS_native_vehicle_accessors_storage_(), accessors};
    Prepare(*car, set);
    Create(/*mode=*/0, /*value=*/7);

    // These addresses hold because the fixture is new: the first operator new call is for the
    // body, the second for the shape, and no object has been given yet.
    const uint32_t body = kBlocks, shape = kBlocks + 0x1000, object = kObjects;
    EXPECT_EQ(NewSizes(), (std::vector<uint32_t>{bl::kBodyBlockSize, bl::kShapeBlockSize}));
    // The order carries the dependencies: the body and shape exist before the object that takes
    // both, old groups go before new ones are added, and the gearing runs before the body sample
    // and the wheel contacts.
    EXPECT_EQ(CallOrder(), (std::vector<uint32_t>{kOperatorNew, kSetWord48, kOperatorNew, kBoxShape, kAddObject,
                                                  kRemoveGroups, kAddGroups, kSetUpGearing, kSyncFromBody,
                                                  kUpdateWheelContacts}));
    EXPECT_EQ(VW(v::kBody), body);
    EXPECT_EQ(VW(v::kShape), shape);
    EXPECT_EQ(VW(v::kCollisionObject), object);
    EXPECT_EQ(VW(v::kCarData), kCarData);
    EXPECT_EQ(image_.Read<uint8_t>(kVehicle + v::kResetMark), 1u);

    // The wheels' links: 0 and 1 to axle 0 and the front parameters, 2 and 3
    // to axle 1 and the rear.
    for (uint32_t w = 0; w < 4; ++w) {
        // Integer division pairs the wheels: 0 and 1 give axle 0, 2 and 3 give axle 1.
        EXPECT_EQ(VW(v::kWheelAxle + 4 * w), kVehicle + v::Axle(w / 2)) << w;
        EXPECT_EQ(VW(v::kWheelAxleData + 4 * w), kCarData + (w < 2 ? cd::kFrontAxle : cd::kRearAxle)) << w;
    }

    // The body, through its own functions.
    const float wheel_masses = CF(cd::kFrontAxle + ax::kWheelMass) + CF(cd::kRearAxle + ax::kWheelMass);
    // The body mass is added to the scaled wheel masses in a single fused step. The next check
    // compares bit patterns, so even a last-bit difference fails.
    const float total = Fma(wheel_masses, K(image_, bl::kWheelMassScale), CF(cd::kBodyMass));
    EXPECT_EQ(std::bit_cast<uint32_t>(VF(v::kTotalMass)), std::bit_cast<uint32_t>(total));
    EXPECT_EQ(image_.Read<float>(body + rb::kMass), total);
    EXPECT_EQ(W(body + rb::kMaxSpeed), W(bl::kSpeedLimit));
    EXPECT_EQ(W(body + rb::kMaxAngularSpeed), W(bl::kAngularLimit));
    EXPECT_EQ(ReadWords4(image_, body + rb::kGravity)[1], W(bl::kGravityY));
    // The setter is handed the address of the speed limit word, so r4 is compared with the
    // constant's address and not with what is stored there.
    const PPCContext body_call = fakes_.CallsTo(kSetWord48).at(0).at_entry;
    EXPECT_EQ(static_cast<uint32_t>(body_call.r3), body);
    EXPECT_EQ(static_cast<uint32_t>(body_call.r4), bl::kSpeedLimit);

    // The shape from the car data's two vectors, its four words.
    const PPCContext shape_call = fakes_.CallsTo(kBoxShape).at(0).at_entry;
    EXPECT_EQ(shape_call.r3, shape);
    EXPECT_EQ(shape_call.r4, kCarData + cd::kVector1760);
    EXPECT_EQ(shape_call.r5, kCarData + cd::kVector1776);
    const uint32_t v1792 = W(kCarData + cd::kValue1792), v1796 = W(kCarData + cd::kValue1796);
    EXPECT_EQ(ReadWords4(image_, shape + 16), (Words4{v1792, v1796, v1792, v1796}));

    // The object: taken for the body and shape with the value, its size, its
    // +224 word and its groups.
    const PPCContext add_call = fakes_.CallsTo(kAddObject).at(0).at_entry;
    EXPECT_EQ(add_call.r3, body);
    EXPECT_EQ(add_call.r4, shape);
    EXPECT_EQ(add_call.r5, 7u);
    EXPECT_EQ(ReadWords4(image_, object + 208), (Words4{W(kOneWord), W(bl::kSizeY), W(kOneWord), W(kZeroWord)}));
    EXPECT_EQ(W(object + 224), W(bl::kObjectWord224));
    // This all-ones removal is what clears the fake's 0xA5A5A5A5 from +248. The words at +252,
    // +256 and +260 are not touched by the group fakes, so the set-up itself must store them.
    EXPECT_EQ(fakes_.CallsTo(kRemoveGroups).at(0).at_entry.r4, 0xFFFFFFFFu);
    EXPECT_EQ(W(object + 248), 0x07000007u);
    EXPECT_EQ(W(object + 252), 0u);
    EXPECT_EQ(W(object + 256), 0x07000007u);
    EXPECT_EQ(W(object + 260), 0x07000007u);

    // Controls, wheels and axles.
    for (uint32_t field : {v::kSteering, v::kThrottle, v::kBrake, v::kHandbrake, v::kSteerAngle, v::kSteerAngleSmoothed})
        EXPECT_EQ(VW(field), W(kZeroWord)) << field;
    EXPECT_EQ(image_.Read<uint8_t>(kVehicle + v::kAirborneCentreOfMass), 0u);
    EXPECT_EQ(image_.Read<uint8_t>(kVehicle + v::kSteeringSet), 0u);
    for (uint32_t w = 0; w < 4; ++w) {
        EXPECT_EQ(VW(v::Wheel(w) + vw::kWheel228), W(kOneWord)) << w;
        EXPECT_EQ(VW(v::Wheel(w) + vw::kTireWear), W(kZeroWord)) << w;
        EXPECT_EQ(VW(v::Wheel(w) + 204), 0u) << w;
    }
    // The axle fields come in pairs 128 bytes apart: +1984 with +2112, +2000 with +2128 and +1988
    // with +2116. The first of each pair belongs to the front axle and the second to the rear.
    EXPECT_EQ(VW(1984), W(kOneWord));
    EXPECT_EQ(VW(2112), W(kOneWord));
    EXPECT_EQ(VW(2000), W(kCarData + cd::kFrontAntilockAllowance));
    EXPECT_EQ(VW(2128), W(kCarData + cd::kRearAntilockAllowance));

    // Derived values.
    const float mass_scale = K(image_, bl::kMassScale);
    // The grouping matters, not just the factors: each product is rounded to float before the
    // next, so multiplying by mass_scale earlier could change the last bit.
    EXPECT_EQ(VF(v::kValue2968), (CF(cd::kMassFactor1836) * total) * mass_scale);
    EXPECT_EQ(VF(v::kValue2972), (total * CF(cd::kMassFactor1840)) * mass_scale);
    const float one = K(image_, kOneWord), zero = K(image_, kZeroWord);
    const float loads = CF(cd::kFrontAxle + ax::kTireLoadScale) + CF(cd::kRearAxle + ax::kTireLoadScale);
    // q is the scaled load less the one word, again fused. It is shared by both drag terms, which
    // differ only in the factor divided by it.
    const float q = Fma(loads * total, K(image_, bl::kLoadScale), -one);
    for (const auto& [drag, factor] : {std::pair{v::kDrag2976, cd::kMassFactor1836}, std::pair{v::kDrag2980, cd::kMassFactor1840}}) {
        float expected = std::fabs(CF(factor) / q);
        if (expected < zero) expected = zero;
        else if (expected > one) expected = one;
        EXPECT_EQ(VF(drag), expected) << drag;
    }
    EXPECT_EQ(image_.Read<uint8_t>(kVehicle + v::kAutomaticGearbox), 0u);
    EXPECT_EQ(VW(v::kDriveLayout), car->drive_layout);
    EXPECT_EQ(VW(1988), W(kCarData + cd::kFrontTorqueShare));
    EXPECT_EQ(VF(2116), one - CF(cd::kFrontTorqueShare));
    // Both values start from the one word and move by a multiple of d: +2936 goes up by d times
    // the kHalf word, +2940 goes down by d times the kSizeY word. The negated fused form keeps
    // that second result to the same rounding.
    const float d = one - CF(cd::kValue1832);
    EXPECT_EQ(VF(v::kValue2936), Fma(d, K(image_, bl::kHalf), one));
    EXPECT_EQ(VF(v::kValue2940), -Fma(d, K(image_, bl::kSizeY), -one));

    // One fixed ratio: its drivetrain words replace the gearing's; otherwise
    // the gearing's stay.
    if (car->gear_count == 1) {
        // The ratio and efficiency are read 4 bytes into their tables, which is entry 1, so a
        // single-gear car does not use entry 0. These words must be stored after the gearing runs,
        // or its marks would cover them.
        EXPECT_EQ(VW(2288), W(kCarData + cd::kGearRatios + 4));
        EXPECT_EQ(VF(2304), std::fabs(CF(cd::kGearRatios + 4) * CF(cd::kFinalDrive)));
        EXPECT_EQ(VF(2308), CF(cd::kEfficiencyScale) * CF(cd::kGearEfficiencies + 4));
        EXPECT_EQ(VF(2312), VF(2336) + VF(2328));
        EXPECT_EQ(VW(v::kGearValue2320), W(kZeroWord));
        EXPECT_EQ(VW(v::kGearValue2324), VW(2328));
    } else {
        for (uint32_t offset : {2288u, 2304u, 2308u, 2312u, 2320u, 2324u})
            EXPECT_EQ(VW(offset), kGearingMark | offset) << offset;
    }
}

// Two cars, two constant sets and two switch settings make eight cases. The name is built from the
// three values, so a failure tells which combination broke.
INSTANTIATE_TEST_SUITE_P(Cars, CreateBody,
                         testing::Combine(testing::Values(&test_cars::kSaloon, &test_cars::kKart),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<CreateCase>& info) {
                             return std::string(std::get<0>(info.param)->name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled") +
                                    (std::get<2>(info.param) ? "Setters" : "Stores");
                         });

// The two cars give different records: the builder's data reaches the body.
TEST_F(BodyLifetime, TheTwoTestCarsGiveDistinctBodies) {
    Prepare(test_cars::kSaloon, ConstantSet::kPlausible);
    Create();
    const float saloon_mass = VF(v::kTotalMass);
    const uint32_t saloon_drag = VW(v::kDrag2976);
    Prepare(test_cars::kKart, ConstantSet::kPlausible);
    Create();
    EXPECT_NE(VF(v::kTotalMass), saloon_mass);
    EXPECT_NE(VW(v::kDrag2976), saloon_drag);
    EXPECT_EQ(VF(v::kDrag2976), K(image_, kOneWord)) << "the kart's drag term is clamped to the one word";
}

// ---------------------------------------------------------------------------
// Group bits: value | 0x07000000 in the groups and both masks; bit 24 of +252 clear.

class GroupBits : public BodyLifetime, public testing::WithParamInterface<uint32_t> {};

// The raw value stays at +244, while +248, +256 and +260 hold it with the vehicle groups added.
TEST_P(GroupBits, AreTheValueWithTheVehicleGroups) {
    const uint32_t value = GetParam();
    Prepare(test_cars::kSaloon, ConstantSet::kPlausible);
    Create(1, value);
    const uint32_t object = kObjects;
    EXPECT_EQ(fakes_.CallsTo(kAddGroups).at(0).at_entry.r4, value | 0x07000000u);
    EXPECT_EQ(W(object + 244), value);
    EXPECT_EQ(W(object + 256), value | 0x07000000u);
    EXPECT_EQ(W(object + 260), value | 0x07000000u);
    EXPECT_EQ(W(object + 252), 0u);
    EXPECT_EQ(W(object + 248), value | 0x07000000u);
}

// The last value already has bit 24 set, which tells OR from addition: 0x01FFFFFF | 0x07000000 is
// 0x07FFFFFF, where a sum would give 0x08FFFFFF. The value 0 leaves just the vehicle groups.
INSTANTIATE_TEST_SUITE_P(Values, GroupBits, testing::Values(7u, 0u, 0x80000001u, 0x01FFFFFFu));

// ---------------------------------------------------------------------------
// Drag clamps: |factor / q| below the zero word becomes it, above the one
// word becomes that, a NaN stays.

struct DragCase {
    const char* name;
    float one, zero, factor;
    enum Outcome { kZero, kOne, kRaw, kNaN } outcome;
};

class DragClamp : public BodyLifetime, public testing::WithParamInterface<DragCase> {};

TEST_P(DragClamp, KeepsTheTermBetweenTheZeroAndTheOneWord) {
    const DragCase& c = GetParam();
    // The overrides have to follow Prepare, which writes the constants and car data itself, and
    // come before Create, which reads them.
    Prepare(test_cars::kSaloon, ConstantSet::kPlausible);
    WriteK(image_, kOneWord, c.one);
    WriteK(image_, kZeroWord, c.zero);
    // q from the car data so that the factor alone decides: factor 1 gives 1/q.
    image_.Write<float>(kCarData + cd::kMassFactor1836, c.factor);
    Create();
    const float total = VF(v::kTotalMass);
    const float loads = CF(cd::kFrontAxle + ax::kTireLoadScale) + CF(cd::kRearAxle + ax::kTireLoadScale);
    // q is rebuilt from the case's own one word, because that word is both the amount subtracted
    // and the upper clamp.
    const float q = Fma(loads * total, K(image_, bl::kLoadScale), -c.one);
    const float drag = VF(v::kDrag2976);
    switch (c.outcome) {
        case DragCase::kZero: EXPECT_EQ(drag, c.zero); break;
        case DragCase::kOne: EXPECT_EQ(drag, c.one); break;
        case DragCase::kRaw:
            // The two bounds checked after this guard the table itself: they show that a case
            // marked raw really falls inside the clamps and was not clamped to an equal value.
            EXPECT_EQ(drag, std::fabs(c.factor / q));
            EXPECT_GE(drag, c.zero);
            EXPECT_LE(drag, c.one);
            break;
        case DragCase::kNaN: EXPECT_TRUE(std::isnan(drag)); break;
    }
    // An equality check cannot see a negative zero, since -0 equals 0. This looks at the sign bit
    // itself, and applies to the NaN case too.
    EXPECT_FALSE(std::signbit(drag)) << "never negative";
}

// The table relies on the saloon's |q| lying between 2400 and 1000000, so changing that car's
// masses or load scales can move a case. An absolute value is never below 0, so reaching the lower
// clamp takes a positive zero word: 24 / |q| is at most 0.01, below 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragClamp,
    testing::Values(DragCase{"Inside", 1.0f, 0.0f, 2400.0f, DragCase::kRaw},
                    DragCase{"NegativeFactorInside", 1.0f, 0.0f, -2400.0f, DragCase::kRaw},
                    DragCase{"AboveTheOneWord", 1.0f, 0.0f, 1.0e6f, DragCase::kOne},
                    DragCase{"BelowAPositiveZeroWord", 1.0f, 0.5f, 24.0f, DragCase::kZero},
                    DragCase{"ZeroFactor", 1.0f, 0.0f, 0.0f, DragCase::kRaw},
                    DragCase{"NaNFactor", 1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), DragCase::kNaN}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The fills: the wheel and axle blocks and +2204 to +2347 are zero when the
// gearing runs, but for the wheels' and axles' starting words.

TEST_F(BodyLifetime, TheBlocksAreZeroedBeforeTheGearingSampleAndProbes) {
    Prepare(test_cars::kKart, ConstantSet::kScrambled);
    // Poison goes in after Prepare, so a zero in the snapshot must have come from Create and not
    // from the constructor. The offset in the low bits names any word left unfilled.
    for (uint32_t offset = v::kWheels; offset < 2348; offset += 4) image_.Write<uint32_t>(kVehicle + offset, 0xBAD00000u | offset);
    Create();
    ASSERT_FALSE(at_gearing_.empty());
    for (uint32_t offset = v::kWheels; offset < 2348; offset += 4) {
        // The snapshot starts at kWheels, one entry a word, so +416 is entry 0 and +420 is entry
        // 1.
        const uint32_t found = at_gearing_[(offset - v::kWheels) / 4];
        if (offset >= 2144 && offset < 2204) continue;  // the links and the reset's words between the fills
        // Zero is also expected at +1988, +2000, +2116 and +2128, where the creation test finds
        // torque shares and antilock allowances once Create has returned.
        uint32_t expected = 0;
        if (offset < v::kAxles) {
            // The remainder folds the four wheel blocks onto one, so the two starting words are
            // checked at the same place in each.
            const uint32_t in_wheel = (offset - v::kWheels) % v::kWheelSize;
            if (in_wheel == vw::kWheel228) expected = W(kOneWord);
            if (in_wheel == vw::kTireWear) expected = W(kZeroWord);
        } else if (offset == 1984 || offset == 2112) {
            expected = W(kOneWord);
        } else if (offset == 2248) {
            expected = 0x00010000u;  // automatic_gearbox (+2249) = the mode's low byte, set just before
        }
        EXPECT_EQ(found, expected) << "+" << offset;
    }
}

// ---------------------------------------------------------------------------
// An eight-gear car's body with the gearing set-up itself: the same words
// with the set-up native or translated, its top shift point written over
// +2664 (the surface tables' ready byte) in both.

TEST_F(BodyLifetime, AnEightGearCarsBodyIsTheSameWithTheGearingInEitherForm) {
    constexpr uint32_t kCreateBodyFrame = 160;  // the translated set-up's frame
    // The address follows the stack downwards: the entry pointer, less the set-up's frame, less
    // the gearing's own. If either frame size changes, the four stack words compared below are
    // read from the wrong place.
    constexpr uint32_t kGearingScratch = kEntryR1 - kCreateBodyFrame - car_physics::gearbox::kSetUpGearingFrame;
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        std::vector<uint32_t> words[2];
        for (const bool native : {false, true}) {
            Prepare(test_cars::kSaloon, set);
            gearbox_fixture::WriteGearboxConstants(image_, set);
            // Has to come after Prepare, which writes the saloon's own car data anew on each pass.
            gearbox_fixture::WriteGearTables(image_, kCarData, 8);
            // Both runs must be given the same addresses. Otherwise the pointers stored in the
            // record and the object would differ between the two forms and fail the word
            // comparison.
            blocks_given_ = objects_given_ = 0;
            real_gearing_ = true;
            ScopedSwitch physics_switch{FLAGS_native_car_physics_storage_(), native};
            Create(/*mode=*/0, /*value=*/7);
            real_gearing_ = false;
            std::vector<uint32_t>& seen = words[native ? 1 : 0];
            // The compared words are, in order, the record with 1856 bytes of car data, 0x800
            // words for two blocks, 0x100 words for one object, and four stack words. A failing
            // index can be placed by that layout.
            for (uint32_t k = 0; k < v::kPhysicsSize + 1856; k += 4) seen.push_back(VW(k));
            for (uint32_t k = 0; k < 0x2000; k += 4) seen.push_back(W(kBlocks + k));
            for (uint32_t k = 0; k < 0x400; k += 4) seen.push_back(W(kObjects + k));
            // The set-up's conversion words and the torque lookup's below them.
            for (uint32_t k : {80u, 84u}) seen.push_back(W(kGearingScratch + k));
            for (uint32_t k : {16u, 12u}) seen.push_back(W(kGearingScratch - k));
            // The reciprocal is rounded to float before it is multiplied. Dividing the speed limit
            // by the radius directly would round once and might not give the same bits.
            const float inv = image_.Read<float>(kOneWord) / VF(car_physics::gearbox::kDrivenWheelRadius);
            EXPECT_EQ(VW(2664), std::bit_cast<uint32_t>(K(image_, bl::kSpeedLimit) * inv));
        }
        // The sizes are asserted first, because the loop uses one length to index both lists.
        ASSERT_EQ(words[0].size(), words[1].size());
        for (size_t k = 0; k < words[0].size(); ++k) EXPECT_EQ(words[0][k], words[1][k]) << "word " << k;
    }
}

// ---------------------------------------------------------------------------
// Rebuilding keeps the body and takes a new shape and object.

TEST_F(BodyLifetime, ResetBodyKeepsTheBodyAndTakesANewShapeAndObject) {
    Prepare(test_cars::kSaloon, ConstantSet::kScrambled);
    Create(0, 7);
    // Non-zero values are planted so that the later comparison with the zero vector shows the
    // rebuild cleared them.
    WriteWords4(image_, kVehicle + v::kVector352, {1, 2, 3, 4});
    WriteWords4(image_, kVehicle + v::kGroundVelocity, {5, 6, 7, 8});
    const uint32_t body = VW(v::kBody), old_shape = VW(v::kShape), old_object = VW(v::kCollisionObject);
    const auto before = fakes_.Calls().size();

    Reset(0x30);
    std::vector<uint32_t> order;
    const auto calls = fakes_.Calls();
    for (size_t i = before; i < calls.size(); ++i) order.push_back(calls[i].address);
    // No body allocation appears, just the setter on the existing body. The old object is removed
    // before its shape is destroyed, so the world never holds an object whose shape is gone, and
    // the new shape is allocated after both.
    EXPECT_EQ(order, (std::vector<uint32_t>{kSetWord48, kRemoveObject, kShapeDestructor, kOperatorNew, kBoxShape,
                                            kAddObject, kRemoveGroups, kAddGroups, kSetUpGearing, kSyncFromBody,
                                            kUpdateWheelContacts}));
    EXPECT_EQ(NewSizes(), (std::vector<uint32_t>{bl::kBodyBlockSize, bl::kShapeBlockSize, bl::kShapeBlockSize}));
    EXPECT_EQ(fakes_.CallsTo(kRemoveObject).at(0).at_entry.r3, old_object);
    EXPECT_EQ(fakes_.CallsTo(kShapeDestructor).at(0).at_entry.r3, old_shape);
    EXPECT_EQ(fakes_.CallsTo(kShapeDestructor).at(0).at_entry.r4, 1u);
    EXPECT_EQ(VW(v::kBody), body);
    EXPECT_NE(VW(v::kShape), old_shape);
    EXPECT_NE(VW(v::kCollisionObject), old_object);
    // The fake world's second object, one step of 0x400 past the first. Its mask is the new value
    // with the vehicle groups: 0x30 | 0x07000000 = 0x07000030.
    EXPECT_EQ(VW(v::kCollisionObject), kObjects + 0x400);
    EXPECT_EQ(fakes_.CallsTo(kAddObject).at(1).at_entry.r3, body);
    EXPECT_EQ(W(kObjects + 0x400 + 256), 0x07000030u);
    // The record was created with mode 0, so this byte went from 0 to 1: a rebuild sets it
    // whatever creation chose.
    EXPECT_EQ(image_.Read<uint8_t>(kVehicle + v::kAutomaticGearbox), 1u);
    EXPECT_EQ(ReadWords4(image_, kVehicle + v::kVector352), ReadWords4(image_, kZeroVector));
    EXPECT_EQ(ReadWords4(image_, kVehicle + v::kGroundVelocity), ReadWords4(image_, kZeroVector));
    EXPECT_EQ(VW(v::kCarData), kCarData);
}

// Both set-ups give their caller back the registers they save (r28 to r31)
// and its stack pointer, whatever the car and the words: the object size they
// build on their frame once overlapped r28's save slot.
TEST_F(BodyLifetime, CreateAndResetGiveTheCallerBackItsSavedRegisters) {
    Prepare(test_cars::kSaloon, ConstantSet::kPlausible);
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "ResetBody" : "CreateBody");
        PPCContext ctx = CreateCall(1, 7);
        // r5 held the mode for creation and must now hold the group value. The second pass
        // rebuilds the record that the first pass created.
        if (reset) ctx.r5 = 7;
        // Each register from r14 to r31, the range a PowerPC callee must preserve, gets its own
        // number, so two swapped registers show up. The non-zero upper half catches a restore of
        // 32 bits where 64 are needed.
        for (int r = 14; r < 32; ++r) ctx.gpr(r) = 0xA5A50000C0DE0000ull | static_cast<uint64_t>(r);
        const PPCContext before = ctx;
        (reset ? sub_820B5B08 : sub_820B5670)(ctx, image_.base());
        for (int r = 14; r < 32; ++r) EXPECT_EQ(ctx.gpr(r), before.gpr(r)) << "r" << r;
        EXPECT_EQ(ctx.r1, before.r1);
    }
}

// ---------------------------------------------------------------------------
// Guards.

TEST_F(BodyLifetime, ResetBodyWithoutABodyLogsOnceAndAllocatesOne) {
    const std::string log = LogOfAChild("QEL_BODY_LIFETIME_LOG", "body_lifetime", [this] {
        Prepare(test_cars::kKart, ConstantSet::kPlausible);
        Reset();
        EXPECT_EQ(VW(v::kBody), kBlocks);
        EXPECT_EQ(VW(v::kShape), kBlocks + 0x1000);
        EXPECT_EQ(NewSizes(), (std::vector<uint32_t>{bl::kBodyBlockSize, bl::kShapeBlockSize}));
        EXPECT_TRUE(fakes_.CallsTo(kRemoveObject).empty()) << "the constructed record has no object";
        // Clearing the pointer sends the second Reset down the same path again. It takes the third
        // block, kBlocks + 0x2000, for its body, while the log line must still appear once.
        image_.Write<uint32_t>(kVehicle + v::kBody, 0);
        Reset();
        EXPECT_EQ(VW(v::kBody), kBlocks + 0x2000);
        // Turns failed expectations into the child's exit code, since they are recorded in that
        // process and not in the parent's test result.
        if (HasFailure()) std::exit(1);
    });
    size_t lines = 0;
    // Each search resumes one character past the last match, so the same line is not counted
    // twice.
    for (size_t at = log.find("has no rigid body"); at != std::string::npos; at = log.find("has no rigid body", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    // The address in the text is kVehicle written out, so moving the vehicle in the scratch area
    // means changing this string too.
    EXPECT_NE(log.find("Vehicle::ResetBody: vehicle 0x40010000 has no rigid body"), std::string::npos) << log;
}

struct NoMemoryCase {
    const char* name;
    bool reset;      // ResetBody on a created record, else CreateBody
    int failing;     // which operator new call of the test answers 0
    const char* line;
};

class NoMemory : public BodyLifetime, public testing::WithParamInterface<NoMemoryCase> {};

TEST_P(NoMemory, EndsTheTitleWithALine) {
    // In this style the child starts the test binary afresh and runs up to the death statement,
    // which avoids forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NoMemoryCase& c = GetParam();
    // The whole set-up is inside the statement, so it runs in the child. If the title does not
    // end, the statement returns and the test fails.
    EXPECT_DEATH(
        {
            Prepare(test_cars::kSaloon, ConstantSet::kPlausible);
            fail_next_new_ = c.failing;
            Create();
            if (c.reset) Reset();
        },
        c.line);
}

// Create makes calls 0 and 1, for the body and the shape. Reset keeps the body, so its one call is
// number 2. The expected lines are regular expressions, which is why the parentheses are escaped.
INSTANTIATE_TEST_SUITE_P(
    Blocks, NoMemory,
    testing::Values(
        NoMemoryCase{"CreateBodysBody", false, 0,
                     "Vehicle::CreateBody: the title's operator new gave no memory for the rigid body \\(528 bytes asked\\); "
                     "ending the title"},
        NoMemoryCase{"CreateBodysShape", false, 1,
                     "Vehicle::CreateBody: the title's operator new gave no memory for the box shape \\(496 bytes asked\\)"},
        NoMemoryCase{"ResetBodysShape", true, 2,
                     "Vehicle::ResetBody: the title's operator new gave no memory for the box shape \\(496 bytes asked\\)"}),
    [](const testing::TestParamInfo<NoMemoryCase>& info) { return std::string(info.param.name); });

TEST_F(BodyLifetime, AWorldWithNoFreeObjectLeavesTheObjectStepsOut) {
    Prepare(test_cars::kSaloon, ConstantSet::kPlausible);
    // Keeps a copy of the first 4 KB of guest memory. With a null object, a store to its +208 or
    // +248 would land at guest address 208 or 248, and the comparison after Create would find it.
    std::vector<uint32_t> low(0x1000 / 4);
    for (uint32_t k = 0; k < low.size(); ++k) low[k] = W(4 * k);
    no_free_object_ = true;
    Create();
    EXPECT_EQ(VW(v::kCollisionObject), 0u);
    EXPECT_TRUE(fakes_.CallsTo(kRemoveGroups).empty());
    EXPECT_TRUE(fakes_.CallsTo(kAddGroups).empty());
    for (uint32_t k = 0; k < low.size(); ++k) ASSERT_EQ(W(4 * k), low[k]) << "guest " << 4 * k;
    // The rest of the set-up still ran.
    EXPECT_EQ(fakes_.CallsTo(kUpdateWheelContacts).size(), 1u);
    EXPECT_EQ(VW(v::kDriveLayout), test_cars::kSaloon.drive_layout);
}

// ---------------------------------------------------------------------------
// Removal.

TEST_F(BodyLifetime, DestroyBodyRemovesTheThreeObjectsOnceAndKeepsTheRest) {
    Prepare(test_cars::kKart, ConstantSet::kScrambled);
    Create();
    const uint32_t body = VW(v::kBody), shape = VW(v::kShape), object = VW(v::kCollisionObject);
    std::vector<uint32_t> record(v::kPhysicsSize / 4);
    for (uint32_t k = 0; k < record.size(); ++k) record[k] = VW(4 * k);
    const auto before = fakes_.Calls().size();

    Destroy();
    // The first call zeroes the three pointers, so the second finds nothing to release. The total
    // of four calls below covers both.
    Destroy();
    std::vector<RecordedCall> calls = fakes_.Calls();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(before));
    // An assertion, so a short list stops the test before calls[3] is read.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].address, kRemoveObject);
    EXPECT_EQ(calls[0].at_entry.r3, object);
    EXPECT_EQ(calls[1].address, kShapeDestructor);
    EXPECT_EQ(calls[1].at_entry.r3, shape);
    EXPECT_EQ(calls[1].at_entry.r4, 1u);
    EXPECT_EQ(calls[2].address, kEmptyDestructor);
    EXPECT_EQ(calls[2].at_entry.r3, body);
    EXPECT_EQ(calls[3].address, kFree);
    EXPECT_EQ(calls[3].at_entry.r3, body);
    for (uint32_t k = 0; k < record.size(); ++k) {
        const uint32_t offset = 4 * k;
        // Just these three pointers may change. The other words must equal the copy taken before,
        // so a removed body leaves the rest of the record readable.
        if (offset == v::kBody || offset == v::kShape || offset == v::kCollisionObject)
            EXPECT_EQ(VW(offset), 0u) << offset;
        else
            ASSERT_EQ(VW(offset), record[k]) << "+" << offset;
    }
}

// A record fresh from the constructor has no body, shape or object, so each step of the removal
// must be skipped.
TEST_F(BodyLifetime, DestroyBodyOnAConstructedRecordCallsNothing) {
    Prepare(test_cars::kSaloon, ConstantSet::kPlausible);
    Destroy();
    EXPECT_TRUE(fakes_.Calls().empty());
}

// The setter the body's creation borrows: the word r4 points at lands at
// +48 of r3's record, and nothing around it changes.
TEST(ListenerSetWord48, StoresThePointedWordAtPlus48) {
    GuestImage image;
    constexpr uint32_t kRecord = kScratch + 0x100u, kWord = kScratch + 0x40u;
    // Fills the 64 bytes from +32 to +95 with distinct words, leaving neighbours on both sides of
    // the target. The word at +48 is the one with k = 16, which the later loop leaves out.
    for (uint32_t k = 0; k < 64; k += 4) image.Write<uint32_t>(kRecord + 32 + k, 0xA5000000u + k);
    image.Write<uint32_t>(kWord, 0x42B40000u);
    PPCContext ctx = MakeContext();
    ctx.r3 = kRecord, ctx.r4 = kWord;
    // No fakes are bound in this test, so the call reaches the translated function itself.
    sub_8259D5A8(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(kRecord + 48), 0x42B40000u);
    for (uint32_t k = 0; k < 64; k += 4)
        if (k != 16) {
            EXPECT_EQ(image.Read<uint32_t>(kRecord + 32 + k), 0xA5000000u + k) << k;
        }
    EXPECT_EQ(ctx.r3, kRecord);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
