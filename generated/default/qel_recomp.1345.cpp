// Translated functions: the progress conditions on the current car (the
// current garage car while the car parameter tables are present, else the
// race data's first car entry) and on its model block. Each takes the
// condition record in r3 (none reads r4) and answers its value, 0 or 1; the
// dispatcher compares it with the expected value.
#include <cstdint>

#include "ppc_int_ops.h"
#include "progress_car_steps.h"
#include "qel_pch.h"
#include "records/progress_car_conditions.h"

using namespace ppc_ops;
using namespace progress_car_steps;

namespace {

namespace car = progress_conditions::car_conditions::car;
namespace model_block = progress_conditions::car_conditions::model_block;

// A word is non-zero (cmpwi cr6,r11,0; beq cr6).
uint32_t Set(uint32_t word) { return word != 0 ? 1 : 0; }

// The car's words at `offsets` (r30), 1 as soon as `test` holds for one.
template <size_t N, typename Test>
uint32_t AnyWord(PPCContext& ctx, uint8_t* base, const int32_t (&offsets)[N], Test test) {
    for (int32_t offset : offsets) {
        ctx.r11 = CarWord(ctx, base, offset);                                 // lwz r11,offset(r30)
        if (test(U32(ctx.r11))) return 1;
    }
    return 0;
}

// lbz r11,offset(r29): a byte of the model block.
uint32_t ModelByte(PPCContext& ctx, uint8_t* base, int32_t offset) { return PPC_LOAD_U8(U32(ctx.r29 + offset)); }
uint32_t ModelWord(PPCContext& ctx, uint8_t* base, int32_t offset) { return PPC_LOAD_U32(U32(ctx.r29 + offset)); }

}  // namespace

// sub_82141060 ProgressConditions::CarIdIsOneOf: the car's id equals one of
// the non-negative arguments.
PPC_FUNC_IMPL(__imp__sub_82141060) {
    CarWordTest(ctx, base, 0x82141060u, car::kId,
                [](PPCContext& c, uint8_t* base, uint32_t id) { return OneOf(c, base, id); });
}

// sub_82141158 ProgressConditions::ModelByte129IsOneOf: the model block's byte
// +129 equals one of the non-negative arguments.
PPC_FUNC_IMPL(__imp__sub_82141158) {
    ModelTest(ctx, base, 0x82141158u, [](PPCContext& c, uint8_t* base) {
        c.r11 = ModelByte(c, base, model_block::kByte129);                            // lbz r11,129(r29)
        return OneOf(c, base, U32(c.r11));
    });
}

// sub_82141248 ProgressConditions::CarWord1652IsOne.
PPC_FUNC_IMPL(__imp__sub_82141248) {
    CarWordTest(ctx, base, 0x82141248u, car::kWord1652,
                [](PPCContext&, uint8_t*, uint32_t word) -> uint32_t { return word == 1 ? 1 : 0; });  // cmpwi 1
}

// sub_821412E8 ProgressConditions::ModelByte68IsSeven.
PPC_FUNC_IMPL(__imp__sub_821412E8) {
    ModelTest(ctx, base, 0x821412E8u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r11 = ModelByte(c, base, model_block::kByte68);                             // lbz r11,68(r29)
        return U32(c.r11) == 7 ? 1 : 0;                                       // cmplwi cr6,r11,7
    });
}

// sub_821413A8 ProgressConditions::ModelByte131IsOne: the signed byte +131.
PPC_FUNC_IMPL(__imp__sub_821413A8) {
    ModelTest(ctx, base, 0x821413A8u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r11 = static_cast<int8_t>(ModelByte(c, base, model_block::kByte131));       // lbz r11,131(r29); extsb
        return S32(c.r11) == 1 ? 1 : 0;                                       // cmpwi cr6,r11,1
    });
}

// sub_82141468 ProgressConditions::ModelYearIn1990s: the year +88 from 1990
// to 1999, compared unsigned.
PPC_FUNC_IMPL(__imp__sub_82141468) {
    ModelTest(ctx, base, 0x82141468u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r11 = ModelWord(c, base, model_block::kYear);                               // lwz r11,88(r29)
        if (U32(c.r11) < model_block::kFirstYear) return 0;                          // cmplwi cr6,r11,1990; blt cr6
        return U32(c.r11) < model_block::kPastYears ? 1 : 0;                         // cmplwi cr6,r11,2000; bge cr6
    });
}

// sub_82141528 ProgressConditions::ModelWords92And96: +92 is 4 and +96 is 0.
PPC_FUNC_IMPL(__imp__sub_82141528) {
    ModelTest(ctx, base, 0x82141528u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r11 = ModelWord(c, base, model_block::kWord92);                             // lwz r11,92(r29)
        if (S32(c.r11) != 4) return 0;                                        // cmpwi cr6,r11,4; bne cr6
        c.r11 = ModelWord(c, base, model_block::kWord96);                             // lwz r11,96(r29)
        return Set(c.r11) ^ 1;                                                // cmpwi cr6,r11,0; bne cr6
    });
}

// sub_82141738 ProgressConditions::PartIndexesAllZero: 1 when the twelve
// part index words are all 0.
PPC_FUNC_IMPL(__imp__sub_82141738) {
    CarTest(ctx, base, 0x82141738u, [](PPCContext& c, uint8_t* base) {
        return AnyWord(c, base, car::kPartIndexes, [](uint32_t w) { return w != 0; }) ^ 1;
    });
}

