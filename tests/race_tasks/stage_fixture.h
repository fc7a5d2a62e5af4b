// The stage set-up's world: the shared race world with a race progress
// record kept by the race rules module, a race object whose racer entries
// the test adds, a data tables object with items, and recording fakes for
// the transition, the placing for the start and the route step behind the
// player (which moves the position's slice by the step).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"
#include "race_stage_entries.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "support/route_step_fake.h"
#include "support/title_constants.h"

namespace stage_test {

using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
namespace race = test_support::race;

inline constexpr uint32_t kProgress = 0x5B000000u;    // the RaceProgress record
inline constexpr uint32_t kRaceObject = 0x5B010000u;  // its racer entries at + 4 + 28 n
inline constexpr uint32_t kTables = 0x5B080000u;      // the data tables object
inline constexpr uint32_t kItems = 0x5B090000u;       // item n at + 3008 n
inline constexpr uint32_t kPattern = 0xA5C3E187u;

inline constexpr uint32_t kShow = 0x822478D0u;
inline constexpr uint32_t kPlaceForStart = 0x82171978u;
inline constexpr uint32_t kAdvance = 0x82170F18u;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;

// A racer of the stage: its car entry (index id) and its race entry.
struct StageRacer {
    uint32_t id = 0;
    uint32_t entry_flags = 0;    // race entry +0
    uint32_t car_flags = 0;      // car entry +3888
    int32_t level = 0;           // car entry +3924
    uint32_t item = kNone;       // car entry +3912
    uint32_t word48 = 7;         // the stage slot's second word
    bool has_entry = true;
};

// The stage in use on any race world: index `index`, its type and word +4,
// its set-up's first 16 bytes (a pattern of the index) and its slots.
inline void WriteStage(const test_support::race_world::RaceWorld& world, uint32_t type, uint32_t word4,
                       const std::vector<StageRacer>& racers, uint32_t index = 0) {
    namespace st = race_data::stage;
    world.Write<uint32_t>(race::RaceField(race_data::kStages + race_data::stages::kCurrent), index);
    const uint32_t stage = race::Stage(index);
    world.Write<uint32_t>(stage + st::kType, type);
    world.Write<uint32_t>(stage + st::kWord4, word4);
    for (uint32_t w = 0; w < 4; ++w) world.Write<uint32_t>(stage + st::kSetup + 4 * w, 0x51000000u + 16 * index + w);
    world.Write<uint32_t>(stage + st::kRacerCount, static_cast<uint32_t>(racers.size()));
    for (uint32_t k = 0; k < racers.size() && k < st::kSlotCount; ++k) {
        world.Write<uint32_t>(stage + st::kSlots + st::kSlotSize * k, racers[k].id);
        world.Write<uint32_t>(stage + st::kSlots + st::kSlotSize * k + st::kSlotWord, racers[k].word48);
    }
}

// Car entries 0 .. n - 1 without flags; then each racer's car entry and its
// race entry in the race object at `race_object_address` (entry n for the
// n-th racer with one).
inline void WriteRacers(const test_support::race_world::RaceWorld& world, uint32_t race_object_address,
                        uint32_t car_count, const std::vector<StageRacer>& racers) {
    namespace ce = race_data::car_entry;
    world.Write<uint32_t>(race::RaceField(race_data::kRacerCount), car_count);
    for (uint32_t i = 0; i < car_count; ++i) {
        world.Write<uint32_t>(race::CarEntry(i) + ce::kFlags, 0);
        world.Write<uint32_t>(race::CarEntry(i) + ce::kRacerId, kNone);
        world.Write<uint32_t>(race::CarEntry(i) + ce::kAddWord, 0);
    }
    uint32_t entries = 0;
    for (const StageRacer& r : racers) {
        if (r.id < car_count) {
            world.Write<uint32_t>(race::CarEntry(r.id) + ce::kFlags, r.car_flags);
            world.Write<uint32_t>(race::CarEntry(r.id) + ce::kAddWord, static_cast<uint32_t>(r.level));
            world.Write<uint32_t>(race::CarEntry(r.id) + ce::kRacerId, r.item);
        }
        if (!r.has_entry) continue;
        const uint32_t e = race_object_address + race_object::kEntries + 28 * entries++;
        world.Write<uint32_t>(e + 0, r.entry_flags);
        world.Write<uint16_t>(e + 8, static_cast<uint16_t>(100 + r.id));
        world.Write<uint16_t>(e + 10, static_cast<uint16_t>(40 + r.id));
        world.Write<uint32_t>(e + 24, r.id);
    }
    world.Write<uint32_t>(race_object_address + race_object::kMainCount, entries);
}

class StageTest : public testing::Test {
protected:
    StageTest() {
        namespace rd = race_data;
        race_stage_entries::ClearMissingEntryLog();
        Write<uint32_t>(race_object::kPointer, kRaceObject);
        Write<uint32_t>(kRaceObject + race_object::kMainCount, 0);
        Write<uint32_t>(data_tables::kTablesWord, kTables);
        Write<uint32_t>(kTables + data_tables::kItems, kItems);
        Write<uint32_t>(race_tasks::kRaceProgressWord, kProgress);
        Write<uint32_t>(Module() + race_rules_module::kProgress, kProgress);
        for (uint32_t a = 0; a < race_progress::kSize; a += 4) Write<uint32_t>(kProgress + a, kPattern);
        Write<uint32_t>(race::RaceField(rd::kRacerCount), 0);
        Write<uint32_t>(race::RaceField(rd::kRacerRecordCount), 0);
        world_.SetSetupOrigin(2);
        world_.SetRaceMode(2);
        world_.SetRaceFlags(0);
        Write<uint32_t>(race::RaceField(rd::kStages + rd::stages::kCurrent), 0);
        world_.Fake(kShow, "Transition::Show");
        world_.Fake(kPlaceForStart, "Racers::PlaceForStart");
        world_.Fake(kAdvance, "Race::AdvancePositionForRacer", [this](PPCContext& ctx, uint8_t*) {
            steps_.push_back(static_cast<int32_t>(ctx.r4));
            test_support::race_world::MoveSliceByStep(world_, ctx);
        });
    }

