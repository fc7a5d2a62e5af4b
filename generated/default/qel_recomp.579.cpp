// Translated functions: picking up the route's corners as the path grows
// (AiPath::AddCornersAt with AiCorner::Init and AiPath::SharesSections),
// dropping those whose sections the path has left
// (AiPath::DropOffRouteCorners) and moving the corner records along as the
// head advances (AiPath::AdvanceCorners, its moves through the title's
// memcpy). Host functions of the translated AI code (ai_corners_guest.h).
// Each function clears the flush bits on entry, as the natives run.
#include "qel_pch.h"

#include "ai_corners_guest.h"
#include "ai_drivers/corners.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace cf = ai_drivers::corner_frames;
namespace cr = ai_drivers::corner_returns;

// lis r10,-32148; lwz r10,23312(r10): the route record at 0x826C5B10.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRoute = 23312;
// AiCorner_Init copies this word into the turn sign of a corner whose profile has a turn below
// zero; other corners get the one word.
constexpr int32_t kTurnBelow = 7136;  // 0x82001BE0
// These offsets belong to three records: the corner table to the route record, the slice record
// pointer to a path entry, and the reference count and list to the slice record.
constexpr int32_t kCornerTable = 16, kSliceRecord = 52, kReferenceCount = 58, kReferences = 60;

// The path's and the corners' offsets.
constexpr int32_t kEntryCount = 5136, kSectionCount = 5144, kSections = 5146, kCornerCount = 5162, kCorners = 5164;
// Records lie back to back from +5164, and AiPath_AddCornersAt stops at eight, so the list ends at
// 5164 + 8 x 44 = 5516. A change of size must also keep the memcpy in AiPath_AdvanceCorners whole.
constexpr int32_t kCornerSize = 44;
constexpr int32_t kProfile = 0, kPoints = 4, kCornerId = 8, kStart = 10, kEnd = 12, kNext = 14, kTurnSign = 16,
                  kRoom = 20, kWord24 = 24, kEntrySlope = 28, kExitSlope = 32, kEntryJoined = 36, kExitJoined = 37,
                  kKind = 40;
// The profile's.
constexpr int32_t kPointCount = 0, kProfileSections = 2, kTurn = 4, kProfileSectionList = 36, kApex = 52,
                  kExit = 54, kProfilePoints = 56;

// The cleared values of the corner at r9 (r10 = 0, r8 the one word, r7 the
// zero word); the bytes +38 and +39 stay.
void ClearCornerAt(PPCContext& ctx, uint8_t* base) {
    // LoadClearWords must have run and r7, r8 and r10 must still hold its values. The stores
    // change no register, so a caller can clear several corners by moving r9 alone.
    PPC_STORE_U32(ctx.r9 + kProfile, ctx.r10);
    PPC_STORE_U32(ctx.r9 + kPoints, ctx.r10);
    PPC_STORE_U16(ctx.r9 + kCornerId, ctx.r10);
    PPC_STORE_U16(ctx.r9 + kStart, ctx.r10);
    PPC_STORE_U16(ctx.r9 + kEnd, ctx.r10);
    PPC_STORE_U16(ctx.r9 + kNext, ctx.r10);
    // The turn sign is reset to the one word, not to zero, which matches what AiCorner_Init gives
    // a profile without a negative turn.
    PPC_STORE_U32(ctx.r9 + kTurnSign, ctx.r8);
    PPC_STORE_U32(ctx.r9 + kRoom, ctx.r7);
    PPC_STORE_U32(ctx.r9 + kWord24, ctx.r10);
    PPC_STORE_U32(ctx.r9 + kEntrySlope, ctx.r7);
    PPC_STORE_U32(ctx.r9 + kExitSlope, ctx.r7);
    PPC_STORE_U8(ctx.r9 + kEntryJoined, ctx.r10);
    PPC_STORE_U8(ctx.r9 + kExitJoined, ctx.r10);
    PPC_STORE_U32(ctx.r9 + kKind, ctx.r10);
}

