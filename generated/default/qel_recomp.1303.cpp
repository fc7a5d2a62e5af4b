// Translated functions: starting, moving, stopping and asking after the
// movie's animations on its play list and loop list. An item animation is
// animation a of the working scene or of its sub-scene number item; a named
// animation is entry n of the movie's named animation table. Starts append
// to the play list and keep a copy as the last-started record; a start of an
// animation the loop list holds is refused. Moves carry an entry with all
// its words to the end of the other list; stops apply an entry once at the
// end it runs towards and remove it; the time queries look at the loop list
// first and answer the title's default word for an animation on neither.
//
// A full list refuses an append (AnimationList::Insert answers 0): the start
// or move does nothing and reports it once per kind of call.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/ui_movies.h).
#include <atomic>
#include <cstdint>
#include <utility>

#include "base/log.h"
#include "base/report_limit.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "ui_movie_list_checks.h"
#include "ui_movie_node_checks.h"
#include "ui_movie_node_steps.h"

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace sc = ui_movies::scene;
namespace al = ui_movies::animation_list;
namespace ae = ui_movies::animation_entry;
namespace nm = ui_movies::named;
namespace frames = ui_movies::frames;
namespace sites = ui_movies::sites;
namespace checks = ui_movie_node_checks;

using namespace ppc_ops;
using ui_movie_node_steps::CheckedItem;

namespace {

static_assert(Built(um::kStartValue) == um::kStartValue && Built(um::kNoTime) == um::kNoTime);

// The first entry of the list at r3, in list order, whose word +off_a is
// a (and +off_b is b when `both`): true with its position in r9 and its
// entry's address in r10. r11 walks the links, r8 reads.
bool FindEntry(PPCContext& ctx, uint8_t* base, uint32_t off_a, uint32_t a, bool both, uint32_t off_b, uint32_t b) {
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kUsedHead + al::kNext));  // lha r11,132(r3)
    while (S32(ctx.r9) < S32(SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount)))) {  // lha; cmpw cr6,r9,r8; bge cr6
        ctx.r10 = Rlwinm(ctx.r11, al::kLinkShift, 0, 29);                     // rlwinm r10,r11,2,0,29
        ctx.r10 = U32(ctx.r10 + ctx.r3);                                      // add r10,r10,r3
        ctx.r8 = SignHalf(PPC_LOAD_U16(U32(ctx.r10) + al::kSlot));            // lha r8,2(r10)
        ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r10) + al::kNext));           // lha r11,0(r10)
        ctx.r10 = Mulli(ctx.r8, ae::kShiftedBytes);                           // mulli r10,r8,40
        ctx.r10 = U32(ctx.r10 + ctx.r3 + al::kEntries);                       // add; addi r10,r10,140
        if (PPC_LOAD_U32(U32(ctx.r10) + off_a) == a &&                        // lwz r8,off_a(r10); cmpw
            (!both || PPC_LOAD_U32(U32(ctx.r10) + off_b) == b)) {             // lwz r8,off_b(r10); cmpw
            return true;
        }
        ctx.r9 = U32(ctx.r9 + 1);                                             // addi r9,r9,1
    }
    return false;
}

using ui_movie_list_checks::ReportFull;

