// Translated functions: the engine library's audio engine record. The output
// start and the 3D start made by the audio manager's constructor, the cue
// engine's creation from the settings stream and its release, its periodic
// work, the categories, the 3D calculation and the engine's notification
// callback.
//
// A failed platform call is reported in two lines through EngineDebug::Print
// (the source position, then the operation's message with the status); the
// title goes on without the object that failed.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/audio_engine.h).
#include <cstdint>

#include "audio_engine_steps.h"
#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/audio_engine.h"
#include "records/guest_call.h"
#include "title_word_loads.h"

namespace ae = audio_engine;
namespace en = audio_engine::engine;
namespace slot = audio_engine::engine_slot;
namespace frames = audio_engine::frames;
namespace rp = audio_engine::report;

using namespace ppc_ops;
using audio_engine_steps::EngineCall;
using audio_engine_steps::ReportedFailure;
using audio_engine_steps::SetUpOutput;
using title_word_loads::LoadK;

// sub_8259CD50 AudioEngine::StartOutput (r3 engine; the voice library's
// start): the 12-byte start description and its two records on the stack,
// handed to the voice library's start. A negative answer is reported.
PPC_FUNC_IMPL(__imp__sub_8259CD50) {
    guest_frames::Open(ctx, base, frames::kStartOutput, frames::kStartOutputSaved);
    namespace vs = ae::voice_start;
    const uint32_t description = U32(ctx.r1 + frames::kStartDescription);
    const uint32_t record_a = U32(ctx.r1 + frames::kStartRecordA);
    const uint32_t record_b = U32(ctx.r1 + frames::kStartRecordB);
    ctx.r11 = vs::kByte0;                                                     // li r11,6
    PPC_STORE_U8(description + 0, ctx.r11);                                   // stb r11,80(r1)
    ctx.r10 = vs::kByte1;                                                     // li r10,1
    PPC_STORE_U8(description + 1, ctx.r10);                                   // stb r10,81(r1)
    ctx.r9 = vs::kByte2;                                                      // li r9,48
    PPC_STORE_U8(description + 2, ctx.r9);                                    // stb r9,82(r1)
    ctx.r8 = vs::kRecordAByte;                                                // li r8,7
    PPC_STORE_U8(record_a + 0, ctx.r8);                                       // stb r8,96(r1)
    ctx.r11 = vs::kRecordAWord;                                               // lis; addi r11
    PPC_STORE_U32(record_a + 4, ctx.r11);                                     // stw r11,100(r1)
    ctx.r10 = vs::kRecordBWord;                                               // lis; addi r10
    PPC_STORE_U32(record_b + 0, ctx.r10);                                     // stw r10,112(r1)
    ctx.r9 = 0;                                                               // li r9,0
    PPC_STORE_U32(record_b + 4, ctx.r9);                                      // stw r9,116(r1)
    PPC_STORE_U32(record_b + 8, ctx.r9);                                      // stw r9,120(r1)
    ctx.r11 = record_a;                                                       // addi r11,r1,96
    PPC_STORE_U32(description + vs::kRecordA, ctx.r11);                       // stw r11,84(r1)
    ctx.r10 = record_b;                                                       // addi r10,r1,112
    PPC_STORE_U32(description + vs::kRecordB, ctx.r10);                       // stw r10,88(r1)
    ctx.r3 = description;                                                     // addi r3,r1,80
    game_core::Call(ctx, base, &sub_8245A760, ae::fn::kStartOutput + 0x5C);   // bl the voice library's start
    ReportedFailure(ctx, base, rp::kVoiceStartLine, rp::kVoiceStartMessage, ae::fn::kStartOutput + 0x70,
                    "the audio output did not start");  // the title goes on silent
    guest_frames::Close(ctx, base, frames::kStartOutput, frames::kStartOutputSaved);
}

