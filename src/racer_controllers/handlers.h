// The race flow's state handlers natively, behind the adapters of
// adapters.h: the set-up that creates the car inputs, the end that destroys
// them, and the update handlers of the states with a control handler.
#pragma once

#include <cstdint>

#include "guest/once_log.h"
#include "racer_controllers/calls.h"

namespace racer_controllers {

QEL_ONCE_LABEL(kOnSetUpLabel, "sub_8215F728 RaceFlow::OnSetUp")
QEL_ONCE_LABEL(kCreateInputsLabel, "sub_82102258 CarInputs::Create")
QEL_ONCE_LABEL(kOnEndLabel, "sub_8215F5E8 RaceFlow::OnEnd")
QEL_ONCE_LABEL(kOnHoldLabel, "sub_8215FC28 RaceFlow::OnHold")
QEL_ONCE_LABEL(kOnState16Label, "sub_8215FB90 RaceFlow::OnState16")
QEL_ONCE_LABEL(kOnState7Label, "sub_82160940 RaceFlow::OnState7")
QEL_ONCE_LABEL(kOnState22Label, "sub_82160948 RaceFlow::OnState22")
QEL_ONCE_LABEL(kOnState23Label, "sub_821609E0 RaceFlow::OnState23")
QEL_ONCE_LABEL(kOnState34Label, "sub_8215FC38 RaceFlow::OnState34")

// sub_8215F728 RaceFlow::OnSetUp(module, queue): the seven car inputs from
// the native heap layer, then the held-start bit. False (nothing stored)
// unless that layer serves this thread and all seven allocations succeed;
// the adapter then runs the translated function. r1 = the guest stack
// pointer the handler was entered with (the translated form's stage copy
// lies at r1 - 192 + 80). *result = the translated function's r3: 1 when
// the current stage is of type 2 or 3.
bool OnSetUp(uint8_t* base, uint32_t module, uint32_t r1, uint32_t* result);

// sub_8215F5E8 RaceFlow::OnEnd(module, queue): DestroyInputs; false when it
// refuses (the adapter then runs the translated CarInputs::Destroy).
bool OnEnd(uint8_t* base, uint32_t* result);

// The update handlers: r1 = the guest stack pointer the pump handed the
// handler. Each returns the handler's r3.
uint32_t OnHold(uint8_t* base, uint32_t r1, const Calls& calls);     // sub_8215FC28
uint32_t OnState16(uint8_t* base, uint32_t r1, const Calls& calls);  // sub_8215FB90
uint32_t OnState34(uint8_t* base, uint32_t r1, const Calls& calls);  // sub_8215FC38: the racer count last read
uint32_t OnState7(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls);   // sub_82160940
uint32_t OnState22(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls);  // sub_82160948
uint32_t OnState23(uint8_t* base, uint32_t module, uint32_t queue, uint32_t r1, const Calls& calls);  // sub_821609E0

}  // namespace racer_controllers
