// XACT's sound bank readers natively: the same words as the translated
// functions of qel_recomp.1407.cpp, frames aside.
#include "xact/sound_banks.h"

#include "c_runtime/mem_functions.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/xact.h"
#include "memory/crt_allocators.h"
#include "records/xact_sound_bank.h"
#include "xact_bank_checks.h"
#include "xact/guest_words.h"
#include "xact/listener_lists.h"
#include "xact/node_pools.h"

namespace xact {
namespace {

// The bank guard: the readers stand in for calls through slot +64.
bool IsPlainBank(const uint8_t* base, uint32_t b) { return SlotHolds(base, b, bank::kSlotHeader, fn::kBankGetHeader); }

}  // namespace

// No guard here: this is the function the guard looks for in the slot. The header is the address
// of the image itself, as SoundBankLoad stored it.
uint32_t SoundBankGetHeader(uint8_t* base, uint32_t b) {
    QEL_LOG_ONCE("sub_825C7AA8 XACTSoundBank::GetHeader");
    return Word(base, b + bank::kHeader);
}

std::optional<uint32_t> SoundBankGetSimpleCues(uint8_t* base, uint32_t b) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7AB0 XACTSoundBank::GetSimpleCues");
    const uint32_t header = SoundBankGetHeader(base, b);
    // The file's offsets count from the header, not from the bank object.
    return header + Word(base, header + bank_file::kSimpleCues);
}

std::optional<uint32_t> SoundBankGetWaveBankNames(uint8_t* base, uint32_t b) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7B70 XACTSoundBank::GetWaveBankNames");
    const uint32_t header = SoundBankGetHeader(base, b);
    return header + Word(base, header + bank_file::kWaveBankNames);
}

std::optional<uint32_t> SoundBankGetPointer(uint8_t* base, uint32_t b, uint32_t offset) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7C90 XACTSoundBank::GetPointer");
    return SoundBankGetHeader(base, b) + offset;
}

std::optional<uint32_t> SoundBankGetCueCount(uint8_t* base, uint32_t b) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C6928 XACTSoundBank::GetCueCount");
    const uint32_t header = SoundBankGetHeader(base, b);
    // The sum is cut to 16 bits, so counts of 0xFFFF and 2 would give 1.
    return (Half(base, header + bank_file::kSimpleCueCount) + Half(base, header + bank_file::kComplexCueCount)) &
           0xFFFFu;
}

std::optional<uint32_t> SoundBankFirstEvent(uint8_t* base, uint32_t b, uint32_t c) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7F30 XACTSoundBank::FirstEvent");
    const uint32_t header = SoundBankGetHeader(base, b);
    const uint32_t list = Word(base, c + cursor::kList);
    // The cursor holds offsets from the header, not addresses. The byte at the list offset is the
    // event count and the first event follows it: a list at 0x200 sets the current offset to 0x201
    // and returns header + 0x201.
    Put(base, c + cursor::kCurrent, list + 1);
    const uint8_t count = base[header + list];
    base[c + cursor::kIndex] = 0;
    base[c + cursor::kCount] = count;
    return header + (list + 1);
}

std::optional<uint32_t> SoundBankNextEvent(uint8_t* base, uint32_t b, uint32_t c) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7F98 XACTSoundBank::NextEvent");
    const uint32_t header = SoundBankGetHeader(base, b);
    const uint32_t current = Word(base, c + cursor::kCurrent);
    // The type has to be read before the cursor moves, as the length of the current event depends
    // on it.
    const uint32_t type = Word(base, header + current) & events::kTypeMask;
    bool items = false;
    for (const events::Items& kind : events::kItems) {
        if (type != kind.type) continue;
        items = true;
        const uint32_t at = current + kind.fixed;
        Put(base, c + cursor::kCurrent, at);
        // An event with items is its fixed part, 8 more bytes, then the items, whose count is the
        // halfword at + 2 past the fixed part. With a fixed part of 12 and 3 items of 6 bytes, the
        // cursor moves 12 + 8 + 18 = 38 bytes. This store replaces the one just above.
        Put(base, c + cursor::kCurrent, at + 8 + Half(base, header + at + 2) * kind.item);
    }
    // Other types have a length in a table. A type beyond its end leaves the cursor where it was,
    // though the index below still advances.
    if (!items && type < events::kLengths.size()) Put(base, c + cursor::kCurrent, current + events::kLengths[type]);
    const uint8_t index = static_cast<uint8_t>(base[c + cursor::kIndex] + 1);
    base[c + cursor::kIndex] = index;
    // With a count of 3, the first two calls return the second and third events, and the third
    // call returns 0. That 0 is an answer meaning the list is finished, unlike the empty optional,
    // which declines the call.
    if (index == base[c + cursor::kCount]) return 0u;
    return header + Word(base, c + cursor::kCurrent);
}

