// Translated functions: a model's colour sets. The paints turn three
// hue-saturation-value triples into colours through ModelDraw::UnpackBytes
// and write them into colour rows 0, 2 and 4 of the entries their id or kind
// names; the colour table copies the scene colour table's sets (16 records
// of 64 bytes from 0x826C5110) into rows 0, 2 and 1 and the three material
// floats of the entries whose id (1 to 10) or kind (1000 to 1004) names a
// record; the override block writes chosen rows and floats of every entry a
// key matches.
//
// By-value records come as the guest ABI places them: each argument takes
// doubleword slots of the argument list, slot k (r3 is slot 0) in r(3 + k)
// for k below 8 and, from slot 8 on, at the caller's r1 + 16 + 8k; a callee
// stores r3 to r10 into the slots' home words (r1 + 16 + 8k) and reads the
// records back from there, where the registers' words and the stack's meet.
// A 32-bit argument is the low word of its slot (+4).
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(Low32(reg)); }

namespace entry = mesh_entry;
namespace table = colour_table;
namespace over = entry_override;
namespace callees = model_draw_callees;
namespace fn = mesh_entry::fn;

constexpr uint32_t kOneWord = 0x82000A30u;  // white's four values, a colour's fourth
static_assert(Built(kOneWord) == kOneWord && Built(table::kTable) == table::kTable);
constexpr uint32_t kModelPartCount = model_part::model::kPartCount;

// The argument list's slots.
constexpr uint32_t Slot(uint32_t k) { return 16 + 8 * k; }
constexpr uint32_t kFirstStackSlot = 8;

// The callees.
static_assert(fn::kUnpackBytes == 0x820D0D60u && callees::kPartMeshWord == 0x82594AD8u &&
              callees::kPartMeshEntry == 0x82594B20u && callees::kPartMeshCount == 0x82594AC0u &&
              callees::kPartMeshEntryAt == 0x82594B00u);
PPCFunc* const UnpackBytes = &sub_820D0D60;         // ModelDraw::UnpackBytes(r3 out, r4 in)
PPCFunc* const PartMeshWord = &sub_82594AD8;        // Model::PartMeshWord(model, part, list)
PPCFunc* const PartMeshEntry = &sub_82594B20;       // Model::PartMeshEntry(model, part, list, index)
PPCFunc* const PartEntryCount = &sub_82594AC0;      // Model::PartEntryCount(model, part)
PPCFunc* const PartEntry = &sub_82594B00;           // Model::PartEntry(model, part, index)

// lis r11,K30@ha; lwz r,K30@l(r11) four times into the row at `to`.
void StoreWhite(PPCContext& ctx, uint8_t* base, uint32_t to) {
    ctx.r11 = Lis(kOneWord);
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(kOneWord)));  // lwz r10,K30(r11)
    for (uint32_t k = 0; k < 16; k += 4) PPC_STORE_U32(to + k, Low32(ctx.r10));
}
// The first three words of the row at `from` to `to`, then K30's word as the
// fourth.
void StoreColour(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    ctx.r10 = PPC_LOAD_U32(from + 0);
    ctx.r9 = PPC_LOAD_U32(from + 4);
    ctx.r8 = PPC_LOAD_U32(from + 8);
    PPC_STORE_U32(to + 0, Low32(ctx.r10));
    PPC_STORE_U32(to + 4, Low32(ctx.r9));
    PPC_STORE_U32(to + 8, Low32(ctx.r8));
    ctx.r11 = Lis(kOneWord);
    ctx.r7 = PPC_LOAD_U32(Join(ctx.r11, Low(kOneWord)));
    PPC_STORE_U32(to + 12, Low32(ctx.r7));
}

