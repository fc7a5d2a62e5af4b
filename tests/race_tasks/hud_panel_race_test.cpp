// Whole races of the single-screen panel (HUD kinds 1, 3 and 6) through the
// built race states: pre-race ticks and draws, a pause with its choices and
// close, the overlay, the countdown and its panel loop, the race and a pause
// in it. The car's warning word, the sound's answer and the save's switches
// change along the way. After every delivery the whole panel record and
// every movie node word are compared with a host model of the panel's rules
// (race_hud_three/panel_rules.h), and so are the movie, sound and save calls
// in their order and the count of sound starts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../race_hud_three/panel_rules.h"
#include "hud_panel_world.h"

namespace hud_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::race_world::Event;

// The panel rules a delivery runs, in order (from the race states' table).
enum Rule { kSync, kSound, kPicture, kExtra, kMovie1, kFirstLoop, kLoop, kLoop2, kLoad, kStop, kCountdownDrawn };

struct Step {
    const char* what;
    uint32_t state;      // set before the delivery; 0: the state the last one left
    uint32_t message;
    uint32_t car_word;   // the followed car's word +6168
    uint32_t playing;    // slot 14's answer
    uint32_t choice = 0; // the pause menu's answer
    std::array<uint32_t, 4> save = {1, 1, 1, 1};
    std::vector<Rule> rules = {};
    std::vector<Rule> rules_moving = {};  // kind 6 in the moving race mode, in place of rules
    bool moving_differs = false;
    bool countdown_started = false;  // the countdown's start (another area's) sets the panel's countdown word first
};

const std::vector<Step> kRace = {
    {"pre-race tick, warning starts", 2, 0, 1, 1, 0, {1, 1, 1, 1}, {kSync}},
    {"pre-race draw, sound 10 idle", 0, 1, 1, 0, 0, {1, 1, 1, 1}, {kPicture, kSound, kExtra}},
    {"pre-race draw, sound 10 playing", 0, 1, 1, 1, 0, {1, 1, 1, 1}, {kPicture, kSound, kExtra}},
    {"pre-race tick, warning stays", 0, 0, 7, 0, 0, {1, 1, 1, 1}, {kSync}},
    {"pause", 0, 29, 7, 0},
    {"paused, settings reloaded from a damaged save", 0, 0, 7, 0, 8, {0, 1, 2, 0xFFFFFFFFu}, {kLoad}, {kSync, kLoad}, true},
    {"paused draw", 0, 1, 7, 0, 0, {1, 1, 1, 1}, {kPicture}},
    {"paused, restart asked", 0, 0, 7, 0, 3, {1, 1, 1, 1}, {kStop}, {kSync, kStop}, true},
    {"pause closed", 0, 29, 0, 0, 0, {1, 0, 1, 0}, {kLoad}},
    {"pre-race draw, switch 3 off", 0, 1, 0, 0, 0, {1, 1, 1, 1}, {kPicture, kSound, kExtra}},
    {"overlay shown", 0, 5, 0, 0, 0, {1, 1, 1, 1}, {kLoop2}},
    {"overlay tick, warning stops", 3, 0, 0, 0, 0, {1, 1, 1, 1}, {kSync}},
    {"overlay draw", 0, 1, 0, 0, 0, {1, 1, 1, 1}, {kMovie1, kPicture, kSound}},
    {"overlay hidden", 0, 7, 0, 0},
    {"pause closed again, switches on", 9, 29, 0, 0, 0, {5, 5, 5, 5}, {kLoad}},
    {"countdown tick, warning starts", 5, 0, 1, 0, 0, {1, 1, 1, 1}, {kSync}, {}, false, true},
    {"countdown draw", 0, 1, 1, 0, 0, {1, 1, 1, 1}, {kPicture, kCountdownDrawn, kSound}},
    {"countdown's panel loop", 0, 19, 1, 0, 0, {1, 1, 1, 1}, {kLoop, kStop}},
    {"panel loop draw", 6, 1, 1, 1, 0, {1, 1, 1, 1}, {kPicture, kFirstLoop}},
    {"race tick", 7, 0, 1, 1, 0, {1, 1, 1, 1}, {kSync}},
    {"race draw, sound idle", 0, 1, 1, 0, 0, {1, 1, 1, 1}, {kPicture, kSound}},
    {"race tick, warning stops", 0, 0, 0, 0, 0, {1, 1, 1, 1}, {kSync}},
    {"race paused", 0, 29, 1, 0},
    {"paused race tick", 0, 0, 1, 0, 0, {1, 1, 1, 1}, {}, {kSync}, true},
    {"paused race draw", 0, 1, 1, 0, 0, {1, 1, 1, 1}, {kPicture}},
    {"paused race, settings reloaded", 0, 0, 0, 0, 8, {0, 0, 0, 0}, {kLoad}, {kSync, kLoad}, true},
    {"race pause closed", 0, 29, 0, 0, 0, {3, 0, 0, 1}, {kLoad}},
    {"race draw after the pause", 0, 1, 0, 0, 0, {1, 1, 1, 1}, {kPicture, kSound}},
};

