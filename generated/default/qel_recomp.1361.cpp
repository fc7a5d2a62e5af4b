// Translated functions: the engine wrapper's four bank creations, the
// emitter of one sound (its construction, a cue's preparation, play, stop
// and release, and the cue's state), SetVector36, the listener and its
// setters, and the two bank holders with their deletions and the cue index
// look-up.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/audio_engine.h).
#include <cstdint>

#include "audio_engine_steps.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/audio_engine.h"
#include "records/guest_call.h"
#include "title_word_loads.h"

namespace ae = audio_engine;
namespace em = audio_engine::emitter;
namespace li = audio_engine::listener;
namespace ho = audio_engine::holder;
namespace frames = audio_engine::frames;
namespace rp = audio_engine::report;

using namespace ppc_ops;
using audio_engine_steps::CreateBank;
using title_word_loads::LoadWord;

namespace {

// The three words at `from` to `to` (lwz r11/r10/r9; stw).
inline void CopyThree(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    ctx.r11 = PPC_LOAD_U32(from + 0);
    ctx.r10 = PPC_LOAD_U32(from + 4);
    ctx.r9 = PPC_LOAD_U32(from + 8);
    PPC_STORE_U32(to + 0, ctx.r11);
    PPC_STORE_U32(to + 4, ctx.r10);
    PPC_STORE_U32(to + 8, ctx.r9);
}

// A cue's state (slot 2) into the word at r1+80; r3 the cue. The state read.
inline uint32_t CueState(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r4 = U32(ctx.r1 + frames::kStateWord);                    // addi r4,r1,80
    game_core::CallSlot(ctx, base, U32(ctx.r3), ae::cue_slot::kState, site);
    return PPC_LOAD_U32(ctx.r1 + frames::kStateWord);             // lwz r11,80(r1)
}

// A cue call (slot `slot`, r4 as the caller set it) on the emitter's cue in
// r3; nothing without a cue.
inline void CueCall(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + em::kCue);                     // lwz r3,0(r3)
    if (U32(ctx.r3) == 0) return;                                 // cmplwi r3,0; beqlr
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, frames::kSmall);
    game_core::CallSlot(ctx, base, U32(ctx.r3), slot, site);
    game_core::PopSaved(ctx, frame);
}

// A bank creation's whole body: r31 the holder (r4); the data (r5) and the
// size (r6) stored, or for a held bank only the size (r5); then the engine
// asked (CreateBank).
inline void BankCreation(PPCContext& ctx, uint8_t* base, bool held, uint32_t slot, uint32_t line, uint32_t message,
                         uint32_t site) {
    guest_frames::Open(ctx, base, frames::kSmall, frames::kSmallSaved);
    ctx.r31 = ctx.r4;                                                         // mr r31,r4
    if (held) {
        PPC_STORE_U32(ctx.r31 + ho::kSize, ctx.r5);                           // stw r5,4(r31)
    } else {
        PPC_STORE_U32(ctx.r31 + ho::kData, ctx.r5);                           // stw r5,0(r31)
        PPC_STORE_U32(ctx.r31 + ho::kSize, ctx.r6);                           // stw r6,4(r31)
    }
    CreateBank(ctx, base, slot, line, message, site);
    guest_frames::Close(ctx, base, frames::kSmall, frames::kSmallSaved);
}

}  // namespace

// sub_8259CE78 AudioEngine::CreateWaveBank and sub_8259CF10
// AudioEngine::CreateSoundBank (r3 engine, r4 holder, r5 data, r6 size):
// the data and the size stored in the holder, then the cue engine's slot 6
// or 5 with them and the holder's bank word.
PPC_FUNC_IMPL(__imp__sub_8259CE78) {
    BankCreation(ctx, base, false, ae::engine_slot::kCreateWaveBank, rp::kWaveBankLine, rp::kWaveBankMessage,
                 ae::fn::kCreateWaveBank + 0x3C);
}