// Loads the registers ClearCornerAt stores from. It overwrites r7, r8, r10 and r11, so callers
// keep their index and count in r5 and r6 and work out r9 afterwards. The float constants travel
// as raw words, with no float register involved.
void LoadClearWords(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = 0;
    ctx.r11 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r11 + kOne);
    ctx.r7 = PPC_LOAD_U32(ctx.r11 + kZero);
}

}  // namespace

namespace ai_guest {

// AiPath::SharesSections(r3 path, r4 profile): leaf; r3 = 0 or 1. r10 n,
// r9 m, r8 i, r5 j, then r8 and r5 the aligned walk.
void AiPath_SharesSections(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r3 + kSectionCount));
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r4 + kProfileSections));
    // An empty list on either side shares nothing. The test also guards the two loops below, which
    // read an element before they check their bounds.
    if (S32(ctx.r10) <= 0 || S32(ctx.r9) <= 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r8 = 0;
    // Finds the earliest path section that occurs anywhere in the profile's list. No path section
    // before r8 is in the profile, and the walk below depends on that.
    do {
        ctx.r11 = Rlwinm(ctx.r8, 1, 0, 30);
        ctx.r11 = ctx.r11 + ctx.r3;
        ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r11 + kSections));
        ctx.r5 = 0;
        ctx.r6 = ctx.r4 + kProfileSectionList;
        do {
            ctx.r12 = SignHalf(PPC_LOAD_U16(ctx.r6));
            if (S32(ctx.r12) == S32(ctx.r7)) goto found;
            ctx.r5 = ctx.r5 + 1;
            ctx.r6 = ctx.r6 + 2;
        } while (S32(ctx.r5) < S32(ctx.r9));
        ctx.r8 = ctx.r8 + 1;
    } while (S32(ctx.r8) < S32(ctx.r10));
    ctx.r3 = 0;
    return;
found:
    // Steps both indices back by the smaller one, so the walk starts at the head of at least one
    // list. A match at path 0, profile 1 stays 0 and 1. A match at path 2, profile 1 becomes 1 and
    // 0, and fails at once, because path section 1 was already found absent from the profile.
    ctx.r11 = S32(ctx.r8) < S32(ctx.r5) ? ctx.r8 : ctx.r5;
    ctx.r8 = ctx.r8 - ctx.r11;
    ctx.r5 = ctx.r5 - ctx.r11;
    // Only the overlap has to agree, and the walk ends with the shorter remainder. Path 5, 6, 7
    // against profile 4, 5, 6 compares 5 with 5 and 6 with 6, then runs out of profile and answers
    // 1.
    while (S32(ctx.r8) < S32(ctx.r10) && S32(ctx.r5) < S32(ctx.r9)) {
        ctx.r11 = Rlwinm(ctx.r8, 1, 0, 30);
        ctx.r11 = ctx.r11 + ctx.r3;
        ctx.r7 = SignHalf(PPC_LOAD_U16(ctx.r11 + kSections));
        ctx.r12 = Rlwinm(ctx.r5, 1, 0, 30);
        ctx.r12 = ctx.r12 + ctx.r4;
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r12 + kProfileSectionList));
        if (S32(ctx.r7) != S32(ctx.r6)) {
            ctx.r3 = 0;
            return;
        }
        ctx.r8 = ctx.r8 + 1;
        ctx.r5 = ctx.r5 + 1;
    }
    ctx.r3 = 1;
}

