// Translated functions: the racers' route position routines.
// sub_82170F18 Race::AdvancePositionForRacer and sub_82170F90
// Race::NormalizePositionForRacer step a route position by a number of
// slices and bring it back onto the route as a racer drives it (the racer's
// branch masks at forks); sub_82170920 Race::FarRacersAround tells whether a
// racer on the same road is far behind or far ahead of a main entry; and
// sub_82143608 ProgressConditions::ToMainRoad, the course route's
// TrackRoute::ToMainRoad that the advance reaches it through.
//
// The two position routines keep the racer index, sign-extended from its low
// half, in their frame's word +80 and hand its address to
// AiPath::BranchMasksFor. The slice moves with lhz/add/sth, so a step wraps
// as a 16-bit value before the route sees it. Integer code: the flush bits
// are left as the callees leave them.
//
// Race::FarRacersAround reads the main entry count again after every entry
// (the count a callee changes is the count the loop ends by) and clears the
// flush bits on entry.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_object.h"

using namespace ppc_ops;

// AiPath::BranchMasksFor, TrackRoute::Distance, TrackRoute::Normalize and
// TrackRoute::ToMainRoad (each through its override).
PPC_FUNC(sub_8213D378);
PPC_FUNC(sub_820F9278);
PPC_FUNC(sub_820F9FE8);
PPC_FUNC(sub_820FA728);
PPC_FUNC(sub_82143608);

namespace {

namespace ro = race_object;
namespace re = racer_entry;

// lis r11,-32148; addi r3,r11,23312: the route object at 0x826C5B10. Its
// word +0 is the route record: +12 the table of section record addresses; a
// section record's byte +3 its road kind.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteLow = 23312;
static_assert(0x826C0000u + kRouteLow == 0x826C5B10u);
constexpr int32_t kRouteSections = 12;
constexpr int32_t kSectionRoadKind = 3;

// lis r11,-32256 with lfs displacements 2612 (Z, 0x82000A34: behind or
// ahead) and 8128 (B0, 0x82001FC0: the behind bound); lis r11,-32255; lfs
// -26728 (A0, 0x82009798: the ahead bound). kConstantsHigh is ppc_ops'.
constexpr int32_t kSplitLow = 2612;
constexpr int32_t kBehindLow = 8128;
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kAheadLow = -26728;
static_assert(0x82000000u + kSplitLow == 0x82000A34u);
static_assert(0x82000000u + kBehindLow == 0x82001FC0u);
static_assert(0x82010000u + kAheadLow == 0x82009798u);

// The position routines' frame: LR, r31 and r30 saved; the racer word at +80.
constexpr uint32_t kPositionFrame = 112;
constexpr unsigned kPositionSaved = 2;
constexpr int32_t kRacerWord = 80;

// The route position: s16 section at +0, s16 slice at +2.
constexpr int32_t kPositionSlice = 2;

// Return addresses.
constexpr uint32_t kAdvanceMasksReturn = 0x82170F44;
constexpr uint32_t kAdvanceMainRoadReturn = 0x82170F60;
constexpr uint32_t kAdvanceNormalizeReturn = 0x82170F74;
constexpr uint32_t kNormalizeMasksReturn = 0x82170FBC;
constexpr uint32_t kNormalizeNormalizeReturn = 0x82170FDC;
constexpr uint32_t kFarDistanceReturn = 0x82170A14;

// FarRacersAround's frame: LR, r31 to r26 and f31 to f29 saved.
constexpr uint32_t kFarFrame = 160;
constexpr unsigned kFarSaved = 6;
constexpr unsigned kFarSavedFloats = 3;

// extsh r11,r5; mr r31,r3; stw r11,80(r1); mr r30,r4; addi r3,r1,80; bl
// AiPath::BranchMasksFor: r3 the racer's branch-mask table.
void RacerMasks(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = SignHalf(ctx.r5);
    ctx.r31 = ctx.r3;
    PPC_STORE_U32(U32(ctx.r1) + kRacerWord, U32(ctx.r11));
    ctx.r30 = ctx.r4;
    ctx.r3 = U32(ctx.r1) + kRacerWord;
    ctx.lr = return_address;
    sub_8213D378(ctx, base);  // AiPath::BranchMasksFor
}

// lhz r11,2(r31); add r11,r11,r30; mr r30,r3; sth r11,2(r31): the slice
// stepped modulo 2^16, r30 the masks from here on.
void StepSlice(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U16(U32(ctx.r31) + kPositionSlice);
    ctx.r11 = ctx.r11 + ctx.r30;
    ctx.r30 = ctx.r3;
    PPC_STORE_U16(U32(ctx.r31) + kPositionSlice, static_cast<uint16_t>(ctx.r11));
}

// lis r11,-32148; mr r5,r30; mr r4,r31; addi r3,r11,23312; bl
// TrackRoute::Normalize: r3 its result.
void NormalizeWithMasks(PPCContext& __restrict ctx, uint8_t* base, uint32_t return_address) {
    ctx.r11 = kGlobalsHigh;
    ctx.r5 = ctx.r30;
    ctx.r4 = ctx.r31;
    ctx.r3 = U32(ctx.r11 + kRouteLow);
    ctx.lr = return_address;
    sub_820F9FE8(ctx, base);  // TrackRoute::Normalize
}

// r10 := the road kind of the section in r11 (lis r10,-32148; lwz
// r10,23312(r10); lwz r10,12(r10); rlwinm r11,r11,2,0,29; lwzx r11,r11,r10;
// lbz r10,3(r11)).
void RoadKindOf(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + kRouteLow));
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + kRouteSections);
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r11) + kSectionRoadKind);
}

}  // namespace

