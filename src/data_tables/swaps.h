// The byte-order swaps of the table entries: the archive stores every entry
// as little-endian words; each swap reverses the bytes of its words in place.
#pragma once

#include <cstdint>

namespace data_tables {

// SwapWord (0x820C97D8): answers the word's address. A word that crosses the
// top of guest memory is left alone.
uint32_t SwapWord(uint8_t* base, uint32_t address);

// The entry swaps answer the address of the entry's last word.
uint32_t SwapEntry20(uint8_t* base, uint32_t entry);  // Entry20::Swap (0x82111AE0), entry + 16
uint32_t SwapEntry56(uint8_t* base, uint32_t entry);  // Entry56::Swap (0x82111B30), entry + 52
uint32_t SwapEntry40(uint8_t* base, uint32_t entry);  // Entry40::Swap (0x821128E0), entry + 36

}  // namespace data_tables
