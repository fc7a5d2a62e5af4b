// The vehicle, rigid-body and quaternion members: both forms of every member
// on copies of one guest image (every word written, r3, f1, the flush bits),
// over ordinary values, special values (NaNs, signed zeros, infinities) and
// denormals, and the members' own edge cases.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"
#include "vehicle_accessors/member_table.h"
#include "vehicle_accessors/vehicle_members.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;
using test_support::kScratch;
using vehicle_accessors::Contract;
using vehicle_accessors::Result;

// The title's constants, with values that a copy of the usual ones would miss.
constexpr uint32_t kOneAddress = 0x82000A30u, kZeroAddress = 0x82000A34u, kScaleAddress = 0x820021E8u,
                   kKmhAddress = 0x820029E0u, kDistanceAddress = 0x820029ECu, kThresholdAddress = 0x82002BD8u;
// Apart from kDistance these are exact in binary, so expectations such as 3.75 * 10 = 37.5 can be
// compared without a tolerance. A form that used a literal 1 or 0 in place of the stored word
// would give a different result.
constexpr float kOne = 1.125f, kZero = 0.375f, kScale = 2.5f, kKmh = 3.75f, kDistance = 0.0325f,
                kThreshold = 1.75f;

constexpr uint32_t kTableWord = 0x826C2E34u;
constexpr uint32_t kTable = kScratch + 0x10000;
constexpr uint32_t kVehicleSize = 6272;
// The vehicle is entry 2 of the table, 12544 bytes in, so one set of bytes serves both as a table
// entry and as the object most members take.
constexpr uint32_t kVehicle = kTable + 2 * kVehicleSize;
constexpr uint32_t kBody = kScratch + 0x1000;
constexpr uint32_t kObject = kScratch + 0x3000;
constexpr uint32_t kWheelRecords = kScratch + 0x3400;  // four records of 64 bytes
// The two vectors are adjacent, which lets one 32-byte fill cover both.
constexpr uint32_t kVectorA = kScratch + 0x4000, kVectorB = kScratch + 0x4010;
// BuildRecords fills 32 bytes here, twice a quaternion's size, so that a quaternion read from +8
// still finds generated values.
constexpr uint32_t kQuaternion = kScratch + 0x4100;
constexpr uint32_t kOut = kScratch + 0x5000;

// Name uses these values as indices into its text table, so the order of the two must stay the
// same.
enum class Values { kOrdinary, kSpecial, kDenormal };

// Deterministic floats: ordinary ones in a few magnitudes, and for the other
// sets a special value or a denormal in every third field.
class FloatSource {
public:
    explicit FloatSource(Values values) : values_(values) {}

    // Steps a linear congruential generator and takes the upper half of its state, because the low
    // bits of such a generator repeat after short periods. The result is returned as bits, so a
    // NaN's payload does not pass through a float on its way to the image.
    uint32_t Next() {
        state_ = state_ * 1103515245u + 12345u;
        const uint32_t pick = (state_ >> 16) & 0xFFFFu;
        ++count_;
        // The state has already advanced at this point, so the fields that are not replaced hold
        // the same numbers in all three value sets. The third, sixth and ninth words are the first
        // ones replaced.
        if (values_ != Values::kOrdinary && count_ % 3 == 0) {
            static constexpr uint32_t kSpecials[] = {0x7FC12345u, 0xFF812345u, 0x80000000u, 0x00000000u,
                                                     0x7F800000u, 0xFF800000u, 0x7F7FFFFFu};
            static constexpr uint32_t kDenormals[] = {0x00012345u, 0x80000001u, 0x007FFFFFu, 0x80400000u};
            return values_ == Values::kSpecial ? kSpecials[pick % std::size(kSpecials)]
                                               : kDenormals[pick % std::size(kDenormals)];
        }
        // The test for 7 comes first, so a pick divisible by both 7 and 5, such as 35, gets the
        // small magnitude. Values lie within half the magnitude on either side of zero: a pick of
        // 49152 gives (0.75 - 0.5) * 3 = 0.75.
        const float magnitude = (pick % 7 == 0) ? 1e-3f : (pick % 5 == 0 ? 250.0f : 3.0f);
        const float value = (static_cast<float>(pick) / 65536.0f - 0.5f) * magnitude;
        return std::bit_cast<uint32_t>(value);
    }

private:
    Values values_;
    // The fixed seed makes every source with the same Values produce the same sequence, so two
    // images built separately start out equal.
    uint32_t state_ = 0x2468ACE1u;
    uint32_t count_ = 0;
};

