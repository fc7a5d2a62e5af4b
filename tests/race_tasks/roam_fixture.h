// A free-roaming course for the race rules' roaming tick, on the shared race
// world: the race object with n racers (slot i: car entry i, vehicle i, item
// id kItemBase + i), the vehicle table with a rigid body for each car (at a
// point on the flat course, the identity orientation, so that the heading is
// +x), the player's car (vehicle flag 0x01 on slot `player`) holding the
// challenge input, and a RaceProgress record.
//
// The route and race callees are recording fakes, traced by the world:
// TrackRoute::SpecialSection answers `special`, TrackRoute::Link answers
// from `links` (the section itself where none is given, as the route does
// for an empty link), RaceRules::SetUpChallenge answers `challenge_answer`,
// ProgressConditions::EvaluateRecordIfCreated answers `offered` and notes
// the route position word it was handed; the stage list's reset and
// RaceData::SetUpFromItem only record. Vehicle::Get, Vehicle::Identity,
// TrackPosition::Copy, the speed read, cos and the math library run their
// real code.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "race_route_sections.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/vehicle.h"
#include "support/race_image.h"
#include "support/race_world.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82166658);  // RaceRules::UpdateFreeRoam
PPC_FUNC(sub_82293DF0);  // Quaternion::XAxis
PPC_FUNC(sub_822941B0);  // Vec3::Normalize
PPC_FUNC(sub_82294068);  // Vec3::Sub
PPC_FUNC(sub_82294170);  // Vec3::Dot

