// Translated functions: the rank tables, ten ranked results kept in a pool of
// nodes linked by 16-bit indices, and the save's set of 22 of them.
#include "qel_pch.h"

#include "base/log.h"
#include "records/guest_call.h"
#include "records/rank_table.h"

using namespace game_core;

namespace {

using namespace rank_table;

uint32_t NodeAt(uint32_t table, int32_t node) { return table + kNodes + kNodeSize * static_cast<uint32_t>(node); }
int16_t Next(uint8_t* base, uint32_t table, int32_t node) {
    return static_cast<int16_t>(PPC_LOAD_U16(NodeAt(table, node) + kNodeNext));
}
bool ValidNode(int32_t node) { return node >= 0 && node < static_cast<int32_t>(kCapacity); }

// qel-fix: the tables are loaded from saved data and the title follows their
// links blindly, so a damaged table walked and wrote outside its 408 bytes.
// Every walk is bounded to ten steps over links 0..9, and a table that breaks
// the rule gets an error line and is left as it is.
void ReportBroken(uint8_t* base, uint32_t table, const char* operation) {
    base::Log(base::LogLevel::kError, "{}: rank table {:08X} is damaged (head {}, free {}, count {})", operation, table,
              static_cast<int16_t>(PPC_LOAD_U16(table + kHead)), static_cast<int16_t>(PPC_LOAD_U16(table + kFreeHead)),
              PPC_LOAD_U16(table + kCount));
}

// The node at a position (0 = the head), or -1 when the walk breaks.
int32_t NodeAtPosition(uint8_t* base, uint32_t table, int32_t position) {
    if (position < 0 || position >= static_cast<int32_t>(kCapacity)) return -1;
    int32_t node = static_cast<int16_t>(PPC_LOAD_U16(table + kHead));
    for (int32_t step = 0; step < position; ++step) {
        if (!ValidNode(node)) return -1;
        node = Next(base, table, node);
    }
    return ValidNode(node) ? node : -1;
}

// The address of the link word that leads to a position, or 0.
uint32_t LinkTo(uint8_t* base, uint32_t table, int32_t position) {
    if (position == 0) return table + kHead;
    const int32_t before = NodeAtPosition(base, table, position - 1);
    return before < 0 ? 0 : NodeAt(table, before) + kNodeNext;
}

uint32_t EntryOf(uint8_t* base, uint32_t table, int32_t node) {
    const int32_t slot = static_cast<int16_t>(PPC_LOAD_U16(NodeAt(table, node) + kNodeSlot));
    return ValidNode(slot) ? table + kEntries + kEntrySize * static_cast<uint32_t>(slot) : 0;
}

void CopyBytes(uint8_t* base, uint32_t to, uint32_t from, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; i += 4) PPC_STORE_U32(to + i, PPC_LOAD_U32(from + i));
}

// RaceTime::Add over the two times of an entry; r3 = the packed sum.
uint32_t EntryKey(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t site) {
    ctx.r3 = entry + rank_entry::kTimeA;
    ctx.r4 = entry + rank_entry::kTimeB;
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, kRaceTimeAdd);
    return R3(ctx);
}

}  // namespace

// RankTable::ClearEntry (0x82105BC8): r3 = entry; data 0, both times the
// title's cleared time.
PPC_FUNC_IMPL(__imp__sub_82105BC8) {
    const uint32_t entry = R3(ctx);
    for (uint32_t i = 0; i < rank_entry::kDataSize; i += 4) PPC_STORE_U32(entry + rank_entry::kData + i, 0);
    const uint32_t cleared = PPC_LOAD_U32(rank_entry::kClearedTime);
    PPC_STORE_U32(entry + rank_entry::kTimeA, cleared);
    PPC_STORE_U32(entry + rank_entry::kTimeB, cleared);
}

// RankTable::Init (0x82105C90): r3 = table; empty, every node free in order.
PPC_FUNC_IMPL(__imp__sub_82105C90) {
    const uint32_t table = R3(ctx);
    PushFrame(ctx, base, 96);
    ctx.r3 = table + kBestRecord;
    ctx.lr = 0x82105CA8;
    PPC_CALL_UNBUILT(0x82105CA4, kEntry76Clear);
    for (uint32_t i = 0; i < kCapacity; ++i) {
        PPC_STORE_U16(NodeAt(table, static_cast<int32_t>(i)) + kNodeNext, i + 1);
        PPC_STORE_U16(NodeAt(table, static_cast<int32_t>(i)) + kNodeSlot, i);
    }
    PPC_STORE_U16(NodeAt(table, kCapacity - 1) + kNodeNext, static_cast<uint16_t>(kNone));
    PPC_STORE_U16(table + kFreeHead, 0);
    PPC_STORE_U16(table + kCount, 0);
    PPC_STORE_U16(table + kHead, static_cast<uint16_t>(kNone));
    PPC_STORE_U16(table + kUnused46, static_cast<uint16_t>(kNone));
    PPC_STORE_U16(table + kUnused42, static_cast<uint16_t>(kNone));
    PopFrame(ctx, base);
}

