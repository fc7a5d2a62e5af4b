// What a world racing cars of the car physics' test cars writes besides the
// shared title-word sets: the title words the vehicles and the AI drivers
// read that the sets leave 0 or give another meaning, the narrow phase's
// box-box tables, the class tables (title data) the race scene's car pools
// and the course's resources are set up and torn down through, the input
// layer of four connected, idle pads, and the front ends' set-up of the
// race data for a race of a stage through the title's own race data
// functions. The seven-car world (tests/whole_race) and the boot world's
// race (tests/game_boot) both take them from here.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/route_files.h"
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

// The input layer as it stands with four pads connected and none pressed:
// pad n is player n's, its action mapper active and every mapper read
// answering 0 (f1 0 for an analog float), the input owner (the word at
// 0x826BAB78) giving an input manager whose pads report themselves connected
// (the real PhysicalPad::Status reads their status words) and not wheels.
// The objects lie from `at` on, kIdlePadsBytes in all: the four mappers
// 0x1000 apart, their table of reads at kIdlePadsMapperTable, the owner, the
// manager, and the four pads' records of 0x100 bytes last. `fake` makes a
// fake function of the behaviour under the name and answers its address.
inline constexpr uint32_t kIdlePadsBytes = 0x6400, kIdlePadsMapperTable = 0x4000;
using FakeBehaviour = std::function<void(PPCContext&, uint8_t*)>;
using MakeFake = std::function<uint32_t(const std::string& name, FakeBehaviour behaviour)>;
void ConnectIdlePads(const GuestImage& image, const MakeFake& fake, uint32_t at);

// A car of the race: its model, who drives it, and the value Racers::Add
// keeps at the entry's +3920.
enum class Driver { kPlayer, kAi };
struct PlannedCar {
    uint32_t model;
    Driver driver;
    float add_value;
};
// A guest call with its arguments from r3 on and f1; `call` of the worlds
// runs it on their own context.
using GuestCall = std::function<void(PPCFunc* function, std::initializer_list<uint64_t> arguments, double f1)>;
// What the race data is set up for: the race data at `data`, the set-up
// table's key, the course index, the cars' scratch records (one after
// another from `scratch`, race_data::car_entry::kSize each), the stage's
// racers and its type.
struct RaceDataSetUp {
    uint32_t data;
    uint32_t set_up_key;
    uint32_t course_index;
    uint32_t scratch;
    std::vector<uint32_t> stage_racers = {0};
    uint32_t stage_type = 3;  // a race of a stage, as the race entry screen makes it
    // The race data's extra-racers word (RaceData::SetWord59618, which
    // ignores 0): the number of extra racers wanted. When it is set the
    // current stage's set-up adds the reserve cars the extra racers are
    // made from.
    uint32_t extra_racers = 0;
};
// The race data as the front ends set a race of a stage up: the reset and
// RaceData::FillSetup of the set-up key (own type); each car made in its
// scratch record by Car::Clear, Car::SetModel and Car::Refresh, the
// player's added by RaceData::AddPlayer and the others as stage racers
// (flag 0x2) by Racers::Add; the current stage filled from the set-up key
// and given its racers, RaceData::AddStage of the stage type, the course
// index through RaceData::SetWord32 and Stages::SetWord808 1; the race entry
// screen's origin 1 and race mode 0; the extra-racers word when one is
// wanted; RaceData::SetUpCurrentStage last.
void SetUpRaceData(const GuestImage& image, const GuestCall& call, const std::vector<PlannedCar>& cars,
                   const RaceDataSetUp& setup);

// The ring's route taken `turns` times round, as the route of a race of that
// many laps: section t * sections + i (turn t) is the ring's section i, on the
// same ground (its slices name the same mesh cells), linked on to the next
// number and back to the one before, the last turn's last section on to
// section 0. The title measures a race only along the route's sections, and
// the set-up's walk ends on the first section it takes that is the goal's,
// so a goal on section 0 lies at the end of the last turn. One turn is the
// ring itself.
course::RouteBuilder TurnsOfRing(int sections, int slices_per_section, int turns);
// A closed loop with ways of its own taken `turns` times round, beside
// TurnsOfRing: the loop's first `ring_sections` sections are its ring in
// number order (section i linked on to i + 1, the last to section 0), and
// each turn's ring section i is section t * ring_sections + i, as on the
// ring's turns, so that a set-up's positions name them alike; the loop's
// other sections (its ways beside the ring) of turn t follow every turn's
// ring, from ring_sections * turns + t * (loop's count - ring_sections) on.
// Every link keeps its link index and slice and arrives in the turn where
// the loop goes on. A way lies along the ring where the ring section its
// back link 3 names lies; a link ahead (0 to 2) from any section to a ring
// section lying at or before it goes on into the next turn, a link back (3
// to 5) from a ring section to a section lying at or after it into the turn
// before (the last turn's next turn is the first), every other link stays
// in its turn. Every slice keeps its ground (the loop's mesh cells).
course::RouteBuilder TurnsOfLoop(const course::RouteBuilder& loop, int ring_sections, int turns);
// The set-up entry of key `key` for a race of `laps` laps round a ring of
// `sections` sections (laps > 1): the start {0, 10}, checkpoints on the
// start's slice of each later turn (the line at the end of laps 1 to
// laps - 1) and the goal back on the start, so that each lap's end stores a
// split; the entry's other pairs unused.
void WriteLapsSetUp(const GuestImage& image, uint32_t key, int sections, int laps);

}  // namespace test_support::race_entries
