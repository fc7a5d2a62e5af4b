// The car specification's byte order: table 72 arrives little-endian and
// every CarSpec record is turned big-endian in place, part by part, with the
// vectors' fourth words and nine words of block 2 overwritten by the title's
// constants K30 and K34 and one colour of every paint filled from its kind.
// Every native takes the guest memory base first and then the part's 32-bit
// guest address; addresses wrap at 2^32 as the guest's do. None computes a
// float: words move as raw 32-bit integers, so every bit pattern survives.
#pragma once

#include <cstdint>

#include "guest/once_log.h"

namespace car_specs {

// The title's float constants the swap stores, copied as raw words.
inline constexpr uint32_t kVectorFourthWord = 0x82000A30;  // K30: every vector's word +12
inline constexpr uint32_t kBlock2FillWord = 0x82000A34;    // K34: block 2's words +28 to +63

// Params::SwapCarSpecs (0x820CC1F0) with CarSpec::Swap and its block
// routines and Paint::Swap carried inline, each logging its own label the
// first time that part runs.
QEL_ONCE_LABEL(kSwapCarSpecsLabel, "sub_820CC1F0 Params::SwapCarSpecs")
QEL_ONCE_LABEL(kCarSpecSwapLabel, "sub_820CC168 CarSpec::Swap")
QEL_ONCE_LABEL(kSwapBlock1Label, "sub_820CA5D0 CarSpec::SwapBlock1")
QEL_ONCE_LABEL(kSwapBlock1At264Label, "sub_820CA2F8 CarSpec::SwapBlock1At264")
QEL_ONCE_LABEL(kSwapBlock1At368Label, "sub_820CA198 CarSpec::SwapBlock1At368")
QEL_ONCE_LABEL(kSwapBlock2Label, "sub_820CBE70 CarSpec::SwapBlock2")
QEL_ONCE_LABEL(kSwapBlock2At8Label, "sub_820CAFF0 CarSpec::SwapBlock2At8")
QEL_ONCE_LABEL(kSwapBlock2At132Label, "sub_820CB0C0 CarSpec::SwapBlock2At132")
QEL_ONCE_LABEL(kSwap4Label, "sub_820CB3B0 CarSpec::Swap4")
QEL_ONCE_LABEL(kPaintSwapLabel, "sub_820CB458 Paint::Swap")
QEL_ONCE_LABEL(kSwapVectorLabel, "sub_820C9750 CarSpec::SwapVector")
QEL_ONCE_LABEL(kSwapMatrixLabel, "sub_820C9F10 CarSpec::SwapMatrix")
QEL_ONCE_LABEL(kSwap5Label, "sub_820CA480 CarSpec::Swap5")
QEL_ONCE_LABEL(kSwap3Label, "sub_820CA550 CarSpec::Swap3")
QEL_ONCE_LABEL(kSwapEngineStageLabel, "sub_820CAAB0 EngineStage::Swap")
QEL_ONCE_LABEL(kSwapTireLabel, "sub_820CAD78 Tire::Swap")

// void Params::SwapCarSpecs() (0x820CC1F0): CarSpec::Swap on record i of
// table 72 for i = 0, 1, ... while i is below the signed count Params+56,
// the Params address and the count read again for every record.
void SwapCarSpecs(unsigned char* base);

// void CarSpec::SwapVector(vector) (0x820C9750): words +0, +4, +8; +12 = K30.
void SwapVector(unsigned char* base, unsigned int vector);
// void CarSpec::SwapMatrix(matrix) (0x820C9F10): 16 words.
void SwapMatrix(unsigned char* base, unsigned int matrix);
// void CarSpec::Swap5(words) (0x820CA480): 5 words.
void Swap5(unsigned char* base, unsigned int words);
// void CarSpec::Swap3(words) (0x820CA550): 3 words.
void Swap3(unsigned char* base, unsigned int words);
// void EngineStage::Swap(stage) (0x820CAAB0): words +8 to +199.
void SwapEngineStage(unsigned char* base, unsigned int stage);
// void Tire::Swap(tire) (0x820CAD78): words +8 to +91.
void SwapTire(unsigned char* base, unsigned int tire);

}  // namespace car_specs
