// Translated functions: the audio manager's one-shot sounds: the plays (with
// a position and 3D flag, without a position, in 3D), the removal of those
// that finished, the stops by cue and by bank and the test for a cue.
//
// A play never starts the cue: it requests the start, which the first
// update at which the cue is prepared carries out. The deletion of a sound
// and the bank-slot test belong to the manager's other families; they are
// reached by address and fail loudly while they are not built.
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sound_cues.h"
#include "sound_cue_steps.h"

namespace sc = sound_cues;
namespace fn = sound_cues::fn;
namespace frames = sound_cues::frames;
namespace snd = sound_cues::sound;
namespace mgr = sound_cues::manager;

using namespace ppc_ops;

namespace {

// One line per bank index (the first 32; the rest share one) for sounds
// that can never play.
std::atomic<uint32_t> g_never_playing_banks{0};

void NoteNeverPlaying(uint32_t bank) {
    const uint32_t bit = 1u << (bank < 31 ? bank : 31);
    if ((g_never_playing_banks.fetch_or(bit, std::memory_order_relaxed) & bit) != 0) return;
    base::Log(base::LogLevel::kWarning,
              "sound: bank slot {} has loaded without the sound's cue; its sounds are deleted unplayed", bank);
}

// The stack vector r1 + 80: three copies of the title's zero, then the
// title's one as a fourth word.
void ZeroPosition(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Join(Lis(sc::data::kZero), Low(sc::data::kZero));               // lis r11,-32256; addi r11,r11,2612
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                     // lwz r10,0(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) - 4);                                  // lwz r9,-4(r11)
    PPC_STORE_U32(U32(ctx.r1) + frames::kArgs + 0, U32(ctx.r10));             // stw r10,80(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kArgs + 4, U32(ctx.r10));             // stw r10,84(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kArgs + 8, U32(ctx.r10));             // stw r10,88(r1)
    PPC_STORE_U32(U32(ctx.r1) + frames::kArgs + 12, U32(ctx.r9));             // stw r9,92(r1)
}
static_assert(Built(sc::data::kZero) == sc::data::kZero && sc::data::kOne == sc::data::kZero - 4);

// r31 := the sound of node r30; true when its bank is the word at r28 and,
// unless `cue_too` is false, its cue the word at r27.
bool NodeMatches(PPCContext& ctx, uint8_t* base, bool cue_too, uint32_t from) {
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r30) + sc::list::kElement);                // lwz r31,8(r30)
    ctx.r4 = U32(ctx.r28);                                                    // mr r4,r28
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_821175B8, from + 4);                                 // bl Sound::IsBank
    if ((U32(ctx.r3) & 0xFF) == 0) return false;                              // clrlwi. r11,r3,24; beq
    if (!cue_too) return true;
    ctx.r4 = U32(ctx.r27);                                                    // mr r4,r27
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_82117578, from + 20);                                // bl Sound::IsCue
    return (U32(ctx.r3) & 0xFF) != 0;                                         // clrlwi. r11,r3,24; beq
}

// The body of StopCue and StopBank (at `function`): Sound::Stop on every
// one-shot sound whose bank (and, with `cue_too`, cue) matches, in list order.
void StopMatching(PPCContext& ctx, uint8_t* base, bool cue_too, uint32_t function) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved + 1);
    ctx.r28 = U32(ctx.r4);                                                    // mr r28,r4
    ctx.r27 = U32(ctx.r5);                                                    // mr r27,r5
    ctx.r29 = U32(ctx.r3 + mgr::kOneShots);                                   // addi r29,r3,1528
    sc::WalkNodes(ctx, base, [&] {
        if (!NodeMatches(ctx, base, cue_too, function + 0x34)) return false;
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_82117400, function + 0x58);                      // bl Sound::Stop
        return false;
    });
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved + 1);
}

}  // namespace

// sub_82119500 AudioManager::PlaySoundAt(r3 manager, r4 pointer to the bank
// index, r5 pointer to the cue word, r6 pointer to the position, r7 pointer
// to the volume, r8 pointer to the 3D flag byte): a one-shot sound created,
// placed, updated once, its start requested and appended.
PPC_FUNC_IMPL(__imp__sub_82119500) {
    guest_frames::Open(ctx, base, frames::kPlay, frames::kPlaySaved + 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r27 = U32(ctx.r6);                                                    // mr r27,r6
    ctx.r26 = U32(ctx.r7);                                                    // mr r26,r7
    ctx.r25 = U32(ctx.r8);                                                    // mr r25,r8
    if (sc::SlotHoldsPair(ctx, base) && sc::NewSound(ctx, base, fn::kPlaySoundAt + 0x74)) {
        ctx.r4 = U32(ctx.r25);                                                // mr r4,r25
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82117568, fn::kPlaySoundAt + 0x98);              // bl Sound::Set3D
        sc::PositionAndVolume(ctx, base, U32(ctx.r28), U32(ctx.r27), U32(ctx.r26), fn::kPlaySoundAt + 0xA0);
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82117438, fn::kPlaySoundAt + 0xB8);              // bl Sound::Update
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_821173F0, fn::kPlaySoundAt + 0xC0);              // bl Sound::Start
        sc::Append(ctx, base, mgr::kOneShots, frames::kArgs, fn::kPlaySoundAt + 0xC4);
    }
    guest_frames::Close(ctx, base, frames::kPlay, frames::kPlaySaved + 2);
}