// sub_82170F18 Race::AdvancePositionForRacer(r3 position, r4 step, r5
// racer): the slice stepped, the position moved onto the main road and
// normalised with the racer's masks. r3 Normalize's result.
PPC_FUNC_IMPL(__imp__sub_82170F18) {
    guest_frames::Open(ctx, base, kPositionFrame, kPositionSaved);
    RacerMasks(ctx, base, kAdvanceMasksReturn);
    StepSlice(ctx, base);
    ctx.r4 = 1;          // li r4,1
    ctx.r3 = ctx.r31;    // mr r3,r31
    ctx.lr = kAdvanceMainRoadReturn;
    sub_82143608(ctx, base);  // ProgressConditions::ToMainRoad(position, 1)
    NormalizeWithMasks(ctx, base, kAdvanceNormalizeReturn);
    guest_frames::Close(ctx, base, kPositionFrame, kPositionSaved);
}

// sub_82170F90 Race::NormalizePositionForRacer(r3 position, r4 step, r5
// racer): the advance without the move onto the main road.
PPC_FUNC_IMPL(__imp__sub_82170F90) {
    guest_frames::Open(ctx, base, kPositionFrame, kPositionSaved);
    RacerMasks(ctx, base, kNormalizeMasksReturn);
    StepSlice(ctx, base);
    NormalizeWithMasks(ctx, base, kNormalizeNormalizeReturn);
    guest_frames::Close(ctx, base, kPositionFrame, kPositionSaved);
}

// sub_82143608 ProgressConditions::ToMainRoad(r3 position, r4 keep): mr
// r5,r4; mr r4,r3; lis r11,-32148; addi r3,r11,23312; b
// TrackRoute::ToMainRoad. A tail call: LR stays the caller's.
PPC_FUNC_IMPL(__imp__sub_82143608) {
    ctx.r5 = ctx.r4;
    ctx.r4 = ctx.r3;
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = U32(ctx.r11 + kRouteLow);
    sub_820FA728(ctx, base);  // TrackRoute::ToMainRoad
}

