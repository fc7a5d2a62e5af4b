// A host model of the single-screen panel's own rules that the race states
// run on every tick: the warning's two states, the sound it keeps going, the
// display switches from the save with their node visibilities, the picture
// node, and the animation stop. It holds the panel's 640 bytes as the guest
// sees them (big-endian) and the visibility word of every node the rules
// look up, so that a test compares the whole record and every node with the
// guest's after each tick. It reads nothing of the guest.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <tuple>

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

    uint32_t Word(uint32_t offset) const {
        return uint32_t{bytes[offset]} << 24 | uint32_t{bytes[offset + 1]} << 16 | uint32_t{bytes[offset + 2]} << 8 |
               bytes[offset + 3];
    }
    void SetWord(uint32_t offset, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
    }
    void Find(const Node& node) { visible.try_emplace(node, initial_visible); }
    void Show(const Node& node, uint32_t value) { visible[node] = value; }

    // The warning follows the car's word: set on a non-zero word, clear on 0.
    void SyncWarning(uint32_t car_word) {
        if (car_word != 0 && Word(kWarning) == 0) SetWord(kWarning, 1);
        else if (car_word == 0 && Word(kWarning) != 0) SetWord(kWarning, 0);
    }
    // While the warning is set, sound 10 is started whenever it is not playing.
    void KeepSound(bool playing) {
        if (Word(kWarning) != 0 && !playing) ++sounds_started;
    }
    // The main movie's picture node is looked up when the picture and switch 3 are on.
    void Picture() {
        if (Word(kPictureOn) != 0 && Word(kSwitch[3]) != 0) Find({kMain, -1, 19});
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
    void StopAnimation() { SetWord(kCountdown, 0); }
};

}  // namespace panel_rules
