// A car entry's set-up values applied to its car data, and the car data
// filled from the car entry: each checked word for word against
// an in-test reference worked from the same fixture on a copy of the image,
// with the out-of-table levels, the gearbox index and the torque curve's
// second-pass count bounded and logged.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/logpow_functions.h"
#include "c_runtime/trig_functions.h"
#include "car_words.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace vehicle_tests;

// The words behind the car data that an unbounded curve pass would reach.
constexpr uint32_t kBehind = 4096;

constexpr uint32_t kAsin = 0x825A80A8u;
// Guest addresses of the calls that SpecWorld replaces with fakes. The ApplySetup tests run the
// function at kApplySetup itself.
constexpr uint32_t kFillAxle = 0x820AEE98u;
constexpr uint32_t kConvertUnits = 0x820AF018u;
constexpr uint32_t kSetUpChassis = 0x820AF1C0u;
constexpr uint32_t kApplySetup = 0x820C05C8u;
constexpr uint32_t kApplyParts = 0x820C0D28u;
// A table of guest addresses, four bytes for a gearbox. SpecWorld points its seven rows, and the
// word behind them, at blocks that start at kGearboxes.
constexpr uint32_t kGearboxTable = 0x8260181Cu;
constexpr uint32_t kGearboxes = kScratch + 0x30000u;

// The title's constants the two functions read, with values no hard-coded
// copy would have: the one word 1.25 and the zero word 0.0625.
void WriteConstants(const GuestImage& image) {
    // The fixture writes just these constants, so one that the functions come to read in addition
    // has to be listed here to get a known value.
    const uint32_t lows[] = {0x2BF4, 0x2BF0, 0x2BC0, 0x1FD4, 0x2BDC, 0x2968, 0x2BB4, 0x2BE4, 0x2BBC, 0x277C,
                             0x21F4, 0x2BA4, 0x2204, 0x29F8, 0x2BE0, 0x27A8, 0x21E8, 0x2CE8, 0x1070, 0x2948,
                             0x1BE8};
    for (uint32_t low : lows) {
        image.Write<float>(0x82000000u | low, 0.375f + static_cast<float>((low >> 2) % 23) / 16.0f);
    }
    image.Write<float>(0x82000A30u, 1.25f);
    image.Write<float>(0x82000A34u, 0.0625f);
    // The double takes eight bytes, 0x2BE8 to 0x2BEF, and so fits between the floats at 0x2BE4 and
    // 0x2BF0 without touching them.
    image.Write<double>(0x82002BE8u, 1.0625);
}

// ---- CarData::ApplySetup ----

struct SetupCase {
    const char* name;
    // Step bytes that a case does not list are zero. Byte +92 has its own member because it is a
    // switch and not a step.
    std::vector<std::pair<uint32_t, int8_t>> steps;  // car entry byte, set-up step
    // +1704 is a level: 0 or less leaves the axle groups alone, and 1 to 3 pick a row. +1700 picks
    // a factor by 0, 1 or anything else. A +1756 above zero turns on the changes to +1716 and
    // +1800.
    int32_t word1700, word1704, word1756;
    uint32_t drive_layout;  // car data +172
    uint32_t gearbox;       // car data +176
    uint8_t enable92;
};

// Layouts 2 and 7 reach both axle groups, 0 the first and 1 the second. The steps of -127 and -100
// push the paired fields under their floor, and the last row has step 93 set with its switch off.
// Tests below pick rows by index.
const SetupCase kSetupCases[] = {
    {"AllZero", {}, 0, 0, 0, 2, 1, 0},
    {"AllSteps",
     {{72, 3}, {73, -2}, {74, 5}, {75, -4}, {77, 7}, {78, 2}, {79, -3}, {80, -1}, {81, 2}, {82, 4}, {83, -5},
      {84, 3}, {85, -2}, {86, -6}, {87, 1}, {88, -2}, {89, 3}, {90, 5}, {91, -7}, {93, -3}, {94, 4}},
     1, 2, 1, 2, 1, 1},
    {"RaisingHeightsPositiveSplit", {{88, 4}, {89, -1}, {93, 2}, {72, -1}, {74, 2}}, 0, 1, 0, 7, 1, 1},
    {"FirstGroupOnly", {{72, 3}, {73, 3}, {74, 2}, {75, 2}}, 5, 3, 0, 0, 1, 1},
    {"SecondGroupOnly", {{72, 3}, {73, 3}, {74, 2}, {75, 2}}, 1, 3, 0, 1, 1, 1},
    {"StiffnessFloored", {{82, -127}, {86, -127}, {83, -100}, {87, -100}}, 0, 0, 0, 2, 0, 0},
    {"SplitNotEnabled", {{93, 5}}, 0, 0, 0, 2, 1, 0},
};

