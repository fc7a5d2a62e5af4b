// The steps the car conditions share: their frame, the tests of a value
// against a condition record's four arguments, and the resolution of the
// current garage car, the current car and its model block.
//
// Every car condition keeps the condition record in r31, the car in r30 and
// the model block in r29 (0 for none).
#pragma once

#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "progress_condition_steps.h"
#include "qel_pch.h"
#include "records/progress_car_conditions.h"
#include "records/progress_conditions.h"
#include "records/save_progress_garage.h"

namespace progress_car_steps {

using namespace ppc_ops;
namespace cd = progress_conditions::conditions;
namespace cc = progress_conditions::car_conditions;
namespace garage = save_progress::garage;

// A plain car condition's frame: r29 to r31 saved.
inline constexpr uint32_t kFrame = 112, kSaved = 3;

using condition_steps::Argument;
using condition_steps::AtLeastEvery;
using condition_steps::OneOf;
using condition_steps::Save;

// The condition's frame around `body`, which answers the value into r3.
template <typename Body>
void Evaluator(PPCContext& ctx, uint8_t* base, Body body) {
    condition_steps::Evaluator(ctx, base, kFrame, kSaved, body);
}


// The current garage car: the car at the save's current position in its car
// list, into r30.
// qel-fix: the title followed the next indexes from the head node as many
// times as the position says and took the node's record index as it found
// it; a damaged save's list (a cycle, an index outside the 50 nodes or
// records, a position past the list's end, an empty list) could send it
// round for billions of steps or to a record anywhere in memory. The walk
// goes through the car list's one bounded accessor, and where it finds no
// car r30 is 0 and the condition fails.
inline uint32_t GarageCar(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r11 = Save(ctx, base, site);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + garage::save::kCurrentCar));        // lwz r10,104736(r3)
    ctx.r30 = garage::CarAt(base, U32(ctx.r11 + garage::save::kCarList), S32(ctx.r10));
    return U32(ctx.r30);
}

// The current car into r30 and its model block into r29: with the car
// parameter tables present the current garage car and its car model record +640
// (none when Params::GetCarSpec answers 0), else the race data's first car
// entry and its resolved data (Object::Record1888).
inline void CurrentCar(PPCContext& ctx, uint8_t* base, uint32_t site) {
    ctx.r29 = 0;                                                              // li r29,0
    Call(ctx, base, sub_820C9DD8, site);                                      // bl Params::Exists
    if (U32(ctx.r3) != 0) {                                                   // cmpwi cr6,r3,0; beq cr6
        if (GarageCar(ctx, base, site + 0x0C) == 0) return;
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r30 + cc::car::kId));                   // lwz r3,12(r30)
        Call(ctx, base, sub_820C9E98, site + 0x50);                           // bl Params::GetCarSpec
        if (U32(ctx.r3) != 0) ctx.r29 = U32(ctx.r3 + cc::model_block::kFromCarModelRecord);  // cmplwi; beq; addi r29,r3,640
        return;
    }
    ctx.r11 = Lis(progress_conditions::race::kData);                          // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(progress_conditions::race::kData)));  // lwz r11,23340(r11)
    // qel-fix: without the tables and without race data the title took the
    // car at 48 and its data at 1936, in guest page 0; the condition has no
    // car then and fails.
    ctx.r30 = 0;
    if (U32(ctx.r11) == 0) return;                                            // cmplwi cr6,r11,0; beq cr6
    ctx.r30 = U32(ctx.r11 + progress_conditions::race::kCars);                // addi r30,r11,48
    ctx.r3 = U32(ctx.r30);                                                    // mr r3,r30
    Call(ctx, base, sub_820C4550, site + 0x7C);                               // bl Object::Record1888
    ctx.r29 = U32(ctx.r3);                                                    // mr r29,r3
}

// lwz rX,offset(r30): an i32 word of the car.
inline uint32_t CarWord(PPCContext& ctx, uint8_t* base, int32_t offset) {
    return PPC_LOAD_U32(U32(ctx.r30 + offset));
}

// The current car (r30) tested by `test`; 0 without a car.
template <typename Test>
void CarTest(PPCContext& ctx, uint8_t* base, uint32_t self, Test test) {
    Evaluator(ctx, base, [self, test](PPCContext& c, uint8_t* base) -> uint32_t {
        CurrentCar(c, base, self + 0x14);
        if (U32(c.r30) == 0) return 0;
        return test(c, base);
    });
}

// The current car's word at `offset` tested by `test`; 0 without a car.
template <typename Test>
void CarWordTest(PPCContext& ctx, uint8_t* base, uint32_t self, int32_t offset, Test test) {
    CarTest(ctx, base, self, [offset, test](PPCContext& c, uint8_t* base) {
        c.r11 = CarWord(c, base, offset);                                     // lwz r11,offset(r30)
        return test(c, base, U32(c.r11));
    });
}

// The model block tested by `test`; 0 without one.
template <typename Test>
void ModelTest(PPCContext& ctx, uint8_t* base, uint32_t self, Test test) {
    Evaluator(ctx, base, [self, test](PPCContext& c, uint8_t* base) -> uint32_t {
        CurrentCar(c, base, self + 0x14);
        if (U32(c.r29) == 0) return 0;                                        // cmplwi cr6,r29,0; beq cr6
        return test(c, base);
    });
}

// The current garage car tested by `test`; 0 without one.
template <typename Test>
void GarageTest(PPCContext& ctx, uint8_t* base, uint32_t self, Test test) {
    Evaluator(ctx, base, [self, test](PPCContext& c, uint8_t* base) -> uint32_t {
        if (GarageCar(c, base, self + 0x14) == 0) return 0;
        return test(c, base);
    });
}

}  // namespace progress_car_steps