// sub_82170920 Race::FarRacersAround(r3 race, r4 address of the main entry
// index i) -> r3: 1 when a counted racer on i's road kind is farther behind
// than B0, plus 2 when one is farther ahead than A0. Counted: a main entry
// other than i with flag 0x1, none of 0x4, 0x8 and 0x20, and a section that
// is not negative.
PPC_FUNC_IMPL(__imp__sub_82170920) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFarFrame, kFarSaved, kFarSavedFloats);
    ctx.r31 = ctx.r3;                                   // mr r31,r3
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r4));                // lwz r29,0(r4)
    ctx.r11 = Mulli(ctx.r29, re::kSize);                // mulli r11,r29,28
    ctx.r11 = ctx.r11 + ctx.r31;                        // add r11,r11,r31
    ctx.r30 = U32(ctx.r11 + ro::kEntries);              // addi r30,r11,4: entry i
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r30) + re::kSection));  // lha r11,8(r30)
    if (S32(ctx.r11) < 0) {                             // cmpwi cr6,r11,0; blt cr6
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFarFrame, kFarSaved, kFarSavedFloats);
        return;
    }
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + ro::kMainCount);  // lwz r10,2368(r31)
    if (S32(ctx.r10) <= 0) {                            // cmpwi cr6,r10,0; ble cr6
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFarFrame, kFarSaved, kFarSavedFloats);
        return;
    }
    RoadKindOf(ctx, base);
    ctx.r26 = ctx.r10;                                  // mr r26,r10: i's road kind
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, U32(ctx.r11 + kBehindLow));     // back = B0
    ctx.f29 = Lfs(base, U32(ctx.r11 + kSplitLow));      // Z
    ctx.r11 = kConstantsHigh2;
    ctx.f30 = Lfs(base, U32(ctx.r11 + kAheadLow));      // ahead = A0
    ctx.r28 = 0;                                        // li r28,0: k
    ctx.r27 = U32(ctx.r31 + ro::kEntries);              // addi r27,r31,4: entry k
    do {
        if (S32(ctx.r28) == S32(ctx.r29)) continue;     // cmpw cr6,r28,r29; beq cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r27) + re::kFlags);
        if ((U32(ctx.r11) & re::kFar) == 0) continue;   // rlwinm. r10,r11,0,31,31; beq
        ctx.r10 = ctx.r11 & (re::kExcludedA | re::kChosenFirst | re::kFollowed);  // andi. r10,r11,44
        if (U32(ctx.r10) != 0) continue;                // bne
        ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r27) + re::kSection));  // lha r11,8(r27)
        if (S32(ctx.r11) < 0) continue;
        RoadKindOf(ctx, base);
        if (U32(ctx.r10) != U32(ctx.r26)) continue;     // cmplw cr6,r10,r26; bne cr6
        ctx.r11 = kGlobalsHigh;
        ctx.r5 = U32(ctx.r27 + re::kSection);           // addi r5,r27,8
        ctx.r4 = U32(ctx.r30 + re::kSection);           // addi r4,r30,8
        ctx.r3 = U32(ctx.r11 + kRouteLow);
        ctx.lr = kFarDistanceReturn;
        sub_820F9278(ctx, base);  // TrackRoute::Distance(route, i's position, k's): f1
        Fcmpu(ctx.cr6, ctx.f1, ctx.f29);                // fcmpu cr6,f1,f29
        if (ctx.cr6.lt) {
            Fcmpu(ctx.cr6, ctx.f1, ctx.f31);
            if (ctx.cr6.lt) ctx.f31 = ctx.f1;           // fmr f31,f1
        } else {
            Fcmpu(ctx.cr6, ctx.f1, ctx.f30);
            if (ctx.cr6.gt) ctx.f30 = ctx.f1;           // fmr f30,f1
        }
    } while ((ctx.r28 = U32(ctx.r28 + 1), ctx.r27 = U32(ctx.r27 + re::kSize),
              ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ro::kMainCount),  // lwz r11,2368(r31)
              S32(ctx.r28) < S32(ctx.r11)));            // cmpw cr6,r28,r11; blt cr6
    ctx.r3 = 0;                                         // li r3,0
    ctx.r11 = kConstantsHigh;
    ctx.f0 = Lfs(base, U32(ctx.r11 + kBehindLow));
    Fcmpu(ctx.cr6, ctx.f31, ctx.f0);
    if (ctx.cr6.lt) ctx.r3 = 1;                         // li r3,1
    ctx.r11 = kConstantsHigh2;
    ctx.f0 = Lfs(base, U32(ctx.r11 + kAheadLow));
    Fcmpu(ctx.cr6, ctx.f30, ctx.f0);
    if (ctx.cr6.gt) ctx.r3 = ctx.r3 | 2;                // ori r3,r3,2
    guest_frames::Close(ctx, base, kFarFrame, kFarSaved, kFarSavedFloats);
}