struct Kind {
    uint32_t kind;
    uint32_t race_mode;
};

class PanelRace : public ::testing::TestWithParam<Kind> {};

TEST_P(PanelRace, ThePanelAndItsNodesFollowTheModelAfterEveryDelivery) {
    const Kind k = GetParam();
    const bool moving = k.kind == 6 && k.race_mode == 8;
    HudWorld hud({.origin = k.kind, .race_mode = k.race_mode, .real = kPanelOperations});
    PanelRig rig(hud);
    RaceWorld& w = hud.world;
    // The panel's words the rules read, set; the rest stay stale.
    w.Write<uint32_t>(kPanel + panel_rules::kWarning, 0);
    w.Write<uint32_t>(kPanel + panel_rules::kNote, 0);
    w.Write<uint32_t>(kPanel + panel_rules::kPictureOn, 1);
    w.Write<uint32_t>(kPanel + panel_rules::kIndicator, 1);
    w.Write<uint32_t>(kPanel + panel_rules::kCountdown, 1);

    panel_rules::Panel model;
    for (uint32_t i = 0; i < kPanelBytes; ++i) model.bytes[i] = w.Read<uint8_t>(kPanel + i);
    model.initial_visible = kStaleWord;

    for (const Step& s : kRace) {
        SCOPED_TRACE(s.what);
        if (s.state != 0) hud.SetState(s.state);
        rig.SetCarWord(s.car_word);
        rig.playing = s.playing;
        hud.choice = s.choice;
        for (uint32_t i = 0; i < 4; ++i) rig.SetSaveSwitch(i, s.save[i]);
        if (s.countdown_started) {
            w.Write<uint32_t>(kPanel + panel_rules::kCountdown, 1);
            model.SetWord(panel_rules::kCountdown, 1);
        }
        hud.Send(s.message);

        for (Rule r : moving && s.moving_differs ? s.rules_moving : s.rules) {
            switch (r) {
                case kSync: model.SyncWarning(s.car_word); break;
                case kSound: model.KeepSound(s.playing != 0); break;
                case kPicture: model.Picture(); break;
                case kExtra: model.ExtraMovie(); break;
                case kMovie1: model.Advance(1); break;
                case kFirstLoop: model.Advance(2); break;
                case kLoop: model.Loop(2); break;
                case kLoop2: model.Loop(1); break;
                case kLoad: model.LoadSwitches(s.save); break;
                case kStop: model.StopAnimation(); break;
                case kCountdownDrawn: model.SetWord(panel_rules::kCountdown, hud.countdown_after_draw); break;
            }
        }

        ASSERT_EQ(PanelFootprints(w, false), model.Take());
        for (uint32_t offset = 0; offset < kPanelBytes; offset += 4)
            ASSERT_EQ(w.Read<uint32_t>(kPanel + offset), model.Word(offset)) << "panel +" << offset;
        ASSERT_EQ(rig.nodes.size(), model.visible.size());
        for (const auto& [node, address] : rig.nodes) {
            const auto [movie, item, field] = node;
            ASSERT_EQ(model.visible.count(node), 1u) << movie << " " << item << " " << field;
            for (uint32_t offset = 0; offset < kNodeBytes; offset += 4) {
                const uint32_t want = offset == race_hud::node::kVisible ? model.visible.at(node) : kStaleWord;
                ASSERT_EQ(w.Read<uint32_t>(address + offset), want)
                    << "node (" << movie << "," << item << "," << field << ") +" << offset;
            }
        }
        uint32_t started = 0;
        for (const auto& e : w.Trace())
            if (e.kind == Event::Kind::kCall && e.name == "Sounds::PlayUi") ++started;
        model.sounds_started -= started;
        ASSERT_EQ(model.sounds_started, 0u) << "sound 10 starts";
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, PanelRace, ::testing::Values(Kind{1, 1}, Kind{3, 1}, Kind{6, 1}, Kind{6, 8}),
                         [](const auto& info) {
                             return "Kind" + std::to_string(info.param.kind) + "RaceMode" +
                                    std::to_string(info.param.race_mode);
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace hud_test
