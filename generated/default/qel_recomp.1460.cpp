// Translated functions: the progress condition evaluators over save slot 0
// (the day counter, its words and floats, the money, the item records), the
// title's fixed value and the progress conditions object. Each takes the
// condition record in r3 (the tier key in r4, which none of these reads) and
// answers its value; the dispatcher compares it with the expected value.
// Most test a value against the record's four arguments: "at least every
// non-negative argument" (1 when all are negative) or "equals one of the
// non-negative arguments" (0 when all are negative).
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "progress_condition_steps.h"
#include "qel_pch.h"
#include "records/progress_conditions.h"

using namespace ppc_ops;
namespace pc = progress_conditions;
namespace cd = progress_conditions::conditions;

namespace {

// Every evaluator: r30 the value, r31 the record; the float copy at +80, the
// conversion double at +88.
inline constexpr uint32_t kFrame = 112, kSaved = 2;
inline constexpr uint32_t kFloatSlot = 80, kConvertSlot = 88;

using condition_steps::Argument;
using condition_steps::AtLeastEvery;
using condition_steps::OneOf;
using condition_steps::Save;

// The evaluators' frame around `body`, which answers the value into r3.
template <typename Body>
void Evaluator(PPCContext& ctx, uint8_t* base, Body body) {
    condition_steps::Evaluator(ctx, base, kFrame, kSaved, body);
}


// lha r30,offset(save): a signed save word at least every argument.
template <int32_t kOffset>
void HalfAtLeast(PPCContext& ctx, uint8_t* base, uint32_t self) {
    Evaluator(ctx, base, [self](PPCContext& c, uint8_t* base) {
        c.r30 = SignHalf(PPC_LOAD_U16(U32(Save(c, base, self + 0x18) + kOffset)));  // lha r30,offset(r3)
        return AtLeastEvery(c, base, U32(c.r30));
    });
}

// The day counter in r30; a day of 999 or more answers the expected value,
// so the condition holds whatever it asks.
template <typename Test>
void DayTest(PPCContext& ctx, uint8_t* base, uint32_t self, Test test) {
    Evaluator(ctx, base, [self, test](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r30 = PPC_LOAD_U32(U32(Save(c, base, self + 0x18) + cd::kDayCounter));  // lwz r30,6100(r3)
        if (S32(c.r30) >= cd::kAllDays)                                       // cmpwi cr6,r30,999; blt cr6
            return U32(SignHalf(PPC_LOAD_U16(U32(c.r31 + pc::condition::kExpected))));  // lha r3,0(r31)
        return test(c, base);
    });
}

// The signed remainder of r30 by `divisor` (divw; mullw; subf), 0 by 0 as
// the processor's quotient is.
uint32_t Remainder(uint64_t value, uint64_t divisor) { return U32(value - Mullw(Divw(value, divisor), divisor)); }

// The item record of the index `index` (an argument) in save slot 0.
// qel-fix: the title took any argument as an item index; an index outside
// the 400 records reads as an item without progress (its counters 0)
// instead of another part of the save block or memory before it.
uint32_t ItemRecordWord(PPCContext& ctx, uint8_t* base, uint64_t index, int32_t field, uint32_t site) {
    const uint32_t save = Save(ctx, base, site);
    if (U32(index) >= pc::item::kCount) return 0;
    const uint32_t record = U32(save + pc::save::kItemRecords + Mulli(index, pc::save::kItemRecordBytes));
    return PPC_LOAD_U16(U32(record + field));                                 // lhz rX,field(record)
}

// The counter sum of the item record of `index`, as a signed 16-bit value.
int32_t CounterSum(PPCContext& ctx, uint8_t* base, uint64_t index, uint32_t site) {
    const uint32_t first = ItemRecordWord(ctx, base, index, pc::save::kFirstCounter, site);
    const uint32_t third = ItemRecordWord(ctx, base, index, pc::save::kThirdCounter, site + 8);
    const uint32_t finish = ItemRecordWord(ctx, base, index, pc::save::kFinishCount, site + 16);
    return static_cast<int16_t>(first + third + finish);                     // add; add; extsh
}

// The f32 at save + offset copied to the frame, then FloatAtLeastArgs.
template <int32_t kOffset>
void SaveFloatAtLeast(PPCContext& ctx, uint8_t* base, uint32_t self) {
    Evaluator(ctx, base, [self](PPCContext& c, uint8_t* base) {
        const uint32_t save = Save(c, base, self + 0x18);
        c.f0 = Lfs(base, save + kOffset);                                     // lfs f0,offset(r3)
        Stfs(base, U32(c.r1 + kFloatSlot), c.f0);                             // stfs f0,80(r1)
        c.r3 = U32(c.r31);                                                    // mr r3,r31
        c.r4 = U32(c.r1 + kFloatSlot);                                        // addi r4,r1,80
        Call(c, base, sub_82140400, self + 0x2C);                             // bl FloatAtLeastArgs
        return U32(c.r3);
    });
}

}  // namespace

