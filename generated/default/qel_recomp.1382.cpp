// Translated functions: the audio manager's walks over its one-shot sounds
// (the per-frame update and the deletion of them all) and a sound's
// deletion: the list walks with a plain function and with a member function,
// DeleteSound, SoundDelete, the sound's destructor and its emitter's
// deletion.
//
// The sound's update and the emitter's cue release belong to their own
// families; they are reached by address and fail loudly while they are not
// built. Return addresses the title's layout does not fix are chosen inside
// each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/audio_manager.h"

namespace am = audio_manager;
namespace fn = audio_manager::fn;
namespace frames = audio_manager::frames;

using namespace ppc_ops;

namespace {

// An iterator of the guest library's list: {list in the high word, node in
// the low}, passed in one doubleword register.
uint64_t Iterator(uint32_t list, uint32_t node) { return (static_cast<uint64_t>(list) << 32) | node; }
uint32_t NodeOf(uint64_t iterator) { return static_cast<uint32_t>(iterator); }

// r4 := the iterator at the list's first node, r5 := the one at its head
// (the end), for the list at r31 + `list`.
void ListRange(PPCContext& ctx, uint8_t* base, uint32_t list) {
    const uint32_t l = U32(ctx.r31 + list);                                   // addi r11,r31,list
    ctx.r10 = PPC_LOAD_U32(l + am::kListHead);                                // lwz r10,list+4(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r10));                                      // lwz r9,0(r10)
    ctx.r5 = Iterator(l, U32(ctx.r10));                                       // rldimi r5: {list, head}
    ctx.r4 = Iterator(l, U32(ctx.r9));                                        // rldimi r4: {list, first}
}

// When the word at r31 is not 0: `destroy` on it, operator delete of it and
// 0 stored in the word.
void DeleteHeld(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t destroy) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                      // lwz r3,0(r31)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi cr6,r3,0; beq cr6
    ctx.lr = from + 4;
    if (destroy == fn::kSoundDestruct) {
        sub_82117630(ctx, base);                                              // bl Sound::~Sound
    } else {
        PPC_CALL_UNBUILT(from, destroy);                                      // bl Emitter::DestroyCue
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                      // lwz r3,0(r31)
    Call(ctx, base, &sub_825A70E8, from + 12);                                // bl operator delete
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r11));                                // stw r11,0(r31)
}

}  // namespace

// sub_82118F50 PtrList::ForEach(r3 result, r4 first iterator, r5 end
// iterator, r6 function): the function called with each node's element in
// r3, from the first node up to the end's; the function stored in the
// result.
PPC_FUNC_IMPL(__imp__sub_82118F50) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = NodeOf(ctx.r4);                                                 // clrldi r30,r4,32
    ctx.r29 = NodeOf(ctx.r5);                                                 // clrldi r29,r5,32
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    while (U32(ctx.r30) != U32(ctx.r29)) {                                    // cmplw cr6,r30,r29; beq cr6
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + 8);                              // lwz r3,8(r30)
        ctx.ctr = U32(ctx.r28);                                               // mtctr r28
        ctx.lr = fn::kForEach + 0x34;
        PPC_CALL_INDIRECT_FUNC(U32(ctx.ctr));                                 // bctrl
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r30,0(r30)
    }
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r28));                                // stw r28,0(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_820AD3A0 PtrList::ForEachMember(r3 result, r4 first iterator, r5 end
// iterator, r6 member function, r7 this-adjustment, r8 object): the member function
// called on the object plus the adjustment (r3) with each node's element
// (r4), in list order; the three words stored in the result.
PPC_FUNC_IMPL(__imp__sub_820AD3A0) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved + 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = NodeOf(ctx.r4);                                                 // clrldi r30,r4,32
    ctx.r29 = NodeOf(ctx.r5);                                                 // clrldi r29,r5,32
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    ctx.r27 = U32(ctx.r7);                                                    // mr r27,r7
    ctx.r26 = U32(ctx.r8);                                                    // mr r26,r8
    while (U32(ctx.r30) != U32(ctx.r29)) {                                    // cmplw cr6,r30,r29; beq cr6
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + 8);                              // lwz r4,8(r30)
        ctx.r3 = U32(ctx.r26 + ctx.r27);                                      // add r3,r26,r27
        ctx.ctr = U32(ctx.r28);                                               // mtctr r28
        ctx.lr = fn::kForEachMember + 0x40;
        PPC_CALL_INDIRECT_FUNC(U32(ctx.ctr));                                 // bctrl
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r30));                                 // lwz r30,0(r30)
    }
    PPC_STORE_U32(U32(ctx.r31), U32(ctx.r28));                                // stw r28,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + 4, U32(ctx.r27));                            // stw r27,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + 8, U32(ctx.r26));                            // stw r26,8(r31)
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved + 2);
}

