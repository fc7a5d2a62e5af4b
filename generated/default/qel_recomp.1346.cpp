// Translated functions: the progress conditions on the current garage car
// whether the car parameter tables are present or not (its float, its
// refreshed curve peak, its part records, words and bytes), and on the
// garage's cars (their count, and the most that share one car id). Each
// takes the condition record in r3 (none reads r4) and answers its value.
#include <algorithm>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "progress_car_steps.h"
#include "qel_pch.h"
#include "records/progress_car_conditions.h"
#include "records/save_progress_garage.h"

using namespace ppc_ops;
using namespace progress_car_steps;

namespace {

namespace car = progress_conditions::car_conditions::car;
namespace curve = progress_conditions::car_conditions::curve;
namespace car_list = save_progress::garage::car_list;

// The part id of the garage car's part record k (lwz r11,24+32k(r30)).
int32_t PartId(PPCContext& ctx, uint8_t* base, uint32_t k) {
    ctx.r11 = CarWord(ctx, base, car::kParts + static_cast<int32_t>(car::kPartBytes * k));
    return S32(ctx.r11);
}

// 1 when the part id of one of the part records `first` to `last` passes.
template <typename Test>
uint32_t AnyPart(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t last, Test test) {
    for (uint32_t k = first; k <= last; ++k)
        if (test(PartId(ctx, base, k))) return 1;
    return 0;
}

// The curve-peak condition's frame: the local car at +96, the local curve
// pair behind it, r29 to r31 saved above.
inline constexpr uint32_t kCurveFrame = 5136;
inline constexpr int32_t kLocalCar = 96;
inline constexpr int32_t kLocalPair = kLocalCar + static_cast<int32_t>(car::kRecordBytes);
static_assert(kLocalPair + curve::kPairBytes + 8 * kSaved + 8 <= kCurveFrame && kCurveFrame % 16 == 0);

// The garage's car count (the save's i16 +6328) into r11; the save in r30.
uint32_t CarCount(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r30 = Save(ctx, base, site);
    ctx.r11 = SignHalf(PPC_LOAD_U16(U32(ctx.r30 + garage::save::kCarList + car_list::kCount)));  // lha r11,6328(r3)
    return U32(ctx.r11);
}

// The car id of the garage car at list position `position`; -1 (skipped as
// a negative id) where the list holds no car.
int32_t IdAt(PPCContext& ctx, uint8_t* base, uint32_t save, int32_t position) {
    ctx.r3 = garage::CarAt(base, U32(save + garage::save::kCarList), position);
    if (U32(ctx.r3) == 0) return -1;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3 + car::kId));                           // lwz r11,12(r3)
    return S32(ctx.r11);
}

}  // namespace

// sub_821415F0 ProgressConditions::GarageFloat1892AtLeast: FloatAtLeastArgs on
// the garage car's f32 +1892.
PPC_FUNC_IMPL(__imp__sub_821415F0) {
    constexpr uint32_t kSelf = 0x821415F0u;
    GarageTest(ctx, base, kSelf, [](PPCContext& c, uint8_t* base) {
        c.r3 = U32(c.r31);                                                    // mr r3,r31
        c.r4 = U32(c.r30 + car::kGarageFloat);                                // addi r4,r30,1892
        Call(c, base, sub_82140400, kSelf + 0x54);                            // bl FloatAtLeastArgs
        return U32(c.r3);
    });
}

// sub_82141668 ProgressConditions::CurvePeakAtLeast: the garage car's
// configuration copied onto a cleared local car and refreshed, a local curve
// pair built from its resolved data's curve source and evaluated; its peak
// through FloatAtLeastArgs.
PPC_FUNC_IMPL(__imp__sub_82141668) {
    constexpr uint32_t kSelf = 0x82141668u;
    guest_frames::Open(ctx, base, kCurveFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    if (GarageCar(ctx, base, kSelf + 0x18) == 0) {
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kCurveFrame, kSaved);
        return;
    }
    ctx.r3 = U32(ctx.r1 + kLocalCar);                                         // addi r3,r1,96
    Call(ctx, base, sub_820CD5D8, kSelf + 0x54);                              // bl Car::Clear
    ctx.r3 = U32(ctx.r1 + kLocalCar);                                         // addi r3,r1,96
    ctx.r4 = U32(ctx.r30);                                                    // mr r4,r30
    ctx.r5 = car::kConfiguration;                                             // li r5,1884
    Call(ctx, base, sub_825A7410, kSelf + 0x64);                              // bl memcpy
    ctx.r3 = U32(ctx.r1 + kLocalCar);                                         // addi r3,r1,96
    Call(ctx, base, sub_820C4998, kSelf + 0x6C);                              // bl Car::Refresh
    ctx.r3 = U32(ctx.r1 + kLocalCar);                                         // addi r3,r1,96
    Call(ctx, base, sub_820C4550, kSelf + 0x74);                              // bl Object::Record1888
    ctx.r4 = U32(ctx.r3 + curve::kSource);                                    // addi r4,r3,992
    ctx.r3 = U32(ctx.r1 + kLocalPair);                                        // addi r3,r1,4032
    Call(ctx, base, sub_820CE7F0, kSelf + 0x80);                              // bl CurvePair::SetUpperLimitFrom20
    ctx.r3 = U32(ctx.r1 + kLocalPair);                                        // addi r3,r1,4032
    ctx.r4 = 0;                                                               // li r4,0
    Call(ctx, base, sub_820CE1D8, kSelf + 0x8C);                              // bl CurvePair::Evaluate
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    ctx.r4 = U32(ctx.r1 + kLocalPair + curve::kPeak);                         // addi r4,r1,5088
    Call(ctx, base, sub_82140400, kSelf + 0x98);                              // bl FloatAtLeastArgs
    guest_frames::Close(ctx, base, kCurveFrame, kSaved);
}