// RankTable::LinkAt (0x82105D60): r3 = table, r4 = position; the first free
// node takes that position.
PPC_FUNC_IMPL(__imp__sub_82105D60) {
    const uint32_t table = R3(ctx);
    const int32_t position = static_cast<int16_t>(ctx.r4 & 0xFFFF);
    const uint32_t link = LinkTo(base, table, position);
    const int32_t node = static_cast<int16_t>(PPC_LOAD_U16(table + kFreeHead));
    if (link == 0 || !ValidNode(node)) {
        ReportBroken(base, table, "RankTable::LinkAt");
        return;
    }
    PPC_STORE_U16(table + kFreeHead, Next(base, table, node));
    PPC_STORE_U16(NodeAt(table, node) + kNodeNext, PPC_LOAD_U16(link));
    PPC_STORE_U16(link, node);
    PPC_STORE_U16(table + kCount, PPC_LOAD_U16(table + kCount) + 1);
}

// RankTable::UnlinkAt (0x82105DC8): r3 = table, r4 = position; that node
// goes to the front of the free list.
PPC_FUNC_IMPL(__imp__sub_82105DC8) {
    const uint32_t table = R3(ctx);
    const int32_t position = static_cast<int16_t>(ctx.r4 & 0xFFFF);
    const uint32_t link = LinkTo(base, table, position);
    const int32_t node = link == 0 ? -1 : static_cast<int16_t>(PPC_LOAD_U16(link));
    if (!ValidNode(node)) {
        ReportBroken(base, table, "RankTable::UnlinkAt");
        return;
    }
    PPC_STORE_U16(link, PPC_LOAD_U16(NodeAt(table, node) + kNodeNext));
    PPC_STORE_U16(NodeAt(table, node) + kNodeNext, PPC_LOAD_U16(table + kFreeHead));
    PPC_STORE_U16(table + kFreeHead, node);
    PPC_STORE_U16(table + kCount, PPC_LOAD_U16(table + kCount) - 1);
}

// RankTable::InsertAt (0x82105E30): r3 = table, r4 = entry, r5 = position;
// links a node in there and copies the 28 bytes into its slot.
PPC_FUNC_IMPL(__imp__sub_82105E30) {
    const uint32_t table = R3(ctx), entry = static_cast<uint32_t>(ctx.r4);
    const int32_t position = static_cast<int16_t>(ctx.r5 & 0xFFFF);
    PushFrame(ctx, base, 96);
    ctx.r3 = table;
    ctx.r4 = SignExtended(position);
    ctx.lr = 0x82105E54;
    sub_82105D60(ctx, base);
    const int32_t node = NodeAtPosition(base, table, position);
    const uint32_t slot = node < 0 ? 0 : EntryOf(base, table, node);
    if (slot == 0) ReportBroken(base, table, "RankTable::InsertAt");
    else CopyBytes(base, slot, entry, kEntrySize);
    PopFrame(ctx, base);
}

// RankTable::FindPlace (0x82105EA0): r3 = table, r4 = packed time; r3 = the
// first position whose time the key is strictly less than, else the count.
PPC_FUNC_IMPL(__imp__sub_82105EA0) {
    const uint32_t table = R3(ctx), key = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t key_at = frame + 80, ranked_at = frame + 84;
    PPC_STORE_U32(key_at, key);
    const uint32_t count = PPC_LOAD_U16(table + kCount);
    uint32_t place = count;
    if (count > kCapacity) {
        ReportBroken(base, table, "RankTable::FindPlace");
        place = kCapacity;
    } else {
        for (uint32_t k = 0; k < count; ++k) {
            const int32_t node = NodeAtPosition(base, table, static_cast<int32_t>(k));
            const uint32_t entry = node < 0 ? 0 : EntryOf(base, table, node);
            if (entry == 0) {
                ReportBroken(base, table, "RankTable::FindPlace");
                place = kCapacity;  // not ranked: the table stays as it is
                break;
            }
            PPC_STORE_U32(ranked_at, EntryKey(ctx, base, entry, 0x82105EFC));
            ctx.r3 = key_at;
            ctx.r4 = ranked_at;
            ctx.lr = 0x82105F10;
            PPC_CALL_UNBUILT(0x82105F0C, kRaceTimeLess);
            if ((ctx.r3 & 0xFF) != 0) {
                place = k;
                break;
            }
        }
    }
    PopFrame(ctx, base);
    ctx.r3 = place;
}

