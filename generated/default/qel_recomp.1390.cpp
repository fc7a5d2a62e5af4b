// Translated functions: the sound record and its operations (construction,
// start, 3D flag, position, the bank, cue and id tests, stop, finished test
// and the per-update work).
//
// The emitter's operations and the engine's 3D calculation belong to the
// engine wrapper; they are reached by address and fail loudly while they are
// not built. A sound whose emitter allocation failed has an emitter word of
// 0: every operation that would reach the emitter leaves it alone. Return
// addresses the title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/sound_cues.h"

namespace sc = sound_cues;
namespace fn = sound_cues::fn;
namespace frames = sound_cues::frames;
namespace snd = sound_cues::sound;

using namespace ppc_ops;

namespace {

// bl to a neighbour that is reached by address.
void CallAt(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
    ctx.lr = from + 4;
    PPC_CALL_UNBUILT(from, to);
}

// r3 := 1 when the word at r3 + field equals the word at r4, else 0.
void WordEquals(PPCContext& ctx, uint8_t* base, uint32_t field) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + field);                              // lwz r11,field(r3)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r10,0(r4)
    ctx.r3 = U32(ctx.r11) == U32(ctx.r10) ? 1 : 0;                            // cmplw; li r3,1 / li r3,0
}

// The owner's sound bank for the bank index at r4: r3 := the holder or 0.
void AskSoundBank(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + snd::kOwner);                        // lwz r3,0(r31)
    guest_frames::CallSlot(ctx, base, sc::owner::kSlotSoundBank, return_address);
}

}  // namespace

// sub_82117348 Sound::Sound(r3 sound, r4 pointer to the bank index, r5
// pointer to the cue word, r6 owner): the owner, a new emitter, cleared
// flags and id, the bank index and cue word; the cue prepared when the
// owner has the bank's sound bank.
PPC_FUNC_IMPL(__imp__sub_82117348) {
    guest_frames::Open(ctx, base, frames::kSound, frames::kSoundSaved + 2);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r28 = U32(ctx.r6);                                                    // mr r28,r6
    PPC_STORE_U32(U32(ctx.r31) + snd::kOwner, U32(ctx.r28));                  // stw r28,0(r31)
    ctx.r3 = sc::emitter::kSize;                                              // li r3,300
    Call(ctx, base, &sub_825A6880, fn::kSoundConstruct + 0x30);               // bl operator new
    ctx.r27 = U32(ctx.r3);                                                    // mr r27,r3
    if (U32(ctx.r27) != 0) {                                                  // cmplwi cr6,r27,0; beq cr6
        CallAt(ctx, base, fn::kSoundConstruct + 0x3C, fn::kEmitterConstruct);  // bl Emitter::Emitter
    }
    PPC_STORE_U32(U32(ctx.r31) + snd::kEmitter, U32(ctx.r27));                // stw r27,4(r31)
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U8(U32(ctx.r31) + snd::k3D, U32(ctx.r11));                      // stb r11,8(r31)
    PPC_STORE_U8(U32(ctx.r31) + snd::kLoop, U32(ctx.r11));                    // stb r11,9(r31)
    PPC_STORE_U8(U32(ctx.r31) + snd::kPlaying, U32(ctx.r11));                 // stb r11,10(r31)
    PPC_STORE_U8(U32(ctx.r31) + snd::kStartRequested, U32(ctx.r11));          // stb r11,11(r31)
    PPC_STORE_U32(U32(ctx.r31) + snd::kId, U32(ctx.r11));                     // stw r11,12(r31)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r10,0(r30)
    PPC_STORE_U32(U32(ctx.r31) + snd::kBank, U32(ctx.r10));                   // stw r10,16(r31)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r29));                                      // lwz r9,0(r29)
    PPC_STORE_U32(U32(ctx.r31) + snd::kCue, U32(ctx.r9));                     // stw r9,20(r31)
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    AskSoundBank(ctx, base, fn::kSoundConstruct + 0x7C);
    // qel-fix: a sound whose emitter allocation failed has no emitter to
    // prepare; the title would hand the cue engine an emitter at address 0.
    if (U32(ctx.r3) != 0 && U32(ctx.r27) != 0) {                              // cmplwi cr6,r3,0; beq cr6
        ctx.r4 = U32(ctx.r3);                                                 // mr r4,r3
        ctx.r5 = U32(ctx.r31 + snd::kCueIndex);                               // addi r5,r31,22
        ctx.r3 = U32(ctx.r27);                                                // mr r3,r27
        CallAt(ctx, base, fn::kSoundConstruct + 0x90, fn::kEmitterPrepare);  // bl Emitter::Prepare
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kSound, frames::kSoundSaved + 2);
}