// The one and zero words can be replaced, which lets a test show that a member reads the stored
// word and does not assume its value.
void WriteConstants(const GuestImage& image, float one = kOne, float zero = kZero) {
    image.Write<float>(kOneAddress, one);
    image.Write<float>(kZeroAddress, zero);
    image.Write<float>(kScaleAddress, kScale);
    image.Write<float>(kKmhAddress, kKmh);
    image.Write<float>(kDistanceAddress, kDistance);
    image.Write<float>(kThresholdAddress, kThreshold);
}

// The source is taken by reference, so the sequence runs on from block to block, and changing the
// order or size of the fills changes the contents of every later block. The size should be a
// multiple of 4, since a remainder would still write a whole word.
void FillFloats(const GuestImage& image, uint32_t address, uint32_t bytes, FloatSource& source) {
    for (uint32_t at = 0; at < bytes; at += 4) image.Write<uint32_t>(address + at, source.Next());
}

// One image with a vehicle table, a vehicle with its body, +344 object and
// wheel records, a rigid body, two vectors, a quaternion and an output slot.
void BuildRecords(const GuestImage& image, Values values) {
    FloatSource source(values);
    WriteConstants(image);
    image.Write<uint32_t>(kTableWord, kTable);
    FillFloats(image, kBody, 528, source);
    // Must follow the fill, which would otherwise leave a generated byte here; any nonzero value
    // makes the body count as fixed.
    image.Write<uint8_t>(kBody, 0);  // not fixed
    FillFloats(image, kVehicle, kVehicleSize, source);
    // The links, too, are written after the vehicle's fill, because the fill covers their offsets
    // and would turn them into arbitrary addresses.
    image.Write<uint32_t>(kVehicle + 336, kBody);
    image.Write<uint32_t>(kVehicle + 344, kObject);
    for (uint32_t w = 0; w < 4; ++w) {
        // The contact bytes are 368 apart, so wheel 2's is at +1169. One wheel off the ground
        // gives the cases both outcomes of the contact check.
        image.Write<uint8_t>(kVehicle + 433 + 368 * w, w == 2 ? 0 : 1);  // wheel 2 off the ground
        image.Write<uint32_t>(kVehicle + 2160 + 4 * w, kWheelRecords + 64 * w);
    }
    FillFloats(image, kWheelRecords, 256, source);
    FillFloats(image, kObject, 128, source);
    FillFloats(image, kVectorA, 32, source);
    FillFloats(image, kQuaternion, 32, source);
}

// Starts from the common test context and sets only the registers the members take. f1 is a
// double, so a case can pass a value no single can hold. The flush bits are added to the control
// word with an OR, which keeps whatever else it contains.
PPCContext Context(uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, double f1 = 0.0, bool flush = false) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.f1 = f1;
    if (flush) ctx.fp_control |= 0x8040u;
    return ctx;
}

// The members without an override run through the driver here, so that
// both their forms are compared the same way.
template <auto Native, Contract C, PPCFunc* Translated>
void Both(PPCContext& ctx, uint8_t* base) {
    // The wrapper has the signature of an override, so its address fits in MemberCase next to the
    // real ones.
    vehicle_accessors::Drive<Native, C, 0, Translated>(ctx, base);
}
constexpr Contract kFloatS{Result::kFloat, true};
constexpr Contract kNothingS{Result::kNothing, true};
constexpr Contract kUnsigned{Result::kUnsigned};

// One call to compare. The name becomes part of a gtest name, so it must be unique and limited to
// letters, digits and underscores. The context is built by a plain function pointer, so its lambda
// cannot capture; each call yields fresh registers.
struct MemberCase {
    const char* name;
    uint32_t address;  // 0 for the members without an override
    PPCFunc* function;
    PPCContext (*context)(bool flush);
};

