/*
 * Turns indices into guest addresses by loading a table's start from the shared tables object and
 * adding index times entry size, without range checks. Only the 20-byte table is also searched, by
 * a linear walk that ends at a match, an end entry or the table's bound.
 */
#include "data_tables/accessors.h"

#include "data_tables/table_checks.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/data_tables.h"

namespace data_tables {
namespace {

// Two loads: the global word gives the object, then the object gives the field. Nothing is cached,
// so a replaced object or table is seen on the next call.
uint32_t Field(uint8_t* base, uint32_t offset) {
    const uint32_t object = guest::load_be<uint32_t>(base, kTablesWord);
    return guest::load_be<uint32_t>(base, object + offset);
}

uint32_t ItemAddress(uint8_t* base, uint32_t index) { return Field(base, kItems) + kItemSize * index; }

}  // namespace

uint32_t IsLoading(uint8_t* base) {
    QEL_LOG_ONCE("sub_82117158 DataTables::IsLoading");
    return Field(base, kPending) != 0 ? 1 : 0;
}

uint32_t Item(uint8_t* base, uint32_t index) {
    QEL_LOG_ONCE("sub_82117178 DataTables::Item");
    return ItemAddress(base, index);
}

uint32_t RecordsItem(uint8_t* base, uint32_t index) {
    QEL_LOG_ONCE("sub_82116DA8 ItemRecords::Item");
    return Item(base, index);
}

uint32_t Entry56(uint8_t* base, uint32_t table, uint32_t index) {
    QEL_LOG_ONCE("sub_82117190 DataTables::Entry56");
    // The table starts are consecutive words, so table 2 is read from kTables56 + 8.
    return Field(base, kTables56 + 4 * table) + kEntry56Size * index;
}

uint32_t Entry20(uint8_t* base, uint32_t index) {
    QEL_LOG_ONCE("sub_82117210 DataTables::Entry20");
    return Field(base, kTable20) + kEntry20Size * index;
}

uint32_t Entry40(uint8_t* base, uint32_t index) {
    QEL_LOG_ONCE("sub_82117228 DataTables::Entry40");
    return Field(base, kTable40) + kEntry40Size * index;
}

int32_t Find20(uint8_t* base, int32_t a, int32_t b) {
    QEL_LOG_ONCE("sub_821171B0 DataTables::Find20");
    const uint32_t table = Field(base, kTable20);
    const uint64_t end = Find20End(table, Field(base, kTable40));
    int32_t index = 0;
    // The address is kept in 64 bits so that it cannot wrap to 0 near the top of guest memory and
    // slip under the bound.
    for (uint64_t entry = table;; entry += kEntry20Size, ++index) {
        // qel-fix: the walk stops at the table's end in the block (or the top
        // of guest memory) when no end entry comes first.
        if (!EntryFits(entry, kEntry20Size, end)) {
            ReportFind20WithoutEnd(table);
            return -1;
        }
        const uint32_t at = static_cast<uint32_t>(entry);
        const int32_t code = static_cast<int32_t>(guest::load_be<uint32_t>(base, at));
        // Tested before the match, so a search with b = -1 returns -1 and never the end entry's
        // index.
        if (code == -1) return -1;
        if (static_cast<int32_t>(guest::load_be<uint32_t>(base, at + 8)) == a && code == b) return index;
    }
}

}  // namespace data_tables