// The start's entry built in the frame at r1 + 80 from r29 (animation or
// -1), r28 (item or -1), r27 (named or -1), r26 (scene), r25 (record) and
// the four option words r24, r23 (backwards), r22, r21; its time the
// record's length when backwards, else the start value. Appended to the play
// list of the movie at r31 and copied to the last-started record, whose
// address comes back in r3; a full list refuses it and r3 is the record.
void AppendStart(PPCContext& ctx, uint8_t* base, const char* what, uint32_t site) {
    const uint32_t at = U32(ctx.r1) + frames::kStartEntry;
    PPC_STORE_U32(at + ae::kAnimation, U32(ctx.r29));                         // stw r29,80(r1)
    PPC_STORE_U32(at + ae::kItem, U32(ctx.r28));                              // stw r28,84(r1)
    PPC_STORE_U32(at + ae::kNamed, U32(ctx.r27));                             // stw r27,88(r1)
    PPC_STORE_U32(at + ae::kScene, U32(ctx.r26));                             // stw r26,92(r1)
    PPC_STORE_U32(at + ae::kRecord, U32(ctx.r25));                            // stw r25,96(r1)
    if (U32(ctx.r23) != 0) {                                                  // cmplwi cr6,r23,0; beq cr6
        ctx.f0 = static_cast<double>(PPC_LOAD_F32(U32(ctx.r25) + um::animation::kLength));  // lfs f0,12(r25)
    } else {
        ctx.f0 = static_cast<double>(PPC_LOAD_F32(um::kStartValue));          // lis; lfs f0,2612(r11)
    }
    PPC_STORE_F32(at + ae::kTime, static_cast<float>(ctx.f0));                // stfs f0,100(r1)
    PPC_STORE_U32(at + ae::kWithNext, U32(ctx.r24));                          // stw r24,104(r1)
    PPC_STORE_U32(at + ae::kBackwards, U32(ctx.r23));                         // stw r23,108(r1)
    PPC_STORE_U32(at + ae::kLeaveWhenDone, U32(ctx.r22));                     // stw r22,112(r1)
    PPC_STORE_U32(at + ae::kTimeHeld, U32(ctx.r21));                          // stw r21,116(r1)
    ctx.r3 = U32(ctx.r31 + mv::kPlayList);                                    // addis; addi r3,r31,-28492
    ctx.r5 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount));                // lha r5,136(r3)
    ctx.r4 = at;                                                              // addi r4,r1,80
    Call(ctx, base, &sub_8211B4D0, site);                                     // bl AnimationList::Insert
    if (U32(ctx.r3) == 0) {                                                   // qel-fix: a full play list
        ReportFull(base, what, U32(ctx.r31));
        ctx.r3 = U32(ctx.r25);
        return;
    }
    for (uint32_t k = 0; k < ae::kWords; ++k) {
        ctx.r11 = PPC_LOAD_U32(at + 4 * k);                                   // lwz r11,80+4k(r1)
        PPC_STORE_U32(U32(ctx.r31) + mv::kLastStarted + 4 * k, U32(ctx.r11));  // stw r11,-24616+4k(r10)
    }
    ctx.r3 = U32(ctx.r31 + mv::kLastStarted);                                 // addis; addi r3,r31,-24616
}

// The move's body for the movie at r31 with the match given: the first
// matching entry of the source list (the play list when r30 is non-zero)
// copied to the frame, removed from the source and appended to the other
// list; the new entry's address in r3. An empty source leaves the movie in
// r3, a source without a match the frame's entry (r1 + 80); a full
// destination (reported) 0.
void MoveEntry(PPCContext& ctx, uint8_t* base, uint32_t off_a, uint32_t a, bool both, uint32_t off_b, uint32_t b,
               uint32_t site_get, uint32_t site_remove, uint32_t site_insert) {
    ctx.r29 = U32(ctx.r31 + mv::kPlayList);                                   // addi r29,r31,play
    ctx.r28 = U32(ctx.r31 + mv::kLoopList);                                   // addi r28,r31,loop
    if (U32(ctx.r30) == 0) std::swap(ctx.r29, ctx.r28);                       // the source in r29
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    if (SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount)) == 0) {              // lha; cmpwi; beq
        ctx.r3 = U32(ctx.r31);                                                // an empty source: the movie
        return;
    }
    if (!FindEntry(ctx, base, off_a, a, both, off_b, b)) {
        ctx.r3 = U32(ctx.r1) + frames::kStartEntry;                           // addi r3,r1,80: the frame's entry
        return;
    }
    ctx.r27 = U32(ctx.r9);                                                    // mr r27,r9
    // qel-fix: a full destination keeps the entry where it is.
    if (S32(SignHalf(PPC_LOAD_U16(U32(ctx.r28) + al::kFreeHead + al::kNext))) == al::kNone) {
        ReportFull(base, "MoveAnimation", U32(ctx.r31));
        ctx.r3 = 0;
        return;
    }
    ctx.r5 = U32(ctx.r27);                                                    // mr r5,r27
    ctx.r4 = U32(ctx.r29);                                                    // mr r4,r29
    ctx.r3 = U32(ctx.r1) + frames::kStartEntry;                               // addi r3,r1,80
    Call(ctx, base, &sub_8211B298, site_get);                                 // bl AnimationList::Get
    ctx.r4 = U32(ctx.r27);                                                    // mr r4,r27
    ctx.r3 = U32(ctx.r29);                                                    // mr r3,r29
    Call(ctx, base, &sub_8211B080, site_remove);                              // bl AnimationList::RemoveAt
    ctx.r3 = U32(ctx.r28);                                                    // mr r3,r28
    ctx.r5 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount));                // lha r5,136(r3)
    ctx.r4 = U32(ctx.r1) + frames::kStartEntry;                               // addi r4,r1,80
    Call(ctx, base, &sub_8211B4D0, site_insert);                              // bl AnimationList::Insert
}

