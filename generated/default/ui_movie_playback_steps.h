// The playback step of a movie's update, phase by phase, in the style of the
// translated code, for the update's translation (UiMovie::UpdateAndDraw) to
// run inside its own frame: the play list's current group applied and
// advanced (entries that finish with with-next and leave-when-done set go to
// the finished list), the group moved to the finished list when none of it
// is running, the loop list applied, advanced and wrapped, and after the
// draw the finished entries applied once more. The step (0x820021E8) and
// the start value (0x82000A34) are read at each use; times are rounded to
// single precision as the guest's fadds and fsubs do.
//
// Registers, as the update keeps them: r31 the movie, r30 the finished
// list (a local list in the update's frame, empty), r29 the position, r28
// the play list's count taken once, r27 the result (1 running), r26 the
// number of entries applied and kept, r25 whether the play list was empty.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/ui_movies.h"

namespace ui_movie_playback {

namespace steps_detail {
namespace mv = ui_movies::movie;
namespace al = ui_movies::animation_list;
namespace ae = ui_movies::animation_entry;
using ppc_ops::Call;
using ppc_ops::Mulli;
using ppc_ops::Rlwinm;
using ppc_ops::S32;
using ppc_ops::SignHalf;
using ppc_ops::U32;

// Return addresses inside UiMovie::UpdateAndDraw (0x8211D2F8), which the
// title's layout does not fix.
inline constexpr uint32_t kUpdate = 0x8211D2F8u;
inline constexpr uint32_t kPlayApply = kUpdate + 0x1A4;
inline constexpr uint32_t kLeaveInsert = kUpdate + 0x24C;
inline constexpr uint32_t kLeaveRemove = kUpdate + 0x258;
inline constexpr uint32_t kGroupInsert = kUpdate + 0x2A8;
inline constexpr uint32_t kGroupRemove = kUpdate + 0x2B4;
inline constexpr uint32_t kLoopApply = kUpdate + 0x31C;
inline constexpr uint32_t kFinishedApply = kUpdate + 0x5B0;
static_assert(kFinishedApply < 0x8211D978u);  // UiMovie::Play follows

// r10 := the entry at position r4 of the list at r3 (next r4 + 1 times from
// the used head). r11 walks.
inline void EntryAt(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = U32(ctx.r3 + al::kUsedHead);                                    // addi r11,r3,132
    ctx.r10 = U32(ctx.r4 + 1);                                                // addi r10,r4,1
    while (S32(ctx.r10) > 0) {
        ctx.r9 = SignHalf(PPC_LOAD_U16(U32(ctx.r11) + al::kNext));            // lha r9,0(r11)
        ctx.r9 = Rlwinm(ctx.r9, al::kLinkShift, 0, 29);                       // rlwinm r9,r9,2,0,29
        ctx.r11 = U32(ctx.r9 + ctx.r3);                                       // add r11,r9,r3
        ctx.r10 = U32(ctx.r10 - 1);                                           // addi r10,r10,-1
    }
    ctx.r9 = SignHalf(PPC_LOAD_U16(U32(ctx.r11) + al::kSlot));                // lha r9,2(r11)
    ctx.r10 = Mulli(ctx.r9, ae::kShiftedBytes);                               // mulli r10,r9,40
    ctx.r10 = U32(ctx.r10 + ctx.r3 + al::kEntries);                           // add; addi r10,r10,140
}

// ApplyAnimation(scene, record, backwards r6, time) of the entry at r10.
inline void Apply(PPCContext& ctx, uint8_t* base, uint32_t backwards_from_entry, uint32_t site) {
    ctx.r6 = backwards_from_entry ? PPC_LOAD_U32(U32(ctx.r10) + ae::kBackwards) : 0;  // lwz r6,28(r10) / li r6,0
    ctx.f1 = static_cast<double>(PPC_LOAD_F32(U32(ctx.r10) + ae::kTime));     // lfs f1,20(r10)
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r10) + ae::kRecord);                        // lwz r4,16(r10)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10) + ae::kScene);                         // lwz r3,12(r10)
    Call(ctx, base, &sub_825A08E0, site);                                     // bl UiMovie::ApplyAnimation
}

