/*
 * Builds a big-endian sound bank of simple cues, wave bank names and event lists, and sets up the
 * bank object that points to it. Build first walks the lists to fix each event's offset, stepping
 * by EventLength, and then writes at those offsets. PlaceBank stores only the class table's
 * address in the object, so the table's own slot has to come from WriteBankClassTable.
 */
#include "support/xact_sound_bank_file.h"

#include <algorithm>

#include "qel_pch.h"
#include "records/xact_sound_bank.h"

namespace test_support::xact_bank {
namespace {

namespace xh = ::xact::bank_file;
namespace xe = ::xact::events;

void PutU16(std::vector<uint8_t>& out, uint32_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

void PutU32(std::vector<uint8_t>& out, uint32_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}

constexpr uint32_t kHeaderSize = 64;

}  // namespace

// Events with items grow with their count: the fixed part, 8 bytes more, then the items. Other
// types take their length from a table, and a type past its end counts as 0, which Build treats as
// an event the walk cannot pass.
uint32_t EventLength(const Event& event) {
    for (const xe::Items& kind : xe::kItems) {
        if (event.type == kind.type) return kind.fixed + 8 + event.items * kind.item;
    }
    return event.type < xe::kLengths.size() ? xe::kLengths[event.type] : 0;
}

std::vector<uint8_t> Build(const Description& d, Layout* layout) {
    Layout l;
    uint32_t at = kHeaderSize;
    l.simple_cues = at;
    at += xh::kSimpleCueSize * static_cast<uint32_t>(d.simple_cues.size());
    l.wave_bank_names = at;
    at += xh::kWaveBankNameSize * static_cast<uint32_t>(d.wave_banks.size());
    for (const std::vector<Event>& list : d.event_lists) {
        l.event_lists.push_back(at);
        // Steps over the list's count byte, so the first event starts right after it.
        ++at;
        l.events.emplace_back();
        // An event that does not move the walk holds it there: the events
        // after it are the same bytes, and its type word is the last thing of
        // the list written.
        bool stuck = false;
        for (const Event& e : list) {
            if (stuck) {
                // Repeats the held offset: if the second of four events has length 0, the second,
                // third and fourth all get the same offset.
                l.events.back().push_back(l.events.back().back());
                continue;
            }
            l.events.back().push_back(at);
            stuck = EventLength(e) == 0;
            // A held event still takes 4 bytes, the room its type word needs.
            at += stuck ? 4 : EventLength(e);
        }
    }
    l.size = at;
    std::vector<uint8_t> out(at, 0);
    PutU16(out, xh::kSimpleCueCount, static_cast<uint32_t>(d.simple_cues.size()));
    // Only the count is stored; no complex cue records are laid out.
    PutU16(out, xh::kComplexCueCount, d.complex_cues);
    out[xh::kWaveBankCount] = static_cast<uint8_t>(d.wave_banks.size());
    PutU32(out, xh::kSimpleCues, l.simple_cues);
    PutU32(out, xh::kWaveBankNames, l.wave_bank_names);
    for (size_t k = 0; k < d.simple_cues.size(); ++k) {
        const uint32_t cue = l.simple_cues + xh::kSimpleCueSize * static_cast<uint32_t>(k);
        out[cue] = d.simple_cues[k];
        // The word differs for each cue, which tells the records apart, and lies unaligned after
        // the cue's first byte.
        PutU32(out, cue + 1, 0xC0E00000u + static_cast<uint32_t>(k));
    }
    for (size_t k = 0; k < d.wave_banks.size(); ++k) {
        const std::string& name = d.wave_banks[k];
        // Cuts a long name one byte short of its field, so the zeroed buffer always leaves a
        // terminating zero.
        std::copy_n(name.begin(), std::min<size_t>(name.size(), xh::kWaveBankNameSize - 1),
                    out.begin() + l.wave_bank_names + xh::kWaveBankNameSize * k);
    }
    for (size_t k = 0; k < d.event_lists.size(); ++k) {
        // Counts the held events too, so a reader is told of more events than there are distinct
        // ones.
        out[l.event_lists[k]] = static_cast<uint8_t>(d.event_lists[k].size());
        for (size_t e = 0; e < d.event_lists[k].size(); ++e) {
            const Event& event = d.event_lists[k][e];
            const uint32_t start = l.events[k][e];
            // An equal offset means the walk is held here for the rest of the list; writing on
            // would replace the type word of the event that holds it.
            if (e > 0 && start == l.events[k][e - 1]) break;
            // The type in the low 5 bits; the other bits are XACT's.
            PutU32(out, start, 0x5A5A0000u | (static_cast<uint32_t>(e) << 8) | event.type);
            for (const xe::Items& kind : xe::kItems) {
                // The item count lies at +2 of the 8 bytes between the fixed part and the items.
                if (event.type == kind.type) PutU16(out, start + kind.fixed + 2, event.items);
            }
        }
    }
    if (layout) *layout = l;
    return out;
}

Layout Write(const GuestImage& image, uint32_t address, const Description& d) {
    Layout l;
    const std::vector<uint8_t> bytes = Build(d, &l);
    image.WriteBytes(address, bytes);
    return l;
}

void WriteBankClassTable(const GuestImage& image) {
    image.Write<uint32_t>(::xact::bank::kClassTable + ::xact::bank::kSlotHeader, ::xact::fn::kBankGetHeader);
    image.PlaceInLookupTable(::xact::fn::kBankGetHeader, &sub_825C7AA8);
}

void PlaceBank(const GuestImage& image, uint32_t bank, uint32_t header, uint32_t size) {
    // Clears the whole object first, so fields other than the three set below read as 0 and
    // nothing stays from an earlier use of the memory.
    for (uint32_t k = 0; k < ::xact::bank::kSize; k += 4) image.Write<uint32_t>(bank + k, 0);
    image.Write<uint32_t>(bank, ::xact::bank::kClassTable);
    image.Write<uint32_t>(bank + ::xact::bank::kHeader, header);
    image.Write<uint32_t>(bank + ::xact::bank::kImageSize, size);
}

}  // namespace test_support::xact_bank
