/*
 * Merges the written ranges of both images, so that memory written in only one of them is still
 * compared, and reports each differing byte outside the mask as a line of text. The list stops at
 * sixteen lines, so a full list may not be complete.
 */
#include "changed_bytes.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

namespace number_test {

std::vector<std::string> ChangedBytes(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                      const test_support::ScratchMask& mask) {
    std::map<uint64_t, uint64_t> ranges;
    auto add = [&](uint64_t offset, uint64_t length) {
        // A new key starts with an end of zero, so the longer of two ranges with the same start
        // wins.
        auto& end = ranges[offset];
        end = std::max(end, offset + length);
    };
    before.window().ForEachWrittenRange(add);
    after.window().ForEachWrittenRange(add);
    std::vector<std::string> out;
    std::vector<uint8_t> a, b;
    uint64_t covered = 0;
    for (const auto& [start, end] : ranges) {
        // Starts come in ascending order, so clipping to `covered` reads no byte twice: 0-8 and
        // 4-12 are compared as 0-8 and 8-12.
        const uint64_t from = std::max(start, covered);
        if (from >= end) continue;
        covered = end;
        a.resize(end - from);
        b.resize(end - from);
        before.window().ReadBacking(from, a.data(), a.size());
        after.window().ReadBacking(from, b.data(), b.size());
        for (size_t i = 0; i < a.size() && out.size() < 16; ++i) {
            if (a[i] == b[i]) continue;
            const uint32_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(from + i);
            if (mask.Covers(address)) continue;
            out.push_back(fmt::format("guest byte 0x{:08X}: 0x{:02X} became 0x{:02X}", address, a[i], b[i]));
        }
    }
    return out;
}

}  // namespace number_test
