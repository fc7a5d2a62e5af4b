// Translated functions: the car audio task's cars and music. StartCars binds
// every car whose banks have loaded to its views and starts its sounds;
// UpdateCars restarts single cars whose banks were requested again, updates
// the others and pauses them while a notice shows; the music sequence fades
// the music category, stops cue 0 of bank slot 2, releases the bank, waits
// for the slot, loads the next bank and plays its cue 0, one step per tick.
//
// The shared bank's and the cars' loaded words are written on the archive's
// streaming thread and read here with acquire loads. Return addresses the
// title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "base/log.h"
#include "car_audio_steps.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/car_sounds.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "title_word_loads.h"

PPC_FUNC(sub_825A71D0);  // memset
PPC_FUNC(sub_8210C9D8);  // WaveBank::Init
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_825A9BB8);  // rand
PPC_FUNC(sub_821705F8);  // Race::RacerCount
PPC_FUNC(sub_82105620);  // SaveData::Of
PPC_FUNC(sub_820FFE58);  // RacerRecords::At

namespace ca = car_audio_task;
namespace g = car_audio_task::g;
namespace fl = car_audio_task::flag;
namespace st = car_audio_steps;

using namespace ppc_ops;
using car_audio_steps::CallAt;
using title_word_loads::LoadWord;

namespace car_audio_1471 {

constexpr uint32_t kFrame = 144, kSaved = 5;
constexpr uint32_t kDayWord = 6100;       // the save record's day word
constexpr uint32_t kLastRecordWord = 3924;
constexpr uint32_t kRaceMode6Choice = 7;  // race data +670452 for the first player music

// Car i's record (r30 the array).
uint32_t CarRecord(PPCContext& ctx, uint32_t i) { return ::car_sounds::Record(U32(ctx.r30), i); }

// Binds car i: its sounds stopped, its two views cleared and filled from its
// blocks, its record started and given its engine set, vehicle and factor;
// its restart word cleared. The shared view is filled first when `shared`.
void BindCar(PPCContext& ctx, uint8_t* base, uint32_t i, bool shared, uint32_t site) {
    const uint32_t record = CarRecord(ctx, i);
    ctx.r3 = record;
    CallAt(ctx, base, ca::fn::kCarSoundStop, site);                           // bl CarSound::Stop
    if (shared) {
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + ca::kSharedBlock);               // lwz r4,9632(r31)
        ctx.r3 = U32(ctx.r31 + ca::kSharedView);                              // addi r3,r31,9608
        Call(ctx, base, &sub_8210C9D8, site + 0x10);                          // bl WaveBank::Init
    }
    for (const uint32_t view : {g::Layer1View(i), g::Layer0View(i)}) {
        ctx.r5 = g::kViewBytes;                                               // li r5,24
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = PPC_LOAD_U32(view);                                          // lwz r3,0(r27)
        Call(ctx, base, &sub_825A71D0, site + 0x20);                          // bl memset
    }
    ctx.r4 = PPC_LOAD_U32(g::Word(g::kLayer0Blocks, i));                      // lwz r4,0(r26)
    ctx.r3 = PPC_LOAD_U32(g::Layer0View(i));                                  // lwz r3,4(r27)
    Call(ctx, base, &sub_8210C9D8, site + 0x38);                              // bl WaveBank::Init
    ctx.r4 = PPC_LOAD_U32(g::Word(g::kLayer1Blocks, i));                      // lwz r4,0(r25)
    ctx.r3 = PPC_LOAD_U32(g::Layer1View(i));                                  // lwz r3,0(r27)
    Call(ctx, base, &sub_8210C9D8, site + 0x44);                              // bl WaveBank::Init
    ctx.r5 = U32(ctx.r31 + ca::kSharedView);                                  // addi r5,r31,9608
    ctx.r4 = g::Layer1View(i);                                                // mr r4,r27
    ctx.r3 = record;
    CallAt(ctx, base, ca::fn::kCarSoundStart, site + 0x50);                   // bl CarSound::Start
    ctx.r5 = PPC_LOAD_U32(g::Word(g::kEngineSetColumns, i));
    ctx.r4 = PPC_LOAD_U32(g::Word(g::kEngineSetRows, i));
    ctx.r3 = record;
    CallAt(ctx, base, ca::fn::kCarSoundSetEngineSet, site + 0x60);            // bl CarSound::SetEngineSet
    PPC_STORE_U32(record + ::car_sounds::record::kEngineFactor, LoadWord(ctx, base, ca::words::kOne));
    ctx.r3 = i;                                                               // mr r3,r29
    Call(ctx, base, &sub_820C0468, site + 0x74);                              // bl Vehicle::Get
    PPC_STORE_U32(record + ::car_sounds::record::kVehicle, U32(ctx.r3));      // stw r3,400(r28)
    PPC_STORE_U32(g::Word(g::kRestart, i), 0);                                // stw r24,0(r23)
}

