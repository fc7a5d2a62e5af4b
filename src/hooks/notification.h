// The local users' polling object as the notification patch sees it.
#pragma once

#include <cstdint>

namespace hooks::notification {

inline constexpr uint32_t kPoll = 0x82099828;
inline constexpr uint32_t kListener = 240;     // u32: the listener handle, 0 without
inline constexpr uint32_t kRefreshFlag = 244;  // u32: set to 1 before the refresh
// The title's refresh of its user table, run in a 112-byte frame.
inline constexpr uint32_t kRefresh = 0x82099600;
inline constexpr uint32_t kFrame = 112;
inline constexpr uint32_t kReturn = kPoll + 4;

}  // namespace hooks::notification
