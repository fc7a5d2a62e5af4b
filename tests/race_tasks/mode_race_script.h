// A scripted race for the race mode's suite: the race world with the nine
// modules built, a race progress record with four racers on a straight
// chain of route sections (A -> B -> C, 20 units each: ten slices two units
// apart), every progress rule bit set, and a script that puts racer i at
// distance v_i x t along the chain before tick t. Checkpoint 1 is B's first
// slice (20 units), the goal C's slice 5 (50 units).
//
// TrackRoute::PathDistance answers the chain's distance between two
// positions, RaceSetups::Lookup copies the race's set-up entry and
// AiDrivers::ClearAll records its call (stand-ins of the mode suite).
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "clock_fixture.h"
#include "energy_fixture.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/race_progress.h"
#include "records/race_start.h"
#include "records/vehicle.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82151D20);  // Race::BuildTasks
PPC_FUNC(sub_82151EF0);  // Race::Tick
PPC_FUNC(sub_82101760);  // RaceTime::FromTicks
PPC_FUNC(sub_82101700);  // RaceTime::FromMs
PPC_FUNC(sub_82167610);  // RaceRules::UpdateProgress

namespace mode_race {

namespace rp = race_progress;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;
using test_support::race_world::RaceWorld;

inline constexpr uint32_t kProgress = energy_test::kProgress;
inline constexpr uint32_t kVehicles = energy_test::kVehicles;
inline constexpr uint32_t kEntries = energy_test::kEntries;
inline constexpr uint32_t kObjects = energy_test::kObjects;
inline constexpr uint32_t kTables = energy_test::kTables;
inline constexpr uint32_t kItems = energy_test::kItems;

inline constexpr float kSectionLength = 20.0f;
inline constexpr float kSliceSpacing = 2.0f;
inline constexpr float kCheckpointDistance = 20.0f;  // B slice 0
inline constexpr float kGoalDistance = 50.0f;        // C slice 5
inline constexpr uint32_t kMaxTicks = 200;

inline constexpr uint32_t kTransitionShow = 0x822478D0u;
inline constexpr uint32_t kTransitionUpdate = 0x82247898u;
inline constexpr uint32_t kLeaderboardsTick = 0x82293460u;
inline constexpr uint32_t kRaceEnd = 0x821644D8u;     // RaceRules::OnRaceEnd
inline constexpr uint32_t kPathDistance = 0x820FA9D0u;
inline constexpr uint32_t kLookupSetup = 0x820FFF50u;
inline constexpr uint32_t kClearAi = 0x8213A140u;
inline constexpr uint32_t kUpdateProgress = 0x82167610u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kVehiclePosition = clock_test::kVehiclePosition;
inline constexpr uint32_t kVehiclePastSlice = clock_test::kVehiclePastSlice;

// The script: racer i at v_i x t (exact in single precision); every racer
// reaches B before it could pass C within one tick (v < 20).
struct RaceScript {
    std::array<float, 4> speeds{2.75f, 2.5f, 2.25f, 1.75f};

