// Translated functions: the minimap's racer marker index. A racer flagged
// 0x10 or without a profile takes index 1; the others take 2, 3 or 4 from
// the progress counters save record 0 keeps for their profile (and, for a
// type-3 profile, for the profiles it depends on), and keep it only while
// the kind of their route segment goes with the reference racer's. A racer
// without a valid route position gets -1, no marker.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/scenery_markers.h).
#include <atomic>
#include <cstdint>

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/scenery_markers.h"
#include "title_word_loads.h"

namespace sm = scenery_markers;

using namespace ppc_ops;
using title_word_loads::LoadWord;

namespace {

constexpr uint64_t kMinusOne = 0xFFFFFFFFFFFFFFFFull;  // li rN,-1

// A car entry's profile word from the race data's start.
constexpr uint32_t kCarProfile = sm::race::kCarEntries + sm::race::kProfile;
static_assert(kCarProfile == 3960);

// The counter word `field` of the profile counters at r11 (save record +
// 104952 + 12 v): addis r11,r11,2 then the lower half of the offset.
constexpr uint32_t kCountersHigh = sm::counters::kRecords;
static_assert(High(kCountersHigh) == 2);

// Bad profile data, said once per process each.
std::atomic<bool> g_bad_profile_logged{false};
std::atomic<bool> g_long_chain_logged{false};
std::atomic<bool> g_bad_position_logged{false};

// qel-fix: a profile index (a car entry's +3912, or a profile's dependency
// +92) outside the data tables' items would read a record and save counters
// outside the tables (below -1: before them); it counts as -1, no profile.
// r = the index as loaded (sign-extended); returns the index to go on with.
uint64_t ProfileOrNone(uint64_t r, const char* what) {
    const int32_t v = S32(r);
    if (v == sm::profile::kNone || sm::profile::Names(v)) return r;
    if (!g_bad_profile_logged.exchange(true)) {
        base::Log(base::LogLevel::kWarning,
                  "SceneryMarker: {} profile index {} names no profile of the {} the data tables hold; taken as none",
                  what, v, sm::profile::kCount);
    }
    return kMinusOne;
}

// SceneryMarker::ChainIndex(r3 profile record) -> r3 -1 or 3, with `steps`
// dependencies followed before this call. In the title each level calls the
// function again on the dependency's record.
void ChainIndex(PPCContext& ctx, uint8_t* base, int32_t steps) {
    guest_frames::Open(ctx, base, sm::frames::kChainIndex, sm::frames::kChainSaved);
    ctx.r31 = SignHalf(PPC_LOAD_U16(U32(ctx.r3) + sm::profile::kDependsOn));  // lha r31,92(r3)
    ctx.r31 = ProfileOrNone(ctx.r31, "a dependency's");
    // qel-fix: a chain of dependencies that loops would recurse until the
    // guest stack ran out; after kMostChainSteps dependencies the chain
    // answers -1, as at its end.
    if (steps == sm::profile::kMostChainSteps) {
        if (!g_long_chain_logged.exchange(true)) {
            base::Log(base::LogLevel::kWarning,
                      "SceneryMarker::ChainIndex: a profile chain goes on past {} dependencies; taken as ended",
                      sm::profile::kMostChainSteps);
        }
        ctx.r31 = kMinusOne;
    }
    if (S32(ctx.r31) == -1) {                                                 // cmpwi r31,-1; bne
        ctx.r3 = kMinusOne;                                                   // li r3,-1
    } else {
        ctx.r3 = sm::counters::kSaveSlot;                                     // li r3,0
        Call(ctx, base, &sub_82105620, sm::sites::kChainSave);                // bl SaveData::Of
        ctx.r11 = U32(U32(ctx.r31) * sm::counters::kSize);                    // mulli r11,r31,12
        ctx.r11 = U32(ctx.r11 + ctx.r3);                                      // add r11,r11,r3
        ctx.r11 = Addis(ctx.r11, kCountersHigh);                              // addis r11,r11,2
        ctx.r10 = PPC_LOAD_U16(U32(ctx.r11 + Low(kCountersHigh + sm::counters::kSecond)));  // lhz r10,-26118(r11)
        if (U32(ctx.r10) == 0) {                                              // cmplwi r10,0; bne
            ctx.r3 = 3;                                                       // li r3,3
        } else {
            ctx.r4 = ctx.r31;                                                 // mr r4,r31
            Call(ctx, base, &sub_82116DA8, sm::sites::kChainItem);            // bl ItemRecords::Item
            ctx.lr = sm::sites::kChainNext;                                   // bl SceneryMarker::ChainIndex
            ChainIndex(ctx, base, steps + 1);
        }
    }
    guest_frames::Close(ctx, base, sm::frames::kChainIndex, sm::frames::kChainSaved);
}

// qel-fix: the title reads the kind of whatever segment number the entry
// holds; a segment at or past the route's segment count (or a point at or
// past the segment's point count) is no route position, as a negative one
// is. r11 = the segment (non-negative), r10 = the point (non-negative);
// r9 = the segment record when the position is on the route.
bool OnRoute(PPCContext& ctx, uint8_t* base) {
    ctx.r9 = Lis(sm::route::kRouteWord);                                      // lis r9,-32148
    ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(sm::route::kRouteWord)));          // lwz r9,23312(r9)
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r9) + sm::route::kSegmentCount);            // lwz r8,0(r9)
    if (S32(ctx.r11) >= S32(ctx.r8)) return false;
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9) + sm::route::kSegments);                // lwz r9,12(r9)
    ctx.r8 = Rlwinm(ctx.r11, 2, 0, 29);                                       // rlwinm r8,r11,2,0,29
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r9 + ctx.r8));                              // lwzx r9,r9,r8
    ctx.r8 = SignHalf(PPC_LOAD_U16(U32(ctx.r9) + sm::route::kPointCount));    // lha r8,0(r9)
    return S32(ctx.r10) < S32(ctx.r8);
}

