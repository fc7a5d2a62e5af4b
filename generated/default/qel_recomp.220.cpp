// Translated functions: the EDRAM allocator (sub_822B5C90 Edram::NextRun,
// sub_822B5D70 Edram::Mark, sub_822B5EF8 Edram::Alloc, sub_822B5EA8
// Edram::Free) over the allocation record whose address the global word
// 0x82953E20 holds: a critical section (+0), the free units (+28), a 192-word
// bitmap read from each word's most significant bit (+32), and the end
// marker 0x55555555 (+800). Alloc and Free take the record's critical section
// through the kernel's enter and leave entries.
#include "qel_pch.h"

#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

constexpr uint32_t kMapWord = 0x82953E20u;
constexpr uint32_t kRecordSize = 804;
constexpr uint32_t kRecordAttributes = 0x64800000u;
constexpr uint32_t kEndMarkerValue = 0x55555555u;

// Return addresses of the calls these bodies make.
constexpr uint32_t kAllocRecordReturn = 0x822B5F38u;
constexpr uint32_t kInitSectionReturn = 0x822B5F4Cu;
constexpr uint32_t kFreeSurplusReturn = 0x822B5F90u;
constexpr uint32_t kAllocEnterReturn = 0x822B5FA0u;
constexpr uint32_t kAllocNoRoomLeaveReturn = 0x822B5FB8u;
constexpr uint32_t kAllocNextRunReturn = 0x822B5FD8u;
constexpr uint32_t kAllocNoRunLeaveReturn = 0x822B6010u;
constexpr uint32_t kAllocMarkReturn = 0x822B6038u;
constexpr uint32_t kAllocLeaveReturn = 0x822B6044u;
constexpr uint32_t kFreeEnterReturn = 0x822B5ECCu;
constexpr uint32_t kFreeMarkReturn = 0x822B5EECu;
constexpr uint32_t kFreeLeaveReturn = 0x822B5EF4u;

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// mflr r12; stw r12,-8(r1); std r25-r31 below it; stwu r1,-frame(r1).
constexpr uint32_t kFrame = 0xB0;  // the saves, then the locals from +0x50
void Enter(PPCContext& ctx, uint8_t* base) {
    ctx.r12 = Low(ctx.lr);
    const uint32_t caller = Low(ctx.r1);
    PPC_STORE_U32(caller - 8, Low(ctx.r12));
    for (uint32_t n = 25; n <= 31; ++n) PPC_STORE_U64(caller - 8 * (33 - n), ctx.gpr(n));
    PPC_STORE_U32(caller - kFrame, caller);
    ctx.r1 = caller - kFrame;
}
void Leave(PPCContext& ctx, uint8_t* base) {
    ctx.r1 = Low(ctx.r1) + kFrame;
    const uint32_t caller = Low(ctx.r1);
    ctx.r12 = PPC_LOAD_U32(caller - 8);
    for (uint32_t n = 25; n <= 31; ++n) ctx.gpr(n) = PPC_LOAD_U64(caller - 8 * (33 - n));
    ctx.lr = ctx.r12;
}

void CallAt(PPCContext& ctx, uint8_t* base, PPCFunc* callee, uint32_t return_address) {
    ctx.lr = return_address;
    callee(ctx, base);
}

}  // namespace

// Edram::NextRun (0x822B5C90): r3 = record, r4 = address of the position
// word. r3 = the length of the first free run at or after the position, the
// word set to its first unit; 0, the word unchanged, when there is none.
PPC_FUNC_IMPL(__imp__sub_822B5C90) {
    ctx.r11 = PPC_LOAD_U32(ctx.r4);
    ctx.r10 = Rlwinm(ctx.r11, 27, 5, 31);           // the position's word
    if (Low(ctx.r10) >= 192) {                      // the end marker's, or past it
        ctx.r3 = 0;
        return;
    }
    ctx.r9 = Rlwinm(ctx.r10, 2, 0, 29);
    ctx.r9 = Low(ctx.r9 + ctx.r3);                  // the word's address, less 32
    ctx.r8 = PPC_LOAD_U32(ctx.r9 + 32);
    ctx.r7 = Rlwinm(ctx.r11, 0, 27, 31);            // the position within it
    ctx.r6 = ~uint64_t{0};
    ctx.r6 = Srw(ctx.r6, ctx.r7);
    ctx.r5 = Low(ctx.r6 & ~ctx.r8);                 // andc: free units from the position on
    if (Low(ctx.r5) == 0) {
        do {
            ctx.r10 = Low(ctx.r10 + 1);
            ctx.r9 = Low(ctx.r9 + 4);
            if (Low(ctx.r10) == 192) {
                ctx.r3 = 0;
                return;
            }
            ctx.r8 = PPC_LOAD_U32(ctx.r9 + 32);
        } while (Low(ctx.r8) == 0xFFFFFFFFu);
        ctx.r5 = Low(~ctx.r8);                      // nor
    }
    ctx.r5 = Cntlzw(ctx.r5);
    ctx.r12 = Rlwinm(ctx.r10, 5, 0, 26);
    ctx.r12 = Low(ctx.r12 + ctx.r5);                // the run's first unit
    ctx.r6 = ~uint64_t{0};
    ctx.r6 = Srw(ctx.r6, ctx.r5);
    ctx.r6 = Low(ctx.r6 & ctx.r8);                  // taken units after it in the same word
    if (Low(ctx.r6) != 0) {
        ctx.r6 = Cntlzw(ctx.r6);
        ctx.r7 = Rlwinm(ctx.r10, 5, 0, 26);
        ctx.r7 = Low(ctx.r7 + ctx.r6);
    } else {
        ctx.r7 = 6144;
        for (;;) {
            ctx.r10 = Low(ctx.r10 + 1);
            ctx.r9 = Low(ctx.r9 + 4);
            if (Low(ctx.r10) == 192) break;
            ctx.r8 = PPC_LOAD_U32(ctx.r9 + 32);
            if (Low(ctx.r8) != 0) {
                ctx.r6 = Cntlzw(ctx.r8);
                ctx.r7 = Rlwinm(ctx.r10, 5, 0, 26);
                ctx.r7 = Low(ctx.r7 + ctx.r6);
                break;
            }
        }
    }
    PPC_STORE_U32(ctx.r4, Low(ctx.r12));
    ctx.r3 = Low(ctx.r7 - ctx.r12);
}

