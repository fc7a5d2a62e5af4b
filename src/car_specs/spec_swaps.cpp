// The car specification's byte order, natively: the same words reversed, the
// same constants copied and the same paint colours filled as the title's
// swap routines leave them.
#include "car_specs/spec_swaps.h"

#include "car_specs/record_swaps.h"
#include "car_specs/records.h"
#include "guest/byte_order.h"

namespace car_specs {
namespace {

namespace cs = car_spec;

// The four bytes of the word at `address` written back last to first.
inline void ReverseWord(uint8_t* base, uint32_t address) {
    // A big-endian load and store around the byte swap give the same result on a host of either
    // byte order: bytes 11 22 33 44 become 44 33 22 11. A second call restores the old order, so
    // each word must be reached exactly once per load of the table.
    guest::store_be<uint32_t>(base, address, __builtin_bswap32(guest::load_be<uint32_t>(base, address)));
}

// `count` consecutive words from `first` on; the addresses wrap at 2^32.
inline void ReverseWords(uint8_t* base, uint32_t first, uint32_t count) {
    for (uint32_t w = 0; w < count; ++w) ReverseWord(base, first + 4 * w);
}

// No reversal here: the source word already has the guest's byte order, and reversing it would
// corrupt the constant.
inline void CopyWord(uint8_t* base, uint32_t to, uint32_t from) {
    guest::store_be<uint32_t>(base, to, guest::load_be<uint32_t>(base, from));
}

// CarSpec::SwapBlock1At264 (0x820CA2F8), at record + 264.
void SwapBlock1At264(uint8_t* base, uint32_t part) {
    guest::LogRunning(kSwapBlock1At264Label);
    // Each Swap3 covers 12 bytes, so the words at part + 12 and part + 28 keep their stored bytes.
    // The 15 words after them end at part + 91.
    Swap3(base, part + 0);
    Swap3(base, part + 16);
    ReverseWords(base, part + 32, 15);
}

// CarSpec::SwapBlock1 (0x820CA5D0): record +0 to +639.
void SwapBlock1(uint8_t* base, uint32_t record) {
    guest::LogRunning(kSwapBlock1Label);
    for (uint32_t v = 0; v < cs::kVectorCount; ++v) SwapVector(base, record + cs::kVectors + cs::kVectorSize * v);
    SwapMatrix(base, record + cs::kMatrix0);
    SwapMatrix(base, record + cs::kMatrix1);
    Swap5(base, record + cs::kFive0);
    Swap5(base, record + cs::kFive1);
    SwapBlock1At264(base, record + cs::kBlock1At264);
    Swap3(base, record + cs::kThreeAt356);
    // The 40 words are reversed in line, so their routine's label is logged here rather than by a
    // helper.
    guest::LogRunning(kSwapBlock1At368Label);  // CarSpec::SwapBlock1At368 (0x820CA198)
    ReverseWords(base, record + cs::kBlock1At368, 40);
    ReverseWords(base, record + cs::kBlock1Words, 28);
}

// CarSpec::SwapBlock2At8 (0x820CAFF0), at block 2 + 8.
void SwapBlock2At8(uint8_t* base, uint32_t part) {
    guest::LogRunning(kSwapBlock2At8Label);
    ReverseWords(base, part + 0, 5);
    // These nine words, part + 20 to + 55, lose their stored values, so reversing them first would
    // be wasted. Reversal resumes at part + 56.
    for (uint32_t w = 0; w < 9; ++w) CopyWord(base, part + 20 + 4 * w, kBlock2FillWord);
    ReverseWord(base, part + 56);
}

// CarSpec::SwapBlock2At132 (0x820CB0C0), at block 2 + 132.
void SwapBlock2At132(uint8_t* base, uint32_t part) {
    guest::LogRunning(kSwapBlock2At132Label);
    // The five calls cover part + 0 to + 167 without a gap: 40 bytes, three runs of 20, then 68.
    ReverseWords(base, part + 0, 10);
    Swap5(base, part + 40);
    Swap5(base, part + 60);
    Swap5(base, part + 80);
    ReverseWords(base, part + 100, 17);
}

// CarSpec::SwapBlock2 (0x820CBE70): record +640 to +979.
void SwapBlock2(uint8_t* base, uint32_t block) {
    guest::LogRunning(kSwapBlock2Label);
    SwapBlock2At8(base, block + cs::kBlock2At8);
    ReverseWords(base, block + cs::kBlock2Words, 14);
    SwapBlock2At132(base, block + cs::kBlock2At132);
    guest::LogRunning(kSwap4Label);  // CarSpec::Swap4 (0x820CB3B0)
    ReverseWords(base, block + cs::kBlock2Four, 4);
}

// Paint::Swap (0x820CB458): each paint's five hue halves exchanged, then its
// colour 3 filled from its kind (colour 0's hue); the block's last word.
void SwapPaint(uint8_t* base, uint32_t block) {
    guest::LogRunning(kPaintSwapLabel);
    for (uint32_t p = 0; p < cs::kPaintCount; ++p) {
        // The paints start 8 bytes into the block; this loop leaves those first bytes alone.
        const uint32_t paint = block + 8 + cs::kPaintSize * p;
        for (uint32_t c = 0; c < 5; ++c) {
            const uint32_t hue = paint + 4 * c;
            // Only the 16-bit hue has a byte order; the two single bytes after it stay put. All
            // five hues must be turned before the switch, which reads colour 0's hue as the kind
            // and may copy colour 1's: stored bytes 01 00 read as kind 1 only once exchanged.
            guest::store_be<uint16_t>(base, hue, __builtin_bswap16(guest::load_be<uint16_t>(base, hue)));
        }
        const uint32_t colour3 = paint + 12;
        switch (guest::load_be<uint16_t>(base, paint)) {
            case 0:
                guest::store_be<uint16_t>(base, colour3, 0);
                guest::store_be<uint8_t>(base, colour3 + 2, 0);
                guest::store_be<uint8_t>(base, colour3 + 3, 25);
                break;
            case 1: {
                const uint32_t colour1 = paint + 4;
                guest::store_be<uint16_t>(base, colour3, guest::load_be<uint16_t>(base, colour1));
                const uint32_t saturation = guest::load_be<uint8_t>(base, colour1 + 2);
                // Fixed-point scaling by about 0.6, rounded down: 314580 / 2^19 is just above 0.6,
                // so 100 gives 60 and 255 gives 153. The largest product, 80,217,900, fits in 32
                // bits.
                guest::store_be<uint8_t>(base, colour3 + 2, static_cast<uint8_t>((saturation * 314580u) >> 19));
                guest::store_be<uint8_t>(base, colour3 + 3, 204);
                break;
            }
            // Other kinds keep the stored colour 3, with its hue already turned.
            default:
                break;
        }
    }
    ReverseWord(base, block + cs::kPaintWord);
}

// CarSpec::Swap (0x820CC168): the whole record.
void SwapRecord(uint8_t* base, uint32_t record) {
    guest::LogRunning(kCarSpecSwapLabel);
    SwapBlock1(base, record);
    SwapBlock2(base, record + cs::kBlock2);
    for (uint32_t s = 0; s < cs::kEngineStageCount; ++s)
        SwapEngineStage(base, record + cs::kEngineStages + cs::kEngineStageSize * s);
    for (uint32_t k = 0; k < cs::kTireCount; ++k) {
        SwapTire(base, record + cs::kTireSet0 + cs::kTireSize * k);
        SwapTire(base, record + cs::kTireSet1 + cs::kTireSize * k);
    }
    SwapPaint(base, record + cs::kPaint);
    SwapWheel(base, record + cs::kWheel);
}

}  // namespace

void SwapCarSpecs(unsigned char* base) {
    guest::LogRunning(kSwapCarSpecsLabel);
    for (int32_t i = 0;; ++i) {
        const uint32_t params = guest::load_be<uint32_t>(base, kParamsPointer);
        // The comparison is signed, so a zero or negative count swaps nothing. The count is read
        // as big-endian, so it must already be in guest order.
        if (i >= static_cast<int32_t>(guest::load_be<uint32_t>(base, params + params::kSpecCount))) break;
        const uint32_t table = guest::load_be<uint32_t>(base, params + params::kCarSpecs);
        SwapRecord(base, table + cs::kSize * static_cast<uint32_t>(i));
    }
}

void SwapVector(unsigned char* base, unsigned int vector) {
    ReverseWords(base, vector, 3);
    // The fourth word is replaced, not reversed, so whatever the table held there is lost.
    CopyWord(base, vector + 12, kVectorFourthWord);
    guest::LogRunning(kSwapVectorLabel);
}

void SwapMatrix(unsigned char* base, unsigned int matrix) {
    ReverseWords(base, matrix, 16);
    guest::LogRunning(kSwapMatrixLabel);
}

void Swap5(unsigned char* base, unsigned int words) {
    ReverseWords(base, words, 5);
    guest::LogRunning(kSwap5Label);
}

// Unlike SwapVector, this leaves the word after the three untouched.
void Swap3(unsigned char* base, unsigned int words) {
    ReverseWords(base, words, 3);
    guest::LogRunning(kSwap3Label);
}

void SwapEngineStage(unsigned char* base, unsigned int stage) {
    // The stage's first 8 bytes are skipped and keep their stored order.
    ReverseWords(base, stage + 8, 48);
    guest::LogRunning(kSwapEngineStageLabel);
}

void SwapTire(unsigned char* base, unsigned int tire) {
    // As with the engine stage, the first 8 bytes stay as stored; 21 words follow.
    ReverseWords(base, tire + 8, 21);
    guest::LogRunning(kSwapTireLabel);
}

}  // namespace car_specs
