// Translated functions: the accessors of the data tables. Each reads the
// DataTables object through its pointer word; addresses wrap modulo 2^32.
#include "data_tables/table_checks.h"
#include "qel_pch.h"
#include "records/data_tables.h"

namespace {

using namespace data_tables;

uint32_t Field(uint8_t* base, uint32_t offset) { return PPC_LOAD_U32(PPC_LOAD_U32(kTablesWord) + offset); }

}  // namespace

// DataTables::IsLoading (0x82117158): r3 = 1 while loads are pending.
PPC_FUNC_IMPL(__imp__sub_82117158) { ctx.r3 = Field(base, kPending) != 0 ? 1 : 0; }

// DataTables::Item (0x82117178): r3 = index.
PPC_FUNC_IMPL(__imp__sub_82117178) {
    ctx.r3 = static_cast<uint32_t>(Field(base, kItems) + kItemSize * static_cast<uint32_t>(ctx.r3));
}

// ItemRecords::Item (0x82116DA8): r4 = index; r3 (the caller's object) is
// replaced by the index and the call goes on as DataTables::Item.
PPC_FUNC_IMPL(__imp__sub_82116DA8) {
    ctx.r3 = static_cast<uint32_t>(ctx.r4);
    sub_82117178(ctx, base);
}

// DataTables::Entry56 (0x82117190): r3 = table, r4 = index.
PPC_FUNC_IMPL(__imp__sub_82117190) {
    const uint32_t table = static_cast<uint32_t>(ctx.r3);
    ctx.r3 = static_cast<uint32_t>(Field(base, kTables56 + 4 * table) + kEntry56Size * static_cast<uint32_t>(ctx.r4));
}

// DataTables::Entry20 (0x82117210): r3 = index.
PPC_FUNC_IMPL(__imp__sub_82117210) {
    ctx.r3 = static_cast<uint32_t>(Field(base, kTable20) + kEntry20Size * static_cast<uint32_t>(ctx.r3));
}

// DataTables::Entry40 (0x82117228): r3 = index.
PPC_FUNC_IMPL(__imp__sub_82117228) {
    ctx.r3 = static_cast<uint32_t>(Field(base, kTable40) + kEntry40Size * static_cast<uint32_t>(ctx.r3));
}

// DataTables::Find20 (0x821171B0): r3 = key a (word +8), r4 = key b (word +0);
// r3 = the index of the first match, or -1 at the end entry, sign-extended.
PPC_FUNC_IMPL(__imp__sub_821171B0) {
    const int32_t a = static_cast<int32_t>(ctx.r3);
    const int32_t b = static_cast<int32_t>(ctx.r4);
    const uint32_t table = Field(base, kTable20);
    const uint64_t end = Find20End(table, Field(base, kTable40));
    int32_t index = 0;
    for (uint64_t entry = table;; entry += kEntry20Size, ++index) {
        // qel-fix: the walk stops at the table's end in the block (or the top
        // of guest memory) when no end entry comes first.
        if (!EntryFits(entry, kEntry20Size, end)) {
            ReportFind20WithoutEnd(table);
            index = -1;
            break;
        }
        const int32_t code = static_cast<int32_t>(PPC_LOAD_U32(entry));
        if (code == -1) {
            index = -1;
            break;
        }
        if (static_cast<int32_t>(PPC_LOAD_U32(entry + 8)) == a && code == b) break;
    }
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(index));
}
