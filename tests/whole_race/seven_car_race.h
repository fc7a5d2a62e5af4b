// The seven-car race world ready to run (race_world.h, race_world_entries.cpp)
// and the four vehicles' bodies as a tick leaves them, shared by the
// seven-car and the three-lap tests (their player's pad: RingDriver,
// race_world.h).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "car_physics/collision_world.h"
#include "car_physics/rigid_body.h"
#include "car_physics/vehicle_record.h"
#include "qel_pch.h"
#include "race_world.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_object.h"
#include "records/race_tasks.h"
#include "support/race_image.h"

namespace whole_race_test {

// The race the seven-car world sets up: one lap of the ring with the player
// alone in the stage (the default), or more laps (the route taken that many
// times round, the set-up's checkpoints on the line at each lap's end), and
// the stage's racers (car entry ids, in slot order; at most four: the race
// progress keeps four racers) and the stage's type.
struct RaceShape {
    int laps = 1;
    std::vector<uint32_t> stage_racers = {0};
    uint32_t stage_type = 3;
};
void SetUpRaceEntries(RaceStartWorld& race, const std::vector<PlannedCar>& cars, uint32_t scratch,
                      const RaceShape& shape);

}  // namespace whole_race_test

namespace whole_race_test::seven_car {

inline constexpr uint32_t kSetUpStage = 0x821654F8u;   // RaceRules::OnSetUpStage
inline constexpr uint32_t kSceneLoaded = 0x8215D528u;  // RaceScene::OnLoaded
inline constexpr uint32_t kCars = 7;
inline constexpr uint32_t kRacing = 23, kRaceEnd = 26;  // the race rules' racing and race end states

inline uint32_t CarEntryAt(const RaceStartWorld& race, uint32_t i) {
    return race.world_.RaceData(race_data::kRacers) + race_data::car_entry::kSize * i;
}

// The seven-car race world, ready for Run: the entries set up (the scratch
// cars at the top of the window on the scrambled set) for the race `shape`
// asks, the text loaded, the fades modelled, the pads connected, the scene
// answered from its build on.
struct SevenCarRace {
    explicit SevenCarRace(ConstantSet set, const RaceShape& shape = {}, std::vector<PlannedCar> planned = {})
        : race(set, 1),
          cars(planned.empty() ? SevenCars(set) : std::move(planned)),
          scratch(set == ConstantSet::kScrambled ? kTopEntriesScratch : kEntriesScratch) {
        SetUpRaceEntries(race, cars, scratch, shape);
        // The collision objects' function table of the title image: the
        // course's unload calls its slot 0 when a race is taken down.
        race.world_.Write<uint32_t>(car_physics::world::kObjectVtable, car_physics::world::kObjectDeletingDestructor);
        race.LoadText();
        race.world_.ModelFades();
        ConnectIdlePads(race);
        AnswerTheScene(race, answered, [this](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
            handlers.push_back(handler);
            if (handler == kSetUpStage && set_up_stage_at < 0) {
                set_up_stage_at = static_cast<int>(handlers.size());
                SnapshotRaceObject();
            }
            return false;
        });
    }
    void SnapshotRaceObject() {
        const uint32_t object = race.W(race_object::kPointer);
        race_object.resize(race_object::kSectionLists);
        for (uint32_t k = 0; k < race_object.size(); ++k) race_object[k] = race.world_.Read<uint8_t>(object + k);
    }
    uint32_t Snap32(uint32_t offset) const {
        return uint32_t{race_object[offset]} << 24 | uint32_t{race_object[offset + 1]} << 16 |
               uint32_t{race_object[offset + 2]} << 8 | race_object[offset + 3];
    }
    uint32_t Entry(uint32_t n, uint32_t field) const {
        return Snap32(race_object::kEntries + racer_entry::kSize * n + field);
    }
    // Ticks until the race rules reach `state` (at most `most` ticks); the
    // ticks taken.
    uint32_t TickUntilRules(uint32_t state, uint32_t most) {
        uint32_t t = 0;
        while (t < most && race.world_.State(race_tasks::kRaceRules) != state) {
            race.world_.Tick();
            race.world_.NoteStates();
            ++t;
        }
        return t;
    }
    void Start() {
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        race.world_.Deliver(4);
    }
    size_t Count(uint32_t handler) const { return std::count(handlers.begin(), handlers.end(), handler); }

    RaceStartWorld race;
    std::vector<PlannedCar> cars;
    uint32_t scratch;
    std::vector<uint32_t> answered, handlers;
    int set_up_stage_at = -1;
    std::vector<uint8_t> race_object;  // the race object as the racers' set-up left it
};

// The four vehicles' bodies as a racing tick leaves them: the centre of mass
// and the velocity.
struct BodyState {
    std::array<float, 3> position, velocity;
};
inline std::vector<BodyState> Bodies(const RaceStartWorld& race) {
    namespace rb = car_physics::rigid_body;
    namespace vr = car_physics::vehicle_record;
    std::vector<BodyState> bodies;
    const uint32_t vehicles = race.W(race_flow::vehicle::kTableWord);
    for (uint32_t v = 0; v < 4; ++v) {
        const uint32_t body = race.W(vehicles + race_flow::vehicle::kSize * v + vr::kBody);
        BodyState b{};
        for (uint32_t k = 0; k < 3; ++k) {
            b.position[k] = race.world_.Read<float>(body + rb::kCenterOfMassPosition + 4 * k);
            b.velocity[k] = race.world_.Read<float>(body + rb::kVelocity + 4 * k);
        }
        bodies.push_back(b);
    }
    return bodies;
}

// A body's angle round the ring's centre (anticlockwise seen from +y, the
// route's way on).
inline double RingAngle(const BodyState& b) { return std::atan2(double{b.position[2]}, double{b.position[0]}); }

}  // namespace whole_race_test::seven_car