void NoteOffRoute(int32_t segment, int32_t point) {
    if (!g_bad_position_logged.exchange(true)) {
        base::Log(base::LogLevel::kWarning,
                  "SceneryMarker::RacerIndex: route position ({}, {}) lies outside the route; the racer gets no marker",
                  segment, point);
    }
}

// True when a segment of kind u goes with the reference kind k (the jump
// table on k: cmplwi r30,14; bgt; then its case).
bool KindGoesWith(int32_t k, int32_t u) {
    switch (k) {
        case 1: return u == 1 || u == 5;
        case 2: return u == 2 || u == 6;
        case 3: return u == 3 || u == 6;
        case 4: return u == 4 || u == 5;
        case 5: return u == 1 || u == 4 || u == 5;
        case 6: return u == 2 || u == 3 || u == 6;
        case 7: return u == 7 || u == 14;
        case 8: return u == 8 || u == 13;
        case 13: return u == 3 || u == 8 || u == 13;
        case 14: return u == 4 || u == 7 || u == 14;
        default: return u == k;  // 9 to 12 and every other value: k only
    }
}

}  // namespace

// sub_820F2CA8 SceneryMarker::ChainIndex(r3 profile record) -> r3 -1 when
// the chain of dependencies ends, 3 at the first dependency whose counter
// +2 is 0.
PPC_FUNC_IMPL(__imp__sub_820F2CA8) { ChainIndex(ctx, base, 0); }

