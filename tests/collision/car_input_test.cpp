// The end of the collision source file: the car input step, the vehicle's
// response record, the body refresh, the camera curve row and
// TimesThreePlus. The vehicle's controls are not built: recording fakes
// stand in for them and show what the step passes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"
#include "track_collision/flags.h"
#include "track_collision/times_three_plus.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ph = test_support::physics;

// The constants, none of them the value its role suggests; dyadic, so that
// the expected words are exact.
constexpr float kU = 1.5f, kZ = 0.0625f, kStep = 0.75f;
// kK2BD4 scales a signed 16-bit stick or pedal value to the range -1 up to just below 1, so 8192
// becomes 0.25 and -32768 becomes exactly -1. The expected values in the tables below rest on it.
constexpr float kK2204 = 0.25f, kK2BD4 = 1.0f / 32768.0f, kK27A8 = 3.0f, kK2BC0 = 0.125f, kK21F8 = 5.0f;
constexpr float kK1E8C = -7.25f;

// The input block takes 18 bytes from kInput, far below kVehicle, so writing one cannot disturb
// the vehicle fields that a test has prepared.
constexpr uint32_t kVehicle = kScratch + 0x10000u;
constexpr uint32_t kInput = kScratch + 0x100u;

// The controls the step calls.
constexpr uint32_t kRequestShiftUp = 0x820B0098, kRequestShiftDown = 0x820B00A8, kSetFlag2286 = 0x820B00B8;
constexpr uint32_t kRampBrake = 0x820B03E0, kRampThrottle = 0x820B0428, kRampReverse = 0x820B0478;
constexpr uint32_t kRampHandbrake = 0x820B04C0, kSetSteering = 0x820B3D10, kSetBrake = 0x820B3E08;
constexpr uint32_t kSetHandbrake = 0x820B3E38, kSetThrottle = 0x820B3E68, kSteerTowards = 0x820B5FD8;
constexpr uint32_t kSteerTowardsValue = 0x820B6170, kUpdateFromBody = 0x820B62E8;
constexpr uint32_t kSetUpperLimit = 0x820CE7D8, kEvaluate = 0x820CE1D8;

class CarInput : public testing::Test {
protected:
    // Places the constants in guest memory, where the code under test loads them, and binds a
    // recording fake to each control of the step. kSetUpperLimit and kEvaluate are not bound here;
    // the one test that reaches them binds them itself.
    CarInput() {
        ph::WriteK(image_, 0x82000A30, kU);
        ph::WriteK(image_, 0x82000A34, kZ);
        ph::WriteK(image_, 0x82601838, kStep);
        ph::WriteK(image_, 0x82002204, kK2204);
        ph::WriteK(image_, 0x82002BD4, kK2BD4);
        ph::WriteK(image_, 0x820027A8, kK27A8);
        ph::WriteK(image_, 0x82002BC0, kK2BC0);
        ph::WriteK(image_, 0x820021F8, kK21F8);
        ph::WriteK(image_, 0x82001E8C, kK1E8C);
        for (uint32_t control : {kRequestShiftUp, kRequestShiftDown, kSetFlag2286, kRampBrake, kRampThrottle,
                                 kRampReverse, kRampHandbrake, kSetSteering, kSetBrake, kSetHandbrake, kSetThrottle,
                                 kSteerTowards, kSteerTowardsValue, kUpdateFromBody}) {
            fakes_.BindBody(control);
        }
    }

    // The defaults give the quietest step: mode 3 makes no steering call, and a zero word selects
    // the analog pedals and handbrake and raises no request. A test therefore names just the
    // fields it is about, and the calls left over are SetBrake, SetThrottle, SetHandbrake and
    // RampReverse.
    struct Input {
        uint32_t word = 0;
        int16_t throttle = 0, brake = 0, steering = 0, handbrake = 0;
        int8_t throttle_byte = 0, brake_byte = 0, steering_byte = 0;
        uint8_t mode = 3;
    };