// Whether car i can be bound: its two views exist (qel-fix below).
bool HasViews(uint8_t* base, uint32_t i) {
    return PPC_LOAD_U32(g::Layer1View(i)) != 0 && PPC_LOAD_U32(g::Layer0View(i)) != 0;
}

// The bank load into slot 2: Sounds::LoadBankByName(slot word, name, flag
// byte 0).
void LoadMusic(PPCContext& ctx, uint8_t* base, uint32_t name, uint32_t site) {
    ctx.r5 = U32(ctx.r1) + st::kArgs + 12;
    PPC_STORE_U8(U32(ctx.r5), 0);                                             // stb r30,92(r1)
    ctx.r4 = name;
    ctx.r3 = st::FrameWord(ctx, base, 8, ca::kMusicSlot);                     // li r11,2; stw r11,88(r1)
    CallAt(ctx, base, ca::fn::kLoadBankByName, site);                         // bl Sounds::LoadBankByName
}
uint32_t MusicName(uint8_t* base, uint32_t n) { return PPC_LOAD_U32(g::Word(g::kMusicNames, n)); }

enum class Load { kRace, kPlayer, kRequested };

// One pass of the music sequence (module in r31); `load` is step 4's bank
// and `play` whether step 6 may start the cue.
void MusicSequence(PPCContext& ctx, uint8_t* base, Load load, bool play, uint32_t site) {
    if ((st::Flags(ctx, base) & fl::kFading) != 0) {
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82175908, site);                                 // bl CarAudioTask::FadeMusicStep
        if ((U32(ctx.r3) & 0xFF) == 0) return;
        st::MusicSlot(ctx, base, ca::slot::kStopCue, true, site + 0x20);      // the object's slot 13
        st::SetFlags(ctx, base, (st::Flags(ctx, base) & ~fl::kFading) | fl::kWaitCueStopped);
    }
    if ((st::Flags(ctx, base) & fl::kWaitCueStopped) != 0) {
        if (!st::LoadSoundObject(ctx, base)) return;
        if ((st::MusicSlot(ctx, base, ca::slot::kIsCuePlaying, true, site + 0x40) & 0xFF) != 0) return;
        st::MusicSlot(ctx, base, ca::slot::kReleaseBank, false, site + 0x60);
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_821759C8, site + 0x70);                          // bl CarAudioTask::RestoreMusicVolume
        st::RestoreCarsGain(ctx, base);
        st::SetFlags(ctx, base, (st::Flags(ctx, base) & ~fl::kWaitCueStopped) | fl::kWaitSlotEmpty);
    }
    if ((st::Flags(ctx, base) & fl::kWaitSlotEmpty) != 0) {
        if (!st::LoadSoundObject(ctx, base)) return;
        if ((st::MusicSlot(ctx, base, ca::slot::kIsBankSlotEmpty, false, site + 0x90) & 0xFF) == 0) return;
        st::SetFlags(ctx, base, (st::Flags(ctx, base) & ~fl::kWaitSlotEmpty) | fl::kLoadNext);
    }
    if ((st::Flags(ctx, base) & fl::kLoadNext) != 0) {
        ctx.r3 = U32(ctx.r31);
        const uint32_t at = site + 0xB0;
        if (load == Load::kRace) Call(ctx, base, &sub_82175DB0, at);          // bl CarAudioTask::LoadRaceMusic
        if (load == Load::kRequested) Call(ctx, base, &sub_821762F8, at);     // bl CarAudioTask::LoadRequestedMusic
        if (load == Load::kPlayer) {
            // The first player music when the last racer record's word
            // +3924 is 1 (in race mode 6 when 0x826C7824 is 0: 2); in race
            // mode 6 with the race data's +670452 at 7 always the first.
            ctx.r11 = LoadWord(ctx, base, race_data::kPointer);
            const uint32_t data = U32(ctx.r11);
            const uint32_t mode = PPC_LOAD_U32(U32(ctx.r31) + ca::kRaceMode);
            bool first = false;
            if (mode == 6 && PPC_LOAD_U32(data + race_data::kRaceMode) == kRaceMode6Choice) {
                first = true;
            } else {
                ctx.r4 = ~0ull;                                               // li r4,-1
                ctx.r3 = data + race_data::kRacerRecords;                     // addis/addi r3
                Call(ctx, base, &sub_820FFE58, at + 0x30);                    // bl RacerRecords::At
                // qel-fix: with no racer record At answers 0 and the title
                // read guest page 0; the second player music is chosen then.
                const uint32_t record = U32(ctx.r3);
                const uint32_t value = record != 0 ? PPC_LOAD_U32(record + kLastRecordWord) : 0;
                const uint32_t wanted = mode == 6 && LoadWord(ctx, base, g::kOnlineWord) == 0 ? 2 : 1;
                first = record != 0 && value == wanted;
            }
            LoadMusic(ctx, base, LoadWord(ctx, base, g::kPlayerMusicNames[first ? 0 : 1]), at + 0x60);
        }
        st::SetFlags(ctx, base, st::Flags(ctx, base) & ~fl::kLoadNext);
    }
    if (!st::LoadSoundObject(ctx, base)) return;
    if ((st::MusicSlot(ctx, base, ca::slot::kIsBankLoading, false, site + 0x120) & 0xFF) != 0) return;
    if ((st::Flags(ctx, base) & (fl::kCueStarted | fl::kWaitSlotEmpty)) != 0 || !play) return;
    ctx.r4 = st::FrameWord(ctx, base, 4, ca::kMusicCue);
    ctx.r3 = st::FrameWord(ctx, base, 0, ca::kMusicSlot);
    Call(ctx, base, &sub_82175850, site + 0x140);                             // bl Sounds::PlayFullVolume
    st::SetFlags(ctx, base, st::Flags(ctx, base) | fl::kCueStarted);
}


