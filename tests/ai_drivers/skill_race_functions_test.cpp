// The two small race functions the drivers' switch covers: the packed race
// time of a tick count (the sign, the minutes masked to 15 bits and the
// fields after them from what the masked minutes leave) and the clearing of
// a racer's control input (bytes 0 to 17, never +18/+19 or a neighbour).
// Each through its override with the switch off and on, and the native
// against the translated body directly over a sweep of tick counts.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai_drivers/reading.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "skill_forms.h"
#include "support/scoped_switch.h"

namespace ai_drivers_skill_test {
namespace {
namespace QEL_TEST_UNIT {

struct Ticks {
    std::string name;
    uint32_t ticks;
    uint32_t time;  // sign | minutes << 16 | seconds << 10 | milliseconds
};

void PrintTo(const Ticks& t, std::ostream* os) { *os << t.name; }

std::vector<Ticks> TickCases() {
    return {
        {"Zero", 0, 0},
        {"OneTickIs33Ms", 1, 0x00000021u},
        {"TwentyNineTicksAre966Ms", 29, 0x000003C6u},
        {"ThirtyTicksAreASecond", 30, 0x00000400u},
        {"FiftyNineTicks", 59, 0x000007C6u},
        {"OneMinute", 1800, 0x00010000u},
        {"MinusOneTick", 0xFFFFFFFFu, 0x80000021u},
        {"MinusOneMinute", static_cast<uint32_t>(-1800), 0x80010000u},
        {"LastSecondOfAnHour", 3599 * 30 + 29, 0x003BEFC6u},
        {"LastTickBeforeTheMinutesWrap", 58982399, 0x7FFFEFC6u},
        // 32,768 minutes: the minutes wrap to 0 and the seconds and the
        // milliseconds take what the masked minutes leave.
        {"MinutesWrapAt32768", 58982400, 0x00000111u},
        {"PastTheWrap", 58982400 + 1800 + 31, 0x00010532u},
        {"MinusTheWrap", static_cast<uint32_t>(-58982400), 0x80000111u},
        {"MostNegative", 0x80000000u, 0xB4567193u},
        {"MostPositive", 0x7FFFFFFFu, 0x34567171u},
    };
}

class RaceTimeFromTicks : public ::testing::TestWithParam<Ticks> {
protected:
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = GetParam().ticks | kUpperGarbage;  // a word: the upper half is not read
        return ctx;
    }
    SkillWorld world_;
};

TEST_P(RaceTimeFromTicks, OverrideMatchesTranslated) {
    const auto outcome =
        test_support::RunBothForms(world_.image(), Entry(), &sub_82101760, FLAGS_native_ai_drivers_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, GetParam().time) << "zero-extended";
    EXPECT_EQ(outcome.native.r3, GetParam().time);
}

TEST_P(RaceTimeFromTicks, NativeGivesThePackedTime) { EXPECT_EQ(ai_drivers::TimeFromTicks(GetParam().ticks), GetParam().time); }

INSTANTIATE_TEST_SUITE_P(Ticks, RaceTimeFromTicks, ::testing::ValuesIn(TickCases()),
                         [](const ::testing::TestParamInfo<Ticks>& info) { return info.param.name; });

// Every 4,999th tick count over the whole word, and every count around the
// minutes' wrap and around zero: the translated body's multiplications by
// reciprocals against the native divisions.
TEST(RaceTimeSweep, TranslatedMatchesNative) {
    test_support::GuestImage image;
    auto check = [&image](uint32_t ticks) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = ticks | kUpperGarbage;
        __imp__sub_82101760(ctx, image.base());
        if (ctx.r3 != ai_drivers::TimeFromTicks(ticks)) {
            ADD_FAILURE() << "ticks " << ticks << ": translated " << std::hex << ctx.r3 << ", native "
                          << ai_drivers::TimeFromTicks(ticks);
            return false;
        }
        return true;
    };
    for (uint64_t t = 0; t <= 0xFFFFFFFFull; t += 4999)
        if (!check(static_cast<uint32_t>(t))) return;
    for (uint32_t d = 0; d < 8000; ++d)
        if (!check(58982400u - 4000u + d) || !check(static_cast<uint32_t>(-4000 + static_cast<int32_t>(d))) ||
            !check(0x80000000u + d) || !check(0x7FFFFFFFu - d))
            return;
}

// A control input among neighbours whose bytes all read 0xEE.
class CarInputClear : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        for (uint32_t k = 0; k < 28; ++k) world_.image().Write<uint8_t>(GetParam() - 4 + k, static_cast<uint8_t>(0xE0 + k));
    }
    PPCContext Entry() const {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = GetParam() | kUpperGarbage;
        return ctx;
    }
    SkillWorld world_;
};

TEST_P(CarInputClear, OverrideMatchesTranslated) {
    const auto outcome =
        test_support::RunBothForms(world_.image(), Entry(), &sub_820C96E8, FLAGS_native_ai_drivers_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.translated.r3, GetParam() | kUpperGarbage) << "r3 unchanged";
    EXPECT_EQ(outcome.native.r3, GetParam() | kUpperGarbage);
}

TEST_P(CarInputClear, ZeroesBytesZeroToSeventeen) {
    const uint32_t input = GetParam();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        test_support::GuestImage image = world_.image().Clone();
        PPCContext ctx = Entry();
        test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), native);
        sub_820C96E8(ctx, image.base());
        for (uint32_t k = 0; k < 28; ++k) {
            const uint32_t at = input - 4 + k;
            const bool cleared = k >= 4 && k < 4 + 18;
            EXPECT_EQ(image.Read<uint8_t>(at), cleared ? 0 : 0xE0 + k) << "byte " << static_cast<int>(k) - 4;
        }
    }
}

// The fixture's input record, one at an odd address (bytes, halves and the
// word are stored unaligned alike), and one that wraps past the top of the
// 4 GiB space into page 0.
INSTANTIATE_TEST_SUITE_P(Inputs, CarInputClear,
                         ::testing::Values(ai::AiImage::CarInput(3), test_support::kScratch + 0x2001u, 0xFFFFFFF8u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.index == 0 ? std::string("FixtureRecord")
                                                    : info.index == 1 ? std::string("OddAddress")
                                                                      : std::string("WrapsPastTheTop");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_skill_test
