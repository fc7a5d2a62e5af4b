// Packed tables as the title's data holds them: a little-endian u32 count at
// +0, little-endian u32 entry offsets from +4, then the entries, whose own
// words are big-endian. The builder lays entries out after the offsets, each
// on a 4-byte boundary, and answers the bytes; a mutation sets one count or
// offset word to a hostile value, and HostileMutations lists the table of
// them a reader's checks must survive.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace test_support {

class PackedTable {
public:
    // An entry of raw bytes, or of big-endian words; answers its index.
    uint32_t Add(std::span<const uint8_t> bytes);
    uint32_t AddWords(std::initializer_list<uint32_t> words);

    uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
    // The entry's offset from the table's start, as the table holds it.
    uint32_t OffsetOf(uint32_t index) const;
    uint32_t Size() const;
    std::vector<uint8_t> Bytes() const;

private:
    uint32_t HeaderSize() const { return 4 + 4 * Count(); }
    std::vector<std::vector<uint8_t>> entries_;
};

// One word of a table's header set to a value: the count, or offset n.
struct PackedMutation {
    enum class Field { kCount, kOffset };
    Field field = Field::kCount;
    uint32_t index = 0;  // the offset's entry (kOffset)
    uint32_t value = 0;
    std::string name;  // "count = size - 1", "offset 2 = 0xFFFFFFFF" ...
};

// The table's bytes with the mutation applied.
std::vector<uint8_t> Mutated(std::vector<uint8_t> bytes, const PackedMutation& mutation);

// The count and each of the first `offsets` offsets set in turn to 0, 1,
// size - 1, size, 0x7FFFFFFF and 0xFFFFFFFF, size being the table's bytes.
std::vector<PackedMutation> HostileMutations(uint32_t size, uint32_t offsets);

// The little-endian word at `at` of a table's bytes.
uint32_t LittleWord(std::span<const uint8_t> bytes, uint32_t at);

}  // namespace test_support
