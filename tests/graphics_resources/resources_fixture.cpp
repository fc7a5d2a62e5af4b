/*
 * Finds where two guest images differ over the union of the ranges written in either, so a byte
 * that only one form wrote still counts. Ranges are walked in order of their offset in backing
 * memory, while the skip bounds are guest addresses, the upper one excluded.
 */
#include "graphics_resources/resources_fixture.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

namespace resources_test {

std::vector<std::string> CompareWritten(const GuestImage& a, const GuestImage& b, uint32_t skip_from,
                                        uint32_t skip_to) {
    std::map<uint64_t, uint64_t> ranges;
    auto add = [&](uint64_t offset, uint64_t length) {
        // A start written in both images keeps the longer end.
        auto& end = ranges[offset];
        end = std::max(end, offset + length);
    };
    a.window().ForEachWrittenRange(add);
    b.window().ForEachWrittenRange(add);
    std::vector<std::string> out;
    std::vector<uint8_t> left, right;
    uint64_t covered = 0;
    size_t total = 0;
    for (const auto& [start, end] : ranges) {
        // Overlapping bytes are compared once: after [0, 8), a range [4, 12) is read from 8 on.
        const uint64_t from = std::max(start, covered);
        if (from >= end) continue;
        covered = end;
        left.resize(end - from);
        right.resize(end - from);
        a.window().ReadBacking(from, left.data(), left.size());
        b.window().ReadBacking(from, right.data(), right.size());
        for (uint64_t i = 0; i < left.size(); ++i) {
            if (left[i] == right[i]) continue;
            const uint32_t address = kivo::memory::GuestWindow::GuestAddressOfBacking(from + i);
            if (address >= skip_from && address < skip_to) continue;
            // The count runs on past the sixteen differences listed, for the closing line.
            if (total++ < 16) {
                out.push_back(fmt::format("guest byte 0x{:08X}: translated 0x{:02X}, native 0x{:02X}", address,
                                          left[i], right[i]));
            }
        }
    }
    if (total > 16) out.push_back(fmt::format("... {} differing bytes in all", total));
    return out;
}

}  // namespace resources_test
