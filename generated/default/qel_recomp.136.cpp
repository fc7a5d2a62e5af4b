// Translated functions: the load callbacks of the data tables. The archive's
// streaming thread calls each with r3 = ticket, r4 = destination, r5 = size
// and r6 = the user word.
#include <string_view>

#include "data_tables/table_checks.h"
#include "qel_pch.h"
#include "records/data_tables.h"

namespace {

using namespace data_tables;

void CountArrival(PPCContext& __restrict, uint8_t* base, uint32_t object) {
    PPC_STORE_U32(object + kPending, PPC_LOAD_U32(object + kPending) - 1);
}

// Swaps the table's entries through `swap` until one whose end word is -1
// (swapped too), then counts the arrival in the object of the pointer word.
void SwapTable(PPCContext& __restrict ctx, uint8_t* base, PPCFunc* swap, uint32_t entry_size, uint32_t end_word,
               std::string_view kind, uint32_t site) {
    guest::ClearFlushMode(ctx);
    const uint32_t table = static_cast<uint32_t>(ctx.r6);
    const uint32_t size = static_cast<uint32_t>(ctx.r5);
    const uint64_t caller_lr = ctx.lr;
    const uint64_t end = WalkEnd(table, size);
    ctx.r3 = table;
    for (uint64_t entry = table;; entry += entry_size) {
        // qel-fix: the title walks until it meets an end entry, however far;
        // the walk now stops at the end of the resource it was given (r5).
        if (!EntryFits(entry, entry_size, end)) {
            ReportMissingEnd(kind, table, size);
            break;
        }
        const uint32_t at = static_cast<uint32_t>(entry);
        ctx.r3 = at;
        ctx.lr = site + 4;
        swap(ctx, base);
        if (PPC_LOAD_U32(at + end_word) == kEndMark) break;
    }
    ctx.lr = caller_lr;
    CountArrival(ctx, base, PPC_LOAD_U32(kTablesWord));
}

}  // namespace

// DataTables::OnItemsLoaded (0x821170D8): r6 = the object; 400 items.
PPC_FUNC_IMPL(__imp__sub_821170D8) {
    const uint32_t object = static_cast<uint32_t>(ctx.r6);
    PPC_STORE_U32(object + kItemCount, kLoadedItemCount);
    CountArrival(ctx, base, object);
}

// DataTables::OnLoaded84 (0x821170C0): resource 84 stays as stored.
PPC_FUNC_IMPL(__imp__sub_821170C0) { CountArrival(ctx, base, PPC_LOAD_U32(kTablesWord)); }

// DataTables::On56Loaded (0x821170F0): r6 = the 56-byte table; end word +0.
PPC_FUNC_IMPL(__imp__sub_821170F0) {
    SwapTable(ctx, base, &sub_82111B30, kEntry56Size, kEntry56EndWord, "56-byte", 0x82117110);
}

// DataTables::On20Loaded (0x82116FF0): r6 = the 20-byte table; end word +0.
PPC_FUNC_IMPL(__imp__sub_82116FF0) {
    SwapTable(ctx, base, &sub_82111AE0, kEntry20Size, kEntry20EndWord, "20-byte", 0x82117010);
}

// DataTables::On40Loaded (0x82117058): r6 = the 40-byte table; end word +4.
PPC_FUNC_IMPL(__imp__sub_82117058) {
    SwapTable(ctx, base, &sub_821128E0, kEntry40Size, kEntry40EndWord, "40-byte", 0x82117078);
}
