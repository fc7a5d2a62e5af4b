// Open game data files behind 32-bit handles: 0x4744 in the upper half and a
// slot index 0..65535 in the lower half.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game_data {

inline constexpr uint32_t kHandleTag = 0x4744;
inline constexpr uint32_t kFirstHandle = kHandleTag << 16;
inline constexpr size_t kSlotCount = 0x10000;

inline constexpr bool IsGameDataHandle(uint32_t handle) { return (handle >> 16) == kHandleTag; }

std::optional<uint32_t> Open(std::string_view relative);
bool Close(uint32_t handle);
std::optional<uint64_t> Size(uint32_t handle);
// Reads at the file's position and moves it on; a short read at the end succeeds.
std::optional<uint32_t> Read(uint32_t handle, void* buffer, uint32_t length);
// Reads at offset; the file's position is neither used nor changed.
std::optional<uint32_t> ReadAt(uint32_t handle, uint64_t offset, void* buffer, uint32_t length);
// whence: 0 from the start, 1 from the position, 2 from the end.
std::optional<uint64_t> Seek(uint32_t handle, int64_t offset, uint32_t whence);

}  // namespace game_data
