// A race scene on the car parts' world (car_parts_world.h) ready for the
// whole draw step: `cars` claimed car models, three pass entries on view
// passes 1 to 3 for cars 0 to 2, the scene set up in race mode lighting
// itself, passes 0 to 4 enabled and the four race views on passes 1 to 4 of
// kinds 0 to 3, each view record a pattern of its number (word w of view k:
// 0x57000000 | k << 8 | w) with the flag word 0xFF.
#pragma once

#include <cstdint>
#include <vector>

#include "car_parts_world.h"
#include "records/camera_pass.h"
#include "records/scene.h"

namespace scene_parts_test {

inline uint32_t RaceViewWord(uint32_t k, uint32_t word) { return 0x57000000u | k << 8 | word; }

inline void SetUpRaceViews(PartsWorld& w, uint32_t cars) {
    namespace sc = scene_core;
    namespace sd = scene_core::scene_draw;
    const std::vector<Car> list(cars);
    w.AddCars(list);
    const PassEntry entries[3] = {Entry(1, 6, 0, 0x100), Entry(2, 10, 1, 0x200), Entry(3, 14, 2, 0x300)};
    w.SetEntries(entries);
    w.SetWord(w.scene() + sc::record::kState, sc::record::kSetUp);
    w.SetWord(w.scene() + sc::record::kMode, 1);
    w.SetWord(w.scene() + sc::record::kSetUpWord, 0);
    w.SetWord(w.scene() + sc::record::kLighting, 0);
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) w.Enable(n, n <= 4);
    for (uint32_t k = 0; k < sd::kRaceViewCount; ++k) {
        const uint32_t view = sd::kRaceViews + sd::view::kSize * k;
        for (uint32_t word = 0; word < 16; ++word) w.SetWord(view + 4 * word, RaceViewWord(k, word));
        w.SetWord(view + sd::view::kPass, 1 + k);
        w.SetWord(camera_pass::Pass(1 + k) + camera_pass::kNumber, k);
        w.SetWord(view + sd::view::kFlags, 0xFFu);
    }
}

}  // namespace scene_parts_test
