// The car overlays as their suites meet them: a guest image on one of the
// shared title-word sets holding seven vehicles (each with a rigid body,
// four wheel contacts and, but for the last, a model-point object whose
// slot 12 answers a point of its own), seven car models, the race data
// (support/race_image.h) with seven car entries, their flags and ids, and
// save slot 0 with its 400 racer records; a scene; the viewports table at
// 0x826C2CE8 with two viewports of 1,872 bytes; the title's viewport-entry
// and layer tables; the 21 camera passes; seven views (view i sees vehicle
// i and model i) in the view table of one overlay object. Every other word
// of these records is a pattern of its address, so that a stray read or
// write shows.
//
// The fakes a suite binds with BindOverlayFakes: the model-point objects'
// slot 12 (answering object + 16 + 16 x (point mod 32)) and the views'
// destructor (slot 0 of the view class table 0x82010B5C), both recording.
#pragma once

#include <cstdint>

#include "records/overlay_views.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace test_support::overlay_image {

using physics::ConstantSet;

inline constexpr uint32_t kCars = 7;

// The vehicles (the table word 0x826C2E34 holds kVehicles).
inline constexpr uint32_t kVehicleTableWord = 0x826C2E34u;
inline constexpr uint32_t kVehicles = 0x49000000u;
constexpr uint32_t Vehicle(uint32_t i) { return kVehicles + overlay_views::vehicle::kSize * i; }
constexpr uint32_t Body(uint32_t i) { return 0x49010000u + 0x200u * i; }
constexpr uint32_t ModelPoints(uint32_t i) { return 0x49020000u + 0x400u * i; }
inline constexpr uint32_t kModelPointClass = 0x49030000u;
inline constexpr uint32_t kPointsPerObject = 32;
// The vector the model-point object answers for a point.
constexpr uint32_t PointOf(uint32_t object, uint32_t point) { return object + 16u + 16u * (point % kPointsPerObject); }
inline constexpr uint32_t kNoModelPointsCar = 6;  // its vehicle's +344 is 0
constexpr uint32_t CarModel(uint32_t i) { return 0x49040000u + 0x2000u * i; }

// The views and the overlay object whose view table holds them (words 0
// to 6; the others 0).
constexpr uint32_t View(uint32_t i) { return 0x49060000u + overlay_views::view::kSize * i; }
inline constexpr uint32_t kOverlayObject = 0x49070000u;
inline constexpr uint32_t kOverlayObjectSize = 848;

// The viewports: the table (two viewports and a 0) and the records.
inline constexpr uint32_t kViewportTable = 0x49080000u;
constexpr uint32_t Viewport(uint32_t n) { return 0x49081000u + 0x1000u * n; }
inline constexpr uint32_t kViewports = 2;

// The scene (word 0x826C2E44).
inline constexpr uint32_t kSceneWord = 0x826C2E44u;
inline constexpr uint32_t kScene = 0x490A0000u;
inline constexpr uint32_t kSceneSize = 0x1000u;

// The title's tables: six viewport entries and seven layer entries.
inline constexpr uint32_t kViewportEntries = 6;
inline constexpr uint32_t kLayers = 7;
struct ViewportEntry {
    uint32_t viewport, entry, pass;
};
inline constexpr ViewportEntry kEntryTable[kViewportEntries] = {
    {0, 0, 0}, {0, 3, 3}, {1, 1, 1}, {1, 2, 2}, {0, 19, 20}, {1, 7, 4},
};
constexpr uint32_t LayerWord(uint32_t layer, uint32_t k) { return 0x1A000000u + 0x100u * layer + 0x11u * (k + 1); }

// The surface kind of wheel w's contact of vehicle i, from this list.
inline constexpr uint16_t kSurfaceKinds[] = {0, 1, 2, 3, 8, 0xFFFF, 5, 9};
constexpr uint16_t SurfaceKindOf(uint32_t car, uint32_t wheel) {
    return kSurfaceKinds[(car * 4 + wheel) % (sizeof(kSurfaceKinds) / sizeof(kSurfaceKinds[0]))];
}

// Save slot 0's racer records (from race_image's slot).
constexpr uint32_t SaveRacerRecord(uint32_t id) {
    return race::kSaveSlot0 + overlay_views::save_flags::kRecords + overlay_views::save_flags::kRecordSize * id;
}

// The fakes' addresses (outside the function table: the resolver answers).
inline constexpr uint32_t kModelPointSlotFake = 0x82F84000u;
inline constexpr uint32_t kViewDestructorFake = 0x82F84010u;

// The pattern word every record's unnamed words hold.
uint32_t PatternWord(uint32_t address);

struct OverlayImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
};

GuestImage MakeOverlayImage(const OverlayImageOptions& options = {});
void BindOverlayFakes(FakeCallees& fakes);

// Makes `object` a steady CarOverlays record for car i: the class table,
// the image's seven views in its view table, own view i, viewport entry 0
// for even cars and 2 for odd ones, race kind 0, sparks state and marker
// shown 1, recorded mode 0, bound to vehicle i and its racer, its child
// words (+148 to +428 but the non-child words) fake blocks at `children` +
// 0x40 a word, each holding `child_table`; and car model i's matrix made
// the body's, so that a tick keeps the binding.
void SetUpTickingObject(const GuestImage& image, uint32_t object, uint32_t car, uint32_t children,
                        uint32_t child_table);

}  // namespace test_support::overlay_image
