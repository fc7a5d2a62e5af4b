// The wheel, part-entry and table-83 records' byte order, natively: each
// field is read as the file stored it and written back in the title's order.
// Addresses wrap at 2^32 as the guest's own address arithmetic does.
#include "car_specs/record_swaps.h"

#include "car_specs/records.h"
#include "guest/byte_order.h"

namespace car_specs {
namespace {

void ReverseWord(uint8_t* base, uint32_t address) {
    guest::store_be<uint32_t>(base, address, guest::byteswap(guest::load_be<uint32_t>(base, address)));
}

void ExchangeHalf(uint8_t* base, uint32_t address) {
    guest::store_be<uint16_t>(base, address, guest::byteswap(guest::load_be<uint16_t>(base, address)));
}

void ReverseWords(uint8_t* base, uint32_t first, uint32_t words) {
    for (uint32_t w = 0; w < words; ++w) ReverseWord(base, first + 4 * w);
}

}  // namespace

// void Wheel::SwapColor(Wheel::ColorPair* pair)
void SwapColor(uint8_t* base, uint32_t pair) {
    for (const uint32_t half : wheel::kPairHalves) ExchangeHalf(base, pair + half);
    ReverseWord(base, pair + wheel::kPairWord);
    guest::LogRunning(kSwapColorLabel);
}

// void Wheel::Swap(Wheel* wheel)
void SwapWheel(uint8_t* base, uint32_t wheel) {
    guest::LogRunning(kSwapWheelLabel);
    for (const uint32_t pair : wheel::kColorPairs) SwapColor(base, wheel + pair);
    for (const uint32_t word : wheel::kWords) ReverseWord(base, wheel + word);
}

// void Params::SwapTable83Record(Table83Record* record)
void SwapRecord83(uint8_t* base, uint32_t record) {
    ReverseWords(base, record, record83::kWords);
    guest::LogRunning(kSwapRecord83Label);
}

// void AeroPart::Swap(AeroPart* entry)
void SwapAeroPart(uint8_t* base, uint32_t entry) {
    ReverseWords(base, entry, aero_part::kWords);
    guest::LogRunning(kSwapAeroPartLabel);
}

// void AeroPart::Swap36(AeroPart36* entry)
void SwapAeroPart36(uint8_t* base, uint32_t entry) {
    guest::LogRunning(kSwapAeroPart36Label);
    SwapAeroPart(base, entry);
    for (const uint32_t word : aero_part::kExtraWords) ReverseWord(base, entry + word);
}

}  // namespace car_specs