// AiCorner::Init(r3 corner, r4 profile, r5 reference, r6 count address):
// leaf; r3 kept. r11 n, r10 the point offset.
void AiCorner_Init(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r6));
    // The reference's second half is loaded unsigned, while its id and the entry count are
    // sign-extended.
    ctx.r10 = PPC_LOAD_U16(ctx.r5 + 2);
    ctx.r9 = ctx.r4 + kProfilePoints;
    ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r5 + 0));
    PPC_STORE_U32(ctx.r3 + kProfile, ctx.r4);
    // The corner's point 0 is placed as many entries before the current count as the reference
    // lies into the profile. With 40 entries, offset 5 and 30 points, start is 40 - 5 = 35 and end
    // is 30 + 40 - 5 = 65, one past the last point.
    ctx.r7 = ctx.r11 - ctx.r10;
    PPC_STORE_U32(ctx.r3 + kPoints, ctx.r9);
    PPC_STORE_U16(ctx.r3 + kCornerId, ctx.r8);
    ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r4 + kPointCount));
    PPC_STORE_U16(ctx.r3 + kStart, ctx.r7);
    ctx.r8 = 0;
    ctx.r9 = ctx.r9 + ctx.r11;
    PPC_STORE_U16(ctx.r3 + kNext, ctx.r8);
    ctx.r9 = ctx.r9 - ctx.r10;
    PPC_STORE_U16(ctx.r3 + kEnd, ctx.r9);
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, ctx.r4 + kTurn);
    ctx.f13 = Lfs(base, ctx.r11 + kZero);
    // A turn of exactly zero, or an unordered compare, takes the one word.
    if (ctx.f0 < ctx.f13)
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kTurnBelow);
    else
        ctx.r10 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + kTurnSign, ctx.r10);
    // Room, word +24, both slopes and both joined flags are not written here. They keep what the
    // slot held, which is why the functions that empty a slot clear it.
    PPC_STORE_U32(ctx.r3 + kKind, ctx.r8);
}

// AiPath::AddCornersAt(r3 path, r4 entry): r31 path, r30 the entry and then
// the profile, r29 slice, r28 reference count, r27 corner count k, r26 the
// reference's index, r25 its address.
void AiPath_AddCornersAt(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = cf::kAddCornersAt;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = PPC_LOAD_U32(ctx.r30 + kSliceRecord);
    ctx.r28 = SignHalf(PPC_LOAD_U16(ctx.r29 + kReferenceCount));
    // A slice without references leaves the path untouched, and the loop below needs at least one.
    if (S32(ctx.r28) <= 0) goto done;
    ctx.r27 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
    if (S32(ctx.r27) > 0) {
        ctx.r11 = ctx.r27 * kCornerSize;
        ctx.r11 = ctx.r11 + ctx.r31;
        // Reads the end of the last corner, record k - 1. While the path has fewer entries than
        // that end, the path is still inside that corner and no new one is looked for; a count
        // equal to the end goes on.
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r11 + kCorners - kCornerSize + kEnd));
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEntryCount));
        if (S32(ctx.r9) < S32(ctx.r10)) goto done;
    }
    ctx.r26 = 0;
    ctx.r25 = ctx.r29 + kReferences;
    do {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r25 + 0));
        // Skips a reference whose id is already in the list, so a corner is not added twice. r10
        // steps from id to id in strides of one record.
        if (S32(ctx.r27) > 0) {
            ctx.r10 = ctx.r31 + kCorners + kCornerId;
            ctx.ctr = U32(ctx.r27);
            do {
                ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r10));
                if (S32(ctx.r9) == S32(ctx.r11)) goto next;
                ctx.r10 = ctx.r10 + kCornerSize;
                ctx.ctr = ctx.ctr - 1;
            } while (U32(ctx.ctr) != 0);
        }
        ctx.r10 = kRouteHigh;
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + kRoute);
        ctx.r9 = Rlwinm(ctx.r11, 2, 0, 29);
        ctx.r10 = PPC_LOAD_U32(ctx.r10 + kCornerTable);
        ctx.r30 = PPC_LOAD_U32(ctx.r10 + ctx.r9);
        // A corner id may have no profile in the table; the next reference is then tried.
        if (U32(ctx.r30) == 0) goto next;
        ctx.r9 = PPC_LOAD_U16(ctx.r25 + 2);
        ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r30 + kExit));
        // A reference at or past the profile's exit point is too late to pick the corner up. With
        // an exit of 20, offset 19 is accepted and offset 20 is skipped.
        if (S32(ctx.r9) >= S32(ctx.r8)) goto next;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r31;
        ctx.lr = cr::kAddSharesSections;
        AiPath_SharesSections(ctx, base);
        if (S32(ctx.r3) != 1) goto next;
        // A full list of eight ends the whole call, since no later reference could be stored
        // either.
        if (S32(ctx.r27) >= 8) goto done;
        ctx.r11 = ctx.r27 * kCornerSize;
        // AiCorner_Init takes the address of the entry count, not its value, and reads it as the
        // position of this reference.
        ctx.r6 = ctx.r31 + kEntryCount;
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r5 = ctx.r25;
        ctx.r4 = ctx.r30;
        ctx.r3 = ctx.r11 + kCorners;
        ctx.lr = cr::kAddInit;
        AiCorner_Init(ctx, base);
        // The new corner goes in r4 and its predecessor in r5. The join runs before the new count
        // is stored, so the path's count does not yet include the new corner.
        if (S32(ctx.r27) > 0) {
            ctx.r11 = ctx.r27 * kCornerSize;
            ctx.r11 = ctx.r11 + ctx.r31;
            ctx.r4 = ctx.r11 + kCorners;
            ctx.r5 = ctx.r4 - kCornerSize;
            ctx.r3 = ctx.r31;
            ctx.lr = cr::kAddJoinPair;
            AiPath_JoinCornerPair(ctx, base);
        }
        ctx.r11 = ctx.r27 + 1;
        PPC_STORE_U16(ctx.r31 + kCornerCount, ctx.r11);
        // At most one corner is added per call, the first reference that passes every test.
        goto done;
    next:
        ctx.r26 = ctx.r26 + 1;
        ctx.r25 = ctx.r25 + 4;
    } while (S32(ctx.r26) < S32(ctx.r28));
