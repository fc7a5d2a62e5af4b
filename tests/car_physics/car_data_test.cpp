// The car data: construction over a patterned record (only the listed bytes
// change, with the title's words), the axle fill's block choice and copies,
// the unit conversion's fields and top-speed clamp, and the native forms
// against the translated ones word for word (record, frame temporaries, r3,
// f1 and the flush bits), under plausible and scrambled title constants.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "car_physics/car_data.h"
#include "car_physics/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/edge_values.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;
namespace k = car_physics::car_data_constants;
namespace cd = car_physics::car_data;
namespace ax = car_physics::axle_params;

constexpr uint32_t kRecord = kScratch + 0x1000;
constexpr uint32_t kSpec = kScratch + 0x3000;
constexpr uint32_t kEntryR1 = kStackTop - 0x100;

// The car data's own title words, beyond K30, K34 and V0. The plausible set
// has values a car could use; the scrambled set has values no code would
// hold as literals, with a signalling NaN and a negative denormal among the
// words the defaults only move.
struct CarDataWords {
    uint32_t lane_1760, lane_1776, force_scale, angle_scale, steer_default, aero_scale, steer_b, steer_a, inertia_scale;
};
constexpr CarDataWords kPlausibleWords{
    0xBF000000u,  // -0.5
    0x3F000000u,  // 0.5
    0x3F000000u,  // 0.5
    0x3C8EFA35u,  // pi / 180
    0x3F800000u,  // 1
    0x3F000000u,  // 0.5
    0x3E8E38E4u,  // 1 / 3.6
    0x40C90FDBu,  // 2 pi
    0x3A83126Fu,  // 0.001
};
constexpr CarDataWords kScrambledWords{
    0x80000001u,  // negative denormal
    0x3FB80000u,  // 1.4375
    0xC0280000u,  // -2.625
    0x3C810000u,  // 0.0157470703125
    0x7F800001u,  // signalling NaN
    0x3F230000u,  // 0.63671875
    0x3E940000u,  // 0.2890625
    0x40C40000u,  // 6.125
    0x3A880000u,  // 0.00103759765625
};

