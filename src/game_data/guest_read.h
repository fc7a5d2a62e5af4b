// Host reads straight into guest memory. The guest window's views change at
// 0xE0000000, so a range across it is read as two pieces, the lower first;
// and no read passes the top of the 4 GiB window.
#pragma once

#include <cstdint>
#include <optional>

namespace game_data {

inline constexpr uint64_t kViewBoundary = 0xE0000000u;
inline constexpr uint64_t kWindowEnd = 0x100000000ull;

// The length a read at destination may have without leaving the window.
inline uint32_t ClampToWindow(uint32_t destination, uint32_t length) {
    const uint64_t room = kWindowEnd - destination;
    // qel-fix: a length that would run past the 4 GiB window is cut at its top.
    return length > room ? static_cast<uint32_t>(room) : length;
}

// Runs read(guest address, host pointer, length, piece offset) once or twice
// and gives the total; none when a piece failed. With full_pieces the upper
// piece is read only when the lower one came back whole.
template <class ReadPiece>
std::optional<uint32_t> ReadIntoGuest(uint8_t* base, uint32_t destination, uint32_t length, bool full_pieces,
                                      ReadPiece read) {
    length = ClampToWindow(destination, length);
    const uint64_t end = static_cast<uint64_t>(destination) + length;
    if (length == 0 || destination >= kViewBoundary || end <= kViewBoundary)
        return read(base + destination, length, 0u);
    const uint32_t lower = static_cast<uint32_t>(kViewBoundary - destination);
    const auto first = read(base + destination, lower, 0u);
    if (!first) return std::nullopt;
    if (full_pieces && *first < lower) return first;
    const auto second = read(base + kViewBoundary, length - lower, lower);
    if (!second) return std::nullopt;
    return *first + *second;
}

}  // namespace game_data