// Every exit passes here, so the frame opened above is closed on each path.
done:
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

// AiPath::DropOffRouteCorners(r3 path): r31 path, r30 the corner index.
void AiPath_DropOffRouteCorners(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = cf::kDropOffRouteCorners;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = 0;
    // Walks from the head and stops at the first corner that fails. That corner and all behind it
    // are dropped, even if a later one would still match.
    for (;;) {
        ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
        if (S32(ctx.r30) >= S32(ctx.r11)) break;
        ctx.r11 = ctx.r30 * kCornerSize;
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r4 = PPC_LOAD_U32(ctx.r11 + kCorners + kProfile);
        // A record without a profile counts as off the route, and the null is not passed on to
        // AiPath_SharesSections.
        if (U32(ctx.r4) != 0) {
            ctx.r3 = ctx.r31;
            ctx.lr = cr::kDropSharesSections;
            AiPath_SharesSections(ctx, base);
            if (S32(ctx.r3) == 1) {
                ctx.r30 = ctx.r30 + 1;
                continue;
            }
        }
        // From index 2 on, the last corner kept may have an exit joined to the one being dropped.
        // That join is undone before the records are cleared.
        if (S32(ctx.r30) >= 2) {
            ctx.r11 = ctx.r30 * kCornerSize;
            ctx.r11 = ctx.r11 + ctx.r31;
            ctx.r11 = ctx.r11 + kCorners - kCornerSize;
            ctx.r10 = PPC_LOAD_U8(ctx.r11 + kExitJoined);
            if (U32(ctx.r10) == 1) {
                ctx.r10 = 0;
                ctx.r8 = PPC_LOAD_U32(ctx.r11 + kProfile);
                PPC_STORE_U8(ctx.r11 + kExitJoined, ctx.r10);
                ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kNext));
                ctx.r8 = SignHalf(PPC_LOAD_U16(ctx.r8 + kApex));
                // The next point is pulled back to the apex if it had moved beyond it: next 14
                // with apex 10 becomes 10, while next 6 stays.
                if (S32(ctx.r9) > S32(ctx.r8)) ctx.r9 = ctx.r8;
                PPC_STORE_U16(ctx.r11 + kNext, ctx.r9);
                ctx.r7 = kConstantsHigh;
                ctx.r7 = PPC_LOAD_U32(ctx.r7 + kZero);
                PPC_STORE_U32(ctx.r11 + kExitSlope, ctx.r7);
            }
        }
        // The old count is read before it is overwritten below, because it bounds the records to
        // clear.
        ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
        ctx.r5 = ctx.r30;
        if (S32(ctx.r5) < S32(ctx.r6)) {
            LoadClearWords(ctx, base);
            do {
                ctx.r9 = ctx.r5 * kCornerSize;
                ctx.r9 = ctx.r9 + ctx.r31;
                ctx.r9 = ctx.r9 + kCorners;
                ClearCornerAt(ctx, base);
                ctx.r5 = ctx.r5 + 1;
            } while (S32(ctx.r5) < S32(ctx.r6));
        }
        // The index of the first dropped corner equals the number kept: a failure at index 3
        // leaves corners 0, 1 and 2.
        PPC_STORE_U16(ctx.r31 + kCornerCount, ctx.r30);
        break;
    }
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

