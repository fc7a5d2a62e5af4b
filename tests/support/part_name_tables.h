// The car part sets' names of the title constants (title_constants.cpp),
// apart from title_constants.h so that the few readers of the names do not
// rebuild every reader of the constants.
#pragma once

#include <cstdint>

#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::physics {
// The car part sets' names: the slot-0 set's name table (title data), one
// string address per part of its 11. The title's names are its own; these
// are the world's, each set's its own and in lower case (the slot models
// name their parts in upper case: the binding folds a-z).
inline constexpr uint32_t kSlot0PartNames = 0x826025F4u, kSlot0PartCount = 11;
inline constexpr uint32_t kPartNameBytes = 32;  // a name and its terminator fit in a part's name field
const char* Slot0PartName(ConstantSet set, uint32_t k);
// Writes the names at `texts` (kPartNameBytes each) and the table's words.
void WriteSlot0PartNames(const GuestImage& image, ConstantSet set, uint32_t texts);
}  // namespace test_support::physics