// sub_82119608 AudioManager::PlaySound3D(r3 manager, r4 bank, r5 cue, r6
// position, r7 volume; all pointers): PlaySoundAt with a 3D flag byte 1.
PPC_FUNC_IMPL(__imp__sub_82119608) {
    guest_frames::Open(ctx, base, frames::kSound, 0);
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r1) + frames::kArgs, U32(ctx.r11));                  // stb r11,80(r1)
    ctx.r8 = U32(ctx.r1) + frames::kArgs;                                     // addi r8,r1,80
    Call(ctx, base, &sub_82119500, fn::kPlaySound3D + 0x18);                  // bl AudioManager::PlaySoundAt
    guest_frames::Close(ctx, base, frames::kSound, 0);
}

// sub_82119638 AudioManager::PlaySound(r3 manager, r4 bank, r5 cue, r6
// volume; all pointers): PlaySoundAt with a stack position of three copies
// of the title's zero (the title's one follows as a fourth word) and a 3D
// flag byte 0.
PPC_FUNC_IMPL(__imp__sub_82119638) {
    guest_frames::Open(ctx, base, frames::kSound, 0);
    ctx.r7 = U32(ctx.r6);                                                     // mr r7,r6
    ZeroPosition(ctx, base);
    ctx.r8 = 0;                                                               // li r8,0
    PPC_STORE_U8(U32(ctx.r1) + frames::kArgs + 16, U32(ctx.r8));              // stb r8,96(r1)
    ctx.r6 = U32(ctx.r1) + frames::kArgs;                                     // addi r6,r1,80
    ctx.r8 = U32(ctx.r1) + frames::kArgs + 16;                                // addi r8,r1,96
    Call(ctx, base, &sub_82119500, fn::kPlaySound + 0x40);                    // bl AudioManager::PlaySoundAt
    guest_frames::Close(ctx, base, frames::kSound, 0);
}

// sub_82119690 AudioManager::CreateTrackedSound(r3 manager, r4 pointer to
// the bank index, r5 pointer to the cue word): a tracked sound created,
// placed at the title's zero, given the next id and updated once, not
// started; r3 := its id, or -1 when no sound is made.
PPC_FUNC_IMPL(__imp__sub_82119690) {
    guest_frames::Open(ctx, base, frames::kPlay, frames::kPlaySaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    if (!sc::SlotHoldsPair(ctx, base) || !sc::NewSound(ctx, base, fn::kCreateTrackedSound + 0x74)) {
        ctx.r3 = 0xFFFFFFFFu;                                                 // li r3,-1
        ctx.r3 = static_cast<int64_t>(static_cast<int32_t>(U32(ctx.r3)));
    } else {
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U8(U32(ctx.r1) + frames::kArgs + 16, U32(ctx.r11));         // stb r11,96(r1)
        ctx.r4 = U32(ctx.r1) + frames::kArgs + 16;                            // addi r4,r1,96
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82117568, fn::kCreateTrackedSound + 0x98);       // bl Sound::Set3D
        ZeroPosition(ctx, base);
        ctx.r4 = U32(ctx.r1) + frames::kArgs;                                 // addi r4,r1,80
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82117560, fn::kCreateTrackedSound + 0xBC);       // bl Sound::SetPosition
        ctx.r4 = U32(ctx.r1) + frames::kArgs + 12;                            // addi r4,r1,92
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82106540, fn::kCreateTrackedSound + 0xC8);       // bl EmptyDestructor (the volume)
        ctx.r4 = U32(ctx.r31 + mgr::kNextId);                                 // addi r4,r31,1552
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82117550, fn::kCreateTrackedSound + 0xD4);       // bl Sound::SetId
        ctx.r3 = U32(ctx.r28);                                                // mr r3,r28
        Call(ctx, base, &sub_82117438, fn::kCreateTrackedSound + 0xDC);       // bl Sound::Update
        sc::Append(ctx, base, mgr::kTracked, frames::kArgs + 20, fn::kCreateTrackedSound + 0xE0);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + mgr::kNextId);                   // lwz r3,1552(r31)
        ctx.r11 = U32(ctx.r3 + 1);                                            // addi r11,r3,1
        PPC_STORE_U32(U32(ctx.r31) + mgr::kNextId, U32(ctx.r11));             // stw r11,1552(r31)
    }
    guest_frames::Close(ctx, base, frames::kPlay, frames::kPlaySaved);
}

