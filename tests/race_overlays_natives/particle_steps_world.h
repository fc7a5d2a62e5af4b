// One car of the overlay image set up for its two particle steps: own view
// 3, its model's points 4 to 7 and 14 to 17 in its parts record, a body
// matrix of plain values, a camera pass for the behind-the-camera test, and
// four real lists B and four real lists C (built by their translated
// constructors and resets) in the car's list words. Shared by the natives
// suite and the particle lists' benchmark.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"
#include "seeded.h"
#include "support/guest_image.h"

namespace particle_steps_world {

inline constexpr uint32_t kCar = 3;  // the object's own view
inline constexpr uint32_t kParts = 0x4A200000u;
inline constexpr uint32_t kPass = 0x4A300000u;    // the binding's camera pass record
inline constexpr uint32_t kListsB = 0x4A400000u;  // list j at + 0x1000 j
inline constexpr uint32_t kListsC = 0x4A410000u;
inline constexpr uint32_t kTicksR1 = 0x400;       // the lists' ticks run this far below the steps
constexpr uint32_t ListB(uint32_t j) { return kListsB + 0x1000u * j; }
constexpr uint32_t ListC(uint32_t j) { return kListsC + 0x1000u * j; }
// Point p's part record: points 4 to 7 in slot 15's band, 14 to 17 in slot
// 11's.
uint32_t PartOf(uint32_t point);

// The car and its lists in `image` (the overlay image's object).
void SetUp(const test_support::GuestImage& image);
// One tick's inputs: which points the model has and where (the parts record
// gone for ticks 200 to 211), the speed (0 on every 37-tick stretch's last
// seven), the rate and the camera's eye, which passes the car.
void Vary(const test_support::GuestImage& image, race_overlays_natives_test::Seeded& g, int tick);
// Both steps and the eight lists' ticks, as the car's tick runs them, from
// `ctx` (r3 the object; the steps) and kTicksR1 below it (the ticks).
void Tick(PPCContext& ctx, uint8_t* base);
// The same tick as the host models compose it: the effect steps' model of
// the two steps (the model's points read from the image, the
// behind-the-camera test the native's answer) handing its calls to the
// lists' model, then the lists' ticks, the steps' frames at `r1`.
void ModelTick(const test_support::GuestImage& image, uint32_t r1);

}  // namespace particle_steps_world
