// The check of a save image's race part before RaceData::LoadFromSave puts it
// into the race data. The image comes from the user's storage, so every count
// and index in it may be anything, and the race code indexes with them: the
// racer list by the racer count, the stage's four slots by its racer count,
// the stored car records by the stage's racer ids, the car parameter tables
// by each car's model, engine stage, tires, wheels and parts (Car::Refresh
// runs on all 93 stored cars during the load), the rank tables by the set-up
// key and the race object by the start snapshot's header. The load checks the
// whole part first and, when a field fails, refuses the image as a whole with
// one line, before it changes anything.
//
// An image passes when:
// - its racer count is at most 93 and its local player count at most 2 (read
//   unsigned);
// - the race's set-up key and the stored stage's set-up key are at most 22,
//   the random tenth (+177,640) is not negative;
// - the stored stage's type is 0 to 4 (the types the front ends set, 4 for
//   no stage), its racer count at most 4, and each of
//   its four slots holds -1 or a racer id below 93 (a stored car record);
// - the car parameter tables exist (the word 0x826C2E48), and each of the 93
//   stored cars has a model below the tables' car specification count, an
//   engine stage 0 to 15, tire choices inside the 21 tires of each set (group
//   0, or groups 1 to 5 with 5 (group - 1) + index at most 20), wheel ids 0
//   to the tables' wheel count, and part ids 0 to their block's entry count
//   (table 77 takes any id at or below 0 as none, as its getter does);
// - the start snapshot's header passes snapshot_header_check against the
//   image's racer count, its route sections against the per-section lists
//   only: the load runs in a front end, whose loaded route (if any) need not
//   be the stored race's, and the restores check the race's own route.
// Fields that are not counts or indices (flags, floats, the set-up's type
// and pairs, the start positions, the recording's inputs) are not checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/log.h"
#include "car_specs/car_record.h"
#include "car_specs/records.h"
#include "guest/byte_order.h"
#include "records/race_data.h"
#include "records/save_image.h"
#include "snapshot_header_check.h"