// sub_82118FB0 AudioManager::UpdateOneShots(r3 manager): Sound::Update on
// every one-shot sound, in list order.
PPC_FUNC_IMPL(__imp__sub_82118FB0) {
    guest_frames::Open(ctx, base, frames::kWalker, frames::kWalkerSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ListRange(ctx, base, am::kOneShots);
    ctx.r6 = Join(Lis(fn::kSoundUpdate), Low(fn::kSoundUpdate));              // lis; addi r6,r11,29752
    ctx.r3 = U32(ctx.r1) + frames::kArgs;                                     // addi r3,r1,80
    Call(ctx, base, &sub_82118F50, fn::kUpdateOneShots + 0x28);               // bl PtrList::ForEach
    guest_frames::Close(ctx, base, frames::kWalker, frames::kWalkerSaved);
}

// sub_82119018 AudioManager::DeleteOneShots(r3 manager): DeleteSound on
// every one-shot sound, then the list emptied. The tracked list is not
// touched.
PPC_FUNC_IMPL(__imp__sub_82119018) {
    guest_frames::Open(ctx, base, frames::kWalker, frames::kWalkerSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ListRange(ctx, base, am::kOneShots);
    ctx.r8 = U32(ctx.r31);                                                    // mr r8,r31
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = Join(Lis(fn::kDeleteSound), Low(fn::kDeleteSound));              // lis; addi r6,r11,-31216
    ctx.r3 = U32(ctx.r1) + frames::kArgs;                                     // addi r3,r1,80
    Call(ctx, base, &sub_820AD3A0, fn::kDeleteOneShots + 0x30);               // bl PtrList::ForEachMember
    ctx.r3 = U32(ctx.r31 + am::kOneShots);                                    // addi r3,r31,1528
    Call(ctx, base, &sub_820ACF88, fn::kDeleteOneShots + 0x38);               // bl PtrList::Clear
    guest_frames::Close(ctx, base, frames::kWalker, frames::kWalkerSaved);
}

// sub_82118610 AudioManager::DeleteSound(r3 manager, not read, r4 sound):
// SoundDelete on a stack word holding the sound.
PPC_FUNC_IMPL(__imp__sub_82118610) {
    guest_frames::Open(ctx, base, frames::kSoundDelete, 0);
    PPC_STORE_U32(U32(ctx.r1) + frames::kArgs, U32(ctx.r4));                  // stw r4,80(r1)
    ctx.r3 = U32(ctx.r1) + frames::kArgs;                                     // addi r3,r1,80
    Call(ctx, base, &sub_82118490, fn::kDeleteSound + 0x14);                  // bl SoundDelete
    guest_frames::Close(ctx, base, frames::kSoundDelete, 0);
}

// sub_82118490 SoundDelete(r3 pointer to a sound word): when the word is not
// 0, the sound's destructor, operator delete of it and 0 stored.
PPC_FUNC_IMPL(__imp__sub_82118490) {
    guest_frames::Open(ctx, base, frames::kSoundDelete, frames::kSoundDeleteSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    DeleteHeld(ctx, base, fn::kSoundDelete + 0x20, fn::kSoundDestruct);
    guest_frames::Close(ctx, base, frames::kSoundDelete, frames::kSoundDeleteSaved);
}

// sub_82117630 Sound::~Sound(r3 sound): when the emitter word +4 is not 0,
// its cue destroyed and the emitter deleted (Sound::DeleteEmitter on +4).
PPC_FUNC_IMPL(__imp__sub_82117630) {
    guest_frames::Open(ctx, base, frames::kSoundDelete, frames::kSoundDeleteSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + am::sound::kEmitter);                // lwz r3,4(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi cr6,r3,0; beq cr6
        ctx.lr = fn::kSoundDestruct + 0x20;
        PPC_CALL_UNBUILT(fn::kSoundDestruct + 0x1C, fn::kEmitterDestroyCue);  // bl Emitter::DestroyCue
        ctx.r3 = U32(ctx.r31 + am::sound::kEmitter);                          // addi r3,r31,4
        Call(ctx, base, &sub_821175D8, fn::kSoundDestruct + 0x28);            // bl Sound::DeleteEmitter
    }
    guest_frames::Close(ctx, base, frames::kSoundDelete, frames::kSoundDeleteSaved);
}

// sub_821175D8 Sound::DeleteEmitter(r3 pointer to an emitter word): when the
// word is not 0, the emitter's cue destroyed, operator delete of it and 0
// stored.
PPC_FUNC_IMPL(__imp__sub_821175D8) {
    guest_frames::Open(ctx, base, frames::kSoundDelete, frames::kSoundDeleteSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    DeleteHeld(ctx, base, fn::kSoundDeleteEmitter + 0x20, fn::kEmitterDestroyCue);
    guest_frames::Close(ctx, base, frames::kSoundDelete, frames::kSoundDeleteSaved);
}

// RemoveTracked 0x82118790, RemoveFinishedSounds 0x82118C18, DeleteIfFinished
// 0x821185C8 and Sound::IsFinished 0x82117408 are the sound cues' (their list).