// The entry at r10 applied once at the end it runs towards: its record's
// length forward, the start value backwards (ApplyAnimation with the scene,
// the record and the backwards word; the time in f1).
void ApplyAtEnd(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r10) + ae::kBackwards);                     // lwz r6,28(r10)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r10) + ae::kRecord);                        // lwz r4,16(r10)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10) + ae::kScene);                         // lwz r3,12(r10)
    if (U32(ctx.r6) == 0) {                                                   // cmplwi cr6,r6,0; bne cr6
        ctx.f1 = static_cast<double>(PPC_LOAD_F32(U32(ctx.r4) + um::animation::kLength));  // lfs f1,12(r4)
    } else {
        ctx.f1 = static_cast<double>(PPC_LOAD_F32(um::kStartValue));          // lis; lfs f1,2612(r11)
    }
    Call(ctx, base, &sub_825A08E0, site);                                     // bl UiMovie::ApplyAnimation
}

// r10 := the entry at position 0 of the list at r3.
void FirstEntry(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kUsedHead + al::kNext));  // lha r11,132(r3)
    ctx.r11 = Rlwinm(ctx.r11, al::kLinkShift, 0, 29);                         // rlwinm r11,r11,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r3);                                          // add r11,r11,r3
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r11) + al::kSlot));               // lha r11,2(r11)
    ctx.r10 = Mulli(ctx.r11, ae::kShiftedBytes);                              // mulli r10,r11,40
    ctx.r10 = U32(ctx.r10 + ctx.r3 + al::kEntries);                           // add; addi r10,r10,140
}

// The stop's body for the movie at r31: the first play-list entry that
// matches, applied once at the end it runs towards (its length forward, the
// start value backwards) and removed.
void StopEntry(PPCContext& ctx, uint8_t* base, uint32_t off_a, uint32_t a, bool both, uint32_t off_b, uint32_t b,
               uint32_t site_apply, uint32_t site_remove) {
    ctx.r3 = U32(ctx.r31 + mv::kPlayList);                                    // addi r3,r31,play
    if (!FindEntry(ctx, base, off_a, a, both, off_b, b)) return;
    ctx.r27 = U32(ctx.r9);                                                    // mr r27,r9
    ApplyAtEnd(ctx, base, site_apply);
    ctx.r4 = U32(ctx.r27);                                                    // mr r4,r27
    ctx.r3 = U32(ctx.r31 + mv::kPlayList);                                    // addi r3,r31,play
    Call(ctx, base, &sub_8211B080, site_remove);                              // bl AnimationList::RemoveAt
}

