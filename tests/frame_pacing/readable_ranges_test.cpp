// The readable guest ranges: the read-write host mappings that overlap the
// guest window below 0xA0000000, cut to it, one entry per mapping.
#include "debug/readable_ranges.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/guest_image.h"
#include "support/unreadable_page.h"

namespace frame_pacing_test {

using test_support::UnreadablePage;
namespace {
namespace QEL_TEST_UNIT {

// Nothing needs to be mapped at this host address: the parameterised cases only write it into
// text. The window is half-open, so kLimit, 0x7F00A0000000, is the first address outside it.
constexpr uint64_t kBase = 0x7F0000000000ull;
constexpr uint64_t kLimit = kBase + 0xA0000000ull;

// Both values are in bytes, with the address counted from kBase, so host address kBase + 0x1000 is
// expected as 0x1000.
struct Expected {
    uint32_t guest_address, length;
};
// The name becomes part of the test's name, so it must be unique among the cases and hold only
// characters gtest accepts there.
struct MapsCase {
    const char* name;
    std::string maps;
    std::vector<Expected> ranges;
};

// Builds one line in the layout of /proc/self/maps, where the end address is exclusive and the
// addresses are hex without a 0x prefix.
std::string Line(uint64_t start, uint64_t end, const char* permissions) {
    return fmt::format("{:x}-{:x} {} 00000000 00:01 1234 /memfd:guest (deleted)\n", start, end, permissions);
}

class ReadableRangesInMaps : public testing::TestWithParam<MapsCase> {};

TEST_P(ReadableRangesInMaps, GiveTheReadWriteMappingsCutToTheWindow) {
    std::istringstream maps(GetParam().maps);
    const std::vector<debug::Range> ranges = debug::ReadWriteRangesInMaps(maps, kBase);
    // Stops the test on a mismatch, since the loop indexes both vectors by i. The comparison is by
    // position, so the ranges must come in the order of the lines.
    ASSERT_EQ(ranges.size(), GetParam().ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(ranges[i].guest_address, GetParam().ranges[i].guest_address) << i;
        EXPECT_EQ(ranges[i].length, GetParam().ranges[i].length) << i;
    }
}

// A cut moves the start as well as the length: the mapping from kBase - 0x3000 to kBase + 0x2000
// loses its first 0x3000 bytes and gives {0, 0x2000}. The last case puts a good line after the
// malformed and empty ones, so a bad line must be skipped without ending the parse.
INSTANTIATE_TEST_SUITE_P(
    Mappings, ReadableRangesInMaps,
    testing::Values(
        MapsCase{"OneInsideTheWindow", Line(kBase + 0x40000000, kBase + 0x40010000, "rw-s"), {{0x40000000, 0x10000}}},
        MapsCase{"OneBeginningBelowTheBase", Line(kBase - 0x3000, kBase + 0x2000, "rw-p"), {{0, 0x2000}}},
        MapsCase{
            "OneRunningPastTheLimit", Line(kBase + 0x9FFF0000, kLimit + 0x10000000, "rw-s"), {{0x9FFF0000, 0x10000}}},
        MapsCase{"OneCoveringTheWholeWindow", Line(kBase - 0x1000, kLimit + 0x1000, "rw-s"), {{0, 0xA0000000}}},
        MapsCase{"OneEndingAtTheBase", Line(kBase - 0x1000, kBase, "rw-p"), {}},
        MapsCase{"OneBeginningAtTheLimit", Line(kLimit, kLimit + 0x1000, "rw-s"), {}},
        MapsCase{"ReadOnlyOrWithoutAccess",
                 Line(kBase, kBase + 0x1000, "r--s") + Line(kBase + 0x1000, kBase + 0x2000, "---p") +
                     Line(kBase + 0x2000, kBase + 0x3000, "-w-p"),
                 {}},
        MapsCase{"TwoAdjacentStayTwo",
                 Line(kBase + 0x1000, kBase + 0x2000, "rw-s") + Line(kBase + 0x2000, kBase + 0x5000, "rwxp"),
                 {{0x1000, 0x1000}, {0x2000, 0x3000}}},
        MapsCase{"AShortOrMissingPermissionField",
                 fmt::format("{:x}-{:x} r\n{:x}-{:x}\n", kBase, kBase + 0x1000, kBase, kBase + 0x1000),
                 {}},
        MapsCase{"AnAddressFieldThatIsNoSpan",
                 fmt::format("{:x} rw-p 0 0:0 0\nzz-{:x} rw-p 0 0:0 0\n\n", kBase, kBase + 0x1000) +
                     Line(kBase + 0x8000, kBase + 0x9000, "rw-p"),
                 {{0x8000, 0x1000}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The process's own map: the test's guest window is listed, and a page made
// unreadable inside it is left out.
TEST(ReadableGuestRanges, ListTheGuestWindowWithoutItsUnreadablePages) {
    test_support::GuestImage image;
    const uint32_t page = test_support::kScratch + 0x20000;
    // Subtracting after the lower-bound check cannot wrap, whereas guest_address + length could
    // overflow 32 bits.
    const auto covers = [](const std::vector<debug::Range>& ranges, uint32_t address) {
        for (const debug::Range& range : ranges) {
            if (address >= range.guest_address && address - range.guest_address < range.length) return true;
        }
        return false;
    };
    const std::vector<debug::Range> whole = debug::ReadableGuestRanges(image.base());
    // Shows the page is listed to begin with, so that its absence further down can only come from
    // the change in between.
    EXPECT_TRUE(covers(whole, page));
    EXPECT_TRUE(covers(whole, 0));
    for (const debug::Range& range : whole) {
        // Widened to 64 bits so an oversized range fails here instead of wrapping to a small sum.
        EXPECT_LE(uint64_t{range.guest_address} + range.length, debug::kReadableWindowSize);
    }
    // Must come after the first listing and stay in scope through the second.
    UnreadablePage unreadable(image.base(), page);
    const std::vector<debug::Range> cut = debug::ReadableGuestRanges(image.base());
    EXPECT_FALSE(covers(cut, page));
    // The last word before the page and the first byte after it are still listed, so no more than
    // that one page is cut out.
    EXPECT_TRUE(covers(cut, page - 4));
    EXPECT_TRUE(covers(cut, page + static_cast<uint32_t>(UnreadablePage::Size())));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
