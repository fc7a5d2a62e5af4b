// The placing and settling world: the shared race world with a race object
// whose racer slots the test fills, car entries, the current stage, a
// vehicle table, data-table items, a route whose lane counts the test
// chooses, and recording fakes of the route steps, the placement, the AI
// drivers, the vehicle step and the car contacts. The route steps move the
// position's slice by the step; the vehicle step writes the car's route
// halves from a script of the sub-step and the vehicle.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/data_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"
#include "records/racer_driving.h"
#include "records/vehicle.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "support/route_step_fake.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82165E20);
PPC_FUNC(sub_821662E0);

namespace placing_test {

using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
namespace race = test_support::race;

inline constexpr uint32_t kRaceObject = 0x5C000000u;
inline constexpr uint32_t kVehicles = 0x5C100000u;
inline constexpr uint32_t kTables = 0x5C200000u;
inline constexpr uint32_t kItems = 0x5C210000u;
inline constexpr uint32_t kProgress = 0x5C300000u;
inline constexpr uint32_t kRouteData = 0x5C400000u;
inline constexpr uint32_t kSectionTable = 0x5C400100u;
inline constexpr uint32_t kSections = 0x5C410000u;  // section n's record at + 0x4000 n
inline constexpr uint32_t kCourse = 0x5C500000u;    // the word the contacts step takes

inline constexpr uint32_t kPlaceOnRoute = 0x820C3608u;
inline constexpr uint32_t kVehicleUpdate = 0x820C3020u;
inline constexpr uint32_t kDriveCar = 0x8215F678u;
inline constexpr uint32_t kUpdateAll = 0x82139628u;
inline constexpr uint32_t kContacts = 0x820FF050u;
inline constexpr uint32_t kNormalize = 0x82170F90u;
inline constexpr uint32_t kAdvance = 0x82170F18u;
inline constexpr uint32_t kToMainRoad = 0x820FA728u;

inline constexpr uint32_t kPlacedFlag = 2384;
inline constexpr uint32_t kTrackSection = 5236;
inline constexpr uint32_t kTrackSlice = 5238;
inline constexpr uint32_t kRivalFlag = 0x400;

// A racer: its car entry's flags, start float and item, its race entry's
// flags and position, and whether its key is in the current stage.
struct Racer {
    uint32_t car_flags = 0;
    uint32_t entry_flags = 0;
    bool in_stage = true;
    int32_t item = -1;  // car entry +3912
    uint16_t section = 0;
    uint16_t slice = 0;
};

struct Placement {
    uint32_t vehicle;
    uint16_t section, slice;
    int32_t lane;
    uint32_t facing;
    float f1, f2;
    uint64_t f1_bits;  // f1's register bits as the placement got them
};
struct RouteStep {
    std::string name;  // "Normalize" or "Advance"
    int32_t step, choice;
};

class PlacingTest : public testing::Test {
protected:
    PlacingTest() {
        Write<uint32_t>(race_object::kPointer, kRaceObject);
        Write<uint32_t>(vehicles::kTableWord, kVehicles);
        Write<uint32_t>(data_tables::kTablesWord, kTables);
        Write<uint32_t>(kTables + data_tables::kItems, kItems);
        Write<uint32_t>(Module() + race_rules_module::kProgress, kProgress);
        Write<uint32_t>(racer_driving::kCourseCollisionWord, kCourse);
        Write<uint32_t>(0x826C5B10u, kRouteData);
        Write<uint32_t>(kRouteData + 12, kSectionTable);
        Write<uint32_t>(0x826C7824u, 0);
        world_.SetSetupOrigin(2);
        world_.SetRaceMode(2);
        Write<uint32_t>(world_.Save(race::save_slot::kWord6100), 0);
        SetStageKind(0);
        world_.FakeBody(kPlaceOnRoute, "Vehicle::PlaceOnRoute", [this](PPCContext& ctx, uint8_t*) {
            const uint32_t p = static_cast<uint32_t>(ctx.r4);
            placements_.push_back({static_cast<uint32_t>(ctx.r3), Read<uint16_t>(p), Read<uint16_t>(p + 2),
                                   static_cast<int32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7),
                                   static_cast<float>(ctx.f1), static_cast<float>(ctx.f2),
                                   std::bit_cast<uint64_t>(ctx.f1)});
        });
        for (auto [address, name] : {std::pair{kNormalize, "Normalize"}, std::pair{kAdvance, "Advance"}}) {
            world_.FakeBody(address, name, [this, name = std::string(name)](PPCContext& ctx, uint8_t*) {
                steps_.push_back({name, static_cast<int32_t>(ctx.r4), static_cast<int32_t>(ctx.r5)});
                test_support::race_world::MoveSliceByStep(world_, ctx);
                ctx.r3 = 1;
            });
        }
        world_.FakeBody(kToMainRoad, "TrackRoute::ToMainRoad", [this](PPCContext& ctx, uint8_t*) {
            // The main road lies 100 sections on: a position not brought
            // onto it shows.
            const uint32_t p = static_cast<uint32_t>(ctx.r4);
            Write<uint16_t>(p, static_cast<uint16_t>(Read<uint16_t>(p) + 100));
            ctx.r3 = 1;
        });
        world_.FakeBody(kUpdateAll, "AiDrivers::UpdateAll", [this](PPCContext&, uint8_t*) { ++sub_step_; });
        world_.FakeBody(kDriveCar, "AiDriver::DriveCar", [this](PPCContext& ctx, uint8_t*) {
            // The input: five words naming the sub-step and the vehicle.
            for (uint32_t w = 0; w < 5; ++w)
                Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4 * w, InputWord(sub_step_, static_cast<uint32_t>(ctx.r4), w));
        });
        world_.FakeBody(kVehicleUpdate, "Vehicle::Update", [this](PPCContext& ctx, uint8_t*) {
            const uint32_t index = static_cast<uint32_t>(ctx.r4);
            bool input_ready = true;
            for (uint32_t w = 0; w < 5; ++w)
                input_ready &= Read<uint32_t>(race::CarInput(index) + 4 * w) == InputWord(sub_step_, index, w);
            if (!input_ready) input_missing_ = true;
            const uint32_t v = static_cast<uint32_t>(ctx.r3);
            Write<uint16_t>(v + kTrackSection, static_cast<uint16_t>(1000 + 10 * index + sub_step_));
            Write<uint16_t>(v + kTrackSlice, static_cast<uint16_t>(2000 + sub_step_));
        });
        world_.FakeBody(kContacts, "Racers::UpdateCarContacts");
    }

    template <class T>
    T Read(uint32_t address) const { return world_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { world_.Write<T>(address, value); }
    float K(uint32_t address) const { return TitleK(address, ConstantSet::kScrambled); }

    uint32_t Module() const { return world_.At(race_tasks::kRaceRules); }
    static uint32_t Entry(uint32_t n) { return kRaceObject + race_object::kEntries + racer_entry::kSize * n; }
    static uint32_t Vehicle(uint32_t i) { return kVehicles + vehicles::kRecordSize * i; }
    static uint32_t InputWord(uint32_t step, uint32_t vehicle, uint32_t w) { return 0x10000000u * (w + 1) + 256 * step + vehicle; }

    // Racer n: car entry n (key n), race entry n in racer slot n, vehicle n.
    void SetRacers(const std::vector<Racer>& racers) {
        namespace ce = race_data::car_entry;
        const auto n = static_cast<uint32_t>(racers.size());
        Write<uint32_t>(race::RaceField(race_data::kRacerCount), n);
        Write<uint32_t>(kRaceObject + race_object::kRacerCount, n);
        Write<uint32_t>(kRaceObject + race_object::kMainCount, n);
        std::vector<uint32_t> in_stage;
        for (uint32_t i = 0; i < n; ++i) {
            const Racer& r = racers[i];
            const uint32_t car = race::CarEntry(i);
            Write<uint32_t>(car + ce::kFlags, r.car_flags);
            Write<float>(car + ce::kStartFloat, 3.5f + static_cast<float>(i));
            Write<int32_t>(car + ce::kRacerId, r.item);
            Write<uint32_t>(car + ce::kStartSection, 0xDEADBEEFu);
            Write<uint32_t>(Entry(i) + racer_entry::kFlags, r.entry_flags);
            Write<uint16_t>(Entry(i) + racer_entry::kSection, r.section);
            Write<uint16_t>(Entry(i) + racer_entry::kSlice, r.slice);
            Write<uint32_t>(Entry(i) + racer_entry::kVehicle, i);
            Write<uint32_t>(Entry(i) + racer_entry::kCarEntry, i);
            Write<uint32_t>(kRaceObject + race_object::kActive + 4 * i, Entry(i));
            Write<uint8_t>(Vehicle(i) + kPlacedFlag, 0x77);
            if (r.in_stage) in_stage.push_back(i);
        }
        namespace st = race_data::stage;
        const uint32_t stage = race::Stage(0);
        Write<uint32_t>(race::RaceField(race_data::kStages + race_data::stages::kCurrent), 0);
        Write<uint32_t>(stage + st::kRacerCount, static_cast<uint32_t>(in_stage.size()));
        for (uint32_t k = 0; k < st::kSlotCount; ++k)
            Write<uint32_t>(stage + st::kSlots + st::kSlotSize * k, k < in_stage.size() ? in_stage[k] : st::kEmptyId);
    }
    // A car entry n flagged as the first local player that no racer entry
    // has as its key; guest 8 and 10 hold a position that must not be read.
    void AddPlayerWithoutRacerEntry(uint32_t n) const {
        Write<uint32_t>(race::RaceField(race_data::kRacerCount), n + 1);
        Write<uint32_t>(race::CarEntry(n) + race_data::car_entry::kFlags, race_data::racer_flags::kFirstPlayer);
        Write<uint16_t>(8, 0x0123);
        Write<uint16_t>(10, 0x0456);
    }
    void SetStageKind(uint32_t kind) const { Write<uint32_t>(race::Stage(0) + race_data::stage::kType, kind); }
    void SetItemChoice(uint32_t item, int8_t choice) const {
        Write<int8_t>(kItems + data_tables::kItemSize * item + 36, choice);
    }
    // The lane count of (section, slice) of the route.
    void SetLanes(uint16_t section, uint16_t slice, uint8_t lanes) const {
        const uint32_t record = kSections + 0x4000u * section;
        Write<uint32_t>(kSectionTable + 4u * section, record);
        Write<uint8_t>(record + 180 + 84u * slice, static_cast<uint8_t>(0xF0 | lanes));
    }

    void UpdateRacers(uint32_t settle, uint32_t behind) { world_.Call(&sub_82165E20, {Module(), settle, behind}); }
    void Update(uint32_t settle) { world_.Call(&sub_821662E0, {Module(), settle}); }

    uint32_t Calls(const std::string& name) const {
        uint32_t n = 0;
        for (const auto& e : world_.Trace())
            if (e.kind == test_support::race_world::Event::Kind::kCall && e.name == name) ++n;
        return n;
    }

    test_support::race_world::RaceWorld world_;
    std::vector<Placement> placements_;
    std::vector<RouteStep> steps_;
    uint32_t sub_step_ = 0;
    bool input_missing_ = false;
};

}  // namespace placing_test