// A member appears more than once where another argument reaches a different path. Index 11 goes
// beyond the usual table entries, wheel 2 is off the ground, and the in-place cases write over
// their own input: PointVelocityIntoVelocity stores its result at kBody + 32, the velocity it
// reads. The masses are chosen for rounding to single: 1234.567891 is inexact there and 1e-300
// becomes 0, while -0.0 keeps its sign.
std::vector<MemberCase> Cases() {
    return {
        {"Get", 0x820C0468u, &sub_820C0468, [](bool f) { return Context(3, 0, 0, 0, f); }},
        {"GetUncheckedIndex", 0x820C0468u, &sub_820C0468, [](bool f) { return Context(11, 0, 0, 0, f); }},
        {"WheelContact", 0, &Both<&vehicle_accessors::VehicleWheelContact, kUnsigned, &__imp__sub_820C0170>,
         [](bool f) { return Context(kVehicle, 3, 0, 0, f); }},
        {"Float2224", 0x820C0140u, &sub_820C0140, [](bool f) { return Context(kVehicle, 0, 0, 0, f); }},
        {"Speed", 0x820C0148u, &sub_820C0148, [](bool f) { return Context(kVehicle, 0, 0, 0, f); }},
        {"DistancePerFrame", 0x820C0150u, &sub_820C0150, [](bool f) { return Context(kVehicle, 0, 0, 0, f); }},
        {"Identity", 0x820C0168u, &sub_820C0168, [](bool f) { return Context(kVehicle, 0, 0, 0, f); }},
        {"WheelSlipInContact", 0, &Both<&vehicle_accessors::VehicleWheelSlip, kFloatS, &__imp__sub_820C0180>,
         [](bool f) { return Context(kVehicle, 1, 0, 0.25, f); }},
        {"WheelSlipOffTheGround", 0,
         &Both<&vehicle_accessors::VehicleWheelSlip, kFloatS, &__imp__sub_820C0180>,
         [](bool f) { return Context(kVehicle, 2, 0, 0.25, f); }},
        {"MaxWheelSlip", 0x820C0290u, &sub_820C0290, [](bool f) { return Context(kVehicle, 0, 0, 1e-3, f); }},
        {"MaxWheelSlipHighThreshold", 0x820C0290u, &sub_820C0290,
         [](bool f) { return Context(kVehicle, 0, 0, 1e30, f); }},
        {"SetObjectHalf114", 0x820C0450u, &sub_820C0450,
         [](bool f) { return Context(kVehicle, 0xABCD1234u, 0, 0, f); }},
        {"ToMatrix3", 0, &Both<&vehicle_accessors::QuaternionToMatrix3, kNothingS, &__imp__sub_820C0490>,
         [](bool f) { return Context(kOut, kQuaternion, 0, 0, f); }},
        {"ToMatrix3Unaligned", 0,
         &Both<&vehicle_accessors::QuaternionToMatrix3, kNothingS, &__imp__sub_820C0490>,
         [](bool f) { return Context(kOut, kQuaternion + 8, 0, 0, f); }},
        {"ToMatrix3InPlace", 0, &Both<&vehicle_accessors::QuaternionToMatrix3, kNothingS, &__imp__sub_820C0490>,
         [](bool f) { return Context(kQuaternion, kQuaternion, 0, 0, f); }},
        {"ToMatrix", 0x820C0550u, &sub_820C0550, [](bool f) { return Context(kOut, kQuaternion, 0, 0, f); }},
        {"SpeedRecord", 0x820C0590u, &sub_820C0590, [](bool f) { return Context(kOut, kVehicle, 0, 0, f); }},
        {"IsFixed", 0x820B6638u, &sub_820B6638, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"SetGravity", 0x820B6640u, &sub_820B6640, [](bool f) { return Context(kBody, kVectorA, 0, 0, f); }},
        {"SetMass", 0x820B6698u, &sub_820B6698, [](bool f) { return Context(kBody, 0, 0, 1234.567891, f); }},
        {"SetMassZero", 0x820B6698u, &sub_820B6698, [](bool f) { return Context(kBody, 0, 0, -0.0, f); }},
        {"SetMassTiny", 0x820B6698u, &sub_820B6698, [](bool f) { return Context(kBody, 0, 0, 1e-300, f); }},
        {"Mass", 0x820B6708u, &sub_820B6708, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Position", 0x820B67D8u, &sub_820B67D8, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"SetCenterOfMass", 0x820B67E0u, &sub_820B67E0, [](bool f) { return Context(kBody, kVectorA, 0, 0, f); }},
        {"Field80", 0x820B6880u, &sub_820B6880, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Velocity", 0x820B6888u, &sub_820B6888, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Field144", 0x820B6890u, &sub_820B6890, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Field160", 0x820B6898u, &sub_820B6898, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Force", 0x820988C0u, &sub_820988C0, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Torque", 0, &Both<&vehicle_accessors::RigidBodyTorque, kUnsigned, &__imp__sub_82379328>,
         [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Float48", 0x820B68A0u, &sub_820B68A0, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"PointVelocity", 0x820B68C0u, &sub_820B68C0,
         [](bool f) { return Context(kOut, kBody, kVectorA, 0, f); }},
        {"PointVelocityIntoVelocity", 0x820B68C0u, &sub_820B68C0,
         [](bool f) { return Context(kBody + 32, kBody, kVectorA, 0, f); }},
        {"Orientation", 0x820B6928u, &sub_820B6928, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"Matrix", 0x820B6930u, &sub_820B6930, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"AngularVelocity", 0x820B6948u, &sub_820B6948, [](bool f) { return Context(kBody, 0, 0, 0, f); }},
        {"SetFloat112", 0x820B6950u, &sub_820B6950, [](bool f) { return Context(kBody, 0, 0, 3.000000123, f); }},
        {"AddForce", 0x820B6958u, &sub_820B6958, [](bool f) { return Context(kBody, kVectorA, 0, 0, f); }},
        {"AddTorque", 0x820B6960u, &sub_820B6960, [](bool f) { return Context(kBody, kVectorA, 0, 0, f); }},
        {"AddForceAt", 0x820B6968u, &sub_820B6968,
         [](bool f) { return Context(kBody, kVectorA, kVectorB, 0, f); }},
        {"AddTorqueAt", 0x820B69D8u, &sub_820B69D8,
         [](bool f) { return Context(kBody, kVectorA, kVectorB, 0, f); }},
    };
}

struct Param {
    MemberCase member;
    Values values;
    bool flush;
};

// Joins the case, value set and flush state, for example SetMassZeroDenormalFlushing. The flush
// suffix is needed to keep the two variants of a case apart, since gtest rejects duplicate names.
std::string Name(const testing::TestParamInfo<Param>& info) {
    static constexpr const char* kValues[] = {"Ordinary", "Special", "Denormal"};
    return std::string(info.param.member.name) + kValues[static_cast<int>(info.param.values)] +
           (info.param.flush ? "Flushing" : "");
}

// Every case is expanded six times, by three value sets and two flush states, so a new entry in
// Cases needs no other registration here.
std::vector<Param> Params() {
    std::vector<Param> out;
    for (const MemberCase& member : Cases())
        for (Values values : {Values::kOrdinary, Values::kSpecial, Values::kDenormal})
            for (bool flush : {false, true}) out.push_back({member, values, flush});
    return out;
}

class VehicleMemberForms : public testing::TestWithParam<Param> {};

// Builds a new image for each parameter, so no case sees what another one wrote. The comparison
// itself comes back as a list of differences, and each is reported as its own failure, which shows
// all the wrong words of a case in one run.
TEST_P(VehicleMemberForms, BothFormsLeaveTheSameWords) {
    const Param& p = GetParam();
    GuestImage image;
    BuildRecords(image, p.values);
    const PPCContext ctx = p.member.context(p.flush);
    const auto outcome = test_support::RunBothForms(image, ctx, p.member.function,
                                                    FLAGS_native_vehicle_accessors_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // Cases with address 0 have no row to look up, so for them the comparison above is the whole
    // test.
    if (p.member.address != 0) {
        // The row's S decides the flush bits the override leaves.
        const auto* row = vehicle_accessors::FindMember(p.member.address);
        ASSERT_NE(row, nullptr);
        // The bits are expected to survive only if they were set on entry and the row is not
        // scalar. With flushing on, a scalar row must leave 0 and another row 0x8040; with
        // flushing off, both must leave 0.
        const uint32_t expected = (p.flush && !row->contract.scalar) ? 0x8040u : 0u;
        EXPECT_EQ(outcome.native.fp_control & 0x8040u, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, VehicleMemberForms, testing::ValuesIn(Params()), Name);

// Every member logs its first call once, under the label of its row.
TEST(VehicleMemberLines, EveryMemberLogsItsRowsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_VA_VEHICLE_LINES", "qel-va-vehicle-lines", [] {
        GuestImage image;
        // All calls share this image, so later members work on what earlier ones wrote. That does
        // not matter here, because only the log is examined.
        BuildRecords(image, Values::kOrdinary);
        test_support::ScopedSwitch on(FLAGS_native_vehicle_accessors_storage_(), true);
        // Two rounds, together with functions that occur in several cases, call every function
        // more than once; a count of 1 therefore shows that the later calls stayed silent.
        for (int round = 0; round < 2; ++round)
            for (const MemberCase& member : Cases()) {
                PPCContext ctx = member.context(false);
                member.function(ctx, image.base());
            }
    });
    const auto lines = test_support::NativeLabelCounts(text);
// Both row kinds of the member list expand to the same label form, dropping their remaining
// arguments. The trailing comma turns the expanded list into the initializer of the loop below.
#define VA_LABEL_X(address, name, ...) "sub_" #address " " name,
#define VA_LABEL_N(address, name, native) "sub_" #address " " name,
    for (const char* label : {VA_VEHICLE_MEMBERS(VA_LABEL_X, VA_LABEL_N)}) {
        const auto it = lines.find(label);
        EXPECT_TRUE(it != lines.end() && it->second == 1) << label << "\n" << text;
        // Characters 4 to 11 of a label are the eight hex digits after "sub_", so the address is
        // recovered from the text and must lead back to a row.
        EXPECT_NE(vehicle_accessors::FindMember(std::stoul(std::string(label).substr(4, 8), nullptr, 16)), nullptr);
    }
#undef VA_LABEL_X
#undef VA_LABEL_N
}

// ---- The members' own edge cases ----

class VehicleMembers : public testing::Test {
protected:
    // Only the constants are written for every test. Vehicle, body and vector contents are up to
    // each test, which must write what it reads.
    void SetUp() override { WriteConstants(image_); }
    GuestImage image_;
    // Selects the native form for the whole test; tests that compare both forms put a second
    // switch in an inner scope.
    test_support::ScopedSwitch on_{FLAGS_native_vehicle_accessors_storage_(), true};
};

// A zero table word must win over the index: without that check index 3 would answer 3 * 6272 =
// 18816, an address inside no table.
TEST_F(VehicleMembers, GetWithoutATableIsZeroForEveryIndex) {
    image_.Write<uint32_t>(kTableWord, 0);
    for (uint32_t index : {0u, 3u, 7u, 0xFFFFFFFFu}) {
        EXPECT_EQ(vehicle_accessors::VehicleGet(image_.base(), index), 0u) << index;
        // The upper half of r3 is filled with junk to show that the member takes its index from
        // the low 32 bits alone.
        PPCContext ctx = Context(index | 0xDEAD000000000000ull);
        sub_820C0468(ctx, image_.base());
        EXPECT_EQ(ctx.r3, 0u) << index;
    }
}

TEST_F(VehicleMembers, GetWithATableAddsTheUncheckedIndexInThirtyTwoBits) {
    image_.Write<uint32_t>(kTableWord, kTable);
    struct {
        uint32_t index;
        uint64_t r3;
    } const cases[] = {{0, kTable}, {6, kTable + 6ull * kVehicleSize}, {9, kTable + 9ull * kVehicleSize},
                       {0xFFFFFFFFu, static_cast<uint32_t>(kTable - kVehicleSize)}};
    // The index is multiplied and added modulo 2^32, so 0xFFFFFFFF acts as -1 and lands one
    // vehicle before the table. The comparison covers all 64 bits of r3, so a result with anything
    // left in the upper half fails.
    for (const auto& c : cases) {
        for (bool on : {true, false}) {
            test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), on);
            PPCContext ctx = Context(c.index);
            sub_820C0468(ctx, image_.base());
            EXPECT_EQ(ctx.r3, c.r3) << c.index << (on ? " native" : " translated");
        }
    }
}

// A wheel whose patch slides at 5 (velocity (3, 4, 0) over the axes x and y,
// no spin, no rotation) against the threshold scale * 2.
void BuildSlidingWheel(const GuestImage& image, float zero) {
    // The caller chooses the zero word because the slip calculation subtracts it, as the cases of
    // the slip test show.
    WriteConstants(image, kOne, zero);
    image.Write<float>(kThresholdAddress, 2.0f);
    // Clearing the whole body also clears the byte at +0 and every rotation term, so the velocity
    // written next is the only motion left.
    for (uint32_t at = 0; at < 528; at += 4) image.Write<float>(kBody + at, 0.0f);
    image.Write<float>(kBody + 32, 3.0f);
    image.Write<float>(kBody + 36, 4.0f);
    image.Write<uint32_t>(kVehicle + 336, kBody);
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = kVehicle + 368 * w;
        // Only wheel 1 touches the ground, so a maximum over the wheels can come from that wheel
        // alone.
        image.Write<uint8_t>(wheel + 433, w == 1 ? 1 : 0);
        image.Write<uint32_t>(kVehicle + 2160 + 4 * w, kWheelRecords);
        image.Write<float>(wheel + 664, 0.0f);
        image.Write<float>(wheel + 560, 1.0f);  // first axis x
        image.Write<float>(wheel + 564, 0.0f);
        image.Write<float>(wheel + 568, 0.0f);
        image.Write<float>(wheel + 544, 0.0f);  // second axis y
        image.Write<float>(wheel + 548, 1.0f);
        image.Write<float>(wheel + 552, 0.0f);
    }
    // A nonzero value in the shared wheel record; while the word at +664 is 0 the expected slip
    // stays exactly 5.
    image.Write<float>(kWheelRecords + 52, 7.0f);
}

