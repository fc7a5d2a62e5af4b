// The target speed from the top: the skill factor, the base speed from the
// driver's and the car's flags, the pace state, and each corner's room,
// off-line fraction and speed records. Both forms from one image, every word
// and the stack below r1 compared (r3 too; f1 is what the last callee left
// and is not compared for these void steps).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ai_drivers/records.h"
#include "ai_drivers/speed.h"
#include "speed_fixture.h"

namespace speed_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace co = ai_drivers::corner;
namespace sf = ai_drivers::speed_frames;
namespace ve = ai_drivers::vehicle;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kOpenBase = 0x82008948u;
constexpr uint32_t kFastBase = 0x82008930u;
constexpr uint32_t kSkillStep = 0x82002CE8u;

const ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

constexpr uint32_t kSpeedSkill = dr::kSkill + ai_drivers::skill::kValues + 2 * 3;
constexpr uint32_t kFactorWord = kEntryR1 - sf::kUpdateSpeed + sf::kFactorWord;
constexpr uint32_t kFractionWord = kEntryR1 - sf::kLimitForCorner + sf::kFractionWord;
constexpr uint32_t kIndexWord = kEntryR1 - sf::kLimitForCorner + sf::kIndexWord;

uint32_t Bits(const test_support::GuestImage& image, uint32_t address) { return image.Read<uint32_t>(address); }

// ---- UpdateSpeed: the skill factor ----

TEST(SkillFactor, ClampedToPlusMinusHundred) {
    for (ConstantSet set : kSets) {
        auto factor = [&](int16_t skill) {
            SpeedImage image(set);
            image.SetHalf(kSpeedSkill, skill);
            const PPCContext ctx = image.Entry();
            ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx));
            return Bits(image.RunTranslated(Fn::kUpdateSpeed, ctx).image, kFactorWord);
        };
        EXPECT_EQ(factor(-250), factor(-100));
        EXPECT_EQ(factor(300), factor(100));
        EXPECT_EQ(factor(101), factor(100));
        EXPECT_EQ(factor(-101), factor(-100));
        EXPECT_NE(factor(99), factor(100));
        EXPECT_NE(factor(-99), factor(-100));
        if (set == ConstantSet::kPlausible) {
            SpeedImage image(set);
            EXPECT_EQ(factor(0), Bits(image.image(), kOne)) << "no skill: a factor of one";
        }
    }
}

// The factor is one fused step, s x K(0x82002CE8) + one rounded once: on the
// plausible step 0.01 a skill of -100 gives 0x1.8p-26, not the zero of two
// roundings, and 19 parts from two roundings by an ulp.
TEST(SkillFactor, OneFusedStep) {
    for (int16_t skill : {-100, 19}) {
        SCOPED_TRACE(testing::Message() << "skill " << skill);
        SpeedImage image(ConstantSet::kPlausible);
        image.SetHalf(kSpeedSkill, skill);
        const float step = image.K(kSkillStep), one = image.K(kOne);
        const float fused = std::fmaf(static_cast<float>(skill), step, one);
        const float product = static_cast<float>(skill) * step;
        ASSERT_NE(fused, product + one) << "the case parts one rounding from two";
        const PPCContext ctx = image.Entry();
        ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx));
        EXPECT_EQ(image.RunTranslated(Fn::kUpdateSpeed, ctx).image.Read<float>(kFactorWord), fused);
    }
}

// ---- UpdateTargetSpeed: the base speed ----

struct BaseCase {
    std::string name;
    bool driving;         // flags bit 0x4: the fixed target speed
    uint32_t car_flags;   // the vehicle's +6148
    std::optional<uint32_t> constant;  // the expected base's K word; unset: the fixed speed
};

const BaseCase kBases[] = {
    {"NoBits", false, 0, kOpenBase},
    {"OtherBits", false, 0x83FFFFFFu, kOpenBase},
    {"Bit26", false, 0x04000000u, kZero},
    {"Bit27", false, 0x08000000u, kZero},
    {"Bit28", false, 0x10000000u, kZero},
    {"Bit29", false, 0x20000000u, kFastBase},
    {"Bit30", false, 0x40000000u, kFastBase},
    {"Bits26And29", false, 0x24000000u, kFastBase},
    {"DrivingWithBit29", true, 0x20000000u, std::nullopt},
    {"DrivingWithBit26", true, 0x04000000u, std::nullopt},
};

class BaseSpeed : public testing::TestWithParam<BaseCase> {};