// The time query's body: the loop list's first match, else the play list's,
// else the title's default word, in f1.
void TimeOf(PPCContext& ctx, uint8_t* base, uint32_t off_a, uint32_t a, bool both, uint32_t off_b, uint32_t b) {
    const uint32_t movie = U32(ctx.r3);
    ctx.r3 = U32(movie + mv::kLoopList);
    bool found = FindEntry(ctx, base, off_a, a, both, off_b, b);
    if (!found) {
        ctx.r3 = U32(movie + mv::kPlayList);
        found = FindEntry(ctx, base, off_a, a, both, off_b, b);
    }
    ctx.f1 = found ? static_cast<double>(PPC_LOAD_F32(U32(ctx.r10) + ae::kTime))       // lfs f1,20(r10)
                   : static_cast<double>(PPC_LOAD_F32(um::kNoTime));                   // lis; lfs f1,7136(r11)
}

}  // namespace

// sub_8211D978 UiMovie::Play(r3 movie, r4 item or -1, r5 animation, r6
// with-next, r7 backwards, r8 leave-when-done, r9 time held): refused (the
// record in r3) when the loop list holds (item, animation); else appended
// to the play list and kept as the last-started record, whose address is
// in r3. r31 the movie, r21 to r29 the entry's words.
PPC_FUNC_IMPL(__imp__sub_8211D978) {
    guest_frames::Open(ctx, base, frames::kStart, frames::kStartSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r28 = U32(ctx.r4);                                                    // mr r28,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r24 = U32(ctx.r6);                                                    // mr r24,r6
    ctx.r23 = U32(ctx.r7);                                                    // mr r23,r7
    ctx.r22 = U32(ctx.r8);                                                    // mr r22,r8
    ctx.r21 = U32(ctx.r9);                                                    // mr r21,r9
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mv::kScenes);                       // lwz r11,16(r31)
    // qel-fix: the item must be a sub-scene among the working scene's nodes.
    if (!CheckedItem(ctx, base, U32(ctx.r28))) {
        checks::ReportMissingNode(base, U32(ctx.r31), S32(ctx.r28), S32(ctx.r29));
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, frames::kStart, frames::kStartSaved);
        return;
    }
    ctx.r26 = U32(ctx.r11);                                                   // mr r26,r11
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r26) + sc::kFirstAnimation);               // lwz r10,116(r26)
    ctx.r10 = U32(ctx.r10 + ctx.r29);                                         // add r10,r10,r29
    ctx.r10 = Rlwinm(ctx.r10, um::entry::kShift, 0, 28);                      // rlwinm r10,r10,3,0,28
    ctx.r10 = U32(ctx.r10 + ctx.r26);                                         // add r10,r10,r26
    ctx.r25 = PPC_LOAD_U32(U32(ctx.r10) + sc::kTable);                        // lwz r25,128(r10)
    ctx.r3 = U32(ctx.r31 + mv::kLoopList);                                    // addis; addi r3,r31,-27072
    if (FindEntry(ctx, base, ae::kItem, U32(ctx.r28), true, ae::kAnimation, U32(ctx.r29))) {
        ctx.r3 = U32(ctx.r25);                                                // mr r3,r25
    } else {
        ctx.r27 = SignWord(0xFFFFFFFFu);                                      // li r27,-1
        AppendStart(ctx, base, "Play", sites::kPlayInsert);
    }
    guest_frames::Close(ctx, base, frames::kStart, frames::kStartSaved);
}