// The ticks of states 38 and 23 (the function at `self`): phase 1 starts
// the cars; phase 2 updates them, then the music sequence.
void PhaseTick(PPCContext& ctx, uint8_t* base, Load load, uint32_t self) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    const uint32_t phase = PPC_LOAD_U32(U32(ctx.r31) + ca::kPhase);           // lwz r11,9648(r31)
    if (phase == ca::kPhaseStart) {
        Call(ctx, base, &sub_82176188, self + 0x28);                          // bl CarAudioTask::StartCars
    } else if (phase == ca::kPhaseRunning) {
        Call(ctx, base, &sub_82175F20, self + 0x38);                          // bl CarAudioTask::UpdateCars
        MusicSequence(ctx, base, load, true, self + 0x40);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// The ticks of states 17 and 10: the music sequence with the requested
// banks.
void RequestedTick(PPCContext& ctx, uint8_t* base, uint32_t self) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    MusicSequence(ctx, base, Load::kRequested, true, self + 0x10);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace car_audio_1471

using namespace car_audio_1471;

// sub_82176188 CarAudioTask::StartCars(r3 module) (also named
// CarAudioTask::SetUpCars): the hold-off 10; each car whose banks and the
// shared bank have loaded bound and started; phase 2 and 0x20000 once a car
// has started.
PPC_FUNC_IMPL(__imp__sub_82176188) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = ca::kHoldOffTicks;                                              // li r11,10
    PPC_STORE_U32(U32(ctx.r31) + ca::kHoldOff, U32(ctx.r11));                 // stw r11,9656(r31)
    ctx.r30 = LoadWord(ctx, base, ::car_sounds::kArrayWord);
    if (U32(ctx.r30) != 0) {
        for (uint32_t i = 0; i < g::kCars; ++i) {
            if (guest_publish::ReadPublished(base, g::kSharedLoaded) == 0) continue;
            if (guest_publish::ReadPublished(base, g::Word(g::kLoaded, i)) == 0) continue;
            // qel-fix: a car whose view holders could not be had would be
            // bound through guest page 0; it stays silent.
            if (!HasViews(base, i)) continue;
            BindCar(ctx, base, i, true, ca::fn::kStartCars + 0x50);
            ctx.r11 = ca::kPhaseRunning;                                      // li r11,2
            PPC_STORE_U32(U32(ctx.r31) + ca::kPhase, U32(ctx.r11));           // stw r11,9648(r31)
            st::SetFlags(ctx, base, st::Flags(ctx, base) | fl::kCarsStarted);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175F20 CarAudioTask::UpdateCars(r3 module): while the hold-off is
// above 0 only its count-down; with the cars started and not stopped by a
// fade: each racer's car whose banks were requested again and have loaded
// rebound, every racer's car not waiting for its banks updated; then the
// cars paused once while a notice shows and resumed once when none does.
PPC_FUNC_IMPL(__imp__sub_82175F20) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ca::kHoldOff);                      // lwz r11,9656(r31)
    if (static_cast<int32_t>(U32(ctx.r11)) > 0) {
        PPC_STORE_U32(U32(ctx.r31) + ca::kHoldOff, U32(ctx.r11) - 1);         // addi r11,r11,-1; stw
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    const uint32_t flags = st::Flags(ctx, base);
    if ((flags & fl::kCarsStoppedByFade) != 0 || (flags & fl::kCarsStarted) == 0) {
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    ctx.r30 = LoadWord(ctx, base, ::car_sounds::kArrayWord);
    if (U32(ctx.r30) != 0) {
        Call(ctx, base, &sub_821705F8, ca::fn::kUpdateCars + 0x50);           // bl Race::RacerCount
        const uint32_t count = U32(ctx.r3);
        const uint32_t race = LoadWord(ctx, base, race_object::kPointer);
        const auto vehicle_of = [&](uint32_t r) -> uint32_t {
            const uint32_t entry = PPC_LOAD_U32(race + race_object::kActive + 4 * r);
            return PPC_LOAD_U32(entry + racer_entry::kVehicle);
        };
        // qel-fix: a racer without a vehicle (-1) or a count above seven
        // reached the words before and after the seven cars' tables; such
        // racers are passed over.
        const uint32_t racers = count < g::kCars ? count : g::kCars;
        for (uint32_t r = 0; r < racers; ++r) {
            const uint32_t k = vehicle_of(r);
            if (k >= g::kCars) continue;
            if (PPC_LOAD_U32(g::Word(g::kRestart, k)) == 0) continue;
            if (guest_publish::ReadPublished(base, g::Word(g::kLoaded, k)) == 0) continue;
            if (!HasViews(base, k)) continue;
            BindCar(ctx, base, k, false, ca::fn::kUpdateCars + 0x90);
        }
        for (uint32_t r = 0; r < racers; ++r) {
            const uint32_t k = vehicle_of(r);
            if (k >= g::kCars || PPC_LOAD_U32(g::Word(g::kRestart, k)) != 0) continue;
            ctx.r3 = CarRecord(ctx, k);
            CallAt(ctx, base, ca::fn::kCarSoundUpdate, ca::fn::kUpdateCars + 0x1A0);  // bl CarSound::Update
        }
    }
    const bool notice = LoadWord(ctx, base, g::kNotices[0]) != 0 || LoadWord(ctx, base, g::kNotices[1]) != 0;
    const uint32_t paused = PPC_LOAD_U32(U32(ctx.r31) + ca::kPaused);
    if (notice && paused == 0) {
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82175C00, ca::fn::kUpdateCars + 0x1F0);          // bl CarAudioTask::PauseCars
        PPC_STORE_U32(U32(ctx.r31) + ca::kPaused, 1);
    } else if (!notice && paused != 0) {
        ctx.r3 = U32(ctx.r31);
        Call(ctx, base, &sub_82175C58, ca::fn::kUpdateCars + 0x210);          // bl CarAudioTask::ResumeCars
        PPC_STORE_U32(U32(ctx.r31) + ca::kPaused, 0);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175DB0 CarAudioTask::LoadRaceMusic(r3 module): in race modes 2, 4,
// 5 and 6 entry 1 + rand() mod 5 of the music names, else entry 0, loaded
// into bank slot 2.
PPC_FUNC_IMPL(__imp__sub_82175DB0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    const uint32_t mode = PPC_LOAD_U32(U32(ctx.r31) + ca::kRaceMode);
    uint32_t n = 0;
    if (mode == 2 || mode == 4 || mode == 5 || mode == 6) {
        Call(ctx, base, &sub_825A9BB8, ca::fn::kLoadRaceMusic + 0x3C);         // bl rand
        n = 1 + static_cast<uint32_t>(static_cast<int32_t>(U32(ctx.r3)) % 5);  // divw/mulli/subf; addi
    }
    LoadMusic(ctx, base, MusicName(base, n), ca::fn::kLoadRaceMusic + 0x9C);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821762F8 CarAudioTask::LoadRequestedMusic(r3 module) (also named
// CarAudioTask::StartClassSounds): each request bit in the order 0x40 (entry
// 1, 2 or 3 by the race data's word +32), 0x100, 0x80, 0x200 .. 0x2000
// (entries 5, 4, 6 .. 10) loads its bank and is cleared.
PPC_FUNC_IMPL(__imp__sub_821762F8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    const struct {
        uint32_t bit, entry;
    } kOrder[] = {{fl::kRequest40, 0},    {fl::kRequest100, 5},  {fl::kRequest80, 4},   {fl::kRequest200, 6},
                  {fl::kRequest400, 7},   {fl::kRequest800, 8},  {fl::kRequest1000, 9}, {fl::kRequest2000, 10}};
    uint32_t site = ca::fn::kLoadRequestedMusic + 0x20;
    for (const auto& [bit, entry] : kOrder) {
        site += 0x30;
        if ((st::Flags(ctx, base) & bit) == 0) continue;
        uint32_t n = entry;
        if (bit == fl::kRequest40) {
            const uint32_t data = LoadWord(ctx, base, race_data::kPointer);
            const uint32_t word = PPC_LOAD_U32(data + race_data::kWord32);
            n = word <= 2 ? 1 + word : 0;
        }
        if (n != 0) LoadMusic(ctx, base, MusicName(base, n), site);
        st::SetFlags(ctx, base, st::Flags(ctx, base) & ~bit);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821767A8 CarAudioTask::TickRaceCars(r3 module), state 38: phase 1
// starts the cars; phase 2 updates them and runs the music sequence with the
// race music.
PPC_FUNC_IMPL(__imp__sub_821767A8) { PhaseTick(ctx, base, Load::kRace, ca::fn::kTickRaceCars); }

// sub_821769D0 CarAudioTask::TickState23(r3 module) (also named
// CarAudioTask::UpdateRace): as TickRaceCars, the requested music loaded.
PPC_FUNC_IMPL(__imp__sub_821769D0) { PhaseTick(ctx, base, Load::kRequested, ca::fn::kTickState23); }

// sub_82176C10 CarAudioTask::TickPlayerMusic(r3 module), state 30: the
// cars updated, then the music sequence with the player music; the cue is
// not started while save slot 0's day word is 1.
PPC_FUNC_IMPL(__imp__sub_82176C10) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    Call(ctx, base, &sub_82175F20, ca::fn::kTickPlayerMusic + 0x18);
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82105620, ca::fn::kTickPlayerMusic + 0x24);          // bl SaveData::Of
    const bool play = PPC_LOAD_U32(U32(ctx.r3) + kDayWord) != 1;
    MusicSequence(ctx, base, Load::kPlayer, play, ca::fn::kTickPlayerMusic + 0x30);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82176F28 CarAudioTask::TickRequestedMusic(r3 module), state 17: the
// music sequence with the requested banks; no car update.
PPC_FUNC_IMPL(__imp__sub_82176F28) { RequestedTick(ctx, base, ca::fn::kTickRequestedMusic); }

// sub_82177130 CarAudioTask::TickState10(r3 module) (also named
// CarAudioTask::UpdateIdle), state 10: the same.
PPC_FUNC_IMPL(__imp__sub_82177130) { RequestedTick(ctx, base, ca::fn::kTickState10); }

// sub_82175A40 CarAudioTask::TickEnd(r3 module) (also named
// CarAudioTask::FinishUpdate), state 37: cue 0 of slot 2 stopped once
// (0x20), then every tick the seven cars paused.
PPC_FUNC_IMPL(__imp__sub_82175A40) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    if ((st::Flags(ctx, base) & fl::kWaitCueStopped) == 0) {
        st::MusicSlot(ctx, base, ca::slot::kStopCue, true, ca::fn::kTickEnd + 0x30);
        st::SetFlags(ctx, base, st::Flags(ctx, base) | fl::kWaitCueStopped);
    }
    st::EachCar(ctx, base, ca::fn::kCarSoundPause, ca::fn::kTickEnd + 0x60);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82176BA0 CarAudioTask::DropGain(r3 module) (also named
// CarAudioTask::EndRace): the cars' master gain times Z, the cars updated
// once, the fade start.
PPC_FUNC_IMPL(__imp__sub_82176BA0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    const double gain = Lfs(base, ::sounds::kCarsGain);                       // lfs f0,31800(r11)
    const double zero = title_word_loads::LoadK(ctx, base, ca::words::kZero);  // lfs f13,2612(r10)
    Stfs(base, ::sounds::kCarsGain, Fmuls(gain, zero));                       // fmuls f0,f0,f13; stfs
    Call(ctx, base, &sub_82175F20, ca::fn::kDropGain + 0x28);                 // bl CarAudioTask::UpdateCars
    st::FadeStart(ctx, base, 0);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82176968 CarAudioTask::FadeOnMessage26(r3 module) (also named
// CarAudioTask::BeginRace): the first car record updated, the fade start,
// the request step.
PPC_FUNC_IMPL(__imp__sub_82176968) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);
    ctx.r3 = LoadWord(ctx, base, ::car_sounds::kArrayWord);
    if (U32(ctx.r3) != 0) CallAt(ctx, base, ca::fn::kCarSoundUpdate, ca::fn::kFadeOnMessage26 + 0x18);
    st::FadeStart(ctx, base, 0);
    ctx.r3 = U32(ctx.r31);
    CallAt(ctx, base, ca::fn::kClassifyPlayerCar, ca::fn::kFadeOnMessage26 + 0x58);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
