// A small generator of the suite's own, so that its seeded runs are the same
// on every machine.
#pragma once

#include <cstdint>

namespace race_overlays_natives_test {

struct Seeded {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Float(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 10007u) / 10007.0f; }
};

}  // namespace race_overlays_natives_test