// sub_8211DAC8 UiMovie::PlayNamed(r3 movie, r4 named animation, r5
// with-next, r6 backwards, r7 leave-when-done, r8 time held): a negative
// number does nothing (the movie in r3); the loop list's position of an
// entry with that number refuses the start; else entry n's scene and
// animation appended and kept as the last-started record (its address).
PPC_FUNC_IMPL(__imp__sub_8211DAC8) {
    if (S32(ctx.r4) < 0) return;                                              // cmpwi cr6,r4,0; blt cr6
    // qel-fix: an id at or past the registered count would read an entry
    // never registered (or the words after the table); it is taken as -1.
    if (!ui_movie_list_checks::NamedIdKnown(base, U32(ctx.r3), U32(ctx.r4), "PlayNamed")) return;
    guest_frames::Open(ctx, base, frames::kStart, frames::kStartSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r27 = U32(ctx.r4);                                                    // mr r27,r4
    ctx.r24 = U32(ctx.r5);                                                    // mr r24,r5
    ctx.r23 = U32(ctx.r6);                                                    // mr r23,r6
    ctx.r22 = U32(ctx.r7);                                                    // mr r22,r7
    ctx.r21 = U32(ctx.r8);                                                    // mr r21,r8
    ctx.r3 = U32(ctx.r31 + mv::kLoopList);                                    // addis; addi r3,r31,-27072
    if (FindEntry(ctx, base, ae::kNamed, U32(ctx.r27), false, 0, 0)) {
        ctx.r3 = U32(ctx.r9);                                                 // mr r3,r9
    } else {
        ctx.r11 = Mulli(ctx.r27, nm::kBytes);                                 // mulli r11,r27,36
        ctx.r11 = U32(ctx.r11 + ctx.r31 + mv::kNamed);                        // add; addi r11,r11,176
        ctx.r26 = PPC_LOAD_U32(U32(ctx.r11) + nm::kScene);                    // lwz r26,28(r11)
        ctx.r25 = PPC_LOAD_U32(U32(ctx.r11) + nm::kAnimation);                // lwz r25,32(r11)
        ctx.r29 = SignWord(0xFFFFFFFFu);                                      // li r29,-1
        ctx.r28 = SignWord(0xFFFFFFFFu);                                      // li r28,-1
        AppendStart(ctx, base, "PlayNamed", sites::kPlayNamedInsert);
    }
    guest_frames::Close(ctx, base, frames::kStart, frames::kStartSaved);
}

// sub_8211DBE0 UiMovie::MoveAnimation(r3 movie, r4 item, r5 animation, r6
// to loop): the first entry with (item, animation) of the play list (to
// loop non-zero) or the loop list moved to the end of the other; the new
// entry's address in r3 (else as MoveEntry says).
PPC_FUNC_IMPL(__imp__sub_8211DBE0) {
    guest_frames::Open(ctx, base, frames::kMove, frames::kMoveSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r6);                                                    // mr r30,r6
    const uint32_t item = U32(ctx.r4), animation = U32(ctx.r5);
    MoveEntry(ctx, base, ae::kItem, item, true, ae::kAnimation, animation, sites::kMoveGet, sites::kMoveRemove,
              sites::kMoveInsert);
    guest_frames::Close(ctx, base, frames::kMove, frames::kMoveSaved);
}

// sub_8211DCE8 UiMovie::MoveNamedAnimation(r3 movie, r4 named, r5 to loop):
// as MoveAnimation, matching +8.
PPC_FUNC_IMPL(__imp__sub_8211DCE8) {
    // qel-fix: an id at or past the registered count would read an entry
    // never registered (or the words after the table); nothing is moved
    // and the movie stays in r3.
    if (!ui_movie_list_checks::NamedIdKnown(base, U32(ctx.r3), U32(ctx.r4), "MoveNamedAnimation")) {
        ctx.r3 = U32(ctx.r3);
        return;
    }
    guest_frames::Open(ctx, base, frames::kMove, frames::kMoveSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r5);                                                    // mr r30,r5
    const uint32_t named = U32(ctx.r4);
    MoveEntry(ctx, base, ae::kNamed, named, false, 0, 0, sites::kMoveNamedGet, sites::kMoveNamedRemove,
              sites::kMoveNamedInsert);
    guest_frames::Close(ctx, base, frames::kMove, frames::kMoveSaved);
}

// sub_8211DDD8 UiMovie::Loop(r3 movie, r4 item, r5 animation): the move to
// the loop list.
PPC_FUNC_IMPL(__imp__sub_8211DDD8) {
    ctx.r6 = 1;                                                               // li r6,1
    __imp__sub_8211DBE0(ctx, base);                                           // b UiMovie::MoveAnimation
}

// sub_8211DDE0 UiMovie::LoopNamed(r3 movie, r4 named).
PPC_FUNC_IMPL(__imp__sub_8211DDE0) {
    ctx.r5 = 1;                                                               // li r5,1
    __imp__sub_8211DCE8(ctx, base);                                           // b UiMovie::MoveNamedAnimation
}

// sub_8211DDE8 UiMovie::LoopLast(r3 movie): the last-started animation moved
// to the loop list, by its named number when that is not -1, else by its
// item and animation number.
PPC_FUNC_IMPL(__imp__sub_8211DDE8) {
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + mv::kLastStarted + ae::kNamed);       // addis; lwz r4,-24608(r11)
    if (S32(ctx.r4) == -1) {                                                  // cmpwi cr6,r4,-1; bne cr6
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r3) + mv::kLastStarted + ae::kAnimation);  // lwz r5,-24616(r11)
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r3) + mv::kLastStarted + ae::kItem);    // lwz r4,-24612(r11)
        ctx.r6 = 1;                                                           // li r6,1
        __imp__sub_8211DBE0(ctx, base);                                       // b UiMovie::MoveAnimation
        return;
    }
    ctx.r5 = 1;                                                               // li r5,1
    __imp__sub_8211DCE8(ctx, base);                                           // b UiMovie::MoveNamedAnimation
}

