// Translated functions: the race rules' distance covered and places, and the
// route walkers they rest on, which follow the course route's section links
// to tell where a racer is along its path.
// sub_82162F78 RaceRules::SectionsLinked, sub_82162E70
// RaceRules::SectionBefore, sub_82163000 RaceRules::FindJoin and
// sub_82163930 RaceRules::CarryPosition (all four leaves: no frame, no
// calls); sub_82163C50 RaceRules::UpdateRacerDistance and sub_82162D80
// RaceRules::RankRacers.
//
// A section's record is found through the route record at 0x826C5B10, whose
// word +0 is the route data (lis r10,-32148; lwz r10,23312(r10); lwz
// r10,12(r10); rlwinm r11,r11,2,0,29; lwzx r11,r11,r10). A negative section
// reads no record (race_route_sections.h).
//
// Integer code except CarryPosition's distance sums, which run on the scalar
// unit in single precision (the flush bits are cleared there as the title's
// scalar float code does).
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_route_sections.h"
#include "records/race_object.h"
#include "records/race_progress.h"

using namespace ppc_ops;

namespace {

namespace rs = race_route_sections;

constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteLow = 23312;
static_assert(0x826C0000u + kRouteLow == rs::kRouteWord);

// The route position: i16 section at +0, i16 slice at +2.
constexpr uint32_t kPositionSection = 0;
constexpr uint32_t kPositionSlice = 2;

// r11 := the record of the section in r11 (a non-negative section).
void SectionRecord(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r10 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10 + kRouteLow));          // the route data (the record's word +0)
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + rs::kSectionTable);  // the section table
    ctx.r11 = Rlwinm(ctx.r11, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));
}

// lha of link k of the record in `record`.
uint64_t LinkOf(uint8_t* base, uint64_t record, uint32_t k) {
    return SignHalf(PPC_LOAD_U16(U32(record) + rs::Link(k)));
}

// The squared straight distance between slices j and j - 1 of the record at
// r11, its root in f0: fsubs per axis, fmuls x, fmadds y and z, fsqrts.
double SliceStep(PPCContext& __restrict ctx, uint8_t* base, int32_t j) {
    const uint32_t at = U32(ctx.r11) + rs::Slice(static_cast<uint32_t>(j));
    const uint32_t before = at - rs::kSliceSize;
    ctx.f13 = Fsubs(Lfs(base, at + 0), Lfs(base, before + 0));
    ctx.f12 = Fsubs(Lfs(base, at + 4), Lfs(base, before + 4));
    ctx.f11 = Fsubs(Lfs(base, at + 8), Lfs(base, before + 8));
    ctx.f0 = Fmuls(ctx.f13, ctx.f13);
    ctx.f0 = Fmadds(ctx.f12, ctx.f12, ctx.f0);
    ctx.f0 = Fmadds(ctx.f11, ctx.f11, ctx.f0);
    ctx.f0 = Fsqrts(ctx.f0);
    return ctx.f0;
}

}  // namespace

