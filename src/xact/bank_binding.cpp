// XACT's sound bank binding its wave banks natively: the same words as the
// translated functions of qel_recomp.1411.cpp, frames aside.
#include "xact/bank_binding.h"

#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "records/xact.h"
#include "records/xact_sound_bank.h"
#include "records/xact_wave_bank.h"
#include "xact/guest_words.h"
#include "xact/sound_banks.h"
#include "xact/wave_banks.h"

namespace xact {
namespace {

// Connects a sound bank to its wave banks in big-endian guest memory. A lookup finds a wave bank
// by name in the engine's list, registers the sound bank's listener with it and stores its address
// in the sound bank's table; the release and forget paths empty that table again. Class-table
// slots are compared before the writes that depend on them, so a declined call returns an empty
// optional with guest memory unchanged.
bool IsPlainBank(const uint8_t* base, uint32_t b) { return SlotHolds(base, b, bank::kSlotHeader, fn::kBankGetHeader); }

// The wave bank's listener-host table (at +4) holds `function` at `slot`.
bool HostSlotHolds(const uint8_t* base, uint32_t wave_bank, uint32_t slot, uint32_t function) {
    return SlotHolds(base, wave_bank + wave_bank::kListenerHost, slot, function);
}

// Calls visit(element) for each element of the engine's circular list at
// `sentinel`, an element being the link minus `link`, until it returns false.
template <class Visit>
void ForEachInList(const uint8_t* base, uint32_t sentinel, uint32_t link, Visit visit) {
    // The next link is read after the visit, so a visitor must leave the current element linked. A
    // list whose sentinel points to itself gives no visits.
    for (uint32_t n = Word(base, sentinel + engine::kLinkNext); n != sentinel; n = Word(base, n + engine::kLinkNext)) {
        if (!visit(n - link)) return;
    }
}

// Bytes are compared exactly, case included, up to a shared zero: "ab" and "abc" differ at the
// third byte, 0 against 'c'.
bool SameName(const uint8_t* base, uint32_t a, uint32_t b) {
    for (;; ++a, ++b) {
        if (base[a] != base[b]) return false;
        if (base[a] == 0) return true;
    }
}

uint32_t WaveBankCount(const uint8_t* base, uint32_t b) {
    return base[Word(base, b + bank::kHeader) + bank_file::kWaveBankCount];
}

}  // namespace

std::optional<uint32_t> SoundBankGetWaveBank(uint8_t* base, uint32_t b, uint32_t index) {
    // The low 8 bits choose a 4-byte entry: index 0x102 becomes 2, at offset 8.
    const uint32_t slot_offset = 4 * (index & 0xFFu);
    // A hit returns before any slot test and does not register the listener a second time. The
    // bank must have its table at this point.
    if (const uint32_t cached = Word(base, Word(base, b + bank::kWaveBanks) + slot_offset); cached != 0) {
        QEL_LOG_ONCE("sub_825C7218 XACTSoundBank::GetWaveBank");
        return cached;
    }
    if (!SlotHolds(base, b, bank::kSlotWaveBankNames, fn::kBankGetWaveBankNames) || !IsPlainBank(base, b)) {
        return std::nullopt;
    }
    const uint32_t e = Word(base, b + bank::kEngine);
    bool plain = true;
    // This pass runs over the whole list before any name is read, so a bindable wave bank with
    // another name reader declines the call even when it stands behind a match.
    ForEachInList(base, e + engine::kWaveBanks, engine::kWaveBankLink, [&](uint32_t w) {
        if (Word(base, w + wave_bank::kBindable) != 0 && !SlotHolds(base, w, wave_bank::kSlotName, fn::kWaveBankGetName)) {
            plain = false;
        }
        return plain;
    });
    if (!plain) return std::nullopt;
    const uint32_t wanted = *SoundBankGetWaveBankNames(base, b) + bank_file::kWaveBankNameSize * (index & 0xFFu);
    QEL_LOG_ONCE("sub_825C0360 XACTEngine::FindWaveBank");
    uint32_t found = 0;
    ForEachInList(base, e + engine::kWaveBanks, engine::kWaveBankLink, [&](uint32_t w) {
        // The walk stops at the first match, so of two wave banks with the same name the earlier
        // in the list wins.
        if (Word(base, w + wave_bank::kBindable) != 0 && SameName(base, WaveBankGetName(base, w), wanted)) found = w;
        return found == 0;
    });
    if (found != 0 && !HostSlotHolds(base, found, 0, fn::kWaveBankAddListener)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7218 XACTSoundBank::GetWaveBank");
    // A failed search is not cached, so the next call with this index walks the list again.
    if (found != 0) {
        WaveBankAddListener(base, found + wave_bank::kListenerHost, b + bank::kWaveListener);
        Put(base, Word(base, b + bank::kWaveBanks) + slot_offset, found);
    }
    return found;
}

std::optional<uint32_t> SoundBankReleaseWaveBanks(uint8_t* base, uint32_t b) {
    if (Word(base, b + bank::kListenerCount) != 0) return std::nullopt;
    const uint32_t table = Word(base, b + bank::kWaveBanks);
    if (table != 0) {
        if (!IsPlainBank(base, b)) return std::nullopt;
        // Every non-zero entry is tested before the first listener is removed; a decline halfway
        // through the removals would leave the bank partly released.
        for (uint32_t k = 0, n = WaveBankCount(base, b); k < n; ++k) {
            const uint32_t w = Word(base, table + 4 * k);
            if (w != 0 && !HostSlotHolds(base, w, 4, fn::kWaveBankRemoveListener)) return std::nullopt;
        }
    }
    QEL_LOG_ONCE("sub_825C6A20 XACTSoundBank::ReleaseWaveBanks");
    if (table != 0) {
        for (uint32_t k = 0; k < WaveBankCount(base, b); ++k) {
            const uint32_t w = Word(base, Word(base, b + bank::kWaveBanks) + 4 * k);
            if (w != 0) WaveBankRemoveListener(base, w + wave_bank::kListenerHost, b + bank::kWaveListener);
        }
        memory::crt::XMemFree(Word(base, b + bank::kWaveBanks), bank::kTableAttributes);
        // Clearing the pointer after the free keeps a second call from releasing the same table
        // again.
        Put(base, b + bank::kWaveBanks, 0);
    }
    const uint32_t counts = Word(base, b + bank::kInstanceCounts);
    if (counts == 0) return 0u;
    const uint32_t freed = memory::crt::XMemFree(counts, bank::kTableAttributes);
    Put(base, b + bank::kInstanceCounts, 0);
    return freed;
}

std::optional<uint32_t> SoundBankOnWaveBankGone(uint8_t* base, uint32_t listener, uint32_t host) {
    // The listener is an address inside the bank, so the difference of the two offsets reaches the
    // bank's listener head directly.
    if (Word(base, listener + (bank::kListenerHead - bank::kWaveListener)) != 0) return std::nullopt;
    if (!SlotHolds(base, host, 4, fn::kWaveBankRemoveListener)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C7798 XACTSoundBank::OnWaveBankGone");
    // A listener equal to the bare offset belongs to a bank at address 0 and is passed on as 0.
    return WaveBankRemoveListener(base, host, listener == bank::kWaveListener ? 0 : listener);
}

std::optional<uint32_t> EngineForgetWaveBank(uint8_t* base, uint32_t e, uint32_t wave) {
    bool plain = true;
    ForEachInList(base, e + engine::kSoundBanks, engine::kBankLink, [&](uint32_t b) {
        // The header is needed just for banks that have a table, so others are not tested.
        if (Word(base, b + bank::kWaveBanks) != 0 && !IsPlainBank(base, b)) plain = false;
        return plain;
    });
    if (!plain) return std::nullopt;
    QEL_LOG_ONCE("sub_825C0408 XACTEngine::ForgetWaveBank");
    // With no sound banks in the list the engine's own address is the result; otherwise the last
    // bank visited decides it.
    uint32_t r3 = e;
    ForEachInList(base, e + engine::kSoundBanks, engine::kBankLink, [&](uint32_t b) {
        QEL_LOG_ONCE("sub_825C72B0 XACTSoundBank::ForgetWaveBank");
        const uint32_t table = Word(base, b + bank::kWaveBanks);
        if (table == 0) {
            r3 = b;
            return true;
        }
        r3 = SoundBankGetHeader(base, b);
        for (uint32_t k = 0, n = WaveBankCount(base, b); k < n; ++k) {
            // The first matching entry is cleared and the search of this bank ends; the outer walk
            // then goes on to the next bank.
            if (Word(base, table + 4 * k) != wave) continue;
            Put(base, table + 4 * k, 0);
            break;
        }
        return true;
    });
    return r3;
}

}  // namespace xact
