// Translated functions: the two shader tables recorders find their shaders
// through, and the lookups of the vertex-declaration tables.
#include "qel_pch.h"
#include "records/frame_memory.h"
#include "records/guest_call.h"

namespace fm = frame_memory;

using game_core::Call;
using game_core::PopWholeSaved;
using game_core::PushWholeSaved;
using game_core::WholeSavedFrame;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// Word `slot` of the table whose address is in `table_word`; 0 when none is
// registered. The slot is not checked against the table's size.
void TableWord(PPCContext& ctx, uint8_t* base, uint32_t table_word) {
    ctx.r11 = PPC_LOAD_U32(table_word);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = Low(ctx.r3 << 2);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r11 + ctx.r10));
}

}  // namespace

// ShaderTables::Register (0x825896C0): r3 = first table, r4 = second table.
PPC_FUNC_IMPL(__imp__sub_825896C0) {
    PPC_STORE_U32(fm::kFirstShaderTable, Low(ctx.r3));
    PPC_STORE_U32(fm::kSecondShaderTable, Low(ctx.r4));
}

// ShaderTables::First (0x825896D8): r3 = slot.
PPC_FUNC_IMPL(__imp__sub_825896D8) { TableWord(ctx, base, fm::kFirstShaderTable); }

// ShaderTables::Second (0x82589700): r3 = slot.
PPC_FUNC_IMPL(__imp__sub_82589700) { TableWord(ctx, base, fm::kSecondShaderTable); }

// CommandTables::Lookup (0x82589728): r3 = caller index, r4 = kind, r5 =
// caller variant. The selectors of the title's image give the entry and the
// variant; kinds 9 and 10 have one table each, kind 5 three for indices up to
// 4 and three above, kind 11 three. Anything else prints the diagnostic and
// answers the fixed fallback.
PPC_FUNC_IMPL(__imp__sub_82589728) {
    ctx.r11 = Low(ctx.r3 << 2);
    ctx.r10 = PPC_LOAD_U32(fm::kEntrySelector + Low(ctx.r11));  // e
    ctx.r9 = Low(ctx.r5 << 2);
    ctx.r9 = PPC_LOAD_U32(fm::kVariantSelector + Low(ctx.r9));  // v
    const uint32_t entry_offset = Low(ctx.r10 << 2);
    const uint32_t kind = Low(ctx.r4);
    const uint32_t variant = Low(ctx.r9);
    if (kind == 9) {
        ctx.r3 = PPC_LOAD_U32(fm::kTables[fm::kKind9Table].table + entry_offset);
        return;
    }
    if (kind == 10) {
        ctx.r3 = PPC_LOAD_U32(fm::kTables[fm::kKind10Table].table + entry_offset);
        return;
    }
    if ((kind == 5 || kind == 11) && variant <= 2) {
        uint32_t first;
        if (kind == 11) {
            first = fm::kKind11Tables;
        } else {
            first = static_cast<int32_t>(Low(ctx.r3)) <= static_cast<int32_t>(fm::kHighestLowIndex)
                        ? fm::kLowIndexTables
                        : fm::kHighIndexTables;
        }
        ctx.r3 = PPC_LOAD_U32(fm::kTables[first + variant].table + entry_offset);
        return;
    }
    const WholeSavedFrame saved = PushWholeSaved(ctx, base, 96);
    ctx.r3 = fm::kLookupFormat;
    ctx.r4 = kind;
    Call(ctx, base, &sub_825A1318, 0x82589948);
    ctx.r3 = PPC_LOAD_U32(fm::kFallbackDeclaration);
    PopWholeSaved(ctx, saved);
}

// CommandTables::PartDeclaration (0x82589970): r3 = kind. Entry 6 of the
// kind-5 low-index variant-1 table for kind 11, entry 5 otherwise.
PPC_FUNC_IMPL(__imp__sub_82589970) {
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) == 11 ? fm::kPartDeclarationKind11 : fm::kPartDeclaration);
}
