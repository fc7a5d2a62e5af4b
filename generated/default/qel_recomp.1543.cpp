// Translated functions: a menu list's set-up and its words. Init stores the
// count, the visible rows (at most the count), the six action ids and the
// wrap flag, clears the selection, scroll and step words, and replaces the
// item words with count fresh words of 1; FreeItems gives the item words
// back; the item, selection and previous selection words are read and
// written by index.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"

PPC_FUNC(sub_82295398);  // VirtualAlloc
PPC_FUNC(sub_82295330);  // VirtualFree

namespace mf = menu_framework;
namespace ls = menu_framework::list;

using namespace ppc_ops;

namespace {

constexpr unsigned kInitSaved = 2;       // r31 to r30
constexpr unsigned kFreeItemsSaved = 1;  // r31

namespace sites {
inline constexpr uint32_t kInitFree = mf::fn::kInit + 0x84, kInitAlloc = mf::fn::kInit + 0x9C;
inline constexpr uint32_t kFreeItemsFree = mf::fn::kFreeItems + 0x28;
}  // namespace sites

// lwz r3,68(r31); cmplwi cr6,r3,0; beq cr6; li r4,0; li r5,-32768 (clrlwi);
// bl VirtualFree: the item words of the list at r31 released, when it has
// any (true).
bool ReleaseItemWords(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r31) + ls::kItems);
    if (U32(ctx.r3) == 0) return false;
    ctx.r4 = 0;
    ctx.r5 = mf::kRelease;
    Call(ctx, base, &sub_82295330, site);
    return true;
}

}  // namespace

