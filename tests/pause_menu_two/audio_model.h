// The host model of the two audio sub-screens (the pause menu's and the
// movie-5 menu's): the rules as the players see them, press by press.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "menu_world.h"

namespace pause_menu_two_test {

// The host model: the rules of the sub-screen as the players see them.
struct AudioModel {
    // `stores`: each change is written into the save's level bytes at once
    // (the pause menu's sub-screen; the movie-5 menu's stores on closing).
    AudioModel(int32_t b, int32_t a, bool stores_at_change)
        : force{b, a}, edit{b, a}, save{static_cast<uint8_t>(b), static_cast<uint8_t>(a)}, bars{b, a}, marks{b, a},
          stores(stores_at_change) {}
    std::array<int32_t, 2> force, edit;  // B, A
    uint32_t choice = 0, row = 0;
    std::array<uint8_t, 2> save;
    std::vector<std::pair<char, int32_t>> setters;
    std::vector<uint32_t> sounds;
    bool left = false;
    std::array<int32_t, 2> bars;
    // The levels the marks were last drawn from: a step that only held a
    // level at its end redraws nothing.
    std::array<int32_t, 2> marks;
    bool stores;

    static int32_t Used(int32_t v) { return v < 0 ? 0 : v > 15 ? 15 : v; }
    void Apply(int32_t a, int32_t b) {
        setters.push_back({'A', Used(static_cast<int8_t>(a))});
        setters.push_back({'B', Used(static_cast<int8_t>(b))});
    }
    void Press(const Input& in) {
        if (left) return;
        const uint32_t next = static_cast<uint32_t>((static_cast<int32_t>(row) + in.move + 3) % 3);
        if (next != row) {
            if (row == 2) choice = 0;
            row = next;
            sounds.push_back(4);
            return;
        }
        if (in.side == -1 || in.side == 1) {
            bool changed = false;
            if (row < 2) {
                // A level that would leave 0..15 is set to the end it passed
                // and nothing changed; one loaded out of range steps back in.
                int32_t& v = edit[row];
                const int32_t t = v + in.side;
                changed = in.side < 0 ? t >= 0 : t < 16;
                v = changed ? t : in.side < 0 ? 0 : 15;
            } else if ((in.side == -1 && choice == 1) || (in.side == 1 && choice == 0)) {
                choice = in.side == 1 ? 1 : 0;
                changed = true;
            }
            if (changed) {
                if (stores) save = {static_cast<uint8_t>(edit[0]), static_cast<uint8_t>(edit[1])};
                marks = edit;
                Apply(edit[1], edit[0]);
                sounds.push_back(4);
                return;
            }
        }
        if (in.first) {
            if (row == 2 && choice == 0) {
                force = edit;
                bars = edit;
                Apply(force[1], force[0]);
                left = true;
                sounds.push_back(0);
            } else if (row == 2) {
                edit = {15, 15};
                marks = edit;
                Apply(15, 15);
                sounds.push_back(0);
            } else {
                row = 2;
                choice = 0;
                sounds.push_back(0);
            }
            return;
        }
        if (in.second) {
            edit = force;
            marks = edit;
            Apply(force[1], force[0]);
            left = true;
            sounds.push_back(2);
        }
    }
};

}  // namespace pause_menu_two_test
