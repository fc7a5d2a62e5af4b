// The car audio task's shared steps: the calls by address, the walk of the
// seven car sound records, the sound object's slots with their word
// arguments on the caller's frame, the music category, the fade start and
// the flag word's updates. Every caller keeps r31 the module.
#pragma once

#include <cstdint>

#include "base/log.h"
#include "car_sound_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_audio_task.h"
#include "records/car_sounds.h"
#include "title_word_loads.h"

namespace car_audio_steps {

using car_sound_steps::CallAt;
namespace ca = car_audio_task;

// The frame words the slots' arguments go in (r1 + 80 on).
inline constexpr uint32_t kArgs = 80;

// r3 := the sound object; false (and nothing else done) while there is none.
inline bool LoadSoundObject(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = title_word_loads::LoadWord(ctx, base, ::sounds::kSoundObject);  // lis r11; lwz r3,23680(r11)
    return ppc_ops::U32(ctx.r3) != 0;
}

// The sound object's slot `slot` with r4.. as set by the caller; r3 the
// object (LoadSoundObject).
inline void SoundSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    guest_frames::CallSlot(ctx, base, slot, site + 4);
}

// A word argument on the frame at r1 + kArgs + at: its address.
inline uint32_t FrameWord(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t value) {
    const uint32_t address = ppc_ops::U32(ctx.r1) + kArgs + at;
    PPC_STORE_U32(address, value);
    return address;
}

// The sound object's slot on the music's bank slot (and cue): r4 the slot
// word's address, r5 the cue word's. r3 afterwards the answer; 0 without a
// sound object.
inline uint32_t MusicSlot(PPCContext& ctx, uint8_t* base, uint32_t slot, bool with_cue, uint32_t site) {
    if (!LoadSoundObject(ctx, base)) return 0;
    ctx.r4 = FrameWord(ctx, base, 0, ca::kMusicSlot);                        // li r11,2; stw r11,80(r1)
    if (with_cue) ctx.r5 = FrameWord(ctx, base, 4, ca::kMusicCue);           // stw r30,84(r1)
    SoundSlot(ctx, base, slot, site);
    return ppc_ops::U32(ctx.r3);
}

// r3 := the music category's index word (slot 29 of the name text); false
// without a sound object.
inline bool MusicCategory(PPCContext& ctx, uint8_t* base, uint32_t site) {
    if (!LoadSoundObject(ctx, base)) return false;
    ctx.r4 = ppc_ops::Join(ppc_ops::Lis(ca::words::kMusicCategory), ppc_ops::Low(ca::words::kMusicCategory));
    SoundSlot(ctx, base, ca::slot::kGetCategory, site);                      // the object's slot 29
    return true;
}

// The music category's slot `slot` (31 pause, 32 resume) with a pointer to
// its index word.
inline void OnMusicCategory(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    if (!MusicCategory(ctx, base, site)) return;
    ctx.r4 = FrameWord(ctx, base, 8, ppc_ops::U32(ctx.r3));                  // stw r3,88(r1)
    LoadSoundObject(ctx, base);
    SoundSlot(ctx, base, slot, site + 16);
}

// The flag word of the module in r31.
inline uint32_t Flags(PPCContext& ctx, uint8_t* base) { return PPC_LOAD_U32(ppc_ops::U32(ctx.r31) + ca::kFlags); }
inline void SetFlags(PPCContext& ctx, uint8_t* base, uint32_t value) {
    PPC_STORE_U32(ppc_ops::U32(ctx.r31) + ca::kFlags, value);
}

// The fade start: the volume kept as the fade's rate, the fade byte
// cleared, 0x10 cleared and 0x8000 (with `extra`) set.
inline void FadeStart(PPCContext& ctx, uint8_t* base, uint32_t extra) {
    ctx.r10 = title_word_loads::LoadWord(ctx, base, ::sounds::kMusicVolume);  // lwz r10,31724(r11)
    PPC_STORE_U32(::sounds::kMusicVolumeSaved, ppc_ops::U32(ctx.r10));         // stw r10,31796(r9)
    PPC_STORE_U8(ca::g::kFadeByte, 0);                                         // stb r8,23684(r7)
    ctx.r11 = Flags(ctx, base);
    ctx.r11 = (ppc_ops::U32(ctx.r11) & ~ca::flag::kCueStarted) | ca::flag::kFading | extra;
    SetFlags(ctx, base, ppc_ops::U32(ctx.r11));
}

// The cars' master gain back to the option level.
inline void RestoreCarsGain(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = title_word_loads::LoadWord(ctx, base, ::sounds::kCategoryLevel);  // lwz r10,31804(r11)
    PPC_STORE_U32(::sounds::kCarsGain, ppc_ops::U32(ctx.r10));                   // stw r10,31800(r11)
}

// Each of the seven car sound records given to `target` (r3 the record),
// the calls 12 bytes apart from `site`; nothing while there is no array.
inline void EachCar(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    const uint32_t array = title_word_loads::LoadWord(ctx, base, ::car_sounds::kArrayWord);
    if (array == 0) return;
    for (uint32_t i = 0; i < ca::g::kCars; ++i) {
        ctx.r3 = ::car_sounds::Record(array, i);                               // addi r3,r30,1264i
        CallAt(ctx, base, target, site + 12 * i);                              // bl target
    }
}

}  // namespace car_audio_steps