TEST_P(BaseSpeed, ChosenByTheFlags) {
    const BaseCase& c = GetParam();
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        image.SetWord(dr::kFlags, c.driving ? dr::kDriving | dr::kLatched : dr::kLatched);
        image.Set(dr::kFixedTargetSpeed, 77.25f);
        image.image().Write<uint32_t>(image.Vehicle() + ve::kFlagWord, c.car_flags);
        image.SetArg(0, 1.0f);
        const PPCContext ctx = image.Entry({SpeedImage::Arg(0)});
        ExpectSame(Fn::kUpdateTargetSpeed, image.Compare(Fn::kUpdateTargetSpeed, ctx));
        const auto run = image.RunNative(Fn::kUpdateTargetSpeed, ctx);
        const uint32_t expected = c.constant ? Bits(image.image(), *c.constant)
                                             : Bits(image.image(), image.Driver() + dr::kFixedTargetSpeed);
        EXPECT_EQ(Bits(run.image, image.Driver() + dr::kTargetSpeed), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, BaseSpeed, testing::ValuesIn(kBases), [](const auto& info) { return info.param.name; });

// The base speed is a word moved as it stands: a signalling NaN in the fixed
// target speed reaches targetSpeed unquieted in both forms.
TEST(BaseSpeed, FixedSpeedWordMovesAsItStands) {
    for (uint32_t word : {0x7F800001u, 0xFFA00000u, 0x80000000u}) {
        SpeedImage image(ConstantSet::kScrambled);
        image.SetWord(dr::kFlags, dr::kDriving);
        image.SetWord(dr::kFixedTargetSpeed, word);
        image.SetArg(0, 1.0f);
        const PPCContext ctx = image.Entry({SpeedImage::Arg(0)});
        ExpectSame(Fn::kUpdateTargetSpeed, image.Compare(Fn::kUpdateTargetSpeed, ctx));
        EXPECT_EQ(Bits(image.RunNative(Fn::kUpdateTargetSpeed, ctx).image, image.Driver() + dr::kTargetSpeed), word);
    }
}

// Without a vehicle the flag word is taken as 0 (the open base) and the
// guest word 6148, where a vehicle at 0 would keep it, is not read: bits
// planted there choose nothing, in both forms.
TEST(BaseSpeed, NoVehicleTakesTheFlagWordAsZero) {
    for (ConstantSet set : kSets) {
        for (uint32_t page_word : {0u, 0x40000000u, 0x10000000u}) {
            SCOPED_TRACE(testing::Message() << "guest 6148 = " << std::hex << page_word);
            SpeedImage image(set);
            image.SetWord(dr::kVehicle, 0);
            if (page_word != 0) image.image().Write<uint32_t>(ve::kFlagWord, page_word);
            image.SetArg(0, 1.0f);
            const PPCContext ctx = image.Entry({SpeedImage::Arg(0)});
            ExpectSame(Fn::kUpdateTargetSpeed, image.Compare(Fn::kUpdateTargetSpeed, ctx));
            for (const bool native : {true, false}) {
                const auto run = native ? image.RunNative(Fn::kUpdateTargetSpeed, ctx)
                                        : image.RunTranslated(Fn::kUpdateTargetSpeed, ctx);
                EXPECT_EQ(Bits(run.image, image.Driver() + dr::kTargetSpeed), Bits(image.image(), kOpenBase));
            }
        }
    }
}

// A pace state of 0, 1 or above 6 leaves the base speed as it is (1 and 7
// still go through the state's dispatch, which does nothing for them).
TEST(BaseSpeed, PaceStatesWithoutAStep) {
    for (ConstantSet set : kSets) {
        for (int32_t state : {0, 1, 7}) {
            SCOPED_TRACE(testing::Message() << "state " << state);
            SpeedImage image(set);
            image.SetWord(dr::kState, static_cast<uint32_t>(state));
            const PPCContext ctx = image.Entry();
            ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx, state));
            EXPECT_EQ(Bits(image.RunNative(Fn::kUpdateSpeed, ctx).image, image.Driver() + dr::kTargetSpeed),
                      Bits(image.image(), kOpenBase));
        }
    }
}

// ---- LimitForCorner ----