    template <class T>
    T Read(uint32_t address) const { return world_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { world_.Write<T>(address, value); }
    float K(uint32_t address) const { return TitleK(address, ConstantSet::kScrambled); }

    uint32_t Module() const { return world_.At(race_tasks::kRaceRules); }
    static uint32_t Slot(uint32_t i) { return kProgress + race_progress::Slot(i); }
    static uint32_t Racer(uint32_t i) { return kProgress + race_progress::Racer(i); }
    static uint32_t Entry(uint32_t n) { return kRaceObject + race_object::kEntries + 28 * n; }

    // The stage in use: index `index`, its type and word +4, its set-up's
    // first 16 bytes (a pattern of the index) and its slots.
    void SetStage(uint32_t type, uint32_t word4, const std::vector<StageRacer>& racers, uint32_t index = 0) {
        WriteStage(world_, type, word4, racers, index);
    }

    // Car entries 0 .. n - 1 without flags; then each racer's car entry and
    // race entry (entry n for the n-th racer with one).
    void SetRacers(uint32_t car_count, const std::vector<StageRacer>& racers) {
        WriteRacers(world_, kRaceObject, car_count, racers);
    }

    // Item n's challenge byte.
    void SetChallenge(uint32_t item, bool on) const { Write<uint8_t>(kItems + data_tables::kItemSize * item + 35, on); }

    // Both at once, the usual way.
    void SetUpStage(uint32_t car_count, const std::vector<StageRacer>& racers, uint32_t type = 0, uint32_t word4 = 0) {
        SetStage(type, word4, racers);
        SetRacers(car_count, racers);
    }

    void RunSetUp() { world_.Call(&sub_821654F8, {Module(), world_.Messages()}); }

    test_support::race_world::RaceWorld world_;
    std::vector<int32_t> steps_;
};

}  // namespace stage_test
