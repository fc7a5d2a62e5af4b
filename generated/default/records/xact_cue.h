// XACT's cue (XACTCue, 352 bytes): its class tables, its fader, its
// listener list, its variable list, and the engine's cue list it is added to
// (records/xact.h, records/xact_sound_bank.h). Guest records, big-endian.
#pragma once

#include <cstdint>

namespace xact {

namespace cue {
// The final class's tables; +4 and +8 are the base's too.
inline constexpr uint32_t kClassTable = 0x82075908u;
inline constexpr uint32_t kListenerHostTable = 0x8207586Cu;
inline constexpr uint32_t kBankListenerTable = 0x820760ACu;
inline constexpr uint32_t kLinkTable = 0x82075904u;
inline constexpr uint32_t kFaderTable = 0x8207609Cu;
// XACTCueBase's tables, and the words its first stores leave before them.
inline constexpr uint32_t kBaseClassTable = 0x82075878u;
inline constexpr uint32_t kBaseLinkTable = 0x82075868u;
inline constexpr uint32_t kEarlyListenerHostTable = 0x82075860u;
inline constexpr uint32_t kEarlyBankListenerTable = 0x8203DF00u;
inline constexpr uint32_t kEarlyLinkTable = 0x82075344u;
inline constexpr uint32_t kVariablesTable = 0x82075344u;  // the variable list's sentinel

inline constexpr uint32_t kListenerHost = 4;   // what listeners register with
inline constexpr uint32_t kBankListener = 8;   // what the cue registers with its bank
inline constexpr uint32_t kLink = 12;          // class table, next (+16), previous (+20)
inline constexpr uint32_t kLinkNext = 16;
inline constexpr uint32_t kLinkPrevious = 20;
inline constexpr uint32_t kFader = 24;
inline constexpr uint32_t kFaderState = 40;    // the fader's +16
inline constexpr uint32_t kRecord = 48;        // the cue record in the bank's image
inline constexpr uint32_t kSound = 52;         // 0 = none
inline constexpr uint32_t kEngine = 56;
inline constexpr uint32_t kWord60 = 60;
inline constexpr uint32_t kWord64 = 64;
inline constexpr uint32_t kHalf68 = 68;        // u16
inline constexpr uint32_t kWord72 = 72;
inline constexpr uint32_t kPool = 76;          // the listener list's node pool
inline constexpr uint32_t kWord292 = 292;
inline constexpr uint32_t kBank = 296;
inline constexpr uint32_t kWord300 = 300;
inline constexpr uint32_t kIndex = 304;        // u16
inline constexpr uint32_t kWord308 = 308;
inline constexpr uint32_t kWord312 = 312;
inline constexpr uint32_t kWord316 = 316;
inline constexpr uint32_t kWord320 = 320;
inline constexpr uint32_t kVariables = 324;    // sentinel: class table, next (+328), previous (+332)
inline constexpr uint32_t kVariablesNext = 328;
inline constexpr uint32_t kVariablesPrevious = 332;
inline constexpr uint32_t kWord336 = 336;
inline constexpr uint32_t kWord340 = 340;
inline constexpr uint32_t kWord344 = 344;
inline constexpr uint32_t kWord348 = 348;
inline constexpr uint32_t kSize = 352;
inline constexpr uint32_t kAttributes = 0x20848005u;

// The constructor registers cue + 8 through slot +0 of the table at bank + 4.
inline constexpr uint32_t kSlotBankAddListener = 0;
}  // namespace cue

// The sound a cue holds: its state at +80 (1 to 6), and bit 5 of its byte
// +52 (paused).
namespace cue_sound {
inline constexpr uint32_t kFlags = 52;         // u8
inline constexpr uint32_t kPaused = 0x20;
inline constexpr uint32_t kState = 80;
inline constexpr uint32_t kLastState = 6;
}  // namespace cue_sound

// XACT's public cue-state flags.
namespace cue_state {
inline constexpr uint32_t kStopped = 32;
inline constexpr uint32_t kPaused = 64;
}  // namespace cue_state

// The engine's cue list: circular, from the sentinel's next back to the
// sentinel; a cue is linked through its +12 link.
namespace engine {
inline constexpr uint32_t kCues = 28;          // sentinel: class table, next (+32), previous (+36)
inline constexpr uint32_t kCuesPrevious = 36;
}  // namespace engine

// The cue's variables (records/xact.h's XACTVariable): linked through their
// own first 12 bytes.
namespace cue_variable {
inline constexpr uint32_t kVariablesBit = 4;   // bit 2 of the record's first byte: one per cue
inline constexpr uint32_t kVariableCount = 11; // u16 of the settings file
inline constexpr uint32_t kInvalidIndex = 0x8AC7000Au;
inline constexpr uint32_t kOutOfMemory = 0x8007000Eu;
}  // namespace cue_variable

// The cue's listener list, by the interface pointer (cue + 4).
namespace listeners {
inline constexpr uint32_t kCuePool = 72;
inline constexpr uint32_t kCueHead = 276;
}  // namespace listeners

namespace fn {
inline constexpr uint32_t kEngineAddCue = 0x825C1518u;
inline constexpr uint32_t kEngineGetVariableRecord = 0x825C0748u;
inline constexpr uint32_t kCueGetStateInternal = 0x825C4D90u;
inline constexpr uint32_t kCueDetachSound = 0x825C4FC0u;
inline constexpr uint32_t kCueFindVariable = 0x825C5758u;
inline constexpr uint32_t kCueGetVariable = 0x825C5960u;
inline constexpr uint32_t kCueMakeInstanceVariable = 0x825C5E28u;
inline constexpr uint32_t kCueBaseConstruct = 0x825C5E58u;
inline constexpr uint32_t kCueRemoveListener = 0x825C6040u;
inline constexpr uint32_t kCueAddListener = 0x825C6140u;
inline constexpr uint32_t kCueConstruct = 0x825C67E8u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kCueBaseFader = 0x825C5EC0u;        // XACTCueBase: bl XACTFader
inline constexpr uint32_t kCueBasePool = 0x825C5F1Cu;         // XACTCueBase: bl XACTNodePool
inline constexpr uint32_t kCueBaseAddListener = 0x825C5FA8u;  // XACTCueBase: the bank's AddListener
inline constexpr uint32_t kCueConstructBase = 0x825C6814u;    // XACTCue: bl XACTCueBase
inline constexpr uint32_t kVariableFind = 0x825C5990u;        // GetVariable: bl FindVariable
inline constexpr uint32_t kVariableRecord = 0x825C59B8u;      // GetVariable: bl XACTEngine::GetVariableRecord
inline constexpr uint32_t kVariableAlloc = 0x825C59F0u;       // GetVariable: bl XMemAlloc
inline constexpr uint32_t kVariableConstruct = 0x825C5A04u;   // GetVariable: bl XACTVariable
inline constexpr uint32_t kVariableInit = 0x825C5A20u;        // GetVariable: bl XACTVariable::Init
inline constexpr uint32_t kRecordBuffer = 0x825C0774u;        // GetVariableRecord: slot +44 of the settings
inline constexpr uint32_t kRecordRecord = 0x825C0798u;        // GetVariableRecord: slot +8 of the settings
inline constexpr uint32_t kInstanceVariable = 0x825C5E40u;    // MakeInstanceVariable: bl GetVariable
}  // namespace sites

namespace frames {
inline constexpr uint32_t kCueBase = 0x80;
inline constexpr unsigned kCueBaseSaved = 6;
inline constexpr uint32_t kCue = 0x60;
inline constexpr unsigned kCueSaved = 1;
inline constexpr uint32_t kGetVariable = 0x80;
inline constexpr unsigned kGetVariableSaved = 6;
inline constexpr uint32_t kVariableRecord = 0x70;
inline constexpr unsigned kVariableRecordSaved = 2;
inline constexpr uint32_t kInstanceVariable = 0x60;
inline constexpr unsigned kInstanceVariableSaved = 0;
}  // namespace frames

}  // namespace xact
