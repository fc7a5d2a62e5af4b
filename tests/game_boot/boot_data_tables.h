// The game's data tables as the title's archives hold them, for the boot
// world: the items (resource 94, 400 records of 3,008 bytes, item i's own id
// i in its first half-word, kept in the title's byte order), resource 84,
// the eight tables of 56-byte entries (their ids the title's words at
// 0x82616C64), the table of 20-byte entries (95) and the table of 40-byte
// entries (96). The three entry tables are stored word-swapped, as on the
// disc: their load callbacks swap every word of every entry up to and
// including the end entry, whose end word is -1. Once loaded, entry e's
// word k of table `table` reads LoadedWord(table, e, k): Word(table, e, k),
// which no end mark equals, but for the 20-byte entries' two keys and the
// end mark.
#pragma once

#include <cstdint>
#include <vector>

#include "records/data_tables.h"
#include "support/title_constants.h"

namespace game_boot_test::boot_data_tables {

struct File {
    uint32_t id;
    std::vector<uint8_t> bytes;
};

// Tables: 0 to 7 the 56-byte tables, kTable20 and kTable40 the others.
inline constexpr uint32_t kTable20 = 8, kTable40 = 9;
inline constexpr uint32_t kResource84Bytes = 256;
inline constexpr uint32_t EntriesOf(uint32_t table) { return 2 + table % 4; }  // before the end entry
inline constexpr uint32_t Word(uint32_t table, uint32_t entry, uint32_t k) {
    return 0x7100'0000u | table << 16 | entry << 8 | k;
}
// The 20-byte entries' two keys (words +8 and +0), which DataTables::Find20 matches.
inline constexpr uint32_t Key20A(uint32_t entry) { return 0x200 + entry; }
inline constexpr uint32_t Key20B(uint32_t entry) { return 0x100 + entry; }

inline constexpr uint32_t EntrySize(uint32_t table) {
    return table == kTable20 ? data_tables::kEntry20Size : table == kTable40 ? data_tables::kEntry40Size : data_tables::kEntry56Size;
}
// The byte offset of the word that marks the end entry.
inline constexpr uint32_t EndOffset(uint32_t table) {
    return table == kTable20   ? data_tables::kEntry20EndWord
           : table == kTable40 ? data_tables::kEntry40EndWord
                               : data_tables::kEntry56EndWord;
}
// Word k of entry e as the title reads it once the table is loaded.
inline constexpr uint32_t LoadedWord(uint32_t table, uint32_t entry, uint32_t k) {
    if (entry == EntriesOf(table) && 4 * k == EndOffset(table)) return data_tables::kEndMark;
    if (table == kTable20 && k == 2) return Key20A(entry);
    if (table == kTable20 && k == 0) return Key20B(entry);
    return Word(table, entry, k);
}

// The table in the disc's byte order (each 32-bit word reversed).
inline std::vector<uint8_t> EntryTable(uint32_t table) {
    std::vector<uint8_t> bytes;
    for (uint32_t e = 0; e <= EntriesOf(table); ++e)
        for (uint32_t k = 0; k < EntrySize(table) / 4; ++k)
            for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(LoadedWord(table, e, k) >> (8 * b)));
    return bytes;
}

// The files in the order the tables ask for them; the 56-byte tables' ids
// are the set's title words (test_support::physics::DataTable56Id).
inline std::vector<File> Files(test_support::physics::ConstantSet set) {
    namespace dt = data_tables;
    std::vector<File> files;
    std::vector<uint8_t> items(dt::kLoadedItemCount * dt::kItemSize, 0);
    for (uint32_t i = 0; i < dt::kLoadedItemCount; ++i) {
        items[dt::kItemSize * i] = static_cast<uint8_t>(i >> 8);
        items[dt::kItemSize * i + 1] = static_cast<uint8_t>(i);
    }
    files.push_back({dt::kItemsId, std::move(items)});
    files.push_back({dt::kResource84Id, std::vector<uint8_t>(kResource84Bytes, 0x84)});
    for (uint32_t t = 0; t < dt::kTable56Count; ++t)
        files.push_back({test_support::physics::DataTable56Id(t, set), EntryTable(t)});
    files.push_back({dt::kTable20Id, EntryTable(kTable20)});
    files.push_back({dt::kTable40Id, EntryTable(kTable40)});
    return files;
}

}  // namespace game_boot_test::boot_data_tables
