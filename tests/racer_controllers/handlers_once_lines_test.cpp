// The handlers' once-lines, in a freshly started child: with the switch on
// each native names its guest function once however often it runs (OnSetUp
// then CarInputs::Create; OnState23 names PlayersAndAi only once it takes
// that branch); with the switch off no native of the area runs at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "handlers_fixture.h"
#include "racer_controllers/group_drivers.h"
#include "racer_controllers/handlers.h"
#include "racer_controllers/racer_control.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"

namespace handlers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace rc = racer_controllers;

constexpr Handler kWithNatives[] = {Handler::kOnSetUp,   Handler::kOnEnd,     Handler::kOnHold,
                                    Handler::kOnState7,  Handler::kOnState16, Handler::kOnState22,
                                    Handler::kOnState23, Handler::kOnState34};

// Every handler with a native, twice, on a race of AI cars of `origin`
// (6 with a stage of type 0: OnState23 takes its branch without pause).
std::string LogOfHandlers(const char* stem, Form form, uint32_t origin) {
    return test_support::LogOfAChild("QEL_HANDLERS_ONCE_LOG", stem, [form, origin] {
        const GuestImage image = tf::MakeRaceFlowImage(
            {.racers = {{.vehicle = 1}, {.vehicle = 4, .car_entry = 1}}, .origin = origin, .stage_type = 0});
        test_support::FreshHeap heap(image);
        test_support::FakeCallees fakes(image);
        tf::FakeAi ai(fakes);
        for (int round = 0; round < 2; ++round)
            for (const Handler handler : kWithNatives) RunHandler(handler, form, image);
    });
}

const std::vector<const char*>& HandlerLabels() {
    static const std::vector<const char*> labels = {
        rc::kOnSetUpLabel.label,   rc::kOnEndLabel.label,     rc::kOnHoldLabel.label,  rc::kOnState7Label.label,
        rc::kOnState16Label.label, rc::kOnState22Label.label, rc::kOnState23Label.label,
        rc::kOnState34Label.label};
    return labels;
}

TEST(OnceLines, EachHandlerNativeNamesItsFunctionOnce) {
    const std::string text = LogOfHandlers("qel-handlers-once", Form::kNative, 1);
    auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : HandlerLabels()) EXPECT_EQ(labels[label], 1) << label << "\n" << text;
    EXPECT_EQ(labels[rc::kCreateInputsLabel.label], 1) << text;
    EXPECT_LT(text.find(rc::kOnSetUpLabel.label), text.find(rc::kCreateInputsLabel.label)) << text;
    EXPECT_EQ(labels[rc::kPlayersAndAiLabel.label], 1) << text;
}

TEST(OnceLines, OnState23NamesPlayersAndAiOnlyOnceItTakesThatBranch) {
    const std::string text = LogOfHandlers("qel-handlers-branch", Form::kNative, 6);
    auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels[rc::kOnState23Label.label], 1) << text;
    EXPECT_EQ(labels.count(rc::kPlayersAndAiLabel.label), 0u) << text;
}

// In an online race the held start hangs on the current stage's type,
// which the translated handlers read from their stage copy: the natives read
// it in place and name no stage reader that neither form calls.
TEST(OnceLines, AnOnlineRaceNamesNoStageTypeReader) {
    const std::string text = LogOfHandlers("qel-handlers-online", Form::kNative, 6);
    const auto labels = test_support::NativeLabelCounts(text);
    EXPECT_EQ(labels.count("sub_820FFBE8 Stages::Type"), 0u) << text;
    EXPECT_EQ(labels.count(rc::kOnState16Label.label), 1u) << text;
}

TEST(OnceLines, WithTheSwitchOffNoNativeOfTheAreaRuns) {
    const std::string text = LogOfHandlers("qel-handlers-off", Form::kTranslated, 1);
    const auto labels = test_support::NativeLabelCounts(text);
    std::vector<const char*> area = HandlerLabels();
    area.insert(area.end(), {rc::kCreateInputsLabel.label, rc::kHoldAllLabel.label, rc::kDriveByAiLabel.label,
                             rc::kClearAllRecordsLabel.label, rc::kAllByAiLabel.label,
                             rc::kPlayersAndHeldAiLabel.label, rc::kPlayersAndAiLabel.label,
                             rc::kPlayersAndAiNoPauseLabel.label});
    for (const char* label : area) EXPECT_EQ(labels.count(label), 0u) << label << "\n" << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handlers_test
