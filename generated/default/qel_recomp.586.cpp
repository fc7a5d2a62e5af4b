// Translated functions: AiPath::DropPassed, which drops the head entries the
// car has left (at most five a tick), resets a lost path and re-projects the
// car onto the new head, and AiPath::DropPassedSections, which keeps the
// path's section list in step with the car. Host functions of the translated
// AI code (ai_drop_guest.h). Each clears the flush bits on entry, as the
// natives run.
#include "qel_pch.h"

#include "ai_corners_guest.h"
#include "ai_drivers/drop.h"
#include "ai_drivers/resets.h"
#include "ai_drivers_guest.h"
#include "ai_drop_guest.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace df = ai_drivers::drop_frames;
namespace dr = ai_drivers::drop_returns;

// lis r10,-32256: the constant page at 0x82000000.
constexpr uint64_t kConstantPage = 0xFFFFFFFF82000000ull;
constexpr int32_t kKZero = 0x0A34, kKOne = 0x0A30;

constexpr int32_t kOwner = 0, kRing = 16, kEntryCount = 5136, kHeadIndex = 5138, kSectionCount = 5144,
                  kSections = 5146, kRingEntries = 80, kSectionSlots = 8;
constexpr int32_t kRouteSection = 4;
// The entry's fields, from its ring slot (+16 of the slot's offset).
constexpr int32_t kPoint = kRing + 0, kEntryFactor = kRing + 12, kSection = kRing + 16, kEntryLane = kRing + 20,
                  kLineOffset = kRing + 24, kLaneOffset = kRing + 48, kSliceRecord = kRing + 52;
// The slice's fields.
constexpr int32_t kCentreX = 0, kCentreY = 4, kCentreZ = 8, kAcrossX = 36, kAcrossZ = 40;

// r11 = the path (r31) plus the ring offset of the head slot: lha; divw;
// mulli; subf; rlwinm.
void HeadSlot(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kHeadIndex));
    ctx.r10 = SignWord(static_cast<uint32_t>(S32(ctx.r11) / kRingEntries));
    ctx.r10 = ctx.r10 * kRingEntries;
    ctx.r11 = ctx.r11 - ctx.r10;
    ctx.r11 = Rlwinm(ctx.r11, 6, 0, 25);
    ctx.r11 = ctx.r11 + ctx.r31;
}

// AiPath::LeftEntry(r31 path, r30 point, the head entry).
void LeftHead(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    HeadSlot(ctx, base);
    ctx.r5 = ctx.r11 + kRing;
    ctx.r4 = ctx.r30;
    ctx.r3 = ctx.r31;
    ctx.lr = return_address;
    ai_guest::AiPath_LeftEntry(ctx, base);
}

}  // namespace