PPC_FUNC_IMPL(__imp__sub_8259CF10) {
    BankCreation(ctx, base, false, ae::engine_slot::kCreateSoundBank, rp::kSoundBankLine, rp::kSoundBankMessage,
                 ae::fn::kCreateSoundBank + 0x3C);
}

// sub_8259CFA8 AudioEngine::CreateHeldWaveBank and sub_8259D038
// AudioEngine::CreateHeldSoundBank (r3 engine, r4 holder, r5 size): the
// same from the data already at the holder's +0; only the size stored.
PPC_FUNC_IMPL(__imp__sub_8259CFA8) {
    BankCreation(ctx, base, true, ae::engine_slot::kCreateWaveBank, rp::kHeldWaveBankLine, rp::kWaveBankMessage,
                 ae::fn::kCreateHeldWaveBank + 0x38);
}

PPC_FUNC_IMPL(__imp__sub_8259D038) {
    BankCreation(ctx, base, true, ae::engine_slot::kCreateSoundBank, rp::kHeldSoundBankLine, rp::kSoundBankMessage,
                 ae::fn::kCreateHeldSoundBank + 0x38);
}

// sub_8259C9B0 Emitter::Emitter (r3 emitter): the cue 0, the 3D source's
// description (orientation, position, velocity, one channel, no curves, the
// scalers, the cone) and the routing tables; r3 kept. Z and One are the
// title's words, copied.
PPC_FUNC_IMPL(__imp__sub_8259C9B0) {
    const uint32_t e = U32(ctx.r3);
    ctx.r10 = LoadWord(ctx, base, ae::kZeroWord);                             // lis r11,-32256; lwz r10,2612(r11)
    ctx.r9 = LoadWord(ctx, base, ae::kOneWord);                               // lwz r9,2608(r11)
    ctx.r8 = 0;                                                               // li r8,0
    ctx.r7 = 1;                                                               // li r7,1
    PPC_STORE_U32(e + em::kCue, ctx.r8);                                      // stw r8,0(r3)
    ctx.r6 = e + em::kCone;                                                   // addi r6,r3,100
    PPC_STORE_U32(e + em::kDescription, ctx.r6);                              // stw r6,8(r3)
    PPC_STORE_U32(e + em::kFront + 0, ctx.r10);                               // stw r10,12(r3)
    PPC_STORE_U32(e + em::kFront + 4, ctx.r10);
    PPC_STORE_U32(e + em::kFront + 8, ctx.r9);
    PPC_STORE_U32(e + em::kTop + 0, ctx.r10);                                 // stw r10,24(r3)
    PPC_STORE_U32(e + em::kTop + 4, ctx.r9);
    PPC_STORE_U32(e + em::kTop + 8, ctx.r10);
    for (uint32_t k = 0; k < 12; k += 4) PPC_STORE_U32(e + em::kPosition + k, ctx.r10);  // stw r10,36+k(r3)
    for (uint32_t k = 0; k < 12; k += 4) PPC_STORE_U32(e + em::kVelocity + k, ctx.r10);  // stw r10,48+k(r3)
    PPC_STORE_U32(e + em::kChannelCount, ctx.r7);                             // stw r7,60(r3)
    PPC_STORE_U32(e + em::kChannelRadius, ctx.r10);                           // stw r10,64(r3)
    ctx.r6 = e + em::kAzimuth;                                                // addi r6,r3,132
    PPC_STORE_U32(e + em::kAzimuths, ctx.r6);                                 // stw r6,68(r3)
    for (uint32_t c = 0; c < em::kCurveCount; ++c) PPC_STORE_U32(e + em::kCurves + 4 * c, ctx.r8);  // stw r8,72+4c(r3)
    PPC_STORE_U32(e + em::kCurveScaler, ctx.r9);                              // stw r9,92(r3)
    PPC_STORE_U32(e + em::kDopplerScaler, ctx.r9);                            // stw r9,96(r3)
    for (uint32_t w = 0; w < em::kConeWords; ++w)
        PPC_STORE_U32(e + em::kCone + 4 * w, em::kConeIsOne[w] ? ctx.r9 : ctx.r10);  // stw r9 (r10),100+4w(r3)
    PPC_STORE_U32(e + em::kAzimuth, ctx.r10);                                 // stw r10,132(r3)
    PPC_STORE_U32(e + em::kPair152, ctx.r9);                                  // stw r9,152(r3)
    PPC_STORE_U32(e + em::kPair156, ctx.r9);                                  // stw r9,156(r3)
    for (uint32_t i = 0; i < em::kRoutingCount; ++i) {
        ctx.r6 = i;                                                           // li r6,i
        PPC_STORE_U8(e + em::kRouting + em::kRoutingStride * i, ctx.r6);      // stb r6,164+8i(r3)
        PPC_STORE_U32(e + em::kRouting + em::kRoutingStride * i + 4, ctx.r9); // stw r9,168+8i(r3)
    }
    ctx.r6 = em::kRoutingCount;                                               // li r6,6
    PPC_STORE_U8(e + em::kCount212, ctx.r6);                                  // stb r6,212(r3)
    ctx.r6 = e + em::kRouting;                                                // addi r6,r3,164
    PPC_STORE_U32(e + em::kWord216, ctx.r6);                                  // stw r6,216(r3)
    PPC_STORE_U8(e + em::kByte220, ctx.r8);                                   // stb r8,220(r3)
    PPC_STORE_U32(e + em::kWord224, ctx.r9);                                  // stw r9,224(r3)
    PPC_STORE_U8(e + em::kByte268, ctx.r7);                                   // stb r7,268(r3)
    ctx.r6 = e + em::kByte220;                                                // addi r6,r3,220
    PPC_STORE_U32(e + em::kWord272, ctx.r6);                                  // stw r6,272(r3)
    PPC_STORE_U8(e + em::kByte276, ctx.r8);                                   // stb r8,276(r3)
    ctx.r6 = e + em::kCount212;                                               // addi r6,r3,212
    PPC_STORE_U32(e + em::kWord280, ctx.r6);                                  // stw r6,280(r3)
    PPC_STORE_U8(e + em::kByte284, ctx.r7);                                   // stb r7,284(r3)
    ctx.r6 = e + em::kByte268;                                                // addi r6,r3,268
    PPC_STORE_U32(e + em::kWord288, ctx.r6);                                  // stw r6,288(r3)
    PPC_STORE_U8(e + em::kByte292, ctx.r7);                                   // stb r7,292(r3)
    ctx.r6 = e + em::kByte276;                                                // addi r6,r3,276
    PPC_STORE_U32(e + em::kWord296, ctx.r6);                                  // stw r6,296(r3)
}

