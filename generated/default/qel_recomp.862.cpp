// Translated functions: the cockpit dials' value curves and the car model's
// small lookups. ComputeValue reads a dial range {R0, R1, R2, R3}: R2 below
// R0, R3 beyond R1 and (R3 - R2) x the input's fraction of the range between
// them (R2 is not added), all times the dial scale. ComputeValues2 reads a
// curve pair: a first curve from the origin to (a, out a) and on to (b, out
// b), and a second curve through three points, each interpolation one fused
// multiply-add. Comparisons are ordered, so a NaN input takes the last
// branch of each chain. The lookups are leaves over title tables that check
// no index.
#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_config.h"
#include "title_word_loads.h"

using namespace ppc_ops;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

namespace range = cockpit_dials::range;
namespace pair = cockpit_dials::curve_pair;
namespace gauge = cockpit_dials::gauge;
namespace table = cockpit_dials::table;
using cockpit_dials::k::kC0;
using cockpit_dials::k::kDialScale;
static_assert(Built(kC0) == kC0 && Built(kDialScale) == kDialScale);

using title_word_loads::LoadK;

// The selectable gauge inputs, selectors 0 to 3.
constexpr uint32_t kSelected[4] = {gauge::kSelected0, gauge::kSelected1, gauge::kSelected2, gauge::kSelected3};
// A point of the second curve: input, output.
constexpr uint32_t kIn = 0, kOut = 4;

// CodeToIndex's jump table from 18: -1 where a number has no value.
constexpr int32_t kIndexFrom18[27] = {
    179, -1,  -1,  -1,  -1,  -1,  168, 169, -1,  170, 171, 172, 173, 174,  // 18 .. 31
    175, 176, 177, 178, 184, 185, 186, 187, 188, 180, 181, 182, 183,       // 32 .. 44
};
// CodePair's cases from 18 (the first and second word; 18 and 35 branch to
// StoreMinus18Pair and are marked by the pair below).
constexpr int32_t kViaMinus18 = -18;
constexpr int32_t kPairFrom18[27][2] = {
    {kViaMinus18, kViaMinus18}, {0, 0},   {0, 0},   {0, 0},   {0, 0},   {18, 18}, {16, 16},  // 18 .. 24
    {13, 13},   {42, 42},   {25, 25},   {61, 61},   {20, 20},   {24, 24},   {16, 16},        // 25 .. 31
    {40, 40},   {39, 39},   {4, 4},     {kViaMinus18, kViaMinus18}, {15, 15}, {56, 56},     // 32 .. 37
    {28, 11},   {46, 46},   {63, 63},   {8, 8},     {4, 4},     {52, 52},   {53, 53},        // 38 .. 44
};
constexpr int32_t kNoPair = -232;

}  // namespace

// sub_820D3688 CockpitDials::ComputeValue(r3 range or 0, r4 selector, r5
// gauge source) -> f1. C0 for no range. The input e is the source's +704,
// +712, +716 or +720 for selectors 0 to 3, C0 for any other. R2 when R0 > e,
// R3 when e > R1, else (R3 - R2) x ((e - R0) / (R1 - R0)); the value times
// the dial scale. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3688) {
    EnterScalar(ctx);
    if (Low32(ctx.r3) == 0) {                       // cmplwi r3,0; bne
        ctx.f1 = LoadK(ctx, base, kC0);       // lfs f1,C0(r11)
        return;                                     // blr
    }
    if (Low32(ctx.r4) <= 3) {                       // cmplwi r4,3; bgt: the jump table (a negative one is above)
        ctx.f0 = Lfs(base, Low32(ctx.r5) + kSelected[Low32(ctx.r4)]);  // lfs f0,704..720(r5)
    } else {
        ctx.f0 = LoadK(ctx, base, kC0);       // lfs f0,C0(r11)
    }
    ctx.f13 = Lfs(base, Low32(ctx.r3) + range::kR0);  // lfs f13,0(r3)
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);                  // fcmpu cr6,f13,f0
    if (ctx.cr6.gt) {                                 // ble cr6
        ctx.f0 = Lfs(base, Low32(ctx.r3) + range::kR2);  // lfs f0,8(r3)
    } else {
        ctx.f12 = Lfs(base, Low32(ctx.r3) + range::kR1);  // lfs f12,4(r3)
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                  // fcmpu cr6,f0,f12
        if (ctx.cr6.gt) {                                 // ble cr6
            ctx.f0 = Lfs(base, Low32(ctx.r3) + range::kR3);  // lfs f0,12(r3)
        } else {
            ctx.f0 = Fsubs(ctx.f0, ctx.f13);                  // fsubs f0,f0,f13: e - R0
            ctx.f11 = Lfs(base, Low32(ctx.r3) + range::kR3);  // lfs f11,12(r3)
            ctx.f10 = Lfs(base, Low32(ctx.r3) + range::kR2);  // lfs f10,8(r3)
            ctx.f11 = Fsubs(ctx.f11, ctx.f10);                // fsubs f11,f11,f10: R3 - R2
            ctx.f12 = Fsubs(ctx.f12, ctx.f13);                // fsubs f12,f12,f13: R1 - R0
            ctx.f0 = Fdivs(ctx.f0, ctx.f12);                  // fdivs f0,f0,f12
            ctx.f0 = Fmuls(ctx.f11, ctx.f0);                  // fmuls f0,f11,f0
        }
    }
    ctx.f13 = LoadK(ctx, base, kDialScale);  // lfs f13,K(2948)(r11)
    ctx.f1 = Fmuls(ctx.f0, ctx.f13);         // fmuls f1,f0,f13
}