    float DistanceAt(uint32_t i, uint32_t t) const { return speeds[i] * static_cast<float>(t); }
    uint32_t FirstTickAt(uint32_t i, float distance) const {
        uint32_t t = 0;
        while (DistanceAt(i, t) < distance) ++t;
        return t;
    }
    uint32_t GoalTick(uint32_t i) const { return FirstTickAt(i, kGoalDistance); }
    uint32_t SplitTick(uint32_t i) const { return FirstTickAt(i, kCheckpointDistance); }
    std::vector<uint32_t> PlacesAt(uint32_t t) const {
        std::vector<uint32_t> places(4, 0);
        for (uint32_t i = 0; i < 4; ++i)
            for (uint32_t j = 0; j < 4; ++j)
                if (DistanceAt(j, t) > DistanceAt(i, t)) ++places[i];
        return places;
    }
};

class ScriptedRace {
public:
    // `progress` is where the race rules' registration creates the progress
    // record (kProgress unless a test places it elsewhere, such as across
    // the top of guest memory).
    explicit ScriptedRace(ConstantSet constants = ConstantSet::kPlausible, uint32_t progress = kProgress)
        : constants_(constants), progress_(progress), world_({.constants = constants}) {
        world_.QuietBuiltModules();
        world_.Fake(kTransitionShow, "Transition::Show");
        world_.Fake(kTransitionUpdate, "Transition::Update");
        world_.Fake(kLeaderboardsTick, "Leaderboards::Tick");
        world_.Fake(kRaceEnd, "RaceRules::OnRaceEnd");
        world_.FakeBody(kClearAi, "AiDrivers::ClearAll");
        world_.FakeBody(kPathDistance, "TrackRoute::PathDistance", [](PPCContext& ctx, uint8_t*) {
            // A straight chain: sections in path order, from r4 to r5.
            const auto section = [](uint64_t pair) { return static_cast<float>(static_cast<int16_t>(pair >> 16)); };
            const auto slice = [](uint64_t pair) { return static_cast<float>(static_cast<int16_t>(pair & 0xFFFF)); };
            ctx.f1 = static_cast<float>(kSectionLength * (section(ctx.r5) - section(ctx.r4)) +
                                        kSliceSpacing * (slice(ctx.r5) - slice(ctx.r4)));
        });
        world_.FakeBody(kLookupSetup, "RaceSetups::Lookup", [](PPCContext& ctx, uint8_t* base) {
            const uint32_t entry[5] = {clock_test::Pack(clock_test::A, 0), clock_test::Pack(clock_test::B, 0),
                                       0xFFFFFFFFu, 0xFFFFFFFFu, clock_test::Pack(clock_test::C, 5)};
            for (uint32_t w = 0; w < 46; ++w)
                guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 4 * w, w < 5 ? entry[w] : 0u);
        });
        // The race rules' registration creates its progress record here.
        world_.Fake(kOperatorNew, "operator new", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = progress_; });
        world_.Call(&sub_82151D20, {world_.mode()});
        world_.ClearTrace();
        // The handlers the pump calls through their delegates reach the
        // translated functions (a test image has no lookup table of its own).
        world_.fakes_.Bind(kUpdateProgress, [](PPCContext& ctx, uint8_t* base) { sub_82167610(ctx, base); });

