// The racing tick's HUD operations run for real through the race menus'
// handler: the panel's mode dispatch, the two-player readouts' timers and
// the gauge cluster's tick take the place of their fakes, with only the
// steps beneath them faked (the mode's update and the recording notice of
// another area, the recording's room, the menu button).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hud_fixture.h"
#include "records/race_hud.h"
#include "records/race_hud_gauges.h"
#include "records/race_hud_modes.h"

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rm = race_hud_modes;
namespace rg = race_hud_gauges;

// Mode 0 of the panel: the dispatch runs the mode's update on the panel, then
// the recording notice with the recording's room, after the speed readout.
TEST(HudRealNeighbours, TheRacingTickRunsThePanelsModeThenTheRecordingNotice) {
    for (uint32_t room : {1u, 0u}) {
        HudWorld hud({.origin = 6, .real = {rm::fn::kUpdateByMode}});
        hud.world.Write<uint32_t>(kPanel + race_hud::panel::kMode, 0);
        hud.world.FakeBody(rm::fn::kUpdateMode0, "HudPanel::UpdateMode0");
        hud.world.FakeBody(rm::fn::kRecordingHasRoom, "InputRecording::HasRoom",
                           [room](PPCContext& ctx, uint8_t*) { ctx.r3 = room; });
        hud.world.FakeBody(rm::fn::kShowRecordingRoom, "HudPanel::ShowRecordingRoom");
        hud.SetState(7);
        hud.Send(0);
        const std::vector<std::string> expected = {"HudPanel::UpdateSpeed",  "HudPanel::SetUp",
                                                   "HudPanel::SyncRacerAnimation", "HudPanel::UpdateMode0",
                                                   "InputRecording::HasRoom", "HudPanel::ShowRecordingRoom"};
        EXPECT_EQ(hud.Calls(), expected);
        ASSERT_EQ(hud.CallsOf("HudPanel::UpdateMode0").size(), 1u);
        EXPECT_EQ(hud.CallsOf("HudPanel::UpdateMode0")[0][0], kPanel);
        ASSERT_EQ(hud.CallsOf("HudPanel::ShowRecordingRoom").size(), 1u);
        EXPECT_EQ(hud.CallsOf("HudPanel::ShowRecordingRoom")[0][0], kPanel);
        EXPECT_EQ(hud.CallsOf("HudPanel::ShowRecordingRoom")[0][1], room);
        EXPECT_EQ(hud.State(), 7u);
    }
}

// Panel modes 5 and above draw no mode, but the recording notice still runs.
TEST(HudRealNeighbours, APanelModeOfFiveOrMoreRunsOnlyTheNotice) {
    HudWorld hud({.origin = 6, .real = {rm::fn::kUpdateByMode}});
    hud.world.Write<uint32_t>(kPanel + race_hud::panel::kMode, 5);
    hud.world.FakeBody(rm::fn::kRecordingHasRoom, "InputRecording::HasRoom",
                       [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    hud.world.FakeBody(rm::fn::kShowRecordingRoom, "HudPanel::ShowRecordingRoom");
    hud.SetState(7);
    hud.Send(0);
    const std::vector<std::string> expected = {"HudPanel::UpdateSpeed", "HudPanel::SetUp",
                                               "HudPanel::SyncRacerAnimation", "InputRecording::HasRoom",
                                               "HudPanel::ShowRecordingRoom"};
    EXPECT_EQ(hud.Calls(), expected);
}

// The two-player readouts' timers in their mode 2 change nothing: the tick
// calls only the speed readout's fake, and the readouts' words stay.
TEST(HudRealNeighbours, TheSplitTimersInModeTwoChangeNothing) {
    HudWorld hud({.origin = 4, .real = {rm::readouts::fn::kUpdateTimers}});
    hud.world.Write<uint32_t>(kSplit + race_hud::hud::kMode, 2);
    hud.SetState(7);
    hud.Send(0);
    EXPECT_EQ(hud.Calls(), std::vector<std::string>{"RaceHud::UpdateSpeedReadout"});
    EXPECT_EQ(hud.world.Read<uint32_t>(kSplit + race_hud::hud::kMode), 2u);
    EXPECT_EQ(hud.world.Read<uint32_t>(kSplit), kStaleWord);
}

// The gauge cluster's tick for a racer bound without a vehicle: the race
// state asks it, it asks only the menu button, answers 0, and no message 20
// follows.
TEST(HudRealNeighbours, TheGaugeTickWithoutAVehicleShowsNothingAndReportsNothing) {
    HudWorld hud({.origin = 5, .real = {rg::fn::kUpdate}});
    hud.world.Write<uint32_t>(kGaugesObject + rg::state::kVehicle, 0);
    hud.world.Write<uint32_t>(kGaugesObject + rg::state::kToggle, 0);
    hud.world.FakeBody(rg::fn::kButtonPressed, "MenuList::ButtonPressed",
                       [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    hud.SetState(7);
    hud.Send(0);
    EXPECT_EQ(hud.Calls(), std::vector<std::string>{"MenuList::ButtonPressed"});
    EXPECT_EQ(hud.CallsOf("MenuList::ButtonPressed")[0][0], kStaleWord) << "the view's list word";
    EXPECT_EQ(hud.world.DeliveredIds(), std::vector<uint32_t>{0});
    EXPECT_EQ(hud.world.Read<uint32_t>(kGaugesObject + rg::state::kToggle), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test
