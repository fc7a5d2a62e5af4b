// The race world at the race's build and running ticks as the whole race's
// tests and its benchmark make it: the race start's and the race rules'
// registrations recorded, the car audio registration real, the archive's
// lock, the transition show's movie operations and local time recorded, the
// car sound and task functions in the lookup table, the shared sound bank in
// the archive, the movie table as the game core's set-up leaves it, and the
// sound bank names the music load searches with the race music's name equal
// to the one of index `named`.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "car_audio_task/task_functions.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/game_systems.h"
#include "records/race_tasks.h"
#include "records/transition_overlay.h"
#include "support/course_archive.h"
#include "support/race_world.h"

namespace car_audio_task_test {

struct RunningRacePlaces {
    uint32_t movies;      // the three transition movies' records, 0x10000 apart
    uint32_t music_text;  // the race music's name text
    uint32_t named;       // the index of the bank name it equals
};

// `set_text` is the show's SetText fake's behaviour (none: recorded only).
inline void SetUpRunningRace(test_support::race_world::RaceWorld& world, test_support::course::CourseArchive& archive,
                             const RunningRacePlaces& places,
                             test_support::FakeCallees::Behaviour set_text = {}) {
    namespace rt = race_tasks;
    namespace to = transition_overlay;
    namespace ns = game_core::named_sounds;
    namespace g = car_audio_task::g;
    world.QuietBuiltModules();
    world.Fake(rt::fn::kRaceStartRegister, "RaceStart::Register");
    world.Fake(rt::fn::kRaceRulesRegister, "RaceRules::Register");
    world.FakeBody(rt::fn::kCarAudioRegister, "CarAudio::Register",
                   [](PPCContext& ctx, uint8_t* base) { __imp__sub_82177378(ctx, base); });
    world.FakeBody(0x82592670u, "Archive::Lock");
    world.FakeBody(0x825926E8u, "Archive::Unlock");
    for (const auto& [address, name] : std::vector<std::pair<uint32_t, std::string>>{
             {to::fn::kResetPose, "ResetPose"}, {to::fn::kSetChunkLayers, "SetChunkLayers"},
             {to::fn::kShowNode, "ShowNode"}, {to::fn::kHideNode, "HideNode"},
             {to::fn::kStopNamed, "StopNamed"}, {to::fn::kPlayNamed, "PlayNamed"},
             {to::fn::kLoopLast, "LoopLast"}})
        world.FakeBody(address, name);
    world.FakeBody(to::fn::kSetText, "SetText", std::move(set_text));
    world.FakeBody(to::fn::kLocalTime, "LocalTime", [](PPCContext& ctx, uint8_t* base) {
        guest::store_be<uint16_t>(base, static_cast<uint32_t>(ctx.r3) + to::local_time::kMilliseconds, 31);
    });
    for (const auto& [address, function] : kCarSoundFunctions) world.image_.PlaceInLookupTable(address, function);
    for (const auto& [address, function] : kTaskFunctions) world.image_.PlaceInLookupTable(address, function);
    archive.Add(g::kSharedResource, {std::vector<uint8_t>(4096, 0x5A)});
    for (uint32_t i = 0; i < to::kTransitions; ++i)
        world.Write<uint32_t>(to::statics::Movie(i), places.movies + 0x10000u * i);
    world.Write<uint32_t>(to::statics::kMovieCount, to::kTransitions);
    for (uint32_t k = 0; k < ns::kCount; ++k)
        world.image_.WriteText(ns::kNames + ns::kNameStride * k, "bank_" + std::to_string(k));
    world.image_.WriteText(places.music_text, "bank_" + std::to_string(places.named));
    world.Write<uint32_t>(g::Word(g::kMusicNames, 0), places.music_text);
}

}  // namespace car_audio_task_test
