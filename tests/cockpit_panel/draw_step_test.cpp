// The cockpit panel's draw step and its needle-set draw, against call
// scripts written from the title's behaviour: the block's draw of the
// record's scene mode (0: the mode-0 draw, 1: the race draw, other: none),
// the course resource slot's shared model (none for slot 3, an empty slot
// or +11616 clear), its entry value set only when it differs and only in
// mode 0, the shared model's draw with the current camera pass, and no
// shared model drawn while that pass is absent; nothing written by the step
// itself (guest 0..1023 included). The needle-set draw by its two model
// words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cockpit_panel/panel_fixture.h"
#include "support/race_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_panel_fixture;
using cs::ExpectedCall;

constexpr uint32_t kDrawBlockMode0 = 0x820E4078u;
constexpr uint32_t kCourseResources = 0x820F0E50u;
constexpr uint32_t kSetEntryValuesD = 0x820EF568u;
constexpr uint32_t kSharedModelDraw = 0x820EFA78u;
constexpr uint32_t kDrawTwoNeedles = 0x820E42E8u;
constexpr uint32_t kDrawDigits = 0x820E39F8u;

constexpr uint32_t kCarDrawBlock = 0x4AD00000u;  // the car model's +4288
constexpr uint32_t kResources = 0x4AE10000u;     // the course resource record
constexpr uint32_t kSlotModel = 0x4AE20000u;     // slot s's word: kSlotModel + 0x1000 s
constexpr uint32_t kModeRecord = 0x4AE30000u;    // the record's +11668: its +4 is the mode
constexpr uint32_t kPassIndex = 4;

struct StepCase {
    const char* name;
    uint32_t initialised;  // +11616
    int32_t slot;          // +152
    bool empty_slot;       // the slot's word 0
    uint32_t mode;         // +4 of the record at +11668
    bool same_value;       // +156 equal to E +1040
    bool pass_enabled;
    // What the step calls.
    bool resources, mode0, race, values, shared;
};

const StepCase kStepCases[] = {
    {"mode 0 with a shared model", 1, 1, false, 0, false, true, true, true, false, true, true},
    {"mode 0, the entry value already set", 1, 1, false, 0, true, true, true, true, false, false, true},
    {"mode 0, slot 0", 1, 0, false, 0, false, true, true, true, false, true, true},
    {"mode 0, slot 3 names none", 1, 3, false, 0, false, true, true, true, false, false, false},
    {"mode 0, an empty slot", 1, 2, true, 0, false, true, true, true, false, false, false},
    {"mode 0, +11616 clear", 0, 1, false, 0, false, true, false, true, false, false, false},
    {"mode 1 with a shared model", 1, 2, false, 1, false, true, true, false, true, false, true},
    {"mode 1, slot 3", 1, 3, false, 1, false, true, true, false, true, false, false},
    {"mode 1, an empty slot", 1, 0, true, 1, false, true, true, false, true, false, false},
    {"mode 2 draws nothing", 1, 1, false, 2, false, true, true, false, false, false, false},
    {"mode 0xFFFFFFFF draws nothing", 1, 1, false, 0xFFFFFFFFu, false, true, true, false, false, false, false},
    // An absent current pass: the block's draws still run (they choose their
    // passes themselves), the shared model is not drawn.
    {"mode 0, the pass absent", 1, 1, false, 0, false, false, true, true, false, true, false},
    {"mode 1, the pass absent", 1, 1, false, 1, false, false, true, false, true, false, false},
};

class DrawStep : public ::testing::TestWithParam<std::tuple<StepCase, ConstantSet>> {
protected:
    DrawStep() : panel_({.constants = std::get<1>(GetParam())}) {}

    PanelScene panel_;
};

