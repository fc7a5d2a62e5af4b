// Translated functions: the audio manager's tracked sounds: the look-up by
// id, the setters, start and stop, the release, the removal of a sound's
// nodes, the per-update walk and the deletion of them all.
//
// An id that no tracked sound carries changes nothing. The deletion of a
// sound belongs to the manager's other family; it is reached by address and
// fails loudly while it is not built.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sound_cues.h"
#include "sound_cue_steps.h"

namespace sc = sound_cues;
namespace fn = sound_cues::fn;
namespace frames = sound_cues::frames;
namespace mgr = sound_cues::manager;

using namespace ppc_ops;

namespace {

// r31 := the tracked sound whose id is the word at r4 (FindTracked on the
// manager at r3); false when there is none.
bool FindInto31(PPCContext& ctx, uint8_t* base, uint32_t from) {
    Call(ctx, base, &sub_82118CF0, from + 4);                                 // bl AudioManager::FindTracked
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    return U32(ctx.r31) != 0;                                                 // cmplwi cr6,r31,0; beq cr6
}

// SoundDelete on the stack word r1 + 80.
void DeleteStackSound(PPCContext& ctx, uint8_t* base, uint32_t from) {
    ctx.r3 = U32(ctx.r1) + frames::kArgs;                                     // addi r3,r1,80
    ctx.lr = from + 4;
    PPC_CALL_UNBUILT(from, fn::kSoundDelete);                                 // bl SoundDelete
}

// The operation `op` with the argument at r5 on the tracked sound whose id
// is the word at r4, when there is one (the body of the one-argument
// setters at `function`).
void ApplyToTracked(PPCContext& ctx, uint8_t* base, PPCFunc* op, uint32_t function) {
    guest_frames::Open(ctx, base, frames::kSound, 2);
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    if (FindInto31(ctx, base, function + 0x1C)) {
        ctx.r4 = U32(ctx.r30);                                                // mr r4,r30
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, op, function + 0x30);                                 // bl the operation
    }
    guest_frames::Close(ctx, base, frames::kSound, 2);
}

}  // namespace

// sub_82118CF0 AudioManager::FindTracked(r3 manager, r4 pointer to the id):
// r3 := the first tracked sound with that id, or 0.
PPC_FUNC_IMPL(__imp__sub_82118CF0) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r28 = U32(ctx.r4);                                                    // mr r28,r4
    ctx.r29 = U32(ctx.r3 + mgr::kTracked);                                    // addi r29,r3,1540
    ctx.r31 = 0;                                                              // li r31,0
    sc::WalkNodes(ctx, base, [&] {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + sc::list::kElement);             // lwz r3,8(r30)
        ctx.r4 = U32(ctx.r28);                                                // mr r4,r28
        Call(ctx, base, &sub_82117598, fn::kFindTracked + 0x38);              // bl Sound::IsId
        if ((U32(ctx.r3) & 0xFF) == 0) return false;                          // clrlwi. r11,r3,24; beq
        ctx.r31 = PPC_LOAD_U32(U32(ctx.r30) + sc::list::kElement);            // lwz r31,8(r30)
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r29) + sc::list::kHead);               // b: leave the walk
        return true;
    });
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_82118D90 AudioManager::SetTrackedPosition(r3 manager, r4 id, r5
// position; pointers): Sound::SetPosition on the tracked sound.
PPC_FUNC_IMPL(__imp__sub_82118D90) { ApplyToTracked(ctx, base, &sub_82117560, fn::kSetTrackedPosition); }

// sub_82118DD0 AudioManager::SetTrackedVolume(r3 manager, r4 id, r5 volume;
// pointers): the volume to the title's empty setter; nothing changes.
PPC_FUNC_IMPL(__imp__sub_82118DD0) { ApplyToTracked(ctx, base, &sub_82106540, fn::kSetTrackedVolume); }

// sub_82118E10 AudioManager::SetTracked3D(r3 manager, r4 id, r5 flag byte;
// pointers): Sound::Set3D on the tracked sound.
PPC_FUNC_IMPL(__imp__sub_82118E10) { ApplyToTracked(ctx, base, &sub_82117568, fn::kSetTracked3D); }

// sub_82118E50 AudioManager::SetTrackedState(r3 manager, r4 id, r5
// position, r6 volume, r7 flag byte; pointers): the position, the volume
// (no effect) and the 3D flag, in that order, on the tracked sound.
PPC_FUNC_IMPL(__imp__sub_82118E50) {
    guest_frames::Open(ctx, base, frames::kSound, frames::kSoundSaved + 1);
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    ctx.r29 = U32(ctx.r6);                                                    // mr r29,r6
    ctx.r28 = U32(ctx.r7);                                                    // mr r28,r7
    if (FindInto31(ctx, base, fn::kSetTrackedState + 0x24)) {
        sc::PositionAndVolume(ctx, base, U32(ctx.r31), U32(ctx.r30), U32(ctx.r29), fn::kSetTrackedState + 0x34);
        ctx.r4 = U32(ctx.r28);                                                // mr r4,r28
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82117568, fn::kSetTrackedState + 0x50);          // bl Sound::Set3D
    }
    guest_frames::Close(ctx, base, frames::kSound, frames::kSoundSaved + 1);
}

