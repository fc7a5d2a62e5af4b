// The scenery lists natively: clearing, adding, sorting nearest first,
// trimming large models, and releasing the streamed objects that left the
// lists. Each writes the guest words the title's function writes.
#pragma once

#include <cstdint>

#include "course_scenery/calls.h"

namespace course_scenery {

// Large-model thresholds, one per area index 0 to 4: an object item is large
// when its object id is at least its area's threshold.
inline constexpr uint32_t kLargeThresholds[5] = {24, 11, 18, 9, 54};
// Where LimitLargeModels keeps the thresholds: below its caller's r1.
inline constexpr uint32_t kThresholdWords = 80;

// SceneryList::Clear(scenery, list): bound count and item count 0.
void ListClear(uint8_t* base, uint32_t list);
// SceneryList::Add(scenery, list, -, high, low, flags, distance in f1) ->
// what the title's function leaves in r3 (the scenery).
uint32_t ListAdd(uint8_t* base, uint32_t list, double distance, uint32_t high, uint32_t low, uint32_t flags,
                 uint32_t scenery);
// SceneryList::Sort(scenery, list, first, last).
void ListSort(uint8_t* base, uint32_t list, uint32_t first, uint32_t last);
// The sort's worker over the pointer array: entries first..last (signed).
void Sort(uint8_t* base, uint32_t pointers, int32_t first, int32_t last);
// Scenery::LimitLargeModels(scenery), r1 its caller's stack pointer.
void LimitLargeModels(uint8_t* base, uint32_t scenery, uint32_t r1);
// SceneryList::ReleaseUnused(scenery, list) -> what the title leaves in r3.
uint32_t ReleaseUnused(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t scenery, uint32_t list);

// TextureAnimations::Advance(course area model) -> the title's r3: the last
// animation advanced, else the model's set word (0 without a set).
uint32_t AdvanceTextureAnimations(uint8_t* base, uint32_t model);
// AnimationSet::Advance(set), with Animation::Advance inside it -> the last
// animation advanced, or the set when it has none.
uint32_t AdvanceAnimationSet(uint8_t* base, uint32_t set);

}  // namespace course_scenery

namespace course_scenery {

// The distance StartLoad gives every catalogue entry it puts into the lists.
inline constexpr uint32_t kCatalogueDistanceWord = 0x82000A34u;

// What the title's StartLoad leaves in r3 and f1: r3 comes in holding the
// scenery (all 64 bits) and leaves holding what its last call answered (the
// last object, -1 from a used-up pool, or the scenery again after the
// catalogues' adds); f1 holds the catalogue distance after the resident
// mode's adds and is left alone otherwise.
struct StartLoadRegisters {
    uint64_t r3;
    double f1;
};

// Scenery::StartLoad(scenery), r1 its caller's stack pointer. Acquires and
// loads the course area model and the kind-0 object, and in the resident mode
// adds every catalogue entry to its list.
void StartLoad(uint8_t* base, const Calls& calls, uint32_t r1, uint32_t scenery, StartLoadRegisters& registers);

}  // namespace course_scenery