// sub_820D3740 CockpitDials::ComputeValues2(r3 curve pair P, r4 gauge source
// S, r5 mode word address, r6 first output, r7 second output). x = S+696
// through the first curve (its a, b at P+0, P+4 for mode 0, else P+8,
// P+12): C0 below C0, P+20 beyond b, the line from the origin below a,
// else P+16 + (P+20 - P+16) x ((x - a) / (b - a)). y = S+700 through the
// second: P+28 below P+24, P+44 beyond P+40, else the segment it lies on.
// A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3740) {
    EnterScalar(ctx);
    const uint32_t p = Low32(ctx.r3);
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r5));  // lwz r11,0(r5)
    ctx.f0 = Lfs(base, Low32(ctx.r4) + gauge::kPairX);  // lfs f0,696(r4): x
    if (Low32(ctx.r11) == 0) {                            // cmpwi r11,0; bne
        ctx.f13 = Lfs(base, p + pair::kA0);               // lfs f13,0(r3): a
        ctx.f12 = Lfs(base, p + pair::kB0);               // lfs f12,4(r3): b
    } else {
        ctx.f13 = Lfs(base, p + pair::kA1);               // lfs f13,8(r3)
        ctx.f12 = Lfs(base, p + pair::kB1);               // lfs f12,12(r3)
    }
    ctx.f11 = LoadK(ctx, base, kC0);                // lfs f11,C0(r11)
    Fcmpu(ctx.cr6, ctx.f11, ctx.f0);                      // fcmpu cr6,f11,f0
    if (ctx.cr6.gt) {                                     // ble cr6
        Stfs(base, Low32(ctx.r6), ctx.f11);               // stfs f11,0(r6)
    } else {
        Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                  // fcmpu cr6,f0,f12
        if (ctx.cr6.gt) {                                 // ble cr6
            ctx.f10 = Lfs(base, p + pair::kOutB);         // lfs f10,20(r3)
            Stfs(base, Low32(ctx.r6), ctx.f10);           // stfs f10,0(r6)
        } else {
            Fcmpu(ctx.cr6, ctx.f0, ctx.f13);              // fcmpu cr6,f0,f13
            ctx.f10 = Lfs(base, p + pair::kOutA);         // lfs f10,16(r3)
            if (ctx.cr6.lt) {                             // bge cr6
                ctx.f9 = Fdivs(ctx.f0, ctx.f13);          // fdivs f9,f0,f13
                ctx.f9 = Fmuls(ctx.f9, ctx.f10);          // fmuls f9,f9,f10
            } else {
                ctx.f9 = Lfs(base, p + pair::kOutB);      // lfs f9,20(r3)
                ctx.f9 = Fsubs(ctx.f9, ctx.f10);          // fsubs f9,f9,f10
                ctx.f8 = Fsubs(ctx.f0, ctx.f13);          // fsubs f8,f0,f13
                ctx.f7 = Fsubs(ctx.f12, ctx.f13);         // fsubs f7,f12,f13
                ctx.f8 = Fdivs(ctx.f8, ctx.f7);           // fdivs f8,f8,f7
                ctx.f9 = Fmadds(ctx.f9, ctx.f8, ctx.f10); // fmadds f9,f9,f8,f10
            }
            Stfs(base, Low32(ctx.r6), ctx.f9);            // stfs f9,0(r6)
        }
    }

    ctx.f0 = Lfs(base, Low32(ctx.r4) + gauge::kPairY);  // lfs f0,700(r4): y
    ctx.f13 = Lfs(base, p + pair::kPoint0 + kIn);                   // lfs f13,24(r3)
    Fcmpu(ctx.cr6, ctx.f13, ctx.f0);                      // fcmpu cr6,f13,f0
    if (ctx.cr6.gt) {                                     // ble cr6
        ctx.f12 = Lfs(base, p + pair::kPoint0 + kOut);               // lfs f12,28(r3)
        Stfs(base, Low32(ctx.r7), ctx.f12);               // stfs f12,0(r7)
        return;
    }
    ctx.f12 = Lfs(base, p + pair::kPoint2 + kIn);                   // lfs f12,40(r3)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f12);                      // fcmpu cr6,f0,f12
    if (ctx.cr6.gt) {                                     // ble cr6
        ctx.f11 = Lfs(base, p + pair::kPoint2 + kOut);               // lfs f11,44(r3)
        Stfs(base, Low32(ctx.r7), ctx.f11);               // stfs f11,0(r7)
        return;
    }
    ctx.f11 = Lfs(base, p + pair::kPoint1 + kIn);                   // lfs f11,32(r3)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f11);                      // fcmpu cr6,f0,f11
    if (ctx.cr6.lt) {                                     // bge cr6
        ctx.f10 = Lfs(base, p + pair::kPoint0 + kOut);               // lfs f10,28(r3)
        ctx.f9 = Fsubs(Lfs(base, p + pair::kPoint1 + kOut), ctx.f10);  // lfs f9,36(r3); fsubs f9,f9,f10
        ctx.f8 = Fsubs(ctx.f0, ctx.f13);                  // fsubs f8,f0,f13
        ctx.f7 = Fsubs(ctx.f11, ctx.f13);                 // fsubs f7,f11,f13
    } else {
        ctx.f10 = Lfs(base, p + pair::kPoint1 + kOut);               // lfs f10,36(r3)
        ctx.f9 = Fsubs(Lfs(base, p + pair::kPoint2 + kOut), ctx.f10);  // lfs f9,44(r3); fsubs f9,f9,f10
        ctx.f8 = Fsubs(ctx.f0, ctx.f11);                  // fsubs f8,f0,f11
        ctx.f7 = Fsubs(ctx.f12, ctx.f11);                 // fsubs f7,f12,f11
    }
    ctx.f8 = Fdivs(ctx.f8, ctx.f7);                       // fdivs f8,f8,f7
    ctx.f9 = Fmadds(ctx.f9, ctx.f8, ctx.f10);             // fmadds f9,f9,f8,f10
    Stfs(base, Low32(ctx.r7), ctx.f9);                    // stfs f9,0(r7)
}

