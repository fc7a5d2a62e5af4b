// Translated functions: a route range's set-up and its ends. Init
// (sub_820FE058) copies the start and end records, resets the two 64-slot
// lists and sets the state and the neighbours word; AddBranch (sub_820FE8C8)
// appends a section to the branches through List64::Insert; ToNeighbor
// (sub_820FDF98) carries a position across to a section beside it; and
// WithinEnds (sub_820FE120) answers whether a position lies between the
// range's ends, also as they are carried across the side links 6 to 9.
// Integer code only.
//
// Mended alike in the natives: sections, slice counts and links are read
// through track_zones' range accessors (range_route.h), so a section number
// outside the route names no record (no slices, no links) and a link whose
// section lies outside the route is no link.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "track_zones/range_route.h"

using namespace ppc_ops;

namespace {


// The range's words.
constexpr int32_t kState = 0, kStartSection = 4, kStartOffset = 6, kEndSection = 8, kEndOffset = 10;
constexpr int32_t kBranches = 12, kExcluded = 536, kNeighbours = 1060;
// Within a 64-slot list: the free head, the used head and the count.
constexpr int32_t kFreeHead = 256, kUsedHead = 260, kCount = 264;

// lis r11,-32660; lwz r11,23312(r11): the route record 0x826C5B10's file.
constexpr uint64_t kRouteHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRouteFile = 23312;
constexpr int32_t kFileSections = 12;
constexpr int32_t kAhead0 = 28, kAhead1 = 32;  // links 0 and 1's section
constexpr int32_t kSide6 = 52;                 // link 6's section; 7 to 9 follow 4 apart

// AddBranch's frame: 96 bytes, the section's word at +80.
constexpr uint32_t kAddBranchFrame = 96;
constexpr int32_t kSectionWord = 80;
// WithinEnds' frame: 160 bytes, r24 to r31 saved at its top, the two working
// positions at +80 (the start's) and +84 (the end's).
constexpr uint32_t kWithinFrame = 160;
constexpr int32_t kNearStart = 80, kNearEnd = 84;

// lwz r11,0(r11 = route); lwz r11,12(r11); rlwinm r10,rN,2,14,29; lwzx
// rD,r11,r10: the section record numbered by the low half of `number`;
// mended: 0 (track_zones::kNoRecord) for a number outside the route, whose
// table entry is not read.
uint64_t SectionNumbered(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r11 = kRouteHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRouteFile);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r10 = Rlwinm(number, 2, 14, 29);
    return track_zones::RouteSection(base, static_cast<int16_t>(number));
}

// The mended lha rD,+off(rS) of a section record's link (off = 28 + 4 k):
// -1 without a record or for a link outside the route.
uint64_t LinkAt(uint8_t* base, uint64_t record, int32_t offset) {
    const auto link = static_cast<uint32_t>(offset - kAhead0) / 4;
    return SignHalf(static_cast<uint16_t>(track_zones::SectionLink(base, U32(record), link)));
}

// The mended lha rD,0(rS): a section record's slice count, 0 without one.
uint64_t SlicesAt(uint8_t* base, uint64_t record) {
    return SignHalf(static_cast<uint16_t>(track_zones::SectionSlices(base, U32(record))));
}

// The reset of the 64-slot list at r3 + `list`: slots 0 to 62 chained on,
// slot 63 ending the chain, each slot's item its number; the free head {0,
// -1}, the used head {-1, -1}, count 0.
void ResetList(PPCContext& ctx, uint8_t* base, int32_t list) {
    ctx.r11 = ctx.r3 + list;                        // addi r11,r3,list
    ctx.r10 = 0;                                    // li r10,0
    do {
        ctx.r9 = ctx.r10 + 1;                       // addi r9,r10,1
        PPC_STORE_U16(ctx.r11 + 0, ctx.r9);         // sth r9,0(r11)
        PPC_STORE_U16(ctx.r11 + 2, ctx.r10);        // sth r10,2(r11)
        ctx.r11 = ctx.r11 + 4;
        ctx.r10 = ctx.r9;
    } while (S32(ctx.r10) < 63);                    // cmpwi cr6,r10,63; blt cr6
    ctx.r9 = ~0ull;                                 // li r9,-1
    PPC_STORE_U16(ctx.r11 + 0, ctx.r9);
    PPC_STORE_U16(ctx.r11 + 2, ctx.r10);
    ctx.r8 = 0;
    PPC_STORE_U16(ctx.r3 + list + kFreeHead, ctx.r8);
    PPC_STORE_U16(ctx.r3 + list + kFreeHead + 2, ctx.r9);
    PPC_STORE_U16(ctx.r3 + list + kUsedHead, ctx.r9);
    PPC_STORE_U16(ctx.r3 + list + kUsedHead + 2, ctx.r9);
    PPC_STORE_U16(ctx.r3 + list + kCount, ctx.r8);
}

