// Both forms of the mapper update over a seeded run of pad states, for each
// stage configuration: every guest byte, r3 and f1 the same after each update.
#include <random>
#include <string>

#include "action_mappers/mapper_update.h"
#include "mapper_fixture.h"

namespace action_mappers_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace action_mappers;

struct StageConfig {
    const char* name;
    bool equal_thresholds;     // on == off
    bool inverted_thresholds;  // on below off
    uint32_t max_lockout;
    bool mixed_kinds;  // kinds 0 to 3
    bool some_disabled;
    uint32_t max_repeat;  // delay and period up to this (else 20 and 3)
    bool extra_presses;
    bool log_reads;
};

void ConfigureStages(const GuestImage& image, uint32_t m, const StageConfig& config, std::mt19937& random) {
    std::uniform_real_distribution<float> threshold(0.0f, 1.0f);
    for (uint32_t i = 0; i < kActionCount; ++i) {
        float on = threshold(random), off = threshold(random);
        if (config.equal_thresholds) off = on;
        if (config.inverted_thresholds == (on > off)) std::swap(on, off);
        image.Write<float>(StageOf(m, i) + kStageOn, on);
        image.Write<float>(StageOf(m, i) + kStageOff, off);
        image.Write<uint32_t>(StageOf(m, i) + kStageLockout, config.max_lockout == 0 ? 0 : random() % (config.max_lockout + 1));
        if (config.mixed_kinds) image.Write<uint32_t>(m + kAnalogKind + 4 * i, random() % 4);
        if (config.some_disabled) image.Write<uint32_t>(m + kEnable + 4 * i, random() % 4 == 0 ? 0 : 1);
        if (config.max_repeat != 0) {
            image.Write<uint32_t>(RepeatOf(m, i) + kRepeatDelay, random() % (config.max_repeat + 1));
            image.Write<uint32_t>(RepeatOf(m, i) + kRepeatPeriod, random() % (config.max_repeat + 1));
        }
        image.Write<float>(CurveOf(m, i) + kCurveCentre, (static_cast<int>(random() % 5) - 2) * 0.25f);
        image.Write<float>(CurveOf(m, i) + kCurveDeadZone, (random() % 4) * 0.1f);
    }
}

// A pad state: sticks and triggers with exact zeros, rests and extremes, and
// a random set of held buttons (mostly few at a time).
void WritePadState(const GuestImage& image, uint32_t n, const StageConfig& config, std::mt19937& random) {
    static constexpr float kSpecial[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e30f, -1e30f, 0.5f};
    std::uniform_real_distribution<float> axis(-1.25f, 1.25f);
    for (uint32_t word = 0; word < 8; ++word) {
        const float v = random() % 5 == 0 ? kSpecial[random() % std::size(kSpecial)] : axis(random);
        image.Write<float>(ValuesOf(n) + 4 * word, v);
    }
    uint32_t held = 0;
    for (int presses = random() % 4; presses > 0; --presses) held |= 1u << (random() % 23);
    image.Write<uint32_t>(ProcessorHeld(MapperAt(n)), held);
    if (config.extra_presses && random() % 3 == 0)
        image.Write<uint32_t>(MapperAt(n) + kExtraPresses, 1u << (random() % 30));
}

class UpdateDifferential : public testing::TestWithParam<StageConfig> {
protected:
    SwitchGuard guard_;
};

TEST_P(UpdateDifferential, MapperUpdateSameInBothFormsOverSeededPadStates) {
    const StageConfig& config = GetParam();
    FLAGS_log_input_reads_storage_().set(config.log_reads);
    GuestImage image;
    WriteConstants(image);
    WriteList(image, 1);
    std::mt19937 random(std::hash<std::string>{}(config.name));
    ConfigureStages(image, MapperAt(0), config, random);
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE("update " + std::to_string(step));
        WritePadState(image, 0, config, random);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = MapperAt(0);
        ctx.f1 = 7.0;
        EXPECT_SAME_FORMS(image, ctx, &sub_8210C370, FLAGS_native_action_mappers_storage_(), StackScratch());
        RunOnce(image, &sub_8210C370, MapperAt(0), false);
    }
}