// ---------------------------------------------------------------------------
// The walk over both lists of every part, shared by the paints, the colour
// table and WalkEntries: r31 the model, r30 the part, r29 the list, r28 the
// list's count, r27 the index; `each` runs with the entry's address in r26.
// The calls' return addresses from `site`: PartMeshWord, PartMeshEntry, and
// `each`'s own calls from site + 8.
template <class Each>
void WalkLists(PPCContext& ctx, uint8_t* base, uint32_t site, Each each) {
    ctx.r30 = 0;                                                    // li r30,0
    for (;;) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + kModelPartCount);  // lwz r11,412(r31)
        if (!(Signed(ctx.r30) < Signed(ctx.r11))) break;           // cmpw r30,r11; bge
        for (ctx.r29 = 0; Low32(ctx.r29) < 2; ctx.r29 = Low32(ctx.r29) + 1) {  // li r29,0 ... cmplwi r29,2
            ctx.r5 = ctx.r29;
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r31;
            Call(ctx, base, PartMeshWord, site);                    // Model::PartMeshWord
            ctx.r28 = Low32(ctx.r3);                                 // mr r28,r3
            for (ctx.r27 = 0; Signed(ctx.r27) < Signed(ctx.r28); ctx.r27 = Low32(ctx.r27) + 1) {
                ctx.r6 = ctx.r27;
                ctx.r5 = ctx.r29;
                ctx.r4 = ctx.r30;
                ctx.r3 = ctx.r31;
                Call(ctx, base, PartMeshEntry, site + 4);           // Model::PartMeshEntry
                ctx.r26 = Low32(ctx.r3);                             // mr r26,r3
                each(site + 8);
            }
        }
        ctx.r30 = Low32(ctx.r30) + 1;                                // addi r30,r30,1
    }
}

// The paints' frame: r31 to r26 saved, the three colours at +80, +96, +112.
constexpr uint32_t kPaintFrame = 192;
constexpr unsigned kPaintSaved = 6;
constexpr uint32_t kColour1 = 80, kColour2 = 96, kColour3 = 112;
static_assert(kColour3 + 16 <= kPaintFrame - 8 - 8 * kPaintSaved);

// The paints' start: r4 to r9 (the three triples, two slots each) to their
// home words, the frame, r31 the model, and the three conversions.
void PaintStart(PPCContext& ctx, uint8_t* base, uint32_t function) {
    for (uint32_t k = 1; k <= 6; ++k) PPC_STORE_U64(Low32(ctx.r1) + Slot(k), ctx.gpr(3 + k));  // std r4,24(r1) ...
    guest_frames::Open(ctx, base, kPaintFrame, kPaintSaved);
    ctx.r31 = Low32(ctx.r3);                                          // mr r31,r3
    const uint32_t triples = Low32(ctx.r1) + kPaintFrame + Slot(1);  // the caller's r1 + 24
    const uint32_t colours[3] = {kColour1, kColour2, kColour3};
    for (uint32_t t = 0; t < 3; ++t) {
        ctx.r4 = triples + 16 * t;                                    // addi r4,r1,200+16t
        ctx.r3 = Low32(ctx.r1) + colours[t];                          // addi r3,r1,80+16t
        Call(ctx, base, UnpackBytes, function + 0x30 + 8 * t);        // ModelDraw::UnpackBytes
    }
}

// Four words of the colour at r1 + at into the entry's row.
void StoreRow(PPCContext& ctx, uint8_t* base, uint32_t row, uint32_t at) {
    guest_frames::CopyWords(ctx, base, Low32(ctx.r26) + row, Low32(ctx.r1) + at);
}

// The colour table's record n's three triples converted into the frame's
// X, Y and Z (Z from record z), then written into the entry at r26.
constexpr uint32_t kTableFrame = 192;
constexpr unsigned kTableSaved = 7;
constexpr uint32_t kX = 80, kY = 96, kZ = 112;
static_assert(kZ + 16 <= kTableFrame - 8 - 8 * kTableSaved);

void ApplyRecord(PPCContext& ctx, uint8_t* base, uint32_t n, uint32_t z, uint32_t site) {
    ctx.r11 = Lis(table::kTable);
    ctx.r25 = Join(ctx.r11, Low(table::kTable));                    // addi r25,r11,K@l: the table
    const uint32_t record = Low32(ctx.r25) + table::kRecordSize * n;
    ctx.r4 = record + table::kX;
    ctx.r3 = Low32(ctx.r1) + kX;
    Call(ctx, base, UnpackBytes, site);                             // X
    ctx.r4 = record + table::kY;
    ctx.r3 = Low32(ctx.r1) + kY;
    Call(ctx, base, UnpackBytes, site + 4);                         // Y
    ctx.r4 = Low32(ctx.r25) + table::kRecordSize * z + table::kZ;
    ctx.r3 = Low32(ctx.r1) + kZ;
    Call(ctx, base, UnpackBytes, site + 8);                         // Z
    StoreColour(ctx, base, Low32(ctx.r26) + entry::kRow0, Low32(ctx.r1) + kX);
    StoreColour(ctx, base, Low32(ctx.r26) + entry::kRow2, Low32(ctx.r1) + kY);
    StoreColour(ctx, base, Low32(ctx.r26) + entry::kRow1, Low32(ctx.r1) + kZ);
    for (uint32_t f = 0; f < 12; f += 4) {
        ctx.r10 = PPC_LOAD_U32(record + table::kFloats + f);        // lwz r10,48+f(r11)
        PPC_STORE_U32(Low32(ctx.r26) + entry::kMaterial0 + f, Low32(ctx.r10));  // stw r10,80+f(r26)
    }
}

}  // namespace

