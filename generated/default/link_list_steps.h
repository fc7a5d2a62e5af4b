// The steps every fixed-capacity link list's Link shares (the track zones'
// lists of 16, 64 and 128 slots and the race cameras' 40-slot list): the
// guard against a full list or a position past the count, and the link
// itself. A list of N slots is N {s16 next, s16 item}, the free head at 4N,
// the used head at 4N + 4, the u16 count at 4N + 8 and the item area at
// 4N + 12. Integer code only.
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "track_zones/list_guard.h"

namespace link_list_steps {

using namespace ppc_ops;

// qel-fix: the title's Link and Insert add an entry whatever the list holds:
// on a full list the free head's -1 makes the new slot the word before the
// list, and a position past `count` walks off the chain's end. Here the
// free head, the count and the position are tested first (lha r11,4N(r3);
// cmpwi r11,-1; beq; lhz r10,4N+8(r3); cmpw/cmplw; bgt; cmpwi N; bge) and a
// refused call logs one error line and returns with nothing written. Link
// tests its position sign-extended from 16 bits, Insert its 32-bit one.
inline bool Refused(PPCContext& ctx, uint8_t* base, uint32_t capacity, int64_t position, track_zones::ListCall call) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r3 + 4 * capacity));
    track_zones::ListRefusal why = track_zones::ListRefusal::kNone;
    if (S32(ctx.r11) == -1) {
        why = track_zones::ListRefusal::kFull;
    } else {
        ctx.r10 = PPC_LOAD_U16(ctx.r3 + 4 * capacity + 8);
        if (position < 0 || position > static_cast<int64_t>(ctx.r10) || position >= static_cast<int64_t>(capacity))
            why = track_zones::ListRefusal::kPastCount;
    }
    if (why == track_zones::ListRefusal::kNone) return false;
    track_zones::ReportRefusedLink(base, call, why, U32(ctx.r3), capacity, position);
    return true;
}

// The body every Link shares (r3 list, r4 position); r3 is left as it came.
inline void LinkBody(PPCContext& ctx, uint8_t* base, uint32_t capacity, track_zones::ListCall call) {
    if (Refused(ctx, base, capacity, static_cast<int16_t>(ctx.r4), call)) return;
    const uint32_t free_head = 4 * capacity, used_head = 4 * capacity + 4, count = 4 * capacity + 8;
    // Step 1: p (r11), the entry the new one follows; the used head for
    // position 0.
    ctx.r11 = ctx.r3 + used_head;                          // addi r11,r3,4N+4
    ctx.r10 = SignHalf(ctx.r4);                            // extsh. r10,r4
    if (S32(ctx.r10) != 0) {
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r3 + used_head)); // lha r9,4N+4(r3)
        ctx.r11 = Rlwinm(ctx.r9, 2, 0, 29) + ctx.r3;       // rlwinm r11,r9,2,0,29; add r11,r11,r3
        ctx.r10 = ctx.r10 - 1;                             // addi r10,r10,-1
        while (S32(ctx.r10) > 0) {                         // cmpwi cr6,r10,0; ble cr6
            ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + 0));  // lha r9,0(r11)
            ctx.r11 = Rlwinm(ctx.r9, 2, 0, 29) + ctx.r3;   // rlwinm r11,r9,2,0,29; add r11,r11,r3
            ctx.r10 = ctx.r10 - 1;
        }
    }
    // Step 2: the first free slot f (r10) leaves the free chain.
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r3 + free_head));  // lha r10,4N(r3)
    ctx.r9 = Rlwinm(ctx.r10, 2, 0, 29) + ctx.r3;           // rlwinm r9,r10,2,0,29; add r9,r9,r3
    ctx.r8 = PPC_LOAD_U16(ctx.r9 + 0);                     // lhz r8,0(r9)
    PPC_STORE_U16(ctx.r3 + free_head, ctx.r8);             // sth r8,4N(r3)
    // Step 3: f goes in after p.
    ctx.r8 = PPC_LOAD_U16(ctx.r11 + 0);                    // lhz r8,0(r11)
    PPC_STORE_U16(ctx.r9 + 0, ctx.r8);                     // sth r8,0(r9)
    PPC_STORE_U16(ctx.r11 + 0, ctx.r10);                   // sth r10,0(r11)
    // Step 4: one more entry.
    ctx.r8 = PPC_LOAD_U16(ctx.r3 + count);                 // lhz r8,4N+8(r3)
    ctx.r8 = ctx.r8 + 1;                                   // addi r8,r8,1
    PPC_STORE_U16(ctx.r3 + count, ctx.r8);                 // sth r8,4N+8(r3)
}

// Insert's frame: 112 bytes, r29 to r31 saved at its top.
inline constexpr uint32_t kInsertFrame = 112;

// The body the Inserts of a 4-byte item share (r3 list, r4 address of the u32 value, r5
// position), calling `link` (with lr set to `return_address`).
inline void InsertBody(PPCContext& ctx, uint8_t* base, uint32_t capacity, track_zones::ListCall call, PPCFunc* link,
                       uint32_t return_address) {
    guest_frames::Open(ctx, base, kInsertFrame, 3);
    ctx.r30 = PPC_LOAD_U32(ctx.r4 + 0);                    // lwz r30,0(r4): the value
    ctx.r31 = ctx.r3;                                      // mr r31,r3: the list
    ctx.r29 = ctx.r5;                                      // mr r29,r5: the position
    if (Refused(ctx, base, capacity, static_cast<int64_t>(U32(ctx.r29)), call)) {
        guest_frames::Close(ctx, base, kInsertFrame, 3);
        return;
    }
    ctx.r4 = ctx.r29;                                      // mr r4,r29
    ctx.lr = return_address;
    link(ctx, base);                                       // bl Link
    // e (r11): the first entry, then `position` more along next.
    const uint32_t used_head = 4 * capacity + 4, items = 4 * capacity + 12;
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + used_head)); // lha r11,4N+4(r31)
    ctx.r10 = U32(ctx.r29);                                // clrldi r10,r29,32
    while (U32(ctx.r10) != 0) {                            // cmplwi cr6,r10,0; beq cr6
        ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29) + ctx.r31;      // rlwinm r9,r11,2,0,29; add r9,r9,r31
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r9 + 0));      // lha r11,0(r9)
        ctx.r10 = ctx.r10 - 1;
    }
    ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29) + ctx.r31;          // rlwinm r9,r11,2,0,29; add r9,r9,r31
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r9 + 2));           // lha r8,2(r9): its item
    ctx.r8 = Rlwinm(ctx.r8, 2, 0, 29) + ctx.r31;           // rlwinm r8,r8,2,0,29; add r8,r8,r31
    PPC_STORE_U32(ctx.r8 + items, ctx.r30);                // stw r30,4N+12(r8)
    guest_frames::Close(ctx, base, kInsertFrame, 3);
}

}  // namespace link_list_steps
