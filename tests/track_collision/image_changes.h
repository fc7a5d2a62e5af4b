// What a run changed in a guest image: the bytes that differ from a copy
// taken before it, outside the ranges the run may write.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/guest_memory.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace track_collision_test {

// The guest bytes `after` holds that differ from `before` and that `allowed`
// does not cover, as "address: before -> after" lines (at most 8).
inline std::vector<std::string> ChangedOutside(const test_support::GuestImage& before,
                                               const test_support::GuestImage& after,
                                               const test_support::ScratchMask& allowed) {
    std::vector<std::string> out;
    std::vector<uint8_t> left, right;
    for (const auto& [start, end] : test_support::WrittenRanges(before, after)) {
        left.resize(end - start);
        right.resize(end - start);
        before.window().ReadBacking(start, left.data(), end - start);
        after.window().ReadBacking(start, right.data(), end - start);
        for (uint64_t i = 0; i < end - start; ++i) {
            if (left[i] == right[i]) continue;
            const uint32_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(start + i);
            if (allowed.Covers(address)) continue;
            if (out.size() < 8) out.push_back(fmt::format("0x{:08X}: 0x{:02X} -> 0x{:02X}", address, left[i], right[i]));
        }
    }
    return out;
}

}  // namespace track_collision_test
