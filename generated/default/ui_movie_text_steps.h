// The steps the movie texts' functions share: the text table's scan for a
// key, the strings and font objects' words, the page cleared through
// memset, and the body of every setter: the node found (the item forms),
// its record got or made, the change, the pair {id, record} entered.
//
// A text table that is full refuses a new text: its record answers 0 and
// the setters, the page step and the scroll reset then change nothing.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_texts.h"

namespace ui_movie_text_steps {

namespace tx = ui_movie_texts;
using ppc_ops::U32;

// The scan of the table at r3 for the key in r10: r3 := the address of the
// first matching pair's value word, or the title's zero word. r11 the
// count, r9 the pair, r8 the index.
inline void ScanMap(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + tx::map::kCount);                    // lwz r11,1024(r3)
    ctx.r9 = U32(ctx.r3);                                                     // mr r9,r3
    for (ctx.r8 = 0; U32(ctx.r8) < U32(ctx.r11); ctx.r8 = U32(ctx.r8 + 1)) {  // cmplw cr6,r8,r11; bge cr6
        if (PPC_LOAD_U32(U32(ctx.r9) + tx::map::kKey) == U32(ctx.r10)) {      // lwz r7,0(r9); cmplw cr6,r7,r10
            ctx.r3 = U32(ctx.r9 + tx::map::kValue);                           // addi r3,r9,4
            return;
        }
        ctx.r9 = U32(ctx.r9 + tx::map::kPairBytes);                           // addi r9,r9,8
    }
    ctx.r3 = ppc_ops::Join(ppc_ops::Lis(tx::data::kMissing), ppc_ops::Low(tx::data::kMissing));  // lis; addi r3
}

// addis rD,rS,1; addi rD,rD,-25652: the movie's text table.
inline uint32_t MapOf(uint64_t movie) { return U32(movie + tx::map::kAt); }

// lis r11,-32148; lwz rD,23604(r11) / 23552(r11): the strings and font objects.
inline uint32_t StringsObject(uint8_t* base) { return PPC_LOAD_U32(strings_font::kStringsWord); }
inline uint32_t FontObject(uint8_t* base) { return PPC_LOAD_U32(strings_font::kFontWord); }

// li r5,4096; li r4,0; bl memset: the page at r3 cleared.
inline void ClearPage(PPCContext& ctx, uint8_t* base, uint32_t page, uint32_t site) {
    ctx.r3 = page;                                                            // lwz r3,0(r3) / addi r3,r1,page
    ctx.r5 = strings_font::page::kBytes;                                      // li r5,4096
    ctx.r4 = 0;                                                               // li r4,0
    ppc_ops::Call(ctx, base, &sub_825A71D0, site);                            // bl memset
}

// What a setter does to the record (r3; also in the frame's record word),
// with the movie in r31, the node in r30 and the setter's values in r29 and
// r28 (and its speed in the frame's word +84).
using Change = void (*)(PPCContext& ctx, uint8_t* base, uint32_t fn_at);

// The node form's body, the node in r30 and the movie in r31: R =
// UiMovie::TextRecordFor(movie, node + 108); the page cleared when `clear`;
// the change; TextMap::Set(table, node + 108, the record word). `at` is the
// address the setter's calls are counted from.
inline void NodeBody(PPCContext& ctx, uint8_t* base, uint32_t at, bool clear, Change change) {
    ctx.r4 = U32(ctx.r30 + tx::node::kTextId);                                // addi r4,r30,108
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ppc_ops::Call(ctx, base, &sub_8211B660, at + tx::sites::kRecordAt);       // bl UiMovie::TextRecordFor
    if (U32(ctx.r3) == 0) return;                                             // qel-fix: a refused text
    PPC_STORE_U32(U32(ctx.r1) + tx::frames::kRecordWord, U32(ctx.r3));        // stw r3,80(r1)
    if (clear) {
        ClearPage(ctx, base, PPC_LOAD_U32(U32(ctx.r3) + tx::record::kPage), at + tx::sites::kClearAt);
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r1) + tx::frames::kRecordWord);         // lwz r3,80(r1)
    }
    change(ctx, base, at);
    ctx.r5 = U32(ctx.r1 + tx::frames::kRecordWord);                           // addi r5,r1,80
    ctx.r4 = U32(ctx.r30 + tx::node::kTextId);                                // addi r4,r30,108
    ctx.r3 = MapOf(ctx.r31);                                                  // addis; addi r3,r31,...
    ppc_ops::Call(ctx, base, &sub_8211B370, at + tx::sites::kEnterAt);        // bl TextMap::Set
}

// The frame of every setter: r28 to r31 saved; f1 kept in the word +84.
inline void OpenSetter(PPCContext& ctx, uint8_t* base) {
    guest_frames::Open(ctx, base, tx::frames::kSetter, tx::frames::kSetterSaved);
}
inline void CloseSetter(PPCContext& ctx, uint8_t* base) {
    guest_frames::Close(ctx, base, tx::frames::kSetter, tx::frames::kSetterSaved);
}

// The setter's frame, f1 kept at +84, r31 the movie (r3), r29 and r28 the
// setter's two values.
inline void OpenWithValues(PPCContext& ctx, uint8_t* base, uint64_t first, uint64_t second) {
    OpenSetter(ctx, base);
    ppc_ops::Stfs(base, U32(ctx.r1) + tx::frames::kRecordWord + 4, ctx.f1);  // stfs f1,84(r1)
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r29 = U32(first);                                                     // mr r29,r6 / r5
    ctx.r28 = U32(second);                                                    // mr r28,r7 / r6
}

// An item form (r3 movie, r4 item or -1, r5 field, r6 and r7 its values):
// r31 the movie, r29 and r28 the values; FindNode; a node found, the node
// form's body with the calls one FindNode later.
inline void ItemSetter(PPCContext& ctx, uint8_t* base, uint32_t fn_at, bool clear, Change change) {
    OpenWithValues(ctx, base, ctx.r6, ctx.r7);
    ppc_ops::Call(ctx, base, &sub_8211A578, fn_at + tx::sites::kFindAt);      // bl UiMovie::FindNode
    if (U32(ctx.r3) != 0) {                                                   // qel-fix: node 0 is a refused pair
        ctx.r30 = U32(ctx.r3);                                                // mr r30,r3
        NodeBody(ctx, base, fn_at, clear, change);
    }
    CloseSetter(ctx, base);
}

// A node form (r3 movie, r4 node, r5 and r6 its values): r31 the movie, r30
// the node, r29 and r28 the values; the body, its calls kNodeShift earlier.
inline void NodeSetter(PPCContext& ctx, uint8_t* base, uint32_t fn_at, bool clear, Change change) {
    const uint64_t node = ctx.r4;
    OpenWithValues(ctx, base, ctx.r5, ctx.r6);
    ctx.r30 = U32(node);                                                      // mr r30,r4
    NodeBody(ctx, base, fn_at - tx::sites::kNodeShift, clear, change);
    CloseSetter(ctx, base);
}

}  // namespace ui_movie_text_steps
