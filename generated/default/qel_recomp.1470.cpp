// Translated functions: the car audio task's constructor and its small
// handlers. The constructor copies the race mode, sets the seven cars' words
// and physical blocks up, creates the car sound records and registers the
// handler table by race mode; the handlers pause, resume and stop the cars,
// start and step the music fade, restore the music volume, count the cars'
// bank loads and place the listener.
//
// Every handler that reaches the sound object does nothing of that while
// the object is 0, and skips the car records while their array is 0.
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "car_audio_steps.h"
#include "guest_frames.h"
#include "guest_publish.h"
#include "module_registration.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/race_data.h"
#include "title_word_loads.h"

PPC_FUNC(sub_822964C8);  // XPhysicalAlloc
PPC_FUNC(sub_825A71D0);  // memset
PPC_FUNC(sub_8210FE00);  // CarSounds::Create

namespace ca = car_audio_task;
namespace g = car_audio_task::g;
namespace reg = module_registration;
namespace st = car_audio_steps;

using namespace ppc_ops;
using car_audio_steps::CallAt;
using title_word_loads::LoadWord;

namespace car_audio_1470 {

constexpr uint32_t kRegisterFrame = 192, kRegisterSaved = 5;
static_assert(reg::kRecordsEnd + 8 * kRegisterSaved + 8 <= kRegisterFrame);
constexpr uint32_t kFrame = 128, kSaved = 2;

// The rows as the registration blocks carry them (the next state of the
// race mode's own two rows written at the call).
struct Blocks {
    reg::Registration rows[ca::kRowCount];
};
constexpr Blocks MakeBlocks() {
    Blocks b{};
    for (size_t k = 0; k < ca::kRowCount; ++k) {
        const ca::Row& row = ca::kRows[k];
        b.rows[k] = {row.state, row.message, row.handler, row.next_state};
    }
    return b;
}
constexpr Blocks kBlocks = MakeBlocks();
constexpr uint32_t kFirstBlock = ca::fn::kRegister + 0x1C0;

// r3 := a physical block of `size` bytes (2,048-byte aligned, anywhere,
// read-write).
void AllocBlock(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t site) {
    ctx.r6 = ::sounds::kProtection;                                           // li r6,4
    ctx.r5 = g::kBlockAlignment;                                              // li r5,2048
    ctx.r4 = ::sounds::kHighestAddress;                                       // li r4,-1
    ctx.r3 = size;                                                            // lis/ori r3,size
    Call(ctx, base, &sub_822964C8, site);                                     // bl XPhysicalAlloc
}

// memset(block, 0, size); a block of 0 is left alone.
void ClearBlock(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t size, uint32_t site) {
    if (block == 0) return;
    ctx.r5 = size;
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r3 = block;
    Call(ctx, base, &sub_825A71D0, site);                                     // bl memset
}

}  // namespace car_audio_1470

using namespace car_audio_1470;