        clock_test::WriteRoute(world_.image_, clock_test::ShapeSections());
        SetUpProgress();
        world_.SetState(race_tasks::kRaceStart, race_start::state::kRacing);
        world_.SetState(race_tasks::kRaceRules, 23);
        world_.NoteStates();
    }

    const RaceScript& script() const { return script_; }
    RaceWorld& world() { return world_; }

    // Moves every racer to its place at tick t.
    void Place(uint32_t t) const {
        for (uint32_t i = 0; i < 4; ++i) {
            const Position p = PositionAt(i, t);
            world_.Write<int16_t>(Vehicle(i) + kVehiclePosition, p.section);
            world_.Write<int16_t>(Vehicle(i) + kVehiclePosition + 2, p.slice);
            world_.Write<float>(Vehicle(i) + kVehiclePastSlice, p.past);
        }
    }
    // Every racer back to full energy (a long run of ticks drains trailers).
    void RefillEnergy() const {
        for (uint32_t i = 0; i < 4; ++i) Write(Racer(i) + racer_progress::kEnergy, racer_progress::kFullEnergy);
    }
    // Moves every racer to its place at tick t, then ticks the race mode.
    void Step(uint32_t t) {
        Place(t);
        world_.Tick();
    }
    // Ticks until the rules leave the racing state; the number of ticks.
    uint32_t RunToEnd() {
        uint32_t t = 0;
        while (RulesState() == 23 && t < kMaxTicks) Step(++t);
        return t;
    }

    // The same race on another copy of the world's memory (base), from ctx:
    // Race::Tick called straight, the script writing into that copy. Returns
    // the number of ticks.
    uint32_t RunToEndOn(PPCContext& ctx, uint8_t* base) const {
        const uint32_t rules_state = world_.At(race_tasks::StateWord(race_tasks::kRaceRules));
        uint32_t t = 0;
        while (guest::load_be<uint32_t>(base, rules_state) == 23 && t < kMaxTicks) {
            ++t;
            for (uint32_t i = 0; i < 4; ++i) {
                const Position p = PositionAt(i, t);
                guest::store_be<uint16_t>(base, Vehicle(i) + kVehiclePosition, static_cast<uint16_t>(p.section));
                guest::store_be<uint16_t>(base, Vehicle(i) + kVehiclePosition + 2, static_cast<uint16_t>(p.slice));
                guest::store_be<uint32_t>(base, Vehicle(i) + kVehiclePastSlice, std::bit_cast<uint32_t>(p.past));
            }
            const uint64_t sp = ctx.r1;
            ctx.r3 = test_support::race_world::kResult;
            ctx.r4 = world_.mode();
            ctx.lr = test_support::race::kReturnAddress;
            sub_82151EF0(ctx, base);
            EXPECT_EQ(ctx.r1, sp) << "Race::Tick leaves the stack as it found it";
        }
        return t;
    }

    std::pair<uint32_t, uint32_t> Outcome() const {
        return {Read(progress_ + rp::kOutcome), Read(progress_ + rp::kOutcomeParameter)};
    }
    std::vector<uint32_t> EndMessages() const {
        std::vector<uint32_t> ids;
        for (uint32_t id : world_.DeliveredIds())
            if (id != race_tasks::message::kUpdate && id != race_tasks::message::kDraw) ids.push_back(id);
        return ids;
    }
    uint32_t RaceEndCalls() const { return Calls("RaceRules::OnRaceEnd"); }
    uint32_t Calls(const std::string& name) const {
        uint32_t n = 0;
        for (const std::string& c : world_.CallNames()) n += c == name;
        return n;
    }
    uint32_t RulesState() const { return world_.State(race_tasks::kRaceRules); }
    uint32_t ProgressTicks() const { return Read(progress_ + rp::kProgressTicks); }
    uint32_t Ticks(uint32_t i) const { return Read(Racer(i) + racer_progress::kTicks); }
    float Distance(uint32_t i) const { return world_.Read<float>(Racer(i) + racer_progress::kDistanceCovered); }
    std::vector<uint32_t> Places() const {
        std::vector<uint32_t> places;
        for (uint32_t i = 0; i < 4; ++i) places.push_back(Read(Racer(i) + racer_progress::kPlace));
        return places;
    }
    uint32_t SplitCount(uint32_t i) const { return Read(Lap(i) + lap_record::kSplitCount); }
    uint32_t Split(uint32_t i) const { return Read(Lap(i) + lap_record::kSplits); }
    uint32_t RaceTime(uint32_t i) const { return Read(Racer(i) + racer_progress::kRaceTime); }

    // The race time of tick t as the clock counts it.
    uint32_t TickTime(uint32_t t) const { return static_cast<uint32_t>(world_.Call(&sub_82101760, {t}).r3); }
    // The race time of tick t corrected to the crossing: the time the car
    // needed for the distance it was past its slice, at its speed.
    uint32_t ExpectedCrossing(uint32_t i, uint32_t t) {
        const float d = Speed(i) * K(0x820029ECu);
        const float past = Past(i, t);
        const float f = past / d;
        const float x = (K(0x82000A30u) - f) * K(0x826193A4u);
        const float y = K(0x82001BDCu) * x;
        const int32_t c = static_cast<int32_t>(std::trunc(y));
        const uint32_t packed = TickTime(t);
        return static_cast<uint32_t>(world_.Call(&sub_82101700, {static_cast<uint32_t>(Ms(packed) - c)}).r3);
    }

