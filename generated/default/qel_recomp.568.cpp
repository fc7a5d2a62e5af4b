// Translated functions without a guest address (ai_others_guest.h): what a
// driver keeps about another car, updated from one comparison.
// AiOther::UpdateFlags (the relation history), AiOther::Update (gap, rate,
// overlap, contact time), AiOther::Mirror (the other driver's view of the
// same comparison, negated by sign bits) and AiOther::UpdateTimer (the pass
// timer of a shared lane). Leaves but Mirror; K words that are only copied
// move by lwz/stw. Each clears the flush bits on entry, as the natives run.
#include <bit>

#include "ai_drivers/others.h"
#include "ai_others_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"

using namespace ppc_ops;

namespace {

// The record's offsets.
constexpr int32_t kGap = 0, kClosingRate = 4, kGapStep = 8, kOtherSpeed = 16, kContactTime = 20, kRelation = 24,
                  kPassTimer = 30, kBothMarked = 32, kByte33 = 33, kRelationFlags = 34;

// Words of the constant page at 0x82000000 (lis r11,-32256) and, for the
// trusted gaps' lower end 0x82008E38, lis r10,-32255.
constexpr int32_t kKZero = 0x0A34, kKNoContact = 0x1BE0, kKHalf = 0x1BE4, kKFarGap = 0x27A4, kKContactStep = 0x2A3C,
                  kKCloseBehind = 0x0D44;
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kKLeastGap = -29128;
// lis r10,-32660; addi r10,r10,23344: the car inputs' words at 0x826C5B30.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kCarInputsLow = 23344;

constexpr int32_t kContactLimit = 10000;

// fctiwz f0,f0 and the word moved to r10 through the register file.
void TruncateToR10(PPCContext& __restrict ctx) {
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r10 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));
}

}  // namespace

namespace ai_guest {

// AiOther::UpdateFlags(r3 record): bits 0x2 and 0x4 cleared; relation 3 sets
// 0x8 and turns 0x10 into 0x4, relation 1 sets 0x10 and turns 0x8 into 0x2.
void AiOther_UpdateFlags(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U16(ctx.r3 + kRelationFlags);
    ctx.r10 = Rlwinm(ctx.r11, 0, 31, 28);  // the two passing bits off
    ctx.r9 = PPC_LOAD_U16(ctx.r3 + kRelation);
    if (U32(ctx.r9) == 3) {
        ctx.r10 = ctx.r10 | 0x8;
        ctx.r8 = ctx.r11 & 0x10;  // andi.
        if (U32(ctx.r8) != 0) {
            ctx.r10 = Rlwinm(ctx.r10, 0, 28, 26);
            ctx.r10 = ctx.r10 | 0x4;
        }
    } else if (U32(ctx.r9) == 1) {
        ctx.r10 = ctx.r10 | 0x10;
        ctx.r8 = ctx.r11 & 0x8;
        if (U32(ctx.r8) != 0) {
            ctx.r10 = Rlwinm(ctx.r10, 0, 29, 27);
            ctx.r10 = ctx.r10 | 0x2;
        }
    }
    PPC_STORE_U16(ctx.r3 + kRelationFlags, static_cast<uint16_t>(ctx.r10));
}

// AiOther::Update(r3 record, r4 address of the gap, r5 address of the
// overlap): ends in b AiOther::UpdateFlags.
void AiOther_Update(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r3 + kGap);  // the last gap
    ctx.f13 = Lfs(base, ctx.r4 + 0);    // the new one
    ctx.r10 = kConstantsHigh2;
    ctx.f12 = Lfs(base, ctx.r10 + kKLeastGap);
    bool trusted = !(ctx.f0 < ctx.f12);
    if (trusted) {
        ctx.f12 = Lfs(base, ctx.r11 + kKFarGap);
        trusted = !(ctx.f0 > ctx.f12);
    }
    if (!trusted) {
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKZero);
        PPC_STORE_U32(ctx.r3 + kClosingRate, ctx.r10);
        ctx.r9 = 0;
        PPC_STORE_U16(ctx.r3 + kRelation, static_cast<uint16_t>(ctx.r9));
        PPC_STORE_U32(ctx.r3 + kGapStep, ctx.r10);
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKNoContact);
        PPC_STORE_U32(ctx.r3 + kContactTime, ctx.r10);
    } else {
        ctx.f0 = Fsubs(ctx.f13, ctx.f0);  // the step
        ctx.f12 = Lfs(base, ctx.r3 + kGapStep);
        ctx.f12 = Fadds(ctx.f0, ctx.f12);
        ctx.f11 = Lfs(base, ctx.r11 + kKHalf);
        ctx.f12 = Fmuls(ctx.f12, ctx.f11);  // the closing rate
        Stfs(base, ctx.r3 + kClosingRate, ctx.f12);
        Stfs(base, ctx.r3 + kGapStep, ctx.f0);
        ctx.f11 = Lfs(base, ctx.r5 + 0);  // the overlap
        ctx.f10 = Lfs(base, ctx.r11 + kKZero);
        ctx.f0 = Fadds(ctx.f13, ctx.f11);
        bool clear = ctx.f0 < ctx.f10;  // ahead and clear
        if (!clear) {
            ctx.f0 = Fsubs(ctx.f13, ctx.f11);
            clear = ctx.f0 > ctx.f10;  // behind and clear
        }
        if (!clear) {
            ctx.r10 = 2;
            PPC_STORE_U16(ctx.r3 + kRelation, static_cast<uint16_t>(ctx.r10));
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKZero);
            PPC_STORE_U32(ctx.r3 + kContactTime, ctx.r10);
        } else {
            ctx.f9 = Fmuls(ctx.f0, ctx.f12);
            bool meets = false;
            if (ctx.f10 > ctx.f9) {
                ctx.f0 = Fdivs(ctx.f0, ctx.f12);
                ctx.f0 = Fneg(ctx.f0);
                TruncateToR10(ctx);
                ctx.r10 = SignWord(ctx.r10);  // extsw
                meets = S32(ctx.r10) < kContactLimit;
            }
            if (meets) {
                ctx.f0 = std::bit_cast<double>(ctx.r10);
                ctx.f0 = Frsp(Fcfid(ctx.f0));
                ctx.f9 = Lfs(base, ctx.r11 + kKContactStep);
                ctx.f0 = Fmuls(ctx.f0, ctx.f9);
                Stfs(base, ctx.r3 + kContactTime, ctx.f0);
            } else {
                ctx.r10 = PPC_LOAD_U32(ctx.r11 + kKNoContact);
                PPC_STORE_U32(ctx.r3 + kContactTime, ctx.r10);
            }
            ctx.r10 = ctx.f13 > ctx.f10 ? 3 : 1;
            PPC_STORE_U16(ctx.r3 + kRelation, static_cast<uint16_t>(ctx.r10));
        }
    }
    Stfs(base, ctx.r3 + kGap, ctx.f13);
    AiOther_UpdateFlags(ctx, base);  // b
}

