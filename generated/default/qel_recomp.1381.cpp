// Translated functions: the audio manager's hub handlers (the per-frame
// update, the engine's work, messages 5 and 6), the settings job's body, and
// the small operations that forward to the engine wrapper, the listener or
// the owner: the category calls, the listener setters, GetEngine,
// GetListener and the owner's services 2 and 3.
//
// The engine wrapper's, the listener's, the bank slots' and the sounds'
// functions belong to their own families; they are reached by address and
// fail loudly while they are not built. Return addresses the title's layout
// does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/audio_manager.h"

namespace am = audio_manager;
namespace fn = audio_manager::fn;
namespace frames = audio_manager::frames;
namespace job = audio_manager::job;

using namespace ppc_ops;

namespace {

static_assert(Built(am::data::kPathFormat) == am::data::kPathFormat);
static_assert(frames::kPath + am::kPathBytes <= frames::kLoadSettings - 16);

// The receiver raised by `offset`, then a tail call of `to` (the link
// register stays the caller's).
void TailCall(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t from, uint32_t to) {
    ctx.r3 = U32(ctx.r3 + offset);                                            // addi r3,r3,offset
    PPC_CALL_UNBUILT(from, to);                                               // b to
}

// A listener setter: r3 the listener (record + 1456), then `to` with the
// caller's other argument registers.
void ListenerCall(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
    TailCall(ctx, base, am::kListener, from, to);
}

// The owner's slot `slot` with the owner as receiver; r3 its answer. The
// receiver is the service interface, manager + 4.
void OwnerService(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t return_address) {
    guest_frames::Open(ctx, base, frames::kForwarder, frames::kForwarderSaved);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + am::kOwner - am::kBankOwner);         // lwz r3,8(r3)
    guest_frames::CallSlot(ctx, base, slot, return_address);                  // lwz; lwz; mtctr; bctrl
    guest_frames::Close(ctx, base, frames::kForwarder, frames::kForwarderSaved);
}

}  // namespace

// sub_82117E88 AudioManager::DoWork(r3 manager): the engine's periodic work.
PPC_FUNC_IMPL(__imp__sub_82117E88) { TailCall(ctx, base, am::kEngine, fn::kDoWork, fn::kEngineDoWork); }

// sub_82117E68 AudioManager::GetCategory(r3 manager, r4 name text) -> the
// engine wrapper's category.
PPC_FUNC_IMPL(__imp__sub_82117E68) {
    TailCall(ctx, base, am::kEngine, fn::kGetCategory, fn::kEngineGetCategory);
}

// sub_82117E70 AudioManager::SetCategoryVolume(r3 manager, r4 pointer to the
// category, r5 pointer to the volume).
PPC_FUNC_IMPL(__imp__sub_82117E70) {
    TailCall(ctx, base, am::kEngine, fn::kSetCategoryVolume, fn::kEngineSetCategoryVolume);
}

// sub_82117E78 AudioManager::PauseCategory(r3 manager, r4 pointer to the
// category).
PPC_FUNC_IMPL(__imp__sub_82117E78) {
    TailCall(ctx, base, am::kEngine, fn::kPauseCategory, fn::kEnginePauseCategory);
}

// sub_82117E80 AudioManager::ResumeCategory(r3 manager, r4 pointer to the
// category).
PPC_FUNC_IMPL(__imp__sub_82117E80) {
    TailCall(ctx, base, am::kEngine, fn::kResumeCategory, fn::kEngineResumeCategory);
}

// sub_82117EA8 AudioManager::GetEngine(r3 the bank-owner interface) -> r3
// + 12, the engine wrapper at manager + 16. A leaf.
PPC_FUNC_IMPL(__imp__sub_82117EA8) {
    ctx.r3 = U32(ctx.r3 + (am::kEngine - am::kBankOwner));                    // addi r3,r3,12
}

// sub_82117EB0 AudioManager::GetListener(r3 the sound-owner interface) -> r3
// + 1,448, the listener at manager + 1456. A leaf.
PPC_FUNC_IMPL(__imp__sub_82117EB0) {
    ctx.r3 = U32(ctx.r3 + (am::kListener - am::kSoundOwner));                 // addi r3,r3,1448
}

// sub_82117E90 AudioManager::OwnerService2 and sub_82119390
// AudioManager::OwnerService3 (r3 the bank-owner interface): the owner's
// slot 2 or 3 with the owner as receiver; r3 its answer.
PPC_FUNC_IMPL(__imp__sub_82117E90) { OwnerService(ctx, base, am::owner::kSlotJobs, fn::kOwnerService2 + 0x20); }
PPC_FUNC_IMPL(__imp__sub_82119390) { OwnerService(ctx, base, am::owner::kSlotThree, fn::kOwnerService3 + 0x20); }

