// XACT's wave bank object natively: the same words as the translated
// functions of qel_recomp.1408.cpp, frames aside.
#include "xact/wave_banks.h"

#include "guest/once_log.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "xact/guest_words.h"
#include "xact/listener_lists.h"
#include "xact/node_pools.h"

namespace xact {
namespace {

// Constructs wave banks in three nested levels and reads their entries, seek tables, names and
// listeners. A constructor runs the level below it first and then puts its own three class tables
// over those that level left. The readers follow the entry, data and seek table addresses held in
// the bank, which must be set before they are called. The two listener functions take the address
// of the listener-host interface, not of the bank.
void Tables(uint8_t* base, uint32_t w, uint32_t primary, uint32_t link) {
    Put(base, w, primary);
    Put(base, w + wave_bank::kListenerHost, wave_bank::kListenerHostTable);
    Put(base, w + wave_bank::kLink, link);
}

}  // namespace

void WaveBankRootConstruct(uint8_t* base, uint32_t w, uint32_t engine) {
    QEL_LOG_ONCE("sub_825CC620 XACTWaveBankRoot::XACTWaveBankRoot");
    Tables(base, w, wave_bank::kRootClassTable, wave_bank::kRootLinkTable);
    // Both links point at the link itself, an empty circular list.
    Put(base, w + wave_bank::kLinkNext, w + wave_bank::kLink);
    Put(base, w + wave_bank::kLinkPrevious, w + wave_bank::kLink);
    Put(base, w + wave_bank::kEngine, engine);
    NodePoolConstruct(base, w + wave_bank::kPool);
}

void WaveBankBaseConstruct(uint8_t* base, uint32_t w, uint32_t engine) {
    QEL_LOG_ONCE("sub_825CEBE0 XACTWaveBankBase::XACTWaveBankBase");
    // Has to come before Tables: run afterwards, it would leave the root's class tables in place.
    WaveBankRootConstruct(base, w, engine);
    Tables(base, w, wave_bank::kBaseClassTable, wave_bank::kBaseLinkTable);
    Put(base, w + wave_bank::kSentinel, wave_bank::kSentinelTable);
    Put(base, w + wave_bank::kSentinelNext, w + wave_bank::kSentinel);
    Put(base, w + wave_bank::kSentinelPrevious, w + wave_bank::kSentinel);
}

void WaveBankConstruct(uint8_t* base, uint32_t w, uint32_t engine) {
    QEL_LOG_ONCE("sub_825C8310 XACTWaveBank::XACTWaveBank");
    WaveBankBaseConstruct(base, w, engine);
    Tables(base, w, wave_bank::kClassTable, wave_bank::kLinkTable);
    // Clears the words from kBindable through kPlayBase, both ends included, so a field placed
    // between them is cleared too.
    for (uint32_t at = wave_bank::kBindable; at <= wave_bank::kPlayBase; at += 4) Put(base, w + at, 0);
    Put(base, w + wave_bank::kSeekTables, 0);
}

uint32_t WaveBankGetEntry(uint8_t* base, uint32_t w, uint32_t index) {
    QEL_LOG_ONCE("sub_825C8398 XACTWaveBank::GetEntry");
    // Only the low 16 bits of the index count: 0x10002 gives entry 2.
    return Word(base, w + wave_bank::kEntries) + wave_entry_record::kSize * (index & 0xFFFFu);
}

uint32_t WaveBankGetSeekTable(uint8_t* base, uint32_t w, uint32_t index) {
    QEL_LOG_ONCE("sub_825C8580 XACTWaveBank::GetSeekTable");
    const uint32_t block = Word(base, w + wave_bank::kSeekTables);
    // The block opens with one offset word for each entry, and the offsets count from the end of
    // those words. With 3 entries, an offset of 0x20 means block + 0x20 + 12.
    const uint32_t offset = Word(base, block + 4 * (index & 0xFFFFu));
    if (offset == kNoSeekTable) return 0;
    return block + offset + 4 * WaveBankGetEntryCount(base, w);
}

uint32_t WaveBankGetName(uint8_t* base, uint32_t w) {
    QEL_LOG_ONCE("sub_825C85B8 XACTWaveBank::GetName");
    // An address inside the bank's data, not a copy, so it is good only as long as that data.
    return Word(base, w + wave_bank::kData) + wave_data::kName;
}

uint32_t WaveBankGetEntryCount(uint8_t* base, uint32_t w) {
    QEL_LOG_ONCE("sub_825C85E8 XACTWaveBank::GetEntryCount");
    return Word(base, Word(base, w + wave_bank::kData) + wave_data::kEntryCount);
}

std::optional<uint32_t> WaveBankGetWaveFormat(uint8_t* base, uint32_t w, uint32_t index, uint32_t destination) {
    // GetEntry is called directly below instead of through the class table, which is right only
    // while the slot holds that function.
    if (!SlotHolds(base, w, wave_bank::kSlotEntry, fn::kWaveBankGetEntry)) return std::nullopt;
    QEL_LOG_ONCE("sub_825CC320 XACTWaveBank::GetWaveFormat");
    const uint32_t entry = WaveBankGetEntry(base, w, index);
    // Copied byte by byte, so the word keeps its guest byte order.
    for (uint32_t k = 0; k < 4; ++k) base[destination + k] = base[entry + wave_entry_record::kFormat + k];
    return entry;
}

uint32_t WaveBankAddListener(uint8_t* base, uint32_t host, uint32_t listener) {
    QEL_LOG_ONCE("sub_825C8690 XACTWaveBank::AddListener");
    return AddListenerAt(base, host, listeners::kWavePool, listener);
}

uint32_t WaveBankRemoveListener(uint8_t* base, uint32_t host, uint32_t listener) {
    QEL_LOG_ONCE("sub_825C8540 XACTWaveBank::RemoveListener");
    // Removal also needs the list's head, which adding does not pass.
    return RemoveListenerAt(base, host, listeners::kWavePool, listeners::kWaveHead, listener);
}

}  // namespace xact
