// How the game core's translations reach other guest code: a virtual call goes
// through the table at word +0 of the object (slot n at table + 4n); a frame
// is r1 lowered with the caller's r1 stored as the back-chain word.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"
#include "guest/indirect_call.h"
#include "kivo/ppc_context.h"

namespace game_core {

inline uint32_t SlotTarget(uint8_t* base, uint32_t object, uint32_t slot) {
    const uint32_t table = guest::load_be<uint32_t>(base, object);
    return guest::load_be<uint32_t>(base, table + 4 * slot);
}

// r3 = the object; the caller has set the other argument registers.
inline void CallSlot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint32_t return_address) {
    const uint32_t target = SlotTarget(base, object, slot);
    ctx.r3 = object;
    ctx.ctr = target;
    ctx.lr = return_address;
    guest::CallIndirect(ctx, base, target);
}

inline uint32_t PushFrame(PPCContext& ctx, uint8_t* base, uint32_t size) {
    const uint32_t caller = static_cast<uint32_t>(ctx.r1);
    const uint32_t frame = caller - size;
    guest::store_be<uint32_t>(base, frame, caller);
    ctx.r1 = frame;
    return frame;
}

inline void PopFrame(PPCContext& ctx, uint8_t* base) {
    ctx.r1 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1));
}

// A frame that also keeps the caller's link register, both put back by PopSaved.
struct SavedFrame {
    uint32_t caller_r1;
    uint64_t lr;
};

inline SavedFrame PushSaved(PPCContext& ctx, uint8_t* base, uint32_t size) {
    const SavedFrame frame{static_cast<uint32_t>(ctx.r1), ctx.lr};
    PushFrame(ctx, base, size);
    return frame;
}

inline void PopSaved(PPCContext& ctx, const SavedFrame& frame) {
    ctx.r1 = frame.caller_r1;
    ctx.lr = frame.lr;
}

// A frame like SavedFrame that keeps the caller's whole 64-bit r1 (not its
// low word) with the link register; PopWholeSaved puts both back as they were.
struct WholeSavedFrame {
    uint64_t r1;
    uint64_t lr;
};

inline WholeSavedFrame PushWholeSaved(PPCContext& ctx, uint8_t* base, uint32_t size) {
    const WholeSavedFrame frame{ctx.r1, ctx.lr};
    PushFrame(ctx, base, size);
    return frame;
}

inline void PopWholeSaved(PPCContext& ctx, const WholeSavedFrame& frame) {
    ctx.r1 = frame.r1;
    ctx.lr = frame.lr;
}

// A direct call of a translated function returning to return_address; the
// caller has set the argument registers.
inline void Call(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t return_address) {
    ctx.lr = return_address;
    callee(ctx, base);
}

// A direct call made at the call site `site`: it returns to the word after it.
inline void CallFrom(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t site) {
    ctx.lr = site + 4;
    callee(ctx, base);
}

inline uint32_t R3(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.r3); }
inline uint64_t SignExtended(int32_t value) { return static_cast<uint64_t>(static_cast<int64_t>(value)); }

// The title's register saves: r<first> to r31 as doublewords just below r1,
// r31 at r1 - top, r30 at r1 - top - 8 and so on down, as a prologue's std
// instructions (or the save routine it branches to) leave them.
inline constexpr uint64_t PPCContext::*kSavedGprs[] = {
    &PPCContext::r14, &PPCContext::r15, &PPCContext::r16, &PPCContext::r17, &PPCContext::r18, &PPCContext::r19,
    &PPCContext::r20, &PPCContext::r21, &PPCContext::r22, &PPCContext::r23, &PPCContext::r24, &PPCContext::r25,
    &PPCContext::r26, &PPCContext::r27, &PPCContext::r28, &PPCContext::r29, &PPCContext::r30, &PPCContext::r31};

inline void SaveGprs(PPCContext& ctx, uint8_t* base, int first, uint32_t top = 8) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    for (int r = first; r <= 31; ++r) guest::store_be<uint64_t>(base, sp - top - 8 * (31 - r), ctx.*kSavedGprs[r - 14]);
}

inline void RestoreGprs(PPCContext& ctx, uint8_t* base, int first, uint32_t top = 8) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    for (int r = first; r <= 31; ++r) ctx.*kSavedGprs[r - 14] = guest::load_be<uint64_t>(base, sp - top - 8 * (31 - r));
}

}  // namespace game_core