// sub_82118EA0 AudioManager::StartTracked(r3 manager, r4 pointer to the id):
// Sound::Start on the tracked sound.
PPC_FUNC_IMPL(__imp__sub_82118EA0) {
    guest_frames::Open(ctx, base, frames::kSound, 1);
    if (FindInto31(ctx, base, fn::kStartTracked + 0x10)) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_821173F0, fn::kStartTracked + 0x20);             // bl Sound::Start
    }
    guest_frames::Close(ctx, base, frames::kSound, 1);
}

// sub_82118ED0 AudioManager::StopTracked(r3 manager, r4 pointer to the id):
// Sound::Stop on the tracked sound.
PPC_FUNC_IMPL(__imp__sub_82118ED0) {
    guest_frames::Open(ctx, base, frames::kSound, 1);
    if (FindInto31(ctx, base, fn::kStopTracked + 0x10)) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82117400, fn::kStopTracked + 0x20);              // bl Sound::Stop
    }
    guest_frames::Close(ctx, base, frames::kSound, 1);
}

// sub_82118F00 AudioManager::ReleaseTracked(r3 manager, r4 pointer to the
// id): every node holding the tracked sound removed from the tracked list,
// then the sound deleted.
PPC_FUNC_IMPL(__imp__sub_82118F00) {
    guest_frames::Open(ctx, base, frames::kSound, 2);
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    if (FindInto31(ctx, base, fn::kReleaseTracked + 0x14)) {
        PPC_STORE_U32(U32(ctx.r1) + frames::kArgs, U32(ctx.r31));             // stw r31,80(r1)
        ctx.r4 = U32(ctx.r1) + frames::kArgs;                                 // addi r4,r1,80
        ctx.r3 = U32(ctx.r30 + mgr::kTracked);                                // addi r3,r30,1540
        Call(ctx, base, &sub_82118790, fn::kReleaseTracked + 0x2C);           // bl AudioManager::RemoveTracked
        DeleteStackSound(ctx, base, fn::kReleaseTracked + 0x30);
    }
    guest_frames::Close(ctx, base, frames::kSound, 2);
}

// sub_82118790 AudioManager::RemoveTracked(r3 list, r4 pointer to an element
// word): every node whose element equals the word erased.
PPC_FUNC_IMPL(__imp__sub_82118790) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r28 = U32(ctx.r4);                                                    // mr r28,r4
    sc::WalkNodes(ctx, base, [&] {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sc::list::kElement);            // lwz r11,8(r30)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r28));                                 // lwz r10,0(r28)
        if (U32(ctx.r11) != U32(ctx.r10)) return false;                       // cmplw cr6,r11,r10; bne cr6
        sc::EraseNode(ctx, base, frames::kArgs, fn::kRemoveTracked + 0x40);
        return true;
    });
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_821190B0 AudioManager::UpdateTracked(r3 manager): Sound::Update on
// every tracked sound, in list order.
PPC_FUNC_IMPL(__imp__sub_821190B0) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r29 = U32(ctx.r3 + mgr::kTracked);                                    // addi r29,r3,1540
    sc::WalkNodes(ctx, base, [&] {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30) + sc::list::kElement);             // lwz r3,8(r30)
        Call(ctx, base, &sub_82117438, fn::kUpdateTracked + 0x2C);            // bl Sound::Update
        return false;
    });
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_82118C70 AudioManager::DeleteAllTracked(r3 manager): SoundDelete on a
// stack word holding each tracked sound, then the list emptied.
PPC_FUNC_IMPL(__imp__sub_82118C70) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r29 = U32(ctx.r31 + mgr::kTracked);                                   // addi r29,r31,1540
    sc::WalkNodes(ctx, base, [&] {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sc::list::kElement);            // lwz r11,8(r30)
        PPC_STORE_U32(U32(ctx.r1) + frames::kArgs, U32(ctx.r11));             // stw r11,80(r1)
        DeleteStackSound(ctx, base, fn::kDeleteAllTracked + 0x34);
        return false;
    });
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_820ACF88, fn::kDeleteAllTracked + 0x48);             // bl PtrList::Clear
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}