// sub_821173F0 Sound::Start(r3 sound): the start requested (+11 = 1); the
// next update at which the cue is prepared plays it.
PPC_FUNC_IMPL(__imp__sub_821173F0) {
    ctx.r11 = 1;                                                              // li r11,1
    PPC_STORE_U8(U32(ctx.r3) + snd::kStartRequested, U32(ctx.r11));           // stb r11,11(r3)
}

// sub_82117400 Sound::Stop(r3 sound): Emitter::Stop on the emitter.
PPC_FUNC_IMPL(__imp__sub_82117400) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + snd::kEmitter);                       // lwz r3,4(r3)
    // qel-fix: without an emitter there is no cue to stop.
    if (U32(ctx.r3) == 0) return;
    PPC_CALL_UNBUILT(fn::kSoundStop + 4, fn::kEmitterStop);                   // b Emitter::Stop
}

// sub_82117408 Sound::IsFinished(r3 sound): 1 when Emitter::IsPlaying
// answers 0, else 0.
PPC_FUNC_IMPL(__imp__sub_82117408) {
    guest_frames::Open(ctx, base, frames::kSound, 0);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + snd::kEmitter);                       // lwz r3,4(r3)
    if (U32(ctx.r3) == 0) {
        // qel-fix: a sound without an emitter can never play; it counts as
        // finished so that the one-shot list lets it go.
        ctx.r3 = 1;
    } else {
        CallAt(ctx, base, fn::kSoundIsFinished + 0x10, fn::kEmitterIsPlaying);  // bl Emitter::IsPlaying
        ctx.r3 = (U32(ctx.r3) & 0xFF) == 0 ? 1 : 0;                           // clrlwi; cntlzw; srwi
    }
    guest_frames::Close(ctx, base, frames::kSound, 0);
}

// sub_82117438 Sound::Update(r3 sound): the requested start once the cue is
// prepared; the 3D output while playing; the playing byte, and a cue that
// stopped with the loop flag set prepared and played again.
PPC_FUNC_IMPL(__imp__sub_82117438) {
    guest_frames::Open(ctx, base, frames::kSound, frames::kSoundSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r31) + snd::kEmitter);                     // lwz r30,4(r31)
    // qel-fix: a sound without an emitter has nothing to start, place or
    // watch; the title would run the cue engine on address 0.
    if (U32(ctx.r30) != 0) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + snd::kStartRequested);           // lbz r11,11(r31)
        if (U32(ctx.r11) != 0) {                                              // cmplwi cr6,r11,0; beq cr6
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            CallAt(ctx, base, fn::kSoundUpdate + 0x2C, fn::kEmitterIsPrepared);  // bl Emitter::IsPrepared
            if ((U32(ctx.r3) & 0xFF) != 0) {                                  // clrlwi.; beq
                ctx.r11 = 0;                                                  // li r11,0
                PPC_STORE_U8(U32(ctx.r31) + snd::kStartRequested, U32(ctx.r11));  // stb r11,11(r31)
                ctx.r3 = U32(ctx.r30);                                        // mr r3,r30
                CallAt(ctx, base, fn::kSoundUpdate + 0x44, fn::kEmitterPlay);  // bl Emitter::Play
            }
        }
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + snd::k3D);                       // lbz r11,8(r31)
        if (U32(ctx.r11) != 0) {                                              // cmplwi cr6,r11,0; beq cr6
            ctx.r3 = U32(ctx.r30);                                            // mr r3,r30
            CallAt(ctx, base, fn::kSoundUpdate + 0x58, fn::kEmitterIsPlaying);  // bl Emitter::IsPlaying
            if ((U32(ctx.r3) & 0xFF) != 0) {                                  // clrlwi.; beq
                ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + snd::kOwner);            // lwz r3,0(r31)
                guest_frames::CallSlot(ctx, base, sc::owner::kSlotListener, fn::kSoundUpdate + 0x74);
                ctx.r29 = U32(ctx.r3);                                        // mr r29,r3
                ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + snd::kOwner);            // lwz r3,0(r31)
                guest_frames::CallSlot(ctx, base, sc::owner::kSlotEngine, fn::kSoundUpdate + 0x88);
                ctx.r5 = U32(ctx.r29);                                        // mr r5,r29
                ctx.r4 = U32(ctx.r30);                                        // mr r4,r30
                CallAt(ctx, base, fn::kSoundUpdate + 0x94, fn::kCalculate3D);  // bl AudioEngine::Calculate3D
            }
        }
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        CallAt(ctx, base, fn::kSoundUpdate + 0xA0, fn::kEmitterIsPlaying);   // bl Emitter::IsPlaying
        if ((U32(ctx.r3) & 0xFF) != 0) {                                      // clrlwi.; beq
            ctx.r11 = 1;                                                      // li r11,1
            PPC_STORE_U8(U32(ctx.r31) + snd::kPlaying, U32(ctx.r11));         // stb r11,10(r31)
        } else {
            ctx.r11 = PPC_LOAD_U8(U32(ctx.r31) + snd::kPlaying);              // lbz r11,10(r31)
            ctx.r10 = PPC_LOAD_U8(U32(ctx.r31) + snd::kLoop);                 // lbz r10,9(r31)
            if (U32(ctx.r11) != 0 && U32(ctx.r10) != 0) {                     // cmplwi; beq; cmplwi; beq
                ctx.r3 = U32(ctx.r30);                                        // mr r3,r30
                CallAt(ctx, base, fn::kSoundUpdate + 0xCC, fn::kEmitterDestroyCue);  // bl Emitter::DestroyCue
                ctx.r4 = U32(ctx.r31 + snd::kBank);                           // addi r4,r31,16
                AskSoundBank(ctx, base, fn::kSoundUpdate + 0xE4);
                if (U32(ctx.r3) != 0) {                                       // cmplwi cr6,r3,0; beq cr6
                    ctx.r4 = U32(ctx.r3);                                     // mr r4,r3
                    ctx.r5 = U32(ctx.r31 + snd::kCueIndex);                   // addi r5,r31,22
                    ctx.r3 = U32(ctx.r30);                                    // mr r3,r30
                    CallAt(ctx, base, fn::kSoundUpdate + 0xF8, fn::kEmitterPrepare);  // bl Emitter::Prepare
                    ctx.r3 = U32(ctx.r30);                                    // mr r3,r30
                    CallAt(ctx, base, fn::kSoundUpdate + 0x100, fn::kEmitterPlay);  // bl Emitter::Play
                }
            }
            ctx.r11 = 0;                                                      // li r11,0
            PPC_STORE_U8(U32(ctx.r31) + snd::kPlaying, U32(ctx.r11));         // stb r11,10(r31)
        }
    }
    guest_frames::Close(ctx, base, frames::kSound, frames::kSoundSaved);
}

