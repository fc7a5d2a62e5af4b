// Translated functions: the movie's text table and text records. The table
// (movie +0x9BCC) holds 128 {text id, record} pairs and a count; a look-up
// answers the value word of the first pair with the key, or the title's
// zero word; an entry overwrites a pair's value or appends the pair. A text
// node's record is got, or made with a cleared 4 KB page, the node taking
// the id count + 1 on its first text. The accessors read a record's page,
// page index, lines skipped and scroll switch by id without making one; the
// scroll tick counts one draw.
//
// qel-fix: the title appends a 129th pair over the table's count and the
// movie's loaded word; the table refuses it (the node keeps id 0, its text
// is not made, one rate-limited line).
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movie_texts.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_texts.h"
#include "text_pages.h"
#include "ui_movie_text_steps.h"

namespace tx = ui_movie_texts;
namespace rec = ui_movie_texts::record;
namespace frames = ui_movie_texts::frames;
namespace sites = ui_movie_texts::sites;
using ui_movie_text_steps::MapOf;
using ui_movie_text_steps::ScanMap;

using namespace ppc_ops;

namespace {

static_assert(Built(tx::data::kMissing) == tx::data::kMissing && Built(tx::data::kEmptyText) == tx::data::kEmptyText);
static_assert(Built(tx::data::kZero) == tx::data::kZero);
static_assert(tx::fn::kOperatorNew == 0x825A6880u && tx::fn::kVirtualAlloc == 0x82295398u);

void ReportFull(uint32_t map, uint32_t key) { text_pages::ReportFullTextTable(map, key); }

// The table at r3 full: no room for a pair of a new key.
bool Full(PPCContext& ctx, uint8_t* base) { return PPC_LOAD_U32(U32(ctx.r3) + tx::map::kCount) >= tx::map::kPairs; }

// The record word of the id in r4 in the movie at r3's table, in r11 (0
// without a record). r3 the movie as it came.
void RecordOfId(PPCContext& ctx, uint8_t* base) {
    ctx.r6 = U32(ctx.r3);                                                     // mr r6,r3
    ctx.r10 = U32(ctx.r4);                                                    // mr r10,r4
    ctx.r3 = MapOf(ctx.r3);                                                   // addis; addi r3,r3,...
    ScanMap(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    ctx.r3 = U32(ctx.r6);                                                     // mr r3,r6
}

// An accessor's answer: the record's word at `offset`, or `none` without a
// record. A leaf.
void RecordField(PPCContext& ctx, uint8_t* base, uint32_t offset, uint32_t none) {
    RecordOfId(ctx, base);
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = none;                                                        // li r3,0 / lis; addi r3
        return;
    }
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + offset);                             // lwz r3,offset(r11)
}

}  // namespace

// sub_8211B310 TextMap::Find(r3 table, r4 address of a key word) -> r3: the
// address of the first pair's value word whose key equals the key word, or
// 0x826C5CD8. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211B310) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r10,0(r4)
    ScanMap(ctx, base);
}

// sub_8211B370 TextMap::Set(r3 table, r4 address of a key word, r5 address
// of a value word): the pair with the key takes the value; without one the
// pair {key, value} is written at the count and the count grows by one. r3
// as it came. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211B370) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4));                                      // lwz r10,0(r4)
    ctx.r6 = U32(ctx.r3);                                                     // mr r6,r3
    ScanMap(ctx, base);
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r5));                                       // lwz r7,0(r5)
    if (U32(ctx.r3) != Join(Lis(tx::data::kMissing), Low(tx::data::kMissing))) {  // cmplw cr6,r3,r9; beq cr6
        PPC_STORE_U32(U32(ctx.r3), U32(ctx.r7));                              // stw r7,0(r3)
        ctx.r3 = U32(ctx.r6);                                                 // mr r3,r6
        return;
    }
    ctx.r3 = U32(ctx.r6);                                                     // mr r3,r6
    if (Full(ctx, base)) {                                                    // qel-fix: no pair past the table
        ReportFull(U32(ctx.r3), U32(ctx.r10));
        return;
    }
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + tx::map::kCount);                    // lwz r11,1024(r3)
    ctx.r9 = Rlwinm(ctx.r11, tx::map::kPairShift, 0, 28);                     // rlwinm r9,r11,3,0,28
    ctx.r9 = U32(ctx.r9 + ctx.r3);                                            // add r9,r9,r3
    PPC_STORE_U32(U32(ctx.r9) + tx::map::kKey, U32(ctx.r10));                 // stw r10,0(r9)
    PPC_STORE_U32(U32(ctx.r9) + tx::map::kValue, U32(ctx.r7));                // stw r7,4(r9)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U32(U32(ctx.r3) + tx::map::kCount, U32(ctx.r11));               // stw r11,1024(r3)
}

