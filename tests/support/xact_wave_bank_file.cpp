/*
 * Lays a wave bank out front to back in guest memory, then points a bank object at it. Write
 * places the header, the entries, the offset array and the seek tables one after another and
 * returns their addresses, which PlaceWaveBank needs, so the data is written first. The class
 * table does not depend on the data and can be written before or after it.
 */
#include "support/xact_wave_bank_file.h"

#include "qel_pch.h"
#include "records/xact_wave_bank.h"

namespace test_support::xact_wave {
namespace {

namespace xw = ::xact::wave_bank;
namespace xr = ::xact::wave_entry_record;

}  // namespace

// Each value is masked to its field, so an oversized one loses high bits instead of spilling into
// its neighbour. Tag 1, 2 channels and rate 48000 give 1 | 8 | 0x177000 = 0x177009; wide adds bit
// 31.
uint32_t Format(uint32_t tag, uint32_t channels, uint32_t rate, bool wide) {
    return (tag & 3u) | ((channels & 7u) << 2) | ((rate & 0x3FFFFu) << 5) | (wide ? 0x80000000u : 0u);
}

Layout Write(const GuestImage& image, uint32_t address, const Description& d) {
    Layout l;
    const uint32_t count = static_cast<uint32_t>(d.entries.size());
    l.header = address;
    image.Write<uint32_t>(address, 0x57415645u);
    image.Write<uint32_t>(address + ::xact::wave_data::kEntryCount, count);
    image.WriteText(address + ::xact::wave_data::kName, d.name);
    // Rounds to a multiple of 4 that lies 1 to 4 bytes past the name's end, so the entries never
    // touch the name: an end at 0x13 gives 0x14, an end at 0x14 gives 0x18.
    l.entries = (address + ::xact::wave_data::kName + static_cast<uint32_t>(d.name.size()) + 4) & ~3u;
    for (uint32_t k = 0; k < count; ++k) {
        const Entry& e = d.entries[k];
        const uint32_t at = l.entries + xr::kSize * k;
        image.Write<uint32_t>(at + xr::kDuration, (e.samples << 4) | (e.flags & 15u));
        image.Write<uint32_t>(at + xr::kFormat, e.format);
        image.Write<uint32_t>(at + xr::kPlayOffset, e.play_offset);
        image.Write<uint32_t>(at + xr::kPlayLength, e.play_length);
        image.Write<uint32_t>(at + xr::kLoopStart, e.loop_start);
        image.Write<uint32_t>(at + xr::kLoopLength, e.loop_length);
    }
    l.seek_block = l.entries + xr::kSize * count;
    uint32_t table = 0;  // from the end of the offset array
    const uint32_t tables = l.seek_block + 4 * count;
    for (uint32_t k = 0; k < count; ++k) {
        const Entry& e = d.entries[k];
        if (!e.seek_table) {
            // An entry without a table still takes its slot in the offset array, which is indexed
            // by entry, but no table space.
            image.Write<uint32_t>(l.seek_block + 4 * k, ::xact::kNoSeekTable);
            l.seek_tables.push_back(0);
            continue;
        }
        image.Write<uint32_t>(l.seek_block + 4 * k, table);
        l.seek_tables.push_back(tables + table);
        image.Write<uint32_t>(tables + table, static_cast<uint32_t>(e.seek_table->size()));
        for (size_t v = 0; v < e.seek_table->size(); ++v) {
            image.Write<uint32_t>(tables + table + 4 + 4 * static_cast<uint32_t>(v), (*e.seek_table)[v]);
        }
        // A count word plus the values. With tables of 2 values, none and 1 value, the offsets are
        // 0, the marker and 12, and the data ends 20 bytes after the array. A table that is
        // present but empty still takes its count word.
        table += 4 + 4 * static_cast<uint32_t>(e.seek_table->size());
    }
    l.end = tables + table;
    return l;
}

void WriteWaveBankClassTable(const GuestImage& image) {
    image.Write<uint32_t>(xw::kClassTable + xw::kSlotEntry, ::xact::fn::kWaveBankGetEntry);
    image.Write<uint32_t>(xw::kClassTable + xw::kSlotSeekTable, ::xact::fn::kWaveBankGetSeekTable);
    image.Write<uint32_t>(xw::kClassTable + xw::kSlotName, ::xact::fn::kWaveBankGetName);
    image.Write<uint32_t>(xw::kListenerHostTable + 0, ::xact::fn::kWaveBankAddListener);
    image.Write<uint32_t>(xw::kListenerHostTable + 4, ::xact::fn::kWaveBankRemoveListener);
    image.PlaceInLookupTable(::xact::fn::kWaveBankGetEntry, &sub_825C8398);
    image.PlaceInLookupTable(::xact::fn::kWaveBankGetSeekTable, &sub_825C8580);
    image.PlaceInLookupTable(::xact::fn::kWaveBankGetName, &sub_825C85B8);
    image.PlaceInLookupTable(::xact::fn::kWaveBankAddListener, &sub_825C8690);
    image.PlaceInLookupTable(::xact::fn::kWaveBankRemoveListener, &sub_825C8540);
}

void PlaceWaveBank(const GuestImage& image, uint32_t wave_bank, uint32_t engine, const Layout& layout,
                   uint32_t play_base) {
    PPCContext ctx = MakeContext();
    ctx.r3 = wave_bank;
    ctx.r4 = engine;
    // The constructor runs before the four writes below, so nothing it initialises can replace
    // them.
    __imp__sub_825C8310(ctx, image.base());
    image.Write<uint32_t>(wave_bank + xw::kEntries, layout.entries);
    image.Write<uint32_t>(wave_bank + xw::kData, layout.header);
    image.Write<uint32_t>(wave_bank + xw::kSeekTables, layout.seek_block);
    image.Write<uint32_t>(wave_bank + xw::kPlayBase, play_base);
}

}  // namespace test_support::xact_wave