// sub_820D35D0 ModelDraw::LookupPair(r3 destination, r4 row, r5 column):
// the 16 bytes at 0x82601A00 + 64 row + 16 column, as four words. A leaf;
// the row and column are not checked.
PPC_FUNC_IMPL(__imp__sub_820D35D0) {
    ctx.r11 = Lis(table::kPairs);                              // lis r11,-32160
    ctx.r11 = Join(ctx.r11, Low(table::kPairs));               // addi r11,r11,6656
    ctx.r10 = Low32(ctx.r4) * table::kPairRow;                                // rlwinm r10,r4,6,0,25
    ctx.r9 = Low32(ctx.r5) * table::kPairEntry;                              // rlwinm r9,r5,4,0,27
    ctx.r11 = Low32(ctx.r11 + ctx.r10);                     // add r11,r11,r10
    ctx.r11 = Low32(ctx.r11 + ctx.r9);                      // add r11,r11,r9
    for (uint32_t k = 0; k < 16; k += 4) {
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11 + k));         // lwz r10,k(r11)
        PPC_STORE_U32(Low32(ctx.r3 + k), Low32(ctx.r10));   // stw r10,k(r3)
    }
}

// sub_820D3658 ModelDraw::TableHalf32(r3 index, r4 selector) -> r3: the
// address 0x82003600 + 32 index, 16 on when the selector is above 2 (signed).
// A leaf; the index is not checked.
PPC_FUNC_IMPL(__imp__sub_820D3658) {
    ctx.r11 = Lis(table::kHalves);                              // lis r11,-32256
    ctx.r11 = Join(ctx.r11, Low(table::kHalves));               // addi r11,r11,13824
    ctx.r10 = Low32(ctx.r3) * table::kHalfEntry;                             // rlwinm r10,r3,5,0,26
    ctx.r3 = Low32(ctx.r11 + ctx.r10);                      // add r3,r11,r10
    if (static_cast<int32_t>(Low32(ctx.r4)) > 2)            // cmpwi r4,2; ble
        ctx.r3 = Low32(ctx.r3 + table::kHalf);                        // addi r3,r3,16
}

