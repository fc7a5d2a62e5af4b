// The first-call lines of the other cars' natives: each function's label
// once per process however often its work runs, through CompareWith's and
// ReactToOthers' own calls and directly.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/others.h"
#include "others_fixture.h"
#include "support/once_log_child.h"

namespace others_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_OTHERS_ONCE_LOG";
namespace of = ai_drivers::others_frames;

TEST(OthersOnceLog, EachLabelOnce) {
    // The calls run in a child process because a label is logged once per process: an earlier test
    // here could already have used it up.
    const std::string log = test_support::LogOfAChild(kLogVariable, "others-once", [] {
        OthersImage image(ConstantSet::kPlausible);
        image.PlaceRacer({.slot = 0, .skill14 = 0});
        image.PlaceRacer({.slot = 2, .slice = 4});
        image.PlaceRace({0, 2});
        image.WriteOther(image.Record(0, 2), {.gap = -0.5f, .relation = 2});
        // Both values are passed by address: Word(0) is the slot CompareWith looks at, Word(1) the
        // entry limit of ReactToOthers.
        image.image().Write<uint32_t>(Word(0), 2);
        image.image().Write<int32_t>(Word(1), 20);
        uint8_t* base = image.image().base();
        // Three rounds, so a label logged on every call would count 3 and fail.
        for (int k = 0; k < 3; ++k) {
            ai_drivers::CompareWith(base, image.Driver(0), Word(0), kEntryR1 - of::kCompareWith);
            ai_drivers::ReactToOthers(base, image.Driver(0), Word(1), kEntryR1 - of::kReactToOthers);
            ai_drivers::UpdateOtherFlags(base, image.Record(0, 2));
        }
    });
    const auto counts = test_support::NativeLabelCounts(log);
    // The loop calls three functions directly; the other five labels have to come from the work
    // done inside CompareWith and ReactToOthers.
    for (const char* label :
         {"AiDriver::CompareWith", "AiOther::Update", "AiOther::UpdateFlags", "AiOther::Mirror", "AiOther::UpdateTimer",
          "AiDriver::ReactToOthers", "AiDriver::KeepsGapFrom", "AiOther::PlanReaction"}) {
        const auto found = counts.find(label);
        // A label that never appeared fails as well, and the test against end() comes first so
        // that the iterator is not read then.
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace others_test