// sub_820D0EA8 ModelDraw::PaintEntries(r3 model, three triples by value in
// r4/r5, r6/r7, r8/r9): K1, K2, K3 their colours; every entry of both lists
// of every part: row 4 white; when id 1 or kind 1000 or 1001 row 0 white,
// row 4 K1, row 2 K3; then when id 2 or kind 1004 row 0 white, row 4 K2,
// row 2 K3. Nothing for model 0.
PPC_FUNC_IMPL(__imp__sub_820D0EA8) {
    if (Low32(ctx.r3) == 0) return;  // cmplwi r3,0; beqlr
    PaintStart(ctx, base, 0x820D0EA8u);
    WalkLists(ctx, base, 0x820D0F20u, [&](uint32_t) {
        StoreWhite(ctx, base, Low32(ctx.r26) + entry::kRow4);
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kId);     // lwz r11,408(r26)
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kKind);   // lwz r10,392(r26)
        if (Signed(ctx.r11) == 1 || Signed(ctx.r10) == entry::kKind1000 || Signed(ctx.r10) == entry::kKind1001) {
            StoreWhite(ctx, base, Low32(ctx.r26) + entry::kRow0);
            StoreRow(ctx, base, entry::kRow4, kColour1);
            StoreRow(ctx, base, entry::kRow2, kColour3);
        }
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kId);     // lwz r11,408(r26)
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kKind);   // lwz r10,392(r26)
        if (Signed(ctx.r11) == 2 || Signed(ctx.r10) == entry::kKind1004) {
            StoreWhite(ctx, base, Low32(ctx.r26) + entry::kRow0);
            StoreRow(ctx, base, entry::kRow4, kColour2);
            StoreRow(ctx, base, entry::kRow2, kColour3);
        }
    });
    guest_frames::Close(ctx, base, kPaintFrame, kPaintSaved);
}

// sub_820D1378 ModelDraw::PaintEntriesBase(r3 model, three triples as
// PaintEntries'): every entry of both lists of every part, no default write:
// when id 1 or kind 1000 row 0 K1, row 4 white, row 2 K3; then when id 2 row
// 0 K2, row 4 white, row 2 K3. Nothing for model 0.
PPC_FUNC_IMPL(__imp__sub_820D1378) {
    if (Low32(ctx.r3) == 0) return;
    PaintStart(ctx, base, 0x820D1378u);
    WalkLists(ctx, base, 0x820D13F0u, [&](uint32_t) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kId);
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kKind);
        if (Signed(ctx.r11) == 1 || Signed(ctx.r10) == entry::kKind1000) {
            StoreRow(ctx, base, entry::kRow0, kColour1);
            StoreWhite(ctx, base, Low32(ctx.r26) + entry::kRow4);
            StoreRow(ctx, base, entry::kRow2, kColour3);
        }
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kId);
        if (Signed(ctx.r11) == 2) {
            StoreRow(ctx, base, entry::kRow0, kColour2);
            StoreWhite(ctx, base, Low32(ctx.r26) + entry::kRow4);
            StoreRow(ctx, base, entry::kRow2, kColour3);
        }
    });
    guest_frames::Close(ctx, base, kPaintFrame, kPaintSaved);
}

// sub_820D2270 ModelDraw::WalkEntries(r3 model): the counts and addresses of
// every part's entries, both lists; nothing written. Nothing for model 0.
PPC_FUNC_IMPL(__imp__sub_820D2270) {
    if (Low32(ctx.r3) == 0) return;
    guest_frames::Open(ctx, base, kPaintFrame, kPaintSaved);
    ctx.r31 = Low32(ctx.r3);
    WalkLists(ctx, base, 0x820D22C0u, [](uint32_t) {});
    guest_frames::Close(ctx, base, kPaintFrame, kPaintSaved);
}

