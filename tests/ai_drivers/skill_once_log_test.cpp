// The skill natives' first-call lines: each function's label once per
// process, however often and through however many natives its work runs,
// and none while the switch keeps the translated forms.
#include <string>

#include <gtest/gtest.h>

#include "ai_drivers/reading.h"
#include "qel_pch.h"
#include "skill_forms.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace ai_drivers_skill_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_SKILL_ONCE_LOG";

// A kind 6 trigger that starts, and a kind 15 one that never does.
void Situation(const SkillWorld& world) {
    ai::ParamsValues params;
    params.triggers[0] = {.kind = 6, .value = -30000};
    params.triggers[1] = {.kind = 15, .value = 1};
    const uint32_t table = world.BindParams(params);
    world.Entry(3, 0.0f);
    world.SetBlock(table, 1, 0.0f);
}

void UpdateTwice(const SkillWorld& world) {
    for (int k = 0; k < 2; ++k) {
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = world.skill();
        ctx.r4 = world.driver();
        sub_8213FCF8(ctx, world.image().base());
    }
}

TEST(SkillOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "skill-once", [] {
        SkillWorld world;
        Situation(world);
        test_support::ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
        UpdateTwice(world);  // the first starts the trigger, the second runs its end test
        for (int k = 0; k < 2; ++k) {
            ai_drivers::ClearSkill(world.image().base(), world.skill());  // Reset's work inside Clear
            ai_drivers::LoadSkill(world.image().base(), world.skill());
            ai_drivers::ClearCarInput(world.image().base(), ai::AiImage::CarInput(0));
            (void)ai_drivers::TimeFromTicks(100);
        }
    });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : {"sub_8213FCF8 AiSkill::Update", "AiSkill::TriggerStarts", "AiSkill::TriggerEnds",
                              "AiSkill::EntryValue", "AiSkill::Clear", "AiSkill::Reset", "AiSkill::Load",
                              "sub_820C96E8 CarInput::Clear", "sub_82101760 RaceTime::FromTicks"}) {
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
    EXPECT_EQ(counts.count("AiSkill::EntryWord"), 0u) << "no kind 4 or 5 ran";
}

TEST(SkillOnceLog, SwitchOffLogsNoSkillLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "skill-once-off", [] {
        SkillWorld world;
        Situation(world);
        test_support::ScopedSwitch off(FLAGS_native_ai_drivers_storage_(), false);
        UpdateTwice(world);
        PPCContext ctx = SkillWorld::Context();
        ctx.r3 = 100;
        sub_82101760(ctx, world.image().base());
    });
    EXPECT_TRUE(test_support::NativeLabelCounts(log).empty()) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_skill_test