// sub_8211B660 UiMovie::TextRecordFor(r3 movie, r4 address of a node's text
// id word) -> r3: a word of 0 takes the table's count + 1; the pair's record
// when there is one; else a new record (28 bytes from operator new, its page
// 4,096 cleared bytes from VirtualAlloc(0, 4096, commit, read-write), the
// speed the float at 0x82000A34, the other words 0), not entered. r31 the
// movie, r30 the id word, r29 the record.
PPC_FUNC_IMPL(__imp__sub_8211B660) {
    guest_frames::Open(ctx, base, frames::kRecordFor, frames::kRecordForSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r3 = MapOf(ctx.r31);                                                  // addis; addi r3,r31,...
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                                     // lwz r11,0(r30)
    if (U32(ctx.r11) == 0) {                                                  // cmplwi cr6,r11,0; bne cr6
        if (Full(ctx, base)) {                                                // qel-fix: no id past the table
            ReportFull(U32(ctx.r3), PPC_LOAD_U32(U32(ctx.r3) + tx::map::kCount) + 1);
            ctx.r3 = 0;
            guest_frames::Close(ctx, base, frames::kRecordFor, frames::kRecordForSaved);
            return;
        }
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + tx::map::kCount);                // lwz r11,1024(r3)
        ctx.r11 = U32(ctx.r11 + 1);                                           // addi r11,r11,1
        PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                            // stw r11,0(r30)
    }
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    Call(ctx, base, &sub_8211B310, sites::kRecordForFind);                    // bl TextMap::Find
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r11,0(r3)
    if (U32(ctx.r11) != 0) {                                                  // cmplwi cr6,r11,0; beq cr6
        ctx.r3 = U32(ctx.r11);                                                // mr r3,r11
        guest_frames::Close(ctx, base, frames::kRecordFor, frames::kRecordForSaved);
        return;
    }
    ctx.r3 = MapOf(ctx.r31);
    if (Full(ctx, base)) {                                                    // qel-fix: an id the full table lacks
        ReportFull(U32(ctx.r3), PPC_LOAD_U32(U32(ctx.r30)));
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, frames::kRecordFor, frames::kRecordForSaved);
        return;
    }
    ctx.r3 = rec::kBytes;                                                     // li r3,28
    Call(ctx, base, &sub_825A6880, sites::kRecordForNew);                     // bl operator new
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r6 = tx::kReadWrite;                                                  // li r6,4
    ctx.r5 = tx::kCommit;                                                     // li r5,4096
    ctx.r4 = strings_font::page::kBytes;                                      // li r4,4096
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, sites::kRecordForAlloc);                   // bl VirtualAlloc
    PPC_STORE_U32(U32(ctx.r29) + rec::kPage, U32(ctx.r3));                    // stw r3,0(r29)
    ui_movie_text_steps::ClearPage(ctx, base, U32(ctx.r3), sites::kRecordForClear);
    ctx.r11 = Lis(tx::data::kZero);                                           // lis r11,-32256
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(tx::data::kZero)));              // lwz r11,2612(r11)
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r29) + rec::kSpeed, U32(ctx.r11));                  // stw r11,16(r29)
    PPC_STORE_U32(U32(ctx.r29) + rec::kScrolls, U32(ctx.r10));                // stw r10,4(r29)
    PPC_STORE_U32(U32(ctx.r29) + rec::kTicks, U32(ctx.r10));                  // stw r10,8(r29)
    PPC_STORE_U32(U32(ctx.r29) + rec::kDelay, U32(ctx.r10));                  // stw r10,12(r29)
    PPC_STORE_U32(U32(ctx.r29) + rec::kPageIndex, U32(ctx.r10));              // stw r10,20(r29)
    PPC_STORE_U32(U32(ctx.r29) + rec::kFirstLine, U32(ctx.r10));              // stw r10,24(r29)
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    guest_frames::Close(ctx, base, frames::kRecordFor, frames::kRecordForSaved);
}

// sub_8211B720 UiMovie::TextString(r3 movie, r4 id) -> r3: the record's
// page, or the empty text at 0x82008434. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211B720) { RecordField(ctx, base, rec::kPage, tx::data::kEmptyText); }

// sub_8211B770 UiMovie::TextPageIndex(r3 movie, r4 id) -> r3: +20, or 0.
PPC_FUNC_IMPL(__imp__sub_8211B770) { RecordField(ctx, base, rec::kPageIndex, 0); }

// sub_8211B7B8 UiMovie::TextLineOffset(r3 movie, r4 id) -> r3: +24, or 0.
PPC_FUNC_IMPL(__imp__sub_8211B7B8) { RecordField(ctx, base, rec::kFirstLine, 0); }

// sub_8211B9B8 UiMovie::TextScrolls(r3 movie, r4 id) -> r3: +4, or 0.
PPC_FUNC_IMPL(__imp__sub_8211B9B8) { RecordField(ctx, base, rec::kScrolls, 0); }

// sub_8211B940 UiMovie::AdvanceTextScroll(r3 movie, r4 id) -> r3 the movie's
// table: the id's record's tick counter + 1, then TextMap::Set {id, record}.
// r31 the movie.
PPC_FUNC_IMPL(__imp__sub_8211B940) {
    guest_frames::Open(ctx, base, frames::kAdvance, frames::kAdvanceSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    PPC_STORE_U32(U32(ctx.r1) + frames::kAdvanceId, U32(ctx.r4));             // stw r4,80(r1)
    RecordOfId(ctx, base);
    PPC_STORE_U32(U32(ctx.r1) + frames::kAdvanceRecord, U32(ctx.r11));        // stw r11,84(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + rec::kTicks);                       // lwz r10,8(r11)
    ctx.r10 = U32(ctx.r10 + 1);                                               // addi r10,r10,1
    PPC_STORE_U32(U32(ctx.r11) + rec::kTicks, U32(ctx.r10));                  // stw r10,8(r11)
    ctx.r5 = U32(ctx.r1 + frames::kAdvanceRecord);                            // addi r5,r1,84
    ctx.r4 = U32(ctx.r1 + frames::kAdvanceId);                                // addi r4,r1,80
    ctx.r3 = MapOf(ctx.r31);                                                  // addis; addi r3,r31,...
    Call(ctx, base, &sub_8211B370, sites::kAdvanceSet);                       // bl TextMap::Set
    guest_frames::Close(ctx, base, frames::kAdvance, frames::kAdvanceSaved);
}