// sub_820D2EA8 ModelDraw::ApplyColourTable(r3 model): every entry of both
// lists of every part; an entry of id n (1 to 10) takes record n's X, Y and
// Z into rows 0, 2 and 1 (their fourth values K30) and its floats +48 ...
// into +80, +84, +88; then an entry of kind 1000 + i (i 0 to 4) the same
// from record 11 + i, Z from record i. Nothing for model 0.
PPC_FUNC_IMPL(__imp__sub_820D2EA8) {
    if (Low32(ctx.r3) == 0) return;
    guest_frames::Open(ctx, base, kTableFrame, kTableSaved);
    ctx.r31 = Low32(ctx.r3);
    WalkLists(ctx, base, 0x820D2F10u, [&](uint32_t site) {
        for (uint32_t n = static_cast<uint32_t>(table::kFirstId); n <= static_cast<uint32_t>(table::kLastId); ++n) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kId);    // lwz r11,408(r26)
            if (Low32(ctx.r11) == n) ApplyRecord(ctx, base, n, n, site + 12 * (n - 1));  // cmpwi r11,n; bne
        }
        for (uint32_t i = 0; i < table::kKindCount; ++i) {
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r26) + entry::kKind);  // lwz r11,392(r26)
            if (Signed(ctx.r11) == entry::kKind1000 + static_cast<int32_t>(i))
                ApplyRecord(ctx, base, table::kKindRecords + i, i, site + 120 + 12 * i);
        }
    });
    guest_frames::Close(ctx, base, kTableFrame, kTableSaved);
}

// sub_820D3250 ModelDraw::ApplyEntryOverride(flags by value in slots 0 to 2
// (r3 to r5), override by value in slots 3 to 10 (r6 to r10, then the
// caller's r1 + 80 to + 103), entry address in slot 11 (the word at the
// caller's r1 + 108)): for each flag R1, R2, R3, F1, F2, F3 that is not 0 its
// value to entry +0, +32, +16 (four words each), +80, +84, +88. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3250) {
    for (uint32_t k = 0; k < kFirstStackSlot; ++k) PPC_STORE_U64(Low32(ctx.r1) + Slot(k), ctx.gpr(3 + k));  // std r3,16(r1) ...
    const uint32_t f = Low32(ctx.r1) + Slot(0);
    const uint32_t o = Low32(ctx.r1) + Slot(3);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + Slot(11) + 4);  // lwz r11,108(r1): the entry
    const uint32_t rows[3][2] = {{over::kR1, entry::kRow0}, {over::kR2, entry::kRow2}, {over::kR3, entry::kRow1}};
    for (uint32_t r = 0; r < 3; ++r) {
        ctx.r10 = PPC_LOAD_U32(f + over::kFlagR1 + 4 * r);                  // lwz r10,16+4r(r1)
        if (Low32(ctx.r10) != 0)                            // cmplwi r10,0; beq
            guest_frames::CopyWords(ctx, base, Low32(ctx.r11) + rows[r][1], o + rows[r][0]);
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r1) + Slot(11) + 4);  // the entry again (CopyWords used r11)
    }
    const uint32_t floats[3][2] = {
        {over::kF1, entry::kMaterial0}, {over::kF2, entry::kMaterial1}, {over::kF3, entry::kMaterial2}};
    for (uint32_t v = 0; v < 3; ++v) {
        ctx.r10 = PPC_LOAD_U32(f + over::kFlagF1 + 4 * v);             // lwz r10,28+4v(r1)
        if (Low32(ctx.r10) != 0) {                          // cmplwi r10,0; beq
            ctx.r9 = PPC_LOAD_U32(o + floats[v][0]);        // lwz r9,40+48+4v(r1)
            PPC_STORE_U32(Low32(ctx.r11) + floats[v][1], Low32(ctx.r9));  // stw r9,80+4v(r11)
        }
    }
}