// AiOther::Mirror(r3 destination, r4 source, r5 address of the source
// driver's speed): the three gap words with their sign bits flipped (xoris),
// the contact time and the two bytes copied, the relation turned round.
void AiOther_Mirror(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    using ai_drivers::others_frames::kMirror;
    using ai_drivers::others_frames::kMirrorSaved;
    guest_frames::Open(ctx, base, kMirror, kMirrorSaved / 8);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r5;
    for (const int32_t field : {kGap, kClosingRate, kGapStep}) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + field);
        ctx.r11 = ctx.r11 ^ 0x80000000u;  // xoris r11,r11,32768
        PPC_STORE_U32(ctx.r31 + field, ctx.r11);
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + kContactTime);
    PPC_STORE_U32(ctx.r31 + kContactTime, ctx.r11);
    ctx.r11 = PPC_LOAD_U8(ctx.r4 + kBothMarked);
    PPC_STORE_U8(ctx.r31 + kBothMarked, static_cast<uint8_t>(ctx.r11));
    ctx.r11 = PPC_LOAD_U8(ctx.r4 + kByte33);
    PPC_STORE_U8(ctx.r31 + kByte33, static_cast<uint8_t>(ctx.r11));
    ctx.r11 = PPC_LOAD_U16(ctx.r4 + kRelation);
    if (U32(ctx.r11) == 1) {
        ctx.r11 = 3;
    } else if (U32(ctx.r11) == 3) {
        ctx.r11 = 1;
    }
    PPC_STORE_U16(ctx.r31 + kRelation, static_cast<uint16_t>(ctx.r11));
    ctx.r3 = ctx.r31;
    ctx.lr = ai_drivers::others_returns::kMirrorUpdateFlags;
    AiOther_UpdateFlags(ctx, base);
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + 0);
    PPC_STORE_U32(ctx.r31 + kOtherSpeed, ctx.r11);
    guest_frames::Close(ctx, base, kMirror, kMirrorSaved / 8);
}

// AiOther::UpdateTimer(r3 record, r4 address of the other car's slot, r5
// address of the overlap).
void AiOther_UpdateTimer(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U16(ctx.r3 + kPassTimer);
    // qel-fix: the title's addi r11,r11,-1 ran on every call, so the 32,769th
    // decrement from 0 left 0x7FFF, a running timer for 32,767 more
    // comparisons; cmplwi r11,32768; beq keeps it at 0x8000, after the wrap
    // from 0 to 0xFFFF and every value before.
    if (U32(ctx.r11) != 0x8000u) {
        ctx.r11 = ctx.r11 - 1;
        PPC_STORE_U16(ctx.r3 + kPassTimer, static_cast<uint16_t>(ctx.r11));
    }
    ctx.f0 = Lfs(base, ctx.r3 + kGap);
    ctx.r10 = kConstantsHigh;
    ctx.f13 = Lfs(base, ctx.r10 + kKCloseBehind);
    if (!(ctx.f0 < ctx.f13)) return;
    ctx.f13 = Lfs(base, ctx.r5 + 0);
    if (!(ctx.f13 < ctx.f0)) return;
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + 0);
    ctx.r11 = Rlwinm(ctx.r11, 2, 22, 29);  // (slot & 0xFF) x 4
    ctx.r10 = kGlobalsHigh + kCarInputsLow;
    ctx.r11 = PPC_LOAD_U32(ctx.r10 + ctx.r11);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + 0);
    ctx.r11 = Rlwinm(ctx.r11, 0, 14, 14);  // rlwinm. the pass signal 0x20000
    if (U32(ctx.r11) == 0) return;
    ctx.r11 = ai_drivers::kPassTimerStart;
    PPC_STORE_U16(ctx.r3 + kPassTimer, static_cast<uint16_t>(ctx.r11));
}

}  // namespace ai_guest
