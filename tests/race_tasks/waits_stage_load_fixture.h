// The race rules module of the waits fixture with a stage to load: a race
// object whose racer slots hold entries (car entry key, vehicle index), the
// race scene data's car slots, the stage's racers as Stages::HasRacer
// answers them, the car models' answers to CarModel::Update, the stage copy's
// type word, the first viewport and save slot 0's day. Every callee is a
// recording fake in the module's callee_calls ("HasRacer" r3-r5,
// "ModelUpdate" r3, "StageCopy" r3-r5, "UpdateViews" r3-r4); Race::RacerCount
// runs its code over the race object.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_scene_car_slots.h"
#include "records/viewport.h"
#include "waits_fixture.h"

namespace waits_test {

inline constexpr uint32_t kRaceObject = 0x49500000u;
inline constexpr uint32_t kSceneData = 0x49600000u;
inline constexpr uint32_t kModels = 0x49700000u;  // car model n at + 0x2000 n
inline constexpr uint32_t kViewportTable = 0x49780000u;
inline constexpr uint32_t kFirstViewport = 0x49781000u;
inline constexpr uint32_t kViewsWord = 0x6A11E5u;  // the first viewport's word +1860
inline constexpr uint32_t kNoModel = 0;
inline constexpr int32_t kUnclaimed = -1;

constexpr uint32_t Model(uint32_t n) { return kModels + 0x2000u * n; }

// One racer slot: its entry's keys and its vehicle's car slot.
struct StageRacer {
    uint32_t key;        // car entry index (entry +24)
    uint32_t vehicle;    // vehicle index (entry +20)
    bool in_stage;       // Stages::HasRacer answers 1
    int32_t pool;        // car slot +4272
    uint32_t model;      // car slot +0
    uint32_t answer;     // what CarModel::Update answers for the model
};

// A racer of the stage whose model is ready.
inline StageRacer Ready(uint32_t key, uint32_t vehicle, uint32_t answer = 1) {
    return {key, vehicle, true, static_cast<int32_t>(vehicle) + 3, Model(key + 1), answer};
}

class StageLoadModule : public WaitsModule {
public:
    // With `views_run`, RaceCameras::UpdateViews runs its code, its vehicle
    // look-up ("Vehicle" r3) and roll reset ("ClearRolls") recorded instead.
    explicit StageLoadModule(bool views_run = false) {
        race.Write<uint32_t>(::race_object::kPointer, kRaceObject);
        race.Write<uint32_t>(::race_scene_data::kPointer, kSceneData);
        for (uint32_t k = 0; k < ::race_scene_data::kCarSlotCount; ++k) {
            const uint32_t slot = kSceneData + ::race_scene_data::CarSlot(k);
            race.Write<uint32_t>(slot + ::race_scene_data::car_slot::kModel, kNoModel);
            race.Write<int32_t>(slot + ::race_scene_data::car_slot::kPoolIndex, kUnclaimed);
        }
        race.Write<uint32_t>(::viewport::kTableWord, kViewportTable);
        race.Write<uint32_t>(kViewportTable + ::viewport::TableEntry(0), kFirstViewport);
        race.Write<uint32_t>(kFirstViewport + 1860, kViewsWord);
        race.Write<uint32_t>(::race_tasks::kRaceProgressWord, kProgressRecord);
        race.Write<uint32_t>(kProgressRecord + ::race_progress::kChallengeList, 0xFFFFFFFFu);
        race.Write<uint32_t>(race.Save(6100), 3);  // a day other than the first
        race.SetSetupOrigin(0);
        SetRacers({});

        FakeCallee(0x820FFCF8u, "HasRacer", true, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = stage_keys.count(static_cast<uint32_t>(ctx.r4)) ? 1 : 0;
        });
        FakeCallee(0x820DA318u, "ModelUpdate", false, [this](PPCContext& ctx, uint8_t*) {
            const auto it = answers.find(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = it == answers.end() ? 0 : it->second;
        });
        FakeCallee(0x820FFD88u, "StageCopy", true, [this](PPCContext& ctx, uint8_t* base) {
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + ::race_data::stage::kType, stage_type);
        });
        if (views_run) {
            FakeCallee(0x820C9718u, "Vehicle", true, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
            FakeCallee(0x821524F0u, "ClearRolls", true);
        } else {
            FakeCallee(0x821591F0u, "UpdateViews", true);
        }
    }

    // Writes the racer slots into the race object and the car slots.
    void SetRacers(const std::vector<StageRacer>& racers) {
        namespace ro = ::race_object;
        race.Write<uint32_t>(kRaceObject + ro::kRacerCount, static_cast<uint32_t>(racers.size()));
        stage_keys.clear();
        answers.clear();
        for (uint32_t i = 0; i < racers.size(); ++i) {
            const StageRacer& r = racers[i];
            const uint32_t entry = kRaceObject + ro::kEntries + ::racer_entry::kSize * (i + 2);
            race.Write<uint32_t>(kRaceObject + ro::kActive + 4 * i, entry);
            race.Write<uint32_t>(entry + ::racer_entry::kCarEntry, r.key);
            race.Write<uint32_t>(entry + ::racer_entry::kVehicle, r.vehicle);
            const uint32_t slot = kSceneData + ::race_scene_data::CarSlot(r.vehicle);
            race.Write<uint32_t>(slot + ::race_scene_data::car_slot::kModel, r.model);
            race.Write<int32_t>(slot + ::race_scene_data::car_slot::kPoolIndex, r.pool);
            if (r.in_stage) stage_keys.insert(r.key);
            if (r.model != kNoModel) answers[r.model] = r.answer;
        }
    }

    // Calls of one fake, in order.
    std::vector<CalleeCall> CallsOf(const std::string& name) const {
        std::vector<CalleeCall> calls;
        for (const CalleeCall& call : callee_calls)
            if (call.name == name) calls.push_back(call);
        return calls;
    }
    size_t CountOf(const std::string& name) const { return CallsOf(name).size(); }

    std::set<uint32_t> stage_keys;
    std::map<uint32_t, uint32_t> answers;  // model -> CarModel::Update's answer
    uint32_t stage_type = 0;               // the stage copy's word +0
};

}  // namespace waits_test