// With the zero word +0 the slip is 5 and a result below the threshold +0;
// with another zero word the title's lanes (K - K, b - K) and result K count.
TEST_F(VehicleMembers, WheelSlipAgainstItsThresholdWithTheTitlesZeroWord) {
    // With K = 0.5 the second component becomes 4 - 0.5 = 3.5 and the first stays 3, so the slip
    // is the root of 21.25, about 4.61. A scale of 2 puts the threshold at 4, below the slip; a
    // scale of 3 puts it at 6, and the zero word is returned.
    const float slip_with_half = std::sqrt(9.0f + 3.5f * 3.5f);
    struct {
        float zero;
        double scale;
        float expected;
    } const cases[] = {
        {0.0f, 2.5, 0.0f},                        // equal to the threshold
        {0.0f, 2.4999, 5.0f},                     // just above it
        {0.0f, std::nan(""), 0.0f},               // a NaN threshold
        {0.5f, 2.0, slip_with_half},              // b - K = 3.5
        {0.5f, 3.0, 0.5f},                        // below: the zero word itself
    };
    // The first three cases pin down the comparison. 2.5 * 2 equals the slip of 5 and gives zero,
    // so the test is strictly greater; 2.4999 * 2 = 4.9998 lets the slip through; a NaN compares
    // false and gives zero as well.
    for (const auto& c : cases) {
        BuildSlidingWheel(image_, c.zero);
        const float native = vehicle_accessors::VehicleWheelSlip(image_.base(), kVehicle, 1, c.scale);
        // Compares bits, because +0 and -0 are equal as floats and a wrong sign would go
        // unnoticed.
        EXPECT_EQ(std::bit_cast<uint32_t>(native), std::bit_cast<uint32_t>(c.expected))
            << "zero " << c.zero << " scale " << c.scale << ": " << native;
        PPCContext ctx = Context(kVehicle, 1, 0, c.scale);
        __imp__sub_820C0180(ctx, image_.base());
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(static_cast<double>(c.expected)));
    }
}