// sub_82117550 Sound::SetId(r3 sound, r4 pointer to the id): +12 = the id.
PPC_FUNC_IMPL(__imp__sub_82117550) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r11,0(r4)
    PPC_STORE_U32(U32(ctx.r3) + snd::kId, U32(ctx.r11));                      // stw r11,12(r3)
}

// sub_82117560 Sound::SetPosition(r3 sound, r4 pointer to three floats):
// SetVector36 on the emitter; r3 is left holding the emitter.
PPC_FUNC_IMPL(__imp__sub_82117560) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + snd::kEmitter);                       // lwz r3,4(r3)
    // qel-fix: without an emitter the position has no place; the title
    // would write it at guest address 36.
    if (U32(ctx.r3) == 0) return;
    PPC_CALL_UNBUILT(fn::kSoundSetPosition + 4, fn::kSetVector36);            // b SetVector36
}

// sub_82117568 Sound::Set3D(r3 sound, r4 pointer to the flag byte): +8 =
// the byte.
PPC_FUNC_IMPL(__imp__sub_82117568) {
    ctx.r11 = PPC_LOAD_U8(U32(ctx.r4));                                       // lbz r11,0(r4)
    PPC_STORE_U8(U32(ctx.r3) + snd::k3D, U32(ctx.r11));                       // stb r11,8(r3)
}

// sub_82117578 Sound::IsCue(r3 sound, r4 pointer to a word): 1 when +20
// equals it.
PPC_FUNC_IMPL(__imp__sub_82117578) { WordEquals(ctx, base, snd::kCue); }

// sub_82117598 Sound::IsId(r3 sound, r4 pointer to a word): 1 when +12
// equals it.
PPC_FUNC_IMPL(__imp__sub_82117598) { WordEquals(ctx, base, snd::kId); }

// sub_821175B8 Sound::IsBank(r3 sound, r4 pointer to a word): 1 when +16
// equals it.
PPC_FUNC_IMPL(__imp__sub_821175B8) { WordEquals(ctx, base, snd::kBank); }
