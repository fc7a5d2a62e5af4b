// The title's text, debug-output, object-name and file-open wrappers,
// answered natively.
#pragma once

#include <array>

#include "guest/override.h"

namespace helpers {

inline constexpr size_t kOverrideCount = 7;
extern const std::array<guest::OverrideRow, kOverrideCount> kOverrides;

// The title's own UTF-8 converters (translated) and the frames the wrappers
// run them in.
inline constexpr uint32_t kUtf8ToWide = 0x82297340;
inline constexpr uint32_t kWideToUtf8 = 0x82297540;
inline constexpr uint32_t kUtf8ToWideFrame = 96;
inline constexpr uint32_t kWideToUtf8Frame = 128;

// The longest file name the file-open log copies.
inline constexpr size_t kFileNameMax = 260;

}  // namespace helpers