// sub_82177378 CarAudio::Register(r3 module) (also named
// CarAudioTask::CarAudioTask): the race mode copied; per car its number,
// the count byte, restart and loaded words cleared, the two physical blocks
// allocated (438,400 bytes, then 381,648) and cleared (the second first);
// the car sound records created; state 1 and the table's rows for the race
// mode in order.
PPC_FUNC_IMPL(__imp__sub_82177378) {
    guest_frames::Open(ctx, base, kRegisterFrame, kRegisterSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = LoadWord(ctx, base, race_data::kPointer);                       // lis r11; lwz r11,23340(r11)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + race_data::kSetupOrigin);           // addis r10,r11,10; lwz r10,15088(r10)
    PPC_STORE_U32(U32(ctx.r31) + ca::kRaceMode, U32(ctx.r10));                // stw r10,9652(r31)
    for (uint32_t i = 0; i < g::kCars; ++i) {
        ctx.r30 = 0;                                                          // li r30,0
        PPC_STORE_U32(g::Word(g::kLoaded, i), U32(ctx.r30));                  // stw r30,0(r29)
        PPC_STORE_U32(g::Word(g::kRestart, i), U32(ctx.r30));                 // stw r30,-28(r29)
        PPC_STORE_U8(g::kLoadCounts + i, U32(ctx.r30));                       // stb r30,0(r28)
        PPC_STORE_U32(g::Word(g::kContexts, i), i);                           // stw r27,0(r26)
        PPC_STORE_U32(g::Word(g::kLayer0Blocks, i), U32(ctx.r30));            // stw r30
        PPC_STORE_U32(g::Word(g::kLayer1Blocks, i), U32(ctx.r30));            // stw r30
        const uint32_t site = ca::fn::kRegister + 0x60 + 0x40 * i;
        AllocBlock(ctx, base, g::kLayer0Bytes, site);
        PPC_STORE_U32(g::Word(g::kLayer0Blocks, i), U32(ctx.r3));             // stw r3,0(r25)
        AllocBlock(ctx, base, g::kLayer1Bytes, site + 0x14);
        PPC_STORE_U32(g::Word(g::kLayer1Blocks, i), U32(ctx.r3));             // stw r3,0(r24)
        // qel-fix: the title clears both blocks unchecked, so a failed
        // allocation cleared 381,648 bytes from guest address 0; the car
        // stays unbound instead (its loaded word never set), one line each.
        const uint32_t layer1 = PPC_LOAD_U32(g::Word(g::kLayer1Blocks, i));
        const uint32_t layer0 = PPC_LOAD_U32(g::Word(g::kLayer0Blocks, i));
        if (layer1 == 0 || layer0 == 0)
            base::Log(base::LogLevel::kError, "CarAudio::Register: car {}'s sound blocks could not be had; it stays silent", i);
        ClearBlock(ctx, base, layer1, g::kLayer1Bytes, site + 0x24);
        ClearBlock(ctx, base, layer0, g::kLayer0Bytes, site + 0x34);
    }
    Call(ctx, base, &sub_8210FE00, ca::fn::kRegister + 0x1A4);                // bl CarSounds::Create
    ctx.r11 = ca::state::kSetUp;                                              // li r11,1
    PPC_STORE_U32(U32(ctx.r31) + ca::kState, U32(ctx.r11));                   // stw r11,9604(r31)
    ctx.r30 = 0;                                                              // li r30,0
    reg::LoadDelegateClasses(ctx);
    const uint32_t mode = PPC_LOAD_U32(U32(ctx.r31) + ca::kRaceMode);         // lwz r11,9652(r31)
    for (size_t k = 0; k < ca::kRowCount; ++k) {
        if (!ca::Registers(ca::kRows[k], mode)) continue;                     // cmpwi/bne past the block
        reg::Registration row = kBlocks.rows[k];
        row.next_state = ca::NextState(ca::kRows[k], mode);
        reg::Register(ctx, base, row, reg::ReturnAddress(kFirstBlock, kBlocks.rows, k));
    }
    guest_frames::Close(ctx, base, kRegisterFrame, kRegisterSaved);
}

// sub_82175C00 CarAudioTask::PauseCars(r3 module): CarSound::Pause on each
// of the seven records.
PPC_FUNC_IMPL(__imp__sub_82175C00) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    st::EachCar(ctx, base, ca::fn::kCarSoundPause, ca::fn::kPauseCars + 0x18);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175C58 CarAudioTask::ResumeCars(r3 module) (also named
// CarAudioTask::ResumeCarSounds): CarSound::Resume on each of the seven
// records.
PPC_FUNC_IMPL(__imp__sub_82175C58) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    st::EachCar(ctx, base, ca::fn::kCarSoundResume, ca::fn::kResumeCars + 0x18);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175AE8 CarAudioTask::PauseAll(r3 module): the seven cars paused,
// then the music category (slots 29 and 31).
PPC_FUNC_IMPL(__imp__sub_82175AE8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    st::EachCar(ctx, base, ca::fn::kCarSoundPause, ca::fn::kPauseAll + 0x18);
    st::OnMusicCategory(ctx, base, ca::slot::kPauseCategory, ca::fn::kPauseAll + 0x70);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175B80 CarAudioTask::ResumeAll(r3 module): the seven cars resumed,
// then the music category (slots 29 and 32).
PPC_FUNC_IMPL(__imp__sub_82175B80) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    st::EachCar(ctx, base, ca::fn::kCarSoundResume, ca::fn::kResumeAll + 0x18);
    st::OnMusicCategory(ctx, base, ca::slot::kResumeCategory, ca::fn::kResumeAll + 0x60);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175CA0 CarAudioTask::StopCarsAndFade(r3 module): CarSounds::StopAll,
// then the fade start with 0x4000.
PPC_FUNC_IMPL(__imp__sub_82175CA0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    CallAt(ctx, base, ca::fn::kCarSoundsStopAll, ca::fn::kStopCarsAndFade + 0x10);  // bl CarSounds::StopAll
    st::FadeStart(ctx, base, ca::flag::kCarsStoppedByFade);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82176EC8 CarAudioTask::StopCarsForRequest(r3 module): as
// StopCarsAndFade, then the request step (0x821764F0).
PPC_FUNC_IMPL(__imp__sub_82176EC8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    CallAt(ctx, base, ca::fn::kCarSoundsStopAll, ca::fn::kStopCarsForRequest + 0x10);
    st::FadeStart(ctx, base, ca::flag::kCarsStoppedByFade);
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    CallAt(ctx, base, ca::fn::kClassifyPlayerCar, ca::fn::kStopCarsForRequest + 0x50);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175D48 CarAudioTask::StopCars(r3 module), message 10: with 0x20000
// set and 0x4000 clear CarSounds::StopAll and 0x10000 cleared; always 0x4000
// cleared and the phase back to 1.
PPC_FUNC_IMPL(__imp__sub_82175D48) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = st::Flags(ctx, base);                                           // lwz r11,9644(r31)
    if ((U32(ctx.r11) & ca::flag::kCarsStarted) != 0 && (U32(ctx.r11) & ca::flag::kCarsStoppedByFade) == 0) {
        CallAt(ctx, base, ca::fn::kCarSoundsStopAll, ca::fn::kStopCars + 0x28);
        st::SetFlags(ctx, base, st::Flags(ctx, base) & ~ca::flag::kStoppedByMessage10);
    }
    st::SetFlags(ctx, base, st::Flags(ctx, base) & ~ca::flag::kCarsStoppedByFade);
    ctx.r10 = ca::kPhaseStart;                                                // li r10,1
    PPC_STORE_U32(U32(ctx.r31) + ca::kPhase, U32(ctx.r10));                   // stw r10,9648(r31)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175CF8 CarAudioTask::ResetPhase(r3 module), message 4 of state 32
// (also named CarAudioTask::Rearm): phase 1, 0x4000 cleared, the cars'
// master gain back to the option level.
PPC_FUNC_IMPL(__imp__sub_82175CF8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r9 = ca::kPhaseStart;                                                 // li r9,1
    PPC_STORE_U32(U32(ctx.r3) + ca::kPhase, U32(ctx.r9));                     // stw r9,9648(r3)
    st::SetFlags(ctx, base, st::Flags(ctx, base) & ~ca::flag::kCarsStoppedByFade);  // rlwinm r8,r8,0,18,16
    st::RestoreCarsGain(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175D20 CarAudioTask::ResetPhase(r3 module), message 26 of state 17
// (also named CarAudioTask::Rearm2): the same.
PPC_FUNC_IMPL(__imp__sub_82175D20) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r9 = ca::kPhaseStart;                                                 // li r9,1
    PPC_STORE_U32(U32(ctx.r3) + ca::kPhase, U32(ctx.r9));                     // stw r9,9648(r3)
    st::SetFlags(ctx, base, st::Flags(ctx, base) & ~ca::flag::kCarsStoppedByFade);
    st::RestoreCarsGain(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175EE0 CarAudioTask::OnCarBankLoaded(r3 ..., r4 the context word's
// address) (also named CarAudioTask::OnCarDataLoaded): car i's count byte
// up by 1; at 2 its loaded word 1. Runs on the archive's streaming thread:
// the loaded word is published (release) for StartCars' acquire load.
PPC_FUNC_IMPL(__imp__sub_82175EE0) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r11,0(r4)
    ctx.r10 = Join(Lis(g::kLoadCounts), Low(g::kLoadCounts));                 // lis/addi r10
    ctx.r9 = PPC_LOAD_U8(U32(ctx.r10 + ctx.r11));                             // lbzx r9,r10,r11
    ctx.r9 = static_cast<uint8_t>(U32(ctx.r9) + 1);                           // addi r9,r9,1
    PPC_STORE_U8(U32(ctx.r10 + ctx.r11), U32(ctx.r9));                        // stbx r9,r10,r11
    if (U32(ctx.r9) != 2) return;                                             // cmplwi r9,2; bnelr
    ctx.r8 = 1;                                                               // li r8,1
    guest_publish::PublishWord(base, g::kLoaded + 4 * U32(ctx.r11), U32(ctx.r8));  // stwx r8
}

// sub_82175ED0 CarAudioTask::OnSharedBankLoaded(r3, r4): the shared bank
// has been read (published for StartCars).
PPC_FUNC_IMPL(__imp__sub_82175ED0) {
    ctx.r11 = 1;                                                              // li r11,1
    guest_publish::PublishWord(base, g::kSharedLoaded, U32(ctx.r11));         // stw r11,-31800(r10)
}

// sub_821759C8 CarAudioTask::RestoreMusicVolume(r3 module) (also named
// CarAudioTask::RestoreCategoryVolume): the volume at the fade's start back
// as the music category's volume; the category's volume set when it exists.
PPC_FUNC_IMPL(__imp__sub_821759C8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    const bool object = st::MusicCategory(ctx, base, ca::fn::kRestoreMusicVolume + 0x1C);
    const uint32_t index = object ? U32(ctx.r3) : ~0u;
    ctx.r10 = LoadWord(ctx, base, ::sounds::kMusicVolumeSaved);               // lwz r10,31796(r11)
    PPC_STORE_U32(::sounds::kMusicVolume, U32(ctx.r10));                      // stw r10,31724(r9)
    if (index != ~0u) {                                                       // cmpwi r3,-1; beq
        ctx.r4 = st::FrameWord(ctx, base, 8, index);                          // stw r3,88(r1); addi r4,r1,88
        ctx.r5 = ::sounds::kMusicVolume;                                      // lis/addi r5
        st::LoadSoundObject(ctx, base);
        st::SoundSlot(ctx, base, ca::slot::kSetCategoryVolume, ca::fn::kRestoreMusicVolume + 0x5C);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175908 CarAudioTask::FadeMusicStep(r3 module) -> r3: one step of
// the music fade, 1 when it is over. A rate equal to Z ends it at once;
// else the volume drops by rate x step (one fused multiply-add, rounded)
// and is set while above Z, else Z is set and the fade is over.
PPC_FUNC_IMPL(__imp__sub_82175908) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    if (!st::MusicCategory(ctx, base, ca::fn::kFadeMusicStep + 0x1C)) {
        ctx.r3 = 1;  // without a sound object there is nothing to fade
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    const uint32_t index = U32(ctx.r3);
    const double rate = Lfs(base, ::sounds::kMusicVolumeSaved);               // lfs f0,31796(r11)
    const double zero = title_word_loads::LoadK(ctx, base, ca::words::kZero);  // lfs f13,2612(r11)
    Fcmpu(ctx.cr6, rate, zero);                                               // fcmpu cr6,f0,f13
    if (ctx.cr6.eq) {                                                         // bne cr6
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, kFrame, kSaved);
        return;
    }
    const double step = title_word_loads::LoadK(ctx, base, ca::words::kFadeStep);  // lfs f12,8124(r11)
    const double volume = Lfs(base, ::sounds::kMusicVolume);                  // lfs f11,31724(r10)
    const double v = Fnmsubs(rate, step, volume);                             // fnmsubs f10,f0,f12,f11
    Stfs(base, ::sounds::kMusicVolume, v);                                    // stfs f10,31724(r10)
    Fcmpu(ctx.cr6, v, zero);                                                  // fcmpu cr6,f10,f13
    const bool above = ctx.cr6.gt;
    if (!above) PPC_STORE_U32(::sounds::kMusicVolume, PPC_LOAD_U32(ca::words::kZero));  // stw r9,31724(r10)
    ctx.r4 = st::FrameWord(ctx, base, 8, index);                              // stw r31,88(r1); addi r4,r1,88
    ctx.r5 = ::sounds::kMusicVolume;                                          // lis/addi r5
    st::LoadSoundObject(ctx, base);
    st::SoundSlot(ctx, base, ca::slot::kSetCategoryVolume, ca::fn::kFadeMusicStep + (above ? 0x78 : 0x98));
    ctx.r3 = above ? 0 : 1;
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82175850 Sounds::PlayFullVolume(r3 slot word's address, r4 cue
// word's address): slot 10 of the sound object with the full volume word.
PPC_FUNC_IMPL(__imp__sub_82175850) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r31 = U32(ctx.r4);                                                    // mr r31,r4
    ctx.r6 = st::FrameWord(ctx, base, 0, LoadWord(ctx, base, ca::words::kOne));  // lwz r11,2608(r11); stw r11,80(r1)
    if (st::LoadSoundObject(ctx, base)) {
        ctx.r5 = U32(ctx.r31);                                                // mr r5,r31
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r6 = U32(ctx.r1) + st::kArgs;                                     // addi r6,r1,80
        st::SoundSlot(ctx, base, ca::slot::kPlaySound, ca::fn::kPlayFullVolume + 0x3C);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821758A0 CarAudioTask::SetListener(r3 position, r4 front, r5 top, r6
// velocity): the listener's orientation, position and velocity (slots 26,
// 25, 27).
PPC_FUNC_IMPL(__imp__sub_821758A0) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r6);                                                    // mr r30,r6
    ctx.r29 = U32(ctx.r4);
    ctx.r28 = U32(ctx.r5);
    if (st::LoadSoundObject(ctx, base)) {
        ctx.r4 = U32(ctx.r29);
        ctx.r5 = U32(ctx.r28);
        st::SoundSlot(ctx, base, ca::slot::kListenerOrientation, ca::fn::kSetListener + 0x24);
        st::LoadSoundObject(ctx, base);
        ctx.r4 = U32(ctx.r31);
        st::SoundSlot(ctx, base, ca::slot::kListenerPosition, ca::fn::kSetListener + 0x3C);
        st::LoadSoundObject(ctx, base);
        ctx.r4 = U32(ctx.r30);
        st::SoundSlot(ctx, base, ca::slot::kListenerVelocity, ca::fn::kSetListener + 0x54);
    }
    guest_frames::Close(ctx, base, kFrame, 4);
}

// sub_82176E60 CarAudioTask::BackToRaceMusic(r3 module), message 40: the
// per-car update, the fade start, the cars' master gain back to the option
// level.
PPC_FUNC_IMPL(__imp__sub_82176E60) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    CallAt(ctx, base, ca::fn::kUpdateCars, ca::fn::kBackToRaceMusic + 0x10);  // bl CarAudioTask::UpdateCars
    st::FadeStart(ctx, base, 0);
    st::RestoreCarsGain(ctx, base);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821770C0 CarAudioTask::StartCarsAndFade(r3 module), message 14: the
// cars started while the phase is 1, the fade start, the request step.
PPC_FUNC_IMPL(__imp__sub_821770C0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ca::kPhase);                        // lwz r11,9648(r31)
    if (U32(ctx.r11) == ca::kPhaseStart) {
        ctx.r3 = U32(ctx.r31);
        CallAt(ctx, base, ca::fn::kStartCars, ca::fn::kStartCarsAndFade + 0x20);  // bl CarAudioTask::StartCars
    }
    st::FadeStart(ctx, base, 0);
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    CallAt(ctx, base, ca::fn::kClassifyPlayerCar, ca::fn::kStartCarsAndFade + 0x5C);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
