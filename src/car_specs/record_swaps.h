// The byte order of the wheel, part-entry and table-83 records. The archive
// stores them little-endian; each swap turns one record into the title's
// big-endian form in place (and back again: every swap is its own inverse).
// A word's four bytes are reversed, a half's two bytes exchanged, single
// bytes stay; the swaps move raw bits and never read a field as a float.
// Reached from the other natives only; the caller's flag decides.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace car_specs {

QEL_ONCE_LABEL(kSwapWheelLabel, "sub_820CB588 Wheel::Swap")
QEL_ONCE_LABEL(kSwapColorLabel, "sub_820CB530 Wheel::SwapColor")
QEL_ONCE_LABEL(kSwapRecord83Label, "sub_820CB658 Params::SwapTable83Record")
QEL_ONCE_LABEL(kSwapAeroPartLabel, "sub_820CB6C8 AeroPart::Swap")
QEL_ONCE_LABEL(kSwapAeroPart36Label, "sub_820CB7E8 AeroPart::Swap36")

// Wheel::Swap (0x820CB588), r3 = wheel: both colour pairs (+8, +20), then the
// words +32, +36, +40 (the model number) and +44. Bytes +0 to +7 stay.
void SwapWheel(uint8_t* base, uint32_t wheel);

// Wheel::SwapColor (0x820CB530), r3 = colour pair: the halves +0 and +4 (each
// colour's 16-bit field; its two bytes +2, +3 stay) and the word +8.
void SwapColor(uint8_t* base, uint32_t pair);

// Params::SwapTable83Record (0x820CB658), r3 = record: its ten words.
void SwapRecord83(uint8_t* base, uint32_t record);

// AeroPart::Swap (0x820CB6C8), r3 = entry: the seven words +0 to +24.
void SwapAeroPart(uint8_t* base, uint32_t entry);

// AeroPart::Swap36 (0x820CB7E8), r3 = entry: the 28-byte entry, then the
// words +28 and +32.
void SwapAeroPart36(uint8_t* base, uint32_t entry);

}  // namespace car_specs
