// Translated functions: the route's links. Link answers the section a link
// of a section leads to, falling back to the main link of the same
// direction and then to the section itself; LinkLane answers the lane a lane
// becomes across a link, by the section's lane map; SpecialSection answers
// which of six fixed special places a position is on. All three are leaves
// that touch no floating-point register and no stack word.
#include "qel_pch.h"

namespace {

constexpr int32_t kFileSections = 12;  // the file's section table
constexpr int32_t kKind = 2;           // a section's kind byte
constexpr int32_t kLinks = 28;         // a section's twelve links {s16 section, s16 slice}
constexpr int32_t kMainAhead = 28;     // link 0
constexpr int32_t kMainBack = 40;      // link 3
constexpr int32_t kLaneMaps = 76;      // six maps of eight s8 lanes
constexpr int32_t kSlices = 124;
constexpr int32_t kSliceSize = 84;
constexpr int32_t kSliceKind = 57;     // a slice's kind byte

uint64_t Extsh(uint64_t value) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int16_t>(value))); }
uint64_t Extsb(uint64_t value) { return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(value))); }

// lwz r11,0(r3); lwz r11,12(r11); rlwinm r10,rN,2,14,29; lwzx r11,r11,r10:
// the section whose number is the low half of `number`, in r11.
void SectionNumbered(PPCContext& ctx, uint8_t* base, uint64_t number) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r10 = (number << 2) & 0x3FFFC;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFileSections);
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + ctx.r10);
}

// Mended: a link whose section lies outside 0 to section_count - 1 (the
// load counted and logged it) is taken as no link: lwz r7,0(r3); lwz
// r7,0(r7); cmpwi r10,0; blt; cmpw r10,r7; bge -> li r10,-1.
void OutsideAsNoLink(PPCContext& ctx, uint8_t* base) {
    ctx.r7 = PPC_LOAD_U32(ctx.r3 + 0);
    ctx.r7 = PPC_LOAD_U32(ctx.r7 + 0);  // section_count
    if (static_cast<int32_t>(ctx.r10) < 0 || static_cast<int32_t>(ctx.r10) >= static_cast<int32_t>(ctx.r7))
        ctx.r10 = ~0ull;
}

}  // namespace

// sub_820F89F0 TrackRoute::Link(r3 route, r4 section, r5 link index): r3 =
// the linked section, sign-extended.
PPC_FUNC_IMPL(__imp__sub_820F89F0) {
    SectionNumbered(ctx, base, ctx.r4);
    ctx.r9 = ctx.r5 & 0xFFFF;                             // clrlwi r9,r5,16
    ctx.r8 = (ctx.r9 << 2) + ctx.r11;                     // rlwinm r8,r9,2; add
    ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r8 + kLinks));       // lha r10,28(r8)
    OutsideAsNoLink(ctx, base);
    if (static_cast<int32_t>(ctx.r10) != -1) {            // cmpwi cr6,r10,-1; bne cr6
        ctx.r3 = ctx.r10;
        return;
    }
    if (static_cast<uint32_t>(ctx.r9) < 3) {              // cmplwi cr6,r9,3; bge cr6
        ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r11 + kMainAhead));
    } else {
        ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r11 + kMainBack));
    }
    OutsideAsNoLink(ctx, base);
    if (static_cast<int32_t>(ctx.r10) != -1) {
        ctx.r3 = ctx.r10;
        return;
    }
    ctx.r3 = Extsh(ctx.r4);                               // extsh r3,r4: the section itself
}

// sub_820F8CE8 TrackRoute::LinkLane(r3 route, r4 position, r5 s16 link index
// address, r6 s16 lane address): r3 = -1 when the position's section has no
// link c, else its lane map c's byte for lane l, sign-extended.
PPC_FUNC_IMPL(__imp__sub_820F8CE8) {
    SectionNumbered(ctx, base, PPC_LOAD_U16(ctx.r4 + 0));
    ctx.r9 = Extsh(PPC_LOAD_U16(ctx.r5 + 0));             // lha r9,0(r5): c
    ctx.r8 = (ctx.r9 << 2) + ctx.r11;                     // rlwinm r8,r9,2,0,29; add
    ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r8 + kLinks));       // lha r10,28(r8)
    OutsideAsNoLink(ctx, base);
    if (static_cast<int32_t>(ctx.r10) == -1) {            // cmpwi cr6,r10,-1; bne cr6
        ctx.r3 = ~0ull;                                   // li r3,-1
        return;
    }
    ctx.r10 = Extsh(PPC_LOAD_U16(ctx.r6 + 0));            // lha r10,0(r6): l
    ctx.r9 = (ctx.r9 << 3) + ctx.r11;                     // rlwinm r9,r9,3,0,28; add
    ctx.r9 = ctx.r9 + ctx.r10;
    ctx.r3 = Extsb(PPC_LOAD_U8(ctx.r9 + kLaneMaps));      // lbz r3,76(r9); extsb r3,r3
}

// sub_820F8D38 TrackRoute::SpecialSection(r3 route, r4 position): r3 = 0 to
// 5 for the six special sections when the section is of kind 4 and the slice
// of slice kind 4, else -1, sign-extended.
PPC_FUNC_IMPL(__imp__sub_820F8D38) {
    ctx.r10 = PPC_LOAD_U16(ctx.r4 + 0);                   // lhz r10,0(r4)
    // The compare chain on the section number.
    switch (static_cast<uint32_t>(ctx.r10)) {
    case 293: ctx.r9 = 0; break;
    case 230: ctx.r9 = 1; break;
    case 156: ctx.r9 = 2; break;
    case 20: ctx.r9 = 3; break;
    case 39: ctx.r9 = 4; break;
    case 77: ctx.r9 = 5; break;
    default:
        ctx.r3 = ~0ull;                                   // li r3,-1
        return;
    }
    SectionNumbered(ctx, base, ctx.r10);
    ctx.r8 = PPC_LOAD_U8(ctx.r11 + kKind);
    ctx.r8 = ctx.r8 & 0xF;                                // clrlwi r8,r8,28
    if (static_cast<int32_t>(ctx.r8) != 4) {
        ctx.r3 = ~0ull;
        return;
    }
    ctx.r7 = Extsh(PPC_LOAD_U16(ctx.r4 + 2));             // lha r7,2(r4)
    ctx.r7 = ctx.r7 * kSliceSize;
    ctx.r7 = ctx.r7 + ctx.r11;
    ctx.r8 = PPC_LOAD_U8(ctx.r7 + kSlices + kSliceKind);
    if (static_cast<int32_t>(ctx.r8) != 4) {
        ctx.r3 = ~0ull;
        return;
    }
    ctx.r3 = ctx.r9;
}