// sub_82140458 ProgressConditions::DayAtLeast: the day counter at least
// every non-negative argument.
PPC_FUNC_IMPL(__imp__sub_82140458) {
    DayTest(ctx, base, 0x82140458u, [](PPCContext& c, uint8_t* base) { return AtLeastEvery(c, base, U32(c.r30)); });
}

// sub_821404D8 ProgressConditions::WeekdayIsOneOf: the day counter modulo 7
// equals one of the non-negative arguments.
PPC_FUNC_IMPL(__imp__sub_821404D8) {
    DayTest(ctx, base, 0x821404D8u, [](PPCContext& c, uint8_t* base) {
        c.r30 = Remainder(c.r30, 7);                                          // li r11,7; divw; mullw; subf
        return OneOf(c, base, U32(c.r30));
    });
}

// sub_8213FE00 ProgressConditions::DayIsMultipleOf: 0 when the day counter
// modulo some non-negative argument is not 0, else 1.
PPC_FUNC_IMPL(__imp__sub_8213FE00) {
    DayTest(ctx, base, 0x8213FE00u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        for (uint32_t k = 0; k < cd::kArgumentCount; ++k) {
            c.r10 = Argument(c, base, k);                                     // lwz r10,4(r11)
            if (S32(c.r10) < 0) continue;                                     // cmpwi cr6,r10,0; blt cr6
            if (Remainder(c.r30, c.r10) != 0) return 0;                       // divw; mullw; subf.; bne
        }
        return 1;
    });
}

// sub_82140568 ProgressConditions::DayHasDigit: 1 when a decimal digit of the
// day counter, the last first, equals one of the non-negative arguments.
PPC_FUNC_IMPL(__imp__sub_82140568) {
    DayTest(ctx, base, 0x82140568u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r29 = U32(c.r30);                                                   // mr r29,r30 (the digits left)
        for (;;) {
            c.r30 = Remainder(c.r29, 10);                                     // li r11,10; divw; mullw; subf
            if (OneOf(c, base, U32(c.r30)) != 0) return 1;
            if (S32(c.r29) <= 9) return 0;                                    // cmpwi cr6,r29,9; ble cr6
            c.r29 = Divw(c.r29, 10);                                          // divw r29,r29,r11
        }
    });
}

// sub_82140608 ProgressConditions::DayDigitSumIsOneOf: the sum of the day
// counter's decimal digits equals one of the non-negative arguments.
PPC_FUNC_IMPL(__imp__sub_82140608) {
    DayTest(ctx, base, 0x82140608u, [](PPCContext& c, uint8_t* base) {
        c.r29 = U32(c.r30);                                                   // mr r29,r30
        c.r30 = 0;                                                            // li r30,0
        do {
            c.r30 = U32(c.r30 + Remainder(c.r29, 10));                        // divw; mullw; subf; add
            c.r29 = Divw(c.r29, 10);                                          // divw r29,r29,r11
        } while (U32(c.r29) != 0);                                            // cmpwi cr6,r29,0; bne cr6
        return OneOf(c, base, U32(c.r30));
    });
}

