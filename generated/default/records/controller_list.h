// The camera updater's controller list (records/camera_updater.h, `list`):
// its constructor and the operations of its vector of controller pointers,
// translated (generated/default/qel_recomp.798.cpp). No title address names
// them: the constructor is called directly by CameraUpdater::Create, the
// operations are reached through the list's class table 0x82002780 (title
// data: slots 1 append, 2 count, 3 remove the first, 5 deleting destructor;
// the tests' table puts the last pointer at slot 0 and clear at slot 4).
// They are host functions of the translated code, with their arguments and
// results in the register context as for any translated function.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace controller_list {

#define QEL_LIST_GUEST(name) void name(PPCContext& __restrict ctx, uint8_t* base)

QEL_LIST_GUEST(ControllerList_Construct);           // r3 list; r3 = list
QEL_LIST_GUEST(ControllerList_Last);                // r3 list; r3 = the last pointer, 0 when empty (tests: slot 0)
QEL_LIST_GUEST(ControllerList_Append);              // slot 1: r3 list, r4 pointer
QEL_LIST_GUEST(ControllerList_Count);               // slot 2: r3 list; r3 = the element count
QEL_LIST_GUEST(ControllerList_RemoveFirst);         // slot 3: r3 list
QEL_LIST_GUEST(ControllerList_Clear);               // r3 list (tests: slot 4)
QEL_LIST_GUEST(ControllerList_DeletingDestructor);  // slot 5: r3 list, r4 flags; r3 = list

#undef QEL_LIST_GUEST

}  // namespace controller_list