std::optional<uint32_t> SoundBankGetCueRecord(uint8_t* base, uint32_t b, uint32_t index) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    const uint32_t cue = index & 0xFFFFu;
    // Simple cues are answered here and higher indexes are declined. With 5 simple cues, index 4
    // gets a record and index 5 goes to the translated function.
    if (cue >= Half(base, Word(base, b + bank::kHeader) + bank_file::kSimpleCueCount)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C8230 XACTSoundBank::GetCueRecord");
    return *SoundBankGetSimpleCues(base, b) + bank_file::kSimpleCueSize * cue;
}

// host is the listener interface inside the bank, at bank + 4, not the bank itself.
uint32_t SoundBankAddListener(uint8_t* base, uint32_t host, uint32_t listener) {
    QEL_LOG_ONCE("sub_825C7858 XACTSoundBank::AddListener");
    return AddListenerAt(base, host, listeners::kBankPool, listener);
}

uint32_t SoundBankRemoveListener(uint8_t* base, uint32_t host, uint32_t listener) {
    QEL_LOG_ONCE("sub_825C7758 XACTSoundBank::RemoveListener");
    return RemoveListenerAt(base, host, listeners::kBankPool, listeners::kBankHead, listener);
}

void SoundBankBaseConstruct(uint8_t* base, uint32_t b, uint32_t engine) {
    QEL_LOG_ONCE("sub_825C76A0 XACTSoundBankBase::XACTSoundBankBase");
    Put(base, b + bank::kEngineLink, bank::kLinkTable);
    // Next and previous both point back at the link, so it starts as a ring of one. They hold the
    // address of the link field, not that of the bank.
    Put(base, b + bank::kLinkNext, b + bank::kEngineLink);
    Put(base, b + bank::kLinkPrevious, b + bank::kEngineLink);
    Put(base, b + bank::kEngine, engine);
    NodePoolConstruct(base, b + bank::kPool);
    // The bound is inclusive, so the image size is cleared too. A word placed between these two
    // fields is also zeroed.
    for (uint32_t at = bank::kWaveBanks; at <= bank::kImageSize; at += 4) Put(base, b + at, 0);
}

void SoundBankConstruct(uint8_t* base, uint32_t b, uint32_t engine) {
    SoundBankBaseConstruct(base, b, engine);
    QEL_LOG_ONCE("sub_825C79B8 XACTSoundBank::XACTSoundBank");
    // IsPlainBank looks through this class table, so the guarded readers depend on this store. The
    // next two give the interfaces inside the bank their own tables, for calls that arrive with
    // those inner addresses.
    Put(base, b, bank::kClassTable);
    Put(base, b + bank::kListenerHost, bank::kListenerHostTable);
    Put(base, b + bank::kWaveListener, bank::kWaveListenerTable);
}

std::optional<uint32_t> SoundBankLoad(uint8_t* base, uint32_t b, uint32_t image, uint32_t size, uint32_t flags,
                                      uint32_t attributes) {
    if (!IsPlainBank(base, b)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7E40 XACTSoundBank::Load");
    // qel-fix: the image is checked before anything is kept or allocated.
    if (const char* failed = xact_bank_checks::FirstFailedCheck(base, image, size)) {
        xact_bank_checks::Report(image, size, failed);
        return xact_bank_checks::kOutOfMemory;
    }
    Put(base, b + bank::kLoadFlags, flags);
    Put(base, b + bank::kLoadAttributes, attributes);
    Put(base, b + bank::kImageSize, size);
    // The bank points into the given image and makes no copy, so the image has to stay in place
    // while the bank is used. The readers and the loop below go through this field, so it is set
    // before them.
    Put(base, b + bank::kHeader, image);
    if (const uint32_t n = base[image + bank_file::kWaveBankCount]; n != 0) {
        const uint32_t table = memory::crt::XMemAlloc(base, 4 * n, bank::kTableAttributes);
        // Stored before the test, so after a failed allocation the field holds 0 and not an old
        // address.
        Put(base, b + bank::kWaveBanks, table);
        if (table == 0) return xact_bank_checks::kOutOfMemory;
        // One word per wave bank, cleared so that no slot holds leftover heap data.
        for (uint32_t k = 0; k < base[Word(base, b + bank::kHeader) + bank_file::kWaveBankCount]; ++k) {
            Put(base, Word(base, b + bank::kWaveBanks) + 4 * k, 0);
        }
    }
    QEL_LOG_ONCE("sub_825C7448 XACTSoundBank::InitInstanceCounts");
    // The optional cannot be empty here: the same guard passed at the top and the class table has
    // not been written since.
    const uint32_t cues = *SoundBankGetCueCount(base, b);
    // A bank without cues is a success, and its instance count field is left untouched.
    if (cues == 0) return 0u;
    const uint32_t counts = memory::crt::XMemAlloc(base, 4 * cues, bank::kTableAttributes);
    if (counts == 0) return xact_bank_checks::kOutOfMemory;
    // One word per cue, so 12 cues take 48 bytes. They are zeroed before the bank gets the
    // address.
    c_runtime::Fill(base, counts, 0, 4 * cues);
    Put(base, b + bank::kInstanceCounts, counts);
    return 0u;
}

}  // namespace xact