// The set-up worked out from its description on the copy `r`.
void ReferenceSetup(const GuestImage& r) {
    const uint32_t cd = kCarData, car = kCar, res = kResolved;
    auto f = [&](uint32_t at) { return r.Read<float>(cd + at); };
    auto set = [&](uint32_t at, float v) { r.Write<float>(cd + at, v); };
    // The steps are signed bytes, so 0xFE counts as -2 and not as 254.
    auto s = [&](uint32_t at) { return static_cast<float>(r.Read<int8_t>(car + at)); };
    auto k = [&](uint32_t low) { return Kv(r, low); };
    const float one = k(0x0A30), z = k(0x0A34);
    if (r.Read<int32_t>(car + 1756) > 0) {
        set(1716, -(s(94) * k(0x2BF4) - f(1716)));
        set(1800, Fma(s(94), k(0x2BF0), one) * f(1800));
    }
    // The step is made a ratio to the length at +388 or +660 and then an angle. Step 2 with a
    // length of 40 gives 2 x 1.4375 / (40 x 1.1875), about 0.061. The ratio has to stay within -1
    // to 1 for the arc sine, so a case with large steps needs longer lengths.
    const float h = k(0x2BC0), q = k(0x1FD4);
    set(548, Fma(static_cast<float>(c_runtime::Asin((s(78) * h) / (f(388) * q))), k(0x2BDC), f(548)));
    set(820, Fma(static_cast<float>(c_runtime::Asin((s(79) * h) / (f(660) * q))), k(0x2BDC), f(820)));
    set(544, s(80) + f(544));
    set(816, s(81) + f(816));
    set(540, Fma(s(80), k(0x2968), f(540)));
    set(812, Fma(s(81), k(0x2968), f(812)));
    // Both new values are worked from the old sum before either is stored; storing the first early
    // would feed its change into the second. A result below the zero word is raised to it: with
    // positive fields, step -127 gives the field less 158.75 times the sum, which ends at 0.0625.
    auto pair = [&](uint32_t a, uint32_t b, uint32_t sa, uint32_t sb) {
        const float sum = f(a) + f(b);
        const float va = Fma(s(sa) * k(0x2BB4), sum, f(a)), vb = Fma(s(sb) * k(0x2BB4), sum, f(b));
        set(a, va < z ? z : va);
        set(b, vb < z ? z : vb);
    };
    pair(1720, 1732, 82, 86);
    pair(1740, 1752, 83, 87);
    const double d = r.Read<double>(0x82002BE8u);
    // Step 84 scales +1724 and +1728, step 85 scales +1744 and +1748, by 1.0625 to the power of
    // the step. Step 3 takes 0.75 to about 0.90. A field above 1.25 is cut to 1.25 even at step 0.
    for (auto [step, a, b] : {std::tuple{84u, 1724u, 1728u}, std::tuple{85u, 1744u, 1748u}}) {
        const float p = static_cast<float>(c_runtime::Pow(d, s(step)));
        for (uint32_t at : {a, b}) {
            const float v = p * f(at);
            set(at, v > one ? one : v);
        }
    }
    // Lowering and raising scale by different words of the resolved record. Step 0 returns the
    // zero word and not a literal 0, so with 0.0625 here +1736 and +1756 move even without a step.
    auto offset = [&](uint32_t step, uint32_t lower, uint32_t raise) {
        const float v = s(step);
        if (v < 0) return (v * r.Read<float>(res + lower)) * k(0x2BE4);
        if (v > 0) return (v * r.Read<float>(res + raise)) * k(0x2BE4);
        return z;
    };
    const float d1 = offset(88, 300, 304), d2 = offset(89, 308, 312);
    set(1736, f(1736) - d1);
    set(1756, f(1756) - d2);
    set(312, h);
    set(84, Fma(d1 + d2, k(0x2BBC), f(84)));
    set(132, Fma(s(90) - k(0x277C), k(0x2BBC), one) * f(132));
    set(148, k(0x21F4) * f(148));
    set(136, Fma(s(91) - k(0x277C), k(0x2BBC), one) * f(136));
    set(140, s(77) * k(0x2BA4));
    set(144, s(77) * k(0x2BA4));
    const uint32_t layout = r.Read<uint32_t>(cd + 172);
    // Needs a layout that is neither 0 nor 1 and the switch at +92. The change to +260 also asks
    // for 1 in the gearbox word, and the sign of the step picks its constant.
    if (layout != 0 && layout != 1 && r.Read<uint8_t>(car + 92) != 0) {
        set(180, -(s(93) * k(0x2204) - one));
        if (r.Read<uint32_t>(cd + 176) == 1) set(260, Fma(s(93), s(93) < z ? k(0x29F8) : k(0x2BBC), one));
    }
    set(1536, r.Read<float>(car + 36));
    // Fills the eight entries +1432 to +1460; the word ahead of them at +1428 is left as it was.
    for (uint32_t i = 0; i < 8; ++i) set(1432 + 4 * i, r.Read<float>(car + 40 + 4 * i));
    const int32_t n = r.Read<int32_t>(car + 1704);
    if (n > 0) {
        const uint32_t mode = r.Read<uint32_t>(car + 1700);
        // FirstGroupOnly has 5 in +1700 and so takes the one word, as does any value other than 0
        // and 1.
        const float fm = mode == 0 ? z : mode == 1 ? h : one;
        const float t[4] = {one, one, k(0x27A8), k(0x21E8)};
        // Row 0 of t is out of reach because n is above zero here, and levels past 3 share row 3.
        const float g = k(0x2BE0) * t[std::min(n, 3)];
        // The two groups are guarded by separate tests, each ruling out the other axle's layout,
        // so 2 and 7 pass both.
        if (layout != 1) {
            set(604, g * s(72));
            set(596, s(74) * k(0x2968));
            set(600, (s(74) * fm) * k(0x2968));
        }
        if (layout != 0) {
            set(876, g * s(73));
            set(868, s(75) * k(0x2968));
            set(872, k(0x2968) * (s(75) * fm));
        }
    }
}

