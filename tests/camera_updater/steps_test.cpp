// The updater's smaller steps: choosing a controller, the external
// controller, the list's queries, the refresh, the reset on an event and the
// forwards, each seen through the call log.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "camera_updater/updater_world.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cu = camera_updater;
using namespace camera_updater_test;

// Context registers are 64 bits wide while guest words and addresses have 32, so every register
// check goes through the low half and ignores the upper one.
uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }

constexpr uint32_t kController = 0x40140000u;
constexpr uint32_t kCamera = 0x40150000u;
constexpr uint32_t kList = 0x40150800u;
constexpr uint32_t kStillTable = cu::controller::still::kTable;

// Builds the least state the steps read: the updater points at a camera and a list, and each
// object holds its table in its first word so that a virtual call lands on a slot fake. The
// controller is left unlinked; a test hands it over in r4, stores it at kExternal or lets a slot
// answer it. r3 is set for the first run only, because a run leaves its result there.
void Place(UpdaterWorld& world) {
    const GuestImage& image = world.image;
    image.Write<uint32_t>(kUpdater, cu::kPrimaryTable);
    image.Write<uint32_t>(kUpdater + cu::kCamera, kCamera);
    image.Write<uint32_t>(kUpdater + cu::kList, kList);
    image.Write<uint32_t>(kCamera, cu::game_camera::kTable);
    image.Write<uint32_t>(kList, cu::list::kTable);
    image.Write<uint32_t>(kController, kStillTable);
    world.ctx.r3 = kUpdater;
}

std::string Names(const std::vector<uint32_t>& callees) {
    std::string out;
    for (uint32_t c : callees) out += SlotName(c) + "; ";
    return out;
}

// The step asks slot 15 for the current controller, then asks that controller for its kind, and
// goes to kChoose only when the two kinds differ or there is no controller.
TEST(CameraUpdaterSelectController, TheCurrentKindAnswersOneWithoutChoosing) {
    struct Row {
        const char* name;
        uint32_t current;       // slot 15's answer
        uint32_t current_kind;  // the controller's slot 15
        uint32_t kind;
        uint32_t r3;
        bool chooses;
    };
    // In the first row 10 meets 10, so the answer is a plain 1. In the others 0x77 is kChoose's
    // own answer coming back unchanged. The last row keeps a matching kind of 10, which must have
    // no effect because nobody can be asked for it.
    const Row rows[] = {
        {"same kind", kController, 10, 10, 1, false},
        {"other kind", kController, 10, 11, 0x77, true},
        {"no controller", 0, 10, 10, 0x77, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdaterWorld world;
        Place(world);
        world.AnswerWord(cu::kPrimaryTable, cu::slot::kCurrent, row.current);
        world.AnswerWord(kStillTable, cu::controller::slot::kKind, row.current_kind);
        world.AnswerWord(cu::kPrimaryTable, cu::slot::kChoose, 0x77);
        world.ctx.r4 = row.kind;
        world.Run(&sub_820A8340);
        EXPECT_EQ(U32(world.ctx.r3), row.r3);
        std::vector<uint32_t> expected = {SlotFake(cu::kPrimaryTable, cu::slot::kCurrent)};
        // A zero controller has no table to call through, so the kind query must be missing from
        // the log.
        if (row.current != 0) expected.push_back(SlotFake(kStillTable, cu::controller::slot::kKind));
        if (row.chooses) expected.push_back(SlotFake(cu::kPrimaryTable, cu::slot::kChoose));
        ASSERT_EQ(world.Callees(), expected) << Names(world.Callees());
        if (row.chooses) {
            // The requested kind arrives in r4 and has to survive the calls made before kChoose.
            EXPECT_EQ(U32(world.calls().back().at_entry.r4), row.kind);
        }
    }
}

TEST(CameraUpdaterExternal, ZeroKeepsThePreviousController) {
    UpdaterWorld world;
    Place(world);
    world.ctx.r4 = kController;
    world.Run(&sub_820A84E8);
    EXPECT_EQ(U32(world.ctx.r3), 1u);
    // r3 now holds the first run's answer, so the updater must be put back before running again.
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = 0;
    world.Run(&sub_820A84E8);
    EXPECT_EQ(U32(world.ctx.r3), 0u);
    EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kExternal), kController);
}

