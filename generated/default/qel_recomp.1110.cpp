// Translated functions: the Overlay base class every car overlay object and
// child begins with (its constructor and its destructor with the free flag)
// and an overlay object's table of 25 views: cleared, read (25 meaning no
// view), made from 16-byte pages and released.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place (records/overlay_views.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/overlay_views.h"

namespace ov = overlay_views;
namespace vt = overlay_views::view_table;
namespace frames = overlay_views::frames;
namespace sites = overlay_views::sites;

using namespace ppc_ops;

namespace {

static_assert(Built(ov::overlay::kBaseTable) == ov::overlay::kBaseTable);
static_assert(ov::fn::kVirtualAlloc == 0x82295398u && ov::fn::kVirtualFree == 0x82295330u);
static_assert(ov::fn::kFree == 0x825A9B58u && ov::fn::kOverlayViewConstruct == 0x82126870u);

// r3 := the base table (lis r11,-32256; addi r11,r11,-31272; stw r11,0(r3)).
void StoreBaseTable(PPCContext& ctx, uint8_t* base, uint32_t object) {
    ctx.r11 = Lis(ov::overlay::kBaseTable);                                   // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(ov::overlay::kBaseTable));                    // addi r11,r11,-31272
    PPC_STORE_U32(object + ov::overlay::kTable, U32(ctx.r11));                // stw r11,0(r3)
}

// The view in the word at r30: destroyed through its slot 0 with flags 0,
// its pages given back (VirtualFree(view, 0, release)), the word cleared.
void ReleaseWord(PPCContext& ctx, uint8_t* base, uint32_t destroy_site, uint32_t free_site) {
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                      // lwz r3,0(r30)
    ctx.r4 = ov::view::kDestroyFlags;                                         // li r4,0
    guest_frames::CallSlot(ctx, base, ov::view::kSlotDestructor, destroy_site);  // lwz r11,0(r3); lwz r11,0(r11); bctrl
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30));                                      // lwz r3,0(r30)
    ctx.r5 = ov::view::kFreeType;                                             // li r5,0; ori r5,r5,32768
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, &sub_82295330, free_site);                                // bl VirtualFree
    ctx.r11 = 0;                                                              // li r11,0
    PPC_STORE_U32(U32(ctx.r30), U32(ctx.r11));                                // stw r11,0(r30)
}

}  // namespace

// sub_82126498 Overlay::Overlay(r3 this): the base table in word +0. A leaf.
PPC_FUNC_IMPL(__imp__sub_82126498) {
    StoreBaseTable(ctx, base, U32(ctx.r3));
}

// sub_82126818 Overlay::~Overlay(r3 this, r4 flags): the base table back in
// word +0; with bit 0 of the flags the block goes to the title's free. r3
// keeps this.
PPC_FUNC_IMPL(__imp__sub_82126818) {
    guest_frames::Open(ctx, base, frames::kDestructor, frames::kDestructorSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r10 = Rlwinm(ctx.r4, 0, 31, 31);                                      // clrlwi. r10,r4,31
    StoreBaseTable(ctx, base, U32(ctx.r31));                                  // lis; addi; stw r11,0(r31)
    if (U32(ctx.r10) != 0) {                                                  // beq
        ctx.r3 = U32(ctx.r31);                                                // mr r3,r31
        Call(ctx, base, &sub_825A9B58, sites::kDestructorFree);               // bl free
    }
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    guest_frames::Close(ctx, base, frames::kDestructor, frames::kDestructorSaved);
}

// sub_82126530 CarOverlays::ClearViews(r3 object): the 25 view words 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_82126530) {
    ctx.r11 = 0;                                                              // li r11,0
    ctx.r10 = U32(ctx.r3 + vt::kFirst);                                       // addi r10,r3,4
    ctx.ctr = vt::kCount;                                                     // li r9,25; mtctr r9
    do {
        PPC_STORE_U32(U32(ctx.r10), U32(ctx.r11));                            // stw r11,0(r10)
        ctx.r10 = U32(ctx.r10 + 4);                                           // addi r10,r10,4
        ctx.ctr = U32(ctx.ctr - 1);                                           // bdnz
    } while (U32(ctx.ctr) != 0);
}