struct SetupWorld {
    GuestImage image;
    // The reference takes its arc sine and power from c_runtime, so the fixture holds the native
    // math flag on for as long as it lives.
    ScopedSwitch math{FLAGS_native_math_storage_(), true};

    explicit SetupWorld(const SetupCase& c) {
        WriteConstants(image);
        FillRegion(image, kCarData, kCarDataBytes + kBehind, 1.0f / 128.0f);
        FillRegion(image, kCar, 1888 + 1200, 1.0f / 64.0f);
        image.Write<float>(kCarData + 388, 40.0f);  // the ride-height arc sines stay within -1 to 1
        image.Write<float>(kCarData + 660, 44.0f);
        image.Write<float>(kCarData + 1724, 0.75f);  // one power-law field below the one word, one above
        // Clears what the fill left in the step bytes; otherwise steps that a case does not list
        // would hold pieces of a float.
        for (uint32_t at = 72; at < 96; ++at) image.Write<uint8_t>(kCar + at, 0);
        for (auto [at, step] : c.steps) image.Write<int8_t>(kCar + at, step);
        image.Write<uint8_t>(kCar + 92, c.enable92);
        image.Write<int32_t>(kCar + 1700, c.word1700);
        image.Write<int32_t>(kCar + 1704, c.word1704);
        image.Write<int32_t>(kCar + 1756, c.word1756);
        image.Write<uint32_t>(kCarData + 172, c.drive_layout);
        image.Write<uint32_t>(kCarData + 176, c.gearbox);
    }
    void Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kCarData;
        ctx.r4 = kCar;
        ctx.r5 = kResolved;
        sub_820C05C8(ctx, image.base());
    }
};

class ApplySetup : public testing::TestWithParam<SetupCase> {};