// With an external controller the step clears three camera words, calls the controller's slot 1
// with the camera, fetches an argument and passes it to slot 43. Without one it must do none of
// this.
TEST(CameraUpdaterExternal, RunClearsTheCameraWordsThenStartsAndUpdates) {
    for (bool attached : {true, false}) {
        SCOPED_TRACE(attached);
        UpdaterWorld world;
        Place(world);
        // A nonzero fill makes both outcomes visible: the words change when a controller is
        // attached and keep the fill when none is.
        for (uint32_t at : {536u, 540u, 544u}) world.image.Write<uint32_t>(kCamera + at, 0xEEEEEEEEu);
        world.image.Write<uint32_t>(kUpdater + cu::kExternal, attached ? kController : 0);
        world.AnswerWord(cu::kPrimaryTable, cu::slot::kUpdateArgument, 0x1234);
        world.Run(&sub_820A8108);
        if (!attached) {
            EXPECT_TRUE(world.calls().empty());
            EXPECT_EQ(world.image.Read<uint32_t>(kCamera + 536), 0xEEEEEEEEu);
            continue;
        }
        const std::vector<uint32_t> expected = {SlotFake(kStillTable, 1), SlotFake(cu::kPrimaryTable, 42),
                                                SlotFake(cu::kPrimaryTable, 43)};
        ASSERT_EQ(world.Callees(), expected) << Names(world.Callees());
        EXPECT_EQ(U32(world.calls()[0].at_entry.r3), kController);
        EXPECT_EQ(U32(world.calls()[0].at_entry.r4), kCamera);
        // The word answered by the argument slot must arrive as r4 of the update call that follows
        // it.
        EXPECT_EQ(U32(world.calls()[2].at_entry.r4), 0x1234u);
        // The first word is a copy of the constant at kZero, whatever the image holds there; the
        // other two are literal zeros.
        EXPECT_EQ(world.image.Read<uint32_t>(kCamera + 536), world.image.Read<uint32_t>(cu::words::kZero));
        EXPECT_EQ(world.image.Read<uint32_t>(kCamera + 540), 0u);
        EXPECT_EQ(world.image.Read<uint32_t>(kCamera + 544), 0u);
    }
}

// The calls each small step makes, with r3 and r4 at the callee.
struct StepRow {
    const char* name;
    PPCFunc* function;
    std::vector<std::pair<uint32_t, uint32_t>> calls;  // {table, slot}
    // Tells which object the step dispatches on first: the updater, its list, its camera or the
    // external controller.
    uint32_t r3_at_first;
};

