// The steps the car sound units' translations share: a pool slot's voice
// (none for a slot outside 0 to 3 or an empty one), the platform's voice
// calls on it, a voice's started bit through a frame's state block, a wave
// played from a unit's pool and bank, and a float truncated to a 32-bit
// integer through a frame's conversion slot.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_sound_units.h"
#include "records/voice_pools.h"
#include "title_word_loads.h"

namespace car_sound_unit_steps {

// A unit update's opening: the frame, then mr r31,r3 (the unit); mr r30,r4
// (the car); mr r29,r5 (the output set).
inline void OpenUnit(PPCContext& ctx, uint8_t* base, uint32_t frame, unsigned gprs, unsigned fprs = 0) {
    guest_frames::Open(ctx, base, frame, gprs, fprs);
    ctx.r31 = ppc_ops::U32(ctx.r3);
    ctx.r30 = ppc_ops::U32(ctx.r4);
    ctx.r29 = ctx.r5;
}

// The voice word of slot `slot` of the pool at `pool`: lwz rN,4+4s(pool).
// qel-fix: a slot refused by the pool (-1) or a creation that left the word
// 0 holds no voice; callers address no voice then (0 answered for both).
inline uint32_t SlotVoice(uint8_t* base, uint32_t pool, uint32_t slot) {
    if (slot >= voice_pools::pool::kSlotCount) return 0;
    return PPC_LOAD_U32(pool + voice_pools::pool::Slot(slot));
}

// addi r4,r1,80; bl the voice's state; lbz r11,80(r1); clrlwi r11,r11,31.
inline bool Started(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t site) {
    ctx.r3 = voice;
    ctx.r4 = ppc_ops::U32(ctx.r1) + car_sound_units::kStateBlock;
    ppc_ops::Call(ctx, base, &sub_82459FA0, site);
    ctx.r11 = PPC_LOAD_U8(ppc_ops::U32(ctx.r1) + car_sound_units::kStateBlock) & voice_pools::state::kStarted;
    return ppc_ops::U32(ctx.r11) != 0;
}

// li r4,0; bl the voice's start / stop.
inline void Start(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t site) {
    ctx.r4 = 0;
    ctx.r3 = voice;
    ppc_ops::Call(ctx, base, &sub_8245A168, site);
}
inline void Stop(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t site) {
    ctx.r4 = 0;
    ctx.r3 = voice;
    ppc_ops::Call(ctx, base, &sub_8245A1B0, site);
}

// fmr f1,volume; bl the voice's volume.
inline void Volume(PPCContext& ctx, uint8_t* base, uint32_t voice, double volume, uint32_t site) {
    ctx.f1 = volume;
    ctx.r3 = voice;
    ppc_ops::Call(ctx, base, &sub_8245A2C8, site);
}

// r4 the 8-byte output set's copy; bl the voice's outputs.
inline void Outputs(PPCContext& ctx, uint8_t* base, uint32_t voice, uint32_t set_copy, uint32_t site) {
    ctx.r4 = set_copy;
    ctx.r3 = voice;
    ppc_ops::Call(ctx, base, &sub_82459F48, site);
}

// VoicePool::Play(unit's pool, unit +40 the bank view, wave, loop, f1 volume,
// f2 ratio) -> the slot or -1 (in r3 and answered).
inline uint32_t Play(PPCContext& ctx, uint8_t* base, uint32_t unit, uint32_t wave, uint32_t loop, double volume,
                     double ratio, uint32_t site) {
    ctx.f2 = ratio;
    ctx.f1 = volume;
    ctx.r8 = loop;                                                            // li r8,loop
    ctx.r5 = wave;                                                            // li r5,wave
    ctx.r4 = PPC_LOAD_U32(unit + car_sounds::pool::kBank);                    // lwz r4,40(unit)
    ctx.r3 = unit;                                                            // mr r3,unit
    ppc_ops::Call(ctx, base, &sub_8210E3E8, site);                            // bl VoicePool::Play
    return ppc_ops::U32(ctx.r3);
}

// VoicePool::IsPlaying(pool, slot) -> r3.
inline bool IsPlaying(PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t slot, uint32_t site) {
    ctx.r4 = slot;
    ctx.r3 = pool;
    ppc_ops::Call(ctx, base, &sub_8210D1D8, site);
    return ppc_ops::U32(ctx.r3) != 0;
}

// VoicePool::Update(pool, r4 the output set by value).
inline void UpdatePool(PPCContext& ctx, uint8_t* base, uint32_t pool, uint64_t output_set, uint32_t site) {
    ctx.r4 = output_set;
    ctx.r3 = pool;
    ppc_ops::Call(ctx, base, &sub_8210D378, site);
}

// VoicePool::SetPitch(pool, slot, f1 ratio, r7 floor choice 0).
inline void SetPitch(PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t slot, double ratio, uint32_t site) {
    ctx.r7 = 0;
    ctx.f1 = ratio;
    ctx.r4 = slot;
    ctx.r3 = pool;
    ppc_ops::Call(ctx, base, &sub_8210D158, site);
}

// fctiwz f0,x; stfiwx f0 to the slot; lwz: the saturating truncation (a NaN
// gives 0x80000000).
inline uint32_t Truncate(PPCContext& ctx, uint8_t* base, double x, uint32_t slot) {
    ctx.f0 = ppc_ops::Fctiwz(x);
    ppc_ops::Stfiwx(base, slot, ctx.f0);
    return PPC_LOAD_U32(slot);
}

}  // namespace car_sound_unit_steps