TEST_F(VehicleMembers, MaxWheelSlipWithNoWheelInContactIsTheZeroWord) {
    // A negative zero word shows that the starting maximum is copied from memory, sign included,
    // and is not a literal 0.
    BuildSlidingWheel(image_, -0.0f);
    for (uint32_t w = 0; w < 4; ++w) image_.Write<uint8_t>(kVehicle + 433 + 368 * w, 0);
    for (bool on : {true, false}) {
        test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), on);
        PPCContext ctx = Context(kVehicle, 0, 0, 0.0);
        sub_820C0290(ctx, image_.base());
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(-0.0)) << on;
    }
    // Puts wheel 1 back on the ground. A scale of 1 makes the threshold 2, so its slip of 5
    // becomes the maximum.
    image_.Write<uint8_t>(kVehicle + 433 + 368, 1);
    EXPECT_EQ(vehicle_accessors::VehicleMaxWheelSlip(image_.base(), kVehicle, 1.0), 5.0f);
}

TEST_F(VehicleMembers, SetMassOnAFixedBodyKeepsTheZeroWordAsInverseMassAndLeavesR3AtTheWeight) {
    for (bool on : {true, false}) {
        test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), on);
        image_.Write<uint32_t>(kZeroAddress, 0x7FC0BEEFu);  // a NaN: copied as stored
        // A nonzero byte marks the body as fixed, which selects the zero word over the reciprocal
        // for the inverse mass at +8.
        image_.Write<uint8_t>(kBody, 1);
        // The four factors 1.5, 2.5, 3.5 and 4.5 are multiplied by the mass of 2, so +496 onwards
        // must read 3, 5, 7 and 9.
        for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kBody + 480 + 4 * k, 1.5f + k);
        PPCContext ctx = Context(kBody, 0, 0, 2.0);
        sub_820B6698(ctx, image_.base());
        EXPECT_EQ(ctx.r3, kBody + 496ull) << on;
        EXPECT_EQ(image_.Read<float>(kBody + 4), 2.0f);
        // Read as a word because a NaN is unequal to itself; this also checks that its payload is
        // intact.
        EXPECT_EQ(image_.Read<uint32_t>(kBody + 8), 0x7FC0BEEFu);
        for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(image_.Read<float>(kBody + 496 + 4 * k), 2.0f * (1.5f + k));
        image_.Write<uint8_t>(kBody, 0);
        // The context is assigned anew inside the call because the first call left r3 at kBody +
        // 496, which is no longer the body. Now that the body is not fixed, the inverse mass is
        // the one word over the mass: 1.125 / 2 = 0.5625.
        sub_820B6698(ctx = Context(kBody, 0, 0, 2.0), image_.base());
        EXPECT_EQ(image_.Read<float>(kBody + 8), kOne / 2.0f) << on;
    }
}

