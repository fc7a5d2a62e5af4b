// What the boot world needs for a race of seven cars on a stage of its own,
// beside what it shares with the seven-car world (tests/whole_race:
// SevenCars, WritePlausibleCarParameters, WriteCarWordsTheWorldLacks, compiled
// into this suite): the car parameter tables in the archive's file form with
// the car physics' test cars in their model records, the title words the
// vehicles and the AI drivers read that the shared sets leave 0 or give
// another meaning (with the writers the two worlds share,
// support/race_entries_world.h), and the front end's race set-up of those
// seven cars through the title's own race data functions.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/race_data.h"
#include "support/car_tables.h"
#include "support/course_files.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace game_boot_test::race_entries {

using test_support::physics::ConstantSet;

// The tables' model records, and the file model of their wheels' first
// pair: two wheels of each of kCarModels file models from there on, none of
// the cars' own models (a car of a model with wheels of its own takes their
// sizes, and the wheel records hold only the tables' pattern).
inline constexpr uint32_t kCarModels = 9;
inline constexpr uint32_t kFirstWheelModel = kCarModels;
// The race data's reserve cars, which the current stage's set-up adds when
// extra racers are wanted: sixteen cars of models 55 to 70, the extra-car
// table the extra racers' car codes index. Tables for a race with them hold
// kModelsWithReserves model records (their wheels' file models from there
// on, below the 100 wheel models the tables' first-wheel table holds).
inline constexpr uint32_t kModelsWithReserves =
    ::race_data::racers::kFirstReserveModel + ::race_data::racers::kReserveCars;

// The car parameter tables as the archive holds them (little-endian), with
// each model record holding the values of a car physics test car (the even
// models saloons, the odd ones karts, each ten kilogrammes heavier than the
// one before) in the file form the tables' load swaps into the record
// WritePlausibleCarParameters writes. The records are written through
// `image` (whose title words the parameters' units read) at `scratch`,
// which is cleared again afterwards. `models` model records (kCarModels,
// or kModelsWithReserves for a race with extra racers): model m holds the
// mass of model m modulo kCarModels and its test car, the reserve models a
// saloon each; the wheels' first pair is of file model `models`.
test_support::car_tables::Tables CarTables(const test_support::GuestImage& image, uint32_t scratch,
                                           uint32_t models = kCarModels);

// The file form of a model record: the bytes whose load (CarSpec::Swap and
// the paint rule) gives `record`, where `file` is a file form of the same
// record that supplies the bytes the load overwrites (the two constant words
// and the paint colours the rule derives).
std::vector<uint8_t> ModelRecordFileForm(std::span<const uint8_t> record, std::span<const uint8_t> file);

// The title words a race of cars reads that the shared sets do not give it:
// the car set-up's and the test cars' words (where the sets leave 0), the
// gearbox table (records at `gearboxes`), and support/race_entries_world.h's
// surface tables, AI drivers' three ring words and narrow phase's tables.
void WriteCarRaceTitleWords(const test_support::GuestImage& image, ConstantSet set, uint32_t gearboxes);

// The ground query's normal where there is no ground (0x82638280), which
// the vehicles' forces also take as the world's up: a car on the ground
// whose up axis lies further from it than the righting tilt allows is
// turned towards it. Towards the scrambled set's (-0.375, 0.921875,
// 0.15625), some 23 degrees off the vertical, a car that rolled a little
// (an AI kart drifting across the road, every car on a bend to the right)
// was turned over and climbed off the ground; the cars need the title's up.
// On the scrambled set: minus zero for the zeros (the words differ from the
// plausible set's, so a copied constant still shows), 1 and the set's w.
void WriteCarsUp(const test_support::GuestImage& image, ConstantSet set);

// The ring course the stage's set-up key races on: 8 sections of 30 slices
// (480 m round), its ground 16 m wide.
inline constexpr int kRingSections = 8, kRingSlices = 30;
inline constexpr float kGroundWidth = 16.0f;
// The set-up table entry whose start {0, 10} lies on the ring's section 0
// and whose walk goes round to it again.
inline constexpr uint32_t kSetUpKey = 8;
// The stage type of a race of a stage, as the race entry screen makes it.
inline constexpr uint32_t kStageType = 3;
// The race's extra racers: how many the race data asks for (the extra
// limit the racers' set-up takes; 0: none) and the stage type the race
// runs on. A stage of type 2 or 3 sets race flag 0x2000 at the racers'
// set-up, under which the title makes no extra racer at the start and
// spawns none later; the extra racers' race is a stage of type 1, which
// the race rules give the same start and rule bits as type 3.
struct Extras {
    uint32_t wanted = 0;
    uint32_t stage_type = kStageType;
};
inline constexpr uint32_t kExtrasStageType = 1;

// The front end's race set-up (test_support::race_entries::SetUpRaceData),
// run through `call` (which calls a guest function on the context of the
// innermost running fake): the race data at `data` set up from set-up key
// kSetUpKey for the seven cars of SevenCars(set) (the player's first), each
// made in its scratch record from `scratch` on, one stage of kStageType
// holding racer 0, and the course index `course`; with `extras` wanted,
// the race data's extra-racers word and the stage of extras.stage_type.
using GuestCall = std::function<void(PPCFunc*)>;
void SetUpSevenCars(const test_support::GuestImage& image, const GuestCall& call, ConstantSet set, uint32_t data,
                    uint32_t course, uint32_t scratch, const Extras& extras = {});

}  // namespace game_boot_test::race_entries