// sub_8259CE10 AudioEngine::Start3D (r3 engine): the 3D-audio instance
// initialised with six speakers and the title's speed of sound, then the
// output record set up for one source and six destination channels. r31
// the engine.
PPC_FUNC_IMPL(__imp__sub_8259CE10) {
    guest_frames::Open(ctx, base, frames::kSmall, frames::kSmallSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r3 = en::kSpeakerMask;                                                // li r3,63
    ctx.f1 = LoadK(ctx, base, ae::kSpeedOfSound);                             // lis r11,-32249; lfs f1,5212(r11)
    ctx.r5 = U32(ctx.r31 + en::kHandle);                                      // addi r5,r31,12
    game_core::Call(ctx, base, &sub_82480710, ae::fn::kStart3D + 0x24);       // bl X3DAudioInitialize
    SetUpOutput(ctx, base, U32(ctx.r31));
    guest_frames::Close(ctx, base, frames::kSmall, frames::kSmallSaved);
}

// sub_8259D0C8 AudioEngine::GetCategory (r3 engine, r4 name text): the cue
// engine's index of the name in the low 16 bits; 0xFFFF without an engine.
PPC_FUNC_IMPL(__imp__sub_8259D0C8) {
    guest_frames::Open(ctx, base, frames::kSmall, 0);
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + en::kEngine);                              // lwz r3,8(r3)
    if (U32(ctx.r3) == 0) {                                                   // cmplwi r3,0; bne
        ctx.r3 = ae::kNoCategory;                                             // li r3,-1; clrlwi r3,r3,16
    } else {
        game_core::CallSlot(ctx, base, U32(ctx.r3), slot::kCategory, ae::fn::kGetCategory + 0x24);  // slot 10
        ctx.r3 = U32(ctx.r3) & 0xFFFFu;                                       // clrlwi r3,r3,16
    }
    guest_frames::Close(ctx, base, frames::kSmall, 0);
}

// sub_8259D100 AudioEngine::SetCategoryVolume (r3 engine, r4 address of the
// category word, r5 address of the volume): slot 12 with the category's low
// 16 bits and the volume in f1.
PPC_FUNC_IMPL(__imp__sub_8259D100) {
    ctx.f1 = Lfs(base, U32(ctx.r5));                                          // lfs f1,0(r5)
    ctx.r4 = PPC_LOAD_U32(ctx.r4 + 0) & 0xFFFFu;                              // lwz r4,0(r4); clrlwi r4,r4,16
    EngineCall(ctx, base, slot::kCategoryVolume, ae::fn::kSetCategoryVolume + 0x18);
}

// sub_8259D120 AudioEngine::PauseCategory and sub_8259D140
// AudioEngine::ResumeCategory (r3 engine, r4 address of the category word):
// slot 13 with the category's low 16 bits and 1, or 0.
PPC_FUNC_IMPL(__imp__sub_8259D120) {
    ctx.r4 = PPC_LOAD_U32(ctx.r4 + 0) & 0xFFFFu;                              // lwz r4,0(r4); clrlwi r4,r4,16
    ctx.r5 = 1;                                                               // li r5,1
    EngineCall(ctx, base, slot::kPauseCategory, ae::fn::kPauseCategory + 0x18);
}

PPC_FUNC_IMPL(__imp__sub_8259D140) {
    ctx.r4 = PPC_LOAD_U32(ctx.r4 + 0) & 0xFFFFu;                              // lwz r4,0(r4); clrlwi r4,r4,16
    ctx.r5 = 0;                                                               // li r5,0
    EngineCall(ctx, base, slot::kPauseCategory, ae::fn::kResumeCategory + 0x18);
}

// sub_8259D160 AudioEngine::Calculate3D (r3 engine, r4 emitter, r5
// listener): the platform's 3D calculation with the instance, the listener,
// the emitter's description, the flags 0x3D and the output record.
PPC_FUNC_IMPL(__imp__sub_8259D160) {
    guest_frames::Open(ctx, base, frames::kSmall, 0);
    ctx.r11 = ctx.r4;                                                         // mr r11,r4
    ctx.r7 = U32(ctx.r3 + en::kOutput);                                       // addi r7,r3,28
    ctx.r4 = ctx.r5;                                                          // mr r4,r5
    ctx.r5 = U32(ctx.r11 + ae::emitter::kDescription);                        // addi r5,r11,8
    ctx.r6 = en::kCalculateFlags;                                             // li r6,61
    ctx.r3 = U32(ctx.r3 + en::kHandle);                                       // addi r3,r3,12
    game_core::Call(ctx, base, &sub_82481880, ae::fn::kCalculate3D + 0x30);   // bl the 3D calculation
    guest_frames::Close(ctx, base, frames::kSmall, 0);
}

// sub_8259D1A8 AudioEngine::DoWork (r3 engine): the cue engine's periodic
// work (slot 4); nothing without an engine.
PPC_FUNC_IMPL(__imp__sub_8259D1A8) { EngineCall(ctx, base, slot::kDoWork, ae::fn::kDoWork + 0x10); }

