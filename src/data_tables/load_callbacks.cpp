#include "data_tables/load_callbacks.h"

#include <string_view>

#include "data_tables/swaps.h"
#include "data_tables/table_checks.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "records/data_tables.h"

namespace data_tables {
namespace {

void CountArrival(uint8_t* base, uint32_t object) {
    const uint32_t pending = guest::load_be<uint32_t>(base, object + kPending);
    guest::store_be<uint32_t>(base, object + kPending, pending - 1);
}

uint32_t PointerWordObject(uint8_t* base) { return guest::load_be<uint32_t>(base, kTablesWord); }

// Swaps entries from the table on until one whose end word is -1 (swapped
// too), or until the next entry would pass the resource's end.
template <uint32_t (*Swap)(uint8_t*, uint32_t)>
uint32_t SwapTable(uint8_t* base, uint32_t table, uint32_t size, uint32_t entry_size, uint32_t end_word,
                   std::string_view kind) {
    const uint64_t end = WalkEnd(table, size);
    uint32_t last = table;
    for (uint64_t entry = table;; entry += entry_size) {
        // qel-fix: the title walks until it meets an end entry, however far;
        // the walk now stops at the end of the resource it was given.
        if (!EntryFits(entry, entry_size, end)) {
            ReportMissingEnd(kind, table, size);
            break;
        }
        const uint32_t at = static_cast<uint32_t>(entry);
        last = Swap(base, at);
        if (guest::load_be<uint32_t>(base, at + end_word) == kEndMark) break;
    }
    CountArrival(base, PointerWordObject(base));
    return last;
}

}  // namespace

void OnItemsLoaded(uint8_t* base, uint32_t object) {
    QEL_LOG_ONCE("sub_821170D8 DataTables::OnItemsLoaded");
    guest::store_be<uint32_t>(base, object + kItemCount, kLoadedItemCount);
    CountArrival(base, object);
}

void OnLoaded84(uint8_t* base) {
    QEL_LOG_ONCE("sub_821170C0 DataTables::OnLoaded84");
    CountArrival(base, PointerWordObject(base));
}

uint32_t On56Loaded(uint8_t* base, uint32_t table, uint32_t size) {
    QEL_LOG_ONCE("sub_821170F0 DataTables::On56Loaded");
    return SwapTable<&SwapEntry56>(base, table, size, kEntry56Size, kEntry56EndWord, "56-byte");
}

uint32_t On20Loaded(uint8_t* base, uint32_t table, uint32_t size) {
    QEL_LOG_ONCE("sub_82116FF0 DataTables::On20Loaded");
    return SwapTable<&SwapEntry20>(base, table, size, kEntry20Size, kEntry20EndWord, "20-byte");
}

uint32_t On40Loaded(uint8_t* base, uint32_t table, uint32_t size) {
    QEL_LOG_ONCE("sub_82117058 DataTables::On40Loaded");
    return SwapTable<&SwapEntry40>(base, table, size, kEntry40Size, kEntry40EndWord, "40-byte");
}

}  // namespace data_tables
