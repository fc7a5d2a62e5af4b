// Delegates, handler maps and request queues: the guest records the title's
// scheduler, video output component and game component are built from.
#pragma once

#include <cstdint>

namespace game_core {

// HandlerDelegate: a heap object binding an object to one member function.
namespace delegate {
inline constexpr uint32_t kTable = 0;     // class table: slot 0 deletes, 1 invokes, 2 clones
inline constexpr uint32_t kObject = 4;    // the object the member function is called on
inline constexpr uint32_t kFunction = 8;  // guest address of the member function
inline constexpr uint32_t kAdjustment = 12;  // 16-byte class only: this-adjustment, always 0 here

inline constexpr uint32_t kSlotDelete = 0;  // r4 = 1 frees
inline constexpr uint32_t kSlotInvoke = 1;  // passes r4 and r5 on to the member function
inline constexpr uint32_t kSlotClone = 2;   // returns a new heap copy in r3

// The 16-byte class (application, video output, game component) and the
// 12-byte class (local users, housekeeping, graphics loader).
inline constexpr uint32_t kWideClassTable = 0x8200833Cu;
inline constexpr uint32_t kWideClassSize = 16;
inline constexpr uint32_t kNarrowClassTable = 0x82002850u;
inline constexpr uint32_t kNarrowClassSize = 12;
}  // namespace delegate

// HandlerMap: the guest library's ordered map from a u32 key to a delegate.
// The head node is its sentinel: head.parent is the root, head.left the
// smallest entry, head.right the largest; a missing child points at the head.
namespace handler_map {
inline constexpr uint32_t kAllocator = 0;
inline constexpr uint32_t kHead = 4;
inline constexpr uint32_t kCount = 8;
inline constexpr uint32_t kSize = 12;
}  // namespace handler_map

namespace map_node {
inline constexpr uint32_t kLeft = 0;
inline constexpr uint32_t kParent = 4;
inline constexpr uint32_t kRight = 8;
inline constexpr uint32_t kKey = 12;
inline constexpr uint32_t kDelegate = 16;
inline constexpr uint32_t kColour = 20;  // byte: 0 red, 1 black
inline constexpr uint32_t kIsNil = 21;   // byte: set on the head node only
inline constexpr uint32_t kSize = 24;
}  // namespace map_node

// Request: one queued change of a handler map.
namespace request {
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kKey = 4;
inline constexpr uint32_t kDelegate = 8;  // kinds 0 and 2: the cloned delegate; kinds 1 and 3: not set
inline constexpr uint32_t kSize = 12;

inline constexpr uint32_t kAddFirst = 0;
inline constexpr uint32_t kRemoveFirst = 1;
inline constexpr uint32_t kAddSecond = 2;
inline constexpr uint32_t kRemoveSecond = 3;
}  // namespace request

// RequestQueue: the guest library's vector of requests.
namespace request_queue {
inline constexpr uint32_t kAllocator = 0;
inline constexpr uint32_t kFirst = 4;
inline constexpr uint32_t kEnd = 8;
inline constexpr uint32_t kEndOfStorage = 12;
inline constexpr uint32_t kSize = 16;
}  // namespace request_queue

// The walk callbacks and release functions.
inline constexpr uint32_t kTickHandlersDispatch = 0x82099A98u;
inline constexpr uint32_t kSchedulerListenerDispatch = 0x82099AD8u;
inline constexpr uint32_t kComponentCallSlot1 = 0x82092968u;
inline constexpr uint32_t kGameComponentInvokeListener = 0x820929B0u;
inline constexpr uint32_t kVideoOutputCallRenderHandler = 0x82091A98u;
inline constexpr uint32_t kHandlerMapReleaseEntry = 0x82091B98u;

// The table a delegate gets back when it is destroyed.
inline constexpr uint32_t kDelegateBaseTable = 0x82000ABCu;

}  // namespace game_core