// sub_8259D1C0 AudioEngine::OnNotification (r3 notification): passed to slot
// 1 of the object in the notification's unaligned context word at +5, when
// the notification and the context are both there.
PPC_FUNC_IMPL(__imp__sub_8259D1C0) {
    if (U32(ctx.r3) == 0) return;                                             // cmplwi r3,0; beqlr
    ctx.r11 = PPC_LOAD_U8(ctx.r3 + ae::kNotificationContext + 0);             // lbz r11,5(r3)
    ctx.r10 = PPC_LOAD_U8(ctx.r3 + ae::kNotificationContext + 1);             // lbz r10,6(r3)
    ctx.r9 = PPC_LOAD_U8(ctx.r3 + ae::kNotificationContext + 2);              // lbz r9,7(r3)
    ctx.r8 = PPC_LOAD_U8(ctx.r3 + ae::kNotificationContext + 3);              // lbz r8,8(r3)
    ctx.r11 = (U32(ctx.r11) << 24) | (U32(ctx.r10) << 16) | (U32(ctx.r9) << 8) | U32(ctx.r8);  // rlwimi ...
    if (U32(ctx.r11) == 0) return;                                            // cmplwi r11,0; beqlr
    guest_frames::Open(ctx, base, frames::kSmall, 0);
    ctx.r4 = ctx.r3;                                                          // mr r4,r3
    ctx.r3 = ctx.r11;                                                         // mr r3,r11
    game_core::CallSlot(ctx, base, U32(ctx.r3), ae::kContextSlot, ae::fn::kOnNotification + 0x28);
    guest_frames::Close(ctx, base, frames::kSmall, 0);
}

