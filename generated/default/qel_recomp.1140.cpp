// Translated functions: the race overlays task's registration and its
// handlers. Register sets the module's state to 0 and adds the module's 33
// rows; the handlers hand the module's slot table (+9608) to the slot
// operations (qel_recomp.1141.cpp and 1142.cpp) or switch the task words of
// every filled slot's object.
//
// Return addresses the title's layout does not fix are chosen inside each
// function (records/car_overlays.h).
//
// Integer code: the flush bits are left as they came.
#include <cstdint>
#include <iterator>

#include "guest_frames.h"
#include "module_registration.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/car_overlays.h"

namespace co = car_overlays;
namespace tk = car_overlays::task;
namespace frames = car_overlays::task::frames;
namespace sites = car_overlays::task::sites;
namespace reg = module_registration;

using namespace ppc_ops;

namespace {

using reg::kKeep;
using reg::kNoHandler;
using reg::Registration;

// The module's rows in registration order: {state, message, handler, next}.
constexpr Registration kTable[] = {
    {0, 0, tk::fn::kOnCreate, 1},
    {1, 3, tk::fn::kEmptyDestructor, 3},
    {3, 4, tk::fn::kOnSetUp, 2},
    {2, 5, kNoHandler, 5},
    {2, 46, kNoHandler, 5},
    {2, 17, tk::fn::kSwitchOn, 5},
    {2, 42, tk::fn::kResetCars, 6},
    {5, 0, tk::fn::kOnUpdate, kKeep},
    {5, 17, tk::fn::kSwitchOn, kKeep},
    {5, 41, tk::fn::kSwitchOn, kKeep},
    {5, 22, tk::fn::kSwitchOn, kKeep},
    {5, 23, tk::fn::kSwitchOn, kKeep},
    {5, 24, tk::fn::kSwitchOn, kKeep},
    {5, 19, tk::fn::kSwitchOff, kKeep},
    {5, 34, tk::fn::kSwitchOff, kKeep},
    {5, 26, tk::fn::kSwitchFirstOnly, kKeep},
    {5, 28, tk::fn::kSwitchFirstOnly, kKeep},
    {5, 42, tk::fn::kResetCars, kKeep},
    {5, 43, tk::fn::kResetCars, kKeep},
    {5, 47, tk::fn::kResetCars, kKeep},
    {5, 36, tk::fn::kSwitchOff, kKeep},
    {5, 29, kNoHandler, 6},
    {5, 31, kNoHandler, 6},
    {5, 58, kNoHandler, 6},
    {6, 0, tk::fn::kOnFrozenUpdate, kKeep},
    {6, 29, kNoHandler, 5},
    {6, 31, kNoHandler, 5},
    {6, 58, kNoHandler, 5},
    {6, 44, kNoHandler, 7},
    {5, 44, kNoHandler, 7},
    {7, 0, tk::fn::kOnRestart, kKeep},
    {6, 49, tk::fn::kOnEnd, 8},
    {5, 49, tk::fn::kOnEnd, 8},
};
static_assert(std::size(kTable) == tk::kHandlerRows);
static_assert(reg::kRecordsEnd + 8 * frames::kRegisterSaved + 8 <= frames::kRegister);

// addi r3,r3,9608: the module's slot table.
void SlotTable(PPCContext& ctx) { ctx.r3 = U32(ctx.r3 + tk::kSlotTable); }

// The three task-word handlers: for each of the 25 slot words, a filled
// slot's +820, +824 and +828 stored as `set` says (a word < 0 is left).
struct TaskWords {
    int32_t w820, w824, w828;
};
void SetTaskWords(PPCContext& ctx, uint8_t* base, const TaskWords& words) {
    ctx.r11 = U32(ctx.r3 + tk::kSlotTable);                                   // addi r11,r3,9608
    ctx.r9 = tk::kSlots;                                                      // li r9,25
    do {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11));                                 // lwz r10,0(r11)
        if (U32(ctx.r10) != 0) {                                              // cmplwi r10,0; beq
            if (words.w820 >= 0) {
                ctx.r8 = static_cast<uint32_t>(words.w820);                   // li r8,value
                PPC_STORE_U32(U32(ctx.r10) + co::kTaskWord820, U32(ctx.r8));  // stw r8,820(r10)
            }
            if (words.w824 >= 0) {
                ctx.r8 = static_cast<uint32_t>(words.w824);
                PPC_STORE_U32(U32(ctx.r10) + co::kTaskWord824, U32(ctx.r8));  // stw r8,824(r10)
            }
            if (words.w828 >= 0) {
                ctx.r8 = static_cast<uint32_t>(words.w828);
                PPC_STORE_U32(U32(ctx.r10) + co::kResetMark, U32(ctx.r8));    // stw r8,828(r10)
            }
        }
        ctx.r11 = U32(ctx.r11 + 4);                                           // addi r11,r11,4
        ctx.r9 = U32(ctx.r9 - 1);                                             // addic. r9,r9,-1
    } while (U32(ctx.r9) != 0);                                               // bne
}

}  // namespace