// The entry at position r4 of the list at r3 appended to the list at r5
// and removed from its own.
inline void Carry(PPCContext& ctx, uint8_t* base, uint32_t insert_site, uint32_t remove_site) {
    const uint32_t from = U32(ctx.r3), position = U32(ctx.r4), to = U32(ctx.r5);
    EntryAt(ctx, base);
    ctx.r4 = U32(ctx.r10);                                                    // mr r4,r10
    ctx.r3 = to;                                                              // mr r3,r30
    ctx.r5 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + al::kCount));                // lha r5,136(r3)
    Call(ctx, base, &sub_8211B4D0, insert_site);                              // bl AnimationList::Insert
    ctx.r4 = position;                                                        // mr r4,r29
    ctx.r3 = from;                                                            // addi r3,r31,play
    Call(ctx, base, &sub_8211B080, remove_site);                              // bl AnimationList::RemoveAt
}
}  // namespace steps_detail

// One list's empty state at r10: link k = {k + 1, k} for k below 31, link 31
// = {-1, 31}, the free head {0, -1}, the used head {-1, -1}, the count 0.
// The entries are left as they are. r9 counts, r8 walks the links. The
// movie's lists (UiMovie::InitAnimationLists) and the update's finished list.
inline void InitList(PPCContext& ctx, uint8_t* base) {
    using namespace steps_detail;
    ctx.r9 = 0;                                                               // li r9,0
    ctx.r8 = U32(ctx.r10);                                                    // mr r8,r10
    do {
        ctx.r7 = U32(ctx.r9 + 1);                                             // addi r7,r9,1
        PPC_STORE_U16(U32(ctx.r8) + al::kNext, static_cast<uint16_t>(ctx.r7));  // sth r7,0(r8)
        PPC_STORE_U16(U32(ctx.r8) + al::kSlot, static_cast<uint16_t>(ctx.r9));  // sth r9,2(r8)
        ctx.r9 = U32(ctx.r7);                                                 // mr r9,r7
        ctx.r8 = U32(ctx.r8 + al::kLinkBytes);                                // addi r8,r8,4
    } while (S32(ctx.r9) < static_cast<int32_t>(al::kLinks - 1));            // cmpwi cr6,r9,31; blt cr6
    ctx.r7 = SignHalf(static_cast<uint16_t>(al::kNone));                      // li r7,-1
    PPC_STORE_U16(U32(ctx.r8) + al::kNext, static_cast<uint16_t>(ctx.r7));    // sth r7,0(r8)
    PPC_STORE_U16(U32(ctx.r8) + al::kSlot, static_cast<uint16_t>(ctx.r9));    // sth r9,2(r8)
    ctx.r6 = 0;                                                               // li r6,0
    PPC_STORE_U16(U32(ctx.r10) + al::kFreeHead + al::kNext, static_cast<uint16_t>(ctx.r6));  // sth r6,128(r10)
    PPC_STORE_U16(U32(ctx.r10) + al::kFreeHead + al::kSlot, static_cast<uint16_t>(ctx.r7));  // sth r7,130(r10)
    PPC_STORE_U16(U32(ctx.r10) + al::kUsedHead + al::kNext, static_cast<uint16_t>(ctx.r7));  // sth r7,132(r10)
    PPC_STORE_U16(U32(ctx.r10) + al::kUsedHead + al::kSlot, static_cast<uint16_t>(ctx.r7));  // sth r7,134(r10)
    PPC_STORE_U16(U32(ctx.r10) + al::kCount, static_cast<uint16_t>(ctx.r6));                // sth r6,136(r10)
}