// sub_8259CB48 Emitter::Prepare (r3 emitter, r4 sound bank holder, r5
// address of a 16-bit cue index): 1 when the bank prepared a cue into the
// emitter (its slot 1 answering exactly 0), the new cue then given the
// emitter's +136 (slot 15); 0 without a bank, with a cue held, or on any
// other answer. r31 the emitter.
PPC_FUNC_IMPL(__imp__sub_8259CB48) {
    guest_frames::Open(ctx, base, frames::kSmall, frames::kSmallSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(ctx.r4 + ho::kBank);                                // lwz r3,8(r4)
    uint32_t answer = 0;
    if (U32(ctx.r3) != 0 && PPC_LOAD_U32(ctx.r31 + em::kCue) == 0) {          // cmplwi; beq; lwz; cmplwi; bne
        ctx.r4 = PPC_LOAD_U16(ctx.r5 + 0);                                    // lhz r4,0(r5)
        ctx.r5 = 0;                                                           // li r5,0
        ctx.r6 = 0;                                                           // li r6,0
        ctx.r7 = U32(ctx.r31 + em::kCue);                                     // mr r7,r31
        game_core::CallSlot(ctx, base, U32(ctx.r3), ae::sound_bank_slot::kPrepare, ae::fn::kEmitterPrepare + 0x44);
        if (U32(ctx.r3) == 0) {                                               // cmpwi r3,0; bne
            ctx.r3 = PPC_LOAD_U32(ctx.r31 + em::kCue);                        // lwz r3,0(r31)
            ctx.r4 = U32(ctx.r31 + em::kCueArea);                             // addi r4,r31,136
            game_core::CallSlot(ctx, base, U32(ctx.r3), ae::cue_slot::kPrepared, ae::fn::kEmitterPrepare + 0x5C);
            answer = 1;
        }
    }
    ctx.r3 = answer;                                                          // li r3,1 (li r3,0)
    guest_frames::Close(ctx, base, frames::kSmall, frames::kSmallSaved);
}

// sub_8259CBE8 Emitter::DestroyCue (r3 emitter): the cue's slot 3, then 0 at
// +0; nothing without a cue. r31 the emitter.
PPC_FUNC_IMPL(__imp__sub_8259CBE8) {
    guest_frames::Open(ctx, base, frames::kSmall, frames::kSmallSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + em::kCue);                                // lwz r3,0(r31)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        game_core::CallSlot(ctx, base, U32(ctx.r3), ae::cue_slot::kDestroy, ae::fn::kEmitterDestroyCue + 0x28);
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(ctx.r31 + em::kCue, ctx.r11);                           // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, frames::kSmall, frames::kSmallSaved);
}

// sub_8259CC38 Emitter::Play and sub_8259CC58 Emitter::Stop (r3 emitter):
// the cue's slot 0, or slot 1 with 1; nothing without a cue.
PPC_FUNC_IMPL(__imp__sub_8259CC38) { CueCall(ctx, base, ae::cue_slot::kPlay, ae::fn::kEmitterPlay + 0x18); }

PPC_FUNC_IMPL(__imp__sub_8259CC58) {
    ctx.r4 = 1;                                                               // li r4,1
    CueCall(ctx, base, ae::cue_slot::kStop, ae::fn::kEmitterStop + 0x1C);
}

// sub_8259CC80 SetVector36 (r3 record, r4 address of three words): copied to
// +36, +40 and +44 (an emitter's position, the listener's velocity).
PPC_FUNC_IMPL(__imp__sub_8259CC80) { CopyThree(ctx, base, U32(ctx.r3 + ae::kVector36), U32(ctx.r4)); }

// sub_8259CCA0 Emitter::IsPlaying, also named NotStopped (r3 emitter): 1
// without a cue; else 1 unless the cue's state has the stopped bit 0x20.
PPC_FUNC_IMPL(__imp__sub_8259CCA0) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + em::kCue);                                 // lwz r3,0(r3)
    if (U32(ctx.r3) == 0) {                                                   // cmplwi r3,0; bne
        ctx.r3 = 1;                                                           // li r3,1
        return;
    }
    guest_frames::Open(ctx, base, frames::kState, 0);
    ctx.r11 = CueState(ctx, base, ae::fn::kEmitterIsPlaying + 0x30);
    ctx.r3 = (U32(ctx.r11) & ae::cue_slot::kStoppedBit) == 0 ? 1 : 0;         // rlwinm r11,r11,0,26,26; cntlzw; srwi
    guest_frames::Close(ctx, base, frames::kState, 0);
}