struct CornerCase {
    std::string name;
    int16_t start;              // the corner's start index v
    int16_t count = 12;         // path entries
    int16_t target = 2;         // the target entry e
    float turn = 0.5f;
    int16_t apex = 2;           // the profile's apex point (exit 3)
    int16_t entry = 1;          // the profile's entry point
    std::vector<float> offsets = {};  // the profile's ideal offsets; empty: 0.5, 1, 1.5, 1, 0.5
    // Path entries (or ring slots past the path's end) given limits of their own.
    std::vector<std::pair<int32_t, Limits>> entries = {};
    std::optional<float> room;  // the corner room expected; unset: zero
    float fraction = 0.0f;      // the off-line fraction expected
    // The index each speed record limits the target speed with; unset: that
    // record sets no limit.
    std::optional<int32_t> start_record = {}, entry_record = {}, apex_record = {};
    std::optional<int32_t> last_index;  // the index word last written
};

// Path entry i: limits -3 - i/8 and 3.5 + i/8, bounds -3.25 - i/8 and 4.5 +
// i/8; the car at lateral offset 0.25, so that on the default limits a point
// of ideal offset p and entry i give the fraction (p - 0.25) / (3 + i/8 + p).
// m = v + entry point, z = v + apex point.
const CornerCase kCorners[] = {
    // m = 3, z = 4: all three records; the fraction from entry e + 1 = 3 at point 1.
    {.name = "EntryInside", .start = 2, .room = 4.5f + 0.375f - 0.25f, .fraction = 0.75f / 4.375f,
     .start_record = 0, .entry_record = 1, .apex_record = 2, .last_index = 4 - 2},
    {.name = "EntryInsideTurnBelowZero", .start = 2, .turn = -0.5f, .room = 0.25f + 3.25f + 0.375f,
     .fraction = 0.75f / 4.375f, .start_record = 0, .entry_record = 1, .apex_record = 2, .last_index = 2},
    {.name = "EntryPointAtCount", .start = 11, .start_record = 9, .entry_record = 10, .apex_record = 11,
     .last_index = 13 - 2},
    // m = -1: no start record; the fraction from path index 1 at point 3.
    {.name = "EntryPointBehindHead", .start = -2, .fraction = 0.75f / 4.125f, .entry_record = -3, .apex_record = -2,
     .last_index = 0 - 2},
    // m = 0: the entry lies in the path (room), but the start record stays out.
    {.name = "EntryPointAtHead", .start = -1, .room = 4.5f - 0.25f, .fraction = 1.25f / 4.625f, .entry_record = -2,
     .apex_record = -1, .last_index = -1},
    // m = 1: the start record takes part; path index 1 gives the larger fraction.
    {.name = "EntryPointOneAhead", .start = 0, .room = 4.5f + 0.125f - 0.25f, .fraction = 0.75f / 4.125f,
     .start_record = -2, .entry_record = -1, .apex_record = 0, .last_index = 0},
    // e = -1: path index e + 1 = 0 is read (its tight low limit gives 0.25 / 0.5).
    {.name = "TargetBeforeHead", .start = 0, .target = -1,
     .entries = {{0, {.low_limit = 0.0f, .high_limit = 3.5f, .low_bound = -3.25f, .high_bound = 4.5f}}},
     .room = 4.5f + 0.125f - 0.25f, .fraction = 0.5f, .start_record = 1, .entry_record = 2, .apex_record = 3,
     .last_index = 3},
    {.name = "OneEntryPath", .start = 2, .count = 1, .room = std::nullopt, .start_record = 0, .entry_record = 1,
     .apex_record = 2, .last_index = 2},
    // One entry, the car off the line at a valid point 1: the stale ring slot
    // of path index 1 would give a fraction, but is not read.
    {.name = "OneEntryPathStaleSlot", .start = 0, .count = 1, .entries = {{1, Limits{}}}, .start_record = -2,
     .entry_record = -1, .apex_record = 0, .last_index = 0},
    {.name = "NoEntries", .start = 0, .count = 0, .start_record = -2, .entry_record = -1, .apex_record = 0,
     .last_index = 0},
    // z = -1, exit 1: the apex record alone, its index counted from the head.
    {.name = "ApexBehindExitAhead", .start = -2, .apex = 1, .fraction = 0.75f / 4.125f, .apex_record = 1,
     .last_index = 1},
    {.name = "ExitBehind", .start = -4, .last_index = 3 + 4},
    {.name = "ExitBehindOneEntry", .start = -4, .count = 1},
    // As above on a longer profile, so that point 1 - v = 5 exists: the stale
    // slot of path index 1 is still not read.
    {.name = "ExitBehindOneEntryStaleSlot", .start = -4, .count = 1,
     .offsets = {0.5f, 1.0f, 1.5f, 1.0f, 0.5f, 1.25f, 0.75f}, .entries = {{1, Limits{}}}},
    // m = z = 5: no entry record.
    {.name = "EntryAtApex", .start = 2, .apex = 3, .entry = 3, .room = 4.5f + 0.625f - 0.25f,
     .fraction = 0.75f / 4.375f, .start_record = 0, .apex_record = 3, .last_index = 3},
    {.name = "TargetAtTheEnd", .start = 3, .target = 11, .room = 4.5f + 0.5f - 0.25f, .start_record = -8,
     .entry_record = -7, .apex_record = -6, .last_index = 5 - 11},
};

