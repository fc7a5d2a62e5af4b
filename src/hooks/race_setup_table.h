// The race set-up table, which the program writes into guest memory at the
// title's start, before anything reads it.
#pragma once

#include <cstdint>

namespace hooks {

// Writes the 23 entries of 184 bytes at race_data::setup_entry::kTable: each
// entry's five route pairs and forty section ids, and its float, the word of
// the title constant the entry names, copied as it stands.
void BuildRaceSetupTable(uint8_t* base);

}  // namespace hooks