// sub_82140718, sub_82140788, sub_821407F8, sub_82140E58, sub_82140EC8 and
// sub_82140F38: the save words +70, +68, +60, +6052, +6054 and +5910 at
// least every non-negative argument.
PPC_FUNC_IMPL(__imp__sub_82140718) { HalfAtLeast<cd::kHalf70>(ctx, base, 0x82140718u); }
PPC_FUNC_IMPL(__imp__sub_82140788) { HalfAtLeast<cd::kHalf68>(ctx, base, 0x82140788u); }
PPC_FUNC_IMPL(__imp__sub_821407F8) { HalfAtLeast<cd::kHalf60>(ctx, base, 0x821407F8u); }
PPC_FUNC_IMPL(__imp__sub_82140E58) { HalfAtLeast<cd::kHalf6052>(ctx, base, 0x82140E58u); }
PPC_FUNC_IMPL(__imp__sub_82140EC8) { HalfAtLeast<cd::kHalf6054>(ctx, base, 0x82140EC8u); }
PPC_FUNC_IMPL(__imp__sub_82140F38) { HalfAtLeast<cd::kHalf5910>(ctx, base, 0x82140F38u); }

// sub_821406A8 ProgressConditions::MoneyThousandsAtLeast: the money times
// 1000 (low 32 bits) at least every non-negative argument.
PPC_FUNC_IMPL(__imp__sub_821406A8) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) {
        c.r11 = PPC_LOAD_U32(U32(Save(c, base, 0x821406C0u) + cd::kMoney));   // lwz r11,6116(r3)
        c.r30 = U32(Mulli(c.r11, 1000));                                      // mulli r30,r11,1000
        return AtLeastEvery(c, base, U32(c.r30));
    });
}

// sub_82140400 ProgressConditions::FloatAtLeastArgs(r3 condition record, r4
// pointer to an f32): 0 when the float is below a non-negative argument
// rounded to single precision (a NaN is never below), else 1.
PPC_FUNC_IMPL(__imp__sub_82140400) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.f13 = Lfs(base, U32(ctx.r4));                                         // lfs f13,0(r4)
    ctx.r3 = 1;                                                               // li r3,1
    for (uint32_t k = 0; k < cd::kArgumentCount; ++k) {
        ctx.r10 = Argument(ctx, base, k);                                     // lwz r10,4(r11)
        if (S32(ctx.r10) < 0) continue;                                       // cmpwi cr6,r10,0; blt cr6
        PPC_STORE_U64(U32(ctx.r1 + kConvertSlot), SignWord(ctx.r10));         // extsw r10,r10; std r10,88(r1)
        ctx.f0 = Frsp(Fcfid(Lfd(base, U32(ctx.r1 + kConvertSlot))));          // lfd f0,88(r1); fcfid; frsp
        if (ctx.f13 < ctx.f0) {                                               // fcmpu cr6,f13,f0; blt cr6
            ctx.r3 = 0;                                                       // li r3,0
            break;
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82140938, sub_82140980 and sub_82140FA8: the save floats +6024, +5952
// and +4908 through FloatAtLeastArgs on a copy in the frame.
PPC_FUNC_IMPL(__imp__sub_82140938) { SaveFloatAtLeast<cd::kFloat6024>(ctx, base, 0x82140938u); }
PPC_FUNC_IMPL(__imp__sub_82140980) { SaveFloatAtLeast<cd::kFloat5952>(ctx, base, 0x82140980u); }
PPC_FUNC_IMPL(__imp__sub_82140FA8) { SaveFloatAtLeast<cd::kFloat4908>(ctx, base, 0x82140FA8u); }

// sub_821409C8 ProgressConditions::SaveFloat6032WholeAtLeast: the save float
// +6032 truncated to an i32 at least every non-negative argument.
PPC_FUNC_IMPL(__imp__sub_821409C8) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) {
        c.f0 = Lfs(base, Save(c, base, 0x821409E0u) + cd::kFloat6032);        // lfs f0,6032(r3)
        c.f0 = Fctiwz(c.f0);                                                  // fctiwz f0,f0
        PPC_STORE_U64(U32(c.r1 + kConvertSlot), std::bit_cast<uint64_t>(c.f0));  // stfd f0,88(r1)
        c.r30 = PPC_LOAD_U32(U32(c.r1 + kConvertSlot + 4));                   // lwz r30,92(r1)
        return AtLeastEvery(c, base, U32(c.r30));
    });
}

