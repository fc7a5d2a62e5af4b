#include "debug/readable_ranges.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace debug {
namespace {

// A maps line: "start-end perms offset dev inode [path]"; a field that does
// not read as two hexadecimal numbers joined by a dash gives no mapping.
bool ParseSpan(const std::string& field, uint64_t& start, uint64_t& end) {
    const std::size_t dash = field.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == field.size()) return false;
    try {
        std::size_t used = 0;
        start = std::stoull(field.substr(0, dash), &used, 16);
        if (used != dash) return false;
        end = std::stoull(field.substr(dash + 1), &used, 16);
        return used == field.size() - dash - 1;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::vector<Range> ReadWriteRangesInMaps(std::istream& maps, uint64_t base) {
    std::vector<Range> ranges;
    const uint64_t limit = base + kReadableWindowSize;
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream words(line);
        std::string span, permissions;
        words >> span >> permissions;
        // Readable and writable only; a missing or short field counts as not.
        if (permissions.size() < 2 || permissions[0] != 'r' || permissions[1] != 'w') continue;
        uint64_t start = 0, end = 0;
        if (!ParseSpan(span, start, end)) continue;
        if (start >= limit || end <= base) continue;
        const uint64_t low = std::max(start, base), high = std::min(end, limit);
        if (high <= low) continue;
        ranges.push_back({static_cast<uint32_t>(low - base), static_cast<uint32_t>(high - low)});
    }
    return ranges;
}

std::vector<Range> ReadableGuestRanges(uint8_t* base) {
    std::ifstream maps("/proc/self/maps");
    if (!maps) return {};
    return ReadWriteRangesInMaps(maps, reinterpret_cast<uint64_t>(base));
}

}  // namespace debug
