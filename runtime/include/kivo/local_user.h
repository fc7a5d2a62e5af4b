// The one local user the title sees: index 0, signed in locally, named "User".
// Indices 1 to 3 exist and hold nobody; indices above 3 are invalid.
#pragma once

#include <cstdint>
#include <string_view>

namespace user {

inline constexpr uint32_t kLocalUser = 0;
inline constexpr uint32_t kLastUserIndex = 3;
inline constexpr std::string_view kUserName = "User";
inline constexpr uint64_t kXuid = 0xB13EBABEBABEBABEull;
inline constexpr uint32_t kSignedInLocally = 1;

// The answers of the user calls.
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorNoSuchUser = 1317;
inline constexpr uint32_t kErrorIoPending = 997;
inline constexpr uint32_t kErrorFunctionFailed = 1627;
inline constexpr uint32_t kResultInvalidArgument = 0x80070057;
inline constexpr uint32_t kResultNoSuchUser = 0x80070525;

// The user-name buffer sizes the name call honours.
inline constexpr uint32_t kUserNameSizeMax = 16;

}  // namespace user