namespace ai_guest {

// AiPath::DropPassed(r3 path, r4 point): r31 path, r30 point, r29 the entry
// count on entry, r28 the drops; the dropped count at r1 + 80. r3 = the
// caller's r3 when it returns before the first test or after the projection,
// 0 when LeftEntry last answered 0 with nothing left to move, else what
// AiPath::Reset leaves.
void AiPath_DropPassed(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = df::kDropPassed;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r11 = ~0ull;  // li r11,-1
    PPC_STORE_U32(ctx.r1 + df::kDroppedWord, ctx.r11);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kHeadIndex));
    if (S32(ctx.r11) < 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r29 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
    if (S32(ctx.r29) <= 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    LeftHead(ctx, base, dr::kDropFirstLeft);
    if (U32(ctx.r3) == 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    ctx.r28 = 0;
    for (;;) {
        // The head entry back to its initial values (+56 to +63 kept).
        HeadSlot(ctx, base);
        ctx.r10 = kConstantPage;
        ctx.r9 = PPC_LOAD_U32(ctx.r10 + kKZero);
        ctx.r8 = PPC_LOAD_U32(ctx.r10 + kKOne);
        ctx.r7 = ~0ull;
        ctx.r6 = 0;
        PPC_STORE_U32(ctx.r11 + kPoint + 0, ctx.r9);
        PPC_STORE_U32(ctx.r11 + kPoint + 4, ctx.r9);
        PPC_STORE_U32(ctx.r11 + kPoint + 8, ctx.r9);
        PPC_STORE_U32(ctx.r11 + kEntryFactor, ctx.r8);
        PPC_STORE_U32(ctx.r11 + kSection, ctx.r7);
        PPC_STORE_U32(ctx.r11 + kEntryLane, ctx.r7);
        for (int32_t field = kLineOffset; field <= kLaneOffset; field += 4) PPC_STORE_U32(ctx.r11 + field, ctx.r9);
        PPC_STORE_U32(ctx.r11 + kSliceRecord, ctx.r6);
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
        ctx.r11 = ctx.r11 - 1;
        PPC_STORE_U16(ctx.r31 + kEntryCount, ctx.r11);
        ctx.r11 = SignHalf(ctx.r11);  // extsh.
        if (S32(ctx.r11) <= 0) break;
        ctx.r28 = ctx.r28 + 1;
        if (S32(ctx.r28) == 6) break;
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kHeadIndex));
        ctx.r11 = ctx.r11 + 1;
        ctx.r10 = SignWord(static_cast<uint32_t>(S32(ctx.r11) / kRingEntries));
        ctx.r10 = ctx.r10 * kRingEntries;
        ctx.r11 = ctx.r11 - ctx.r10;
        PPC_STORE_U16(ctx.r31 + kHeadIndex, ctx.r11);
        LeftHead(ctx, base, dr::kDropNextLeft);
        if (U32(ctx.r3) == 0) {
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
            if (S32(ctx.r11) <= 0) {
                guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
                return;
            }
            ctx.r11 = ctx.r29 - ctx.r11;
            PPC_STORE_U16(ctx.r1 + df::kDroppedWord, ctx.r11);
            ctx.r4 = ctx.r1 + df::kDroppedWord;
            ctx.r3 = ctx.r31;
            ctx.lr = dr::kDropAdvanceCorners;
            AiPath_AdvanceCorners(ctx, base);
            ctx.r3 = ctx.r31;
            ctx.lr = dr::kDropSections;
            AiPath_DropPassedSections(ctx, base);
            // The car across the new head's slice: c, then the point.
            HeadSlot(ctx, base);
            ctx.r10 = PPC_LOAD_U32(ctx.r11 + kSliceRecord);
            ctx.f0 = Lfs(base, ctx.r30 + 0);
            ctx.f13 = Lfs(base, ctx.r10 + kCentreX);
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);
            ctx.f12 = Lfs(base, ctx.r30 + 8);
            ctx.f11 = Lfs(base, ctx.r10 + kCentreZ);
            ctx.f12 = Fsubs(ctx.f12, ctx.f11);
            ctx.f10 = Lfs(base, ctx.r10 + kAcrossX);
            ctx.f9 = Lfs(base, ctx.r10 + kAcrossZ);
            ctx.f8 = Fmuls(ctx.f10, ctx.f0);
            ctx.f8 = Fmadds(ctx.f12, ctx.f9, ctx.f8);
            Stfs(base, ctx.r11 + kLineOffset, ctx.f8);
            ctx.f7 = Fmadds(ctx.f10, ctx.f8, ctx.f13);
            Stfs(base, ctx.r11 + kPoint + 0, ctx.f7);
            ctx.r9 = PPC_LOAD_U32(ctx.r10 + kCentreY);
            PPC_STORE_U32(ctx.r11 + kPoint + 4, ctx.r9);
            ctx.f7 = Fmadds(ctx.f9, ctx.f8, ctx.f11);
            Stfs(base, ctx.r11 + kPoint + 8, ctx.f7);
            guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
            return;
        }
    }
    // Every entry dropped, or the sixth drop of this call: b AiPath::Reset.
    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
    AiPath_Reset(ctx, base);
}

// AiPath::DropPassedSections(r3 path): a leaf; r3 kept. r11 the car's
// section, r10 the count n, r8 the slot m, r7 its address, r6 n - m, r5 and
// r4 the destination and source of the move.
void AiPath_DropPassedSections(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kOwner);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r11 + kRouteSection));
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r3 + kSectionCount));
    if (S32(ctx.r10) <= 0) return;
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r3 + kSections));
    if (S32(ctx.r9) == S32(ctx.r11)) return;
    if (S32(ctx.r10) > 1) {
        ctx.r8 = 1;
        ctx.r7 = ctx.r3 + kSections + 2;
        do {
            ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r7));
            if (S32(ctx.r9) == S32(ctx.r11)) {
                ctx.r6 = ctx.r10 - ctx.r8;
                ctx.r5 = ctx.r3 + kSections;
                ctx.r4 = ctx.r7;
                ctx.ctr = ctx.r6;
                do {
                    ctx.r9 = PPC_LOAD_U16(ctx.r4);
                    PPC_STORE_U16(ctx.r5, ctx.r9);
                    ctx.r4 = ctx.r4 + 2;
                    ctx.r5 = ctx.r5 + 2;
                    ctx.ctr = ctx.ctr - 1;
                } while (U32(ctx.ctr) != 0);
                ctx.r9 = ~0ull;
                for (ctx.r8 = ctx.r6; S32(ctx.r8) < kSectionSlots; ctx.r8 = ctx.r8 + 1) {
                    PPC_STORE_U16(ctx.r5, ctx.r9);
                    ctx.r5 = ctx.r5 + 2;
                }
                PPC_STORE_U16(ctx.r3 + kSectionCount, ctx.r6);
                return;
            }
            ctx.r8 = ctx.r8 + 1;
            ctx.r7 = ctx.r7 + 2;
        } while (S32(ctx.r8) < S32(ctx.r10));
    }
    // The car's section is not in the list: the list is cleared.
    ctx.r9 = 0;
    PPC_STORE_U16(ctx.r3 + kSectionCount, ctx.r9);
    ctx.r9 = ~0ull;
    ctx.r10 = ctx.r3 + kSections;
    ctx.ctr = kSectionSlots;
    do {
        PPC_STORE_U16(ctx.r10, ctx.r9);
        ctx.r10 = ctx.r10 + 2;
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
}

}  // namespace ai_guest
