// What every area's table of override rows asks of its rows: that no guest
// address is listed twice, and the row of an address. A row is any record
// with a uint32_t `address`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace guest {

template <class Row, size_t N>
constexpr bool RowAddressesUnique(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (rows[i].address == rows[j].address) return false;
    return true;
}

// The row of a guest address, or nullptr.
template <class Row>
const Row* FindRow(std::span<const Row> rows, uint32_t address) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.address == address; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace guest