// sub_8211DE28 UiMovie::Unloop(r3 movie, r4 item, r5 animation).
PPC_FUNC_IMPL(__imp__sub_8211DE28) {
    ctx.r6 = 0;                                                               // li r6,0
    __imp__sub_8211DBE0(ctx, base);                                           // b UiMovie::MoveAnimation
}

// sub_8211DE30 UiMovie::UnloopNamed(r3 movie, r4 named).
PPC_FUNC_IMPL(__imp__sub_8211DE30) {
    ctx.r5 = 0;                                                               // li r5,0
    __imp__sub_8211DCE8(ctx, base);                                           // b UiMovie::MoveNamedAnimation
}

// sub_8211DE38 UiMovie::Stop(r3 movie, r4 item, r5 animation): unlooped,
// then the first play-list entry with (item, animation) applied at its end
// and removed. r31 the movie, r30 item, r29 animation.
PPC_FUNC_IMPL(__imp__sub_8211DE38) {
    guest_frames::Open(ctx, base, frames::kStop, frames::kStopSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r29 = U32(ctx.r5);                                                    // mr r29,r5
    ctx.r6 = 0;                                                               // li r6,0
    Call(ctx, base, &sub_8211DBE0, sites::kStopUnloop);                       // bl UiMovie::MoveAnimation
    StopEntry(ctx, base, ae::kItem, U32(ctx.r30), true, ae::kAnimation, U32(ctx.r29), sites::kStopApply,
              sites::kStopRemove);
    guest_frames::Close(ctx, base, frames::kStop, frames::kStopSaved);
}

// sub_8211DF20 UiMovie::StopNamed(r3 movie, r4 named): as Stop, matching +8.
PPC_FUNC_IMPL(__imp__sub_8211DF20) {
    guest_frames::Open(ctx, base, frames::kStop, frames::kStopSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = U32(ctx.r4);                                                    // mr r30,r4
    ctx.r5 = 0;                                                               // li r5,0
    Call(ctx, base, &sub_8211DCE8, sites::kStopNamedUnloop);                  // bl UiMovie::MoveNamedAnimation
    StopEntry(ctx, base, ae::kNamed, U32(ctx.r30), false, 0, 0, sites::kStopNamedApply, sites::kStopNamedRemove);
    guest_frames::Close(ctx, base, frames::kStop, frames::kStopSaved);
}

// sub_8211DFF8 UiMovie::StopAll(r3 movie): every loop-list entry, first to
// last, moved behind the play list's; then every play-list entry, first to
// last, applied at its end and removed. r31 the movie.
PPC_FUNC_IMPL(__imp__sub_8211DFF8) {
    guest_frames::Open(ctx, base, frames::kStop, frames::kStopSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    while (SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kLoopList + al::kCount)) != 0) {  // lha; cmpwi; beq
        ctx.r3 = U32(ctx.r31 + mv::kLoopList);
        FirstEntry(ctx, base);
        // qel-fix: a full play list cannot take the looping entry; it is
        // applied at its end and dropped, as the stop would have done.
        if (S32(SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kPlayList + al::kFreeHead))) == al::kNone) {
            ApplyAtEnd(ctx, base, sites::kStopAllApply);
        } else {
            ctx.r5 = 0;
            ctx.r4 = U32(ctx.r31 + mv::kLoopList);
            ctx.r3 = U32(ctx.r1) + frames::kStartEntry;                       // addi r3,r1,80
            Call(ctx, base, &sub_8211B298, sites::kStopAllGet);               // bl AnimationList::Get
            ctx.r3 = U32(ctx.r31 + mv::kPlayList);
            ctx.r5 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount));        // lha r5,136(r3)
            ctx.r4 = U32(ctx.r1) + frames::kStartEntry;                       // addi r4,r1,80
            Call(ctx, base, &sub_8211B4D0, sites::kStopAllInsert);            // bl AnimationList::Insert
        }
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = U32(ctx.r31 + mv::kLoopList);
        Call(ctx, base, &sub_8211B080, sites::kStopAllRemoveLoop);            // bl AnimationList::RemoveAt
    }
    while (SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kPlayList + al::kCount)) != 0) {  // lha; cmpwi; beq
        ctx.r3 = U32(ctx.r31 + mv::kPlayList);
        FirstEntry(ctx, base);
        ApplyAtEnd(ctx, base, sites::kStopAllApply);
        ctx.r4 = 0;                                                           // li r4,0
        ctx.r3 = U32(ctx.r31 + mv::kPlayList);
        Call(ctx, base, &sub_8211B080, sites::kStopAllRemovePlay);            // bl AnimationList::RemoveAt
    }
    guest_frames::Close(ctx, base, frames::kStop, frames::kStopSaved);
}