// The check after a conversion: the start's working position (+80) moves
// `after` (r28) to 0 when the position (r30 section, r29 offset) lies on its
// section before it; the end's (+84) moves `before` (r27) to 0 when the
// position lies on its section after it.
void CheckNear(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kNearStart));   // lha r11,80(r1)
    if (S32(ctx.r30) == S32(ctx.r11)) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kNearStart + 2));
        if (S32(ctx.r29) < S32(ctx.r10)) ctx.r28 = 0;
    }
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kNearEnd));     // lha r11,84(r1)
    if (S32(ctx.r30) == S32(ctx.r11)) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r1 + kNearEnd + 2));
        if (S32(ctx.r29) > S32(ctx.r10)) ctx.r27 = 0;
    }
}

}  // namespace

// sub_820FE058 RouteRange::Init(r3 range, r4 start record followed by the
// end record): no result, r3 unchanged. The lists' pads and item areas keep
// what they held.
PPC_FUNC_IMPL(__imp__sub_820FE058) {
    ctx.r11 = PPC_LOAD_U16(ctx.r4 + 0);
    ctx.r10 = PPC_LOAD_U16(ctx.r4 + 2);
    ctx.r9 = PPC_LOAD_U16(ctx.r4 + 4);
    ctx.r8 = PPC_LOAD_U16(ctx.r4 + 6);
    PPC_STORE_U16(ctx.r3 + kStartSection, ctx.r11);
    PPC_STORE_U16(ctx.r3 + kStartOffset, ctx.r10);
    PPC_STORE_U16(ctx.r3 + kEndSection, ctx.r9);
    PPC_STORE_U16(ctx.r3 + kEndOffset, ctx.r8);
    ResetList(ctx, base, kBranches);
    ResetList(ctx, base, kExcluded);
    ctx.r11 = 1;                                    // li r11,1
    PPC_STORE_U32(ctx.r3 + kState, ctx.r11);
    PPC_STORE_U32(ctx.r3 + kNeighbours, ctx.r11);
}

// sub_820FE8C8 RouteRange::AddBranch(r3 range, r4 section): r3 = range + 12,
// as List64::Insert leaves its list.
PPC_FUNC_IMPL(__imp__sub_820FE8C8) {
    guest_frames::Open(ctx, base, kAddBranchFrame, 0);
    PPC_STORE_U32(ctx.r1 + kSectionWord, ctx.r4);              // stw r4,80(r1)
    ctx.r5 = PPC_LOAD_U16(ctx.r3 + kBranches + kCount);        // lhz r5,276(r3)
    ctx.r4 = ctx.r1 + kSectionWord;                            // addi r4,r1,80
    ctx.r3 = ctx.r3 + kBranches;                               // addi r3,r3,12
    ctx.lr = 0x820FE8EC;
    sub_820FE330(ctx, base);                                   // List64::Insert
    guest_frames::Close(ctx, base, kAddBranchFrame, 0);
}

// sub_820FDF98 RouteRange::ToNeighbor(r3 result, r4 target section, r5
// position): r3 = 1, or 0 when the shifted offset is negative; the result is
// written either way.
PPC_FUNC_IMPL(__imp__sub_820FDF98) {
    ctx.r9 = SectionNumbered(ctx, base, PPC_LOAD_U16(ctx.r5 + 0));  // A
    ctx.r8 = SectionNumbered(ctx, base, ctx.r4);                    // B
    ctx.r7 = LinkAt(base, ctx.r9, kAhead0);                         // lha r7,28(r9)
    ctx.r6 = LinkAt(base, ctx.r9, kAhead1);                         // lha r6,32(r9)
    ctx.r11 = LinkAt(base, ctx.r8, kAhead0);                        // lha r11,28(r8)
    ctx.r10 = LinkAt(base, ctx.r8, kAhead1);                        // lha r10,32(r8)
    // r12: A and B share an ahead link 0 or 1 (A's -1 never matches).
    ctx.r12 = 0;
    if (S32(ctx.r7) != -1) {
        if (S32(ctx.r7) == S32(ctx.r11)) ctx.r12 = 1;
        if (S32(ctx.r7) == S32(ctx.r10)) ctx.r12 = 1;
    }
    if (S32(ctx.r6) != -1) {
        if (S32(ctx.r6) == S32(ctx.r11)) ctx.r12 = 1;
        if (S32(ctx.r6) == S32(ctx.r10)) ctx.r12 = 1;
    }
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r5 + 2));                   // lha r11,2(r5): the offset
    PPC_STORE_U16(ctx.r3 + 0, ctx.r4);                              // sth r4,0(r3)
    ctx.r7 = SlicesAt(base, ctx.r9);                                // lha r7,0(r9)
    ctx.r6 = SlicesAt(base, ctx.r8);                                // lha r6,0(r8)
    if (S32(ctx.r7) == S32(ctx.r6) || U32(ctx.r12) == 0) {
        PPC_STORE_U16(ctx.r3 + 2, ctx.r11);                         // sth r11,2(r3)
        ctx.r3 = 1;
        return;
    }
    ctx.r11 = ctx.r11 - ctx.r7;                                     // subf r11,r7,r11
    ctx.r11 = ctx.r11 + ctx.r6;                                     // add r11,r11,r6
    PPC_STORE_U16(ctx.r3 + 2, ctx.r11);
    ctx.r3 = Rlwinm(ctx.r11, 1, 31, 31) ^ 1;                        // rlwinm r3,r11,1,31,31; xori r3,r3,1
}