// sub_8215E6C8 RaceOverlays::Register(r3 module): the state 0, then the 33
// rows through MessageHandlers::Add, each key and description written anew
// on the frame.
PPC_FUNC_IMPL(__imp__sub_8215E6C8) {
    guest_frames::Open(ctx, base, frames::kRegister, frames::kRegisterSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r30 = 0;                                                              // li r30,0
    PPC_STORE_U32(U32(ctx.r31) + tk::kState, U32(ctx.r30));                   // stw r30,9604(r31)
    reg::LoadDelegateClasses(ctx);
    reg::RegisterAll(ctx, base, kTable, sites::kRegisterFirstBlock);
    guest_frames::Close(ctx, base, frames::kRegister, frames::kRegisterSaved);
}

// sub_8215E680 RaceOverlaysTask::OnCreate(r3 module): b CreateSlots(+9608).
PPC_FUNC_IMPL(__imp__sub_8215E680) {
    SlotTable(ctx);
    sub_8215E208(ctx, base);  // b RaceOverlays::CreateSlots
}

// sub_8215E6C0 RaceOverlaysTask::OnSetUp(r3 module): b SetUp(+9608).
PPC_FUNC_IMPL(__imp__sub_8215E6C0) {
    SlotTable(ctx);
    sub_8215E2E0(ctx, base);  // b RaceOverlays::SetUp
}

// sub_8215E150 RaceOverlaysTask::OnUpdate(r3 module): b UpdateAndRecord(+9608).
PPC_FUNC_IMPL(__imp__sub_8215E150) {
    SlotTable(ctx);
    sub_8215DEA0(ctx, base);  // b RaceOverlays::UpdateAndRecord
}

// sub_8215E158 RaceOverlaysTask::OnFrozenUpdate(r3 module): b RecordOnly(+9608).
PPC_FUNC_IMPL(__imp__sub_8215E158) {
    SlotTable(ctx);
    sub_8215DF20(ctx, base);  // b RaceOverlays::RecordOnly
}

// sub_8215E688 RaceOverlaysTask::OnEnd(r3 module): ReleaseSlots, then
// FreeSlots, on +9608.
PPC_FUNC_IMPL(__imp__sub_8215E688) {
    guest_frames::Open(ctx, base, frames::kOnEnd, frames::kOnEndSaved);
    ctx.r31 = U32(ctx.r3 + tk::kSlotTable);                                   // addi r31,r3,9608
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8215E160, sites::kOnEndRelease);                     // bl RaceOverlays::ReleaseSlots
    ctx.r3 = U32(ctx.r31);                                                    // mr r3,r31
    Call(ctx, base, &sub_8215DF80, sites::kOnEndFree);                        // bl RaceOverlays::FreeSlots
    guest_frames::Close(ctx, base, frames::kOnEnd, frames::kOnEndSaved);
}

// sub_8215DD58 RaceOverlaysTask::SwitchOn(r3 module): +820 and +824 1.
PPC_FUNC_IMPL(__imp__sub_8215DD58) { SetTaskWords(ctx, base, {1, 1, -1}); }

// sub_8215DD90 RaceOverlaysTask::SwitchOff(r3 module): +820, +824, +828 0.
PPC_FUNC_IMPL(__imp__sub_8215DD90) { SetTaskWords(ctx, base, {0, 0, 0}); }

// sub_8215DDD0 RaceOverlaysTask::SwitchFirstOnly(r3 module): +820 1, +824 0.
PPC_FUNC_IMPL(__imp__sub_8215DDD0) { SetTaskWords(ctx, base, {1, 0, -1}); }

// sub_8215DE10 RaceOverlaysTask::ResetCars(r3 module): for every filled
// slot, the object's slot 3 (Reset), then its reset mark +828 1. r31 the
// slot word, r30 the slots left.
PPC_FUNC_IMPL(__imp__sub_8215DE10) {
    guest_frames::Open(ctx, base, frames::kResetCars, frames::kResetCarsSaved);
    ctx.r31 = U32(ctx.r3 + tk::kSlotTable);                                   // addi r31,r3,9608
    ctx.r30 = tk::kSlots;                                                     // li r30,25
    do {
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r31));                                  // lwz r3,0(r31)
        if (U32(ctx.r3) != 0) {                                               // cmplwi r3,0; beq
            guest_frames::CallSlot(ctx, base, co::kSlotReset, sites::kResetCarsReset);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r31));                             // lwz r11,0(r31)
            ctx.r10 = 1;                                                      // li r10,1
            PPC_STORE_U32(U32(ctx.r11) + co::kResetMark, U32(ctx.r10));       // stw r10,828(r11)
        }
        ctx.r31 = U32(ctx.r31 + 4);                                           // addi r31,r31,4
        ctx.r30 = U32(ctx.r30 - 1);                                           // addic. r30,r30,-1
    } while (U32(ctx.r30) != 0);                                              // bne
    guest_frames::Close(ctx, base, frames::kResetCars, frames::kResetCarsSaved);
}
