// The string table's override rows behind native_strings_and_font, in
// guest-address order; each row's name is its once-log label. Text::IsLoaded
// answers r3 and reads nothing; OnLoaded reads r6 and leaves r3; PageCount
// reads r4 and answers r3; CopyPage reads r4 to r7 and answers r4 in r3.
// swprintf stores r5 to r10 in their home slots at r1 + 32 and answers the
// units written; FormatGrouped reads r4 and r5, answers r5 and alone clears
// the flush bits. Those two decline to their translations (formatting.h);
// the others never decline and leave the floating-point control image alone.
// Strings::IsLoaded and Font::IsLoaded have no override: Text::IsLoaded's
// native asks their natives.
#pragma once

#include <array>
#include <cstddef>

#include "guest/override.h"

namespace strings_and_font {

inline constexpr size_t kStringOverrideCount = 6;
extern const std::array<guest::OverrideRow, kStringOverrideCount> kStringOverrides;

}  // namespace strings_and_font