// sub_82162F78 RaceRules::SectionsLinked(r3 a, r4 b) -> r3: 1 when a == b or
// b is one of a's parallel links 6-9, else 0.
PPC_FUNC_IMPL(__imp__sub_82162F78) {
    ctx.r3 = SignHalf(ctx.r3);  // extsh r3,r3
    ctx.r4 = SignHalf(ctx.r4);  // extsh r4,r4
    if (S32(ctx.r3) == S32(ctx.r4)) {
        ctx.r3 = 1;
        return;
    }
    if (S32(ctx.r3) < 0) {  // qel-fix: no record for a negative section
        rs::NoteNegativeSection("SectionsLinked", S32(ctx.r3));
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = ctx.r3;
    SectionRecord(ctx, base);
    for (uint32_t k = rs::kFirstParallel; k < rs::kFirstParallel + rs::kParallelLinks; ++k) {
        ctx.r10 = LinkOf(base, ctx.r11, k);
        if (S32(ctx.r10) == S32(ctx.r4)) {
            ctx.r3 = 1;
            return;
        }
    }
    ctx.r3 = 0;
}

// sub_82162E70 RaceRules::SectionBefore(r3 a, r4 c) -> r3: a when c follows
// a (links 0-2); else the first parallel section t of a (links 6-9 in order,
// -1 skipped) that c follows; else -1.
PPC_FUNC_IMPL(__imp__sub_82162E70) {
    ctx.r9 = SignHalf(ctx.r3);
    ctx.r4 = SignHalf(ctx.r4);
    if (S32(ctx.r9) < 0) {  // qel-fix: no record for a negative section
        rs::NoteNegativeSection("SectionBefore", S32(ctx.r9));
        ctx.r3 = SignWord(0xFFFFFFFFu);
        return;
    }
    ctx.r11 = ctx.r9;
    SectionRecord(ctx, base);
    ctx.r8 = ctx.r11;  // a's record
    for (uint32_t k = rs::kFirstNext; k < rs::kFirstNext + rs::kLinksPerGroup; ++k) {
        if (S32(LinkOf(base, ctx.r8, k)) == S32(ctx.r4)) {
            ctx.r3 = ctx.r9;
            return;
        }
    }
    for (uint32_t k = rs::kFirstParallel; k < rs::kFirstParallel + rs::kParallelLinks; ++k) {
        ctx.r7 = LinkOf(base, ctx.r8, k);  // t
        if (S32(ctx.r7) == -1) continue;
        if (S32(ctx.r7) < 0) {  // qel-fix: no record for a negative section
            rs::NoteNegativeSection("SectionBefore", S32(ctx.r7));
            continue;
        }
        ctx.r11 = ctx.r7;
        SectionRecord(ctx, base);
        for (uint32_t m = rs::kFirstNext; m < rs::kFirstNext + rs::kLinksPerGroup; ++m) {
            if (S32(LinkOf(base, ctx.r11, m)) == S32(ctx.r4)) {
                ctx.r3 = ctx.r7;
                return;
            }
        }
    }
    ctx.r3 = SignWord(0xFFFFFFFFu);
}

// sub_82163000 RaceRules::FindJoin(r3 a, r4 c, r5 first, r6 second) -> r3:
// for each following section t of a (links 0-2, ending at the first -1),
// each parallel u of t (links 6-9, -1 skipped) and each following section v
// of c (links 0-2, ending at the first -1): t == v gives (t, t), u == v gives
// (t, u). A result is stored at *r5, *r6 with r3 = 1; none stores -1 in both
// with r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82163000) {
    ctx.r9 = SignHalf(ctx.r3);   // a
    ctx.r4 = SignHalf(ctx.r4);   // c
    const bool a_negative = S32(ctx.r9) < 0;
    const bool c_negative = S32(ctx.r4) < 0;
    if (a_negative || c_negative) {  // qel-fix: no record for a negative section
        rs::NoteNegativeSection("FindJoin", a_negative ? S32(ctx.r9) : S32(ctx.r4));
    }
    if (!a_negative && !c_negative) {
        ctx.r11 = ctx.r4;
        SectionRecord(ctx, base);
        ctx.r7 = ctx.r11;  // c's record
        ctx.r11 = ctx.r9;
        SectionRecord(ctx, base);
        ctx.r8 = ctx.r11;  // a's record
        for (uint32_t k = rs::kFirstNext; k < rs::kFirstNext + rs::kLinksPerGroup; ++k) {
            ctx.r12 = LinkOf(base, ctx.r8, k);  // t (r10 is SectionRecord's scratch)
            if (S32(ctx.r12) == -1) break;
            if (S32(ctx.r12) < 0) {  // qel-fix: no record for a negative section
                rs::NoteNegativeSection("FindJoin", S32(ctx.r12));
                break;
            }
            ctx.r11 = ctx.r12;
            SectionRecord(ctx, base);  // t's record
            for (uint32_t m = rs::kFirstParallel; m < rs::kFirstParallel + rs::kParallelLinks; ++m) {
                ctx.r3 = LinkOf(base, ctx.r11, m);  // u
                if (S32(ctx.r3) == -1) continue;
                for (uint32_t n = rs::kFirstNext; n < rs::kFirstNext + rs::kLinksPerGroup; ++n) {
                    ctx.r10 = LinkOf(base, ctx.r7, n);  // v
                    if (S32(ctx.r10) == -1) break;
                    if (S32(ctx.r12) == S32(ctx.r10) || S32(ctx.r3) == S32(ctx.r10)) {
                        const uint32_t second = S32(ctx.r12) == S32(ctx.r10) ? U32(ctx.r12) : U32(ctx.r3);
                        PPC_STORE_U32(U32(ctx.r5), U32(ctx.r12));
                        PPC_STORE_U32(U32(ctx.r6), second);
                        ctx.r3 = 1;
                        return;
                    }
                }
            }
        }
    }
    ctx.r11 = SignWord(0xFFFFFFFFu);
    PPC_STORE_U32(U32(ctx.r5), U32(ctx.r11));
    PPC_STORE_U32(U32(ctx.r6), U32(ctx.r11));
    ctx.r3 = 0;
}

