// HandlerTree and HandlerNode: the game component's tree of handler stacks.
#pragma once

#include <cstdint>

namespace game_core::handler_tree {

// HandlerTree, 12 bytes.
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kComponent = 4;  // the game component it was created for
inline constexpr uint32_t kRoot = 8;       // the root node, 0 when its allocation failed
inline constexpr uint32_t kSize = 12;

inline constexpr uint32_t kClassTable = 0x820028F8u;
inline constexpr uint32_t kBaseTable = 0x82000D48u;

// Slots of the game component the tree uses (r3 = the component).
inline constexpr uint32_t kComponentSlotRegistration = 1;  // the game interface
inline constexpr uint32_t kComponentSlotContext = 2;       // the context word of the nodes

// Slots of the game interface: the registrations and their removals.
inline constexpr uint32_t kSlotAddListener = 1;
inline constexpr uint32_t kSlotAddSecondUpdater = 3;
inline constexpr uint32_t kSlotAddFirstUpdater = 4;
inline constexpr uint32_t kSlotRemoveListener = 5;
inline constexpr uint32_t kSlotRemoveSecondUpdater = 7;
inline constexpr uint32_t kSlotRemoveFirstUpdater = 8;
inline constexpr uint32_t kUpdateAKey = 8;
inline constexpr uint32_t kUpdateBKey = 2;
inline constexpr uint32_t kEventKey = 9;

// Events of the game component.
inline constexpr uint32_t kEventPauseEntered = 0;
inline constexpr uint32_t kEventStep = 1;
inline constexpr uint32_t kEventPauseLeft = 2;
inline constexpr uint32_t kEventRestart = 5;
inline constexpr uint32_t kEventShutDown = 6;

}  // namespace game_core::handler_tree

namespace game_core::handler_node {

// HandlerNode, 48 bytes.
inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kInterface = 4;  // the node's interface; its functions take r3 = node + 4
inline constexpr uint32_t kContext = 8;
inline constexpr uint32_t kChildren = 12;  // PtrList of child nodes, in the order added
inline constexpr uint32_t kStack = 24;     // PtrList of handlers, the first is the top
inline constexpr uint32_t kPending = 36;   // list of {kind, argument}, applied from the front
inline constexpr uint32_t kSize = 48;

inline constexpr uint32_t kClassTable = 0x820028E0u;
inline constexpr uint32_t kBaseTable = 0x82000A38u;
inline constexpr uint32_t kInterfaceTable = 0x820028B0u;
inline constexpr uint32_t kInterfaceBaseTable = 0x82002880u;

// Slots of the node interface (r3 = node + 4).
inline constexpr uint32_t kInterfaceSlotAttached = 1;  // r4 = the parent
inline constexpr uint32_t kInterfaceSlotShutdown = 2;
inline constexpr uint32_t kInterfaceSlotStep = 4;
inline constexpr uint32_t kInterfaceSlotPauseLeft = 5;
inline constexpr uint32_t kInterfaceSlotUpdateA = 8;
inline constexpr uint32_t kInterfaceSlotUpdateB = 9;
inline constexpr uint32_t kInterfaceSlotAfterUpdate = 10;
inline constexpr uint32_t kInterfaceSlotIsEmpty = 11;

// Pending operation kinds.
inline constexpr uint32_t kSpawn = 0;
inline constexpr uint32_t kPop = 1;
inline constexpr uint32_t kPush = 2;
inline constexpr uint32_t kReplace = 3;

}  // namespace game_core::handler_node

// The guest library's list: a sentinel head node, circular both ways.
namespace game_core::ptr_list {
inline constexpr uint32_t kAllocator = 0;
inline constexpr uint32_t kHead = 4;
inline constexpr uint32_t kSize = 8;
inline constexpr uint32_t kRecordSize = 12;

inline constexpr uint32_t kNext = 0;
inline constexpr uint32_t kPrevious = 4;
inline constexpr uint32_t kValue = 8;          // a pointer list's element
inline constexpr uint32_t kPointerNodeSize = 12;
inline constexpr uint32_t kKind = 8;           // a pending list's element: kind and argument
inline constexpr uint32_t kArgument = 12;
inline constexpr uint32_t kOperationNodeSize = 16;
}  // namespace game_core::ptr_list

// Slots of a handler object (r3 = handler, r4 = its node).
namespace game_core::handler_slot {
inline constexpr uint32_t kDelete = 0;   // r4 = 1
inline constexpr uint32_t kEnter = 1;
inline constexpr uint32_t kLeave = 2;
inline constexpr uint32_t kPauseEntered = 3;
inline constexpr uint32_t kStep = 4;
inline constexpr uint32_t kPauseLeft = 5;
inline constexpr uint32_t kCovered = 6;
inline constexpr uint32_t kUncovered = 7;
inline constexpr uint32_t kUpdateA = 8;
inline constexpr uint32_t kUpdateB = 9;
inline constexpr uint32_t kAfterUpdate = 10;
}  // namespace game_core::handler_slot
