// The steps the audio manager's sound plays and walks share: the bank-slot
// read with its index check, a new sound, an append to a list and the walk
// over a list's nodes.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sound_cues.h"

namespace sound_cues {

using ppc_ops::U32;

// With r31 the manager, r30 the pointer to the bank index and r29 the
// pointer to the cue word: true when both are non-negative and the slot
// holds a pair. An index outside the vector raises the range-check trap and
// reads no slot.
inline bool SlotHoldsPair(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    if (static_cast<int32_t>(U32(ctx.r11)) < 0) return false;                 // cmpwi cr6,r11,0; blt cr6
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r29));                                     // lwz r10,0(r29)
    if (static_cast<int32_t>(U32(ctx.r10)) < 0) return false;                 // cmpwi cr6,r10,0; blt cr6
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + manager::kSlotsFirst);               // lwz r9,1516(r31)
    ctx.r8 = 0;                                                               // li r8,0
    if (U32(ctx.r9) != 0) {                                                   // cmplwi cr6,r9,0; beq cr6
        ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + manager::kSlotsEnd);             // lwz r8,1520(r31)
        ctx.r8 = (U32(ctx.r8) - U32(ctx.r9)) >> 2;                            // subf r8,r9,r8; srawi r8,r8,2
    }
    if (U32(ctx.r11) >= U32(ctx.r8)) {                                        // cmplw cr6,r11,r8; blt cr6
        ppc_trap(ctx, base, kRangeTrap);                                      // twi 31,r0,22
        return false;
    }
    ctx.r11 = U32(ctx.r11) << 2;                                              // rlwinm r11,r11,2,0,29
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r11));                             // lwzx r3,r9,r11
    return U32(ctx.r3) != 0;                                                  // cmplwi cr6,r3,0; beq cr6
}

// Sound::SetPosition with the position at `position`, then the volume at
// `volume` handed to the title's empty function, on the sound `sound`.
inline void PositionAndVolume(PPCContext& ctx, uint8_t* base, uint32_t sound, uint32_t position, uint32_t volume,
                              uint32_t from) {
    ctx.r4 = position;                                                        // mr r4,position
    ctx.r3 = sound;                                                           // mr r3,sound
    ppc_ops::Call(ctx, base, &sub_82117560, from + 4);                        // bl Sound::SetPosition
    ctx.r4 = volume;                                                          // mr r4,volume
    ctx.r3 = sound;                                                           // mr r3,sound
    ppc_ops::Call(ctx, base, &sub_82106540, from + 16);                       // bl EmptyDestructor (the volume)
}

// r28 := a new sound for the bank and cue at r30 and r29 with the manager's
// sound-owner interface (r31 + 8) as its owner; false when the allocation
// failed.
inline bool NewSound(PPCContext& ctx, uint8_t* base, uint32_t from) {
    ctx.r3 = sound::kSize;                                                    // li r3,24
    ppc_ops::Call(ctx, base, &sub_825A6880, from + 4);                        // bl operator new
    ctx.r28 = U32(ctx.r3);                                                    // mr r28,r3
    if (U32(ctx.r28) == 0) return false;                                      // cmplwi cr6,r28,0; beq cr6
    ctx.r6 = U32(ctx.r31 + manager::kSoundOwner);                             // addi r6,r31,8
    ctx.r5 = U32(ctx.r29);                                                    // mr r5,r29
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ppc_ops::Call(ctx, base, &sub_82117348, from + 24);                       // bl Sound::Sound
    return true;
}

// The sound r28 appended to the list at r31 + `list` through the stack word
// r1 + `slot`.
inline void Append(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t slot, uint32_t from) {
    PPC_STORE_U32(U32(ctx.r1) + slot, U32(ctx.r28));                          // stw r28,slot(r1)
    ctx.r3 = U32(ctx.r31 + list);                                             // addi r3,r31,list
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + list::kHead);                         // lwz r4,4(r3)
    ctx.r5 = U32(ctx.r1) + slot;                                              // addi r5,r1,slot
    ppc_ops::Call(ctx, base, &sub_82095958, from + 12);                       // bl PtrList::Insert
}

// Over the list at r29, from its first node until its head: `body` with the
// node in r30, which it may replace by the node to go on with (it answers
// true then); otherwise the walk goes on with the node's next.
template <typename Body>
inline void WalkNodes(PPCContext& ctx, uint8_t* base, Body body) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + list::kHead);                       // lwz r11,4(r29)
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r11) + list::kNext);                       // lwz r30,0(r11)
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + list::kHead);                   // lwz r11,4(r29)
        if (U32(ctx.r30) == U32(ctx.r11)) break;                              // cmplw cr6,r30,r11; beq cr6
        if (!body()) ctx.r30 = PPC_LOAD_U32(U32(ctx.r30) + list::kNext);      // lwz r30,0(r30)
    }
}

// The node r30 erased from the list r29 (PtrList::Erase with the result at
// r1 + `slot`); r30 := the node after it.
inline void EraseNode(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t from) {
    ctx.r5 = (static_cast<uint64_t>(U32(ctx.r29)) << 32) | U32(ctx.r30);      // rldimi r5,r29,32,0
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r1) + slot;                                              // addi r3,r1,slot
    ppc_ops::Call(ctx, base, &sub_82098E80, from + 4);                        // bl PtrList::Erase
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r1) + slot + 4);                           // lwz r30,slot+4(r1)
}

}  // namespace sound_cues