private:
    uint32_t Racer(uint32_t i) const { return progress_ + rp::Racer(i); }
    uint32_t Slot(uint32_t i) const { return progress_ + rp::Slot(i); }
    static uint32_t Vehicle(uint32_t i) { return kVehicles + vehicles::kRecordSize * i; }
    static uint32_t Entry(uint32_t i) { return kEntries + racer_entry::kSize * i; }
    uint32_t Lap(uint32_t i) const { return Racer(i) + racer_progress::LapRecord(0); }
    uint32_t Read(uint32_t address) const { return world_.Read<uint32_t>(address); }
    void Write(uint32_t address, uint32_t value) const { world_.Write<uint32_t>(address, value); }
    float K(uint32_t address) const { return TitleK(address, constants_); }
    float Speed(uint32_t i) const { return world_.Read<float>(Vehicle(i) + 48); }
    float Past(uint32_t i, uint32_t t) const {
        const float distance = script_.DistanceAt(i, t);
        const float section = std::floor(distance / kSectionLength);
        const float slice = std::floor((distance - section * kSectionLength) / kSliceSpacing);
        return distance - section * kSectionLength - slice * kSliceSpacing;
    }
    static int64_t Ms(uint32_t packed) {
        const int64_t magnitude = ((packed >> 16) & 0x7FFF) * 60000 + ((packed >> 10) & 0x3F) * 1000 + (packed & 0x3FF);
        return (packed & 0x80000000u) ? -magnitude : magnitude;
    }

    struct Position {
        int16_t section, slice;
        float past;
    };
    Position PositionAt(uint32_t i, uint32_t t) const {
        const float distance = script_.DistanceAt(i, t);
        const float section = std::floor(distance / kSectionLength);
        const float slice = std::floor((distance - section * kSectionLength) / kSliceSpacing);
        return {static_cast<int16_t>(section), static_cast<int16_t>(slice), Past(i, t)};
    }
    void SetUpProgress() const {
        for (uint32_t a = 0; a < rp::kSize; a += 4) Write(progress_ + a, 0);
        Write(race_tasks::kRaceProgressWord, progress_);
        Write(world_.At(race_tasks::kRaceRules) + race_rules_module::kProgress, progress_);
        Write(vehicles::kTableWord, kVehicles);
        Write(data_tables::kTablesWord, kTables);
        Write(kTables + data_tables::kItems, kItems);
        for (uint32_t w = 0; w < rp::kChallengeListWords; ++w) Write(progress_ + 4 * w, 0xFFFFFFFFu);
        Write(progress_ + rp::kChallengeItem, 0xFFFFFFFFu);
        Write(progress_ + rp::kRacerCount, 4);
        Write(progress_ + rp::kGoalPosition, clock_test::Pack(clock_test::C, 5));
        Write(progress_ + rp::kStartPosition, clock_test::Pack(clock_test::A, 0));
        world_.Write<float>(progress_ + rp::kRaceDistance, kGoalDistance);
        world_.Write<float>(progress_ + rp::kCheckpointDistances + 4, kCheckpointDistance);
        world_.Write<int16_t>(progress_ + rp::kCoursePath, clock_test::A);
        Write(progress_ + rp::kCoursePathLength, 1);
        world_.Write<int16_t>(progress_ + rp::kSetupSections, clock_test::A);
        world_.Write<int16_t>(progress_ + rp::kSetupSections + 2, clock_test::B);
        world_.Write<int16_t>(progress_ + rp::kSetupSections + 4, clock_test::C);
        Write(progress_ + rp::kSetupSectionsLength, 3);
        Write(progress_ + rp::kRuleFlagsA, rp::rule_a::kDrainTrailers | rp::rule_a::kCheckRivalEnergy | rp::rule_a::kRankRacers);
        Write(progress_ + rp::kRuleFlagsB, rp::rule_b::kCountRacerTime | rp::rule_b::kCheckSplit | rp::rule_b::kCountHitsA |
                                               rp::rule_b::kCountHitsB | rp::rule_b::kCountHitsC | rp::rule_b::kCheckGoal |
                                               rp::rule_b::kCheckContacts);
        for (uint32_t i = 0; i < 4; ++i) {
            Write(Slot(i) + racer_slot::kRaceEntry, Entry(i));
            Write(Slot(i) + racer_slot::kLevel, 2);
            world_.Write<int16_t>(Slot(i) + racer_slot::kSectionPath, clock_test::A);
            Write(Slot(i) + racer_slot::kSectionPathLength, 1);
            Write(Slot(i) + racer_slot::kStartPosition, clock_test::Pack(clock_test::A, 0));
            Write(Entry(i) + racer_entry::kFlags, i == 0 ? 0x04u : 0u);
            Write(Entry(i) + racer_entry::kVehicle, i);
            Write(Vehicle(i) + vehicles::record::kCarFlags, i == 0 ? 0x1u : 0u);
            Write(Vehicle(i) + vehicles::record::kCollisionObject, kObjects + 256 * i);
            Write(kObjects + 256 * i + 240, 0);
            world_.Write<float>(Vehicle(i) + 48, script_.speeds[i] / K(0x820029ECu));
            Write(Racer(i) + racer_progress::kItemId, 0xFFFFFFFFu);
            Write(Racer(i) + racer_progress::kEnergy, racer_progress::kFullEnergy);
            Write(Racer(i) + racer_progress::kStartEnergy, racer_progress::kFullEnergy);
        }
    }

    ConstantSet constants_;
    uint32_t progress_;
    RaceScript script_;
    RaceWorld world_;
};

}  // namespace mode_race
