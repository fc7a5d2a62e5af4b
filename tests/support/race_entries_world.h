// What a world racing cars of the car physics' test cars writes besides the
// shared title-word sets: the title words the vehicles and the AI drivers
// read that the sets leave 0 or give another meaning, the narrow phase's
// box-box tables, and the class tables (title data) the race scene's car
// pools and the course's resources are set up and torn down through. The
// seven-car world (tests/whole_race) and the boot world's race
// (tests/game_boot) both write them here.
#pragma once

#include <cstdint>

#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::race_entries {

// The surface tables the vehicle build reads (pairs P and Q by the axle's
// tire row, the nine surface kinds' factors T and the global G), which the
// sets leave 0: at 0 every surface's grip is 0, and no tyre ever pushes its
// car. Each row's pair is equal (no blend between its ends) and every
// surface gives the same grip.
void WriteSurfaceTables(const GuestImage& image, physics::ConstantSet set);

// The AI drivers' readings of three words they share with the course and
// its route, written over the sets' as the AI drivers' races on the real
// cars write them: the speed cap, the steering output's fall and the yaw
// term's scale.
void WriteDriverWords(const GuestImage& image);

// The narrow phase's title data the sets lack, which two cars' boxes
// meeting reach: the box-box cells of the impact and push-out tables, the
// box's twelve edges and the edge stage's starting separation (where the
// sets leave it 0).
void WriteNarrowPhaseTables(const GuestImage& image);

// The class tables the race scene's car pools and the course's resources
// are set up and torn down through: the collision objects' and the engine
// models' deleting destructors, the pool B records' and pool A's kinds'
// (slot 0 each kind's delete), and the course resources record's two
// classes (its destruction through slot 0, its acquire through slot 1).
void WriteRaceSceneClassTables(const GuestImage& image);

}  // namespace test_support::race_entries
