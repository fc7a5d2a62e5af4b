// A host model of the single-screen panel's own rules that the race states
// run on every tick: the warning's two states, the sound it keeps going, the
// display switches from the save with their node visibilities, the picture
// node, and the animation stop. It holds the panel's 640 bytes as the guest
// sees them (big-endian) and the visibility word of every node the rules
// look up, so that a test compares the whole record and every node with the
// guest's after each tick, and lists the movie library and sound calls
// the rules make ("UiMovie::Stop m3": the call and the movie id it is given)
// in their order. It reads nothing of the guest.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace panel_rules {

inline constexpr uint32_t kBytes = 640;
inline constexpr uint32_t kWarning = 468, kCountdown = 436, kNote = 460, kPictureOn = 472, kIndicator = 476;
inline constexpr uint32_t kSwitch[4] = {0, 4, 8, 12};
inline constexpr uint32_t kMain = 0, kWarningMovie = 3;  // movie ids

// A node: (movie id, item, field).
using Node = std::tuple<uint32_t, int32_t, uint32_t>;

struct Panel {
    std::array<uint8_t, kBytes> bytes{};
    std::map<Node, uint32_t> visible;  // nodes looked up, with their visibility word
    uint32_t initial_visible = 0;      // the word of a node never written
    uint32_t sounds_started = 0;       // sound 10 starts
    std::vector<std::string> calls;    // since the last Take

    uint32_t Word(uint32_t offset) const {
        return uint32_t{bytes[offset]} << 24 | uint32_t{bytes[offset + 1]} << 16 | uint32_t{bytes[offset + 2]} << 8 |
               bytes[offset + 3];
    }
    void SetWord(uint32_t offset, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    void Call(const char* name, uint32_t movie) { calls.push_back(std::string(name) + " m" + std::to_string(movie)); }
    void Find(const Node& node) {
        Call("UiMovie::FindNode", std::get<0>(node));
        visible.try_emplace(node, initial_visible);
    }
    void Show(const Node& node, uint32_t value) {
        Find(node);
        visible[node] = value;
    }

    // The warning follows the car's word: set on a non-zero word, clear on 0.
    void SyncWarning(uint32_t car_word) {
        if (car_word != 0 && Word(kWarning) == 0) {
            for (const char* c : {"UiMovie::Stop", "UiMovie::Play", "UiMovie::Loop"}) Call(c, kWarningMovie);
            SetWord(kWarning, 1);
        } else if (car_word == 0 && Word(kWarning) != 0) {
            Call("UiMovie::Stop", kWarningMovie);
            SetWord(kWarning, 0);
        }
    }
    // While the warning is set, sound 10 is started whenever it is not
    // playing, and the warning movie advances.
    void KeepSound(bool playing) {
        if (Word(kWarning) == 0) return;
        calls.push_back("Sound::IsPlaying");
        if (!playing) {
            calls.push_back("Sounds::PlayUi");
            ++sounds_started;
        }
        Call("UiMovie::Update", kWarningMovie);
    }
    // The main movie advances; its picture node is drawn when the picture
    // and switch 3 are on.
    void Picture() {
        Call("UiMovie::Update", kMain);
        if (Word(kPictureOn) == 0 || Word(kSwitch[3]) == 0) return;
        Find({kMain, -1, 19});
        calls.push_back("UiMovie::DrawTarget");
    }
    // Movie 10 advances while the note word is set; movies 2 and 1 always.
    void ExtraMovie() {
        if (Word(kNote) != 0xFFFFFFFFu) Call("UiMovie::Update", 10);
    }
    void Advance(uint32_t movie) { Call("UiMovie::Update", movie); }
    // Named animation 0 of movie 2 (or 1) started and looped.
    void Loop(uint32_t movie) {
        Call("UiMovie::PlayNamed", movie);
        Call("UiMovie::MoveNamed", movie);
    }
    // The four switches of the save, each stored as on (1) or off (0), and
    // the main movie's nodes they show.
    void LoadSwitches(const std::array<uint32_t, 4>& save) {
        for (int k = 0; k < 4; ++k) SetWord(kSwitch[k], save[k] != 0 ? 1 : 0);
        const uint32_t s0 = Word(kSwitch[0]), s1 = Word(kSwitch[1]), s2 = Word(kSwitch[2]), s3 = Word(kSwitch[3]);
        if (Word(kPictureOn) != 0) Show({kMain, -1, 4}, s3);
        Show({kMain, -1, 3}, s0);
        Show({kMain, 0, 3}, s2);
        Show({kMain, 0, 4}, s2);
        Show({kMain, 0, 1}, s2 & Word(kIndicator));
        Show({kMain, -1, 1}, s1);
    }
    void StopAnimation() {
        SetWord(kCountdown, 0);
        Call("UiMovie::Stop", 11);
    }
};

}  // namespace panel_rules