void WriteCarDataConstants(const GuestImage& image, ConstantSet set) {
    WriteTitleConstants(image, set);
    const CarDataWords& w = set == ConstantSet::kPlausible ? kPlausibleWords : kScrambledWords;
    WriteKWord(image, k::kVector1760Lane, w.lane_1760);
    WriteKWord(image, k::kVector1776Lane, w.lane_1776);
    WriteKWord(image, k::kForceTermScale, w.force_scale);
    WriteKWord(image, k::kAngleScale, w.angle_scale);
    WriteKWord(image, k::kSteerSpeedDefault, w.steer_default);
    WriteKWord(image, k::kAeroScale, w.aero_scale);
    WriteKWord(image, k::kSteerSpeedScaleB, w.steer_b);
    WriteKWord(image, k::kSteerSpeedScaleA, w.steer_a);
    WriteKWord(image, k::kEngineInertiaScale, w.inertia_scale);
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

float F(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t W(float value) { return std::bit_cast<uint32_t>(value); }

// A word per offset that no car data step writes: a small negative float
// carrying its own offset.
uint32_t PatternWord(uint32_t offset) { return 0xDB000000u | offset; }
constexpr uint32_t kMargin = 32;  // patterned bytes before and after the record

void WritePattern(const GuestImage& image, uint32_t address, uint32_t size) {
    for (uint32_t offset = 0; offset < size + 2 * kMargin; offset += 4)
        image.Write<uint32_t>(address - kMargin + offset, PatternWord(offset));
}

// Every word of the patterned range that is not the pattern, with where it is.
std::vector<std::pair<int32_t, uint32_t>> ChangedWords(const GuestImage& image, uint32_t address, uint32_t size) {
    std::vector<std::pair<int32_t, uint32_t>> changed;
    for (uint32_t offset = 0; offset < size + 2 * kMargin; offset += 4) {
        const uint32_t word = image.Read<uint32_t>(address - kMargin + offset);
        if (word != PatternWord(offset)) changed.emplace_back(static_cast<int32_t>(offset) - kMargin, word);
    }
    return changed;
}

// Runs a guest function with the car physics switch as given, from a fresh
// test context whose flush bits are set.
PPCContext RunForm(const GuestImage& image, PPCFunc* function, bool native, PPCContext ctx) {
    ScopedSwitch on(FLAGS_native_car_physics_storage_(), native);
    function(ctx, image.base());
    return ctx;
}
PPCContext EntryContext() {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.fp_control = kDefaultFpControl | guest::kFlushBits;
    return ctx;
}
PPCContext ConstructCall(uint64_t record) {
    PPCContext ctx = EntryContext();
    ctx.r3 = record;
    return ctx;
}

// The frames of the translated constructor: its own 96 bytes and the 160
// bytes of SetDefaults below them, each saving one register under its LR.
ScratchMask ConstructFrames() {
    return FrameWords(kEntryR1, {GuestFrame{0, car_physics::kCarDataConstructFrame, 8}, GuestFrame{96, 160, 8}});
}

// ---------------------------------------------------------------------------
// Construction

struct Form {
    const char* name;
    bool native;
};
constexpr Form kForms[] = {{"Translated", false}, {"Native", true}};

class CarDataConstruct : public testing::TestWithParam<std::tuple<ConstantSet, Form>> {};

// The record after construction, word by word, as the record's layout gives
// it: everything not named keeps what the memory held.
TEST_P(CarDataConstruct, WritesOnlyTheListedBytesWithTheTitlesWords) {
    const auto [set, form] = GetParam();
    GuestImage image;
    WriteCarDataConstants(image, set);
    WritePattern(image, kRecord, cd::kSize);
    const CarDataWords& w = set == ConstantSet::kPlausible ? kPlausibleWords : kScrambledWords;
    const uint32_t one = image.Read<uint32_t>(kOneWord), zero = image.Read<uint32_t>(kZeroWord);
    const Words4 null_vector = ReadWords4(image, kZeroVector);

    std::vector<uint32_t> expected(cd::kSize / 4 + 2 * kMargin / 4);
    for (uint32_t i = 0; i < expected.size(); ++i) expected[i] = PatternWord(4 * i);
    auto at = [&](uint32_t offset) -> uint32_t& { return expected[(offset + kMargin) / 4]; };
    auto fill = [&](uint32_t from, uint32_t to, uint32_t word) {
        for (uint32_t o = from; o < to; o += 4) at(o) = word;
    };
    auto vec = [&](uint32_t offset, Words4 words) {
        for (uint32_t lane = 0; lane < 4; ++lane) at(offset + 4 * lane) = words[lane];
    };
    for (uint32_t o : {0u, 4u, 8u, 12u}) at(o) = one;
    vec(32, {one, one, one, zero});
    at(60) = zero;
    vec(64, {one, one, one, zero});
    vec(80, null_vector);
    at(108) = zero;
    vec(112, null_vector);
    for (uint32_t o : {128u, 132u, 136u, 180u, 264u, 268u, 324u, 332u}) at(o) = zero;
    fill(276, 308, 0);
    at(316) = one;
    at(320) = w.steer_default;
    fill(336, 1264, 0);
    for (uint32_t o : {488u, 496u, 500u, 760u, 768u, 772u}) at(o) = one;
    at(1264) = zero;
    fill(1268, 1704, 0);
    for (uint32_t o : {1704u, 1708u, 1712u, 1716u, 1720u, 1724u, 1728u, 1736u, 1740u, 1744u, 1748u, 1756u, 1792u,
                       1796u, 1808u, 1812u, 1816u})
        at(o) = zero;
    vec(1760, {w.lane_1760, w.lane_1760, w.lane_1760, zero});
    vec(1776, {w.lane_1776, w.lane_1776, w.lane_1776, zero});

    const PPCContext after = RunForm(image, sub_820AEF80, form.native, ConstructCall(kRecord));

    for (uint32_t i = 0; i < expected.size(); ++i) {
        const int32_t offset = static_cast<int32_t>(4 * i) - static_cast<int32_t>(kMargin);
        EXPECT_EQ(image.Read<uint32_t>(kRecord + offset), expected[i]) << "record " << offset;
    }
    EXPECT_EQ(static_cast<uint32_t>(after.r3), kRecord);
    EXPECT_EQ(after.r1, kEntryR1);
    // The defaults' vectors stay in the frame below the constructor's.
    const uint32_t s = kEntryR1 - car_physics::kCarDataConstructFrame;
    EXPECT_EQ(ReadWords4(image, s - 112), (Words4{one, one, one, zero}));
    EXPECT_EQ(ReadWords4(image, s - 96), (Words4{one, one, one, zero}));
    EXPECT_EQ(ReadWords4(image, s - 80), (Words4{w.lane_1760, w.lane_1760, w.lane_1760, zero}));
    EXPECT_EQ(ReadWords4(image, s - 64), (Words4{w.lane_1776, w.lane_1776, w.lane_1776, zero}));
}

// Translated against native from the same image: record, frame temporaries
// (only back chains, LR and saved-register words masked), r3 and flush bits;
// with the upper half of r3 holding garbage.
class CarDataConstructForms : public testing::TestWithParam<ConstantSet> {};

TEST_P(CarDataConstructForms, Agree) {
    const ConstantSet set = GetParam();
    GuestImage image;
    WriteCarDataConstants(image, set);
    WritePattern(image, kRecord, cd::kSize);
    // Stack words the forms must agree on are patterned too, so that a
    // temporary left unwritten shows whatever the constants.
    WritePattern(image, kEntryR1 - 512, 512 - 2 * kMargin);
    for (uint64_t r3 : {uint64_t{kRecord}, uint64_t{0xDEADBEEF00000000ull | kRecord}})
        EXPECT_SAME_FORMS(image, ConstructCall(r3), sub_820AEF80, FLAGS_native_car_physics_storage_(), ConstructFrames());
}

// A record whose zero fills cross the window's last view at 0xE0000000, and
// one that runs over the top of the address space and wraps to guest 0.
TEST_P(CarDataConstructForms, AgreeAcrossTheLastViewAndTheWrap) {
    for (uint32_t record : {0xDFFFFC00u, 0xFFFFFC00u}) {
        SCOPED_TRACE(record);
        GuestImage image;
        WriteCarDataConstants(image, GetParam());
        EXPECT_SAME_FORMS(image, ConstructCall(record), sub_820AEF80, FLAGS_native_car_physics_storage_(),
                          ConstructFrames());
        RunForm(image, sub_820AEF80, true, ConstructCall(record));
        EXPECT_EQ(image.Read<uint32_t>(record + cd::kThrottleRiseRate), image.Read<uint32_t>(kZeroWord));
        EXPECT_EQ(image.Read<uint32_t>(record + cd::kValue1792), image.Read<uint32_t>(kZeroWord));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, CarDataConstructForms,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

INSTANTIATE_TEST_SUITE_P(Sets, CarDataConstruct,
                         testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                          testing::ValuesIn(kForms)),
                         [](const auto& info) {
                             return SetName(std::get<0>(info.param)) + std::get<1>(info.param).name;
                         });

// The switch picks the form: the translated constructor leaves its back
// chain in the guest stack, the native writes no frame word.
TEST(CarDataSwitch, SelectsTheTranslatedOrTheNativeConstructor) {
    GuestImage image;
    WriteCarDataConstants(image, ConstantSet::kPlausible);
    const uint32_t back_chain = kEntryR1 - car_physics::kCarDataConstructFrame;
    image.Write<uint32_t>(back_chain, 0x5A5A5A5Au);
    RunForm(image, sub_820AEF80, true, ConstructCall(kRecord));
    EXPECT_EQ(image.Read<uint32_t>(back_chain), 0x5A5A5A5Au);
    RunForm(image, sub_820AEF80, false, ConstructCall(kRecord));
    EXPECT_EQ(image.Read<uint32_t>(back_chain), kEntryR1);
}

// ---------------------------------------------------------------------------
// FillAxle

PPCContext FillAxleCall(uint64_t selector) {
    PPCContext ctx = EntryContext();
    ctx.r3 = 0xCAFE000000000000ull | kRecord;
    ctx.r4 = kSpec;
    ctx.r5 = selector;
    return ctx;
}

void WriteSpec(const GuestImage& image, const std::array<uint32_t, 17>& words) {
    for (uint32_t i = 0; i < 17; ++i) image.Write<uint32_t>(kSpec + 4 * i, words[i]);
}

// s0 to s16 of a plausible axle: spring 26000 over ratio 1.25, damper 3200
// over 0.8, radius 0.32, width 0.225, mass 18.5.
constexpr std::array<uint32_t, 17> kPlausibleSpec = {
    0x46CB2000u,  // s0 26000
    0x3FA00000u,  // s1 1.25
    0x3E4CCCCDu,  // s2 0.2
    0x7FC0DEADu,  // s3 unread
    0x45480000u,  // s4 3200
    0x3F4CCCCDu,  // s5 0.8
    0x3DCCCCCDu,  // s6 0.1
    0x7FC0BEEFu,  // s7 unread
    0x3EA3D70Au,  // s8 0.32
    0x3E666666u,  // s9 0.225
    0x41940000u,  // s10 18.5
    0x3F800000u,  // s11
    0x3F666666u,  // s12
    0x3F4CCCCDu,  // s13
    0x3F333333u,  // s14
    0x40400000u,  // s15 3
    0x44FA0000u,  // s16 2000
};

struct SelectorCase {
    const char* name;
    uint64_t selector;
    bool front;
};
constexpr SelectorCase kSelectorCases[] = {
    {"OneFillsTheFront", 1, true},
    {"ZeroFillsTheRear", 0, false},
    {"OnlyTheLowByteIsTested0x100FillsTheRear", 0x100, false},
    {"HighBitOfTheLowByteFillsTheFront", 0x80, true},
    {"UpperBitsWithALowZeroByteFillTheRear", 0xFFFFFFFFFFFFFF00ull, false},
};

class CarDataFillAxleSelector : public testing::TestWithParam<SelectorCase> {};

TEST_P(CarDataFillAxleSelector, FillsOneBlockWithTheSpecsWords) {
    const SelectorCase& c = GetParam();
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        GuestImage image;
        WriteCarDataConstants(image, ConstantSet::kPlausible);
        WritePattern(image, kRecord, cd::kSize);
        WriteSpec(image, kPlausibleSpec);
        RunForm(image, sub_820AEE98, form.native, FillAxleCall(c.selector));
        const uint32_t block = c.front ? cd::kFrontAxle : cd::kRearAxle;
        const auto changed = ChangedWords(image, kRecord, cd::kSize);
        // Spring 4, damper 4, radius and its inverse, width, mass, four tyre
        // values, the inertia and the two load factors.
        ASSERT_EQ(changed.size(), 19u);
        for (const auto& [offset, word] : changed) {
            EXPECT_GE(offset, static_cast<int32_t>(block)) << offset;
            EXPECT_LT(offset, static_cast<int32_t>(block + ax::kSize)) << offset;
        }
        EXPECT_EQ(image.Read<uint32_t>(kRecord + block + ax::kSpringRatio), kPlausibleSpec[1]);
        EXPECT_EQ(image.Read<uint32_t>(kRecord + block + ax::kTireLoadScale), kPlausibleSpec[16]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CarDataFillAxleSelector, testing::ValuesIn(kSelectorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The computed words of a plausible axle, in single precision as the title
// computes them, for both forms.
TEST(CarDataFillAxle, ComputesTheSpringDamperAndWheelTerms) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        GuestImage image;
        WriteCarDataConstants(image, ConstantSet::kScrambled);
        WriteSpec(image, kPlausibleSpec);
        RunForm(image, sub_820AEE98, form.native, FillAxleCall(1));
        const uint32_t a = kRecord + cd::kFrontAxle;
        const float one = image.Read<float>(kOneWord), scale = F(kScrambledWords.force_scale);
        const float t = one / 1.25f, u = one / 0.8f;
        auto at = [&](uint32_t offset) { return image.Read<float>(a + offset); };
        EXPECT_EQ(W(at(ax::kSpringForceTerm)), W((t * 26000.0f) * scale));
        EXPECT_EQ(W(at(ax::kSpringWheelRate)), W((t * t) * 26000.0f));
        EXPECT_EQ(W(at(ax::kDamperForceTerm)), W((u * 3200.0f) * scale));
        EXPECT_EQ(W(at(ax::kDamperWheelRate)), W((u * u) * 3200.0f));
        EXPECT_EQ(W(at(ax::kInverseWheelRadius)), W(one / F(kPlausibleSpec[8])));
        EXPECT_EQ(W(at(ax::kWheelInertia)), W((18.5f * F(kPlausibleSpec[8])) * F(kPlausibleSpec[8])));
    }
}

// The words FillAxle only moves arrive bit for bit (a signalling NaN stays
// signalling), s3 and s7 change nothing, and a zero ratio or radius gives the
// division's infinity.
TEST(CarDataFillAxle, MovesWordsUnchangedAndIgnoresS3AndS7) {
    std::array<uint32_t, 17> spec{};
    for (uint32_t i = 0; i < 17; ++i) spec[i] = 0x7F800001u + i;  // signalling NaNs, each its own
    spec[0] = 0x3F800000u;
    spec[1] = 0x00000000u;  // zero spring ratio
    spec[4] = 0x3F800000u;
    spec[8] = 0x80000000u;  // minus-zero radius
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        std::vector<uint32_t> blocks[2];
        for (uint32_t unread : {0x7F800001u, 0x3F800000u}) {
            GuestImage image;
            WriteCarDataConstants(image, ConstantSet::kPlausible);
            spec[3] = spec[7] = unread;
            WriteSpec(image, spec);
            RunForm(image, sub_820AEE98, form.native, FillAxleCall(0));
            const uint32_t a = kRecord + cd::kRearAxle;
            std::vector<uint32_t>& words = blocks[unread == 0x3F800000u];
            for (uint32_t o = 0; o < ax::kSize; o += 4) words.push_back(image.Read<uint32_t>(a + o));
            const std::pair<uint32_t, uint32_t> moved[] = {
                {ax::kSpringValue24, 2}, {ax::kSpringRatio, 1}, {ax::kDamperValue40, 6}, {ax::kDamperRatio, 5},
                {ax::kWheelRadius, 8},   {ax::kTireWidth, 9},   {ax::kWheelMass, 10},    {ax::kTireValues, 11},
                {ax::kTireValues + 4, 12}, {ax::kTireValues + 8, 13}, {ax::kTireValues + 12, 14},
                {ax::kTireLoadFactor, 15}, {ax::kTireLoadScale, 16},
            };
            for (const auto& [offset, i] : moved) EXPECT_EQ(image.Read<uint32_t>(a + offset), spec[i]) << offset;
            EXPECT_EQ(image.Read<uint32_t>(a + ax::kSpringWheelRate), 0x7F800000u);     // (1/0)^2 x 1
            EXPECT_EQ(image.Read<uint32_t>(a + ax::kInverseWheelRadius), 0xFF800000u);  // 1 / -0
        }
        EXPECT_EQ(blocks[0], blocks[1]);
    }
}

// Translated against native over the shared edge values: each spec word
// takes each edge value once (rotated through the words), for both constant
// sets and the selectors.
TEST(CarDataFillAxle, FormsAgreeOverEdgeValues) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (size_t rotation = 0; rotation < std::size(kEdgeFloats); ++rotation) {
            SCOPED_TRACE(SetName(set) + " rotation " + std::to_string(rotation));
            GuestImage image;
            WriteCarDataConstants(image, set);
            WritePattern(image, kRecord, cd::kSize);
            std::array<uint32_t, 17> spec;
            for (uint32_t i = 0; i < 17; ++i) spec[i] = kEdgeFloats[(i + rotation) % std::size(kEdgeFloats)].bits;
            WriteSpec(image, spec);
            for (const SelectorCase& c : kSelectorCases)
                EXPECT_SAME_FORMS(image, FillAxleCall(c.selector), sub_820AEE98, FLAGS_native_car_physics_storage_());
        }
    }
}

// ---------------------------------------------------------------------------
// ConvertUnits

PPCContext ConvertCall() {
    PPCContext ctx = EntryContext();
    ctx.r3 = 0xFFFFFFFF00000000ull | kRecord;
    ctx.f1 = 12345.0;
    return ctx;
}

// The fields ConvertUnits reads, set to plausible values (the rest zero).
void WritePlausibleEngine(const GuestImage& image) {
    auto f = [&](uint32_t offset, float v) { image.Write<float>(kRecord + offset, v); };
    f(cd::kBrakeRiseRate, 0.25f);
    f(cd::kThrottleRiseRate, 0.125f);
    f(cd::kFrontAxle + ax::kCamber, -1.5f);
    f(cd::kFrontAxle + ax::kTilt, 0.5f);
    f(cd::kFrontAxle + ax::kToe, 0.1f);
    f(cd::kRearAxle + ax::kCamber, -2.0f);
    f(cd::kRearAxle + ax::kTilt, 0.75f);
    f(cd::kRearAxle + ax::kToe, -0.2f);
    f(cd::kSteerLock, 32.0f);
    f(cd::kAero1712, 0.3f);
    f(cd::kAero1716, 0.6f);
    f(cd::kAero1812, 0.3f);
    f(cd::kAero1816, 0.6f);
    f(cd::kSteerSpeed316, 120.0f);
    f(cd::kSteerSpeed320, 80.0f);
    f(cd::kMaxEngineSpeed, 7800.0f);
    f(cd::kTopEngineRpm, 7200.0f);
    f(cd::kIdleEngineSpeed, 900.0f);
    for (uint32_t i = 0; i < 33; ++i) f(cd::kTorqueCurve + 4 * i, 150.0f + 7.25f * static_cast<float>(i));
    f(cd::kBoostRate, 0.5f);
    f(cd::kTransferSpeedScale, 40.0f);
}

TEST(CarDataConvertUnits, ConvertsEachFieldAndLeavesTheRearCamberInF1) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        GuestImage image;
        WriteCarDataConstants(image, ConstantSet::kScrambled);
        WritePlausibleEngine(image);
        const PPCContext after = RunForm(image, sub_820AF018, form.native, ConvertCall());
        const CarDataWords& w = kScrambledWords;
        const float one = image.Read<float>(kOneWord), zero = image.Read<float>(kZeroWord);
        const float r = one / 7800.0f;
        auto at = [&](uint32_t offset) { return W(image.Read<float>(kRecord + offset)); };
        EXPECT_EQ(at(cd::kBrakeRiseRate), W(one / 0.25f));
        EXPECT_EQ(at(cd::kThrottleRiseRate), W(one / 0.125f));
        const float rear_camber = -2.0f * F(w.angle_scale);
        EXPECT_EQ(at(cd::kRearAxle + ax::kCamber), W(rear_camber));
        EXPECT_EQ(at(cd::kFrontAxle + ax::kToe), W(0.1f * F(w.angle_scale)));
        EXPECT_EQ(at(cd::kSteerLock), W(32.0f * F(w.angle_scale)));
        EXPECT_EQ(at(cd::kAero1816), W(0.6f * F(w.aero_scale)));
        EXPECT_EQ(at(cd::kSteerSpeed320), W(one / ((80.0f * F(w.steer_a)) * F(w.steer_b))));
        EXPECT_EQ(at(cd::kIdleEngineSpeed), W(900.0f * r));
        float sum = zero;
        for (uint32_t i = 0; i < 32; ++i) sum += 150.0f + 7.25f * static_cast<float>(i);
        EXPECT_EQ(at(cd::kEngineInertia), W((F(w.inertia_scale) * (150.0f + 7.25f * 32.0f)) * sum));
        EXPECT_EQ(at(cd::kTopEngineSpeed), W(7200.0f * r));
        EXPECT_EQ(at(cd::kBoostRate), W(one / 0.5f));
        EXPECT_EQ(at(cd::kTransferSpeedScale), W(one / 40.0f));
        EXPECT_EQ(std::bit_cast<uint64_t>(after.f1), std::bit_cast<uint64_t>(static_cast<double>(rear_camber)));
        EXPECT_EQ(after.fp_control & guest::kFlushBits, 0u);
    }
}