TEST_F(VehicleMembers, SetCenterOfMassWritesTheConstantWsAndLeavesR3AtThePosition) {
    for (bool on : {true, false}) {
        test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), on);
        // Clears the body in each round so that the second form cannot pass on results the first
        // one left behind.
        for (uint32_t at = 0; at < 528; at += 4) image_.Write<float>(kBody + at, 0.0f);
        // Rows are 16 bytes long, so steps of 20 from +224 hit the diagonal. With this identity
        // the vector (1, 2, 3) is not turned, and the 10 at +208 makes the expected x 10 + 1 = 11.
        for (uint32_t i = 0; i < 3; ++i) image_.Write<float>(kBody + 224 + 20 * i, 1.0f);  // identity rows
        image_.Write<float>(kBody + 208, 10.0f);
        image_.Write<float>(kVectorA, 1.0f);
        image_.Write<float>(kVectorA + 4, 2.0f);
        image_.Write<float>(kVectorA + 8, 3.0f);
        PPCContext ctx = Context(kBody, kVectorA);
        sub_820B67E0(ctx, image_.base());
        EXPECT_EQ(ctx.r3, kBody + 16ull);
        EXPECT_EQ(image_.Read<float>(kBody + 272), 11.0f);
        EXPECT_EQ(image_.Read<float>(kBody + 280), 3.0f);
        // The two fourth components come from different constants: the one word, 1.125, at +284
        // and the zero word, 0.375, at +28.
        EXPECT_EQ(image_.Read<float>(kBody + 284), kOne);
        EXPECT_EQ(image_.Read<float>(kBody + 16), 11.0f);
        EXPECT_EQ(image_.Read<float>(kBody + 28), kZero) << on;
    }
}

