// The kind-2 parameter block that the car model packs for a race car whose
// configuration is in state 2 (the car model's words +3924 .. +4067, 36
// words), written down cell by cell from the title's behaviour as a second,
// independent account of the packing. The car model's claim of its parts
// packs the block; a test runs that packing on a car model image and
// compares each of the 36 words with the cell's word here.
//
// Every cell names the car-model word it comes from and what is done to it.
// The kind-1 block (+3744) supplies words 0 .. 4, the car model's word +3728
// word 5 (code 12 of the ModelParams codes), and the 120-byte kind-3 block
// (+3804) words 6 .. 35 unchanged.
//
// The two conditional cells read the kind-1 parameter words as the u32 words
// they are declared as: "greater than 5" and "below 4" compare unsigned, so
// 0xFFFFFFFF counts as large (word 0 gains 5 and wraps to 4; word 4 gains 7
// and wraps to 6). A translation that compared signed would differ there,
// which is the case a test should put to both accounts.
#pragma once

#include <array>
#include <cstdint>

namespace pool_a_tests::kind2_block {

// The car model's offsets of the blocks involved.
inline constexpr uint32_t kKind1Block = 3744;  // 60 bytes
inline constexpr uint32_t kKind3Block = 3804;  // 120 bytes
inline constexpr uint32_t kKind2Block = 3924;  // 144 bytes: the 36 words packed, then the rest left alone
inline constexpr uint32_t kCode12 = 3728;      // ModelParams code 12 (+48 + 3680)
inline constexpr uint32_t kWords = 36;

enum class Rule : uint8_t {
    kCopy,              // the source word unchanged
    kPlusFiveAboveFive,  // source + 5 when the source is greater than 5 (unsigned), else the source
    kPlusSevenFromFour,  // the source when it is below 4 (unsigned), else source + 7
};

struct Cell {
    uint32_t word;    // 0 .. 35, at +3924 + 4 word
    uint32_t source;  // the car model's offset of the word it is made from
    Rule rule;
};

extern const std::array<Cell, kWords> kCells;

// The word a cell gives for the source word's value.
uint32_t Apply(Rule rule, uint32_t source);

// The 36 words the packing leaves, from a read of the car model's words
// (`word(offset)` answers the big-endian word at car model + offset).
template <typename WordAt>
std::array<uint32_t, kWords> Expected(WordAt word) {
    std::array<uint32_t, kWords> out{};
    for (const Cell& c : kCells) out[c.word] = Apply(c.rule, word(c.source));
    return out;
}

}  // namespace pool_a_tests::kind2_block