// top_engine_speed = top_engine_rpm / max_engine_speed, clamped to [K34, K30];
// a NaN stays.
enum class Clamped { kToOne, kToZero, kValue, kNaN };
struct ClampCase {
    const char* name;
    float top_rpm, max_speed;
    Clamped result;
};
constexpr ClampCase kClampCases[] = {
    {"RpmAboveTheMaximumGivesK30", 9000.0f, 8000.0f, Clamped::kToOne},
    {"NegativeRpmGivesK34", -1000.0f, 8000.0f, Clamped::kToZero},
    {"RpmWithinTheRangeStays", 6000.0f, 8000.0f, Clamped::kValue},
    {"JustBelowTheMaximumStaysUpToK30NotUpToOne", 7760.0f, 8000.0f, Clamped::kValue},
    {"ZeroMaximumGivesInfinityAndK30", 6000.0f, 0.0f, Clamped::kToOne},
    {"ZeroOverZeroGivesANaNThatStays", 0.0f, 0.0f, Clamped::kNaN},
    {"NaNRpmStays", std::bit_cast<float>(0x7FC12345u), 8000.0f, Clamped::kNaN},
};

class CarDataConvertUnitsClamp : public testing::TestWithParam<std::tuple<ClampCase, ConstantSet>> {};

TEST_P(CarDataConvertUnitsClamp, ClampsTheTopEngineSpeed) {
    const auto [c, set] = GetParam();
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        GuestImage image;
        WriteCarDataConstants(image, set);
        image.Write<float>(kRecord + cd::kTopEngineRpm, c.top_rpm);
        image.Write<float>(kRecord + cd::kMaxEngineSpeed, c.max_speed);
        RunForm(image, sub_820AF018, form.native, ConvertCall());
        const uint32_t word = image.Read<uint32_t>(kRecord + cd::kTopEngineSpeed);
        const float one = image.Read<float>(kOneWord);
        switch (c.result) {
            case Clamped::kToOne: EXPECT_EQ(word, image.Read<uint32_t>(kOneWord)); break;
            case Clamped::kToZero: EXPECT_EQ(word, image.Read<uint32_t>(kZeroWord)); break;
            case Clamped::kValue: EXPECT_EQ(word, W(c.top_rpm * (one / c.max_speed))); break;
            case Clamped::kNaN: EXPECT_TRUE(std::isnan(F(word))) << std::hex << word; break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CarDataConvertUnitsClamp,
                         testing::Combine(testing::ValuesIn(kClampCases),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + SetName(std::get<1>(info.param));
                         });

// Translated against native over the edge values: every word of the record
// an edge value (rotated so each field meets each), f1 and the flush bits
// included, for both constant sets; and over the plausible engine.
TEST(CarDataConvertUnits, FormsAgreeOverEdgeValues) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        {
            GuestImage image;
            WriteCarDataConstants(image, set);
            WritePlausibleEngine(image);
            EXPECT_SAME_FORMS(image, ConvertCall(), sub_820AF018, FLAGS_native_car_physics_storage_());
        }
        for (size_t rotation = 0; rotation < std::size(kEdgeFloats); ++rotation) {
            SCOPED_TRACE(SetName(set) + " rotation " + std::to_string(rotation));
            GuestImage image;
            WriteCarDataConstants(image, set);
            for (uint32_t o = 0; o < cd::kSize; o += 4)
                image.Write<uint32_t>(kRecord + o, kEdgeFloats[(o / 4 + rotation) % std::size(kEdgeFloats)].bits);
            EXPECT_SAME_FORMS(image, ConvertCall(), sub_820AF018, FLAGS_native_car_physics_storage_());
        }
    }
}

// ---------------------------------------------------------------------------
// The first-call lines

TEST(CarDataOnceLog, EachNativeLogsItsLabelOnce) {
    const std::string text = LogOfAChild("QEL_CAR_DATA_ONCE_LOG", "car-data-once", [] {
        GuestImage image;
        WriteCarDataConstants(image, ConstantSet::kPlausible);
        for (int call = 0; call < 2; ++call) {
            RunForm(image, sub_820AEF80, true, ConstructCall(kRecord));
            RunForm(image, sub_820AEE98, true, FillAxleCall(1));
            RunForm(image, sub_820AF018, true, ConvertCall());
        }
    });
    const auto counts = NativeLabelCounts(text);
    for (const char* label : {"sub_820AEF80 CarData::CarData", "sub_820AECB8 CarData::SetDefaults",
                              "sub_820AEE98 CarData::FillAxle", "sub_820AF018 CarData::ConvertUnits"}) {
        const auto it = counts.find(label);
        ASSERT_NE(it, counts.end()) << label;
        EXPECT_EQ(it->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