namespace save_image_check {

inline constexpr uint32_t kMostRacers = race_data::racers::kEntryCount;  // 93
inline constexpr uint32_t kMostPlayers = 2;
inline constexpr uint32_t kLastSetupKey = race_data::race_setup::kLastKey;                // 22
inline constexpr uint32_t kLastStageType = race_data::stage::kNoStage;                    // 4
inline constexpr uint32_t kMostStageRacers = race_data::stage::kSlotCount;                // 4
inline constexpr uint32_t kLastEngineStage = car_specs::car_spec::kEngineStageCount - 1;  // 15
inline constexpr uint32_t kTiresPerGroup = 5;
inline constexpr uint32_t kLastTire = car_specs::car_spec::kTireCount - 1;  // 20

// Where a failing field lies.
enum class Part { kRace, kStage, kCar, kSnapshot };

// The first field that fails: `field` names it as the log line says it;
// `index` is the stage slot, the stored car record or the snapshot's entry or
// vehicle slot it belongs to, -1 for a field of its own; `value` the word read
// (a tire choice: its group), `tire_index` a tire choice's index word.
struct Fault {
    Part part;
    const char* field;
    int32_t index;
    uint32_t value;
    std::optional<uint32_t> tire_index = std::nullopt;
};

// Field names, as Fault::field holds them (a snapshot fault carries
// snapshot_header_check's names).
inline constexpr const char* kRacerCount = "racer count";
inline constexpr const char* kPlayerCount = "local player count";
inline constexpr const char* kSetupKey = "set-up key";
inline constexpr const char* kRandomTenth = "random tenth";
inline constexpr const char* kStageType = "stage type";
inline constexpr const char* kStageRacerCount = "stage racer count";
inline constexpr const char* kStageSetupKey = "stage set-up key";
inline constexpr const char* kStageRacerId = "stage racer id";
inline constexpr const char* kParams = "car parameter tables address";
inline constexpr const char* kModel = "car model";
inline constexpr const char* kEngineStage = "engine stage";
inline constexpr const char* kTire0 = "tire choice of set 0";
inline constexpr const char* kTire1 = "tire choice of set 1";
inline constexpr const char* kWheel0 = "wheel id 0";
inline constexpr const char* kWheel1 = "wheel id 1";

// A car's part ids, each with the entries of its model's block.
struct PartField {
    uint32_t offset;  // in the Car record
    int32_t entries;
    bool none_at_or_below_zero;  // table 77
    const char* field;
};
constexpr int32_t Entries(uint32_t table) { return static_cast<int32_t>(car_specs::aero_part::BlockEntries(table)); }
inline constexpr PartField kPartFields[] = {
    {car_specs::car::kPart74, Entries(74), false, "part id of table 74"},
    {car_specs::car::kPart75, Entries(75), false, "part id of table 75"},
    {car_specs::car::kPart76, Entries(76), false, "part id of table 76"},
    {car_specs::car::kPart77, Entries(77), true, "part id of table 77"},
    {car_specs::car::kPart78Or79, Entries(78), false, "part id of table 78 or 79"},
    {car_specs::car::kPart80, Entries(80), false, "part id of table 80"},
    {car_specs::car::kPart81, Entries(81), false, "part id of table 81"},
    {car_specs::car::kPart82, Entries(82), false, "part id of table 82"},
};
// The selector at +1,764 picks table 78 or 79 for one id: both blocks hold
// six entries.
static_assert(Entries(78) == Entries(79));

// A tire choice {group, index} inside the 21 tires of a set.
constexpr bool TireFits(uint32_t group, uint32_t index) {
    if (group == 0) return true;  // tire 0, whatever the index
    return group <= 5 && index <= kLastTire && kTiresPerGroup * (group - 1) + index <= kLastTire;
}

// The first failing field of stored car record k (at `record`), whose Car
// record starts at record + 8.
inline std::optional<Fault> FindInCar(uint8_t* base, uint32_t record, int32_t k, uint32_t params) {
    const auto car = [&](uint32_t offset) {
        return guest::load_be<uint32_t>(base, record + save_image::car::kCar + offset);
    };
    const auto specs = static_cast<int32_t>(guest::load_be<uint32_t>(base, params + car_specs::params::kSpecCount));
    const auto wheels = static_cast<int32_t>(guest::load_be<uint32_t>(base, params + car_specs::params::kWheelCount));

    const uint32_t model = car(race_data::car_entry::kModel);
    if (specs <= 0 || model >= static_cast<uint32_t>(specs)) return Fault{Part::kCar, kModel, k, model};
    const uint32_t stage = car(car_specs::car::kEngineStage);
    if (stage > kLastEngineStage) return Fault{Part::kCar, kEngineStage, k, stage};
    const uint32_t group0 = car(car_specs::car::kTireGroup0);
    const uint32_t index0 = car(car_specs::car::kTireIndex0);
    if (!TireFits(group0, index0)) return Fault{Part::kCar, kTire0, k, group0, index0};
    const uint32_t group1 = car(car_specs::car::kTireGroup1);
    const uint32_t index1 = car(car_specs::car::kTireIndex1);
    if (!TireFits(group1, index1)) return Fault{Part::kCar, kTire1, k, group1, index1};
    for (const auto& [offset, field] :
         {std::pair{car_specs::car::kWheelId0, kWheel0}, std::pair{car_specs::car::kWheelId1, kWheel1}}) {
        const auto wheel = static_cast<int32_t>(car(offset));
        if (wheel < 0 || wheel > wheels) return Fault{Part::kCar, field, k, static_cast<uint32_t>(wheel)};
    }
    for (const PartField& part : kPartFields) {
        const auto id = static_cast<int32_t>(car(part.offset));
        const bool none = id == 0 || (part.none_at_or_below_zero && id < 0);
        if (!none && (id < 0 || id > part.entries)) return Fault{Part::kCar, part.field, k, static_cast<uint32_t>(id)};
    }
    return std::nullopt;
}

// Checks the race part of the save image at guest address `image`. Returns
// the first field that fails, none when the image may be loaded. Reads the
// image, the car parameter tables' pointer word and its two counts; writes
// nothing.
inline std::optional<Fault> Find(uint8_t* base, uint32_t image) {
    namespace si = save_image;
    namespace stage = race_data::stage;
    const auto word = [&](uint32_t offset) { return guest::load_be<uint32_t>(base, image + offset); };

    const uint32_t racers = word(si::kRacerCount);
    if (racers > kMostRacers) return Fault{Part::kRace, kRacerCount, -1, racers};
    const uint32_t players = word(si::kPlayerCount);
    if (players > kMostPlayers) return Fault{Part::kRace, kPlayerCount, -1, players};
    const uint32_t key = word(si::kRaceHead + race_data::race_setup::kKey);
    if (key > kLastSetupKey) return Fault{Part::kRace, kSetupKey, -1, key};
    const uint32_t tenth = word(si::kRandomTenth);
    if (static_cast<int32_t>(tenth) < 0) return Fault{Part::kRace, kRandomTenth, -1, tenth};

    const uint32_t type = word(si::kStage + stage::kType);
    if (type > kLastStageType) return Fault{Part::kStage, kStageType, -1, type};
    const uint32_t stage_racers = word(si::kStage + stage::kRacerCount);
    if (stage_racers > kMostStageRacers) return Fault{Part::kStage, kStageRacerCount, -1, stage_racers};
    const uint32_t stage_key = word(si::kStage + stage::kSetup + race_data::race_setup::kKey);
    if (stage_key > kLastSetupKey) return Fault{Part::kStage, kStageSetupKey, -1, stage_key};
    for (uint32_t slot = 0; slot < stage::kSlotCount; ++slot) {
        const uint32_t id = word(si::kStage + stage::kSlots + stage::kSlotSize * slot);
        if (id != stage::kEmptyId && id >= si::car::kCount)
            return Fault{Part::kStage, kStageRacerId, static_cast<int32_t>(slot), id};
    }

    const uint32_t params = guest::load_be<uint32_t>(base, car_specs::kParamsPointer);
    if (params == 0) return Fault{Part::kCar, kParams, -1, params};
    for (uint32_t k = 0; k < si::car::kCount; ++k) {
        if (auto fault = FindInCar(base, si::Car(image, k), static_cast<int32_t>(k), params)) return fault;
    }

    if (auto fault = snapshot_header_check::Find(base, image + si::kSnapshots, racers,
                                                 snapshot_header_check::Sections::kListsOnly))
        return Fault{Part::kSnapshot, fault->field, fault->index, fault->value};
    return std::nullopt;
}

// The one error line of a refused image.
inline void LogRefusal(uint32_t image, const Fault& fault) {
    const auto value = static_cast<int32_t>(fault.value);
    switch (fault.part) {
        case Part::kRace:
            base::Log(base::LogLevel::kError,
                      "RaceData::LoadFromSave: the save image at 0x{:08X} holds a {} of {}; the race is not loaded",
                      image, fault.field, value);
            return;
        case Part::kStage:
            if (fault.index >= 0) {
                base::Log(base::LogLevel::kError,
                          "RaceData::LoadFromSave: the save image at 0x{:08X} holds a {} of {} in slot {} of its "
                          "stage; the race is not loaded",
                          image, fault.field, value, fault.index);
            } else {
                base::Log(base::LogLevel::kError,
                          "RaceData::LoadFromSave: the save image at 0x{:08X} holds a {} of {}; the race is not loaded",
                          image, fault.field, value);
            }
            return;
        case Part::kCar:
            if (fault.tire_index) {
                base::Log(base::LogLevel::kError,
                          "RaceData::LoadFromSave: the save image at 0x{:08X} holds a {} of group {} index {} in car "
                          "record {}; the race is not loaded",
                          image, fault.field, value, static_cast<int32_t>(*fault.tire_index), fault.index);
            } else if (fault.index >= 0) {
                base::Log(base::LogLevel::kError,
                          "RaceData::LoadFromSave: the save image at 0x{:08X} holds a {} of {} in car record {}; the "
                          "race is not loaded",
                          image, fault.field, value, fault.index);
            } else {
                base::Log(base::LogLevel::kError,
                          "RaceData::LoadFromSave: the car parameter tables are missing, so the save image at "
                          "0x{:08X} cannot be checked; the race is not loaded",
                          image);
            }
            return;
        case Part::kSnapshot:
            if (fault.index >= 0) {
                base::Log(base::LogLevel::kError,
                          "RaceData::LoadFromSave: the save image at 0x{:08X} holds a start snapshot {} of {} at {} "
                          "{}; the race is not loaded",
                          image, fault.field, value,
                          std::string_view(fault.field) == snapshot_header_check::kSlotWord ? "slot" : "entry",
                          fault.index);
            } else {
                base::Log(base::LogLevel::kError,
                          "RaceData::LoadFromSave: the save image at 0x{:08X} holds a start snapshot {} of {}; the "
                          "race is not loaded",
                          image, fault.field, value);
            }
            return;
    }
}

}  // namespace save_image_check
