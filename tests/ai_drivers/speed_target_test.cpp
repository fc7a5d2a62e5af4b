// The target speed from the top: the skill factor, the base speed from the
// driver's and the car's flags, the pace state, and each corner's room,
// off-line fraction and speed records. Both forms from one image, every word
// and the stack below r1 compared (r3 too; f1 is what the last callee left
// and is not compared for these void steps).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai_drivers/records.h"
#include "ai_drivers/speed.h"
#include "speed_fixture.h"

namespace speed_test {
namespace {

namespace dr = ai_drivers::driver;
namespace co = ai_drivers::corner;
namespace sf = ai_drivers::speed_frames;
namespace ve = ai_drivers::vehicle;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kOpenBase = 0x82008948u;
constexpr uint32_t kFastBase = 0x82008930u;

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

// Without a vehicle the flag word is the guest word 6148, 0 in a clean
// image; both forms read the same word there.
TEST(BaseSpeed, NoVehicleReadsPageZero) {
    for (uint32_t page_word : {0u, 0x40000000u, 0x10000000u}) {
        SpeedImage image(ConstantSet::kPlausible);
        image.SetWord(dr::kVehicle, 0);
        if (page_word != 0) image.image().Write<uint32_t>(ve::kFlagWord, page_word);
        image.SetArg(0, 1.0f);
        const PPCContext ctx = image.Entry({SpeedImage::Arg(0)});
        ExpectSame(Fn::kUpdateTargetSpeed, image.Compare(Fn::kUpdateTargetSpeed, ctx));
        const uint32_t expected = page_word == 0 ? kOpenBase : page_word == 0x40000000u ? kFastBase : kZero;
        EXPECT_EQ(Bits(image.RunNative(Fn::kUpdateTargetSpeed, ctx).image, image.Driver() + dr::kTargetSpeed),
                  Bits(image.image(), expected));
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
            ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx));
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
    std::optional<float> room;  // the corner room expected; unset: zero
    std::optional<int32_t> last_index;  // the index word last written
    bool limited = true;        // whether a speed record caps the target speed
};

// Path entry i: limits -3 - i/8 and 3.5 + i/8, bounds -4 - i/8 and 4.5 + i/8;
// the car at lateral offset 0.25.
const CornerCase kCorners[] = {
    {.name = "EntryInside", .start = 2, .room = 4.5f + 0.375f - 0.25f, .last_index = 4 - 2},
    {.name = "EntryInsideTurnBelowZero", .start = 2, .turn = -0.5f, .room = 0.25f + 4.0f + 0.375f,
     .last_index = 2},
    {.name = "EntryPointAtCount", .start = 11, .last_index = 13 - 2},
    {.name = "EntryPointBehindHead", .start = -2, .last_index = 0 - 2},
    {.name = "OneEntryPath", .start = 2, .count = 1, .room = std::nullopt, .last_index = 2},
    {.name = "NoEntries", .start = 0, .count = 0, .last_index = 0},
    {.name = "ApexBehindExitAhead", .start = -2, .apex = 1, .last_index = 1},
    {.name = "ExitBehind", .start = -4, .last_index = 3 + 4, .limited = false},
    {.name = "ExitBehindOneEntry", .start = -4, .count = 1, .limited = false},
    {.name = "EntryAtApex", .start = 2, .apex = 3, .entry = 3, .room = 4.5f + 0.625f - 0.25f, .last_index = 3},
    {.name = "TargetAtTheEnd", .start = 3, .target = 11, .room = 4.5f + 0.5f - 0.25f, .last_index = 5 - 11},
};

class CornerLimits : public testing::TestWithParam<CornerCase> {};

TEST_P(CornerLimits, RoomKindAndRecords) {
    const CornerCase& c = GetParam();
    for (ConstantSet set : kSets) {
        SpeedImage image(set);
        image.SetPath(c.count, 77, c.target);
        // Records far apart, the entry record the lowest, so that each one's
        // use shows in the target speed.
        const float offset = image.K(0x82001FD8u);
        CornerProfile profile;
        profile.apex_point = c.apex;
        profile.entry_point = c.entry;
        profile.entry_weight = offset + 30.0f;  // the start record's curve value
        profile.entry_curve = offset + 5.0f;
        profile.exit_weight = offset + 20.0f;   // the apex record's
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
        if (c.last_index) EXPECT_EQ(run.image.Read<int32_t>(kIndexWord), *c.last_index);
        const float target = image.Get(run.image, dr::kTargetSpeed);
        if (c.limited) {
            EXPECT_LT(target, 900.0f);
        } else {
            EXPECT_EQ(target, 900.0f);
        }
        if (c.count < 2) EXPECT_EQ(Bits(run.image, kFractionWord), Bits(image.image(), kZero)) << "no fraction taken";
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
            ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx));
            const auto run = image.RunNative(Fn::kUpdateSpeed, ctx);
            EXPECT_GE(run.image.Read<int32_t>(image.Driver() + dr::kTargetIndex), 0) << "the state chose a car";
            for (uint32_t a : corners) {
                EXPECT_EQ(run.image.Read<uint32_t>(a + co::kCornerKind), 0u);
                EXPECT_NE(run.image.Read<float>(a + co::kCornerRoom), 99.0f);
            }
            // Without corners the r3 left is the pace step's (the chosen car's record).
            image.SetHalf(dr::kPath + ai_drivers::path::kCornerCount, 0);
            ExpectSame(Fn::kUpdateSpeed, image.Compare(Fn::kUpdateSpeed, ctx));
        }
    }
}

}  // namespace
}  // namespace speed_test
