// Translated functions: the movie's two animation lists. Their empty state
// (with the record's file, scene and loaded words cleared), the link step
// that takes the first free link into the used chain at a position, the
// insert that copies an entry behind it, the removal that gives a link back
// to the free chain, and the copy of the entry at a position.
//
// Links are {i16 next, i16 slot} at list + 4n; the free head is link 32, the
// used head link 33. A position p is reached by following next p + 1 times
// from the used head; its predecessor by following it p times.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_list_checks.h"
#include "ui_movie_playback_steps.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace al = ui_movies::animation_list;
namespace ae = ui_movies::animation_entry;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;

using namespace ppc_ops;

namespace {

// r9 := the address of the link that follows next r8 times from the used
// head of the list at r3 (the used head itself for r8 = 0). r7 is the next.
void WalkFromUsedHead(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = U32(ctx.r3 + al::kUsedHead);                                     // addi r9,r3,132
    while (S32(ctx.r8) > 0) {                                                 // cmpwi cr6,r8,0; ble cr6
        ctx.r7 = SignHalf(PPC_LOAD_U16(U32(ctx.r9) + al::kNext));             // lha r7,0(r9)
        ctx.r7 = Rlwinm(ctx.r7, al::kLinkShift, 0, 29);                       // rlwinm r7,r7,2,0,29
        ctx.r9 = U32(ctx.r7 + ctx.r3);                                        // add r9,r7,r3
        ctx.r8 = U32(ctx.r8 - 1);                                             // addi r8,r8,-1
    }
}

// r3 := the address of the entry at position r5 of the list at r3 (the link
// reached by next r5 + 1 times, its slot's entry). r11 is the slot.
void EntryAtPosition(PPCContext& ctx, uint8_t* base) {
    ctx.r8 = SignHalf(ctx.r5);                                                // extsh r8,r5
    ctx.r8 = U32(ctx.r8 + 1);                                                 // addi r8,r8,1
    WalkFromUsedHead(ctx, base);
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r9) + al::kSlot));                // lha r11,2(r9)
    ctx.r11 = Mulli(ctx.r11, ae::kShiftedBytes);                              // mulli r11,r11,40
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r3 = U32(ctx.r11 + al::kEntries);                                     // addi r3,r11,140
}

// The ten words at r4 to r3.
void CopyEntry(PPCContext& ctx, uint8_t* base) {
    for (uint32_t k = 0; k < ae::kWords; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r4) + 4 * k);                          // lwz r10,4k(r4)
        PPC_STORE_U32(U32(ctx.r3) + 4 * k, U32(ctx.r10));                     // stw r10,4k(r3)
    }
}

}  // namespace

// sub_8211A9E8 UiMovie::InitAnimationLists(r3 movie): the copies' words,
// the package's holder, the three scenes and the loaded word 0; the play
// list and the loop list empty. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211A9E8) {
    ctx.r11 = 0;                                                              // li r11,0
    for (uint32_t k = 0; k < 7; ++k) {
        PPC_STORE_U32(U32(ctx.r3) + mv::kCopies + 4 * k, U32(ctx.r11));       // stw r11,4k(r3)
    }
    PPC_STORE_U32(U32(ctx.r3) + mv::kLoaded, U32(ctx.r11));                   // addis; stw r11,-24624(r10)
    ctx.r10 = U32(ctx.r3 + mv::kPlayList);                                    // addis; addi r10,r3,-28492
    ui_movie_playback::InitList(ctx, base);
    ctx.r10 = U32(ctx.r3 + mv::kLoopList);                                    // addis; addi r10,r3,-27072
    ui_movie_playback::InitList(ctx, base);
}

// sub_8211B230 LinkFree(r3 list, r4 position): the free head's first link f
// leaves the free chain and is linked after the position's predecessor in
// the used chain; the count + 1. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211B230) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kFreeHead + al::kNext));  // lha r11,128(r3)
    // qel-fix: a full list has no free link (-1); its link -1 is the four
    // bytes in front of the list, which the title would rewrite along with
    // the chains. Nothing is linked.
    if (S32(ctx.r11) == al::kNone) return;
    ctx.r10 = Rlwinm(ctx.r11, al::kLinkShift, 0, 29);                         // rlwinm r10,r11,2,0,29
    ctx.r10 = U32(ctx.r10 + ctx.r3);                                          // add r10,r10,r3
    ctx.r6 = SignHalf(PPC_LOAD_U16(U32(ctx.r10) + al::kNext));                // lha r6,0(r10)
    PPC_STORE_U16(U32(ctx.r3) + al::kFreeHead + al::kNext, static_cast<uint16_t>(ctx.r6));  // sth r6,128(r3)
    ctx.r8 = SignHalf(ctx.r4);                                                // extsh r8,r4
    WalkFromUsedHead(ctx, base);
    ctx.r7 = SignHalf(PPC_LOAD_U16(U32(ctx.r9) + al::kNext));                 // lha r7,0(r9)
    PPC_STORE_U16(U32(ctx.r10) + al::kNext, static_cast<uint16_t>(ctx.r7));   // sth r7,0(r10)
    PPC_STORE_U16(U32(ctx.r9) + al::kNext, static_cast<uint16_t>(ctx.r11));   // sth r11,0(r9)
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount));               // lha r11,136(r3)
    ctx.r11 = U32(ctx.r11 + 1);                                               // addi r11,r11,1
    PPC_STORE_U16(U32(ctx.r3) + al::kCount, static_cast<uint16_t>(ctx.r11));  // sth r11,136(r3)
}