TEST_P(UpdateDifferential, ListUpdateSameInBothFormsOverTwoMappers) {
    const StageConfig& config = GetParam();
    FLAGS_log_input_reads_storage_().set(config.log_reads);
    GuestImage image;
    WriteConstants(image);
    WriteList(image, 2);
    std::mt19937 random(std::hash<std::string>{}(config.name) + 1);
    ConfigureStages(image, MapperAt(0), config, random);
    ConfigureStages(image, MapperAt(1), config, random);
    for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE("update " + std::to_string(step));
        WritePadState(image, 0, config, random);
        WritePadState(image, 1, config, random);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kList;
        EXPECT_SAME_FORMS(image, ctx, &sub_8210B018, FLAGS_native_action_mappers_storage_(), StackScratch());
        RunOnce(image, &sub_8210B018, kList, false);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StageConfigurations, UpdateDifferential,
    testing::Values(StageConfig{"hysteresis", false, false, 0, false, false, 0, false, false},
                    StageConfig{"single_thresholds", true, false, 0, false, false, 0, false, false},
                    StageConfig{"inverted_thresholds", false, true, 0, false, false, 0, false, false},
                    StageConfig{"lockouts", false, false, 3, false, false, 0, false, false},
                    StageConfig{"mixed_kinds", false, false, 1, true, false, 0, false, false},
                    StageConfig{"disabled_actions", false, false, 0, false, true, 0, false, false},
                    StageConfig{"short_repeats", false, false, 0, false, false, 2, false, false},
                    StageConfig{"extra_presses", false, false, 2, true, true, 3, true, false},
                    StageConfig{"input_read_log_on", false, false, 1, false, false, 0, false, true}),
    [](const testing::TestParamInfo<StageConfig>& info) { return std::string(info.param.name); });

// Known-class checks: a mapper with a repeat or curve object of another class
// runs the translated update, which calls that object's own operation.
struct ForeignObject {
    const char* name;
    bool repeat;  // else a curve
};

class ForeignObjects : public testing::TestWithParam<ForeignObject> {
protected:
    SwitchGuard guard_;
};

TEST_P(ForeignObjects, FallBackToTheTranslatedUpdate) {
    GuestImage image;
    WriteConstants(image);
    WriteList(image, 1);
    const uint32_t m = MapperAt(0);
    // Action 8 (A) gets an object whose slot 1 is the other class's operation
    // (a repeat that runs the curve's operation or the reverse), so the
    // translated path visibly differs from a native update that ignored it.
    constexpr uint32_t kForeignTable = kScratch + 0x300;
    const uint32_t object = GetParam().repeat ? RepeatOf(m, 8) : CurveOf(m, 8);
    image.Write<uint32_t>(kForeignTable, 0);
    image.Write<uint32_t>(kForeignTable + 4, GetParam().repeat ? 0x8210B568u : 0x8210B5B8u);
    image.Write<uint32_t>(object, kForeignTable);
    EXPECT_TRUE(MapperCallsKnown(image.base(), m));
    image.Write<uint32_t>(kForeignTable + 4, 0x8210B6E8);  // ActionMapper::AnalogMax: r3 = 0x7FFF or 0
    EXPECT_FALSE(MapperCallsKnown(image.base(), m));
    EXPECT_FALSE(UpdateAllKnown(image.base(), kList));
    image.Write<uint32_t>(ProcessorHeld(m), 0x10);  // A held
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = m;
    EXPECT_SAME_FORMS(image, ctx, &sub_8210C370, FLAGS_native_action_mappers_storage_(), StackScratch());
    ctx.r3 = kList;
    EXPECT_SAME_FORMS(image, ctx, &sub_8210B018, FLAGS_native_action_mappers_storage_(), StackScratch());

    // With the switch on, the foreign object's own operation ran.
    RunOnce(image, &sub_8210B018, kList, true);
    if (GetParam().repeat) {
        EXPECT_EQ(image.Read<uint32_t>(RepeatOf(m, 8) + kRepeatCounter), 0u);  // a known repeat counts 1
    } else {
        EXPECT_EQ(image.Read<float>(m + kAnalogValues + 4 * 8), 32767.0f * kUnsignedScale);  // not clamped to One
    }
}

INSTANTIATE_TEST_SUITE_P(KnownClassChecks, ForeignObjects,
                         testing::Values(ForeignObject{"repeat", true}, ForeignObject{"curve", false}),
                         [](const testing::TestParamInfo<ForeignObject>& info) { return std::string(info.param.name); });

TEST(UpdateKnownChecks, MapperZeroAndAnUnreachableBoundIndexAreNotKnown) {
    GuestImage image;
    WriteConstants(image);
    WriteList(image, 1);
    EXPECT_FALSE(MapperCallsKnown(image.base(), 0));
    image.Write<uint32_t>(kList + kListBound + 8, 2);  // a bound index no node reaches
    EXPECT_FALSE(UpdateAllKnown(image.base(), kList));
    image.Write<uint32_t>(kList + kListBound + 8, 0);
    EXPECT_TRUE(UpdateAllKnown(image.base(), kList));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_test
