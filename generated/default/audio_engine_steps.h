// The steps the audio engine wrapper's translations share: a failure's two
// report lines, a call of the cue engine that does nothing without one, the
// 3D output record's set-up, and the settings block's and the engine's
// release (records/audio_engine.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/log.h"
#include "qel_pch.h"
#include "records/audio_engine.h"
#include "records/guest_call.h"

namespace audio_engine_steps {

// EngineDebug::Print twice: the position format with the source name and
// `line`, then `message` with the failing status. `site` and site + 12 are
// the two calls' return addresses.
inline void Report(PPCContext& ctx, uint8_t* base, uint32_t line, uint32_t message, uint32_t status,
                   uint32_t site) {
    namespace rp = audio_engine::report;
    ctx.r3 = rp::kWhereFormat;                                    // lis; addi r3
    ctx.r4 = rp::kSourceName;                                     // lis; addi r4
    ctx.r5 = line;                                                // li r5,line
    game_core::Call(ctx, base, &sub_825A1318, site);              // bl EngineDebug::Print
    ctx.r3 = message;                                             // lis; addi r3
    ctx.r4 = status;                                              // mr r4,r30
    game_core::Call(ctx, base, &sub_825A1318, site + 12);         // bl EngineDebug::Print
}

// After a platform call: when its status in r3 is negative, the two report
// lines and one error line "sound: <what> (<status>); <off>", and true.
// qel-fix: the engine library stops the title after the report (a store at
// guest address 0); the title goes on without the object that failed.
inline bool ReportedFailure(PPCContext& ctx, uint8_t* base, uint32_t line, uint32_t message, uint32_t site,
                            std::string_view what, std::string_view off = "the sound is off") {
    if (static_cast<int32_t>(static_cast<uint32_t>(ctx.r3)) >= 0) return false;  // cmpwi r3,0; bge
    const uint32_t status = static_cast<uint32_t>(ctx.r3);
    Report(ctx, base, line, message, status, site);
    base::Log(base::LogLevel::kError, "sound: {} (0x{:08X}); {}", what, status, off);
    return true;
}

// r3 the engine record: its cue engine's slot `slot` with r4 and up as the
// caller set them; nothing without an engine (lwz r3,8(r3); cmplwi; beqlr).
inline void EngineCall(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + audio_engine::engine::kEngine);
    if (static_cast<uint32_t>(ctx.r3) == 0) return;
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r3), slot, site);
    game_core::PopSaved(ctx, frame);
}

// The output record for one source and six destination channels: +28 the
// gains' address, +36 1, +40 6 and the six gains 1.0.
inline void SetUpOutput(PPCContext& ctx, uint8_t* base, uint32_t engine) {
    namespace en = audio_engine::engine;
    ctx.r11 = engine + en::kGains;                                // addi r11,r31,76
    PPC_STORE_U32(engine + en::kOutput, ctx.r11);                 // stw r11,28(r31)
    ctx.r10 = 1;                                                  // li r10,1
    PPC_STORE_U32(engine + en::kSourceChannels, ctx.r10);         // stw r10,36(r31)
    ctx.r9 = en::kGainCount;                                      // li r9,6
    PPC_STORE_U32(engine + en::kDestinationChannels, ctx.r9);     // stw r9,40(r31)
    ctx.r8 = audio_engine::kOneBits;                              // lis r8,16256
    for (uint32_t g = 0; g < en::kGainCount; ++g) PPC_STORE_U32(engine + en::kGains + 4 * g, ctx.r8);  // stw r8,76+4g(r31)
}

// The settings block freed with operator delete[] and +0 cleared, when there is one.
inline void FreeSettings(PPCContext& ctx, uint8_t* base, uint32_t engine, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(engine + audio_engine::engine::kSettings);   // lwz r3,0(r31)
    if (static_cast<uint32_t>(ctx.r3) == 0) return;                      // cmplwi r3,0; beq
    game_core::Call(ctx, base, &sub_825A71C0, site);                     // bl operator delete[]
    ctx.r11 = 0;                                                         // li r11,0
    PPC_STORE_U32(engine + audio_engine::engine::kSettings, ctx.r11);    // stw r11,0(r31)
}

// The cue engine released (slot 1) and +8 cleared, when there is one.
inline void ReleaseEngine(PPCContext& ctx, uint8_t* base, uint32_t engine, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(engine + audio_engine::engine::kEngine);      // lwz r3,8(r31)
    if (static_cast<uint32_t>(ctx.r3) == 0) return;                      // cmplwi r3,0; beq
    game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r3), audio_engine::engine_slot::kRelease, site);
    ctx.r11 = 0;                                                         // li r11,0
    PPC_STORE_U32(engine + audio_engine::engine::kEngine, ctx.r11);      // stw r11,8(r31)
}

// After a failure of the engine's creation: the settings block and the cue
// engine given back, and +0, +4 and +8 left 0, so that every later engine
// operation does nothing, as without a settings file.
inline void GoOnWithoutEngine(PPCContext& ctx, uint8_t* base, uint32_t engine, uint32_t site) {
    FreeSettings(ctx, base, engine, site);
    ReleaseEngine(ctx, base, engine, site + 4);
    PPC_STORE_U32(engine + audio_engine::engine::kSettingsSize, 0);
}

// A bank created by the cue engine from the data and size now at the
// holder's +0 and +4 (r3 the engine record, r31 the holder): slot `slot`
// with (data, size, 0, 0, holder + 8). Nothing without an engine; a negative
// status reported at `line` with `message`.
inline void CreateBank(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t line, uint32_t message,
                       uint32_t site) {
    namespace ho = audio_engine::holder;
    ctx.r3 = PPC_LOAD_U32(ctx.r3 + audio_engine::engine::kEngine);       // lwz r3,8(r3)
    if (static_cast<uint32_t>(ctx.r3) == 0) return;                      // cmplwi r3,0; beq
    ctx.r4 = PPC_LOAD_U32(ctx.r31 + ho::kData);                          // lwz r4,0(r31)
    ctx.r5 = PPC_LOAD_U32(ctx.r31 + ho::kSize);                          // lwz r5,4(r31)
    ctx.r6 = 0;                                                          // li r6,0
    ctx.r7 = 0;                                                          // li r7,0
    ctx.r8 = static_cast<uint32_t>(ctx.r31 + ho::kBank);                 // addi r8,r31,8
    game_core::CallSlot(ctx, base, static_cast<uint32_t>(ctx.r3), slot, site);
    if (ReportedFailure(ctx, base, line, message, site + 0x10, "a sound bank could not be created",
                        "its sounds are off")) {
        PPC_STORE_U32(ctx.r31 + ho::kBank, 0);  // qel-fix: whatever the failed creation left there
    }
}

}  // namespace audio_engine_steps