// Edram::Mark (0x822B5D70): r3 = record, r4 = first unit, r5 = the unit after
// the last, r6 = 1 to take the units, 0 to free them.
PPC_FUNC_IMPL(__imp__sub_822B5D70) {
    ctx.r11 = Rlwinm(ctx.r4, 27, 5, 31);            // first word
    ctx.r10 = Rlwinm(ctx.r5, 27, 5, 31);            // last word
    ctx.r9 = Rlwinm(ctx.r4, 0, 27, 31);             // s
    ctx.r8 = Rlwinm(ctx.r5, 0, 27, 31);             // e
    ctx.r7 = ~uint64_t{0};
    ctx.r12 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r12 = Low(ctx.r12 + ctx.r3);                // first word's address, less 32
    const bool taken = Low(ctx.r6) != 0;
    if (Low(ctx.r11) == Low(ctx.r10)) {
        ctx.r5 = Srw(ctx.r7, ctx.r8);
        ctx.r5 = Low(~ctx.r5);
        ctx.r5 = Slw(ctx.r5, ctx.r9);
        ctx.r5 = Srw(ctx.r5, ctx.r9);               // the bits from s up to e
        ctx.r4 = PPC_LOAD_U32(ctx.r12 + 32);
        ctx.r4 = taken ? Low(ctx.r4 | ctx.r5) : Low(ctx.r4 & ~ctx.r5);
        PPC_STORE_U32(ctx.r12 + 32, Low(ctx.r4));
        return;
    }
    ctx.r5 = Srw(ctx.r7, ctx.r9);                   // the first word from s on
    ctx.r4 = PPC_LOAD_U32(ctx.r12 + 32);
    ctx.r4 = taken ? Low(ctx.r4 | ctx.r5) : Low(ctx.r4 & ~ctx.r5);
    PPC_STORE_U32(ctx.r12 + 32, Low(ctx.r4));
    ctx.r4 = taken ? Low(ctx.r7) : 0;
    ctx.r11 = Low(ctx.r11 + 1);
    ctx.r12 = Low(ctx.r12 + 4);
    while (Low(ctx.r11) < Low(ctx.r10)) {           // the words between
        PPC_STORE_U32(ctx.r12 + 32, Low(ctx.r4));
        ctx.r11 = Low(ctx.r11 + 1);
        ctx.r12 = Low(ctx.r12 + 4);
    }
    if (Low(ctx.r8) == 0) return;                   // the range ends on a word boundary
    ctx.r5 = Srw(ctx.r7, ctx.r8);
    ctx.r5 = Low(~ctx.r5);                          // the last word up to e
    ctx.r4 = PPC_LOAD_U32(ctx.r12 + 32);
    ctx.r4 = taken ? Low(ctx.r4 | ctx.r5) : Low(ctx.r4 & ~ctx.r5);
    PPC_STORE_U32(ctx.r12 + 32, Low(ctx.r4));
}