// sub_820D3318 ModelDraw::ApplyNodeBlock(r3 model, flags by value in slots 1
// to 3 (r4 to r6), override by value in slots 4 to 11 (r7 to r10, then the
// caller's r1 + 80 to + 111), selector, id key and kind key in slots 12, 13
// and 14 (the words at the caller's r1 + 116, + 124, + 132)): unless the
// model is 0 or the selector is not -1, every entry of every part (over both
// lists by running index) that the id key (0 or more, equal to the entry's
// id), the kind key (0 or more, equal to its kind) or both keys (id key -1
// or more, kind key -1) match gets ApplyEntryOverride.
namespace {
constexpr uint32_t kBlockFrame = 208;  // the argument list up to slot 11, then r31 to r27
constexpr unsigned kBlockSaved = 5;
static_assert(Slot(12) <= kBlockFrame - 8 - 8 * kBlockSaved);
}  // namespace
PPC_FUNC_IMPL(__imp__sub_820D3318) {
    for (uint32_t k = 1; k < kFirstStackSlot; ++k) PPC_STORE_U64(Low32(ctx.r1) + Slot(k), ctx.gpr(3 + k));  // std r4,24(r1) ...
    guest_frames::Open(ctx, base, kBlockFrame, kBlockSaved);
    const uint32_t args = Low32(ctx.r1) + kBlockFrame;  // the caller's r1
    ctx.r31 = Low32(ctx.r3);                            // mr r31,r3
    if (Low32(ctx.r31) == 0) {                          // cmplwi r31,0; beq
        guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(args + Slot(12) + 4);        // lwz r11,116(r1+frame): the selector
    if (Signed(ctx.r11) != over::kSelectorAll) {        // cmpwi r11,-1; bne
        guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
        return;
    }
    for (ctx.r30 = 0;; ctx.r30 = Low32(ctx.r30) + 1) {
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + kModelPartCount);  // lwz r11,412(r31)
        if (!(Signed(ctx.r30) < Signed(ctx.r11))) break;           // cmpw r30,r11; bge
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        Call(ctx, base, PartEntryCount, 0x820D33A0u);              // Model::PartEntryCount
        ctx.r28 = Low32(ctx.r3);                                    // mr r28,r3
        for (ctx.r29 = 0; Signed(ctx.r29) < Signed(ctx.r28); ctx.r29 = Low32(ctx.r29) + 1) {
            ctx.r5 = ctx.r29;
            ctx.r4 = ctx.r30;
            ctx.r3 = ctx.r31;
            Call(ctx, base, PartEntry, 0x820D33C0u);               // Model::PartEntry
            ctx.r27 = Low32(ctx.r3);                                // mr r27,r3
            const int32_t id_key = Signed(PPC_LOAD_U32(args + Slot(13) + 4));    // lwz r10,124(..)
            const int32_t kind_key = Signed(PPC_LOAD_U32(args + Slot(14) + 4));  // lwz r9,132(..)
            ctx.r10 = static_cast<uint32_t>(id_key);
            ctx.r9 = static_cast<uint32_t>(kind_key);
            bool match = false;
            if (id_key >= 0 && id_key == Signed(PPC_LOAD_U32(Low32(ctx.r27) + entry::kId))) {  // cmpwi; blt; lwz; cmpw
                match = true;
            } else if (kind_key >= 0 && kind_key == Signed(PPC_LOAD_U32(Low32(ctx.r27) + entry::kKind))) {
                match = true;
            } else if (id_key >= -1 && kind_key == -1) {
                match = true;
            }
            if (!match) continue;
            // The override's last three doublewords and the entry to this
            // frame's slots 8 to 11; the flags and the override's first five
            // doublewords to r3 to r10.
            for (uint32_t k = kFirstStackSlot; k < 11; ++k) {
                ctx.r11 = PPC_LOAD_U64(args + Slot(k + 1));           // ld r11,16+8(k+1)(..)
                PPC_STORE_U64(Low32(ctx.r1) + Slot(k), ctx.r11);      // std r11,16+8k(r1)
            }
            PPC_STORE_U64(Low32(ctx.r1) + Slot(11), static_cast<uint64_t>(Low32(ctx.r27)));  // std r27,104(r1)
            for (uint32_t k = 0; k < kFirstStackSlot; ++k) ctx.gpr(3 + k) = PPC_LOAD_U64(args + Slot(k + 1));  // ld r3..r10
            Call(ctx, base, &sub_820D3250, 0x820D3420u);           // ModelDraw::ApplyEntryOverride
        }
    }
    guest_frames::Close(ctx, base, kBlockFrame, kBlockSaved);
}