// sub_821421D8 ProgressConditions::GaragePartsThreeToEight: 1 when one of the
// garage car's part records 3 to 8 holds a part (an id of 0 or more).
PPC_FUNC_IMPL(__imp__sub_821421D8) {
    GarageTest(ctx, base, 0x821421D8u, [](PPCContext& c, uint8_t* base) {
        return AnyPart(c, base, car::kFirstBodyPart, car::kLastBodyPart, [](int32_t id) { return id >= 0; });
    });
}

// sub_82142328 ProgressConditions::GarageWords1588Any: 1 when one of the
// garage car's +1588, +1608, +1628 is non-zero.
PPC_FUNC_IMPL(__imp__sub_82142328) {
    GarageTest(ctx, base, 0x82142328u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        for (int32_t offset : car::kThreeWords) {
            c.r11 = CarWord(c, base, offset);                                 // lwz r11,0(r10)
            if (U32(c.r11) != 0) return 1;                                    // cmpwi cr6,r11,0; bne cr6
        }
        return 0;
    });
}

// sub_821423C0 ProgressConditions::GaragePartIs101: 1 when one of the garage
// car's part records 9 to 48 holds part 101.
PPC_FUNC_IMPL(__imp__sub_821423C0) {
    GarageTest(ctx, base, 0x821423C0u, [](PPCContext& c, uint8_t* base) {
        return AnyPart(c, base, car::kFirstExtraPart, car::kLastExtraPart,
                       [](int32_t id) { return id == car::kWantedExtraPart; });
    });
}

// sub_82142558 ProgressConditions::GarageBytesCountAtLeast: 0 when argument 0
// (unsigned) is above 9 or argument 1 is 0 or less; else 1 when at least
// argument 1 of the garage car's ten bytes +1570 to +1579 are argument 0.
PPC_FUNC_IMPL(__imp__sub_82142558) {
    GarageTest(ctx, base, 0x82142558u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r9 = Argument(c, base, 0);                                          // lwz r9,4(r31)
        c.r8 = Argument(c, base, 1);                                          // lwz r8,8(r31)
        if (U32(c.r9) > 9) return 0;                                          // cmplwi cr6,r9,9; bgt cr6
        if (S32(c.r8) <= 0) return 0;                                         // cmpwi cr6,r8,0; ble cr6
        c.r7 = 0;                                                             // li r7,0
        for (uint32_t k = 0; k < car::kTenByteCount; ++k) {
            c.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(c.r30 + car::kTenBytes + k)));  // lbz; extsb
            if (U32(c.r11) == U32(c.r9)) c.r7 = U32(c.r7 + 1);                // cmpw; bne; addi r7,r7,1
        }
        return U32(c.r7) >= U32(c.r8) ? 1 : 0;                                // cmplw cr6,r7,r8; blt cr6
    });
}

// sub_82142648 ProgressConditions::GarageBytes88And89AtMost: the garage car's
// signed bytes +88 and +89 both -5 or less.
PPC_FUNC_IMPL(__imp__sub_82142648) {
    GarageTest(ctx, base, 0x82142648u, [](PPCContext& c, uint8_t* base) -> uint32_t {
        c.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(c.r30 + car::kByte88)));  // lbz r11,88(r30); extsb
        if (S32(c.r11) > car::kLeastByte) return 0;                           // cmpwi cr6,r11,-5; bgt cr6
        c.r11 = static_cast<int8_t>(PPC_LOAD_U8(U32(c.r30 + car::kByte89)));  // lbz r11,89(r30); extsb
        return S32(c.r11) <= car::kLeastByte ? 1 : 0;                         // cmpwi cr6,r11,-5; bgt cr6
    });
}

// sub_82140FF0 ProgressConditions::CarCountAtLeast: the garage's car count,
// sign-extended, at least every non-negative argument, compared unsigned.
PPC_FUNC_IMPL(__imp__sub_82140FF0) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) {
        return AtLeastEvery(c, base, CarCount(c, base, 0x82141008u), true);
    });
}

// sub_821426D8 ProgressConditions::SameModelCountAtLeast: the most garage
// cars that share one car id (negative ids skipped) at least every
// non-negative argument.
PPC_FUNC_IMPL(__imp__sub_821426D8) {
    Evaluator(ctx, base, [](PPCContext& c, uint8_t* base) {
        c.r29 = 0;                                                            // li r29,0 (the best count)
        // qel-fix: the title walked every pair of positions below the
        // count as the save holds it; a damaged count (up to 32,767) made
        // a billion walks of a list that holds at most 50 cars. Positions
        // past the list's 50 cars hold no car.
        const int32_t n = std::min<int32_t>(S32(CarCount(c, base, 0x821426F0u)), car_list::kNodes);
        const uint32_t save = U32(c.r30);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t id = IdAt(c, base, save, i);
            if (id < 0) continue;                                             // cmpwi cr6,r11,0; blt cr6
            uint32_t same = 0;
            for (int32_t j = 0; j < n; ++j)
                if (IdAt(c, base, save, j) == id) same = same + 1;            // cmpw; bne; addi
            if (S32(same) > S32(c.r29)) c.r29 = same;                         // cmpw cr6,r10,r29; ble cr6
        }
        return AtLeastEvery(c, base, U32(c.r29));
    });
}