// sub_82163930 RaceRules::CarryPosition(r3 s, r4 position) -> r3: the
// position re-expressed in section s. 1 when it names s afterwards (or did
// already), 0 when it cannot be carried. Sections of equal slice counts carry
// the slice unchanged unless either is of kind 1 or 4; sections that share a
// preceding section carry it when the slice lies inside s; otherwise the two
// sections are aligned at their ends by the straight distances between their
// slice points.
PPC_FUNC_IMPL(__imp__sub_82163930) {
    ctx.r9 = SignHalf(ctx.r3);                                            // s
    ctx.r8 = SignHalf(PPC_LOAD_U16(U32(ctx.r4) + kPositionSection));      // lha: pos.section
    if (S32(ctx.r8) == S32(ctx.r9)) {
        ctx.r3 = 1;
        return;
    }
    if (S32(ctx.r9) < 0 || S32(ctx.r8) < 0) {  // qel-fix: a negative section has no slices to carry to or from
        rs::NoteNegativeSection("CarryPosition", S32(ctx.r9) < 0 ? S32(ctx.r9) : S32(ctx.r8));
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = ctx.r9;
    SectionRecord(ctx, base);
    ctx.r7 = ctx.r11;  // A, the record of s
    ctx.r11 = ctx.r8;
    SectionRecord(ctx, base);
    ctx.r6 = ctx.r11;  // B, the record of pos.section
    ctx.r5 = PPC_LOAD_U16(U32(ctx.r7) + rs::kSliceCount);  // A's slice count
    ctx.r10 = PPC_LOAD_U16(U32(ctx.r6) + rs::kSliceCount); // B's slice count
    const uint32_t kind_a = PPC_LOAD_U8(U32(ctx.r7) + rs::kKind) & rs::kKindMask;
    const uint32_t kind_b = PPC_LOAD_U8(U32(ctx.r6) + rs::kKind) & rs::kKindMask;
    const auto apart = [](uint32_t kind) { return kind == rs::kKindJoin || kind == rs::kKindSpecial; };
    if (!apart(kind_a) && !apart(kind_b) && U32(ctx.r5) == U32(ctx.r10)) {
        PPC_STORE_U16(U32(ctx.r4) + kPositionSection, static_cast<uint16_t>(ctx.r9));
        ctx.r3 = 1;
        return;
    }
    // A common preceding section (links 3-5 of both); the first match decides.
    ctx.r12 = SignHalf(PPC_LOAD_U16(U32(ctx.r4) + kPositionSlice));  // pos.slice
    for (uint32_t p = rs::kFirstBack; p < rs::kFirstBack + rs::kLinksPerGroup; ++p) {
        ctx.r3 = LinkOf(base, ctx.r7, p);
        if (S32(ctx.r3) == -1) continue;
        for (uint32_t q = rs::kFirstBack; q < rs::kFirstBack + rs::kLinksPerGroup; ++q) {
            ctx.r11 = LinkOf(base, ctx.r6, q);
            if (S32(ctx.r11) == -1 || S32(ctx.r11) != S32(ctx.r3)) continue;
            if (S32(ctx.r12) < S32(ctx.r5)) {  // cmpw: the slice against A's count
                PPC_STORE_U16(U32(ctx.r4) + kPositionSection, static_cast<uint16_t>(ctx.r9));
                ctx.r3 = 1;
            } else {
                ctx.r3 = 0;
            }
            return;
        }
    }
    // Align at the ends: dB from B's last slice back to pos.slice, then A's
    // slices from its last towards 0 until dA is no longer below dB.
    EnterScalar(ctx);
    ctx.f10 = 0.0;  // dB: both sums start at +0
    ctx.r11 = ctx.r6;
    for (int32_t j = S32(ctx.r10) - 1; j > S32(ctx.r12); --j) {
        ctx.f10 = Fadds(ctx.f10, SliceStep(ctx, base, j));
    }
    ctx.f9 = 0.0;  // dA
    ctx.r11 = ctx.r7;
    int32_t k = S32(ctx.r5) - 1;
    while (k > 0 && ctx.f9 < ctx.f10) {  // fcmpu; bge: a NaN stops the walk
        ctx.f9 = Fadds(ctx.f9, SliceStep(ctx, base, k));
        --k;
    }
    PPC_STORE_U16(U32(ctx.r4) + kPositionSection, static_cast<uint16_t>(ctx.r9));
    PPC_STORE_U16(U32(ctx.r4) + kPositionSlice, static_cast<uint16_t>(k));
    ctx.r3 = 1;
}

// ---- distance covered and places ----

PPC_FUNC(sub_82170A88);  // SortedList::Clear
PPC_FUNC(sub_82170AA0);  // SortedList::Insert
PPC_FUNC(sub_820C0468);  // Vehicle::Get
PPC_FUNC(sub_820C0168);  // Vehicle::Identity
PPC_FUNC(sub_820C0128);  // Vehicle::GetSpeedKmh
PPC_FUNC(sub_820C0150);  // Vehicle::GetDistancePerFrame
PPC_FUNC(sub_82101698);  // Average::Add
PPC_FUNC(sub_820FA9D0);  // TrackRoute::PathDistance

namespace {

namespace rp = race_progress;
namespace rsl = racer_slot;
namespace rpr = racer_progress;

// RankRacers' frame: LR, r31 to r29 saved; the sorted list at +80 (100
// nodes of 16 bytes, then head +1600, last inserted +1604, count +1608).
constexpr uint32_t kRankFrame = 1744;
constexpr unsigned kRankSaved = 3;
constexpr uint32_t kRankList = 80;
constexpr uint32_t kListHead = 1600;
constexpr uint32_t kNodeValue = 0;
constexpr uint32_t kNodeNext = 12;
static_assert(kRankList + 1612 + 8 * kRankSaved + 8 <= kRankFrame);
constexpr uint32_t kRankClearReturn = 0x82162DA0u;
constexpr uint32_t kRankInsertReturn = 0x82162DCCu;

// UpdateRacerDistance's frame: LR, r31 to r24 saved; the route position at
// +80, FindJoin's two results at +84 and +88.
constexpr uint32_t kDistanceFrame = 192;
constexpr unsigned kDistanceSaved = 8;
constexpr uint32_t kDistancePosition = 80;
constexpr uint32_t kDistanceJoinA = 84;
constexpr uint32_t kDistanceJoinB = 88;
static_assert(kDistanceJoinB + 4 + 8 * kDistanceSaved + 8 <= kDistanceFrame);
constexpr uint32_t kDistGetReturn = 0x82163C9Cu;
constexpr uint32_t kDistSpeedReturn = 0x82163D2Cu;
constexpr uint32_t kDistAverageReturn = 0x82163D40u;
constexpr uint32_t kDistPerTickReturn = 0x82163D6Cu;
constexpr uint32_t kDistIdentityReturn = 0x82163D84u;
constexpr uint32_t kDistLinkedReturn = 0x82163DB0u;
constexpr uint32_t kDistCarryReturn = 0x82163DC4u;
constexpr uint32_t kDistBeforeReturn = 0x82163DF8u;
constexpr uint32_t kDistCourseLinkedReturn = 0x82163EA0u;
constexpr uint32_t kDistJoinReturn = 0x82163EBCu;
constexpr uint32_t kDistBackLinkedReturn = 0x82163F30u;
constexpr uint32_t kDistBackCarryReturn = 0x82163F44u;
constexpr uint32_t kDistBackBeforeReturn = 0x82163F80u;
constexpr uint32_t kDistPathReturn = 0x82164030u;

// The vehicle's words read here.
constexpr uint32_t kVehicleBoost = 2424;      // u8
constexpr uint32_t kVehiclePastSlice = 6228;  // f32, added to the path distance
constexpr uint32_t kIdentityPosition = 4;
// A racer's CarInput: halves +6 and +10 (signed) tell whether input is given.
constexpr uint32_t kCarInputTable = 0x826C5B30u;
constexpr uint32_t kInputSteer = 6;
constexpr uint32_t kInputPedal = 10;
// The title's floats: 0x82000A34 (zero) and 0x820029D8 (the odometer's
// factor): lis r11,-32256; lfs 10712(r11).
constexpr int32_t kOdometerLow = 10712;
static_assert(0x82000000u + kOdometerLow == 0x820029D8u);

constexpr uint32_t kOutcomeLost = 1;
constexpr uint32_t kOutcomeLostParameter = 3;

// r3 := SectionsLinked(a, b).
uint32_t Linked(PPCContext& __restrict ctx, uint8_t* base, uint64_t a, uint64_t b, uint32_t return_address) {
    ctx.r3 = a;
    ctx.r4 = b;
    ctx.lr = return_address;
    sub_82162F78(ctx, base);
    return U32(ctx.r3);
}
// r3 := CarryPosition(s, r1 + kDistancePosition).
uint32_t Carry(PPCContext& __restrict ctx, uint8_t* base, uint64_t s, uint32_t return_address) {
    ctx.r3 = s;
    ctx.r4 = U32(ctx.r1) + kDistancePosition;
    ctx.lr = return_address;
    sub_82163930(ctx, base);
    return U32(ctx.r3);
}
// r3 := SectionBefore(a, c).
int32_t Before(PPCContext& __restrict ctx, uint8_t* base, uint64_t a, uint64_t c, uint32_t return_address) {
    ctx.r3 = a;
    ctx.r4 = c;
    ctx.lr = return_address;
    sub_82162E70(ctx, base);
    return S32(ctx.r3);
}

// The racer's path entry j (lha) and its write (sth). A write at 256 or
// more would leave the path: the caller ends with {1, 3}.
uint64_t PathAt(uint8_t* base, uint32_t path, int32_t j) {
    return SignHalf(PPC_LOAD_U16(path + 2 * static_cast<uint32_t>(j)));
}
bool PathStore(uint8_t* base, uint32_t path, int32_t j, uint64_t section) {
    if (static_cast<uint32_t>(j) >= rp::kPathEntries) return false;  // cmplwi j,256; bge
    PPC_STORE_U16(path + 2 * static_cast<uint32_t>(j), static_cast<uint16_t>(section));
    return true;
}

}  // namespace

// sub_82162D80 RaceRules::RankRacers(r3 R): the racers sorted by distance
// covered into a SortedList on the stack; from its head (the smallest) the
// places count - 1 down to 0 written to each RacerProgress +8.
PPC_FUNC_IMPL(__imp__sub_82162D80) {
    guest_frames::Open(ctx, base, kRankFrame, kRankSaved);
    ctx.r31 = ctx.r3;
    ctx.r3 = U32(ctx.r1) + kRankList;
    ctx.lr = kRankClearReturn;
    sub_82170A88(ctx, base);  // SortedList::Clear
    ctx.r30 = 0;
    while (S32(ctx.r30) < S32(PPC_LOAD_U32(U32(ctx.r31) + rp::kRacerCount))) {
        ctx.r4 = U32(ctx.r31) + rp::Racer(U32(ctx.r30));
        EnterScalar(ctx);
        ctx.f1 = Lfs(base, U32(ctx.r4) + rpr::kDistanceCovered);
        ctx.r3 = U32(ctx.r1) + kRankList;
        ctx.lr = kRankInsertReturn;
        sub_82170AA0(ctx, base);  // SortedList::Insert
        ctx.r30 = U32(ctx.r30 + 1);
    }
    ctx.r29 = U32(PPC_LOAD_U32(U32(ctx.r31) + rp::kRacerCount) - 1);  // the place of the smallest
    for (ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kRankList + kListHead); U32(ctx.r11) != 0;
         ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kNodeNext)) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kNodeValue);
        PPC_STORE_U32(U32(ctx.r10) + rpr::kPlace, U32(ctx.r29));
        ctx.r29 = U32(ctx.r29 - 1);
    }
    guest_frames::Close(ctx, base, kRankFrame, kRankSaved);
}