// sub_8211B4D0 AnimationList::Insert(r3 list, r4 entry, r5 position): the
// link step at the position, then the 40 bytes at r4 into the entry of the
// link now at the position; that entry in r3. r31 the list, r30 the source,
// r29 the position.
PPC_FUNC_IMPL(__imp__sub_8211B4D0) {
    // qel-fix: a full list refuses the entry: nothing is written and 0 comes
    // back, which the starts and moves report and answer as a refusal.
    if (S32(SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kFreeHead + al::kNext))) == al::kNone) {
        ctx.r3 = 0;
        return;
    }
    guest_frames::Open(ctx, base, frames::kInsert, frames::kInsertSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r4 = SignHalf(ctx.r29);                                               // extsh r4,r29
    Call(ctx, base, &sub_8211B230, sites::kInsertLinkFree);                   // bl LinkFree
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.r5 = U32(ctx.r29);                                                    // mr r5,r29
    EntryAtPosition(ctx, base);
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    CopyEntry(ctx, base);
    guest_frames::Close(ctx, base, frames::kInsert, frames::kInsertSaved);
}

// sub_8211B080 AnimationList::RemoveAt(r3 list, r4 position): the link at
// the position leaves the used chain and becomes the first free link; the
// count - 1. The entry's bytes stay. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211B080) {
    // qel-fix: a position at or past the count would walk the used chain
    // through its end into the link in front of the list; nothing is removed.
    if (!ui_movie_list_checks::RemovalInList(base, U32(ctx.r3), U32(ctx.r4))) return;
    ctx.r8 = SignHalf(ctx.r4);                                                // extsh r8,r4
    WalkFromUsedHead(ctx, base);
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r9) + al::kNext));                // lha r11,0(r9)
    ctx.r10 = Rlwinm(ctx.r11, al::kLinkShift, 0, 29);                         // rlwinm r10,r11,2,0,29
    ctx.r10 = U32(ctx.r10 + ctx.r3);                                          // add r10,r10,r3
    ctx.r7 = SignHalf(PPC_LOAD_U16(U32(ctx.r10) + al::kNext));                // lha r7,0(r10)
    PPC_STORE_U16(U32(ctx.r9) + al::kNext, static_cast<uint16_t>(ctx.r7));    // sth r7,0(r9)
    ctx.r7 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kFreeHead + al::kNext)); // lha r7,128(r3)
    PPC_STORE_U16(U32(ctx.r10) + al::kNext, static_cast<uint16_t>(ctx.r7));   // sth r7,0(r10)
    PPC_STORE_U16(U32(ctx.r3) + al::kFreeHead + al::kNext, static_cast<uint16_t>(ctx.r11));  // sth r11,128(r3)
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount));               // lha r11,136(r3)
    ctx.r11 = U32(ctx.r11 - 1);                                               // addi r11,r11,-1
    PPC_STORE_U16(U32(ctx.r3) + al::kCount, static_cast<uint16_t>(ctx.r11));  // sth r11,136(r3)
}

// sub_8211B298 AnimationList::Get(r3 destination, r4 list, r5 position):
// the 40 bytes of the entry at the position into the destination, which
// comes back in r3. A leaf; r6 keeps the destination.
PPC_FUNC_IMPL(__imp__sub_8211B298) {
    ctx.r6 = U32(ctx.r3);                                                     // mr r6,r3
    ctx.r3 = U32(ctx.r4);                                                     // mr r3,r4
    EntryAtPosition(ctx, base);
    ctx.r4 = U32(ctx.r3);                                                     // mr r4,r3
    ctx.r3 = U32(ctx.r6);                                                     // mr r3,r6
    CopyEntry(ctx, base);
}