// The norm comes from the 16 aligned bytes below an unaligned quaternion,
// the components from the address itself.
TEST_F(VehicleMembers, ToMatrix3OfAnUnalignedQuaternionTakesTheNormFromTheAlignedBytes) {
    const float aligned[4] = {0.0f, 0.0f, 2.0f, 0.0f};  // norm 4
    for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kQuaternion + 4 * k, aligned[k]);
    image_.Write<float>(kQuaternion + 16, 1.0f);  // the components (z, w, 1, 0) from +8
    image_.Write<float>(kQuaternion + 20, 0.0f);
    vehicle_accessors::QuaternionToMatrix3(image_.base(), kOut, kQuaternion + 8);
    // The components alone would have the norm 5, so the two readings give different results. With
    // norm 4 the factor is 0.625, and the expected elements are 1.125 - 2.5 = -1.375 at +40 and
    // 1.125 - 3.125 = -2 at +20.
    const float f = kScale / 4.0f;  // z = 2, w = 0, x.. from +8: x = 2, y = 0, z = 1, w = 0
    EXPECT_EQ(image_.Read<float>(kOut + 40), kOne - 2.0f * (2.0f * f));
    EXPECT_EQ(image_.Read<float>(kOut + 20), kOne - (1.0f * f + 2.0f * (2.0f * f)));
}

// A dot product whose products are denormal sums zeros: the norm is 0 and
// the scale infinite, so 0 * infinity makes the first element NaN; summed
// exactly, the norm 2^-140 would give a finite scale and the element one.
TEST_F(VehicleMembers, ToMatrix3SumsDenormalProductsAsZeros) {
    // The small scale is what makes the test decisive: 2^-20 / 2^-140 = 2^120 still fits a single,
    // whereas the usual 2.5 would overflow to infinity even with an exact sum.
    image_.Write<float>(kScaleAddress, std::ldexp(1.0f, -20));
    // 2^-70 is itself a normal number, and only its square, 2^-140, falls below the smallest
    // normal single, 2^-126. The zero must therefore come from the product and not from a flushed
    // input.
    const float q[4] = {std::ldexp(1.0f, -70), 0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < 4; ++k) image_.Write<float>(kQuaternion + 4 * k, q[k]);
    vehicle_accessors::QuaternionToMatrix3(image_.base(), kOut, kQuaternion);
    EXPECT_TRUE(std::isnan(image_.Read<float>(kOut)));
    // The translated form writes 64 bytes further on, so the NaN found there is its own and not
    // the native form's.
    PPCContext ctx = Context(kOut + 64, kQuaternion);
    __imp__sub_820C0490(ctx, image_.base());
    EXPECT_TRUE(std::isnan(image_.Read<float>(kOut + 64)));
}