// sub_8259D1F0 AudioEngine::Create, also named AudioEngine::Init (r3
// engine, r4 settings stream or 0): the cue engine created into +8, the
// settings read into an array block (+0, its size +4), the engine
// initialised with them and the output record set up. r31 the engine, r30
// the stream; the runtime parameters at r1+80, the read's size word at
// r1+112.
PPC_FUNC_IMPL(__imp__sub_8259D1F0) {
    guest_frames::Open(ctx, base, frames::kCreate, frames::kCreateSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r4 = U32(ctx.r31 + en::kEngine);                                      // addi r4,r31,8
    ctx.r3 = 0;                                                               // li r3,0
    game_core::Call(ctx, base, &sub_825BF5C8, ae::fn::kCreate + 0x20);        // bl the cue engine's creation
    if (ReportedFailure(ctx, base, rp::kCreateLine, rp::kEngineMessage, ae::fn::kCreate + 0x44,
                        "the sound engine could not be created")) {
        // qel-fix: no engine, whatever the failed creation left in its word.
        PPC_STORE_U32(ctx.r31 + en::kEngine, 0);
        PPC_STORE_U32(ctx.r31 + en::kSettings, 0);
        audio_engine_steps::GoOnWithoutEngine(ctx, base, U32(ctx.r31), ae::fn::kCreate + 0x4C);
        guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
        return;
    }
    if (U32(ctx.r30) == 0) {                                                  // cmplwi r30,0; bne
        ctx.r11 = 0;                                                          // li r11,0
        PPC_STORE_U32(ctx.r31 + en::kSettings, ctx.r11);                      // stw r11,0(r31)
        PPC_STORE_U32(ctx.r31 + en::kSettingsSize, ctx.r11);                  // stw r11,4(r31)
    } else {
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        game_core::CallSlot(ctx, base, U32(ctx.r3), ae::stream_slot::kSize, ae::fn::kCreate + 0x7C);  // slot 5
        PPC_STORE_U32(ctx.r31 + en::kSettingsSize, ctx.r3);                   // stw r3,4(r31)
        // qel-fix: the stream's size was taken without a bound and a failed
        // allocation went unnoticed; either now leaves the title silent.
        if (U32(ctx.r3) > ae::kMostSettingsBytes) {
            base::Log(base::LogLevel::kError,
                      "sound: the settings stream reports {} bytes, above {}; the sound is off", U32(ctx.r3),
                      ae::kMostSettingsBytes);
            PPC_STORE_U32(ctx.r31 + en::kSettings, 0);
            audio_engine_steps::GoOnWithoutEngine(ctx, base, U32(ctx.r31), ae::fn::kCreate + 0x84);
            guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
            return;
        }
        game_core::Call(ctx, base, &sub_825A6940, ae::fn::kCreate + 0x88);    // bl operator new[]
        PPC_STORE_U32(ctx.r31 + en::kSettings, ctx.r3);                       // stw r3,0(r31)
        if (U32(ctx.r3) == 0) {
            base::Log(base::LogLevel::kError, "sound: no block of {} bytes for the sound settings; the sound is off",
                      PPC_LOAD_U32(ctx.r31 + en::kSettingsSize));
            audio_engine_steps::GoOnWithoutEngine(ctx, base, U32(ctx.r31), ae::fn::kCreate + 0x90);
            guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
            return;
        }
        ctx.r4 = ctx.r3;                                                      // mr r4,r3
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + en::kSettingsSize);                  // lwz r11,4(r31)
        PPC_STORE_U32(ctx.r1 + frames::kCreateSizeWord, ctx.r11);             // stw r11,112(r1)
        ctx.r5 = U32(ctx.r1 + frames::kCreateSizeWord);                       // addi r5,r1,112
        ctx.r3 = ctx.r30;                                                     // mr r3,r30
        game_core::CallSlot(ctx, base, U32(ctx.r3), ae::stream_slot::kRead, ae::fn::kCreate + 0xA8);  // slot 2
    }

    // The runtime parameters, then the initialisation (slot 2).
    namespace par = ae::parameters;
    const uint32_t parameters = U32(ctx.r1 + frames::kCreateParameters);
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(parameters + par::kLookAhead, ctx.r11);                     // stw r11,80(r1)
    ctx.r10 = PPC_LOAD_U32(ctx.r31 + en::kSettings);                          // lwz r10,0(r31)
    PPC_STORE_U32(parameters + par::kSettings, ctx.r10);                      // stw r10,84(r1)
    ctx.r9 = PPC_LOAD_U32(ctx.r31 + en::kSettingsSize);                       // lwz r9,4(r31)
    PPC_STORE_U32(parameters + par::kSettingsSize, ctx.r9);                   // stw r9,88(r1)
    PPC_STORE_U32(parameters + par::kFlags, ctx.r11);                         // stw r11,92(r1)
    PPC_STORE_U32(parameters + par::kAllocation, ctx.r11);                    // stw r11,96(r1)
    PPC_STORE_U32(parameters + par::kFileOpen, ctx.r11);                      // stw r11,100(r1)
    PPC_STORE_U32(parameters + par::kFileClose, ctx.r11);                     // stw r11,104(r1)
    ctx.r8 = ae::fn::kOnNotification;                                         // lis; addi r8
    PPC_STORE_U32(parameters + par::kNotification, ctx.r8);                   // stw r8,108(r1)
    ctx.r3 = PPC_LOAD_U32(ctx.r31 + en::kEngine);                             // lwz r3,8(r31)
    ctx.r4 = parameters;                                                      // addi r4,r1,80
    game_core::CallSlot(ctx, base, U32(ctx.r3), slot::kInitialise, ae::fn::kCreate + 0xF0);
    if (ReportedFailure(ctx, base, rp::kInitialiseLine, rp::kEngineMessage, ae::fn::kCreate + 0x114,
                        "the sound engine could not be initialised")) {
        // qel-fix: the settings block and the engine given back.
        audio_engine_steps::GoOnWithoutEngine(ctx, base, U32(ctx.r31), ae::fn::kCreate + 0x11C);
        guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
        return;
    }
    SetUpOutput(ctx, base, U32(ctx.r31));
    guest_frames::Close(ctx, base, frames::kCreate, frames::kCreateSaved);
}

// sub_8259D370 AudioEngine::Destroy, also named ~AudioEngine (r3 engine):
// the settings block freed and +0 cleared, the cue engine released (slot 1)
// and +8 cleared, each only while it is there. r31 the engine.
PPC_FUNC_IMPL(__imp__sub_8259D370) {
    guest_frames::Open(ctx, base, frames::kSmall, frames::kSmallSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    audio_engine_steps::FreeSettings(ctx, base, U32(ctx.r31), ae::fn::kDestroy + 0x20);
    audio_engine_steps::ReleaseEngine(ctx, base, U32(ctx.r31), ae::fn::kDestroy + 0x40);
    guest_frames::Close(ctx, base, frames::kSmall, frames::kSmallSaved);
}
