// Translated functions: the race rules' route walkers, which follow the
// course route's section links to tell where a racer is along its path.
// sub_82162F78 RaceRules::SectionsLinked, sub_82162E70
// RaceRules::SectionBefore, sub_82163000 RaceRules::FindJoin and
// sub_82163930 RaceRules::CarryPosition. All four are leaves: no frame, no
// calls.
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

#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_route_sections.h"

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
PPC_FORWARD(sub_82162F78)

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
PPC_FORWARD(sub_82162E70)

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
PPC_FORWARD(sub_82163000)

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
PPC_FORWARD(sub_82163930)
