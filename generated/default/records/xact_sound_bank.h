// XACT's sound bank object, the parts of its file image the readers measure,
// the event cursor the event walk keeps, and the listener lists that sound
// banks, wave banks and cues keep in an embedded node pool (records/xact.h).
// Guest records, big-endian; guest pointers are u32.
#pragma once

#include <array>
#include <cstdint>

namespace xact {

// XACTSoundBank, 268 bytes.
namespace bank {
inline constexpr uint32_t kClassTable = 0x82075A90u;
inline constexpr uint32_t kListenerHostTable = 0x82075A28u;  // at +4; bank + 4 is what cues register with
inline constexpr uint32_t kWaveListenerTable = 0x82075A24u;  // at +8; bank + 8 registers with wave banks
inline constexpr uint32_t kListenerHost = 4;
inline constexpr uint32_t kWaveListener = 8;
inline constexpr uint32_t kEngineLink = 12;   // class table 0x82075A88, next, previous
inline constexpr uint32_t kEngine = 24;
inline constexpr uint32_t kPool = 28;         // the listener list's node pool
inline constexpr uint32_t kWaveBanks = 244;   // one u32 per named wave bank, 0 before loading
inline constexpr uint32_t kInstanceCounts = 248;
inline constexpr uint32_t kLoadFlags = 252;
inline constexpr uint32_t kLoadAttributes = 256;
inline constexpr uint32_t kHeader = 260;      // the file image
inline constexpr uint32_t kImageSize = 264;
inline constexpr uint32_t kSize = 268;
// The bank guard: the readers stand in for calls through this slot.
inline constexpr uint32_t kSlotHeader = 64;
}  // namespace bank

// The listener lists, by the interface pointer the caller passes (r3).
namespace listeners {
inline constexpr uint32_t kBankPool = 24;     // sound bank: interface = bank + 4
inline constexpr uint32_t kBankHead = 228;
}  // namespace listeners

// The sound bank file image.
namespace bank_file {
inline constexpr uint32_t kSimpleCueCount = 9;    // u16
inline constexpr uint32_t kComplexCueCount = 11;  // u16
inline constexpr uint32_t kWaveBankCount = 17;    // u8
inline constexpr uint32_t kSimpleCues = 26;       // u32 offset of the 5-byte simple cue records
inline constexpr uint32_t kWaveBankNames = 50;    // u32 offset of the 64-byte wave bank names
inline constexpr uint32_t kSimpleCueSize = 5;
inline constexpr uint32_t kWaveBankNameSize = 64;
}  // namespace bank_file

// An event list: a u8 count, then the events back to back, each starting
// with a u32 whose low 5 bits are its type.
namespace events {
inline constexpr uint32_t kTypeMask = 31;
// Fixed lengths by type; 0 for the four types with items (below) and for 21
// to 31, which do not move the walk.
inline constexpr std::array<uint8_t, 21> kLengths = {8,  12, 16, 0,  19, 23, 0,  22, 22, 11, 45,
                                                     0,  42, 18, 13, 22, 26, 26, 15, 11, 0};
// The four types with items: the walk first moves by `fixed`; the item
// count is the u16 at event + fixed + 2, and the event ends at fixed + 8 +
// count x item.
struct Items {
    uint32_t type;
    uint32_t fixed;
    uint32_t item;
};
inline constexpr std::array<Items, 4> kItems = {{{3, 9, 5}, {6, 16, 5}, {11, 41, 6}, {20, 7, 6}}};
}  // namespace events

// The caller's event cursor, 10 bytes.
namespace cursor {
inline constexpr uint32_t kList = 0;      // offset of the list's count byte
inline constexpr uint32_t kCurrent = 4;   // offset of the current event
inline constexpr uint32_t kCount = 8;     // u8
inline constexpr uint32_t kIndex = 9;     // u8
}  // namespace cursor

namespace fn {
inline constexpr uint32_t kBankGetCueCount = 0x825C6928u;
inline constexpr uint32_t kBankGetHeader = 0x825C7AA8u;
inline constexpr uint32_t kBankGetSimpleCues = 0x825C7AB0u;
inline constexpr uint32_t kBankGetWaveBankNames = 0x825C7B70u;
inline constexpr uint32_t kBankGetPointer = 0x825C7C90u;
inline constexpr uint32_t kBankFirstEvent = 0x825C7F30u;
inline constexpr uint32_t kBankNextEvent = 0x825C7F98u;
inline constexpr uint32_t kBankGetCueRecord = 0x825C8230u;
inline constexpr uint32_t kBankRemoveListener = 0x825C7758u;
inline constexpr uint32_t kBankAddListener = 0x825C7858u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kCueCountHeader = 0x825C6944u;     // GetCueCount: slot +64
inline constexpr uint32_t kSimpleCuesHeader = 0x825C7ACCu;   // GetSimpleCues: slot +64
inline constexpr uint32_t kNamesHeader = 0x825C7B8Cu;        // GetWaveBankNames: slot +64
inline constexpr uint32_t kPointerHeader = 0x825C7CB0u;      // GetPointer: slot +64
inline constexpr uint32_t kFirstEventHeader = 0x825C7F50u;   // FirstEvent: slot +64
inline constexpr uint32_t kNextEventHeader = 0x825C7FB8u;    // NextEvent: slot +64
inline constexpr uint32_t kCueRecordHeader = 0x825C8250u;    // GetCueRecord: slot +64
inline constexpr uint32_t kCueRecordSimple = 0x825C8278u;    // GetCueRecord: bl GetSimpleCues
inline constexpr uint32_t kCueRecordBranch = 0x825C826Cu;    // GetCueRecord: bge, a complex cue
}  // namespace sites

namespace work {
// GetCueRecord of a complex cue: XACT's own code, not translated yet.
inline constexpr uint32_t kComplexCueRecord = 0x825C82A0u;
}  // namespace work

namespace frames {
inline constexpr uint32_t kBankReader = 0x60;   // the readers that call slot +64
inline constexpr unsigned kBankReaderSaved = 1;
inline constexpr uint32_t kBankEvents = 0x70;
inline constexpr unsigned kBankEventsSaved = 2;
inline constexpr uint32_t kBankCueRecord = 0x70;
inline constexpr unsigned kBankCueRecordSaved = 2;
}  // namespace frames

// Constructing and loading a sound bank.
namespace bank {
inline constexpr uint32_t kLinkTable = 0x82075A88u;
inline constexpr uint32_t kLinkNext = 16;
inline constexpr uint32_t kLinkPrevious = 20;
inline constexpr uint32_t kTableAttributes = 0x20840001u;  // the wave bank table and the instance counts
}  // namespace bank

namespace fn {
inline constexpr uint32_t kBankBaseConstruct = 0x825C76A0u;
inline constexpr uint32_t kBankConstruct = 0x825C79B8u;
inline constexpr uint32_t kBankLoad = 0x825C7E40u;
inline constexpr uint32_t kBankInitInstanceCounts = 0x825C7448u;
inline constexpr uint32_t kMemset = 0x825A71D0u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kBankConstructBase = 0x825C79D0u;  // XACTSoundBank: bl XACTSoundBankBase
inline constexpr uint32_t kBankBasePool = 0x825C76E0u;       // XACTSoundBankBase: bl XACTNodePool
inline constexpr uint32_t kBankLoadTable = 0x825C7E98u;      // Load: bl XMemAlloc, the wave bank table
inline constexpr uint32_t kBankLoadCounts = 0x825C7EF0u;     // Load: bl InitInstanceCounts
inline constexpr uint32_t kCountsCueCount = 0x825C7468u;     // InitInstanceCounts: bl GetCueCount
inline constexpr uint32_t kCountsAlloc = 0x825C7488u;        // InitInstanceCounts: bl XMemAlloc
inline constexpr uint32_t kCountsFill = 0x825C74A8u;         // InitInstanceCounts: bl memset
}  // namespace sites

namespace frames {
inline constexpr uint32_t kBankConstruct = 0x60;   // both constructors
inline constexpr unsigned kBankConstructSaved = 1;
inline constexpr uint32_t kBankLoad = 0x70;
inline constexpr unsigned kBankLoadSaved = 2;
inline constexpr uint32_t kBankCounts = 0x70;
inline constexpr unsigned kBankCountsSaved = 3;
}  // namespace frames

// Binding a sound bank's wave banks: the engine's lists, both circular from
// the sentinel's next back to the sentinel; a bank is linked through its +12
// link, a wave bank through its +8 (records/xact_wave_bank.h).
namespace engine {
inline constexpr uint32_t kSoundBanks = 44;   // sentinel: class table, next (+48), previous (+52)
inline constexpr uint32_t kWaveBanks = 56;    // sentinel: class table, next (+60), previous (+64)
inline constexpr uint32_t kLinkNext = 4;      // a link's next, from the link
inline constexpr uint32_t kBankLink = 12;     // the bank at link - 12
inline constexpr uint32_t kWaveBankLink = 8;  // the wave bank at link - 8
}  // namespace engine

namespace bank {
inline constexpr uint32_t kListenerCount = 240;   // the pool's count
inline constexpr uint32_t kListenerHead = 232;
inline constexpr uint32_t kSlotWaveBankNames = 80;
}  // namespace bank

namespace fn {
inline constexpr uint32_t kEngineFindWaveBank = 0x825C0360u;
inline constexpr uint32_t kEngineForgetWaveBank = 0x825C0408u;
inline constexpr uint32_t kBankReleaseWaveBanks = 0x825C6A20u;
inline constexpr uint32_t kBankGetWaveBank = 0x825C7218u;
inline constexpr uint32_t kBankForgetWaveBank = 0x825C72B0u;
inline constexpr uint32_t kBankOnWaveBankGone = 0x825C7798u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kGetWaveBankNames = 0x825C7260u;   // GetWaveBank: slot +80
inline constexpr uint32_t kGetWaveBankFind = 0x825C7278u;    // GetWaveBank: bl FindWaveBank
inline constexpr uint32_t kGetWaveBankAdd = 0x825C7290u;     // GetWaveBank: the wave bank's AddListener
inline constexpr uint32_t kFindWaveBankName = 0x825C0390u;   // FindWaveBank: slot +24 of the wave bank
inline constexpr uint32_t kReleaseRemove = 0x825C6A80u;      // ReleaseWaveBanks: the wave bank's RemoveListener
inline constexpr uint32_t kReleaseHeader = 0x825C6A68u;      // ReleaseWaveBanks: slot +64
inline constexpr uint32_t kReleaseTableFree = 0x825C6AA8u;   // ReleaseWaveBanks: bl XMemFree, the table
inline constexpr uint32_t kReleaseCountsFree = 0x825C6AC8u;  // ReleaseWaveBanks: bl XMemFree, the counts
inline constexpr uint32_t kReleaseBranch = 0x825C6A38u;      // ReleaseWaveBanks: bne, a bank with listeners
inline constexpr uint32_t kGoneBranch = 0x825C77A8u;         // OnWaveBankGone: bne, a bank with listeners
inline constexpr uint32_t kGoneRemove = 0x825C77CCu;         // OnWaveBankGone: the wave bank's RemoveListener
inline constexpr uint32_t kForgetEach = 0x825C0440u;         // ForgetWaveBank: bl XACTSoundBank::ForgetWaveBank
inline constexpr uint32_t kBankForgetHeader = 0x825C72D8u;   // XACTSoundBank::ForgetWaveBank: slot +64
}  // namespace sites

namespace work {
// A bank with listeners of its own lets go of its wave banks (or hears of
// one going) in XACT's own code, not translated yet.
inline constexpr uint32_t kReleaseWithListeners = 0x825C6AE0u;
inline constexpr uint32_t kGoneWithListeners = 0x825C77F0u;
}  // namespace work

namespace frames {
inline constexpr uint32_t kGetWaveBank = 0x80;
inline constexpr unsigned kGetWaveBankSaved = 4;
inline constexpr uint32_t kFindWaveBank = 0x70;
inline constexpr unsigned kFindWaveBankSaved = 4;
inline constexpr uint32_t kRelease = 0x80;
inline constexpr unsigned kReleaseSaved = 4;
inline constexpr uint32_t kGone = 0x60;
inline constexpr unsigned kGoneSaved = 1;
inline constexpr uint32_t kForget = 0x70;
inline constexpr unsigned kForgetSaved = 3;
inline constexpr uint32_t kBankForget = 0x60;
inline constexpr unsigned kBankForgetSaved = 2;
}  // namespace frames

}  // namespace xact