TEST_P(DrawStep, DrawsTheBlockOfItsModeThenTheCoursesSharedModel) {
    const StepCase& c = std::get<0>(GetParam());
    const uint32_t record = PanelScene::Record(1), block = PanelScene::Block(record);
    const uint32_t value = 0x00C0FFEEu;
    panel_.Put(record + kBlock + kBlockInitialised, c.initialised);
    panel_.Put(record + 152, static_cast<uint32_t>(c.slot));
    panel_.Put(record + 156, value);
    panel_.Put(record + kSceneWord, kModeRecord);
    panel_.Put(kModeRecord + 4, c.mode);
    panel_.Put(cs::kScene + 4, 7);  // the scene's own mode word is not the one read
    panel_.Put(cs::kScene + 5072, kPassIndex);
    const uint32_t pass = cs::CarScene::Pass(kPassIndex);
    panel_.Put(pass + 588, c.pass_enabled ? 1u : 0u);
    for (uint32_t s = 0; s < 4; ++s) panel_.Put(kResources + 4 + 4 * s, kSlotModel + 0x1000u * s);
    if (c.empty_slot) panel_.Put(kResources + 4 + 4 * static_cast<uint32_t>(c.slot), 0);
    const uint32_t shared = kSlotModel + 0x1000u * static_cast<uint32_t>(c.slot) + 48;
    for (uint32_t s = 0; s < 4; ++s) panel_.Put(kSlotModel + 0x1000u * s + 48 + 1040, c.same_value ? value : ~value);

    panel_.Fake(kCourseResources, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kResources; });
    panel_.Fake(kDrawBlockMode0);
    panel_.Fake(kDrawBlock);
    panel_.scene.fakes.Bind(kSetEntryValuesD, panel_.scene.log.Recording(kSetEntryValuesD));
    panel_.scene.fakes.Bind(kSharedModelDraw, panel_.scene.log.Recording(kSharedModelDraw));
    for (uint32_t o = 0; o < 1024; o += 4) panel_.Put(o, 0x0BAD0000u + o);
    const test_support::GuestImage before = panel_.scene.image.Clone();
    panel_.Run(kDraw, record, kCarDrawBlock);

    std::vector<ExpectedCall> want;
    if (c.resources) want.push_back(ExpectedCall{"course resources", kCourseResources});
    if (c.mode0) want.push_back(ExpectedCall{"mode-0 block", kDrawBlockMode0}.R(3, block).R(4, kCarDrawBlock));
    if (c.race) want.push_back(ExpectedCall{"race block", kDrawBlock}.R(3, block).R(4, kCarDrawBlock));
    if (c.values) want.push_back(ExpectedCall{"entry value", kSetEntryValuesD}.R(3, shared).R(4, value).R(5, 0xFFFFFFFFu));
    if (c.shared) want.push_back(ExpectedCall{"shared model", kSharedModelDraw}.R(3, shared).R(4, pass));
    EXPECT_EQ(panel_.Log(want), "") << c.name;
    EXPECT_TRUE(test_support::race::ChangedOffStack(before, panel_.scene.image).empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawStep,
                         ::testing::Combine(::testing::ValuesIn(kStepCases),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)));

// The needle-set draw: the needles while part 0 has a model, the digits
// while part 9 has one, in that order, each with the set, the draw block
// and the pass (0 included) as they came.
TEST(NeedleSetDraw, DrawsTheNeedlesAndTheDigitsByTheirModelWords) {
    struct Case {
        uint32_t pivot_model, digit_model, pass;
    };
    const Case cases[] = {{0, 0, 0x826BAC00u}, {0x4B000000u, 0, 0x826BAC00u}, {0, 0x4B040000u, 0x826BAE50u},
                          {0x4B000000u, 0x4B040000u, 0x826BAC00u}, {0x4B000000u, 0x4B040000u, 0}};
    for (const Case& c : cases) {
        PanelScene panel;
        const uint32_t set = PanelScene::Set(PanelScene::Record(0), 0);
        panel.Put(set + 20, c.pivot_model);
        panel.Put(set + 2180, c.digit_model);
        panel.Fake(kDrawTwoNeedles);
        panel.Fake(kDrawDigits);
        panel.Run(kDrawNeedleSet, set, kCarDrawBlock, c.pass);
        std::vector<ExpectedCall> want;
        if (c.pivot_model != 0)
            want.push_back(ExpectedCall{"needles", kDrawTwoNeedles}.R(3, set).R(4, kCarDrawBlock).R(5, c.pass));
        if (c.digit_model != 0)
            want.push_back(ExpectedCall{"digits", kDrawDigits}.R(3, set).R(4, kCarDrawBlock).R(5, c.pass));
        EXPECT_EQ(panel.Log(want), "") << std::hex << c.pivot_model << " " << c.digit_model << " " << c.pass;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