// sub_8220BAC0 MenuList::Init(r3 list, r4 count, r5 rows, r6 wrap, r7 next,
// r8 previous, r9 side-minus, r10 side-plus, first at 84(r1), second at
// 92(r1)). The player word (+60) and the wrapped word (+32) keep their
// values. Old item words are released first (VirtualFree(words, 0,
// release)); the new ones are VirtualAlloc(0, 4 count, commit, read-write),
// each set to 1.
PPC_FUNC_IMPL(__imp__sub_8220BAC0) {
    guest_frames::Open(ctx, base, mf::frame::kInit, kInitSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r30 = ctx.r4;                                                       // mr r30,r4
    ctx.r11 = 0;                                                            // li r11,0
    PPC_STORE_U32(U32(ctx.r31) + ls::kCount, U32(ctx.r30));                 // stw r30,0(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kScroll, U32(ctx.r11));                // stw r11,4(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kScrollBefore, U32(ctx.r11));          // stw r11,8(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kRow, U32(ctx.r11));                   // stw r11,16(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kRowBefore, U32(ctx.r11));             // stw r11,20(r31)
    if (S32(ctx.r30) < S32(ctx.r5)) ctx.r5 = ctx.r30;                       // cmpw cr6,r30,r5; bge cr6; mr r5,r30
    PPC_STORE_U32(U32(ctx.r31) + ls::kRows, U32(ctx.r5));                   // stw r5,12(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kRowStep, U32(ctx.r11));               // stw r11,24(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kSideStep, U32(ctx.r11));              // stw r11,28(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kNextAction, U32(ctx.r7));             // stw r7,36(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kPreviousAction, U32(ctx.r8));         // stw r8,40(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kSideMinusAction, U32(ctx.r9));        // stw r9,44(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kSidePlusAction, U32(ctx.r10));        // stw r10,48(r31)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + mf::frame::kInit + mf::kNinthArgument);   // lwz r11,212(r1)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r1) + mf::frame::kInit + mf::kTenthArgument);   // lwz r10,220(r1)
    PPC_STORE_U32(U32(ctx.r31) + ls::kFirstAction, U32(ctx.r11));           // stw r11,52(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kSecondAction, U32(ctx.r10));          // stw r10,56(r31)
    PPC_STORE_U32(U32(ctx.r31) + ls::kWrap, U32(ctx.r6));                   // stw r6,64(r31)
    ReleaseItemWords(ctx, base, sites::kInitFree);
    ctx.r3 = 0;                                                             // li r3,0
    ctx.r4 = Rlwinm(ctx.r30, 2, 0, 29);                                     // slwi r4,r30,2
    ctx.r5 = mf::kCommit;                                                   // li r5,4096
    ctx.r6 = mf::kReadWrite;                                                // li r6,4
    Call(ctx, base, &sub_82295398, sites::kInitAlloc);                      // bl VirtualAlloc
    PPC_STORE_U32(U32(ctx.r31) + ls::kItems, U32(ctx.r3));                  // stw r3,68(r31)
    // qel-fix: a refused allocation (0) leaves the item pointer at 0 and
    // writes no item word, instead of count words at the bottom of guest
    // memory.
    if (U32(ctx.r3) != 0 && S32(ctx.r30) > 0) {                             // cmpwi cr6,r30,0; ble cr6
        ctx.r11 = U32(ctx.r3);                                              // mr r11,r3
        ctx.r10 = 1;                                                        // li r10,1
        ctx.ctr = U32(ctx.r30);                                             // mtctr r30
        do {
            PPC_STORE_U32(U32(ctx.r11), U32(ctx.r10));                      // stw r10,0(r11)
            ctx.r11 = U32(ctx.r11 + ls::kItemBytes);                        // addi r11,r11,4
            ctx.ctr = ctx.ctr - 1;
        } while (ctx.ctr != 0);                                             // bdnz
    }
    guest_frames::Close(ctx, base, mf::frame::kInit, kInitSaved);
}

// sub_8220BBB0 MenuList::FreeItems(r3 list): with item words, VirtualFree
// (words, 0, release) and the pointer cleared; without, nothing.
PPC_FUNC_IMPL(__imp__sub_8220BBB0) {
    guest_frames::Open(ctx, base, mf::frame::kFreeItems, kFreeItemsSaved);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    if (ReleaseItemWords(ctx, base, sites::kFreeItemsFree)) {
        ctx.r11 = 0;                                                        // li r11,0
        PPC_STORE_U32(U32(ctx.r31) + ls::kItems, U32(ctx.r11));             // stw r11,68(r31)
    }
    guest_frames::Close(ctx, base, mf::frame::kFreeItems, kFreeItemsSaved);
}

// sub_8220BC00 MenuList::SetItem(r3 list, r4 index, r5 value).
PPC_FUNC_IMPL(__imp__sub_8220BC00) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ls::kItems);                       // lwz r11,68(r3)
    ctx.r10 = Rlwinm(ctx.r4, 2, 0, 29);                                     // slwi r10,r4,2
    PPC_STORE_U32(U32(ctx.r10 + ctx.r11), U32(ctx.r5));                     // stwx r5,r10,r11
}

// sub_8220BC10 MenuList::GetItem(r3 list, r4 index) -> r3 the item word.
PPC_FUNC_IMPL(__imp__sub_8220BC10) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ls::kItems);                       // lwz r11,68(r3)
    ctx.r10 = Rlwinm(ctx.r4, 2, 0, 29);                                     // slwi r10,r4,2
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                          // lwzx r3,r10,r11
}

// sub_8220BC20 MenuList::GetSelection(r3 list) -> r3 the selected row.
PPC_FUNC_IMPL(__imp__sub_8220BC20) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + ls::kRow);                          // lwz r3,16(r3)
}

// sub_8220BC30 MenuList::SetSelection(r3 list, r4 row): the old row becomes
// the previous one, then the row is stored.
PPC_FUNC_IMPL(__imp__sub_8220BC30) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ls::kRow);                         // lwz r11,16(r3)
    PPC_STORE_U32(U32(ctx.r3) + ls::kRowBefore, U32(ctx.r11));              // stw r11,20(r3)
    PPC_STORE_U32(U32(ctx.r3) + ls::kRow, U32(ctx.r4));                     // stw r4,16(r3)
}