// sub_821185C8 AudioManager::DeleteIfFinished(r3 manager, r4 sound): when
// the sound is finished, SoundDelete on a stack word holding it and r3 := 1;
// otherwise r3 := 0.
PPC_FUNC_IMPL(__imp__sub_821185C8) {
    guest_frames::Open(ctx, base, frames::kWalk, 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    PPC_STORE_U32(U32(ctx.r1) + frames::kArgs, U32(ctx.r4));                  // stw r4,80(r1)
    ctx.r3 = U32(ctx.r4);                                                     // mr r3,r4
    Call(ctx, base, &sub_82117408, fn::kDeleteIfFinished + 0x1C);             // bl Sound::IsFinished
    // qel-fix: a sound whose emitter has no cue counts as playing for ever,
    // so a bank that loaded without a sound bank (or without this cue) kept
    // its sounds in the list until the manager's next reset and answered
    // "playing" for them. Once the bank slot reports loaded such a sound can
    // never play: it counts as finished. While the bank is loading it stays.
    if ((U32(ctx.r3) & 0xFF) == 0) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + snd::kEmitter);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + sc::emitter::kCue);
        if (U32(ctx.r11) == 0) {
            ctx.r4 = U32(ctx.r30 + snd::kBank);
            ctx.r3 = U32(ctx.r31);
            ctx.lr = fn::kDeleteIfFinished + 0x20;
            PPC_CALL_UNBUILT(fn::kDeleteIfFinished + 0x1C, fn::kIsBankLoaded);  // AudioManager::IsBankLoaded
            if ((U32(ctx.r3) & 0xFF) != 0) NoteNeverPlaying(PPC_LOAD_U32(U32(ctx.r30) + snd::kBank));
        }
    }
    if ((U32(ctx.r3) & 0xFF) != 0) {                                          // clrlwi. r11,r3,24; beq
        ctx.r3 = U32(ctx.r1) + frames::kArgs;                                 // addi r3,r1,80
        ctx.lr = fn::kDeleteIfFinished + 0x2C;
        PPC_CALL_UNBUILT(fn::kDeleteIfFinished + 0x28, fn::kSoundDelete);     // bl SoundDelete
        ctx.r3 = 1;                                                           // li r3,1
    } else {
        ctx.r3 = 0;                                                           // li r3,0
    }
    guest_frames::Close(ctx, base, frames::kWalk, 2);
}

// sub_82118C18 AudioManager::RemoveFinishedSounds(r3 manager): every
// one-shot sound that DeleteIfFinished deletes has its node erased; the walk
// goes on with the node after it.
PPC_FUNC_IMPL(__imp__sub_82118C18) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r29 = U32(ctx.r31 + mgr::kOneShots);                                  // addi r29,r31,1528
    sc::WalkNodes(ctx, base, [&] {
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r30) + sc::list::kElement);             // lwz r4,8(r30)
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_821185C8, fn::kRemoveFinishedSounds + 0x30);     // bl AudioManager::DeleteIfFinished
        if ((U32(ctx.r3) & 0xFF) == 0) return false;                          // clrlwi. r11,r3,24; beq
        sc::EraseNode(ctx, base, frames::kArgs, fn::kRemoveFinishedSounds + 0x44);
        return true;
    });
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved);
}

// sub_82118A90 AudioManager::StopCue(r3 manager, r4 pointer to the bank
// index, r5 pointer to the cue word): Sound::Stop on every one-shot sound
// of that bank and cue, in list order; the sounds stay listed.
PPC_FUNC_IMPL(__imp__sub_82118A90) { StopMatching(ctx, base, true, fn::kStopCue); }

// sub_821189F0 AudioManager::StopBank(r3 manager, r4 pointer to the bank
// index): Sound::Stop on every one-shot sound of that bank.
PPC_FUNC_IMPL(__imp__sub_821189F0) { StopMatching(ctx, base, false, fn::kStopBank); }

// sub_82118B58 AudioManager::IsCuePlaying(r3 manager, r4 pointer to the bank
// index, r5 pointer to the cue word): 1 when a one-shot sound of that bank
// and cue is listed, whatever its cue's state; else 0.
PPC_FUNC_IMPL(__imp__sub_82118B58) {
    guest_frames::Open(ctx, base, frames::kWalk, frames::kWalkSaved + 1);
    ctx.r28 = U32(ctx.r4);                                                    // mr r28,r4
    ctx.r27 = U32(ctx.r5);                                                    // mr r27,r5
    ctx.r29 = U32(ctx.r3 + mgr::kOneShots);                                   // addi r29,r3,1528
    bool found = false;
    sc::WalkNodes(ctx, base, [&] {
        if (!NodeMatches(ctx, base, true, fn::kIsCuePlaying + 0x34)) return false;
        found = true;
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r29) + sc::list::kHead);               // b: leave the walk
        return true;
    });
    ctx.r3 = found ? 1 : 0;                                                   // li r3,1 / li r3,0
    guest_frames::Close(ctx, base, frames::kWalk, frames::kWalkSaved + 1);
}
