// Message tables and message delivery: the handler tables every module fills,
// and the message record of a game mode whose ring its tick pumps into them.
#pragma once

#include <cstdint>

namespace game_core {

// Message: as queued and as passed to delivery.
namespace message {
inline constexpr uint32_t kId = 0;
inline constexpr uint32_t kA = 4;
inline constexpr uint32_t kB = 8;
inline constexpr uint32_t kSize = 12;
}  // namespace message

// MessageKey: all four words must match.
namespace message_key {
inline constexpr uint32_t kState = 0;
inline constexpr uint32_t kId = 4;
inline constexpr uint32_t kA = 8;
inline constexpr uint32_t kB = 12;
inline constexpr uint32_t kSize = 16;
}  // namespace message_key

// Delegate kept inside an entry: slot 0 of its class invokes it (r3 = the
// delegate, r4 = the argument).
namespace table_delegate {
inline constexpr uint32_t kClass = 0;
inline constexpr uint32_t kObject = 4;
inline constexpr uint32_t kFunction = 8;  // member-function classes
inline constexpr uint32_t kAdjustment = 12;  // member-function-pointer class
inline constexpr uint32_t kSize = 24;
inline constexpr uint32_t kSlotInvoke = 0;

inline constexpr uint32_t kEmptyClass = 0x820069BCu;
inline constexpr uint32_t kMemberFunctionClass = 0x82011918u;
inline constexpr uint32_t kMemberPointerClass = 0x82010FA0u;
}  // namespace table_delegate

// HandlerEntry.
namespace handler_entry {
inline constexpr uint32_t kKey = 0;
inline constexpr uint32_t kSlot = 16;          // the handler slot lookups return starts here
inline constexpr uint32_t kDelegatePointer = 16;
inline constexpr uint32_t kDelegate = 20;
inline constexpr uint32_t kNextState = 44;
inline constexpr uint32_t kSize = 48;
}  // namespace handler_entry

// Handler slot (and handler description): entry + 16.
namespace handler_slot {
inline constexpr uint32_t kDelegatePointer = 0;
inline constexpr uint32_t kDelegate = 4;
inline constexpr uint32_t kNextState = 28;
inline constexpr uint32_t kSize = 32;
}  // namespace handler_slot

// MessageHandlers.
namespace message_handlers {
inline constexpr uint32_t kEntries = 0;
inline constexpr uint32_t kCapacity = 200;
inline constexpr uint32_t kCount = 9600;
inline constexpr uint32_t kState = 9604;
inline constexpr uint32_t kSize = 9608;
inline constexpr uint32_t kResetWords = 10;  // Reset clears +9600 .. +9636

inline constexpr uint32_t kDefaultSlot = 0x826C5B68u;
inline constexpr uint32_t kDefaultOnceWord = 0x826C5B88u;
}  // namespace message_handlers

// GameMessages, the message record of a game mode (at mode + 32).
namespace game_messages {
inline constexpr uint32_t kClass = 0;
inline constexpr uint32_t kTables = 4;  // handlers and the pump receive record + 4
inline constexpr uint32_t kTableCapacity = 50;
inline constexpr uint32_t kTableCount = 204;
inline constexpr uint32_t kRing = 208;
inline constexpr uint32_t kRingCapacity = 50;
inline constexpr uint32_t kPending = 808;
inline constexpr uint32_t kReadCounter = 812;
inline constexpr uint32_t kSize = 816;

// Relative to record + 4, the address the pump and the handlers receive.
inline constexpr uint32_t kQueueTableCount = kTableCount - kTables;
inline constexpr uint32_t kQueueRing = kRing - kTables;
inline constexpr uint32_t kQueuePending = kPending - kTables;
inline constexpr uint32_t kQueueReadCounter = kReadCounter - kTables;
}  // namespace game_messages

}  // namespace game_core

#include "base/log.h"
#include "guest/byte_order.h"

namespace game_core {

// Posts {id, a, b} into the ring of a message record, given as record + 4.
// qel-fix: the title's posters write ring slot (read + pending) mod 50 with no
// check, so a 51st pending message overwrote the oldest one unseen; a full
// ring now refuses the message with an error line.
inline bool PostMessage(uint8_t* base, uint32_t queue, uint32_t id, uint32_t a, uint32_t b) {
    using namespace game_messages;
    const uint32_t pending = guest::load_be<uint32_t>(base, queue + kQueuePending);
    if (pending >= kRingCapacity) {
        base::Log(base::LogLevel::kError, "GameMessages: ring of {:08X} full ({} pending), message {} dropped", queue,
                  pending, id);
        return false;
    }
    const uint32_t read = guest::load_be<uint32_t>(base, queue + kQueueReadCounter);
    const uint32_t slot = queue + kQueueRing + message::kSize * ((read + pending) % kRingCapacity);
    guest::store_be<uint32_t>(base, queue + kQueuePending, pending + 1);
    guest::store_be<uint32_t>(base, slot + message::kId, id);
    guest::store_be<uint32_t>(base, slot + message::kA, a);
    guest::store_be<uint32_t>(base, slot + message::kB, b);
    return true;
}

// Registers a table with a message record (given as the record's address).
// qel-fix: the title appends past the 50 table pointers into the ring; a full
// list now refuses the table with an error line.
inline bool RegisterTable(uint8_t* base, uint32_t record, uint32_t table) {
    using namespace game_messages;
    const uint32_t count = guest::load_be<uint32_t>(base, record + kTableCount);
    if (count >= kTableCapacity) {
        base::Log(base::LogLevel::kError, "GameMessages: {:08X} holds {} tables, table {:08X} not registered", record,
                  count, table);
        return false;
    }
    guest::store_be<uint32_t>(base, record + kTables + 4 * count, table);
    guest::store_be<uint32_t>(base, record + kTableCount, count + 1);
    return true;
}

}  // namespace game_core