// Phases 1 and 2 for the movie at r31 with the finished list at r30; r27
// the result: 1 when the play list was empty or an entry of the current
// group was running, else 0.
inline void PlayListStep(PPCContext& ctx, uint8_t* base) {
    using namespace steps_detail;
    ctx.r28 = SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kPlayList + al::kCount));  // lha r28,count(r31)
    ctx.r25 = S32(ctx.r28) == 0 ? 1 : 0;                                      // cntlzw; rlwinm
    ctx.r27 = ctx.r25;                                                        // mr r27,r25
    ctx.r29 = 0;                                                              // li r29,0
    ctx.r26 = 0;                                                              // li r26,0
    while (S32(ctx.r29) < S32(ctx.r28)) {                                     // cmpw cr6,r29,r28; bge cr6
        ctx.r3 = U32(ctx.r31 + mv::kPlayList);
        ctx.r4 = U32(ctx.r29);
        EntryAt(ctx, base);
        ctx.r24 = U32(ctx.r10);                                               // mr r24,r10
        Apply(ctx, base, 1, kPlayApply);
        ctx.r23 = U32(ctx.r3);                                                // mr r23,r3 (running)
        ctx.r10 = U32(ctx.r24);
        if (PPC_LOAD_U32(U32(ctx.r10) + ae::kTimeHeld) == 0) {                // lwz r11,36(r10); cmplwi; bne
            ppc_ops::EnterScalar(ctx);
            ctx.f0 = static_cast<double>(PPC_LOAD_F32(U32(ctx.r10) + ae::kTime));   // lfs f0,20(r10)
            ctx.f13 = static_cast<double>(PPC_LOAD_F32(ui_movies::kStep));    // lfs f13,8680(r11)
            ctx.f0 = PPC_LOAD_U32(U32(ctx.r10) + ae::kBackwards) != 0 ? ppc_ops::Fsubs(ctx.f0, ctx.f13)  // fsubs
                                                                       : ppc_ops::Fadds(ctx.f0, ctx.f13);  // fadds
            ctx.f13 = static_cast<double>(PPC_LOAD_F32(ui_movies::kStartValue));  // lfs f13,2612(r9)
            ctx.f12 = static_cast<double>(PPC_LOAD_F32(PPC_LOAD_U32(U32(ctx.r10) + ae::kRecord) +
                                                       ui_movies::animation::kLength));  // lwz; lfs f12,12(r8)
            if (ctx.f0 < ctx.f13) {                                           // fcmpu cr6,f0,f13; bge cr6
                ctx.f0 = ctx.f13;                                             // fmr f0,f13
            } else if (ctx.f0 > ctx.f12) {                                    // fcmpu cr6,f0,f12; ble cr6
                ctx.f0 = ctx.f12;                                             // fmr f0,f12
            }
            PPC_STORE_F32(U32(ctx.r10) + ae::kTime, static_cast<float>(ctx.f0));  // stfs f0,20(r10)
        }
        const uint32_t with_next = PPC_LOAD_U32(U32(ctx.r10) + ae::kWithNext);  // lwz r11,24(r10)
        if (U32(ctx.r23) != 0) {                                              // cmpwi cr6,r23,0; beq cr6
            ctx.r27 = 1;                                                      // li r27,1
            ctx.r26 = U32(ctx.r26 + 1);                                       // addi r26,r26,1
            if (with_next == 0) break;                                        // cmplwi; beq
            ctx.r29 = U32(ctx.r29 + 1);                                       // addi r29,r29,1
            continue;
        }
        if (with_next == 0) {                                                 // cmplwi cr6,r11,0; beq cr6
            ctx.r26 = U32(ctx.r26 + 1);
            break;
        }
        if (PPC_LOAD_U32(U32(ctx.r10) + ae::kLeaveWhenDone) != 0) {           // lwz r11,32(r10); cmplwi; beq
            ctx.r5 = U32(ctx.r30);
            ctx.r4 = U32(ctx.r29);
            ctx.r3 = U32(ctx.r31 + mv::kPlayList);
            Carry(ctx, base, kLeaveInsert, kLeaveRemove);
            ctx.r28 = U32(ctx.r28 - 1);                                       // addi r28,r28,-1
            continue;
        }
        ctx.r26 = U32(ctx.r26 + 1);
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    }
    if (U32(ctx.r27) != 0) return;                                            // cmpwi cr6,r27,0; bne cr6
    // Phase 2: the group, every entry applied and kept, to the finished list.
    while (S32(ctx.r26) > 0) {
        ctx.r5 = U32(ctx.r30);
        ctx.r4 = 0;
        ctx.r3 = U32(ctx.r31 + mv::kPlayList);
        Carry(ctx, base, kGroupInsert, kGroupRemove);
        ctx.r26 = U32(ctx.r26 - 1);
    }
}

