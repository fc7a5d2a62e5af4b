// The single-screen panel of the race states' world with its own operations
// left real: the panel's nine movie words point at movie records of the
// test's own, the followed car's vehicle carries the warning word, the
// world's save slot 0 the display switches, the sound object's slot 14
// answers whether sound 10 plays, and the movie library and the UI sound
// beneath the operations are recording fakes. UiMovie::FindNode hands
// out one 128-byte node per (movie, item, field), every word stale until the
// code writes it. The suite links those callees' stand-ins
// (hud_panel_states_test.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "hud_fixture.h"
#include "records/race_hud.h"
#include "records/race_hud_modes.h"
#include "records/race_hud_panel.h"

namespace hud_test {

inline constexpr uint32_t kPanelMovies = 0x57E10000u;  // movie k's record at kPanelMovies + 0x100 * k
inline constexpr uint32_t kPanelNodes = 0x57E20000u;   // the nodes FindNode hands out
inline constexpr uint32_t kNodeBytes = 128;
inline constexpr uint32_t kPanelVehicle = 0x57E30000u;  // the followed car's vehicle record
inline constexpr uint32_t kPanelSounds = 0x57E60000u;   // the sound object and its table
inline constexpr uint32_t kPanelBytes = 640;

// The panel operations built in the HUD's own list, left real.
inline const std::vector<uint32_t> kPanelOperations = {
    race_hud_panel::fn::kUpdateWithPicture, race_hud_panel::fn::kUpdateWithSound,
    race_hud_panel::fn::kUpdatePictureMovie, race_hud_panel::fn::kUpdateMovie,
    race_hud_panel::fn::kUpdateMovie620,    race_hud_panel::fn::kSyncRacerAnimation,
    race_hud_panel::fn::kStopAnimation,     race_hud_panel::fn::kLoadFromSave,
    race_hud_panel::fn::kStopPanelAnimation, 0x822126C8u /* PlayNamedLoop */, 0x82212718u /* PlayNamedLoop2 */};

// The panel's movie words and the movie ids they hold.
struct PanelMovieWord {
    uint32_t offset;
    uint32_t id;
};
inline constexpr PanelMovieWord kPanelMovieWords[] = {{604, 10}, {608, 0},  {612, 11}, {616, 3}, {620, 2},
                                                      {624, 13}, {628, 1}, {632, 12}, {636, 19}};

// The id of the movie record at r3, or -1.
inline int PanelMovieId(uint32_t r3) {
    for (const PanelMovieWord& m : kPanelMovieWords)
        if (r3 == kPanelMovies + 0x100 * m.id) return static_cast<int>(m.id);
    return -1;
}

// The calls of the last delivery that show the panel's operations: the
// movie library ("UiMovie::Update m0": with the movie id it was given) and
// the sound; with steps, also the speed readout (with its second
// argument) and the mode update the race states call.
inline std::vector<std::string> PanelFootprints(const RaceWorld& world, bool steps) {
    std::vector<std::string> out;
    for (const auto& e : world.Trace()) {
        if (e.kind != test_support::race_world::Event::Kind::kCall) continue;
        const int movie = PanelMovieId(e.values[0]);
        const std::string on = movie < 0 ? "" : " m" + std::to_string(movie);
        if (steps && e.name == "HudPanel::UpdateSpeed") {
            out.push_back(e.name + " " + std::to_string(e.values[1]));
        } else if ((steps && e.name == "HudPanel::UpdateByMode") || e.name.rfind("UiMovie::", 0) == 0 ||
                   e.name.rfind("Sound", 0) == 0) {
            out.push_back(e.name + on);
        }
    }
    return out;
}

class PanelRig {
public:
    using Node = std::tuple<uint32_t, int32_t, uint32_t>;  // movie id, item, field

    explicit PanelRig(HudWorld& hud) : w_(hud.world) {
        namespace f = race_hud_panel::fn;
        for (const PanelMovieWord& m : kPanelMovieWords) w_.Write<uint32_t>(kPanel + m.offset, kPanelMovies + 0x100 * m.id);
        w_.Write<uint32_t>(kPanel + race_hud::panel::kVehicle, kPanelVehicle);
        w_.Write<uint32_t>(race_hud_modes::sound::kObject, kPanelSounds);
        w_.Write<uint32_t>(kPanelSounds, kPanelSounds + 0x100);
        w_.Write<uint32_t>(kPanelSounds + 0x100 + 4 * race_hud_modes::sound::kSlotIsCuePlaying,
                           w_.NewFake("Sound::IsPlaying", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = playing; }));
        w_.FakeBody(f::kUpdate, "UiMovie::Update");
        w_.FakeBody(f::kStop, "UiMovie::Stop");
        w_.FakeBody(f::kPlay, "UiMovie::Play");
        w_.FakeBody(f::kLoop, "UiMovie::Loop");
        w_.FakeBody(f::kPlayNamed, "UiMovie::PlayNamed");
        w_.FakeBody(f::kMoveNamed, "UiMovie::MoveNamed");
        w_.FakeBody(f::kDrawTarget, "UiMovie::DrawTarget");
        w_.FakeBody(f::kPlayUi, "Sounds::PlayUi");
        w_.FakeBody(0x8211A578u, "UiMovie::FindNode", [this](PPCContext& ctx, uint8_t*) {
            const Node key{static_cast<uint32_t>(PanelMovieId(static_cast<uint32_t>(ctx.r3))),
                           static_cast<int32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5)};
            auto [it, fresh] = nodes.try_emplace(key, kPanelNodes + kNodeBytes * static_cast<uint32_t>(nodes.size()));
            if (fresh)
                for (uint32_t k = 0; k < kNodeBytes; k += 4) w_.Write<uint32_t>(it->second + k, kStaleWord);
            ctx.r3 = it->second;
        });
    }

    void SetCarWord(uint32_t word) const { w_.Write<uint32_t>(kPanelVehicle + race_hud_panel::vehicle::kWarning, word); }
    void SetSaveSwitch(uint32_t k, uint32_t word) const {
        w_.Write<uint32_t>(w_.Save(race_hud_panel::save::kSwitches + 4 * k), word);
    }

    std::map<Node, uint32_t> nodes;  // the nodes handed out and their addresses
    uint32_t playing = 1;            // what slot 14 answers

private:
    RaceWorld& w_;
};

}  // namespace hud_test
