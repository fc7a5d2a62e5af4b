// The corner natives' first-call lines: each label once however often its
// native runs, also when it runs inside another (SharesSections inside
// AddCornersAt and DropOffRouteCorners, the joins inside JoinCornerPair),
// and no corner line while the switch keeps the translated forms.
#include <gtest/gtest.h>

#include <string>

#include "corners_fixture.h"
#include "support/once_log_child.h"

namespace ai_drivers_corners_test {
namespace {
namespace QEL_TEST_UNIT {

// Both tests pass this name to LogOfAChild and differ only in the second argument.
constexpr const char* kLogVariable = "QEL_CORNERS_ONCE_LOG";

// Every corner function twice, in the given form, on a path with two
// overlapping corners.
void RunEachTwice(bool native) {
    // Both profiles have six points and lie on section 0. The references put corner 0 on slice (0,
    // 5) with offset 1, and corner 1 on slice (0, 6) with offset 0.
    const CornerWorld world({Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {0}, -0.5f, 2, 3, 5)},
                            {{0, 5, 0, 1}, {0, 6, 1, 0}});
    world.SetEntries(8);
    // Entry 8, whose index equals the entry count, is the one handed to AddCornersAt; its slice
    // leads to corner 0's reference.
    world.SetEntrySlice(8, 0, 5);
    world.image().Write<int32_t>(kArgumentWord, 0);
    // Corner 0 runs from 0 to 6 and corner 1 from 4 to 10, so the joins have the stretch from 4 to
    // 6 to work on. The steps can change the corner list, so it is set again before each one.
    const auto corners = [&] {
        world.SetCorners({{.profile = 0, .start = 0, .end = 6}, {.profile = 1, .id = 1, .start = 4, .end = 10}});
    };
    const uint32_t reference = ai::SliceAddress(world.image(), 0, 5) + ai::kSliceReferences;
    struct Step {
        Call call;
        PPCContext ctx;
    };
    // The contexts hold guest addresses, not corner data, so they can be built once, before the
    // corners are set.
    const Step steps[] = {
        {Call::kAddCornersAt, world.Context(world.path(), world.Entry(8))},
        {Call::kInit, world.Context(world.Corner(2), world.Profile(0), reference, world.path() + pa::kEntryCount)},
        {Call::kSharesSections, world.Context(world.path(), world.Profile(0))},
        {Call::kJoinCornerPair, world.Context(world.path(), world.Corner(1), world.Corner(0))},
        {Call::kJoinCorners, world.Context(world.path(), world.Corner(1), world.Corner(0), kArgumentWord)},
        {Call::kJoinCornersShort, world.Context(world.path(), world.Corner(1), world.Corner(0), kArgumentWord)},
        {Call::kJoinCornersByExit, world.Context(world.path(), world.Corner(1), world.Corner(0), kArgumentWord)},
        {Call::kJoinCornersByEntry, world.Context(world.path(), world.Corner(1), world.Corner(0), kArgumentWord)},
        {Call::kDropOffRouteCorners, world.Context(world.path())},
        {Call::kApplyCornerLines, world.Context(world.path())},
        {Call::kApplyCornerLine, world.Context(world.path(), kArgumentWord)},
        {Call::kAdvanceCorners, world.Context(world.path(), kArgumentWord)},
        {Call::kClearCornerKind, world.Context(world.Corner(0))},
    };
    // The second round is what would raise a count to 2 if a label were logged on each call.
    for (int k = 0; k < 2; ++k) {
        for (const Step& step : steps) {
            corners();
            world.image().Write<int32_t>(kArgumentWord, 1);
            // A call changes its registers, so it works on a copy and both rounds start from the
            // same arguments.
            PPCContext ctx = step.ctx;
            if (native)
                RunNative(step.call, ctx, world.base());
            else
                RunTranslated(step.call, ctx, world.base());
        }
    }
}

TEST(CornersOnceLog, EachLabelOnce) {
    // A first-call line appears once, so the run gets a child of its own: natives already called
    // by other tests would otherwise have used up their lines.
    const std::string log = test_support::LogOfAChild(kLogVariable, "corners-once", [] { RunEachTwice(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label :
         {"AiPath::AddCornersAt", "AiCorner::Init", "AiPath::SharesSections", "AiPath::JoinCornerPair",
          "AiPath::JoinCorners", "AiPath::JoinCornersShort", "AiPath::JoinCornersByExit", "AiPath::JoinCornersByEntry",
          "AiPath::DropOffRouteCorners", "AiPath::AdvanceCorners", "AiPath::ApplyCornerLines",
          "AiPath::ApplyCornerLine", "AiPath::ClearCornerKind"}) {
        // A label that is missing fails just as one logged twice does; the end() test also keeps
        // the iterator from being dereferenced then.
        const auto found = counts.find(label);
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(CornersOnceLog, TranslatedFormsLogNoCornerLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "corners-once-off", [] { RunEachTwice(false); });
    // Labels of other natives may appear. The two substrings cover the thirteen labels of
    // EachLabelOnce, since SharesSections is the only one of them without "Corner" in it.
    for (const auto& [label, count] : test_support::NativeLabelCounts(log))
        EXPECT_TRUE(label.find("Corner") == std::string::npos && label.find("SharesSections") == std::string::npos)
            << label << " logged by a translated form";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_corners_test
