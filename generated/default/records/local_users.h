// LocalUsers: the title's table of the console's four local users and its
// record of system notifications, 256 bytes.
#pragma once

#include <cstdint>

namespace game_core::local_users {

inline constexpr uint32_t kTable = 0;
inline constexpr uint32_t kSlots = 8;           // four 40-byte user slots
inline constexpr uint32_t kSlotSize = 40;
inline constexpr uint32_t kUserCount = 4;
inline constexpr uint32_t kOnlineUsers = 168;   // four {slot address, user index}
inline constexpr uint32_t kOnlineEntrySize = 8;
inline constexpr uint32_t kSignedInUsers = 200;  // four user indices
inline constexpr uint32_t kSignedInCount = 216;
inline constexpr uint32_t kOnlineCount = 220;
inline constexpr uint32_t kTickKey = 224;
inline constexpr uint32_t kListenerKey = 228;
inline constexpr uint32_t kAppInterface = 232;
inline constexpr uint32_t kListenerHandle = 240;
inline constexpr uint32_t kSignInChanged = 244;
inline constexpr uint32_t kNotificationReceived = 248;
inline constexpr uint32_t kNotificationParameter = 252;
inline constexpr uint32_t kSize = 256;

constexpr uint32_t Slot(uint32_t user) { return kSlots + kSlotSize * user; }

// User slot.
namespace user_slot {
inline constexpr uint32_t kState = 0;  // 0 not signed in, 1 locally, 2 online service
inline constexpr uint32_t kId = 8;     // u64
inline constexpr uint32_t kName = 16;  // 16 bytes, NUL-terminated
inline constexpr uint32_t kNameSize = 16;
inline constexpr uint32_t kOnline = 32;  // byte
}  // namespace user_slot

// The creator's argument record: {scheduler, interface, tick key, listener key}.
namespace create_args {
inline constexpr uint32_t kScheduler = 0;
inline constexpr uint32_t kInterface = 4;
inline constexpr uint32_t kTickKey = 8;
inline constexpr uint32_t kListenerKey = 12;
}  // namespace create_args

inline constexpr uint32_t kClassTable = 0x82000FA0u;
inline constexpr uint32_t kBaseTable = 0x82000F78u;
inline constexpr uint32_t kListenerHandleValue = 0x4E4F4C53u;
inline constexpr uint32_t kNoName = 0x8260031Cu;  // the word readers get for a missing user's name

inline constexpr uint32_t kNotificationSignInChanged = 10;
inline constexpr uint32_t kNotificationRecorded = 0x02000002u;

// Its functions and the platform's, as the title calls them.
inline constexpr uint32_t kCreate = 0x82099A08u;
inline constexpr uint32_t kPollNotifications = 0x82099828u;
inline constexpr uint32_t kOnMessage = 0x82099590u;
inline constexpr uint32_t kXNotifyGetNext = 0x825DB4A4u;   // import thunk
inline constexpr uint32_t kCloseHandle = 0x82294E20u;
inline constexpr uint32_t kGetSigninState = 0x82295028u;   // (user) -> state
inline constexpr uint32_t kGetXuid = 0x82295268u;          // (user, address of a u64) -> status
inline constexpr uint32_t kGetName = 0x82295020u;          // (user, buffer, size) -> status

}  // namespace game_core::local_users
