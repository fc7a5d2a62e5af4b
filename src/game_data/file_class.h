// The engine file class over the game data folder: the overrides of
// File::OpenRead, Close, Seek and Read serve game paths and game data handles,
// and hand every other file to the translated functions.
#pragma once

#include <array>
#include <cstdint>

#include "guest/override.h"

namespace game_data {

// File record: +0 vtable, +4 handle (-1 closed), +8 position word, +12 size.
inline constexpr uint32_t kFileHandle = 4;
inline constexpr uint32_t kFilePosition = 8;
inline constexpr uint32_t kFileSize = 12;
inline constexpr uint32_t kClosedHandle = 0xFFFFFFFFu;

// The longest guest name the natives read.
inline constexpr size_t kNameMax = 260;

// The title's damaged-disc error, shown on every failed open, seek or read.
inline constexpr uint32_t kDirtyDiscShowError = 0x8209AC78;

inline constexpr size_t kFileOverrideCount = 4;
extern const std::array<guest::OverrideRow, kFileOverrideCount> kFileOverrides;

// Calls the damaged-disc error from a native standing in for a title function;
// r1 and LR are kept.
void ShowDirtyDiscError(PPCContext& ctx, uint8_t* base);

}  // namespace game_data
