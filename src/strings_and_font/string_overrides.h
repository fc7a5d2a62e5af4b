// The string table's override rows behind native_strings_and_font, in
// guest-address order; each row's name is its once-log label. Text::IsLoaded
// answers r3 and reads nothing; OnLoaded reads r6 and leaves r3; PageCount
// reads r4 and answers r3; CopyPage reads r4 to r7 and answers r4 in r3.
// None declines and none touches the floating-point control image.
// Strings::IsLoaded and Font::IsLoaded have no override: Text::IsLoaded's
// native asks their natives.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace strings_and_font {

inline constexpr size_t kStringOverrideCount = 4;
extern const std::array<guest::OverrideRow, kStringOverrideCount> kStringOverrides;

}  // namespace strings_and_font
