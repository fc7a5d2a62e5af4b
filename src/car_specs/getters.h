// The getters of the car parameter tables: a model number, a wheel number or
// a tire choice turned into a guest address inside the tables. None of them
// checks its number against the table's count (the title's callers pass
// numbers the tables hold); every address is computed modulo 2^32, as the
// title's 32-bit arithmetic does. Each native takes the guest memory base
// first (GetTire reads no memory and takes none) and reads the Params record
// afresh from the guest word 0x826C2E48 on every call.
#pragma once

#include <cstdint>

#include "car_specs/records.h"
#include "guest/once_log.h"

namespace car_specs {

QEL_ONCE_LABEL(kGetCarSpecLabel, "sub_820C9E98 Params::GetCarSpec")
QEL_ONCE_LABEL(kGetWheelLabel, "sub_820C9EB0 Params::GetWheel")
QEL_ONCE_LABEL(kFirstWheelOfModelLabel, "sub_820C9EE0 Params::FirstWheelOfModel")
QEL_ONCE_LABEL(kGetCarPartsLabel, "sub_820C9E00 Params::GetCarParts")
QEL_ONCE_LABEL(kGetTireLabel, "sub_820C9928 CarSpec::GetTire")

// The nine part tables' blocks of one model that Params::GetCarParts hands
// out, tables 74 to 82 in id order.
inline constexpr uint32_t kCarPartsWords = 9;

// The tire sets of a CarSpec and a tire's place in them: group 0 is tire 0
// of the set, group g >= 1 with index i tire 5 (g - 1) + i.
namespace tire_choice {
inline constexpr uint32_t kSet0 = 4244;  // the first tire set
inline constexpr uint32_t kSet1 = 6176;  // any non-zero set
inline constexpr uint32_t kTireSize = 92;
inline constexpr uint32_t kGroupSize = 460;  // five tires
}  // namespace tire_choice

// Params::GetCarSpec (0x820C9E98; r3 = model m): table 72's address (Params
// +12) + 8,432 m.
unsigned int GetCarSpec(unsigned char* base, unsigned int model);

// Params::GetWheel (0x820C9EB0; r3 = wheel n, 1-based): table 73's address
// (Params +8) + 48 n - 48 for n >= 1; 0 for n <= 0. No override: the native
// car refresh calls it.
unsigned int GetWheel(unsigned char* base, int wheel);

// Params::FirstWheelOfModel (0x820C9EE0; r3 = wheel model m): the word at
// Params +64 + 4 m, plus 1 (the model's first wheel as a 1-based number; 0
// for a model without wheels, whose word is 0xFFFFFFFF) for m >= 1; 0 for
// m <= 0. m = 100 reads Params +464, larger models words past the record.
unsigned int FirstWheelOfModel(unsigned char* base, int model);

// Params::GetCarParts (0x820C9E00; r3 = nine out words, r4 = model m): out[k]
// = (Params +16 + 4 k) + size_k m, size_k the model's block in part table
// 74 + k. All nine table words are read before any is written, so `out` is
// filled with host words and the adapter stores them big-endian at r3.
void GetCarParts(unsigned char* base, unsigned int model, unsigned int* out);

// CarSpec::GetTire (0x820C9928; r3 = car specification s, r4 = group g, r5 = index i, r6
// = set): s + (set != 0 ? 6,176 : 4,244) + (g != 0 ? 460 g + 92 i - 460 : 0).
// No override: the native car refresh and the car specification copy call it.
unsigned int GetTire(unsigned int spec, int group, unsigned int index, int set);

}  // namespace car_specs
