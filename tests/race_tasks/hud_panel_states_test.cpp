// The race states' table of the single-screen panel, through the built
// handlers with the panel's own operations running for real: each row (a
// race state, reached through its row of the race menus table) lists the
// panel operations that state runs, seen as the movie library and sound
// calls they make beneath them (and the fakes of the other areas'
// operations), in order, for the panel kinds 1, 3 and 6 and the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hud_panel_world.h"
#include "support/stand_in.h"

// The movie library and the UI sound the panel's operations call, recorded
// here (hud_panel_world.h).
QEL_TEST_STAND_IN(8211E1B8)
QEL_TEST_STAND_IN(8211DE38)
QEL_TEST_STAND_IN(8211D978)
QEL_TEST_STAND_IN(8211DDD8)
QEL_TEST_STAND_IN(8211DAC8)
QEL_TEST_STAND_IN(8211DCE8)
QEL_TEST_STAND_IN(8211A578)
QEL_TEST_STAND_IN(8211BEE8)
QEL_TEST_STAND_IN(821103F0)

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

namespace hp = race_hud_panel;

uint32_t HandlerRow(uint32_t handler, uint32_t& message) {
    for (const Row& row : kRows)
        if (row.handler == handler) {
            message = row.message;
            return row.state;
        }
    ADD_FAILURE() << std::hex << "no row runs 0x" << handler;
    return 0;
}

struct StateCase {
    const char* name;
    uint32_t handler;
    std::vector<std::string> calls;  // "fake" or "fake mN" (the movie it was given)
    std::vector<uint32_t> kinds = {1, 3, 6};
    uint32_t race_mode = 1;
    uint32_t choice = 0;  // the pause menu's answer
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// The panel operations as the calls beneath them, in the world the test
// sets up: the warning flag set while the car's word is clear, sound 10
// playing, the picture node on (+472 and switch 3), +460 set.
const std::vector<std::string> kSync = {"UiMovie::Stop m3"};  // the warning cleared
const std::vector<std::string> kWithPicture = {"UiMovie::Update m0", "UiMovie::FindNode m0",
                                               "UiMovie::DrawTarget"};
const std::vector<std::string> kWithSound = {"Sound::IsPlaying", "UiMovie::Update m3"};
const std::vector<std::string> kExtra = {"UiMovie::Update m10"};
const std::vector<std::string> kFirstLoop = {"UiMovie::Update m2"};
const std::vector<std::string> kMovie1 = {"UiMovie::Update m1"};
const std::vector<std::string> kLoop = {"UiMovie::PlayNamed m2", "UiMovie::MoveNamed m2"};
const std::vector<std::string> kLoop2 = {"UiMovie::PlayNamed m1", "UiMovie::MoveNamed m1"};
const std::vector<std::string> kStop = {"UiMovie::Stop m11"};
const std::vector<std::string> kLoad = {"UiMovie::FindNode m0", "UiMovie::FindNode m0",
                                        "UiMovie::FindNode m0", "UiMovie::FindNode m0", "UiMovie::FindNode m0",
                                        "UiMovie::FindNode m0"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
const std::vector<std::string> kSpeed0 = {"HudPanel::UpdateSpeed 0"};
const std::vector<std::string> kSpeed1 = {"HudPanel::UpdateSpeed 1"};
const std::vector<std::string> kMode = {"HudPanel::UpdateByMode"};

const std::vector<StateCase>& Cases() {
    static const std::vector<StateCase> cases = {
        {"ReadoutThenWarning_C210", 0x8216C210u, Join({kSpeed0, kSync})},
        {"ReadoutThenWarning_C530", 0x8216C530u, Join({kSpeed0, kSync})},
        {"PictureSoundExtra_C2A0", 0x8216C2A0u, Join({kWithPicture, kWithSound, kExtra})},
        {"NoPanelDrawForTheOtherKinds_C2A0", 0x8216C2A0u, {}, {0, 4, 5}},
        {"PictureDrawCountdownSound_C330", 0x8216C330u,
         Join({kWithPicture, kWithSound})},
        {"LoopThenStop_C3E8", 0x8216C3E8u, Join({kLoop, kStop})},
        {"LoopOnlyForTheOtherKinds_C3E8", 0x8216C3E8u, kLoop, {0, 4, 5}},
        {"Loop_C470", 0x8216C470u, kLoop},
        {"PictureFirstLoop_C480", 0x8216C480u, Join({kWithPicture, kFirstLoop})},
        {"Loop2_C510", 0x8216C510u, kLoop2},
        {"MoviePictureSound_C5B8", 0x8216C5B8u, Join({kMovie1, kWithPicture, kWithSound})},
        {"SettingsThenSave_C658", 0x8216C658u, kLoad},
        {"NoSaveReloadForTheOtherKinds_C658", 0x8216C658u, {}, {0, 4, 5}},
        {"Picture_CF08", 0x8216CF08u, kWithPicture},
        {"Picture_CFE0", 0x8216CFE0u, kWithPicture},
        {"Picture_D0C8", 0x8216D0C8u, kWithPicture},
        {"PictureSoundDraw_CE00", 0x8216CE00u, Join({kWithPicture, kWithSound})},
        {"ReadoutWarningMode_CB98", 0x8216CB98u, Join({kSpeed1, kSync, kMode})},
        {"ReadoutWarningMode_D918", 0x8216D918u, Join({kSpeed1, kSync, kMode})},
        // Paused: the readout, warning and mode run only for kind 6 in the
        // moving race mode; the choice's save reload and animation stop.
        {"PausedMovingRaceKeepsTheReadouts_DB70", 0x8216DB70u, Join({kSpeed1, kSync, kMode}), {6}, 8},
        {"PausedOtherwiseRunsNothing_DB70", 0x8216DB70u, {}, {1, 3, 6}, 1},
        {"PausedChoiceEightReloadsTheSwitches_DB70", 0x8216DB70u, kLoad, {1, 3, 6}, 1, 8},
        {"PausedChoiceThreeStopsTheAnimation_DB70", 0x8216DB70u, kStop, {1, 3, 6}, 1, 3},
    };
    return cases;
}

class PanelStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(PanelStates, EachStateRunsItsPanelOperations) {
    const StateCase& c = GetParam();
    for (uint32_t kind : c.kinds) {
        HudWorld hud({.origin = kind, .race_mode = c.race_mode, .real = kPanelOperations});
        PanelRig rig(hud);
        RaceWorld& w = hud.world;
        rig.SetCarWord(0);
        w.Write<uint32_t>(kPanel + hp::panel::kWarning, 1);
        w.Write<uint32_t>(kPanel + 460, 0);
        w.Write<uint32_t>(kPanel + 472, 1);
        w.Write<uint32_t>(kPanel + 476, 1);
        w.Write<uint32_t>(kPanel + hp::panel::kSwitch3, 1);
        for (uint32_t k = 0; k < hp::panel::kSwitchCount; ++k) rig.SetSaveSwitch(k, 1);
        hud.choice = c.choice;
        uint32_t message = 0;
        hud.SetState(HandlerRow(c.handler, message));
        hud.Send(message);
        // The footprints of the panel's operations and the other areas'
        // operations the table names; the handlers' other calls are the
        // group tables'.
        const std::vector<std::string> calls = PanelFootprints(w, true);
        EXPECT_EQ(calls, c.calls) << "kind " << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, PanelStates, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test