// sub_8213FE98 ProgressConditions::ItemCountersPositive: 0 when a
// non-negative argument names an item whose counter sum is 0 or less.
PPC_FUNC_IMPL(__imp__sub_8213FE98) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) -> uint32_t {
        for (uint32_t k = 0; k < cd::kArgumentCount; ++k) {
            c.r30 = Argument(c, base, k);                                     // lwz r30,4(r11)
            if (S32(c.r30) < 0) continue;                                     // cmpwi cr6,r30,0; blt cr6
            if (CounterSum(c, base, c.r30, 0x8213FEC8u) <= 0) return 0;       // cmpwi cr6,r11,0; ble cr6
        }
        return 1;
    });
}

// sub_8213FF38 ProgressConditions::ItemCounterSumAtLeast: the counter sum of
// item argument 0 at least argument 1.
PPC_FUNC_IMPL(__imp__sub_8213FF38) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) -> uint32_t {
        const int32_t sum = CounterSum(c, base, Argument(c, base, 0), 0x8213FF58u);
        return sum >= S32(Argument(c, base, 1)) ? 1 : 0;                      // cmpw cr6,r11,r10; blt cr6
    });
}

// sub_8213FFC8 ProgressConditions::ItemsFinished: 0 when a non-negative
// argument names an item that is not finished, else 1.
PPC_FUNC_IMPL(__imp__sub_8213FFC8) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) -> uint32_t {
        for (uint32_t k = 0; k < cd::kArgumentCount; ++k) {
            c.r30 = Argument(c, base, k);                                     // lwz r30,4(r11)
            if (S32(c.r30) < 0) continue;                                     // cmpwi cr6,r30,0; blt cr6
            if (ItemRecordWord(c, base, c.r30, pc::save::kFinishCount, 0x8213FFF0u) == 0) return 0;  // lhz; beq
        }
        return 1;
    });
}

// sub_82140048 and sub_82140188 ProgressConditions::FinishCountAtLeast(B):
// the finish count of item argument 0, as an i16, at least argument 1.
PPC_FUNC_IMPL(__imp__sub_82140048) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) -> uint32_t {
        const uint32_t finish = ItemRecordWord(c, base, Argument(c, base, 0), pc::save::kFinishCount, 0x82140068u);
        return static_cast<int16_t>(finish) >= S32(Argument(c, base, 1)) ? 1 : 0;  // lha; cmpw; blt
    });
}
PPC_FUNC_IMPL(__imp__sub_82140188) { __imp__sub_82140048(ctx, base); }

// sub_82140B80 ProgressConditions::ItemRangeFinishedAtLeast: how many of the
// items 383 to 391 are finished, at least every non-negative argument
// (unsigned).
PPC_FUNC_IMPL(__imp__sub_82140B80) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) {
        c.r30 = 0;                                                            // li r30,0
        for (uint32_t i = 0; i < cd::kRangeItems; ++i)
            if (ItemRecordWord(c, base, cd::kFirstRangeItem + i, pc::save::kFinishCount, 0x82140BA0u) != 0)
                c.r30 = U32(c.r30 + 1);                                       // addi r30,r30,1
        return AtLeastEvery(c, base, U32(c.r30), true);
    });
}