// sub_8211BA00 UiMovie::AnimationTime(r3 movie, r4 item, r5 animation): f1
// the time of the first loop-list entry with (item, animation), else of
// the first play-list one, else the title's default word. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211BA00) {
    const uint32_t item = U32(ctx.r4), animation = U32(ctx.r5);
    TimeOf(ctx, base, ae::kItem, item, true, ae::kAnimation, animation);
}

// sub_8211BB18 UiMovie::NamedAnimationTime(r3 movie, r4 named).
PPC_FUNC_IMPL(__imp__sub_8211BB18) {
    const uint32_t named = U32(ctx.r4);
    // qel-fix: an id at or past the registered count would read an entry
    // never registered (or the words after the table); the default word
    // answers.
    if (!ui_movie_list_checks::NamedIdKnown(base, U32(ctx.r3), named, "NamedAnimationTime")) {
        ctx.f1 = static_cast<double>(PPC_LOAD_F32(um::kNoTime));                        // lis; lfs f1,7136(r11)
        return;
    }
    TimeOf(ctx, base, ae::kNamed, named, false, 0, 0);
}

// sub_8211BC18 UiMovie::IsNamedPlaying(r3 movie, r4 named): 1 when the loop
// list or the play list holds an entry with that number, else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_8211BC18) {
    const uint32_t movie = U32(ctx.r3), named = U32(ctx.r4);
    // qel-fix: an id at or past the registered count would read an entry
    // never registered (or the words after the table); nothing with it
    // plays: 0.
    if (!ui_movie_list_checks::NamedIdKnown(base, movie, named, "IsNamedPlaying")) {
        ctx.r3 = 0;
        return;
    }
    ctx.r3 = U32(movie + mv::kLoopList);
    bool found = FindEntry(ctx, base, ae::kNamed, named, false, 0, 0);
    if (!found) {
        ctx.r3 = U32(movie + mv::kPlayList);
        found = FindEntry(ctx, base, ae::kNamed, named, false, 0, 0);
    }
    ctx.r3 = found ? 1 : 0;
}