// The profile's three speed records (start +12, entry +20, apex +28).
constexpr uint32_t kRecords[] = {12, 20, 28};

class CornerLimits : public testing::TestWithParam<CornerCase> {};

// Once per record, that record made far the lowest (the others' curve values
// high): the target speed then shows whether that record limited it and with
// which index, against that record's own limit from a lone LimitSpeedBlend
// with the expected fraction and index.
TEST_P(CornerLimits, RoomFractionAndRecords) {
    const CornerCase& c = GetParam();
    const std::optional<int32_t> expected_index[] = {c.start_record, c.entry_record, c.apex_record};
    for (ConstantSet set : kSets) {
        for (size_t lowest = 0; lowest < 3; ++lowest) {
            SCOPED_TRACE(testing::Message() << "the lowest record at +" << kRecords[lowest]);
            SpeedImage image(set);
            image.SetPath(c.count, 77, c.target);
            for (const auto& [i, limits] : c.entries) image.SetEntry(i, limits);
            const float offset = image.K(0x82001FD8u);
            CornerProfile profile;
            profile.apex_point = c.apex;
            profile.entry_point = c.entry;
            if (!c.offsets.empty()) profile.offsets = c.offsets;
            float* curves[] = {&profile.entry_weight, &profile.entry_curve, &profile.exit_weight};
            for (size_t k = 0; k < 3; ++k) *curves[k] = offset + (k == lowest ? 5.0f : 3000.0f);
            profile.off_line = offset + 1.0f;
            const uint32_t corner = image.SetCorner(0, profile, c.start, c.turn);
            image.Set(dr::kTargetSpeed, 900.0f);
            image.SetArg(0, 1.0f);
            const PPCContext ctx = image.Entry({SpeedImage::Arg(0), corner});
            ExpectSame(Fn::kLimitForCorner, image.Compare(Fn::kLimitForCorner, ctx));
            if (set != ConstantSet::kPlausible) continue;

            const auto run = image.RunNative(Fn::kLimitForCorner, ctx);
            EXPECT_EQ(run.image.Read<uint32_t>(corner + co::kCornerKind), 0u);
            EXPECT_EQ(run.image.Read<float>(corner + co::kCornerRoom), c.room.value_or(0.0f));
            EXPECT_EQ(run.image.Read<float>(kFractionWord), c.fraction);
            if (c.last_index) {
                EXPECT_EQ(run.image.Read<int32_t>(kIndexWord), *c.last_index);
            }

            // Each expected record's limit alone, from the image as it stood.
            float expected = 900.0f;
            for (size_t k = 0; k < 3; ++k) {
                if (!expected_index[k]) continue;
                image.SetArg(1, c.fraction);
                image.SetArgInt(2, *expected_index[k]);
                const uint32_t p = image.Profile(0);
                const auto lone = image.RunTranslated(
                    Fn::kLimitSpeedBlend,
                    image.Entry({SpeedImage::Arg(0), p + kRecords[k], p + 8, SpeedImage::Arg(1), SpeedImage::Arg(2)}));
                expected = std::min(expected, image.Get(lone.image, dr::kTargetSpeed));
            }
            EXPECT_EQ(image.Get(run.image, dr::kTargetSpeed), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, CornerLimits, testing::ValuesIn(kCorners),
                         [](const auto& info) { return info.param.name; });

// With the car far off the ideal line the fraction reaches one and every
// record blends to the off-line value; on the line it stays zero.
TEST(CornerLimits, FractionFromTheCarsOffset) {
    for (float lateral : {1.0f, 40.0f}) {
        SpeedImage image(ConstantSet::kPlausible);
        image.SetPath(12, 5, 0);
        const uint32_t corner = image.SetCorner(0, CornerProfile{}, 0);
        image.Set(dr::kLateralOffset, lateral);  // point 1's ideal offset is 1.0
        image.Set(dr::kTargetSpeed, 900.0f);
        image.SetArg(0, 1.0f);
        const PPCContext ctx = image.Entry({SpeedImage::Arg(0), corner});
        ExpectSame(Fn::kLimitForCorner, image.Compare(Fn::kLimitForCorner, ctx));
        const auto run = image.RunNative(Fn::kLimitForCorner, ctx);
        EXPECT_EQ(run.image.Read<float>(kFractionWord), lateral == 1.0f ? 0.0f : 1.0f);
    }
}

// A negative target entry makes path index e + 1 negative: that entry is
// skipped, so a ring slot before the ring (here words of the driver's other
// car records, set to pull the fraction to one) is never read.
TEST(CornerLimits, NegativePathIndexIsSkipped) {
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        image.SetPath(6, 0, -3);  // e + 1 = -2: ring slot -2 lies at the driver's +400
        const uint32_t corner = image.SetCorner(0, CornerProfile{}, -4);  // index e + 1 - v = 2
        image.Set(dr::kLateralOffset, 3.0f);                              // point 2's ideal offset is 1.5
        image.Set(400 + ai_drivers::entry::kLowLimit, -1.5f);
        image.Set(400 + ai_drivers::entry::kHighLimit, 3.0f);
        image.SetArg(0, 1.0f);
        const PPCContext ctx = image.Entry({SpeedImage::Arg(0), corner});
        ExpectSame(Fn::kLimitForCorner, image.Compare(Fn::kLimitForCorner, ctx));
        const auto run = image.RunTranslated(Fn::kLimitForCorner, ctx);
        EXPECT_EQ(Bits(run.image, kFractionWord), Bits(image.image(), kZero));
        EXPECT_EQ(run.image.Read<int32_t>(kIndexWord), 1 + 4) << "only path index 1's index was stored";
    }
}

// ---- UpdateSpeed over several corners with a pace state running ----

TEST(TargetSpeed, CornersWithEachPaceState) {
    for (ConstantSet set : kSets) {
        for (int32_t state = 2; state <= 6; ++state) {
            SCOPED_TRACE(testing::Message() << "state " << state);
            SpeedImage image(set);
            std::vector<test_support::ai::RacerValues> racers;
            for (int32_t slot = 0; slot < 7; ++slot) racers.push_back({.slot = slot});
            image.ai().PlaceRace(racers);
            for (uint32_t slot = 0; slot < 7; ++slot) {
                if (slot == kSlot) continue;
                const uint32_t other = image.ai().Driver(slot);
                image.image().Write<float>(other + dr::kSpeedKmh, 48.0f + 9.5f * static_cast<float>(slot));
                image.image().Write<float>(other + dr::kHalfLength, 2.0f + 0.125f * static_cast<float>(slot));
                const float gap = slot < kSlot ? -6.0f * static_cast<float>(kSlot - slot)
                                               : 5.0f * static_cast<float>(slot - kSlot);
                image.Set(dr::kOthers + ai_drivers::other::kSize * slot + ai_drivers::other::kGap, gap);
            }
            image.SetWord(dr::kState, static_cast<uint32_t>(state));
            image.image().Write<uint16_t>(image.Driver() + dr::kTargetMask, 0x7F & ~(1u << kSlot));
            image.image().Write<int32_t>(image.Driver() + dr::kTargetIndex, -1);
            image.Set(dr::kHalfLength, 2.375f);
            image.SetPath(12, 70, 2);
            CornerProfile first, second, third;
            second.entry_point = 2;
            second.apex_point = 4;
            second.exit_point = 4;
            second.off_line = 0.25f;
            third.apex_point = 1;
            const uint32_t corners[] = {image.SetCorner(0, first, 1), image.SetCorner(1, second, 5, -0.75f),
                                        image.SetCorner(2, third, -2)};
            image.Set(dr::kLateralOffset, 2.0f);
            const PPCContext ctx = image.Entry();
            ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx, state));
            const auto run = image.RunNative(Fn::kUpdateSpeed, ctx);
            EXPECT_GE(run.image.Read<int32_t>(image.Driver() + dr::kTargetIndex), 0) << "the state chose a car";
            for (uint32_t a : corners) {
                EXPECT_EQ(run.image.Read<uint32_t>(a + co::kCornerKind), 0u);
                EXPECT_NE(run.image.Read<float>(a + co::kCornerRoom), 99.0f);
            }
            // Without corners the r3 left is the pace step's (the chosen car's record).
            image.SetHalf(dr::kPath + ai_drivers::path::kCornerCount, 0);
            ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx, state));
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace speed_test