// sub_82140DB8 ProgressConditions::FixedValueIsOneOf: the title's word at
// 0x82008D94 equals one of the non-negative arguments.
PPC_FUNC_IMPL(__imp__sub_82140DB8) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) {
        c.r11 = Lis(cd::kFixedValue);                                         // lis r11,-32256
        c.r30 = PPC_LOAD_U32(Join(c.r11, Low(cd::kFixedValue)));              // lwz r30,-29292(r11)
        return OneOf(c, base, U32(c.r30));
    });
}

// sub_82140208 ProgressConditions::RepeatCountAtLeast: 1 without the object,
// with argument 0 negative or argument 1 not positive; else 1 when the
// selection table's entry of the object's selection 1 is argument 0 and its
// repeat count is at least argument 1.
PPC_FUNC_IMPL(__imp__sub_82140208) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r11 = Lis(pc::kInstance);                                           // lis r11,-32148
        c.r11 = PPC_LOAD_U32(Join(c.r11, Low(pc::kInstance)));                // lwz r11,24696(r11)
        const int32_t kind = S32(Argument(c, base, 0));
        const int32_t least = S32(Argument(c, base, 1));
        if (U32(c.r11) == 0 || kind < 0 || least <= 0) return 1;
        c.r10 = SignHalf(PPC_LOAD_U16(U32(c.r11 + pc::sums::kSelection1)));   // lha r10,30(r11)
        // qel-fix: the title indexed its three-entry table with any
        // selection word; a selection outside 0-2 has no entry and matches
        // no argument.
        if (U32(c.r10) >= cd::kSelectionCount) return 0;
        c.r9 = Lis(cd::kSelectionTable);                                      // lis r9,-32256
        c.r9 = Join(c.r9, Low(cd::kSelectionTable));                          // addi r9,r9,-29304
        c.r9 = PPC_LOAD_U32(U32(c.r9 + Rlwinm(c.r10, 2, 0, 29)));             // slwi r10,r10,2; lwzx r9,r10,r9
        if (S32(c.r9) != kind) return 0;                                      // cmpw cr6,r9,kind; bne cr6
        c.r8 = PPC_LOAD_U16(U32(c.r11 + pc::sums::kRepeat));                  // lhz r8,32(r11)
        return S32(c.r8) >= least ? 1 : 0;                                    // cmpw cr6,r8,least; blt cr6
    });
}

// sub_82140290 ProgressConditions::ObjectFlagPairs: 0 while the save's
// encounter count (SaveData::Half4830 of save +72) is below 3; else 1 when
// the object's route flags 3 and 4, or 1 and 2, are both set.
PPC_FUNC_IMPL(__imp__sub_82140290) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r3 = U32(Save(c, base, 0x821402A8u) + cd::kHalf4830Base);           // addi r3,r3,72
        Call(c, base, sub_82110588, 0x821402B0u);                             // bl SaveData::Half4830
        if (S32(SignHalf(c.r3)) < S32(cd::kLeastEncounters)) return 0;       // extsh; cmpwi cr6,r3,3; blt cr6
        c.r11 = Lis(pc::kInstance);                                           // lis r11,-32148
        c.r11 = PPC_LOAD_U32(Join(c.r11, Low(pc::kInstance)));                // lwz r11,24696(r11)
        // qel-fix: the title read the route flags of whatever the object
        // word held, guest page 0 without an object; without one the
        // condition fails.
        if (U32(c.r11) == 0) return 0;
        auto set = [&](int32_t flag) { return PPC_LOAD_U32(U32(c.r11 + flag)) != 0; };
        if (set(pc::object::kRouteFlag3) && set(pc::object::kRouteFlag4)) return 1;  // lwz r10,12; lwz r10,16
        return set(pc::object::kRouteFlag1) && set(pc::object::kRouteFlag2) ? 1 : 0;  // lwz r10,4; lwz r10,8
    });
}