// sub_820F2D28 SceneryMarker::RacerIndex(r3 racer entry, r4 the reference
// racer's segment kind) -> r3 the marker index 1 to 4, or -1 for none.
PPC_FUNC_IMPL(__imp__sub_820F2D28) {
    guest_frames::Open(ctx, base, sm::frames::kRacerIndex, sm::frames::kRacerSaved);
    ctx.r31 = ctx.r3;                                                         // mr r31,r3
    ctx.r30 = ctx.r4;                                                         // mr r30,r4
    ctx.r29 = kMinusOne;                                                      // li r29,-1
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + sm::entry::kFlags);                 // lwz r11,0(r31)
    if ((U32(ctx.r11) & sm::entry::kFirstIndex) != 0) {                       // rlwinm. r11,r11,0,27,27; beq
        ctx.r29 = 1;                                                          // li r29,1
    } else {
        ctx.r11 = LoadWord(ctx, base, sm::race::kDataWord);                   // lis r11; lwz r11,0x5B2C(r11)
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + sm::entry::kCarEntry);          // lwz r10,24(r31)
        ctx.r10 = U32(U32(ctx.r10) * sm::race::kCarEntrySize);                // mulli r10,r10,3936
        ctx.r11 = U32(ctx.r11 + ctx.r10);                                     // add r11,r11,r10
        ctx.r28 = SignWord(PPC_LOAD_U32(U32(ctx.r11) + kCarProfile));         // lwz r28,3960(r11)
        ctx.r28 = ProfileOrNone(ctx.r28, "a racer's");
        if (S32(ctx.r28) == -1) {                                             // cmpwi r28,-1; bne
            ctx.r29 = 1;                                                      // li r29,1
        } else {
            ctx.r3 = sm::counters::kSaveSlot;                                 // li r3,0
            Call(ctx, base, &sub_82105620, sm::sites::kRacerSave);            // bl SaveData::Of
            ctx.r11 = U32(U32(ctx.r28) * sm::counters::kSize);                // mulli r11,r28,12
            ctx.r11 = U32(ctx.r11 + ctx.r3);                                  // add r11,r11,r3
            ctx.r11 = Addis(ctx.r11, kCountersHigh);                          // addis r11,r11,2
            ctx.r27 = U32(ctx.r11 + Low(kCountersHigh));                      // addi r27,r11,-26120
            ctx.r4 = ctx.r28;                                                 // mr r4,r28
            Call(ctx, base, &sub_82116DA8, sm::sites::kRacerItem);            // bl ItemRecords::Item
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r27) + sm::counters::kSecond);     // lhz r11,2(r27)
            if (U32(ctx.r11) != 0) {                                          // cmplwi r11,0; beq
                ctx.r29 = 4;                                                  // li r29,4
                ctx.r10 = PPC_LOAD_U16(U32(ctx.r3) + sm::profile::kType);     // lhz r10,88(r3)
                if (U32(ctx.r10) == sm::profile::kChainType) {                // cmplwi r10,3; bne
                    Call(ctx, base, &sub_820F2CA8, sm::sites::kRacerChain);   // bl SceneryMarker::ChainIndex
                    if (S32(ctx.r3) != -1) {                                  // cmpwi r3,-1; beq
                        ctx.r29 = ctx.r3;                                     // mr r29,r3
                    }
                }
            } else {
                ctx.r29 = 3;                                                  // li r29,3
            }
            ctx.r11 = PPC_LOAD_U16(U32(ctx.r27) + sm::counters::kFirst);      // lhz r11,0(r27)
            ctx.r10 = PPC_LOAD_U16(U32(ctx.r27) + sm::counters::kSecond);     // lhz r10,2(r27)
            ctx.r9 = PPC_LOAD_U16(U32(ctx.r27) + sm::counters::kThird);       // lhz r9,4(r27)
            ctx.r11 = ctx.r11 + ctx.r10;                                      // add r11,r11,r10
            ctx.r11 = ctx.r11 + ctx.r9;                                       // add r11,r11,r9
            ctx.r11 = SignHalf(ctx.r11);                                      // extsh r11,r11
            if (S32(ctx.r11) <= 0) {                                          // cmpwi r11,0; bgt
                ctx.r29 = 2;                                                  // li r29,2
            }
        }
    }
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r31) + sm::entry::kSegment));     // lha r11,8(r31)
    ctx.r10 = SignHalf(PPC_LOAD_U16(U32(ctx.r31) + sm::entry::kPoint));       // lha r10,10(r31)
    if (S32(ctx.r11) < 0 || S32(ctx.r10) < 0) {                               // cmpwi r11,0; blt; cmpwi r10,0; blt
        ctx.r3 = kMinusOne;                                                   // li r3,-1
    } else if (!OnRoute(ctx, base)) {
        NoteOffRoute(S32(ctx.r11), S32(ctx.r10));
        ctx.r3 = kMinusOne;
    } else if (S32(ctx.r29) == 1) {                                           // cmpwi r29,1; bne
        ctx.r3 = ctx.r29;                                                     // mr r3,r29
    } else {
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r9) + sm::route::kKind);                 // lbz r9,3(r9)
        ctx.r3 = KindGoesWith(S32(ctx.r30), S32(ctx.r9)) ? ctx.r29 : kMinusOne;  // bctr: k's case; mr r3,r29 / li r3,-1
    }
    guest_frames::Close(ctx, base, sm::frames::kRacerIndex, sm::frames::kRacerSaved);
}