// RankTable::Insert (0x82105F50): r3 = table, r4 = candidate entry, r5 = its
// 76-byte record; r3 = the place (10 or more: not ranked). First place
// takes the record; a full table drops its tenth.
PPC_FUNC_IMPL(__imp__sub_82105F50) {
    const uint32_t table = R3(ctx), entry = static_cast<uint32_t>(ctx.r4), record = static_cast<uint32_t>(ctx.r5);
    PushFrame(ctx, base, 112);
    const uint32_t key = EntryKey(ctx, base, entry, 0x82105F74);
    ctx.r3 = table;
    ctx.r4 = key;
    ctx.lr = 0x82105F80;
    sub_82105EA0(ctx, base);
    const uint32_t place = R3(ctx);
    if (place == 0) CopyBytes(base, table + kBestRecord, record, kBestRecordSize);
    if (place < kCapacity) {
        if (PPC_LOAD_U16(table + kCount) == kCapacity) {
            ctx.r3 = table;
            ctx.r4 = kCapacity - 1;
            ctx.lr = 0x82105FB0;
            sub_82105DC8(ctx, base);
        }
        ctx.r3 = table;
        ctx.r4 = entry;
        ctx.r5 = place;
        ctx.lr = 0x82105FC0;
        sub_82105E30(ctx, base);
    }
    PopFrame(ctx, base);
    ctx.r3 = place;
}

// RankTables::Init (0x82105D08): r3 = the set; header zeroed, 22 empty tables.
PPC_FUNC_IMPL(__imp__sub_82105D08) {
    const uint32_t set = R3(ctx);
    PushFrame(ctx, base, 96);
    for (uint32_t w = 0; w < 16; w += 4) PPC_STORE_U32(set + w, 0);
    PPC_STORE_U16(set + 16, 0);
    PPC_STORE_U16(set + 18, 0);
    for (uint32_t i = 0; i < rank_tables::kEvents * rank_tables::kVariants; ++i) {
        ctx.r3 = set + rank_tables::kTables + kSize * i;
        ctx.lr = 0x82105D40;
        sub_82105C90(ctx, base);
    }
    PopFrame(ctx, base);
}

// RankTables::At (0x82105BF8): r3 = the set, r4 = {u32 a, u32 b}; r3 = table [a][b].
PPC_FUNC_IMPL(__imp__sub_82105BF8) {
    const uint32_t set = R3(ctx), pair = static_cast<uint32_t>(ctx.r4);
    const uint32_t a = PPC_LOAD_U32(pair), b = PPC_LOAD_U32(pair + 4);
    ctx.r3 = static_cast<uint32_t>(set + rank_tables::kTables + (b + 2 * a) * kSize);
}

// RankTables::StoreFromRace (0x82105C18): r3 = the save's set, r4 = race
// data. Stages of type 1 and 3 copy the race's table into [event][variant].
PPC_FUNC_IMPL(__imp__sub_82105C18) {
    const uint32_t set = R3(ctx), race = static_cast<uint32_t>(ctx.r4);
    const uint32_t stage = PPC_LOAD_U32(race + race_data::kCurrentStage);
    const uint32_t type = PPC_LOAD_U32(race + race_data::kStages + race_data::kStageSize * stage);
    if (type != 1 && type != 3) return;
    const uint32_t a = PPC_LOAD_U32(race + race_data::kEvent);
    const uint32_t b = PPC_LOAD_U32(race + race_data::kVariant) == 0 ? 1 : 0;
    // qel-fix: the event index comes from the race data unchecked; one past
    // the eleven events wrote past the save block. It is refused with an error line.
    if (a >= rank_tables::kEvents) {
        base::Log(base::LogLevel::kError, "RankTables::StoreFromRace: event {} has no rank table", a);
        return;
    }
    CopyBytes(base, set + rank_tables::kTables + (b + 2 * a) * kSize, race + race_data::kRankTable, kSize);
}
