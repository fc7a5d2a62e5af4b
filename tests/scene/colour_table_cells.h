// The scene's colour table as the title fills it, cell by cell: which of the
// title's f32 constants each of the 240 written words of the sixteen 64-byte
// colour sets takes, for the front end (mode word 0) and for the race (mode
// word non-zero). Written down on its own from the title's behaviour so that
// the translation can be checked against a second, independent reading.
// Word w of set n is the f32 at 0x826C5110 + 64 n + 4 w, w = 0 .. 14 (+0 ..
// +56); word 15 (+60) is never written.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support::scene::colour_table {

inline constexpr uint32_t kSets = 16;
inline constexpr uint32_t kWrittenWords = 15;

// The guest address of the title constant that word `word` of set `set`
// takes under the mode word `mode` (0: front end; anything else: race).
uint32_t CellConstant(uint32_t set, uint32_t word, uint32_t mode);

// The words whose constant depends on the mode word: (set, word) pairs.
struct ModeCell {
    uint32_t set;
    uint32_t word;
    uint32_t race;       // the constant's address for a non-zero mode word
    uint32_t front_end;  // and for mode word 0
};
const std::vector<ModeCell>& ModeCells();

// Every distinct constant address the table reads, in ascending order.
std::vector<uint32_t> Constants();

}  // namespace test_support::scene::colour_table