TEST_F(VehicleMembers, AddForceAtAndAddTorqueAtAddTheSameMomentOnlyTheFormerAddsTheForce) {
    GuestImage at_force;
    BuildRecords(at_force, Values::kOrdinary);
    GuestImage at_torque = at_force.Clone();
    vehicle_accessors::RigidBodyAddForceAt(at_force.base(), kBody, kVectorA, kVectorB);
    vehicle_accessors::RigidBodyAddTorqueAt(at_torque.base(), kBody, kVectorA, kVectorB);
    // Built separately from the same seed, this image equals what the other two held before their
    // calls and serves as the reference.
    GuestImage untouched;
    BuildRecords(untouched, Values::kOrdinary);
    // The torque sum lies at +128 and the force sum at +64. All four words of each are compared as
    // bits, including the fourth component.
    for (uint32_t k = 0; k < 16; k += 4) {
        EXPECT_EQ(at_force.Read<uint32_t>(kBody + 128 + k), at_torque.Read<uint32_t>(kBody + 128 + k)) << k;
        EXPECT_EQ(at_torque.Read<uint32_t>(kBody + 64 + k), untouched.Read<uint32_t>(kBody + 64 + k)) << k;
    }
    // Without this check an AddForceAt that added the moment but forgot the force would pass the
    // loop above.
    EXPECT_NE(at_force.Read<uint32_t>(kBody + 64), untouched.Read<uint32_t>(kBody + 64));
    // The torque's fourth component ends up as the one word, although the vectors and the body
    // held generated values there.
    EXPECT_EQ(at_force.Read<float>(kBody + 140), kOne);
}

TEST_F(VehicleMembers, SetObjectHalf114AnswersTheObjectAndWritesOnlyWhenThereIsOne) {
    for (bool on : {true, false}) {
        test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), on);
        // With a null object the answer must be 0, and a store made regardless would go to guest
        // address 114.
        image_.Write<uint32_t>(kVehicle + 344, 0);
        PPCContext ctx = Context(kVehicle, 0x0001BEEFu);
        sub_820C0450(ctx, image_.base());
        EXPECT_EQ(ctx.r3, 0u) << on;
        image_.Write<uint32_t>(kVehicle + 344, kObject);
        // The neighbouring half is set to a known value to catch a store wider than 16 bits. Of
        // the argument 0x0001BEEF only the low half, 0xBEEF, may arrive at +114.
        image_.Write<uint16_t>(kObject + 112, 0x1111);
        ctx = Context(kVehicle, 0x0001BEEFu);
        sub_820C0450(ctx, image_.base());
        EXPECT_EQ(ctx.r3, kObject) << on;
        EXPECT_EQ(image_.Read<uint16_t>(kObject + 114), 0xBEEF) << on;
        EXPECT_EQ(image_.Read<uint16_t>(kObject + 112), 0x1111) << on;
    }
}

TEST_F(VehicleMembers, Float48OfAFixedBodyIsTheZeroWord) {
    image_.Write<float>(kBody + 48, 9.5f);
    // 0x80 is included because any nonzero byte counts as fixed, not just 1. The answer in r3 is
    // the byte itself, so that case must return 0x80.
    for (uint8_t fixed : {0, 1, 0x80}) {
        image_.Write<uint8_t>(kBody, fixed);
        const float expected = fixed != 0 ? kZero : 9.5f;
        for (bool on : {true, false}) {
            test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), on);
            PPCContext ctx = Context(kBody);
            sub_820B68A0(ctx, image_.base());
            // f1 holds the single widened to double, which is exact, so plain equality is enough
            // here.
            EXPECT_EQ(ctx.f1, static_cast<double>(expected)) << int(fixed) << on;
            sub_820B6638(ctx = Context(kBody), image_.base());
            EXPECT_EQ(ctx.r3, fixed) << on;
        }
    }
}

TEST_F(VehicleMembers, SpeedRecordAndDistanceReadTheirFactorsAtCallTime) {
    image_.Write<float>(kVehicle + 48, 10.0f);
    // Two different halves show that both are copied to +4 and +6 of the record in their original
    // order.
    image_.Write<uint16_t>(kVehicle + 5236, 0xBEEF);
    image_.Write<uint16_t>(kVehicle + 5238, 0x1234);
    vehicle_accessors::VehicleSpeedRecord(image_.base(), kOut, kVehicle);
    EXPECT_EQ(image_.Read<float>(kOut), 37.5f);
    EXPECT_EQ(image_.Read<uint16_t>(kOut + 4), 0xBEEF);
    EXPECT_EQ(image_.Read<uint16_t>(kOut + 6), 0x1234);
    // Changing the constant between two calls exposes a value cached from the first: the same
    // speed of 10 must now give 20 and no longer 37.5. The distance uses a constant of its own and
    // is unaffected.
    image_.Write<float>(kKmhAddress, 2.0f);
    vehicle_accessors::VehicleSpeedRecord(image_.base(), kOut, kVehicle);
    EXPECT_EQ(image_.Read<float>(kOut), 20.0f);
    EXPECT_EQ(vehicle_accessors::VehicleDistancePerFrame(image_.base(), kVehicle), kDistance * 10.0f);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
