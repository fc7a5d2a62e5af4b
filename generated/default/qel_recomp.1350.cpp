// Translated functions: the movie texts' pages and lines. The page step
// gets or makes the node's record and advances its page index while a next
// page exists (the pair entered either way); the queries read by the node's
// id and make nothing: whether a next page exists, the lines skipped, and
// the number of lines of the page shown (a node without an id has 0, an
// empty text 1). The item forms find the node first.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movie_texts.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movie_texts.h"
#include "ui_movie_text_steps.h"

namespace tx = ui_movie_texts;
namespace rec = ui_movie_texts::record;
namespace frames = ui_movie_texts::frames;
namespace sites = ui_movie_texts::sites;
namespace steps = ui_movie_text_steps;

using namespace ppc_ops;

namespace {

static_assert(tx::fn::kPageCount == 0x8210A5C0u && tx::fn::kCopyPage == 0x8210A5E8u);
static_assert(tx::fn::kFontLineCount == 0x821087D8u);

// The page index + 1 while it is at most Strings::PageCount of the page;
// r29 := 1 when it advanced.
void StepPage(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + rec::kPage);                          // lwz r4,0(r3)
    ctx.r3 = steps::StringsObject(base);                                      // lis; lwz r3,23604(r11)
    Call(ctx, base, &sub_8210A5C0, at + sites::kChangeAt);                    // bl Strings::PageCount
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + frames::kRecordWord);                // lwz r11,80(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + rec::kPageIndex);                   // lwz r10,20(r11)
    ctx.r10 = U32(ctx.r10 + 1);                                               // addi r10,r10,1
    if (S32(ctx.r10) <= S32(ctx.r3)) {                                        // cmpw cr6,r10,r3; bgt cr6
        PPC_STORE_U32(U32(ctx.r11) + rec::kPageIndex, U32(ctx.r10));          // stw r10,20(r11)
        ctx.r29 = 1;                                                          // li r29,1
    }
}

// An item form around its node form (or accessor): FindNode, then `next`
// (r3 movie, r4 node, or r4 the node's id when `by_id`); 0 for no node.
void ItemQuery(PPCContext& ctx, uint8_t* base, uint32_t fn_at, PPCFunc* next, bool by_id) {
    guest_frames::Open(ctx, base, frames::kQuery, frames::kQuerySaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_8211A578, fn_at + sites::kQueryFindAt);              // bl UiMovie::FindNode
    if (U32(ctx.r3) != 0) {                                                   // qel-fix: node 0 is a refused pair
        ctx.r4 = by_id ? PPC_LOAD_U32(U32(ctx.r3) + tx::node::kTextId) : U32(ctx.r3);  // lwz r4,108(r3) / mr r4,r3
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, next, fn_at + sites::kQueryNextAt);                   // bl
    }
    guest_frames::Close(ctx, base, frames::kQuery, frames::kQuerySaved);
}

}  // namespace

// sub_8211C930 UiMovie::TextNextPage(r3 movie, r4 node) -> r3: the node's
// record got or made; its page index + 1 when that is at most the text's
// page breaks (then 1, else 0); the pair entered in both cases.
PPC_FUNC_IMPL(__imp__sub_8211C930) {
    steps::OpenSetter(ctx, base);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = 0;                                                              // li r29,0
    steps::NodeBody(ctx, base, tx::fn::kTextNextPage - sites::kNodeShift, false, &StepPage);
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    steps::CloseSetter(ctx, base);
}

// sub_8211C9C0 UiMovie::TextHasNextPage(r3 movie, r4 node) -> r3: 1 when the
// record of the node's id has its page index below its text's page breaks
// (signed), else 0; 0 without a record. r31 the record.
PPC_FUNC_IMPL(__imp__sub_8211C9C0) {
    guest_frames::Open(ctx, base, frames::kHasNext, frames::kHasNextSaved);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + tx::node::kTextId);                  // lwz r10,108(r4)
    ctx.r3 = steps::MapOf(ctx.r3);                                            // addis; addi r3,r3,...
    steps::ScanMap(ctx, base);
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r3));                                      // lwz r31,0(r3)
    if (U32(ctx.r31) == 0) {                                                  // cmplwi cr6,r31,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r31) + rec::kPage);                     // lwz r4,0(r31)
        ctx.r3 = steps::StringsObject(base);                                  // lis; lwz r3,23604(r11)
        Call(ctx, base, &sub_8210A5C0, sites::kHasNextCount);                 // bl Strings::PageCount
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + rec::kPageIndex);               // lwz r11,20(r31)
        ctx.r3 = S32(ctx.r11) < S32(ctx.r3) ? 1 : 0;                          // cmpw cr6,r11,r3; li r3,1/0
    }
    guest_frames::Close(ctx, base, frames::kHasNext, frames::kHasNextSaved);
}