// sub_820FE120 RouteRange::WithinEnds(r3 range, r4 position): r3 = 1 when
// the position lies after the start and before the end, ends included.
PPC_FUNC_IMPL(__imp__sub_820FE120) {
    guest_frames::Open(ctx, base, kWithinFrame, 8);
    ctx.r31 = ctx.r3;                                               // the range
    ctx.r30 = SignHalf(PPC_LOAD_U16(ctx.r4 + 0));                   // P's section
    ctx.r29 = SignHalf(PPC_LOAD_U16(ctx.r4 + 2));                   // P's offset
    // after (r28): not on the start's section before its offset.
    ctx.r28 = 1;
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kStartSection));
    if (S32(ctx.r30) == S32(ctx.r11)) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kStartOffset));
        if (S32(ctx.r29) < S32(ctx.r10)) ctx.r28 = 0;
    }
    // before (r27): not on the end's section after its offset.
    ctx.r27 = 1;
    ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEndSection));
    if (S32(ctx.r30) == S32(ctx.r11)) {
        ctx.r10 = SignHalf(PPC_LOAD_U16(ctx.r31 + kEndOffset));
        if (S32(ctx.r29) > S32(ctx.r10)) ctx.r27 = 0;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kNeighbours);
    if (U32(ctx.r11) != 0) {
        ctx.r26 = SectionNumbered(ctx, base, PPC_LOAD_U16(ctx.r31 + kStartSection));  // S
        ctx.r25 = SectionNumbered(ctx, base, PPC_LOAD_U16(ctx.r31 + kEndSection));    // E
        ctx.r24 = 0;                                                // 4 x (k - 6)
        do {
            // Both working positions: the side link's section, offset -1.
            ctx.r11 = ctx.r26 + ctx.r24;
            ctx.r11 = LinkAt(base, ctx.r26, kSide6 + S32(ctx.r24));  // lha r11,52(r11)
            ctx.r10 = ~0ull;                                        // li r10,-1
            PPC_STORE_U16(ctx.r1 + kNearStart, ctx.r11);
            PPC_STORE_U16(ctx.r1 + kNearStart + 2, ctx.r10);
            ctx.r9 = ctx.r25 + ctx.r24;
            ctx.r9 = LinkAt(base, ctx.r25, kSide6 + S32(ctx.r24));   // lha r9,52(r9)
            PPC_STORE_U16(ctx.r1 + kNearEnd, ctx.r9);
            PPC_STORE_U16(ctx.r1 + kNearEnd + 2, ctx.r10);
            if (S32(ctx.r11) != -1) {
                ctx.r5 = ctx.r31 + kStartSection;                   // addi r5,r31,4
                ctx.r4 = ctx.r11;
                ctx.r3 = ctx.r1 + kNearStart;                       // addi r3,r1,80
                ctx.lr = 0x820FE1F0;
                sub_820FDF98(ctx, base);                            // ToNeighbor
                if (U32(ctx.r3) == 1) CheckNear(ctx, base);
            }
            ctx.r11 = SignHalf(PPC_LOAD_U16(ctx.r1 + kNearEnd));    // lha r11,84(r1)
            if (S32(ctx.r11) != -1) {
                ctx.r5 = ctx.r31 + kEndSection;                     // addi r5,r31,8
                ctx.r4 = ctx.r11;
                ctx.r3 = ctx.r1 + kNearEnd;                         // addi r3,r1,84
                ctx.lr = 0x820FE218;
                sub_820FDF98(ctx, base);
                if (U32(ctx.r3) == 1) CheckNear(ctx, base);
            }
            ctx.r24 = ctx.r24 + 4;
        } while (U32(ctx.r24) < 16);                                // cmplwi cr6,r24,16; blt cr6
    }
    ctx.r3 = ctx.r28 & ctx.r27;                                     // and r3,r28,r27
    guest_frames::Close(ctx, base, kWithinFrame, 8);
}