// sub_82117E08 SetListenerPosition(r4 pointer to three floats), sub_82117E10
// SetListenerOrientation(r4 front, r5 top), sub_82117E18
// SetListenerVelocity(r4 pointer to three floats): the listener's setter on
// record + 1456; r3 is left the listener.
PPC_FUNC_IMPL(__imp__sub_82117E08) {
    ListenerCall(ctx, base, fn::kSetListenerPosition, fn::kListenerSetPosition);
}
PPC_FUNC_IMPL(__imp__sub_82117E10) {
    ListenerCall(ctx, base, fn::kSetListenerOrientation, fn::kListenerSetOrientation);
}
PPC_FUNC_IMPL(__imp__sub_82117E18) { ListenerCall(ctx, base, fn::kSetListenerVelocity, fn::kSetVector36); }

// sub_82117E20 AudioManager::SetListenerScalars(r3 manager, r4 pointer to a,
// r5 pointer to b): a into the listener's +48, b into its +52. r3 is left the
// listener.
PPC_FUNC_IMPL(__imp__sub_82117E20) {
    guest_frames::Open(ctx, base, frames::kForwarder, frames::kForwarderSaved);
    ctx.r31 = U32(ctx.r5);                                                    // mr r31,r5
    ctx.r3 = U32(ctx.r3 + am::kListener);                                     // addi r3,r3,1456
    Call(ctx, base, &sub_8259D5A8, fn::kSetListenerScalars + 0x20);           // bl Listener::SetWord48
    ctx.r4 = U32(ctx.r31);                                                    // mr r4,r31
    ctx.lr = fn::kSetListenerScalars + 0x28;
    PPC_CALL_UNBUILT(fn::kSetListenerScalars + 0x24, fn::kListenerSetWord52);  // bl Listener::SetWord52
    guest_frames::Close(ctx, base, frames::kForwarder, frames::kForwarderSaved);
}

// sub_82119118 AudioManager::Update(r3 manager), every frame: the engine's
// work; the settings job's completion once its state is 3; the idle bank
// pairs released twice; the one-shot sounds updated; the finished ones
// removed.
PPC_FUNC_IMPL(__imp__sub_82119118) {
    guest_frames::Open(ctx, base, frames::kUpdate, frames::kUpdateSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r3 = U32(ctx.r31 + am::kEngine);                                      // addi r3,r31,16
    ctx.lr = fn::kUpdate + 0x1C;
    PPC_CALL_UNBUILT(fn::kUpdate + 0x18, fn::kEngineDoWork);                  // bl AudioEngine::DoWork
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + am::kJob + job::kState);            // lwz r11,1596(r31)
    if (U32(ctx.r11) == job::kFinished) {                                     // cmpwi cr6,r11,3; bne cr6
        ctx.r3 = U32(ctx.r31 + am::kJob);                                     // addi r3,r31,1584
        Call(ctx, base, &sub_82094B10, fn::kUpdate + 0x2C);                   // bl DeferredCall::Run
    }
    for (uint32_t pass = 0; pass < 2; ++pass) {
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.lr = fn::kUpdate + 0x38 + 8 * pass;
        PPC_CALL_UNBUILT(fn::kUpdate + 0x34 + 8 * pass, fn::kReleaseIdleBanks);  // bl AudioManager::ReleaseIdleBanks
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82118FB0, fn::kUpdate + 0x48);                       // bl AudioManager::UpdateOneShots
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82118C18, fn::kUpdate + 0x50);                       // bl AudioManager::RemoveFinishedSounds
    guest_frames::Close(ctx, base, frames::kUpdate, frames::kUpdateSaved);
}

// sub_82119188 AudioManager::OnMessage(r3 manager, r4 the registry, r5
// pointer to the message): 5 deletes the one-shot sounds, calls the
// manager's slot 23 and deletes every bank pair; 6 unregisters the four
// handlers through the registry's slots 8, 7, 6, 5 with the keys 7, 1, 6, 8;
// any other message does nothing.
PPC_FUNC_IMPL(__imp__sub_82119188) {
    guest_frames::Open(ctx, base, frames::kOnMessage, frames::kOnMessageSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r5));                                      // lwz r11,0(r5)
    if (U32(ctx.r11) == am::kMessageDeleteAll) {                              // cmpwi cr6,r11,5; bne cr6
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82119018, fn::kOnMessage + 0x2C);                // bl AudioManager::DeleteOneShots
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        guest_frames::CallSlot(ctx, base, am::kSlotOnDeleteAll, fn::kOnMessage + 0x40);
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        ctx.lr = fn::kOnMessage + 0x48;
        PPC_CALL_UNBUILT(fn::kOnMessage + 0x44, fn::kDeleteAllBanks);         // bl AudioManager::DeleteAllBanks
    } else if (U32(ctx.r11) == am::kMessageDetach) {                          // cmpwi cr6,r11,6; bne cr6
        constexpr struct {
            uint32_t slot, key;
        } kUndo[] = {{8, 7}, {7, 1}, {6, 6}, {5, 8}};
        const uint32_t key = U32(ctx.r1) + frames::kArgs;
        uint32_t site = fn::kOnMessage + 0x60;
        for (const auto& undo : kUndo) {
            ctx.r11 = undo.key;                                               // li r11,key
            PPC_STORE_U32(key, U32(ctx.r11));                                 // stw r11,80(r1)
            ctx.r4 = key;                                                     // addi r4,r1,80
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            guest_frames::CallSlot(ctx, base, undo.slot, site);              // the registry's slot
            site += 0x18;
        }
    }
    guest_frames::Close(ctx, base, frames::kOnMessage, frames::kOnMessageSaved);
}

