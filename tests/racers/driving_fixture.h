// The racers' driving handlers and loops as their tests meet them: the race
// flow image (race data, race object with its active racers, seven vehicle
// records) with every vehicle's stage byte set to a pattern a clear must
// overwrite, the current stage's racers and the main entries their ids name,
// and recording fakes for the callees the handlers reach.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_object.h"
#include "records/racer_driving.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_flow_image.h"
#include "support/race_image.h"

namespace driving_test {

using test_support::FakeCallees;
using test_support::GuestImage;
namespace tf = test_support::race_flow;
namespace race = test_support::race;

// The byte every vehicle's stage byte holds before a handler runs.
inline constexpr uint8_t kStageBytePattern = 0xA5;

// The course collision object's address in the fixture.
inline constexpr uint32_t kCourseCollision = 0x4A000000u;

// The vehicle index of an entry that holds none.
inline constexpr uint32_t kNoVehicle = 0xFFFFFFFFu;

// A main entry beyond the active ones: its racer id and vehicle index.
struct MainEntry {
    uint32_t id;
    uint32_t vehicle = kNoVehicle;
};

struct DrivingOptions {
    std::vector<tf::Racer> racers;   // active slots 0, 1, ...: entries 0, 1, ... (their car_entry is the id)
    std::vector<MainEntry> others;   // main entries after the active ones
    uint32_t origin = 1;             // race data +670,448
    uint32_t race_mode = 0;          // race data +670,452
    uint32_t stage_type = 0;
    std::vector<uint32_t> stage_ids;           // the current stage's slots 0.. (at most four)
    std::optional<uint32_t> stage_count;       // the stage's racer count word, else the number of ids
};

inline GuestImage MakeDrivingImage(const DrivingOptions& options) {
    namespace rd = race_data;
    GuestImage image = tf::MakeRaceFlowImage(
        {.racers = options.racers, .origin = options.origin, .stage_type = options.stage_type});
    image.Write<uint32_t>(race::RaceField(rd::kRaceMode), options.race_mode);
    for (uint32_t v = 0; v < 7; ++v) image.Write<uint8_t>(tf::Vehicle(v) + race_flow::vehicle::kStageByte, kStageBytePattern);
    uint32_t n = static_cast<uint32_t>(options.racers.size());
    for (const MainEntry& other : options.others) {
        image.Write<uint32_t>(tf::RacerEntry(n) + racer_entry::kFlags, 0);
        image.Write<uint32_t>(tf::RacerEntry(n) + racer_entry::kVehicle, other.vehicle);
        image.Write<uint32_t>(tf::RacerEntry(n) + racer_entry::kCarEntry, other.id);
        ++n;
    }
    image.Write<uint32_t>(tf::kRaceObject + race_object::kMainCount, n);
    for (uint32_t s = 0; s < rd::stage::kSlotCount; ++s) {
        const uint32_t id = s < options.stage_ids.size() ? options.stage_ids[s] : rd::stage::kEmptyId;
        image.Write<uint32_t>(race::Stage(0) + rd::stage::kSlots + rd::stage::kSlotSize * s, id);
    }
    image.Write<uint32_t>(race::Stage(0) + rd::stage::kRacerCount,
                          options.stage_count.value_or(static_cast<uint32_t>(options.stage_ids.size())));
    image.Write<uint32_t>(racer_driving::kCourseCollisionWord, kCourseCollision);
    return image;
}

inline uint8_t StageByte(const GuestImage& image, uint32_t vehicle) {
    return image.Read<uint8_t>(tf::Vehicle(vehicle) + race_flow::vehicle::kStageByte);
}

// Race::FindRacerEntry as the race object defines it: the first main entry
// (0 up to the main count) whose car entry index is r3, else 0. Bound as the
// body of its stand-in; records the ids asked and runs `after` on each.
class FakeFindRacerEntry {
public:
    FakeFindRacerEntry(FakeCallees& fakes, std::function<void(uint8_t* base, uint32_t id)> after = {})
        : after_(std::move(after)) {
        fakes.BindBody(racer_driving::callee::kFindRacerEntry, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t id = static_cast<uint32_t>(ctx.r3);
            asked_.push_back(id);
            const uint32_t race = guest::load_be<uint32_t>(base, race_object::kPointer);
            const uint32_t count = guest::load_be<uint32_t>(base, race + race_object::kMainCount);
            ctx.r3 = 0;
            for (uint32_t n = 0; n < count; ++n) {
                const uint32_t entry = race + race_object::kEntries + racer_entry::kSize * n;
                if (guest::load_be<uint32_t>(base, entry + racer_entry::kCarEntry) == id) {
                    ctx.r3 = entry;
                    break;
                }
            }
            if (after_) after_(base, id);
        });
    }
    const std::vector<uint32_t>& Asked() const { return asked_; }

private:
    std::function<void(uint8_t*, uint32_t)> after_;
    std::vector<uint32_t> asked_;
};

}  // namespace driving_test