// AiPath::AdvanceCorners(r3 path, r4 address of the dropped count): r31
// path, r30 the count, r29 the corner, r28 the move. r3 = memcpy's result of
// the last move (its destination), else the path.
void AiPath_AdvanceCorners(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    constexpr auto kFrame = cf::kAdvanceCorners;
    guest_frames::Open(ctx, base, kFrame.size, kFrame.saved);
    ctx.r31 = ctx.r3;
    ctx.r30 = SignHalf(PPC_LOAD_U16(ctx.r4));
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
    if (S32(ctx.r11) <= 0) {
        guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
        return;
    }
    // Goes from the last corner to the first. A removal then shifts down only records that were
    // already adjusted, so none is skipped or adjusted twice.
    ctx.r29 = ctx.r11 - 1;
    do {
        ctx.r11 = ctx.r29 * kCornerSize;
        ctx.r11 = ctx.r11 + ctx.r31;
        ctx.r11 = ctx.r11 + kCorners;
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r11 + kEnd));
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r11 + kStart));
        // Entry positions move down by the number of entries dropped at the head. With 8 dropped,
        // start 5 and end 30 become -3 and 22; a negative start means the head is already inside
        // the corner.
        ctx.r10 = ctx.r10 - ctx.r30;
        ctx.r9 = ctx.r9 - ctx.r30;
        PPC_STORE_U16(ctx.r11 + kEnd, ctx.r10);
        PPC_STORE_U16(ctx.r11 + kStart, ctx.r9);
        // Tests the value as the stored halfword reads back, not the wider difference. End 8 with
        // 8 dropped gives 0, so the corner is wholly behind the head and is removed.
        ctx.r10 = SignHalf(ctx.r10);
        if (S32(ctx.r10) <= 0) {
            ctx.r28 = ctx.r29;
            // Closes the gap one record at a time. With three corners and index 0 removed, record
            // 1 goes to 0 and record 2 to 1; for the last corner nothing moves. Source and
            // destination are neighbours and do not overlap, as memcpy requires.
            for (;;) {
                ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
                ctx.r11 = ctx.r11 - 1;
                if (S32(ctx.r28) >= S32(ctx.r11)) break;
                ctx.r11 = ctx.r28 * kCornerSize;
                ctx.r5 = kCornerSize;
                ctx.r11 = ctx.r11 + ctx.r31;
                ctx.r3 = ctx.r11 + kCorners;
                ctx.r4 = ctx.r3 + kCornerSize;
                ctx.lr = cr::kAdvanceMemcpy;
                sub_825A7410(ctx, base);  // memcpy
                ctx.r28 = ctx.r28 + 1;
            }
            // The last slot now holds a stale copy or the removed corner itself, so it is cleared
            // before the count shrinks past it.
            ctx.r6 = SignHalf(PPC_LOAD_U16(ctx.r31 + kCornerCount));
            ctx.r6 = ctx.r6 - 1;
            LoadClearWords(ctx, base);
            ctx.r9 = ctx.r6 * kCornerSize;
            ctx.r9 = ctx.r9 + ctx.r31;
            ctx.r9 = ctx.r9 + kCorners;
            ClearCornerAt(ctx, base);
            PPC_STORE_U16(ctx.r31 + kCornerCount, ctx.r6);
        }
        ctx.r29 = ctx.r29 - 1;
    } while (S32(ctx.r29) >= 0);
    guest_frames::Close(ctx, base, kFrame.size, kFrame.saved);
}

}  // namespace ai_guest
