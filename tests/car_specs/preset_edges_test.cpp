// Car::InitForModel's edges: scale factors equal to K34 (left alone), NaN
// (applied) and near it; wheel words of every kind, split by a truncating
// division by 10; a denormal model float scaled with the flush bits set on
// entry; and the same words with the accessors' and the car tables' natives
// switched on and off.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <string>
#include <tuple>

#include "car_specs/car_preset.h"
#include "car_specs/car_record.h"
#include "car_specs/flags.h"
#include "car_specs/records.h"
#include "guest/fp_mode.h"
#include "preset_image.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/edge_values.h"
#include "vehicle_accessors/flags.h"

namespace preset_test {
namespace {
namespace QEL_TEST_UNIT {

namespace car = car_specs::car;
namespace cp = car_specs::car_preset;

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

class PresetEdge {
protected:
    ~PresetEdge() { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

// --- Scale factors ---

enum class Scale {
    kLeftAlone,  // the model float as the car specification gave it
    kApplied,    // s(s(fma(factor, Q1, K30)) x model float)
    kNaN,        // the factor's NaN, quieted, in every float
};
struct ScaleCase {
    const char* name;
    uint32_t factor;       // ignored for kK34Itself
    bool k34_itself;       // the set's own K34 word
    Scale plausible, scrambled;
};
constexpr ScaleCase kScaleCases[] = {
    {"EqualToK34LeavesTheModelFloat", 0, true, Scale::kLeftAlone, Scale::kLeftAlone},
    // -0 equals the plausible K34 (+0); the scrambled K34 is -0.03125.
    {"MinusZeroEqualsOnlyAZeroK34", 0x80000000u, false, Scale::kLeftAlone, Scale::kApplied},
    {"PlusZero", 0x00000000u, false, Scale::kLeftAlone, Scale::kApplied},
    // The float next to the scrambled K34 is applied in both sets.
    {"NextToTheScrambledK34IsApplied", 0xBD000001u, false, Scale::kApplied, Scale::kApplied},
    {"AQuietNaNIsApplied", 0x7FC12345u, false, Scale::kNaN, Scale::kNaN},
    {"AMinusNaNIsApplied", 0xFFC00001u, false, Scale::kNaN, Scale::kNaN},
    {"ASignallingNaNIsAppliedQuieted", 0x7F812345u, false, Scale::kNaN, Scale::kNaN},
    {"PlusInfinity", 0x7F800000u, false, Scale::kApplied, Scale::kApplied},
};

class ScaleFactors : public PresetEdge, public ::testing::TestWithParam<std::tuple<ScaleCase, ConstantSet>> {};

TEST_P(ScaleFactors, AllSevenFollowTheFactorAgainstK34) {
    const auto& [c, set] = GetParam();
    const GuestImage image = PresetImage(set);
    const uint32_t factor = c.k34_itself ? K34(set) : c.factor;
    for (uint32_t k = 0; k < cp::kScaleCount; ++k) image.Write<uint32_t>(kPreset + cp::kScales + 4 * k, factor);
    RunInitForModel(image);
    _mm_setcsr(saved_csr_);
    const Scale expected = set == ConstantSet::kPlausible ? c.plausible : c.scrambled;
    for (uint32_t k = 0; k < cp::kScaleCount; ++k) {
        SCOPED_TRACE("model float " + std::to_string(k));
        const uint32_t stored = image.Read<uint32_t>(kCar + car::kModelFloat0 + 4 * k);
        const float model = kModelFloats[k];
        switch (expected) {
        case Scale::kLeftAlone: EXPECT_EQ(stored, Bits(model)); break;
        case Scale::kApplied: EXPECT_EQ(stored, ScaledModelFloat(std::bit_cast<float>(factor), model, set)); break;
        case Scale::kNaN: EXPECT_EQ(stored, factor | 0x00400000u); break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Preset, ScaleFactors,
                         ::testing::Combine(::testing::ValuesIn(kScaleCases),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param));
                         });

// A denormal model float meets the scale with the flush bits set on entry:
// the product is the unflushed one.
class DenormalModelFloat : public PresetEdge, public ::testing::TestWithParam<ConstantSet> {};

TEST_P(DenormalModelFloat, IsScaledWithTheFlushBitsCleared) {
    const ConstantSet set = GetParam();
    const GuestImage image = PresetImage(set);
    const uint32_t spec = kCarSpecs + car_specs::tables::kCarSpecSize * kModel;
    image.Write<uint32_t>(spec + 372, 0x00400000u);  // 2^-127
    image.Write<float>(kPreset + cp::kScales, 4.0f);
    PPCContext ctx = CallContext();
    ctx.r3 = kCar;
    ctx.r4 = kPreset;
    ctx.fp_control |= guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    sub_820CDCE0(ctx, image.base());
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    _mm_setcsr(saved_csr_);
    const uint32_t expected = ScaledModelFloat(4.0f, std::bit_cast<float>(0x00400000u), set);
    ASSERT_NE(expected, 0u);
    EXPECT_EQ(image.Read<uint32_t>(kCar + car::kModelFloat0), expected);
}

INSTANTIATE_TEST_SUITE_P(Preset, DenormalModelFloat,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

// --- Wheels ---

// A wheel word v names wheel model v / 10 and its wheel v - 10 (v / 10),
// both truncating: the id is the model's first wheel (0 for none and for
// models of 0 and below) plus that wheel.
struct WheelCase {
    const char* name;
    int32_t word;
    int32_t id;
};
constexpr WheelCase kWheelCases[] = {
    {"TwentyThreeIsModelTwosFirstPlusThree", 23, kFirstWheelOfModel2 + 3},
    {"ZeroIsTheModelsOwnWheel", 0, 0},
    {"NineIsNine", 9, 9},
    {"TenIsModelOnesFirst", 10, kFirstWheelOfModel1},
    {"NineteenIsModelOnesFirstPlusNine", 19, kFirstWheelOfModel1 + 9},
    {"AModelWithoutWheelsAddsNothing", 35, 5},  // model 3's entry is 0xFFFFFFFF
    {"MinusTwentyThreeTruncatesTowardZero", -23, -3},  // model -2 has no first wheel
    {"TheLowestWordKeepsItsRemainder", -2147483647 - 1, -8},
};

class WheelWords : public PresetEdge, public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelWords, GiveTheWheelIds) {
    const WheelCase& c = GetParam();
    const GuestImage image = PresetImage(ConstantSet::kScrambled);
    image.Write<int32_t>(kPreset + cp::kWheel0, c.word);
    image.Write<int32_t>(kPreset + cp::kWheel1, c.word);
    RunInitForModel(image);
    EXPECT_EQ(image.Read<int32_t>(kCar + car::kWheelId0), c.id);
    EXPECT_EQ(image.Read<int32_t>(kCar + car::kWheelId1), c.id);
}

INSTANTIATE_TEST_SUITE_P(Preset, WheelWords, ::testing::ValuesIn(kWheelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The switches ---

// The preset slots' values over the shared float edges, one edge a slot (a
// slot's +16 goes through the accessors' setter): the same words with the
// switch off and on.
void WriteEdgeSlots(const GuestImage& image) {
    uint32_t n = 0;
    for (const auto& edge : test_support::kEdgeFloats) {
        for (uint32_t field = 0; field < 5; ++field)
            image.Write<uint32_t>(PresetSlotAddress(n) + 4 * field, edge.bits ^ (field % 2 ? 0x80000000u : 0u));
        ++n;
    }
}

struct SwitchCase {
    const char* name;
    kivo::cvar::BoolValue& (*flag)();
};
const SwitchCase kSwitches[] = {
    {"VehicleAccessors", []() -> kivo::cvar::BoolValue& { return FLAGS_native_vehicle_accessors_storage_(); }},
    {"CarSpecs", []() -> kivo::cvar::BoolValue& { return FLAGS_native_car_specs_storage_(); }},
};

class Switches : public PresetEdge, public ::testing::TestWithParam<std::tuple<SwitchCase, ConstantSet>> {};

TEST_P(Switches, LeaveTheSameWordsOffAndOn) {
    const auto& [s, set] = GetParam();
    const GuestImage image = PresetImage(set);
    WriteEdgeSlots(image);
    PPCContext ctx = CallContext();
    ctx.r3 = kGarbageHigh | kCar;
    ctx.r4 = kGarbageHigh | kPreset;
    ctx.fp_control |= guest::kFlushBits;
    const auto outcome = test_support::RunBothForms(image, ctx, &sub_820CDCE0, s.flag());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Preset, Switches,
                         ::testing::Combine(::testing::ValuesIn(kSwitches),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param));
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace preset_test