// Edram::Alloc (0x822B5EF8): r3 = units, r4 = address of the word that gets
// the first unit taken. r3 = 1 when a range was taken; 0 when the record
// could not be made or no free run holds the units (the word then unwritten).
PPC_FUNC_IMPL(__imp__sub_822B5EF8) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r11 = kMapWord;
    ctx.r28 = PPC_LOAD_U32(ctx.r11);
    if (Low(ctx.r28) == 0) {
        // The record: a zero-filled header block, its lock, its counts.
        ctx.r3 = kRecordSize;
        ctx.r4 = kRecordAttributes;
        CallAt(ctx, base, &sub_822976F8, kAllocRecordReturn);
        ctx.r29 = Low(ctx.r3);
        if (Low(ctx.r29) == 0) {
            ctx.r3 = 0;
            Leave(ctx, base);
            return;
        }
        ctx.r3 = ctx.r29;
        CallAt(ctx, base, &sub_8258E548, kInitSectionReturn);
        ctx.r10 = 6144;
        PPC_STORE_U32(ctx.r29 + 28, Low(ctx.r10));
        ctx.r10 = kEndMarkerValue;
        PPC_STORE_U32(ctx.r29 + 800, Low(ctx.r10));
        ctx.r11 = kMapWord;
        for (;;) {                                  // lwarx / stwcx. from 0
            ctx.r10 = guest::LoadReserved<uint32_t>(ctx, base, Low(ctx.r11));
            if (Low(ctx.r10) != 0) break;
            if (guest::StoreConditional<uint32_t>(ctx, base, Low(ctx.r11), Low(ctx.r29))) break;
        }
        if (Low(ctx.r10) != 0) {                    // another thread's record came first
            ctx.r28 = Low(ctx.r10);
            ctx.r3 = ctx.r29;
            ctx.r4 = kRecordAttributes;
            CallAt(ctx, base, &sub_82297790, kFreeSurplusReturn);
        } else {
            ctx.r28 = ctx.r29;
        }
    }
    ctx.r3 = ctx.r28;
    CallAt(ctx, base, &sub_825A6D28, kAllocEnterReturn);
    ctx.r11 = PPC_LOAD_U32(ctx.r28 + 28);
    if (Low(ctx.r11) < Low(ctx.r31)) {
        ctx.r3 = ctx.r28;
        CallAt(ctx, base, &sub_8258E578, kAllocNoRoomLeaveReturn);
        ctx.r3 = 0;
        Leave(ctx, base);
        return;
    }
    // The best fit: the smallest run that holds the units, the first of equals.
    ctx.r27 = 0;                                    // the best start
    ctx.r26 = 0xFFFFFFFFu;                          // the best length
    ctx.r25 = Low(ctx.r1 + 0x50);                   // the position word
    ctx.r10 = 0;
    PPC_STORE_U32(ctx.r25, Low(ctx.r10));
    for (;;) {
        ctx.r3 = ctx.r28;
        ctx.r4 = ctx.r25;
        CallAt(ctx, base, &sub_822B5C90, kAllocNextRunReturn);
        if (Low(ctx.r3) == 0) break;
        ctx.r11 = PPC_LOAD_U32(ctx.r25);
        if (Low(ctx.r31) <= Low(ctx.r3) && Low(ctx.r3) < Low(ctx.r26)) {
            ctx.r26 = Low(ctx.r3);
            ctx.r27 = ctx.r11;
        }
        ctx.r11 = Low(ctx.r11 + ctx.r3);
        PPC_STORE_U32(ctx.r25, Low(ctx.r11));
    }
    if (Low(ctx.r26) == 0xFFFFFFFFu) {
        ctx.r3 = ctx.r28;
        CallAt(ctx, base, &sub_8258E578, kAllocNoRunLeaveReturn);
        ctx.r3 = 0;
        Leave(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r28 + 28);
    ctx.r11 = Low(ctx.r11 - ctx.r31);
    PPC_STORE_U32(ctx.r28 + 28, Low(ctx.r11));
    ctx.r3 = ctx.r28;
    ctx.r4 = ctx.r27;
    ctx.r5 = Low(ctx.r27 + ctx.r31);
    ctx.r6 = 1;
    CallAt(ctx, base, &sub_822B5D70, kAllocMarkReturn);
    PPC_STORE_U32(ctx.r30, Low(ctx.r27));
    ctx.r3 = ctx.r28;
    CallAt(ctx, base, &sub_8258E578, kAllocLeaveReturn);
    ctx.r3 = 1;
    Leave(ctx, base);
}

// Edram::Free (0x822B5EA8): r3 = first unit, r4 = units. The record is
// taken to exist (a range was taken before).
PPC_FUNC_IMPL(__imp__sub_822B5EA8) {
    Enter(ctx, base);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r4);
    ctx.r11 = kMapWord;
    ctx.r29 = PPC_LOAD_U32(ctx.r11);
    ctx.r3 = ctx.r29;
    CallAt(ctx, base, &sub_825A6D28, kFreeEnterReturn);
    ctx.r11 = PPC_LOAD_U32(ctx.r29 + 28);
    ctx.r11 = Low(ctx.r11 + ctx.r30);
    PPC_STORE_U32(ctx.r29 + 28, Low(ctx.r11));
    ctx.r3 = ctx.r29;
    ctx.r4 = ctx.r31;
    ctx.r5 = Low(ctx.r31 + ctx.r30);
    ctx.r6 = 0;
    CallAt(ctx, base, &sub_822B5D70, kFreeMarkReturn);
    ctx.r3 = ctx.r29;
    CallAt(ctx, base, &sub_8258E578, kFreeLeaveReturn);
    Leave(ctx, base);
}
