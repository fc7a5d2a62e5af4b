// The car audio task's translated handlers and steps by guest address, for
// suites whose bare image has no function table: the message delivery and
// the task's own calls by address reach them once each is placed in the
// image's lookup table.
#pragma once

#include <cstdint>
#include <utility>

#include "qel_pch.h"
#include "records/car_audio_task.h"

namespace car_audio_task_test {

inline constexpr std::pair<uint32_t, PPCFunc*> kTaskFunctions[] = {
    {car_audio_task::fn::kSetUpRace, &__imp__sub_82176618},
    {car_audio_task::fn::kTickRaceCars, &__imp__sub_821767A8},
    {car_audio_task::fn::kPauseAll, &__imp__sub_82175AE8},
    {car_audio_task::fn::kPauseCars, &__imp__sub_82175C00},
    {car_audio_task::fn::kStopCarsAndFade, &__imp__sub_82175CA0},
    {car_audio_task::fn::kStartCarsAndFade, &__imp__sub_821770C0},
    {car_audio_task::fn::kFadeOnMessage26, &__imp__sub_82176968},
    {car_audio_task::fn::kTickState23, &__imp__sub_821769D0},
    {car_audio_task::fn::kDropGain, &__imp__sub_82176BA0},
    {car_audio_task::fn::kTickPlayerMusic, &__imp__sub_82176C10},
    {car_audio_task::fn::kBackToRaceMusic, &__imp__sub_82176E60},
    {car_audio_task::fn::kStopCarsForRequest, &__imp__sub_82176EC8},
    {car_audio_task::fn::kTickEnd, &__imp__sub_82175A40},
    {car_audio_task::fn::kRelease, &__imp__sub_821772D8},
    {car_audio_task::fn::kNothing, &__imp__sub_82106540},
    {car_audio_task::fn::kResumeAll, &__imp__sub_82175B80},
    {car_audio_task::fn::kResumeCars, &__imp__sub_82175C58},
    {car_audio_task::fn::kResetPhase, &__imp__sub_82175CF8},
    {car_audio_task::fn::kTickRequestedMusic, &__imp__sub_82176F28},
    {car_audio_task::fn::kResetPhase17, &__imp__sub_82175D20},
    {car_audio_task::fn::kTickState10, &__imp__sub_82177130},
    {car_audio_task::fn::kStopCars, &__imp__sub_82175D48},
    {car_audio_task::fn::kClassifyPlayerCar, &__imp__sub_821764F0},
    {car_audio_task::fn::kStartCars, &__imp__sub_82176188},
    {car_audio_task::fn::kUpdateCars, &__imp__sub_82175F20},
    {car_audio_task::fn::kOnSharedBankLoaded, &__imp__sub_82175ED0},
    {car_audio_task::fn::kOnCarBankLoaded, &__imp__sub_82175EE0},
};

// The car sound units, the allocators and the bank load by name that the
// task reaches by address, for a race built in such an image.
inline constexpr std::pair<uint32_t, PPCFunc*> kCarSoundFunctions[] = {
    {0x825A6940u, &sub_825A6940},  // operator new[]
    {0x825A6880u, &sub_825A6880},  // operator new
    {0x8245A7C8u, &sub_8245A7C8},  // the submix voice's creation
    {0x821063B0u, &sub_821063B0},  // Sounds::LoadBankByName
    {car_audio_task::fn::kCarSoundStop, &sub_8210E218},
    {car_audio_task::fn::kCarSoundStart, &sub_8210E030},
    {car_audio_task::fn::kCarSoundPause, &sub_8210E2B8},
    {car_audio_task::fn::kCarSoundResume, &sub_8210E350},
    {car_audio_task::fn::kCarSoundSetEngineSet, &sub_8210CB48},
    {car_audio_task::fn::kCarSoundUpdate, &sub_82110048},
    {car_audio_task::fn::kCarSoundsStopAll, &sub_8210F7C8},
    {car_audio_task::fn::kCarSoundsRelease, &sub_8210F750},
    {0x8210C9D8u, &sub_8210C9D8},  // WaveBank::Init
    {0x8210D320u, &sub_8210D320},  // VoicePool::StopAll
    {0x8210D410u, &sub_8210D410},  // EngineLayer::Start
    {0x8210CE38u, &sub_8210CE38},  // VoicePool::AddWave
};

}  // namespace car_audio_task_test
