// XACT's wave bank object and the parts of its data the readers use: the
// bank data header, the 24-byte entries and the seek-table block
// (records/xact.h, records/xact_sound_bank.h). Guest records, big-endian.
#pragma once

#include <cstdint>

namespace xact {

// XACTWaveBank, 292 bytes. The three constructors nest, root, base and the
// wave bank itself, each writing its class's tables at +0, +4 and +8.
namespace wave_bank {
inline constexpr uint32_t kClassTable = 0x82075AE8u;
inline constexpr uint32_t kListenerHostTable = 0x8207601Cu;  // at +4, in all three classes
inline constexpr uint32_t kLinkTable = 0x82075AE4u;
inline constexpr uint32_t kRootClassTable = 0x82076024u;
inline constexpr uint32_t kRootLinkTable = 0x82076018u;
inline constexpr uint32_t kBaseClassTable = 0x82076140u;
inline constexpr uint32_t kBaseLinkTable = 0x8207613Cu;
inline constexpr uint32_t kSentinelTable = 0x82075344u;      // the second list's sentinel at +240
inline constexpr uint32_t kListenerHost = 4;
inline constexpr uint32_t kLink = 8;          // class table, next (+12), previous (+16)
inline constexpr uint32_t kLinkNext = 12;
inline constexpr uint32_t kLinkPrevious = 16;
inline constexpr uint32_t kEngine = 20;
inline constexpr uint32_t kPool = 24;         // the listener list's node pool
inline constexpr uint32_t kSentinel = 240;    // class table, next (+244), previous (+248)
inline constexpr uint32_t kSentinelNext = 244;
inline constexpr uint32_t kSentinelPrevious = 248;
inline constexpr uint32_t kBindable = 252;    // sound banks bind only wave banks with this not 0
inline constexpr uint32_t kWord256 = 256;
inline constexpr uint32_t kEntries = 272;     // the entry table
inline constexpr uint32_t kPlayBase = 276;    // added to the entries' play offsets
inline constexpr uint32_t kData = 284;        // the bank data header
inline constexpr uint32_t kSeekTables = 288;  // the seek-table block, 0 after construction
inline constexpr uint32_t kSize = 292;
// The wave bank guard: GetEntry at +16; for XMA waves GetSeekTable at +20.
inline constexpr uint32_t kSlotEntry = 16;
inline constexpr uint32_t kSlotSeekTable = 20;
inline constexpr uint32_t kSlotName = 24;
}  // namespace wave_bank

// The bank data header: +4 the entry count, +8 the bank's name.
namespace wave_data {
inline constexpr uint32_t kEntryCount = 4;
inline constexpr uint32_t kName = 8;
}  // namespace wave_data

// An entry of the entry table, 24 bytes.
namespace wave_entry_record {
inline constexpr uint32_t kDuration = 0;     // low 4 bits flags, bits 4 to 31 samples
inline constexpr uint32_t kFormat = 4;
inline constexpr uint32_t kPlayOffset = 8;
inline constexpr uint32_t kPlayLength = 12;
inline constexpr uint32_t kLoopStart = 16;
inline constexpr uint32_t kLoopLength = 20;
inline constexpr uint32_t kSize = 24;
}  // namespace wave_entry_record

// The seek-table block: one u32 offset per entry, counted from the end of
// that array, or kNoSeekTable.
inline constexpr uint32_t kNoSeekTable = 0xFFFFFFFFu;

// The listener lists of wave banks, by the interface pointer (wave bank + 4).
namespace listeners {
inline constexpr uint32_t kWavePool = 20;
inline constexpr uint32_t kWaveHead = 224;
}  // namespace listeners

namespace fn {
inline constexpr uint32_t kWaveBankConstruct = 0x825C8310u;
inline constexpr uint32_t kWaveBankBaseConstruct = 0x825CEBE0u;
inline constexpr uint32_t kWaveBankRootConstruct = 0x825CC620u;
inline constexpr uint32_t kWaveBankGetEntry = 0x825C8398u;
inline constexpr uint32_t kWaveBankGetSeekTable = 0x825C8580u;
inline constexpr uint32_t kWaveBankGetName = 0x825C85B8u;
inline constexpr uint32_t kWaveBankGetEntryCount = 0x825C85E8u;
inline constexpr uint32_t kWaveBankGetWaveFormat = 0x825CC320u;
inline constexpr uint32_t kWaveBankAddListener = 0x825C8690u;
inline constexpr uint32_t kWaveBankRemoveListener = 0x825C8540u;
}  // namespace fn

namespace sites {
inline constexpr uint32_t kWaveBankBase = 0x825C8328u;     // XACTWaveBank: bl XACTWaveBankBase
inline constexpr uint32_t kWaveBaseRoot = 0x825CEBF8u;     // XACTWaveBankBase: bl XACTWaveBankRoot
inline constexpr uint32_t kWaveRootPool = 0x825CC660u;     // XACTWaveBankRoot: bl XACTNodePool
inline constexpr uint32_t kWaveFormatEntry = 0x825CC344u;  // GetWaveFormat: slot +16
}  // namespace sites

namespace frames {
inline constexpr uint32_t kWaveConstruct = 0x60;           // the three constructors
inline constexpr unsigned kWaveConstructSaved = 1;
inline constexpr uint32_t kWaveFormat = 0x60;
inline constexpr unsigned kWaveFormatSaved = 1;
}  // namespace frames

}  // namespace xact