// sub_8211D880 UiMovie::NextPage(r3 movie, r4 item, r5 field) -> r3:
// FindNode, then UiMovie::TextNextPage.
PPC_FUNC_IMPL(__imp__sub_8211D880) { ItemQuery(ctx, base, tx::fn::kNextPage, &sub_8211C930, false); }

// sub_8211D8D8 UiMovie::HasNextPage(r3 movie, r4 item, r5 field) -> r3:
// FindNode, then UiMovie::TextHasNextPage.
PPC_FUNC_IMPL(__imp__sub_8211D8D8) { ItemQuery(ctx, base, tx::fn::kHasNextPage, &sub_8211C9C0, false); }

// sub_8211C3F8 UiMovie::TextFirstLine(r3 movie, r4 item, r5 field) -> r3:
// FindNode, then UiMovie::TextLineOffset of the node's id.
PPC_FUNC_IMPL(__imp__sub_8211C3F8) { ItemQuery(ctx, base, tx::fn::kFirstLine, &sub_8211B7B8, true); }

// sub_8211C680 UiMovie::TextLineCount(r3 movie, r4 item, r5 field) -> r3: 0
// for a node with id 0; else a cleared local page takes the page shown
// (Strings::CopyPage of UiMovie::TextString with UiMovie::TextPageIndex, no
// lines skipped) and the answer is Font::LineCount of it, 16 bits. r31 the
// movie, r30 the id, r29 the text.
PPC_FUNC_IMPL(__imp__sub_8211C680) {
    guest_frames::Open(ctx, base, frames::kLineCount, frames::kLineCountSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    Call(ctx, base, &sub_8211A578, tx::fn::kLineCount + sites::kQueryFindAt); // bl UiMovie::FindNode
    if (U32(ctx.r3) == 0) {                                                   // qel-fix: node 0 is a refused pair
        guest_frames::Close(ctx, base, frames::kLineCount, frames::kLineCountSaved);
        return;
    }
    ctx.r30 = PPC_LOAD_U32(U32(ctx.r3) + tx::node::kTextId);                  // lwz r30,108(r3)
    if (U32(ctx.r30) == 0) {                                                  // cmplwi cr6,r30,0; bne cr6
        ctx.r3 = 0;                                                           // li r3,0
        guest_frames::Close(ctx, base, frames::kLineCount, frames::kLineCountSaved);
        return;
    }
    steps::ClearPage(ctx, base, U32(ctx.r1 + frames::kLinePage), sites::kLineCountClear);
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211B720, sites::kLineCountString);                  // bl UiMovie::TextString
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8211B770, sites::kLineCountPage);                    // bl UiMovie::TextPageIndex
    ctx.r7 = 0;                                                               // li r7,0
    ctx.r6 = U32(ctx.r3);                                                     // mr r6,r3
    ctx.r5 = U32(ctx.r29);                                                    // mr r5,r29
    ctx.r4 = U32(ctx.r1 + frames::kLinePage);                                 // addi r4,r1,80
    ctx.r3 = steps::StringsObject(base);                                      // lis; lwz r3,23604(r11)
    Call(ctx, base, &sub_8210A5E8, sites::kLineCountCopy);                    // bl Strings::CopyPage
    ctx.r4 = U32(ctx.r1 + frames::kLinePage);                                 // addi r4,r1,80
    ctx.r3 = steps::FontObject(base);                                         // lis; lwz r3,23552(r11)
    Call(ctx, base, &sub_821087D8, sites::kLineCountLines);                   // bl Font::LineCount
    ctx.r3 = U32(ctx.r3) & 0xFFFFu;                                           // clrlwi r3,r3,16
    guest_frames::Close(ctx, base, frames::kLineCount, frames::kLineCountSaved);
}
