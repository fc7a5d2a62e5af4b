/*
 * Entries are kept as separate byte vectors, and the packed form is worked out afresh from their
 * current sizes, so offsets settle only once the last entry is added. Bytes() takes both its
 * length and its positions from OffsetOf, where the layout is decided. Mutated overwrites one
 * header word of such a result.
 */
#include "support/packed_table.h"

#include <fmt/format.h>

namespace test_support {
namespace {

void PutLittle(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
    for (uint32_t k = 0; k < 4; ++k) bytes.at(at + k) = static_cast<uint8_t>(value >> (8 * k));
}

// Rounds up to a multiple of 4: 5 becomes 8, while 0 and 8 stay as they are.
uint32_t Padded(size_t size) { return static_cast<uint32_t>((size + 3) & ~size_t{3}); }

}  // namespace

uint32_t PackedTable::Add(std::span<const uint8_t> bytes) {
    entries_.emplace_back(bytes.begin(), bytes.end());
    return Count() - 1;
}

uint32_t PackedTable::AddWords(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
    return Add(bytes);
}

// The header grows with the count, so adding an entry moves the earlier ones by 4. With entries of
// 5 and 8 bytes the header takes 12, the offsets are 12 and 20, and index 2, one past the last,
// gives the size 28.
uint32_t PackedTable::OffsetOf(uint32_t index) const {
    uint32_t offset = HeaderSize();
    for (uint32_t i = 0; i < index; ++i) offset += Padded(entries_.at(i).size());
    return offset;
}

uint32_t PackedTable::Size() const { return OffsetOf(Count()); }

std::vector<uint8_t> PackedTable::Bytes() const {
    std::vector<uint8_t> bytes(Size(), 0);
    PutLittle(bytes, 0, Count());
    for (uint32_t i = 0; i < Count(); ++i) {
        PutLittle(bytes, 4 + 4 * i, OffsetOf(i));
        std::copy(entries_[i].begin(), entries_[i].end(), bytes.begin() + OffsetOf(i));
    }
    return bytes;
}

// The index is not held to the count: past the last offset the word lands in entry bytes, and past
// the end at() throws.
std::vector<uint8_t> Mutated(std::vector<uint8_t> bytes, const PackedMutation& mutation) {
    const uint32_t at = mutation.field == PackedMutation::Field::kCount ? 0 : 4 + 4 * mutation.index;
    PutLittle(bytes, at, mutation.value);
    return bytes;
}

std::vector<PackedMutation> HostileMutations(uint32_t size, uint32_t offsets) {
    const std::pair<uint32_t, const char*> values[] = {{0, "0"},
                                                       {1, "1"},
                                                       {size - 1, "size - 1"},
                                                       {size, "size"},
                                                       {0x7FFFFFFFu, "0x7FFFFFFF"},
                                                       {0xFFFFFFFFu, "0xFFFFFFFF"}};
    std::vector<PackedMutation> out;
    for (const auto& [value, label] : values)
        out.push_back({PackedMutation::Field::kCount, 0, value, fmt::format("count = {}", label)});
    for (uint32_t n = 0; n < offsets; ++n)
        for (const auto& [value, label] : values)
            out.push_back({PackedMutation::Field::kOffset, n, value, fmt::format("offset {} = {}", n, label)});
    return out;
}

uint32_t LittleWord(std::span<const uint8_t> bytes, uint32_t at) {
    uint32_t value = 0;
    for (uint32_t k = 0; k < 4; ++k) value |= uint32_t{bytes[at + k]} << (8 * k);
    return value;
}

}  // namespace test_support
