// The title's user, profile and network wrappers, answered as a console with
// one signed-in local user and no network.
#pragma once

#include <array>

#include "guest/override.h"
#include "kivo/overlapped.h"

namespace user {

inline constexpr size_t kOverrideCount = 16;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

// The overlapped record's fields the profile read writes.
namespace overlapped = kivo::overlapped;

// The network address record (36 bytes).
namespace net_address {
inline constexpr uint32_t kAddress = 0;        // u32
inline constexpr uint32_t kOnlineAddress = 4;  // u32
inline constexpr uint32_t kOnlinePort = 8;     // u16
inline constexpr uint32_t kEthernet = 10;      // 6 bytes
inline constexpr uint32_t kOnlineKey = 16;     // 20 bytes
inline constexpr uint32_t kSize = 36;
}  // namespace net_address
inline constexpr uint32_t kLoopbackAddress = 0x7F000001;
inline constexpr uint8_t kEthernetByte = 0xCC;
inline constexpr uint32_t kTitleAddressStatic = 4;  // the address answer: a fixed address

inline constexpr uint32_t kNotificationListener = 0x4E4F4C53;
// The voice engine's creation without a voice device: a general failure.
inline constexpr uint32_t kVoiceEngineRefused = 0x80004005;
inline constexpr uint32_t kExecutionIdPrefix = 0x5641;

}  // namespace user