namespace roam_test {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace rw = test_support::race_world;
namespace race = test_support::race;
using test_support::physics::ConstantSet;

// The callees the tick reaches.
inline constexpr uint32_t kSpecialSection = 0x820F8D38u;
inline constexpr uint32_t kLink = 0x820F89F0u;
inline constexpr uint32_t kSetUpChallenge = 0x821634D8u;
inline constexpr uint32_t kEvaluateOffered = 0x821434A0u;
inline constexpr uint32_t kResetStages = 0x82101900u;
inline constexpr uint32_t kSetUpFromItem = 0x82112DB0u;

// The title words the tick reads, and the speed read's factor, by what they
// mean to the tick (the shared sets name them after their first users).
namespace tw = test_support::physics;
inline constexpr uint32_t kSlowSpeed = tw::course_words::kSlicePointD6;
inline constexpr uint32_t kFlatHeight = tw::kZeroWord;
inline constexpr uint32_t kReach = tw::ai_words::kStuckSpeed;
inline constexpr uint32_t kAngle = tw::roam_words::kChallengeAngle;
inline constexpr uint32_t kDiffUpper = tw::ai_words::kLowestCornerSpeed;
inline constexpr uint32_t kDiffLower = tw::ai_words::kCappedGapAhead;
inline constexpr uint32_t kLeastSpeed = tw::roam_words::kLeastSpeed;
inline constexpr uint32_t kMostSpeed = tw::roam_words::kMostSpeed;
inline constexpr uint32_t kKmhFactor = tw::ai_words::kKmhPerMetrePerSecond;

// Where the course lies (clear of the world's records).
inline constexpr uint32_t kRace = 0x4C000000u;
inline constexpr uint32_t kVehicles = 0x4C100000u;
inline constexpr uint32_t kBodies = 0x4C200000u;  // body i at + 0x400 i
inline constexpr uint32_t kBodyStride = 0x400;
inline constexpr uint32_t kProgress = 0x4C300000u;
inline constexpr uint32_t kModule = 0x4C400000u;  // a module block for direct calls
inline constexpr uint32_t kScratch = 0x4C600000u;  // the fixture's own vectors
inline constexpr uint32_t kItemBase = 300;
inline constexpr int16_t kSection = 5;  // every car's section unless a case moves it

// Race data, save data and vehicle words the tick writes or tests.
inline constexpr uint32_t kRoamTicks = 670416;
inline constexpr uint32_t kSlowTicks = 670420;
inline constexpr uint32_t kSaveRaceKind = 6112;
inline constexpr uint32_t kBlockWord = 6168;
inline constexpr uint32_t kChallengeInput = 0x100;

// The messages the tick posts.
inline constexpr uint32_t kLeave = 8;
inline constexpr uint32_t kStage = 17;
inline constexpr uint32_t kReset = 19;

class RoamCourse {
public:
    // `module`: the rules module the tick is given (its +9624 set to the
    // progress record unless `progress` is 0, when it is left as it is).
    RoamCourse(rw::RaceWorld& world, uint32_t racers, uint32_t module = kModule, uint32_t progress = kProgress)
        : world(world), module_(module) {
        world.Write<uint32_t>(ro::kPointer, kRace);
        world.Write<uint32_t>(vehicles::kTableWord, kVehicles);
        if (progress != 0) world.Write<uint32_t>(module + race_rules_module::kProgress, progress);
        progress_ = world.Read<uint32_t>(module + race_rules_module::kProgress);
        world.Write<uint32_t>(progress_ + race_progress::kChallengeItem, 0x5A5A5A5Au);
        SetRacers(racers);
        for (uint32_t i = 0; i < vehicles::kRecordCount; ++i) {
            world.Write<uint32_t>(kRace + ro::kActive + 4 * i, Entry(i));
            world.Write<int32_t>(Entry(i) + re::kVehicle, int32_t(i));
            world.Write<int32_t>(Entry(i) + re::kCarEntry, int32_t(i));
            world.Write<uint32_t>(race::CarEntry(i) + rd::car_entry::kRacerId, kItemBase + i);
            world.Write<uint32_t>(Vehicle(i) + vehicles::record::kBody, Body(i));
            world.Write<uint32_t>(Vehicle(i) + vehicles::record::kCarFlags, 0);
            world.Write<uint32_t>(Vehicle(i) + kBlockWord, 0);
            SetOrientation(i, {0.0f, 0.0f, 0.0f, 1.0f});
            Put(i, 0.0f, 0.0f);
            SetSection(i, kSection, int16_t(10 + i));
            SetKmh(i, 50.0f);
        }
        SetPlayer(0);
        world.Fake(kSpecialSection, "SpecialSection", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = uint64_t(int64_t(special)); });
        world.Fake(kLink, "Link", [this](PPCContext& ctx, uint8_t*) {
            const int16_t from = int16_t(ctx.r4);
            const auto found = links.find(from);
            const int16_t to = found == links.end() ? from : found->second[uint32_t(ctx.r5) % 12];
            ctx.r3 = uint64_t(int64_t(to));
        });
        world.Fake(kSetUpChallenge, "SetUpChallenge", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = challenge_answer; });
        world.Fake(kEvaluateOffered, "EvaluateOffered", [this](PPCContext& ctx, uint8_t* base) {
            offered_position = PPC_LOAD_U32(uint32_t(ctx.r3));
            ctx.r3 = uint64_t(int64_t(offered));
        });
        world.Fake(kResetStages, "ResetStages");
        world.Fake(kSetUpFromItem, "SetUpFromItem");
    }
    RoamCourse(const RoamCourse&) = delete;
    RoamCourse& operator=(const RoamCourse&) = delete;

    static uint32_t Entry(uint32_t i) { return kRace + ro::kEntries + re::kSize * i; }
    static uint32_t Vehicle(uint32_t i) { return kVehicles + vehicles::kRecordSize * i; }
    static uint32_t Body(uint32_t i) { return kBodies + kBodyStride * i; }
    static uint32_t Track(uint32_t i) { return Vehicle(i) + vehicles::record::kTrackPosition; }

    void SetRacers(uint32_t n) const { world.Write<uint32_t>(kRace + ro::kRacerCount, n); }
    // The first-player flag on slot p's vehicle only, and its challenge input held.
    void SetPlayer(uint32_t p) const {
        for (uint32_t i = 0; i < vehicles::kRecordCount; ++i) SetFlags(i, i == p ? 0x1u : 0x0u);
        SetInput(p, true);
    }
    void SetFlags(uint32_t i, uint32_t flags) const { world.Write<uint32_t>(Vehicle(i) + vehicles::record::kCarFlags, flags); }
    void SetInput(uint32_t vehicle, bool held) const {
        world.Write<uint32_t>(race::CarInput(vehicle), held ? 0x00004100u : 0x00004000u);
    }
    // The body's position (y left to the case: the tick flattens it).
    void Put(uint32_t i, float x, float z, float y = 0.0f) const {
        world.Write<float>(Body(i) + 208, x);
        world.Write<float>(Body(i) + 212, y);
        world.Write<float>(Body(i) + 216, z);
    }
    void SetOrientation(uint32_t i, std::array<float, 4> q) const {
        for (uint32_t k = 0; k < 4; ++k) world.Write<float>(Body(i) + 80 + 4 * k, q[k]);
    }
    void SetSection(uint32_t i, int16_t section, int16_t offset = 0) const {
        world.Write<int16_t>(Track(i) + 4, section);
        world.Write<int16_t>(Track(i) + 6, offset);
    }
    // A speed whose km/h reading (the speed word times the factor word, in
    // single precision) is exactly `kmh`: a case names only speeds the
    // factor can give.
    void SetKmh(uint32_t i, float kmh) const {
        const float factor = world.Read<float>(kKmhFactor);
        const float first = kmh / factor;
        float up = first, down = first;
        for (int step = 0; step < 64; ++step, up = std::nextafter(up, INFINITY), down = std::nextafter(down, -INFINITY)) {
            for (const float ms : {up, down}) {
                if (ms * factor == kmh) {
                    world.Write<float>(Vehicle(i) + 48, ms);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no speed word reads " << kmh << " km/h";
    }
    void WriteFloat(uint32_t address, float value) const { world.Write<float>(address, value); }
    void WriteAngle(double radians) const { world.Write<uint64_t>(kAngle, std::bit_cast<uint64_t>(radians)); }

    // One roaming tick from a fresh context: r3 = the module, r4 = the queue.
    PPCContext Tick() const { return world.Call(&sub_82166658, {module_, world.Messages()}); }

    // The dot of slot i's direction from the player (slot 0) with the
    // player's heading, as the tick forms it: both flattened to the flat
    // height, through the math library's own calls (in scratch words).
    double DotOfRival(uint32_t i) const {
        constexpr uint32_t heading = kScratch, player = kScratch + 16, rival = kScratch + 32, difference = kScratch + 48;
        const float flat = world.Read<float>(kFlatHeight);
        for (const auto& [to, from] : {std::pair{player, Body(0)}, std::pair{rival, Body(i)}}) {
            world.Write<float>(to + 0, world.Read<float>(from + 208));
            world.Write<float>(to + 4, flat);
            world.Write<float>(to + 8, world.Read<float>(from + 216));
        }
        world.Call(&sub_82293DF0, {heading, Body(0) + 80});
        world.Write<float>(heading + 4, flat);
        world.Call(&sub_822941B0, {heading, heading});
        world.Call(&sub_82294068, {difference, rival, player});
        world.Call(&sub_822941B0, {difference, difference});
        return world.Call(&sub_82294170, {difference, heading}).f1;
    }
    uint32_t ChallengeItem() const { return world.Read<uint32_t>(progress_ + race_progress::kChallengeItem); }
    uint32_t RaceWord(uint32_t offset) const { return world.Read<uint32_t>(race::RaceField(offset)); }

    rw::RaceWorld& world;
    int32_t special = -1;
    std::map<int16_t, std::array<int16_t, 12>> links;
    uint32_t challenge_answer = 1;
    int32_t offered = -1;
    std::optional<uint32_t> offered_position;

private:
    uint32_t module_;
    uint32_t progress_ = 0;
};

}  // namespace roam_test