// sub_8259CCF8 Emitter::IsPrepared (r3 emitter): 0 without a cue; else 1
// when the cue's state has the prepared bit 0x04.
PPC_FUNC_IMPL(__imp__sub_8259CCF8) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + em::kCue);                                 // lwz r3,0(r3)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beqlr (r3 is 0)
    guest_frames::Open(ctx, base, frames::kState, 0);
    ctx.r11 = CueState(ctx, base, ae::fn::kEmitterIsPrepared + 0x28);
    ctx.r3 = (U32(ctx.r11) >> 2) & 1;                                         // rlwinm r3,r11,30,31,31
    guest_frames::Close(ctx, base, frames::kState, 0);
}

// sub_8259D3D8 SoundBankHolder::SoundBankHolder (r3 holder): three zeros; r3 kept.
PPC_FUNC_IMPL(__imp__sub_8259D3D8) {
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(ctx.r3 + ho::kData, ctx.r11);                               // stw r11,0(r3)
    PPC_STORE_U32(ctx.r3 + ho::kSize, ctx.r11);                               // stw r11,4(r3)
    PPC_STORE_U32(ctx.r3 + ho::kBank, ctx.r11);                               // stw r11,8(r3)
}

// sub_8259D3F0 SoundBankHolder::GetCueIndex (r3 holder, r4 name text): the
// bank's slot 0 with the name; 0xFFFFFFFF without a bank.
PPC_FUNC_IMPL(__imp__sub_8259D3F0) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + ho::kBank);                                // lwz r3,8(r3)
    if (U32(ctx.r3) == 0) {                                                   // cmplwi r3,0; bne
        ctx.r3 = ho::kNoCue;                                                  // li r3,-1
        return;
    }
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, frames::kSmall);
    game_core::CallSlot(ctx, base, U32(ctx.r3), ae::sound_bank_slot::kCueIndex, ae::fn::kGetCueIndex + 0x20);
    game_core::PopSaved(ctx, frame);
}

