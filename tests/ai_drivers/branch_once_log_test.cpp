// The branch choice's first-call lines: each label once however many natives
// do its work (BranchMasksFor inside BranchMasks, PreferredSections inside
// CompareBranches and NormalizeByBranch, SetLaneOffset inside
// NormalizeByLane), and none through the overrides with the switch off.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/branches.h"
#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "branch_fixture.h"
#include "support/once_log_child.h"
#include "support/route_files.h"
#include "support/scoped_switch.h"

namespace branch_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pa = ai_drivers::path;

constexpr const char* kLogVariable = "QEL_BRANCH_ONCE_LOG";
// These cells lie apart from kWords, kWords + 4, kRecords and kRecords + 0x100, which the calls
// below also use, so the writes here do not land on theirs.
constexpr uint32_t kPosition = kWords + 0x20, kLaneCell = kWords + 0x30, kEntry = kRecords + 0x400;

struct World {
    BranchImage image;
    World() {
        test_support::ai::PlaceRoute(image.image(), test_support::course::ThreeWayFork());
        image.RaceData(0x3C, 2, 4);
        image.Params({.branch_kind = 5, .path_mode = 4});
        image.Car({.flag_word = 0x85});  // a local player's car with flag 0x04
    }
    // The overrides' calls, each with its position set back first.
    void CallOverrides() {
        for (PPCFunc* normalizer : {&sub_8213C908, &sub_8213B428}) {
            image.image().Write<uint32_t>(kPosition, 0x00000007u);  // section 0, slice 7
            // r6 passes this cell by address, so it is rewritten along with the position and both
            // normalizers start from the same input.
            image.image().Write<int16_t>(kLaneCell, 1);
            PPCContext ctx = image.Entry();
            ctx.r3 = image.Path();
            ctx.r4 = kEntry;
            ctx.r5 = kPosition;
            ctx.r6 = kLaneCell;
            normalizer(ctx, image.image().base());
        }
        // CallNatives stores 0xFFFFFFFF in this word, so without this write the second round would
        // pass a different input from the first.
        image.image().Write<uint32_t>(kWords, 1);
        PPCContext ctx = image.Entry();
        ctx.r3 = kWords;
        sub_8213D378(ctx, image.image().base());
    }
    void CallNatives() {
        uint8_t* base = image.image().base();
        ai_drivers::BranchMasks(base, image.Path(), kEntryR1 - 96);
        // Zeroed for the second BranchMasks call, to send it down its other route; image.Params
        // runs again before CompareBranches.
        image.image().Write<uint32_t>(image.Driver() + ai_drivers::driver::kParams, 0);
        ai_drivers::BranchMasks(base, image.Path(), kEntryR1 - 96);  // the sides of the race
        image.Params({.branch_kind = 5, .path_mode = 4});
        ai_drivers::CompareBranches(base, image.Path(), kRecords, kRecords + 0x100, kPosition, kPosition, 0);
        image.image().Write<uint32_t>(kWords, 0xFFFFFFFFu);
        ai_drivers::LeaderBranchKind(base, image.Path(), kWords, kWords + 4);
        // Stored afresh in each round, because the call below ends with -1 here and the second
        // round would otherwise start from that.
        image.image().Write<uint32_t>(image.Path() + pa::kLeaderBranchKind, 5);
        ai_drivers::FollowLeaderBranch(base, image.Path());  // path mode 4: to -1, a reset
    }
};

TEST(BranchOnceLog, EachLabelOnce) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "branch-once", [] {
        World world;
        test_support::ScopedSwitch on(FLAGS_native_ai_drivers_storage_(), true);
        // Two rounds, with BranchMasks called twice in each: a line logged on every call would
        // count more than 1 and fail the check below.
        for (int k = 0; k < 2; ++k) {
            world.CallOverrides();
            world.CallNatives();
        }
    });
    const auto counts = test_support::NativeLabelCounts(log);
    // Labels are looked up as whole strings, so the sub_ prefix of the three overrides is part of
    // what must match.
    for (const char* label :
         {"AiPath::BranchMasks", "AiPath::RaceAllowsSides", "sub_8213D378 AiPath::BranchMasksFor",
          "AiPath::PreferredSections", "AiPath::CompareBranches", "sub_8213C908 AiPath::NormalizeByBranch",
          "sub_8213B428 AiPath::NormalizeByLane", "AiPathEntry::SetLaneOffset", "AiPath::LeaderBranchKind",
          "AiPath::FollowLeaderBranch", "AiPath::Reset"}) {
        const auto found = counts.find(label);
        // The end check comes first, so an absent label fails without being dereferenced.
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(BranchOnceLog, TheOverridesWithTheSwitchOffLogNoBranchLine) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "branch-once-off", [] {
        World world;
        test_support::ScopedSwitch off(FLAGS_native_ai_drivers_storage_(), false);
        // CallNatives stays out here: it calls the natives directly, not through the overrides
        // that the switch governs.
        world.CallOverrides();
    });
    // The substring covers all eleven labels of the test above, those with a sub_ prefix and
    // AiPathEntry::SetLaneOffset among them. Other labels may appear, and an empty log passes.
    for (const auto& [label, count] : test_support::NativeLabelCounts(log))
        EXPECT_TRUE(label.find("AiPath") == std::string::npos) << label << " logged with the switch off";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace branch_test