// sub_82126550 CarOverlays::View(r3 object, r4 number): view word n, or 0
// for 25. Other numbers are not tested: above 25 the word past the table is
// read. A leaf.
PPC_FUNC_IMPL(__imp__sub_82126550) {
    if (U32(ctx.r4) == vt::kNone) {                                           // cmplwi r4,25; bne
        ctx.r3 = 0;                                                           // li r3,0
        return;                                                               // blr
    }
    ctx.r11 = Rlwinm(ctx.r4, 2, 0, 29);                                       // rlwinm r11,r4,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + vt::kFirst);                         // lwz r3,4(r11)
}

// sub_82126660 CarOverlays::MakeView(r3 object, r4 number): a 16-byte block
// from VirtualAlloc(0, 16, 0x801000, 4) into view word n (0 when none was
// had), constructed when it is not 0. A view already there is not released.
PPC_FUNC_IMPL(__imp__sub_82126660) {
    guest_frames::Open(ctx, base, frames::kMakeView, frames::kMakeViewSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r6 = ov::view::kProtection;                                           // li r6,4
    ctx.r5 = ov::view::kAllocType;                                            // lis r5,128; ori r5,r5,4096
    ctx.r4 = ov::view::kSize;                                                 // li r4,16
    ctx.r3 = 0;                                                               // li r3,0
    Call(ctx, base, &sub_82295398, sites::kMakeAlloc);                        // bl VirtualAlloc
    ctx.r11 = Rlwinm(ctx.r30, 2, 0, 29);                                      // rlwinm r11,r30,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r31);                                         // add r11,r11,r31
    PPC_STORE_U32(U32(ctx.r11) + vt::kFirst, U32(ctx.r3));                    // stw r3,4(r11)
    if (U32(ctx.r3) != 0) {                                                   // cmplwi r3,0; beq
        Call(ctx, base, &sub_82126870, sites::kMakeConstruct);                // bl OverlayView::OverlayView
    }
    guest_frames::Close(ctx, base, frames::kMakeView, frames::kMakeViewSaved);
}

// sub_82126570 CarOverlays::ReleaseView(r3 object, r4 number): view n
// destroyed with flags 0, its pages released, its word 0; for 25 every view
// word in order. r31 object, r30 the word, r29 the words left.
PPC_FUNC_IMPL(__imp__sub_82126570) {
    guest_frames::Open(ctx, base, frames::kReleaseView, frames::kReleaseViewSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (U32(ctx.r4) != vt::kNone) {                                           // cmplwi r4,25; beq
        ctx.r11 = Rlwinm(ctx.r4, 2, 0, 29);                                   // rlwinm r11,r4,2,0,29
        ctx.r11 = U32(ctx.r11 + ctx.r31);                                     // add r11,r11,r31
        ctx.r30 = U32(ctx.r11 + vt::kFirst);                                  // addi r30,r11,4
        ReleaseWord(ctx, base, sites::kReleaseDestroy, sites::kReleaseFree);
    } else {
        ctx.r30 = U32(ctx.r31 + vt::kFirst);                                  // addi r30,r31,4
        ctx.r29 = vt::kCount;                                                 // li r29,25
        do {
            // qel-fix: an empty word is passed over. The title called slot 0
            // of every word, an empty one through the table at guest 0; with
            // every view present the words are the same.
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30));                             // lwz r11,0(r30)
            if (U32(ctx.r11) != 0) {                                          // cmplwi r11,0; beq
                ReleaseWord(ctx, base, sites::kReleaseAllDestroy, sites::kReleaseAllFree);
            }
            ctx.r30 = U32(ctx.r30 + 4);                                       // addi r30,r30,4
            ctx.r29 = U32(ctx.r29 - 1);                                       // addic. r29,r29,-1
        } while (U32(ctx.r29) != 0);                                          // bne
    }
    guest_frames::Close(ctx, base, frames::kReleaseView, frames::kReleaseViewSaved);
}