// One setup serves all rows. The answers are nonzero, so steps that depend on a controller or a
// count take the path that makes their calls.
TEST(CameraUpdaterSteps, EachStepCallsItsSlots) {
    const StepRow rows[] = {
        {"UpdateCurrent", &sub_820A86B0, {{cu::kPrimaryTable, 15}, {cu::kPrimaryTable, 43}}, kUpdater},
        {"AddController", &sub_820A82E8, {{cu::kPrimaryTable, 40}, {cu::list::kTable, 1}}, kUpdater},
        {"HasControllers", &sub_820A83C8, {{cu::list::kTable, 2}}, kList},
        {"StepList", &sub_820A8408, {{cu::list::kTable, 3}}, kList},
        {"Refresh", &sub_820A80A8, {{cu::game_camera::kTable, 11}, {cu::kPrimaryTable, 8}}, kCamera},
        {"OnCallbackA", &sub_820A8860, {{cu::kPrimaryTable, 45}}, kUpdater},
        {"OnCallbackB", &sub_820A8840, {{cu::kPrimaryTable, 46}}, kUpdater},
        {"OnCallbackC", &sub_820A8850, {{cu::kPrimaryTable, 47}}, kUpdater},
        {"CallVirtual8", &sub_820A7BD0, {{cu::kPrimaryTable, 2}}, kUpdater},
        {"ForwardToExternal", &sub_820A8690, {{kStillTable, 8}}, kController},
    };
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        UpdaterWorld world;
        Place(world);
        // ForwardToExternal needs this word: its only call goes through the table of the
        // controller stored here.
        world.image.Write<uint32_t>(kUpdater + cu::kExternal, kController);
        world.AnswerWord(cu::kPrimaryTable, cu::slot::kCurrent, kController);
        world.AnswerWord(cu::kPrimaryTable, cu::slot::kNextController, kController);
        // HasControllers must turn this count of 3 into a plain 1.
        world.AnswerWord(cu::list::kTable, cu::list::slot::kCount, 3);
        world.ctx.r4 = 0x4444;
        world.ctx.r5 = 0x5555;
        world.Run(row.function);
        std::vector<uint32_t> expected;
        for (auto [table, slot] : row.calls) expected.push_back(SlotFake(table, slot));
        ASSERT_EQ(world.Callees(), expected) << Names(world.Callees());
        EXPECT_EQ(U32(world.calls()[0].at_entry.r3), row.r3_at_first);
        // Both steps get a controller from their first call and must hand that same one to the
        // second.
        if (row.function == &sub_820A86B0 || row.function == &sub_820A82E8) {
            EXPECT_EQ(U32(world.calls()[1].at_entry.r4), kController);
        }
        if (row.function == &sub_820A8860 || row.function == &sub_820A7BD0) {
            EXPECT_EQ(U32(world.calls()[0].at_entry.r4), 0x4444u);  // the arguments pass unchanged
            EXPECT_EQ(U32(world.calls()[0].at_entry.r5), 0x5555u);
        }
        // Here the caller's 0x4444 must not pass through; the step puts the updater's camera in r4
        // instead.
        if (row.function == &sub_820A8690) {
            EXPECT_EQ(U32(world.calls()[0].at_entry.r4), kCamera);
        }
        if (row.function == &sub_820A83C8) {
            EXPECT_EQ(U32(world.ctx.r3), 1u);
        }
        if (row.function == &sub_820A82E8) {
            EXPECT_EQ(U32(world.ctx.r3), 1u);
        }
    }
}

// The event number is compared as a whole word: 0x106 has 6 in its low byte and must still be
// ignored, as must the neighbouring 5.
TEST(CameraUpdaterSteps, ResetOnEventSixOnly) {
    for (uint32_t event : {6u, 5u, 0x106u}) {
        SCOPED_TRACE(event);
        UpdaterWorld world;
        Place(world);
        constexpr uint32_t kEvent = 0x40158000u;
        world.image.Write<uint32_t>(kEvent, event);
        world.ctx.r4 = kController;
        // r5 carries the address of the event, whose first word is the number, while r4 carries
        // the controller to reset.
        world.ctx.r5 = kEvent;
        world.Run(&sub_820A8708);
        if (event != 6) {
            EXPECT_TRUE(world.calls().empty());
            continue;
        }
        const std::vector<uint32_t> expected = {SlotFake(kStillTable, 8), SlotFake(kStillTable, 7),
                                                SlotFake(kStillTable, 5)};
        ASSERT_EQ(world.Callees(), expected) << Names(world.Callees());
        for (const Call& call : world.calls()) {
            EXPECT_EQ(U32(call.at_entry.r3), kController);
            // r4 is an address here, not a value. The word behind it is read after the run has
            // ended and must be zero then.
            EXPECT_EQ(world.image.Read<uint32_t>(U32(call.at_entry.r4)), 0u);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