    // Lays the fields out at the offsets the step reads. Bytes 12 and 13 are not written, so they
    // keep what the image holds.
    void WriteInput(const Input& in) {
        image_.Write<uint32_t>(kInput + 0, in.word);
        image_.Write<int16_t>(kInput + 4, in.throttle);
        image_.Write<int16_t>(kInput + 6, in.brake);
        image_.Write<int16_t>(kInput + 8, in.steering);
        image_.Write<int16_t>(kInput + 10, in.handbrake);
        image_.Write<int8_t>(kInput + 14, in.throttle_byte);
        image_.Write<int8_t>(kInput + 15, in.brake_byte);
        image_.Write<int8_t>(kInput + 16, in.steering_byte);
        image_.Write<uint8_t>(kInput + 17, in.mode);
    }

    // Runs the step on the fixture's own image, so vehicle fields written beforehand are seen and
    // its changes can be read afterwards. It also checks that the guest stack pointer comes back
    // unchanged. Each returned call carries the registers as they were at its entry, which is
    // where the tests read the arguments.
    std::vector<RecordedCall> Step(const Input& in) {
        WriteInput(in);
        PPCContext ctx = MakeContext();
        ctx.r3 = kVehicle;
        ctx.r4 = kInput;
        const uint64_t r1 = ctx.r1;
        sub_820BFD30(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        return fakes_.Calls();
    }

    // Keeps the order of the calls, so comparing the result with a list checks which controls ran
    // and in what sequence.
    static std::vector<uint32_t> Addresses(const std::vector<RecordedCall>& calls) {
        std::vector<uint32_t> out;
        for (const auto& call : calls) out.push_back(call.address);
        return out;
    }

    // The image must stay declared before the fakes: members are initialised in declaration order,
    // and fakes_ is built from image_.
    GuestImage image_;
    FakeCallees fakes_{image_};
};

// The context's floating-point registers hold doubles. Narrowing to float first lets them be
// compared with single-precision expectations.
float F(double x) { return static_cast<float>(x); }

// Steering by mode: what reaches the steering operation.
struct SteeringCase {
    const char* name;
    uint8_t mode;
    uint32_t word;
    int16_t steering;
    int8_t steering_byte;
    uint32_t callee;  // 0: no steering call
    // The value expected in f1. For the analog cases it is steering / 32768; for mode 0 with bit
    // 25 of the word set it is kZ, and the direction travels in r4 and r5 instead.
    float target;
    uint64_t n, p;  // r4, r5 (SteerTowards only)
};

class CarInputSteering : public CarInput, public testing::WithParamInterface<SteeringCase> {};

TEST_P(CarInputSteering, PassesTheTargetStepAndCoefficient) {
    const SteeringCase& c = GetParam();
    const auto calls = Step({.word = c.word, .steering = c.steering, .steering_byte = c.steering_byte, .mode = c.mode});
    const std::vector<uint32_t> rest = {kSetBrake, kSetThrottle, kSetHandbrake, kRampReverse};
    std::vector<uint32_t> expected = rest;
    // Steering comes before the pedals, so its call goes to the front of the list. That is also
    // why calls[0] is the steering call below.
    if (c.callee != 0) expected.insert(expected.begin(), c.callee);
    ASSERT_EQ(Addresses(calls), expected);
    if (c.callee == 0) return;
    const PPCContext& at = calls[0].at_entry;
    EXPECT_EQ(at.r3, kVehicle);
    EXPECT_EQ(F(at.f1), c.target);
    // SetSteering takes the value alone, so f2 and f3 mean nothing for mode 2 and are not
    // compared.
    if (c.callee == kSetSteering) return;
    // g = fma(k, [27A8], [2BC0]) with k = -((byte + 10) * [2204] - U).
    const float k = -((c.steering_byte + 10) * kK2204 - kU);
    EXPECT_EQ(F(at.f2), kStep);
    EXPECT_EQ(F(at.f3), k * kK27A8 + kK2BC0);
    if (c.callee == kSteerTowards) {
        EXPECT_EQ(at.r4, c.n);
        EXPECT_EQ(at.r5, c.p);
    }
}

// The digital cases fix both ends at plus and minus 32767. The value -32768 lies beyond the left
// end but does not equal it, so both direction flags stay 0, just as they do for 100. Mode 200
// stands for modes above 3, which steer nothing even with the digital bit set and the stick at its
// end.
INSTANTIATE_TEST_SUITE_P(
    Modes, CarInputSteering,
    testing::Values(
        SteeringCase{"Mode0AnalogScalesTheValue", 0, 0, 8192, -6, kSteerTowards, 0.25f, 0, 0},
        SteeringCase{"Mode0DigitalLeftEnd", 0, 0x02000000u, -32767, 2, kSteerTowards, kZ, 1, 0},
        SteeringCase{"Mode0DigitalRightEnd", 0, 0x02000000u, 32767, 2, kSteerTowards, kZ, 0, 1},
        SteeringCase{"Mode0DigitalMinus32768IsNeitherEnd", 0, 0x02000000u, -32768, 2, kSteerTowards, kZ, 0, 0},
        SteeringCase{"Mode0DigitalMiddleIsNeitherEnd", 0, 0x02000000u, 100, 2, kSteerTowards, kZ, 0, 0},
        SteeringCase{"Mode1IgnoresTheDigitalBit", 1, 0x02000000u, -16384, 0, kSteerTowardsValue, -0.5f, 0, 0},
        SteeringCase{"Mode2SetsTheScaledValue", 2, 0, 24576, 0, kSetSteering, 0.75f, 0, 0},
        SteeringCase{"Mode3SteersNothing", 3, 0, 8192, 0, 0, 0.0f, 0, 0},
        SteeringCase{"Mode200SteersNothing", 200, 0x02000000u, 32767, 0, 0, 0.0f, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The steering coefficient is two fused steps, each rounded once: with
// words that are not dyadic (0.1, 0.3) and a byte of 7, an unfused product
// and sum would give another k and another g.
TEST_F(CarInput, TheSteeringCoefficientIsTwoFusedSteps) {
    // These replace the dyadic words that the constructor wrote, for this test alone, since each
    // test gets a fresh fixture.
    const float k2204 = 0.1f, k27a8 = 0.3f;
    ph::WriteK(image_, 0x82002204, k2204);
    ph::WriteK(image_, 0x820027A8, k27a8);
    // The product of two floats is exact in double, so nothing is lost to single precision before
    // the sum is narrowed.
    const auto fused = [](float a, float c, float b) { return F(std::fma(double{a}, double{c}, double{b})); };
    const float r = 17.0f;  // the byte 7 plus 10
    const float k = -fused(r, k2204, -kU);
    const float g = fused(k, k27a8, kK2BC0);
    const float unfused_k = -(r * k2204 - kU);
    // These two assertions guard the test itself. If the unfused results happened to equal the
    // fused ones, the final comparison could not tell the two kinds of arithmetic apart.
    ASSERT_NE(unfused_k, k);
    ASSERT_NE(k * k27a8 + kK2BC0, g);
    // Modes 0 and 1 are the ones whose callee receives the coefficient in f3, and both must
    // compute it in the same way. Looking the call up by its callee keeps the two passes apart.
    for (const uint8_t mode : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Step({.steering = 8192, .steering_byte = 7, .mode = mode});
        const auto calls = fakes_.CallsTo(mode == 0 ? kSteerTowards : kSteerTowardsValue);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(F(calls[0].at_entry.f3), g);
    }
}

// Analog pedals: value = fma(u, y, q) with x the scaled value, q = x * x,
// u = (x - q + x) - q and y = (byte + 10) * [2204].
TEST_F(CarInput, AnalogPedalsShapeTheirValueByTheByte) {
    // The brake is x 0.5 and q 0.25, which gives u = (0.5 - 0.25 + 0.5) - 0.25 = 0.5. With the
    // byte -9, y is 0.25, so the value is 0.5 * 0.25 + 0.25 = 0.375. The brake is passed on before
    // the throttle, hence its place at calls[0].
    const auto calls = Step({.throttle = -8192, .brake = 16384, .throttle_byte = -6, .brake_byte = -9});
    ASSERT_EQ(Addresses(calls), (std::vector<uint32_t>{kSetBrake, kSetThrottle, kSetHandbrake, kRampReverse}));
    EXPECT_EQ(F(calls[0].at_entry.f1), 0.375f);  // x 0.5, y 0.25
    // x -0.25, q 0.0625, u -0.625, y 1.0: -0.5625.
    EXPECT_EQ(F(calls[1].at_entry.f1), -0.5625f);
}

struct PedalCase {
    const char* name;
    int16_t value;
    // The flag expected in r4: 1 for pressed, 0 for released. It is 64 bits wide because the whole
    // register is compared.
    uint64_t pressed;
};

class CarInputDigitalPedals : public CarInput, public testing::WithParamInterface<PedalCase> {};

// Digital pedals and the handbrake ramp, pressed only at exactly 0x7FFF.
TEST_P(CarInputDigitalPedals, RampWithTheirRateAndPressedOnlyAt7FFF) {
    // One value feeds all three inputs. With bits 31, 5 and 3 of the word set, the brake, throttle
    // and handbrake go to their Ramp controls instead of their Set controls. RampReverse is called
    // either way.
    const int16_t v = GetParam().value;
    const auto calls = Step({.word = 0x80000028u, .throttle = v, .brake = v, .handbrake = v, .brake_byte = -9});
    ASSERT_EQ(Addresses(calls), (std::vector<uint32_t>{kRampBrake, kRampThrottle, kRampHandbrake, kRampReverse}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].at_entry.r4, GetParam().pressed) << i;
    // The rate grows with the byte: (0.25 * 0.125 + 1.5) * 0.75 = 1.1484375 for the brake, against
    // 1.359375 for the throttle, whose byte is left at 0. The handbrake has no byte and uses a
    // fixed rate, 5 * 0.75 = 3.75.
    EXPECT_EQ(F(calls[0].at_entry.f1), (0.25f * kK2BC0 + kU) * kStep);         // y 0.25
    EXPECT_EQ(F(calls[1].at_entry.f1), (2.5f * kK2BC0 + kU) * kStep);          // y 2.5
    EXPECT_EQ(F(calls[2].at_entry.f1), kK21F8 * kStep);
}

INSTANTIATE_TEST_SUITE_P(Values, CarInputDigitalPedals,
                         testing::Values(PedalCase{"Pressed", 0x7FFF, 1}, PedalCase{"OneBelow", 0x7FFE, 0},
                                         PedalCase{"Released", 0, 0}, PedalCase{"Negative", -32767, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarInput, TheAnalogHandbrakeIsTheRawValueAndReverseRampsWithTheStep) {
    // Bit 9 of the word is the reverse flag and reaches RampReverse as 1 in r4. The handbrake is
    // converted to float without the 1/32768 scale, so -300 arrives as -300 and keeps its sign.
    const auto calls = Step({.word = 0x00000200u, .handbrake = -300});
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].address, kSetHandbrake);
    EXPECT_EQ(F(calls[2].at_entry.f1), -300.0f);
    EXPECT_EQ(calls[3].address, kRampReverse);
    EXPECT_EQ(calls[3].at_entry.r4, 1u);
    EXPECT_EQ(F(calls[3].at_entry.f1), kStep);
}

struct RequestCase {
    const char* name;
    // Written to the vehicle at +2249. Zero lets the two shift bits through and ignores bit 13;
    // the values 1 and 7 do the reverse.
    uint8_t requests_byte;
    uint32_t word;
    std::vector<uint32_t> requests;
};

class CarInputRequests : public CarInput, public testing::WithParamInterface<RequestCase> {};

TEST_P(CarInputRequests, FollowTheVehiclesRequestByte) {
    image_.Write<uint8_t>(kVehicle + 2249, GetParam().requests_byte);
    const auto calls = Step({.word = GetParam().word});
    // Requests follow the four control calls, so the expected ones are appended. An empty list
    // means that the step must end after RampReverse.
    std::vector<uint32_t> expected = {kSetBrake, kSetThrottle, kSetHandbrake, kRampReverse};
    expected.insert(expected.end(), GetParam().requests.begin(), GetParam().requests.end());
    EXPECT_EQ(Addresses(calls), expected);
}

// Bits 0 and 1 ask for a shift up and a shift down. With both set, the shift up wins and no shift
// down follows, so a single step never requests both.
INSTANTIATE_TEST_SUITE_P(
    Bits, CarInputRequests,
    testing::Values(RequestCase{"BothShiftBitsOnlyShiftUp", 0, 0x3u | 0x2000u, {kRequestShiftUp}},
                    RequestCase{"ShiftDown", 0, 0x2u, {kRequestShiftDown}},
                    RequestCase{"Bit13IgnoredWhileShiftsApply", 0, 0x2000u, {}},
                    RequestCase{"Bit13WithTheByteSet", 1, 0x2003u, {kSetFlag2286}},
                    RequestCase{"ShiftBitsIgnoredWithTheByteSet", 7, 0x3u, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoostCase {
    const char* name;
    uint8_t flag;
    float reserve;
    uint32_t word;
    uint8_t after;
};

class CarInputBoost : public CarInput, public testing::WithParamInterface<BoostCase> {};

TEST_P(CarInputBoost, TogglesTheFlagByTheReserve) {
    // The flag and the reserve must be in the vehicle before the step runs, because the new flag
    // depends on both. Bit 8 of the word triggers the toggle: a set flag is cleared at once, while
    // a clear one is set just when the reserve is greater than kZ.
    image_.Write<uint8_t>(kVehicle + 2424, GetParam().flag);
    image_.Write<float>(kVehicle + 2420, GetParam().reserve);
    Step({.word = GetParam().word});
    EXPECT_EQ(image_.Read<uint8_t>(kVehicle + 2424), GetParam().after);
}

// A comparison with NaN is false, so a NaN reserve does not count as above kZ and the flag stays
// 0. The word 0xFEFF in the last case sets each of the low 16 bits except bit 8, which shows that
// no other of them touches the flag; the 5 must survive as 5, not become 1.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(Cases, CarInputBoost,
                         testing::Values(BoostCase{"SetFlagTurnsOffWhateverTheReserve", 1, 100.0f, 0x100, 0},
                                         BoostCase{"ClearedFlagTurnsOnAboveZ", 0, kZ * 2, 0x100, 1},
                                         BoostCase{"AReserveOfZStaysOff", 0, kZ, 0x100, 0},
                                         BoostCase{"ANaNReserveStaysOff", 0, kNaN, 0x100, 0},
                                         BoostCase{"NoToggleBitKeepsTheFlag", 5, 0.0f, 0xFEFF, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The response record: its scalars, the curve pair built in the 1168-byte
// frame, +104 from the pair's +1048; +16 to +71 untouched.
TEST_F(CarInput, InitResponseWritesTheRecordAndTheCurveValue) {
    const uint32_t record = kVehicle + 6160;
    // A distinct pattern in each word reveals both an unwanted store and a value copied from the
    // wrong offset. The word at +108 is a sentinel just past the record.
    for (uint32_t k = 0; k < 108; k += 4) image_.Write<uint32_t>(record + k, 0xA5000000u + k);
    image_.Write<uint32_t>(record + 108, 0x12345678u);
    // The frame starts 1168 bytes below the caller's r1 and the pair 80 bytes into it. The pair's
    // +1048 therefore lies 40 bytes below the caller's r1, still inside the frame.
    const uint32_t entry_r1 = kStackTop - 0x100u, pair = entry_r1 - 1168 + 80;
    // The fake plants 42.5 in the pair, so finding that number at the record's +104 proves that
    // the field is read from the pair after the call. The fake for kEvaluate leaves the pair
    // alone.
    fakes_.BindBody(kSetUpperLimit, [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<float>(base, static_cast<uint32_t>(ctx.r3) + 1048, 42.5f);
    });
    fakes_.BindBody(kEvaluate);
    PPCContext ctx = MakeContext(entry_r1);
    ctx.r3 = record;
    ctx.r4 = kVehicle;
    sub_820BFC48(ctx, image_.base());
    const auto calls = fakes_.Calls();
    ASSERT_EQ(Addresses(calls), (std::vector<uint32_t>{kSetUpperLimit, kEvaluate}));
    EXPECT_EQ(calls[0].at_entry.r3, pair);
    EXPECT_EQ(calls[0].at_entry.r4, kVehicle + 4644);
    EXPECT_EQ(calls[1].at_entry.r3, pair);
    EXPECT_EQ(calls[1].at_entry.r4, 0u);
    auto f = [&](uint32_t offset) { return image_.Read<float>(record + offset); };
    // Because kZ is 0.0625 here and not 0, these fields can be told apart from the next group,
    // which is stored as plain zero words.
    for (uint32_t offset : {0u, 76u, 84u, 88u}) EXPECT_EQ(f(offset), kZ) << offset;
    for (uint32_t offset : {8u, 12u, 72u, 80u}) EXPECT_EQ(image_.Read<uint32_t>(record + offset), 0u) << offset;
    EXPECT_EQ(image_.Read<int16_t>(record + 4), -1);
    EXPECT_EQ(image_.Read<int16_t>(record + 6), -1);
    EXPECT_EQ(f(92), kK1E8C);
    EXPECT_EQ(f(96), kK1E8C);
    EXPECT_EQ(f(100), kU);
    EXPECT_EQ(f(104), 42.5f);
    for (uint32_t k = 16; k < 72; k += 4) EXPECT_EQ(image_.Read<uint32_t>(record + k), 0xA5000000u + k) << k;
    EXPECT_EQ(image_.Read<uint32_t>(record + 108), 0x12345678u);
    EXPECT_EQ(ctx.r1, entry_r1);
}

TEST_F(CarInput, LoadRowCopiesRowRAndZerosTheSecondHalf) {
    constexpr uint32_t kRecord = kScratch + 0x4000u;
    // Fills three rows of 360 bytes with words that encode their own offset, so a copy from the
    // wrong row or a shifted start shows up in the value.
    for (uint32_t k = 0; k < 3 * 360; k += 4) image_.Write<uint32_t>(0x82600EE8u + k, 0xC0000000u + k);
    image_.Write<uint32_t>(kRecord + 724, 0x99999999u);
    PPCContext ctx = MakeContext();
    ctx.r3 = kRecord;
    ctx.r4 = 2;
    ctx.r5 = 30;
    sub_820BFCE8(ctx, image_.base());
    // Row 2 starts at 2 * 360 = 720, so word i of the copy must be 0xC0000000 + 720 + 4 * i. The
    // second block of 90 floats is filled with kZ, and r5 is stored after it at +720.
    for (uint32_t i = 0; i < 90; ++i) {
        EXPECT_EQ(image_.Read<uint32_t>(kRecord + 4 * i), 0xC0000000u + 720 + 4 * i) << i;
        EXPECT_EQ(image_.Read<float>(kRecord + 360 + 4 * i), kZ) << i;
    }
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 720), 30u);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 724), 0x99999999u) << "724 bytes, no more";
}

TEST_F(CarInput, RefreshContactsHandsTheStepTimeToTheBodyUpdate) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kVehicle;
    sub_820C0118(ctx, image_.base());
    const auto calls = fakes_.CallsTo(kUpdateFromBody);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, kVehicle);
    EXPECT_EQ(F(calls[0].at_entry.f1), kStep);
    // The step time lives at 0x82601838, and r11 still holds the upper part of that address when
    // the update is called. The register is compared as part of the state the callee sees.
    EXPECT_EQ(calls[0].at_entry.r11, 0x82600000u);
}

struct TimesCase {
    const char* name;
    uint64_t a, b;
    // Written out by hand in each case, so the check does not depend on the test's own formula
    // alone.
    uint32_t low;  // the low word of a * 3 + b
};

class TimesThreePlus : public testing::TestWithParam<TimesCase> {};

// The forms agree on the low word; the translated body's r3 keeps the
// 64-bit sum, the native's is zero-extended. The override clears the flush
// bits, the integer body leaves them as they were.
TEST_P(TimesThreePlus, FormsAgreeOnTheLowWordAndTheNativeZeroExtends) {
    const GuestImage image;
    PPCContext ctx = MakeContext();
    ctx.r3 = GetParam().a;
    ctx.r4 = GetParam().b;
    // Sets the flush-to-zero and denormals-are-zero bits beforehand. If they started clear, the
    // test could not distinguish a form that clears them from one that leaves them alone.
    ctx.fp_control |= 0x8040u;
    const auto outcome = RunBothForms(image, ctx, &sub_8228F090, FLAGS_native_collision_world_storage_());
    // Unsigned 64-bit arithmetic wraps. In the last case the sum is 0xFFFFFFFF80000008, which the
    // translated form returns whole, while the native form returns 0x80000008.
    const uint64_t full = GetParam().a * 3 + GetParam().b;
    EXPECT_EQ(outcome.translated.r3, full);
    EXPECT_EQ(outcome.native.r3, full & 0xFFFFFFFFull);
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), static_cast<uint32_t>(outcome.translated.r3));
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), GetParam().low);
    EXPECT_EQ(outcome.native.fp_control & 0x8040u, 0u);
    EXPECT_EQ(outcome.translated.fp_control & 0x8040u, 0x8040u);
    // The two forms are expected to differ in the upper half of r3 and in the flush bits, so an
    // empty list cannot be demanded. Only differences in guest memory count as failures.
    for (const auto& difference : outcome.differences) {
        EXPECT_EQ(difference.find("guest byte"), std::string::npos) << "no memory written: " << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, TimesThreePlus,
    testing::Values(TimesCase{"Small", 7, 5, 26}, TimesCase{"One", 1, 0, 3},
                    TimesCase{"WrapsPast32Bits", 0x60000000u, 0x40000000u, 0x60000000u},
                    TimesCase{"WrapsToTheQuarter", 0x60000000u, 0, 0x20000000u},
                    TimesCase{"HighHalvesOfTheRegisters", 0xFFFFFFFF80000001ull, 0x0000000100000005ull, 0x80000008u}),
    [](const auto& info) { return std::string(info.param.name); });

// The function is called twice and the label must be counted once. Comparing the whole map also
// fails if another native label appears. The first call wraps: 0xFFFFFFFF * 3 + 4 is 1 in 32 bits.
TEST(TimesThreePlusOnceLine, LogsItsLabelOnce) {
    const std::string text = LogOfAChild("QEL_TIMES_THREE_PLUS_ONCE_LOG", "times-three-plus-once", [] {
        EXPECT_EQ(track_collision::TimesThreePlus(0xFFFFFFFFu, 4), 1u);
        track_collision::TimesThreePlus(1, 2);
    });
    EXPECT_EQ(NativeLabelCounts(text), (std::map<std::string, int>{{"sub_8228F090 TimesThreePlus", 1}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