// Phase 3 for the movie at r31: every loop-list entry applied (backwards
// 0), then unless its time is held advanced by the step, forward; below the
// start value it becomes the length, above the length the start value.
inline void LoopListStep(PPCContext& ctx, uint8_t* base) {
    using namespace steps_detail;
    ctx.r29 = 0;                                                              // li r29,0
    while (S32(ctx.r29) < S32(SignHalf(PPC_LOAD_U16(U32(ctx.r31) + mv::kLoopList + al::kCount)))) {
        ctx.r3 = U32(ctx.r31 + mv::kLoopList);
        ctx.r4 = U32(ctx.r29);
        EntryAt(ctx, base);
        ctx.r24 = U32(ctx.r10);                                               // mr r24,r10
        Apply(ctx, base, 0, kLoopApply);
        ctx.r10 = U32(ctx.r24);
        if (PPC_LOAD_U32(U32(ctx.r10) + ae::kTimeHeld) == 0) {
            ppc_ops::EnterScalar(ctx);
            ctx.f0 = static_cast<double>(PPC_LOAD_F32(U32(ctx.r10) + ae::kTime));   // lfs f0,20(r10)
            ctx.f13 = static_cast<double>(PPC_LOAD_F32(ui_movies::kStep));    // lfs f13,8680(r11)
            ctx.f0 = ppc_ops::Fadds(ctx.f0, ctx.f13);                         // fadds f0,f0,f13
            ctx.f13 = static_cast<double>(PPC_LOAD_F32(ui_movies::kStartValue));
            ctx.f12 = static_cast<double>(PPC_LOAD_F32(PPC_LOAD_U32(U32(ctx.r10) + ae::kRecord) +
                                                       ui_movies::animation::kLength));
            if (ctx.f0 < ctx.f13) {                                           // fcmpu cr6,f0,f13; bge cr6
                ctx.f0 = ctx.f12;                                             // the length
            } else if (ctx.f0 > ctx.f12) {                                    // fcmpu cr6,f0,f12; ble cr6
                ctx.f0 = ctx.f13;                                             // the start value
            }
            PPC_STORE_F32(U32(ctx.r10) + ae::kTime, static_cast<float>(ctx.f0));  // stfs f0,20(r10)
        }
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    }
}

// Phase 4 for the finished list at r30: each entry applied once more at its
// time (backwards 0), in order; the list is then dropped with the frame.
inline void FinishedStep(PPCContext& ctx, uint8_t* base) {
    using namespace steps_detail;
    ctx.r29 = 0;                                                              // li r29,0
    while (S32(ctx.r29) < S32(SignHalf(PPC_LOAD_U16(U32(ctx.r30) + al::kCount)))) {
        ctx.r3 = U32(ctx.r30);
        ctx.r4 = U32(ctx.r29);
        EntryAt(ctx, base);
        Apply(ctx, base, 0, kFinishedApply);
        ctx.r29 = U32(ctx.r29 + 1);                                           // addi r29,r29,1
    }
}

}  // namespace ui_movie_playback
