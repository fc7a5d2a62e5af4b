// The profile manager's sign-in block, prepared for the one local user.
#pragma once

#include <cstdint>

namespace hooks::sign_in {

inline constexpr uint32_t kOperationStatus = 0x826C6080;  // u32: 997 while an operation is pending
inline constexpr uint32_t kOperationPending = 997;
inline constexpr uint32_t kRefreshRequest = 0x826C7938;   // u32: 1 asks for a refresh
inline constexpr uint32_t kChanged = 0x826C793C;          // u32
inline constexpr uint32_t kSignInWord = 0x826C7950;
inline constexpr uint32_t kSignedInMask = 0x826C7954;     // u32: a bit per signed-in user
inline constexpr uint32_t kSignedIn = 0x826C7958;
inline constexpr uint32_t kSignInPending = 0x826C795C;
inline constexpr uint32_t kSignInReady = 0x826C796C;
inline constexpr uint32_t kInitialised = 0x826C7998;
inline constexpr uint32_t kDefaultUser = 0x82618B84;
inline constexpr uint32_t kActiveUser = 0x826BABA4;
inline constexpr uint32_t kUserName = 0x826C767E;         // 128 bytes of wide text
inline constexpr uint32_t kUserNameSize = 128;
inline constexpr uint32_t kXuid = 0x826C7700;             // u64
inline constexpr uint32_t kUserPresent = 0x826C767C;      // u8
inline constexpr uint32_t kLastUserIndex = 31;

// The controller record whose word is copied into the six user words.
inline constexpr uint32_t kControllers = 0x826C6AD0;
inline constexpr uint32_t kControllerCurrent = 4;
inline constexpr uint32_t kControllerHasValue = 120;
inline constexpr uint32_t kControllerValue = 152;
inline constexpr uint32_t kUserWords[] = {0x826C77AC, 0x826C77B0, 0x826C77B4, 0x826C77B8, 0x826C6728, 0x826C7288};

// The online layer's refresh for a user, run in a 512-byte frame.
inline constexpr uint32_t kRefreshUser = 0x82149178;
inline constexpr uint32_t kRefreshUserReturn = 0x8214E4A8;
inline constexpr uint32_t kRefreshUserFrame = 512;

}  // namespace hooks::sign_in