// sub_8259D418 WaveBankHolder::WaveBankHolder (r3 holder): 0, 0, 0 and the
// file handle -1; r3 kept.
PPC_FUNC_IMPL(__imp__sub_8259D418) {
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = ho::kNoHandle;                                                  // li r10,-1
    PPC_STORE_U32(ctx.r3 + ho::kData, ctx.r11);                               // stw r11,0(r3)
    PPC_STORE_U32(ctx.r3 + ho::kSize, ctx.r11);                               // stw r11,4(r3)
    PPC_STORE_U32(ctx.r3 + ho::kBank, ctx.r11);                               // stw r11,8(r3)
    PPC_STORE_U32(ctx.r3 + ho::kFileHandle, ctx.r10);                         // stw r10,12(r3)
}

// sub_8259D438 WaveBankHolder::~WaveBankHolder (r3 holder): an open file
// handle closed by the platform and -1 stored. r31 the holder.
PPC_FUNC_IMPL(__imp__sub_8259D438) {
    guest_frames::Open(ctx, base, frames::kSmall, frames::kSmallSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + ho::kFileHandle);                         // lwz r3,12(r31)
    if (U32(ctx.r3) != ho::kNoHandle) {                                       // cmpwi r3,-1; beq
        game_core::Call(ctx, base, &sub_82294E20, ae::fn::kWaveHolderDestroy + 0x24);  // bl the handle close
        ctx.r11 = ho::kNoHandle;                                              // li r11,-1
        PPC_STORE_U32(ctx.r31 + ho::kFileHandle, ctx.r11);                    // stw r11,12(r31)
    }
    guest_frames::Close(ctx, base, frames::kSmall, frames::kSmallSaved);
}