// sub_82118638 AudioManager::LoadSettings(r3 manager), the settings job's
// body: the path formatted from the text at 0x82008350 and the settings
// name; a file stream opened on it (nothing more when that fails); the
// engine created from the stream; the file closed; the music category's
// volume set to the word at 0x82000A30 through slots 29 and 30; the stream
// destroyed.
PPC_FUNC_IMPL(__imp__sub_82118638) {
    guest_frames::Open(ctx, base, frames::kLoadSettings, frames::kLoadSettingsSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    const uint32_t sp = U32(ctx.r1);
    const uint32_t name = U32(ctx.r31) + am::kName;
    ctx.r11 = PPC_LOAD_U32(name + 24);                                        // lwz r11,1580(r31)
    ctx.r5 = U32(ctx.r11) < 16 ? name + 4 : PPC_LOAD_U32(name + 4);          // cmplwi r11,16; blt: addi or lwz r5,1560(r31)
    ctx.r4 = Join(Lis(am::data::kPathFormat), Low(am::data::kPathFormat));   // lis; addi r4,r11,-31920
    ctx.r3 = sp + frames::kPath;                                              // addi r3,r1,144
    Call(ctx, base, &sub_825A93D0, fn::kLoadSettings + 0x34);                 // bl the formatted print

    ctx.r3 = sp + frames::kStream;                                            // addi r3,r1,96
    Call(ctx, base, &sub_820A6A00, fn::kLoadSettings + 0x3C);                 // bl FileStream::FileStream
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U8(sp + frames::kArgs, static_cast<uint8_t>(ctx.r11));          // stb r11,80(r1)
    ctx.r5 = sp + frames::kArgs;                                              // addi r5,r1,80
    ctx.r4 = sp + frames::kPath;                                              // addi r4,r1,144
    ctx.r3 = sp + frames::kStream;                                            // addi r3,r1,96
    Call(ctx, base, &sub_820A6AB8, fn::kLoadSettings + 0x54);                 // bl FileStream::Open
    if ((U32(ctx.r3) & 0xFF) != 0) {                                          // clrlwi. r11,r3,24; beq
        ctx.r4 = sp + frames::kStream;                                        // addi r4,r1,96
        ctx.r3 = U32(ctx.r31 + am::kEngine);                                  // addi r3,r31,16
        ctx.lr = fn::kLoadSettings + 0x64;
        PPC_CALL_UNBUILT(fn::kLoadSettings + 0x60, fn::kEngineInit);          // bl AudioEngine::Init
        ctx.r3 = sp + frames::kStream;                                        // addi r3,r1,96
        Call(ctx, base, &sub_8258C718, fn::kLoadSettings + 0x6C);             // bl File::Close

        ctx.r4 = Join(Lis(am::data::kMusicCategory), Low(am::data::kMusicCategory));  // lis; addi r4,r11,-31928
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        guest_frames::CallSlot(ctx, base, am::kSlotGetCategory, fn::kLoadSettings + 0x84);
        PPC_STORE_U32(sp + frames::kArgs, U32(ctx.r3));                       // stw r3,80(r1)
        ctx.r11 = PPC_LOAD_U32(am::data::kOne);                               // lis r11,-32256; lwz r11,2608(r11)
        PPC_STORE_U32(sp + frames::kArgs + 4, U32(ctx.r11));                  // stw r11,84(r1)
        ctx.r5 = sp + frames::kArgs + 4;                                      // addi r5,r1,84
        ctx.r4 = sp + frames::kArgs;                                          // addi r4,r1,80
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        guest_frames::CallSlot(ctx, base, am::kSlotSetCategoryVolume, fn::kLoadSettings + 0xAC);
    }
    ctx.r3 = sp + frames::kStream;                                            // addi r3,r1,96
    Call(ctx, base, &sub_820A6A40, fn::kLoadSettings + 0xB4);                 // bl FileStream::~FileStream
    guest_frames::Close(ctx, base, frames::kLoadSettings, frames::kLoadSettingsSaved);
}