// sub_82163C50 RaceRules::UpdateRacerDistance(r3 result, r4 R, r5 i): the
// racer's input flag, boost ticks, speed statistics and odometer; its section
// path followed to the car's route position (forward by one section, across
// to a parallel, or back down the path); and its distance covered along the
// path. Result {0, 0}, or {1, 3} when the racer leaves the course path or a
// path would pass 256 sections.
PPC_FUNC_IMPL(__imp__sub_82163C50) {
    guest_frames::Open(ctx, base, kDistanceFrame, kDistanceSaved);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    ctx.r28 = U32(ctx.r30) + rp::Slot(U32(ctx.r29));   // S
    ctx.r27 = U32(ctx.r30) + rp::Racer(U32(ctx.r29));  // P
    PPC_STORE_U32(U32(ctx.r31) + 0, 0);
    PPC_STORE_U32(U32(ctx.r31) + 4, 0);
    const auto lost = [&] {
        PPC_STORE_U32(U32(ctx.r31) + 0, kOutcomeLost);
        PPC_STORE_U32(U32(ctx.r31) + 4, kOutcomeLostParameter);
    };
    const auto close = [&] { guest_frames::Close(ctx, base, kDistanceFrame, kDistanceSaved); };

    // 1. Control input.
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r28) + rsl::kRaceEntry);
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r11) + racer_entry::kVehicle);  // the vehicle index
    ctx.r11 = Rlwinm(ctx.r24, 2, 0, 29);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + kCarInputTable));
    ctx.f0 = Lfs(base, U32(kConstantsHigh + kZero));
    ctx.f13 = WordToSingleThrough(base, U32(ctx.r1) - 16, SignHalf(PPC_LOAD_U16(U32(ctx.r11) + kInputSteer)));
    bool given = !(ctx.f13 == ctx.f0);
    if (!given) {
        ctx.f13 = WordToSingleThrough(base, U32(ctx.r1) - 16, SignHalf(PPC_LOAD_U16(U32(ctx.r11) + kInputPedal)));
        given = !(ctx.f13 == ctx.f0);
    }
    if (given) PPC_STORE_U32(U32(ctx.r27) + rpr::kInputGiven, 1);

    // 2. Boost ticks.
    ctx.r3 = ctx.r24;
    ctx.lr = kDistGetReturn;
    sub_820C0468(ctx, base);  // Vehicle::Get
    ctx.r26 = ctx.r3;         // V
    if (PPC_LOAD_U8(U32(ctx.r26) + kVehicleBoost) != 0) {
        PPC_STORE_U32(U32(ctx.r27) + rpr::kBoostTicks, PPC_LOAD_U32(U32(ctx.r27) + rpr::kBoostTicks) + 1);
    }

    // 3. Speed statistics.
    ctx.r3 = ctx.r26;
    ctx.lr = kDistSpeedReturn;
    sub_820C0128(ctx, base);  // Vehicle::GetSpeedKmh: f1
    ctx.f31 = ctx.f1;
    ctx.r3 = U32(ctx.r27) + rpr::kMeanSpeed;
    ctx.r5 = 1;
    ctx.lr = kDistAverageReturn;
    sub_82101698(ctx, base);  // Average::Add
    ctx.f0 = Lfs(base, U32(ctx.r27) + rpr::kTopSpeed);
    if (ctx.f31 > ctx.f0) Stfs(base, U32(ctx.r27) + rpr::kTopSpeed, ctx.f31);

    // 4. Odometer.
    ctx.r3 = ctx.r26;
    ctx.lr = kDistPerTickReturn;
    sub_820C0150(ctx, base);  // Vehicle::GetDistancePerFrame: f1
    ctx.f0 = Lfs(base, U32(kConstantsHigh + kOdometerLow));
    ctx.f13 = Lfs(base, U32(ctx.r27) + rpr::kOdometer);
    Stfs(base, U32(ctx.r27) + rpr::kOdometer, Fmadds(ctx.f1, ctx.f0, ctx.f13));

    // 5. The section path.
    ctx.r3 = ctx.r26;
    ctx.lr = kDistIdentityReturn;
    sub_820C0168(ctx, base);  // Vehicle::Identity
    PPC_STORE_U32(U32(ctx.r1) + kDistancePosition, PPC_LOAD_U32(U32(ctx.r3) + kIdentityPosition));
    const uint32_t path = U32(ctx.r28) + rsl::kSectionPath;
    const auto pos_section = [&] { return SignHalf(PPC_LOAD_U16(U32(ctx.r1) + kDistancePosition)); };
    ctx.r24 = PPC_LOAD_U32(U32(ctx.r28) + rsl::kSectionPathLength);  // n
    const int32_t n = S32(ctx.r24);
    ctx.r25 = 1;  // the measure flag
    const uint64_t last = PathAt(base, path, n - 1);
    if (Linked(ctx, base, pos_section(), last, kDistLinkedReturn) != 0) {
        if (Carry(ctx, base, last, kDistCarryReturn) == 0 && !PathStore(base, path, n - 1, pos_section())) {
            lost();
            return close();
        }
    } else {
        const int32_t t = Before(ctx, base, last, pos_section(), kDistBeforeReturn);
        if (t != -1) {
            if (t != S32(last) && !PathStore(base, path, n - 1, SignWord(static_cast<uint32_t>(t)))) {
                lost();
                return close();
            }
            if (!PathStore(base, path, n, pos_section())) {
                lost();
                return close();
            }
            PPC_STORE_U32(U32(ctx.r28) + rsl::kSectionPathLength, static_cast<uint32_t>(n + 1));
            const uint32_t course = U32(ctx.r30) + rp::kCoursePath;
            const int32_t c = S32(PPC_LOAD_U32(U32(ctx.r30) + rp::kCoursePathLength));
            if (c < n + 1) {
                if (!PathStore(base, course, c, pos_section())) {
                    lost();
                    return close();
                }
                PPC_STORE_U32(U32(ctx.r30) + rp::kCoursePathLength, static_cast<uint32_t>(c + 1));
            } else {
                const uint64_t q = PathAt(base, course, n);
                if (Linked(ctx, base, q, pos_section(), kDistCourseLinkedReturn) == 0) {
                    ctx.r3 = q;
                    ctx.r4 = pos_section();
                    ctx.r5 = U32(ctx.r1) + kDistanceJoinA;
                    ctx.r6 = U32(ctx.r1) + kDistanceJoinB;
                    ctx.lr = kDistJoinReturn;
                    sub_82163000(ctx, base);  // RaceRules::FindJoin
                    if (U32(ctx.r3) == 0) lost();
                }
            }
        } else {
            // Backwards or a jump: down the path to the entry the car is in.
            ctx.r25 = 0;
            for (int32_t j = n - 1; j >= 0; --j) {
                const uint64_t e = PathAt(base, path, j);
                if (S32(e) == S32(pos_section())) {
                    PPC_STORE_U32(U32(ctx.r28) + rsl::kSectionPathLength, static_cast<uint32_t>(j + 1));
                    ctx.r25 = 1;
                    break;
                }
                if (Linked(ctx, base, pos_section(), e, kDistBackLinkedReturn) != 0) {
                    if (Carry(ctx, base, e, kDistBackCarryReturn) == 0 && !PathStore(base, path, j, pos_section())) {
                        lost();
                        return close();
                    }
                    PPC_STORE_U32(U32(ctx.r28) + rsl::kSectionPathLength, static_cast<uint32_t>(j + 1));
                    ctx.r25 = 1;
                    break;
                }
                const int32_t u = Before(ctx, base, e, pos_section(), kDistBackBeforeReturn);
                if (u != -1) {
                    if (!PathStore(base, path, j, SignWord(static_cast<uint32_t>(u))) ||
                        !PathStore(base, path, j + 1, pos_section())) {
                        lost();
                        return close();
                    }
                    PPC_STORE_U32(U32(ctx.r28) + rsl::kSectionPathLength, static_cast<uint32_t>(j + 2));
                    ctx.r25 = 1;
                    break;
                }
            }
        }
    }

    // 6. Behind the start line in the start section.
    const uint32_t length = PPC_LOAD_U32(U32(ctx.r28) + rsl::kSectionPathLength);
    const int32_t pos_slice = S32(SignHalf(PPC_LOAD_U16(U32(ctx.r1) + kDistancePosition + 2)));
    if (length == 1 && S32(pos_section()) == S32(SignHalf(PPC_LOAD_U16(U32(ctx.r30) + rp::kStartPosition))) &&
        pos_slice < S32(SignHalf(PPC_LOAD_U16(U32(ctx.r30) + rp::kStartPosition + 2)))) {
        ctx.r25 = 0;
    }

    // 7. Distance covered.
    ctx.f0 = Lfs(base, U32(kConstantsHigh + kZero));
    if (U32(ctx.r25) == 0) {
        Stfs(base, U32(ctx.r27) + rpr::kDistanceCovered, ctx.f0);
        return close();
    }
    ctx.r3 = U32(kGlobalsHigh + kRouteLow);
    ctx.r4 = (uint64_t{PPC_LOAD_U16(path)} << 16) | PPC_LOAD_U16(U32(ctx.r28) + rsl::kStartSlice);
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r1) + kDistancePosition);
    ctx.r6 = path;
    ctx.r7 = length;
    ctx.lr = kDistPathReturn;
    sub_820FA9D0(ctx, base);  // TrackRoute::PathDistance: f1
    ctx.f13 = Lfs(base, U32(ctx.r26) + kVehiclePastSlice);
    ctx.f13 = Fadds(ctx.f13, ctx.f1);
    ctx.f0 = Lfs(base, U32(kConstantsHigh + kZero));
    if (!(ctx.f13 > ctx.f0)) ctx.f13 = ctx.f0;
    Stfs(base, U32(ctx.r27) + rpr::kDistanceCovered, ctx.f13);
    close();
}