// sub_820D3728 ModelDraw::Table48(r3 index) -> r3: 0x82003680 + 48 index.
// A leaf; the index is not checked.
PPC_FUNC_IMPL(__imp__sub_820D3728) {
    ctx.r11 = Lis(table::k48);                                // lis r11,-32256
    ctx.r10 = Low32(ctx.r3) * table::k48Entry;                          // mulli r10,r3,48
    ctx.r11 = Join(ctx.r11, Low(table::k48));                 // addi r11,r11,13952
    ctx.r3 = Low32(ctx.r11 + ctx.r10);                      // add r3,r11,r10
}

// sub_820D3600 ModelDraw::IsSpecialCode(r3 number) -> r3: 1 for 36, 26, 28,
// 33 and 1, else 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3600) {
    const int32_t n = static_cast<int32_t>(Low32(ctx.r3));
    ctx.r3 = (n == 36 || n == 26 || n == 28 || n == 33 || n == 1) ? 1 : 0;  // cmpwi; beq ... li r3,1 / li r3,0
}

// sub_820D3638 ModelDraw::IsEndChar(r3 number) -> r3: 1 for 10 and 37, else
// 0. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3638) {
    const int32_t n = static_cast<int32_t>(Low32(ctx.r3));
    ctx.r3 = (n == 10 || n == 37) ? 1 : 0;  // cmpwi r3,10; beq; cmpwi r3,37; beq; li r3,0
}

// sub_820D3CF8 ModelDraw::CodeToIndex(r3 not read, r4 number) -> r3: the
// number's table value from 18 to 44, -1 elsewhere. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3CF8) {
    ctx.r11 = Low32(ctx.r4 - 18);                           // addi r11,r4,-18
    if (Low32(ctx.r11) > 26) {                              // cmplwi r11,26; bgt: the default
        ctx.r3 = static_cast<uint64_t>(-1);                 // li r3,-1
        return;
    }
    ctx.r3 = static_cast<uint64_t>(static_cast<int64_t>(kIndexFrom18[Low32(ctx.r11)]));  // bctr; li r3,v
}

// sub_820D3A14 ModelDraw::StoreMinus18Pair(r3 not read, r4 first out, r5
// second out): -18 to both. A leaf.
PPC_FUNC_IMPL(__imp__sub_820D3A14) {
    ctx.r11 = static_cast<uint64_t>(-18);                   // li r11,-18
    PPC_STORE_U32(Low32(ctx.r4), Low32(ctx.r11));           // stw r11,0(r4)
    PPC_STORE_U32(Low32(ctx.r5), Low32(ctx.r11));           // stw r11,0(r5)
}

// sub_820D39D8 ModelDraw::CodePair(r3 number, r4 first out, r5 second out):
// the number's pair from 18 to 44 (18 and 35 through StoreMinus18Pair),
// (-232, -232) elsewhere, as signed words.
PPC_FUNC_IMPL(__imp__sub_820D39D8) {
    ctx.r11 = Low32(ctx.r3 - 18);                           // addi r11,r3,-18
    if (Low32(ctx.r11) > 26) {                              // cmplwi r11,26; bgt: the default
        ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(kNoPair));  // li r11,-232
        PPC_STORE_U32(Low32(ctx.r4), Low32(ctx.r11));
        PPC_STORE_U32(Low32(ctx.r5), Low32(ctx.r11));
        return;
    }
    const int32_t* cell = kPairFrom18[Low32(ctx.r11)];     // bctr
    if (cell[0] == kViaMinus18) {
        sub_820D3A14(ctx, base);                            // b sub_820D3A14
        return;
    }
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(cell[0]));  // li r11,first
    ctx.r10 = static_cast<uint64_t>(static_cast<int64_t>(cell[1]));  // li r10,second
    PPC_STORE_U32(Low32(ctx.r4), Low32(ctx.r11));           // stw r11,0(r4)
    PPC_STORE_U32(Low32(ctx.r5), Low32(ctx.r10));           // stw r10,0(r5)
}