// sub_8259D478 Listener::Listener (r3 listener): front (Z, Z, One), top (Z,
// One, Z), position (Z, Z, the title's height word), velocity (Z, Z, Z) and
// the two title words at +48 and +52, each copied; r3 kept.
PPC_FUNC_IMPL(__imp__sub_8259D478) {
    const uint32_t l = U32(ctx.r3);
    ctx.r10 = LoadWord(ctx, base, ae::kZeroWord);                             // lis r11,-32256; lwz r10,2612(r11)
    ctx.r9 = LoadWord(ctx, base, ae::kOneWord);                               // lwz r9,2608(r11)
    PPC_STORE_U32(l + li::kFront + 0, ctx.r10);                               // stw r10,0(r3)
    PPC_STORE_U32(l + li::kFront + 4, ctx.r10);
    PPC_STORE_U32(l + li::kFront + 8, ctx.r9);
    PPC_STORE_U32(l + li::kTop + 0, ctx.r10);                                 // stw r10,12(r3)
    PPC_STORE_U32(l + li::kTop + 4, ctx.r9);
    PPC_STORE_U32(l + li::kTop + 8, ctx.r10);
    PPC_STORE_U32(l + li::kPosition + 0, ctx.r10);                            // stw r10,24(r3)
    PPC_STORE_U32(l + li::kPosition + 4, ctx.r10);
    ctx.r8 = LoadWord(ctx, base, ae::kListenerHeight);                        // lis r11,-32256; lwz r8,8152(r11)
    PPC_STORE_U32(l + li::kPosition + 8, ctx.r8);                             // stw r8,32(r3)
    for (uint32_t k = 0; k < 12; k += 4) PPC_STORE_U32(l + li::kVelocity + k, ctx.r10);  // stw r10,36+k(r3)
    ctx.r8 = LoadWord(ctx, base, ae::kListenerWord48);                        // lwz r8,10764(r11)
    PPC_STORE_U32(l + li::kWord48, ctx.r8);                                   // stw r8,48(r3)
    ctx.r8 = LoadWord(ctx, base, ae::kListenerWord52);                        // lwz r8,10148(r11)
    PPC_STORE_U32(l + li::kWord52, ctx.r8);                                   // stw r8,52(r3)
}

// sub_8259D550 Listener::SetOrientation (r3 listener, r4 front, r5 top):
// three words each to +0 and +12.
PPC_FUNC_IMPL(__imp__sub_8259D550) {
    CopyThree(ctx, base, U32(ctx.r3 + li::kFront), U32(ctx.r4));
    CopyThree(ctx, base, U32(ctx.r3 + li::kTop), U32(ctx.r5));
}

// sub_8259D588 Listener::SetPosition (r3 listener, r4 position): three words to +24.
PPC_FUNC_IMPL(__imp__sub_8259D588) { CopyThree(ctx, base, U32(ctx.r3 + li::kPosition), U32(ctx.r4)); }

// sub_8259D5B8 Listener::SetWord52 (r3 listener, r4 address of a float): the word to +52.
PPC_FUNC_IMPL(__imp__sub_8259D5B8) {
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);                                       // lwz r11,0(r4)
    PPC_STORE_U32(ctx.r3 + li::kWord52, ctx.r11);                             // stw r11,52(r3)
}

// sub_82117AD8 WaveBankHolderDelete (r3 address of a holder word): the
// holder destroyed and freed and the word cleared, when it holds one. r31
// the word's address, r30 the holder.
PPC_FUNC_IMPL(__imp__sub_82117AD8) {
    guest_frames::Open(ctx, base, frames::kPair, frames::kPairSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 0);                                      // lwz r30,0(r31)
    if (U32(ctx.r30) != 0) {                                                  // cmplwi r30,0; beq
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        game_core::Call(ctx, base, &sub_8259D438, ae::fn::kWaveHolderDelete + 0x24);  // bl ~WaveBankHolder
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        game_core::Call(ctx, base, &sub_825A9B58, ae::fn::kWaveHolderDelete + 0x2C);  // bl free
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(ctx.r31 + 0, ctx.r11);                                  // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, frames::kPair, frames::kPairSaved);
}

// sub_82117B30 SoundBankHolderDelete (r3 address of a holder word): the same
// with the sound holder's destructor, EmptyDestructor.
PPC_FUNC_IMPL(__imp__sub_82117B30) {
    guest_frames::Open(ctx, base, frames::kPair, frames::kPairSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = PPC_LOAD_U32(ctx.r31 + 0);                                      // lwz r30,0(r31)
    if (U32(ctx.r30) != 0) {                                                  // cmplwi r30,0; beq
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        game_core::Call(ctx, base, &sub_82106540, ae::fn::kSoundHolderDelete + 0x24);  // bl EmptyDestructor
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        game_core::Call(ctx, base, &sub_825A9B58, ae::fn::kSoundHolderDelete + 0x2C);  // bl free
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(ctx.r31 + 0, ctx.r11);                                  // stw r11,0(r31)
    }
    guest_frames::Close(ctx, base, frames::kPair, frames::kPairSaved);
}