// sub_82141858 ProgressConditions::PartIndexesAllAtLeast: 0 when argument 0
// is negative; else 1 when the twelve part index words are all at least it.
PPC_FUNC_IMPL(__imp__sub_82141858) {
    CarTest(ctx, base, 0x82141858u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r9 = Argument(c, base, 0);                                          // lwz r9,4(r31)
        if (S32(c.r9) < 0) return 0;                                          // cmpwi cr6,r9,0; blt cr6
        const int32_t least = S32(c.r9);
        return AnyWord(c, base, car::kPartIndexes, [least](uint32_t w) { return S32(w) < least; }) ^ 1;
    });
}

// sub_82141990 and sub_82141A60 ProgressConditions::CarWord1708AtLeast and
// CarWord1672AtLeast: the word at least every non-negative argument.
PPC_FUNC_IMPL(__imp__sub_82141990) {
    CarWordTest(ctx, base, 0x82141990u, car::kWord1708,
                [](PPCContext& c, uint8_t* base, uint32_t word) { return AtLeastEvery(c, base, word); });
}
PPC_FUNC_IMPL(__imp__sub_82141A60) {
    CarWordTest(ctx, base, 0x82141A60u, car::kWord1672,
                [](PPCContext& c, uint8_t* base, uint32_t word) { return AtLeastEvery(c, base, word); });
}

// sub_82141B30, sub_82141BD0, sub_82141C70 and sub_82142070: the car's word
// +1776, +1796, +1792 or +1676 is non-zero.
PPC_FUNC_IMPL(__imp__sub_82141B30) {
    CarWordTest(ctx, base, 0x82141B30u, car::kWord1776, [](PPCContext&, uint8_t*, uint32_t w) { return Set(w); });
}
PPC_FUNC_IMPL(__imp__sub_82141BD0) {
    CarWordTest(ctx, base, 0x82141BD0u, car::kWord1796, [](PPCContext&, uint8_t*, uint32_t w) { return Set(w); });
}
PPC_FUNC_IMPL(__imp__sub_82141C70) {
    CarWordTest(ctx, base, 0x82141C70u, car::kWord1792, [](PPCContext&, uint8_t*, uint32_t w) { return Set(w); });
}
PPC_FUNC_IMPL(__imp__sub_82142070) {
    CarWordTest(ctx, base, 0x82142070u, car::kWord1676, [](PPCContext&, uint8_t*, uint32_t w) { return Set(w); });
}

// sub_82141D10 ProgressConditions::CarAnyOfNineSet: 1 when one of the nine
// words +1744 to +1780 (not +1764) is non-zero.
PPC_FUNC_IMPL(__imp__sub_82141D10) {
    CarTest(ctx, base, 0x82141D10u, [](PPCContext& c, uint8_t* base) {
        return AnyWord(c, base, car::kNineWords, [](uint32_t w) { return w != 0; });
    });
}

// sub_82141E10 ProgressConditions::CarFeature1756: 0 without a model block;
// with the model block's +120 at 0, 1 when the car's +1756 is non-zero; with
// it non-zero, 1 when +1756 is 0 or more.
PPC_FUNC_IMPL(__imp__sub_82141E10) {
    ModelTest(ctx, base, 0x82141E10u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r10 = ModelWord(c, base, model_block::kWord120);                            // lwz r10,120(r29)
        c.r11 = CarWord(c, base, car::kWord1756);                             // lwz r11,1756(r30)
        if (U32(c.r10) == 0) return Set(c.r11);                               // cmplwi cr6,r10,0; bne cr6
        return S32(c.r11) >= 0 ? 1 : 0;                                       // cmpwi cr6,r11,0; blt cr6
    });
}

// sub_82141F08 ProgressConditions::CarWords1712To1724Zero: 1 when +1712,
// +1716, +1720 and +1724 are all 0.
PPC_FUNC_IMPL(__imp__sub_82141F08) {
    CarTest(ctx, base, 0x82141F08u, [](PPCContext& c, uint8_t* base) {
        return AnyWord(c, base, car::kFourZero, [](uint32_t w) { return w != 0; }) ^ 1;
    });
}

// sub_82141FC8 ProgressConditions::CarWords1728And1736Differ.
PPC_FUNC_IMPL(__imp__sub_82141FC8) {
    CarWordTest(ctx, base, 0x82141FC8u, car::kWord1728, [](PPCContext& c, uint8_t* base, uint32_t first) -> uint32_t {
        c.r10 = CarWord(c, base, car::kWord1736);                             // lwz r10,1736(r30)
        return first != U32(c.r10) ? 1 : 0;                                   // cmpw cr6,r11,r10; beq cr6
    });
}

// sub_82142110 ProgressConditions::CarSettingOneToFour: 1 when one of the five
// setting words +1832 + 12k lies in 1 to 4.
PPC_FUNC_IMPL(__imp__sub_82142110) {
    CarTest(ctx, base, 0x82142110u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        for (uint32_t k = 0; k < car::kSettingCount; ++k) {
            c.r11 = CarWord(c, base, car::kSettings + static_cast<int32_t>(car::kSettingBytes * k));  // lwz r11,0(r10)
            c.r11 = U32(c.r11 - 1);                                           // addi r11,r11,-1
            if (U32(c.r11) <= 3) return 1;                                    // cmplwi cr6,r11,3; ble cr6
        }
        return 0;
    });
}

// sub_82142280 ProgressConditions::CarWord1764OneOrTwo.
PPC_FUNC_IMPL(__imp__sub_82142280) {
    CarWordTest(ctx, base, 0x82142280u, car::kWord1764, [](PPCContext&, uint8_t*, uint32_t w) -> uint32_t {
        return S32(w) == 1 || S32(w) == 2 ? 1 : 0;                            // cmpwi 1; beq; cmpwi 2; bne
    });
}