TEST_P(ApplySetup, WritesTheReferenceCarData) {
    SetupWorld world(GetParam());
    GuestImage expected = world.image.Clone();
    ReferenceSetup(expected);
    world.Run();
    EXPECT_EQ(FirstDifference(world.image, expected, kCarData, kCarDataBytes + kBehind), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplySetup, testing::ValuesIn(kSetupCases),
                         [](const testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

TEST(ApplySetupValues, AllStepsZeroTouchOnlyTheListedFields) {
    SetupWorld world(kSetupCases[0]);
    GuestImage before = world.image.Clone();
    world.Run();
    // Fields that change even at step zero: those set or scaled from constants, the copies from
    // the car entry, and three that the fill left above the one word.
    const uint32_t changed[] = {84, 1736, 1756, 312, 132, 136, 148, 140, 144, 1536, 1432, 1436, 1440, 1444, 1448, 1452, 1456, 1460,
                                1728, 1744, 1748};
    EXPECT_EQ(world.image.Read<uint32_t>(kCarData + 312), before.Read<uint32_t>(0x82002BC0u));
    EXPECT_EQ(world.image.Read<float>(kCarData + 140), 0.0f);
    EXPECT_EQ(world.image.Read<float>(kCarData + 1728), 1.25f) << "lowered to the one word";
    EXPECT_EQ(world.image.Read<float>(kCarData + 1724), 0.75f) << "pow(D, 0) leaves it";
    for (uint32_t o = 0; o < kCarDataBytes; o += 4) {
        if (std::find(std::begin(changed), std::end(changed), o) != std::end(changed)) continue;
        EXPECT_EQ(world.image.Read<uint32_t>(kCarData + o), before.Read<uint32_t>(kCarData + o)) << "+" << o;
    }
}

TEST(ApplySetupValues, TheDriveLayoutPicksTheAxleGroups) {
    // Rows 3 and 4 carry the same steps and the same level; they differ in the layout, 0 against
    // 1, and in +1700.
    for (const SetupCase& c : {kSetupCases[3], kSetupCases[4]}) {
        SetupWorld world(c);
        GuestImage before = world.image.Clone();
        world.Run();
        const bool first = c.drive_layout != 1, second = c.drive_layout != 0;
        for (uint32_t at : {596u, 600u, 604u}) {
            EXPECT_EQ(world.image.Read<uint32_t>(kCarData + at) != before.Read<uint32_t>(kCarData + at), first)
                << c.name << " +" << at;
        }
        for (uint32_t at : {868u, 872u, 876u}) {
            EXPECT_EQ(world.image.Read<uint32_t>(kCarData + at) != before.Read<uint32_t>(kCarData + at), second)
                << c.name << " +" << at;
        }
    }
}

TEST(ApplySetupValues, LevelsPastTheTableTakeItsLastRow) {
    SetupCase last = kSetupCases[1];
    last.word1704 = 3;
    SetupWorld reference(last);
    reference.Run();
    // Row 3 is the last, so 4, 9 and the largest int32 have to give its words in the car data and
    // the same stack contents.
    for (int32_t level : {4, 9, 0x7FFFFFFF}) {
        SetupCase beyond = last;
        beyond.word1704 = level;
        SetupWorld world(beyond);
        world.Run();
        EXPECT_EQ(FirstDifference(world.image, reference.image, kCarData, kCarDataBytes + kBehind), "")
            << "level " << level;
        EXPECT_EQ(FirstDifference(world.image, reference.image, kStackTop - kStackSize, kStackSize - 0x100), "")
            << "level " << level << ": the frame";
    }
}

TEST(ApplySetupValues, LogsAnOutOfTableLevelOnce) {
    const std::string log = LogOfAChild("QEL_VEHICLE_SETUP_LOG", "qel-vehicle-setup", [] {
        SetupCase c = kSetupCases[1];
        // 2 and 3 lie inside the table and log nothing. 6 is the first level past it and is
        // logged; 11 then adds no second line.
        for (int32_t level : {2, 3, 6, 11}) {
            c.word1704 = level;
            SetupWorld(c).Run();
        }
    });
    EXPECT_EQ(Occurrences(log, "CarData::ApplySetup: car entry"), 1u) << log;
    EXPECT_NE(log.find(fmt::format("car entry 0x{:08X} field +1704 holds level 6; the last row 3 is used", kCar)),
              std::string::npos)
        << log;
}

// ---- Vehicle::SetUpFromSpec ----

struct SpecCase {
    const char* name;
    // A zero step switches off the position correction of that axle. The size of a nonzero step
    // has no effect on the expected result, because the faked set-up moves the angles by fixed
    // amounts.
    int8_t step80, step81;  // the entry's axle-angle set-up steps
    // The reference tests the bit of value 2. FirstCorrectionOnly sets 1 alone and expects no
    // change from it.
    uint32_t flags;         // the entry's word +3888
    int32_t gearbox;        // resolved +712, copied to car data +176
    uint32_t curve_count;   // resolved +1012 (car data +1280): the second pass's count, times 0x82002CE8
    // Converted to float as an unsigned number: 0x80000001 and 0xFFFFFFFF would come out negative
    // from a signed conversion.
    uint32_t word8;         // resolved +8
};

// A quiet NaN, used as a curve count and, in each SpecWorld, as entry 1 of the table at resolved
// +736.
constexpr uint32_t kNaN = 0x7FC00000u;
// With the factor at 1.75, the counts ask for 7 samples, for less than one, for a NaN, for far too
// many and for a negative number. The expected curve is the same 32 samples in each case.
const SpecCase kSpecCases[] = {
    {"NoCorrections", 0, 0, 0, 2, std::bit_cast<uint32_t>(4.0f), 1000},
    {"BothCorrectionsAndFlag", 3, -2, 0x2, 5, std::bit_cast<uint32_t>(0.25f), 0x80000001u},
    {"FirstCorrectionOnly", -1, 0, 0x1, 0, std::bit_cast<uint32_t>(0.5f), 0xFFFFFFFFu},
    {"NaNCount", 0, 4, 0x3, 6, kNaN, 7},
    {"CountPastTheCurve", 2, 2, 0, 1, std::bit_cast<uint32_t>(1.0e9f), 3},
    {"NegativeCount", 1, 0, 0x2, 3, std::bit_cast<uint32_t>(-1.0e9f), 3},
};

// The fakes' work on the car data: the axle fill writes the axle length (block
// +52) from input word +32; the parts double the nine-entry table's first
// value and add 1 to +1420; the set-up moves the two axle angles.
void FakeFillAxle(const GuestImage& image, uint32_t input, bool first) {
    image.Write<uint32_t>(kCarData + (first ? 388 : 660), image.Read<uint32_t>(input + 32));
}
void FakeParts(const GuestImage& image) {
    // Doubling one field and adding 1 to another leaves marks a plain copy would not have, so the
    // tests can tell whether the duplicates were taken after this call.
    image.Write<float>(kCarData + 1428, image.Read<float>(kCarData + 1428) * 2.0f);
    image.Write<float>(kCarData + 1420, image.Read<float>(kCarData + 1420) + 1.0f);
}
void FakeSetup(const GuestImage& image) {
    // The two angles move by different amounts, 0.25 up and 0.5 down, so a mix-up of the axles
    // shows.
    image.Write<float>(kCarData + 544, image.Read<float>(kCarData + 544) + 0.25f);
    image.Write<float>(kCarData + 816, image.Read<float>(kCarData + 816) - 0.5f);
}

// The car entry's fill worked out by hand on the copy `r`,
// up to the unit conversion.
void ReferenceSpec(const GuestImage& r) {
    // The order matters from the axles on: the parts, the set-up, the flag's changes, the two
    // vectors at +336 and +608, then the duplicates. What follows the fakes reads fields they
    // changed and cannot move ahead of them.
    const uint32_t cd = kCarData, car = kCar, res = kResolved;
    // Copies the raw bits, so a NaN or an integer arrives unchanged.
    auto word = [&](uint32_t to, uint32_t from) { r.Write<uint32_t>(to, r.Read<uint32_t>(from)); };
    auto f = [&](uint32_t at) { return r.Read<float>(cd + at); };
    auto k = [&](uint32_t low) { return Kv(r, low); };
    // (first car data offset, last, first resolved offset)
    const uint32_t ranges[][3] = {
        {0, 12, 884},      {28, 28, 948},     {32, 40, 368},     {48, 56, 384},     {80, 88, 400},
        {128, 128, 660},   {132, 132, 620},   {136, 136, 636},   {140, 140, 624},   {144, 144, 640},
        {148, 148, 664},   {156, 156, 616},   {160, 160, 632},   {164, 168, 648},   {172, 180, 708},
        {308, 312, 668},   {316, 320, 968},   {324, 324, 980},   {328, 328, 976},   {332, 332, 656},
        {384, 384, 456},   {456, 460, 504},   {484, 492, 460},   {540, 540, 448},   {544, 548, 448},
        {592, 592, 500},   {596, 604, 488},   {656, 656, 520},   {728, 732, 568},   {756, 764, 524},
        {812, 812, 512},   {816, 820, 512},   {864, 864, 564},   {868, 876, 552},   {1264, 1264, 908},
        {1268, 1268, 720}, {1272, 1280, 1004}, {1420, 1420, 1016}, {1536, 1544, 724}, {1628, 1628, 952},
        {1704, 1704, 924}, {1708, 1708, 920}, {1712, 1716, 912}, {1720, 1728, 576}, {1732, 1732, 592},
        {1736, 1736, 588}, {1740, 1748, 596}, {1752, 1752, 612}, {1756, 1756, 608}, {1760, 1768, 416},
        {1776, 1784, 432}, {1792, 1796, 928}, {1820, 1828, 936}, {1832, 1840, 956}, {276, 304, 676},
    };
    // The row {0, 12, 884} copies +0, +4, +8 and +12 from resolved +884 to +896. Resolved +448
    // feeds both +540 and +544, and +512 feeds both +812 and +816, so those pairs start out equal.
    for (const auto& g : ranges) {
        for (uint32_t o = g[0]; o <= g[1]; o += 4) word(cd + o, res + g[2] + (o - g[0]));
    }
    word(cd + 1772, 0x82000A30u);
    word(cd + 1788, 0x82000A30u);
    for (uint32_t i = 0; i < 9; ++i) {
        const float v = r.Read<float>(res + 736 + 4 * i);
        // The sign is flipped below the zero word, so -1.5 becomes 1.5. A NaN compares false and
        // is copied as it is.
        r.Write<float>(cd + 1428 + 4 * i, v < k(0x0A34) ? -v : v);
        word(cd + 1464 + 4 * i, res + 772 + 4 * i);
        word(cd + 1500 + 4 * i, res + 808 + 4 * i);
        word(cd + 1632 + 4 * i, res + 844 + 4 * i);
    }
    // The number of samples does not depend on the count at +1280; that word is copied and plays
    // no other part in the expected result.
    for (uint32_t i = 0; i < 32; ++i) word(cd + 1292 + 4 * i, res + 1020 + 4 * i);
    r.Write<float>(cd + 1288, static_cast<float>(r.Read<uint32_t>(res + 8)));
    for (uint32_t i = 0; i < 4; ++i) word(cd + 1548 + 4 * i, res + 1148 + 4 * i);
    for (uint32_t i = 0; i < 3; ++i) word(cd + 1616 + 4 * i, res + 1168 + 4 * i);
    word(cd + 1612, res + 1180);
    word(cd + 1608, res + 1188);
    // A nonzero word of whatever size becomes the byte 1, so the fixture's 0 and 9 give 0 and 1.
    r.Write<uint8_t>(cd + 1604, r.Read<uint32_t>(res + 1164) != 0);
    r.Write<uint8_t>(cd + 1605, r.Read<uint32_t>(res + 1184) != 0);
    uint32_t input[17];
    for (uint32_t block : {res + 1196, res + 1288}) {
        // The list leaves out the block's word at +40, so input word 8 comes from +44.
        // FakeFillAxle passes that word on, which puts resolved +1240 into car data +388 and
        // resolved +1332 into +660.
        const uint32_t from[17] = {8, 12, 16, 20, 24, 28, 32, 36, 44, 48, 52, 56, 60, 64, 68, 72, 76};
        for (int i = 0; i < 17; ++i) input[i] = r.Read<uint32_t>(block + from[i]);
        r.Write<uint32_t>(cd + (block == res + 1196 ? 388 : 660), input[8]);
    }
    // The clamp applies to the row that is looked up; +176 itself keeps the index from the record.
    const int32_t gearbox = std::clamp(r.Read<int32_t>(cd + 176), 0, 6);
    const uint32_t p = r.Read<uint32_t>(kGearboxTable + 4 * gearbox);
    // Copies twenty words, starting at the second word of the gearbox block.
    for (uint32_t o = 184; o <= 260; o += 4) word(cd + o, p + 4 + (o - 184));
    FakeParts(r);
    FakeSetup(r);
    if (r.Read<uint32_t>(car + 3888) & 2) {
        word(cd + 168, cd + 164);
        r.Write<float>(cd + 84, k(0x1070) * f(84));
    }
    const float kk = k(0x2948), h = k(0x2BC0), z = k(0x0A34);
    // The correction is the length times the difference between the sines of the car data's angle
    // and the record's. In BothCorrectionsAndFlag the first angle has gone from 0.3 to 0.55 by
    // now. A zero step gives the zero word, although the fake moves the angle in that case too.
    auto correction = [&](uint32_t step, uint32_t spec_angle, uint32_t angle, uint32_t length) {
        if (r.Read<int8_t>(car + step) == 0) return z;
        const float s1 = static_cast<float>(c_runtime::Sin(kk * r.Read<float>(res + spec_angle)));
        const float s2 = static_cast<float>(c_runtime::Sin(f(angle) * kk));
        return Fma(s2, f(length), -(s1 * f(length)));
    };
    const float d1 = correction(80, 448, 544, 388);
    // The first word is the length at +4, scaled by a different constant for each axle. The third
    // joins the correction, the scaled +8 or +12, and a word of the car entry. The fourth is the
    // zero word.
    const float a1[4] = {f(4) * h, f(1736), d1 + Fma(-f(8), h, r.Read<float>(car + 3876)), z};
    const float d2 = correction(81, 512, 816, 660);
    const float a2[4] = {k(0x1BE8) * f(4), f(1756), d2 + Fma(-f(12), h, r.Read<float>(car + 3880)), z};
    for (int i = 0; i < 4; ++i) {
        r.Write<float>(cd + 336 + 4 * i, a1[i]);
        r.Write<float>(cd + 608 + 4 * i, a2[i]);
    }
    // These duplicates belong behind the parts and the set-up, because they must hold the changed
    // values: +1424 receives +1420 with the fake's 1 added, and +1564 receives the doubled first
    // entry.
    word(cd + 1808, cd + 1704);
    word(cd + 1812, cd + 1712);
    word(cd + 1816, cd + 1716);
    word(cd + 264, cd + 132);
    word(cd + 268, cd + 136);
    word(cd + 272, cd + 148);
    for (uint32_t i = 0; i < 9; ++i) word(cd + 1564 + 4 * i, cd + 1428 + 4 * i);
    word(cd + 1424, cd + 1420);
    word(cd + 1600, cd + 1536);
    // A gear count outside 1 to 8 is rejected: the nearest count is used.
    const uint32_t gears = r.Read<uint32_t>(cd + 1268);
    if (gears < 1 || gears > 8) r.Write<uint32_t>(cd + 1268, gears < 1 ? 1u : 8u);
}

// The fakes capture this object's address in their lambdas, so a world has to stay where it was
// built. image is declared ahead of fakes because fakes is built from it.
struct SpecWorld {
    GuestImage image;
    FakeCallees fakes{image};
    ScopedSwitch math{FLAGS_native_math_storage_(), true};
    std::vector<uint32_t> order;
    std::vector<std::vector<uint32_t>> inputs;
    // The car data and the bytes behind it, in guest byte order, as they stand when the unit
    // conversion is called. It stays empty if that call does not come.
    std::vector<uint8_t> at_conversion;

    explicit SpecWorld(const SpecCase& c) {
        WriteConstants(image);
        FillRegion(image, kCarData, kCarDataBytes + kBehind, 1.0f / 128.0f);
        FillRegion(image, kCar, 3936, 1.0f / 256.0f);
        for (uint32_t i = 0; i < 9; i += 2) image.Write<float>(kResolved + 736 + 4 * i, -1.5f - i);  // made positive
        image.Write<uint32_t>(kResolved + 736 + 4 * 1, kNaN);                                      // kept as it is
        image.Write<float>(kResolved + 448, 0.3f);  // the car entry's angles
        image.Write<float>(kResolved + 512, -0.2f);
        image.Write<uint32_t>(kResolved + 1164, 0);
        image.Write<uint32_t>(kResolved + 1184, 9);
        image.Write<int8_t>(kCar + 80, c.step80);
        image.Write<int8_t>(kCar + 81, c.step81);
        image.Write<uint32_t>(kCar + 3888, c.flags);
        image.Write<int32_t>(kResolved + 712, c.gearbox);
        image.Write<uint32_t>(kResolved + 1012, c.curve_count);
        image.Write<uint32_t>(kResolved + 8, c.word8);
        // Each of the seven blocks gets its own fill, so the copied words tell which row was used.
        for (uint32_t g = 0; g < 7; ++g) {
            image.Write<uint32_t>(kGearboxTable + 4 * g, kGearboxes + 0x100 * g);
            FillRegion(image, kGearboxes + 0x100 * g, 0x100, 1.0f + static_cast<float>(g));
        }
        // This is row 7, at byte offset 28. An index of 7 used without the clamp would bring this
        // block's fill into the car data.
        image.Write<uint32_t>(kGearboxTable + 28, kGearboxes + 0x800);  // what lies behind the table
        FillRegion(image, kGearboxes + 0x800, 0x100, 99.0f);
        // Records the 17 input words followed by the axle flag, then writes the length. The words
        // are copied here because the calls test compares them after the run.
        fakes.BindBody(kFillAxle, [this](PPCContext& ctx, uint8_t* base) {
            order.push_back(kFillAxle);
            std::vector<uint32_t> words;
            for (uint32_t i = 0; i < 17; ++i) words.push_back(image.Read<uint32_t>(static_cast<uint32_t>(ctx.r4) + 4 * i));
            words.push_back(static_cast<uint32_t>(ctx.r5));
            inputs.push_back(words);
            FakeFillAxle(image, static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5) != 0);
            (void)base;
        });
        fakes.BindBody(kApplyParts, [this](PPCContext&, uint8_t*) {
            order.push_back(kApplyParts);
            FakeParts(image);
        });
        fakes.BindBody(kApplySetup, [this](PPCContext&, uint8_t*) {
            order.push_back(kApplySetup);
            FakeSetup(image);
        });
        fakes.BindBody(kConvertUnits, [this](PPCContext&, uint8_t* base) {
            // The snapshot is taken inside the call because the tests check what the conversion
            // receives; this fake converts nothing.
            order.push_back(kConvertUnits);
            at_conversion.assign(base + kCarData, base + kCarData + kCarDataBytes + kBehind);
        });
        fakes.BindBody(kSetUpChassis, [this](PPCContext&, uint8_t*) { order.push_back(kSetUpChassis); });
    }
    void Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kCarData;
        ctx.r4 = kCar;
        sub_820C27E8(ctx, image.base());
    }
};

class SetUpFromSpec : public testing::TestWithParam<SpecCase> {};

TEST_P(SetUpFromSpec, FillsTheReferenceCarDataBeforeTheConversion) {
    SpecWorld world(GetParam());
    GuestImage expected = world.image.Clone();
    ReferenceSpec(expected);
    world.Run();
    // Stops the test if the conversion was not called, since the loop below reads that many bytes
    // from the snapshot.
    ASSERT_EQ(world.at_conversion.size(), kCarDataBytes + kBehind);
    for (uint32_t o = 0; o < kCarDataBytes + kBehind; o += 4) {
        const uint32_t got = guest::load_be<uint32_t>(world.at_conversion.data(), o);
        ASSERT_EQ(got, expected.Read<uint32_t>(kCarData + o)) << "+" << o;
    }
    // FakeParts and FakeSetup touch separate fields, so swapping those two calls would leave the
    // data equal; the recorded order catches it.
    EXPECT_EQ(world.order, (std::vector<uint32_t>{kFillAxle, kFillAxle, kApplyParts, kApplySetup, kConvertUnits,
                                                  kSetUpChassis}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SetUpFromSpec, testing::ValuesIn(kSpecCases),
                         [](const testing::TestParamInfo<SpecCase>& info) { return std::string(info.param.name); });

TEST(SetUpFromSpecCalls, HandsTheAxleInputsAndTheResolvedRecordOn) {
    SpecWorld world(kSpecCases[1]);
    world.Run();
    ASSERT_EQ(world.inputs.size(), 2u);
    const uint32_t from[17] = {8, 12, 16, 20, 24, 28, 32, 36, 44, 48, 52, 56, 60, 64, 68, 72, 76};
    for (int axle = 0; axle < 2; ++axle) {
        const uint32_t block = kResolved + (axle == 0 ? 1196 : 1288);
        for (int i = 0; i < 17; ++i) EXPECT_EQ(world.inputs[axle][i], world.image.Read<uint32_t>(block + from[i])) << i;
        // The first call carries 1 in r5 and the second 0, the word by which the fake picks the
        // axle.
        EXPECT_EQ(world.inputs[axle][17], axle == 0 ? 1u : 0u);
    }
    const auto setups = world.fakes.CallsTo(kApplySetup);
    ASSERT_EQ(setups.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(setups[0].at_entry.r5), kResolved);
    EXPECT_EQ(static_cast<uint32_t>(world.fakes.CallsTo(kApplyParts)[0].at_entry.r4), kCar);
}

// The car data as the unit conversion receives it, and the index kept at +176.
std::pair<std::vector<uint8_t>, int32_t> AtConversion(const SpecCase& c) {
    SpecWorld world(c);
    world.Run();
    return {world.at_conversion, world.image.Read<int32_t>(kCarData + 176)};
}

TEST(SetUpFromSpecBounds, GearboxIndicesOutsideTheTableTakeItsEndRows) {
    for (auto [outside, row] : {std::pair{7, 6}, std::pair{1000, 6}, std::pair{-1, 0}, std::pair{INT32_MIN, 0}}) {
        SpecCase inside = kSpecCases[0], beyond = kSpecCases[0];
        inside.gearbox = row;
        beyond.gearbox = outside;
        const auto [a, a_index] = AtConversion(inside);
        const auto [b, b_index] = AtConversion(beyond);
        ASSERT_EQ(a.size(), kCarDataBytes + kBehind);
        ASSERT_EQ(b.size(), kCarDataBytes + kBehind);
        // The comparison covers the gearbox words and leaves out +176, which holds a different
        // index in the two worlds.
        for (uint32_t o = 184; o <= 260; o += 4) {
            EXPECT_EQ(guest::load_be<uint32_t>(b.data(), o), guest::load_be<uint32_t>(a.data(), o)) << outside << " +" << o;
        }
        EXPECT_EQ(b_index, outside) << "the index itself is kept";
    }
}

TEST(SetUpFromSpecBounds, TheSecondCurvePassStopsAtTheCurvesEnd) {
    // 24 x 1.75 asks for 42 samples, 1e9 x 1.75 for 1,750,000,000.
    for (float count : {24.0f, 1.0e9f}) {
        SpecCase c = kSpecCases[4];
        c.curve_count = std::bit_cast<uint32_t>(count);
        SpecWorld world(c);
        GuestImage before = world.image.Clone();
        world.Run();
        // Behind the 32 samples: +1420 as the copy, the parts and the
        // duplicates leave it, and nothing past the car data.
        ASSERT_EQ(world.at_conversion.size(), kCarDataBytes + kBehind);
        const uint32_t at1420 = guest::load_be<uint32_t>(world.at_conversion.data(), 1420);
        EXPECT_EQ(std::bit_cast<float>(at1420), before.Read<float>(kResolved + 1016) + 1.0f) << count;
        // Entry 0 is -1.5 in the record, made positive and then doubled by FakeParts to 3.0. The
        // 32 samples end at +1420, while 42 would run on to +1460 and overwrite this entry.
        EXPECT_EQ(guest::load_be<uint32_t>(world.at_conversion.data(), 1428),
                  std::bit_cast<uint32_t>(std::fabs(before.Read<float>(kResolved + 736)) * 2.0f))
            << count;
        EXPECT_EQ(FirstDifference(world.image, before, kCarData + kCarDataBytes, kBehind), "") << count;
    }
}

TEST(SetUpFromSpecBounds, LogsTheCurveCountAndTheGearboxOnce) {
    const std::string log = LogOfAChild("QEL_VEHICLE_SPEC_LOG", "qel-vehicle-spec", [] {
        // Both runs ask for too many samples and for gearbox 12, so the second would repeat both
        // lines if they were not limited to one.
        for (int i = 0; i < 2; ++i) {
            SpecCase c = kSpecCases[4];
            c.gearbox = 12;
            SpecWorld(c).Run();
        }
    });
    EXPECT_EQ(Occurrences(log, "torque curve samples"), 1u) << log;
    // The number is worked out with the fixture's own formula: the constant at 0x2CE8 is 0.375 +
    // 22 / 16 = 1.75, and 1e9 times that is 1,750,000,000, which still fits an int32.
    EXPECT_NE(log.find(fmt::format("car entry 0x{:08X} asks for {} torque curve samples; the curve holds 32", kCar,
                                   static_cast<int32_t>(1.0e9f * (0.375f + static_cast<float>((0x2CE8 >> 2) % 23) / 16.0f)))),
              std::string::npos)
        << log;
    EXPECT_EQ(Occurrences(log, "holds gearbox"), 1u) << log;
    EXPECT_NE(log.find("field +712 of its record holds gearbox 12; row 6 is used"), std::string::npos) << log;
}

TEST(SetUpFromSpecChecks, WarnsOnceAboutCarDataOutsideWhatThePhysicsTakes) {
    const std::string log = LogOfAChild("QEL_VEHICLE_CHECK_LOG", "qel-vehicle-check", [] {
        // The sound record goes first. If it logged something it would use up the single line, and
        // the findings searched for below would be missing.
        SpecWorld sound(kSpecCases[0]);
        sound.image.Write<uint32_t>(kResolved + 720, 6);          // gears
        sound.image.Write<float>(kResolved + 952, 900.0f);        // idle
        sound.image.Write<float>(kResolved + 1004, 7000.0f);      // maximum engine speed
        sound.image.Write<float>(kResolved + 1020 + 4 * 31, 0.0f);  // the curve's last sample
        sound.Run();
        for (int i = 0; i < 2; ++i) {
            SpecWorld bad(kSpecCases[0]);
            bad.image.Write<uint32_t>(kResolved + 720, 9);
            // Idle equals the maximum here, which tests the boundary: the idle speed has to be
            // strictly below it.
            bad.image.Write<float>(kResolved + 952, 7000.0f);
            bad.image.Write<float>(kResolved + 1004, 7000.0f);
            bad.image.Write<float>(kResolved + 1020 + 4 * 31, 0.5f);
            bad.Run();
        }
    });
    EXPECT_EQ(Occurrences(log, "Vehicle::SetUpFromSpec: car entry"), 1u) << log;
    EXPECT_NE(log.find("gear count 9 is outside 1 to 8 and is rejected (8 used)"), std::string::npos) << log;
    EXPECT_NE(log.find("idle engine speed 7000 is not below the maximum engine speed 7000"), std::string::npos) << log;
    EXPECT_NE(log.find("the torque curve ends in 0.5, not 0"), std::string::npos) << log;
}

// A gear count outside 1 to 8 is rejected with an error line: the car data
// takes the nearest count, whether the line is logged or not.
TEST(SetUpFromSpecChecks, RejectsAGearCountOutsideOneToEight) {
    struct Row {
        uint32_t given, used;
    };
    // 1 and 8 are the inclusive ends of the range and stay as given; the other three counts move
    // to the nearer end.
    for (const Row row : {Row{0, 1}, Row{9, 8}, Row{0xFFFFFFFFu, 8}, Row{1, 1}, Row{8, 8}}) {
        SCOPED_TRACE(row.given);
        SpecWorld world(kSpecCases[0]);
        world.image.Write<uint32_t>(kResolved + 720, row.given);
        world.Run();
        EXPECT_EQ(guest::load_be<uint32_t>(world.at_conversion.data(), 1268), row.used);
    }
    const std::string log = LogOfAChild("QEL_VEHICLE_GEARS_LOG", "qel-vehicle-gears", [] {
        SpecWorld bad(kSpecCases[0]);
        // Zero lies below the range, opposite the 9 in the test above, and the line has to name
        // both the count given and the count used.
        bad.image.Write<uint32_t>(kResolved + 720, 0);
        bad.Run();
    });
    EXPECT_NE(log.find("gear count 0 is outside 1 to 8 and is rejected (1 used)"), std::string::npos) << log;
    // The word error is not part of the text matched above, so this checks separately that the log
    // holds it.
    EXPECT_NE(log.find("error"), std::string::npos) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
