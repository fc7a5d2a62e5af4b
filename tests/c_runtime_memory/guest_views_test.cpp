/*
 * Checks the arithmetic that decides where guest addresses live and whether two ranges may touch
 * the same memory. Named cases cover InOneView and MayShare at view borders and through aliases.
 * Two sweeps then go over the 256 granules of 16 MiB, taking their expected values from a plain
 * walk of the view table. The second sweep also holds the quick test for plain views to the
 * answers of the full one.
 */
#include "c_runtime/guest_views.h"

#include <gtest/gtest.h>

#include "memory_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_tests::CaseName;

struct InViewCase {
    const char* name;
    uint32_t address;
    uint32_t length;
    bool in_one_view;
};

class InOneView : public testing::TestWithParam<InViewCase> {};

TEST_P(InOneView, JudgesTheRangeAgainstItsOwnViewsEnd) {
    EXPECT_EQ(c_runtime::InOneView(GetParam().address, GetParam().length), GetParam().in_one_view);
}

// A range may end exactly where its view ends: 0x7FFFFFF0 + 16 is 0x80000000 and passes, while one
// byte more fails. Ranges ending at the top add up to 2^32, which does not fit in 32 bits, so a
// wrapped sum would misjudge them. An empty range passes even at a view's last byte.
INSTANTIATE_TEST_SUITE_P(
    Ranges, InOneView,
    testing::Values(InViewCase{"EndingAtTheViewsEnd", 0x7FFFFFF0, 16, true},
                    InViewCase{"CrossingIntoTheNextView", 0x7FFFFFF0, 17, false},
                    InViewCase{"CrossingTheAliasedViewsBorder", 0x8FFFFFFF, 2, false},
                    InViewCase{"EndingAtTheTopOfTheAddressSpace", 0xFFFFFFF0, 16, true},
                    InViewCase{"RunningPastTheTop", 0xFFFFFFF0, 17, false},
                    InViewCase{"TheWholeLastView", 0xE0000000, 0x20000000, true},
                    InViewCase{"EmptyAtAViewsLastByte", 0x3FFFFFFF, 0, true},
                    InViewCase{"TheWholeFirstView", 0x00000000, 0x40000000, true}),
    CaseName<InViewCase>);

struct ShareCase {
    const char* name;
    uint32_t a, a_length, b, b_length;
    bool may_share;
};

class MayShare : public testing::TestWithParam<ShareCase> {};

TEST_P(MayShare, ComparesBackingRangesAndDistrustsRangesThatLeaveTheirViews) {
    const ShareCase& c = GetParam();
    EXPECT_EQ(c_runtime::MayShare(c.a, c.a_length, c.b, c.b_length), c.may_share);
    // Swapping the ranges must not change the answer, including when just one of them leaves its
    // view.
    EXPECT_EQ(c_runtime::MayShare(c.b, c.b_length, c.a, c.a_length), c.may_share) << "symmetric";
}

// Ranges that merely touch do not share: 16 bytes from 0x40000000 end at 0x4000000F, and a 17th
// byte reaches 0x40000010. The view at 0xE0000000 is shifted by 0x1000, so it meets 0xA0001000 but
// misses the 16 bytes at 0xA0000000.
INSTANTIATE_TEST_SUITE_P(
    Ranges, MayShare,
    testing::Values(ShareCase{"TheImageAndItsAlias", 0x82000000, 16, 0x92000000, 16, true},
                    ShareCase{"NeighboursInOneView", 0x40000000, 16, 0x40000010, 16, false},
                    ShareCase{"OverlappingByOneByte", 0x40000000, 17, 0x40000010, 16, true},
                    ShareCase{"ARangeCrossingIntoTheImage", 0x7FFFFFF8, 16, 0x40000000, 4, true},
                    ShareCase{"TwoPhysicalViews", 0xA0000000, 16, 0xC0000000, 16, true},
                    ShareCase{"TheShiftedPhysicalView", 0xE0000000, 16, 0xA0001000, 16, true},
                    ShareCase{"TheShiftedViewMissesTheUnshiftedStart", 0xE0000000, 16, 0xA0000000, 16, false},
                    ShareCase{"DeviceRegistersAndPhysicalMemory", 0x7F000100, 4, 0xC0000100, 4, true},
                    ShareCase{"SameOffsetsInViewsThatDoNotAlias", 0x00001000, 16, 0x40001000, 16, false}),
    CaseName<ShareCase>);

// Every 16 MiB granule against the view table walked from the last view down:
// where an address lives, and where its view ends.
uint64_t BackingByWalk(uint32_t address) {
    // The walk relies on a table sorted by first address whose first entry starts at 0; otherwise
    // the unsigned index could run below zero.
    size_t view = c_runtime::kViewCount - 1;
    while (c_runtime::kGuestViews[view].first > address) --view;
    return c_runtime::kGuestViews[view].backing + (address - c_runtime::kGuestViews[view].first);
}

uint64_t ViewEndByWalk(uint32_t address) {
    size_t view = c_runtime::kViewCount - 1;
    while (c_runtime::kGuestViews[view].first > address) --view;
    // The last view has no successor to supply its end, so the end of the address space stands in,
    // which needs the 64-bit result.
    return view + 1 < c_runtime::kViewCount ? c_runtime::kGuestViews[view + 1].first : c_runtime::kAddressSpaceEnd;
}

TEST(GuestViews, EveryGranuleMapsAndEndsAsItsView) {
    for (uint32_t top = 0; top < 256; ++top) {
        // The first byte, an unaligned one inside and the last byte of the granule.
        for (uint32_t offset : {0x000000u, 0x123457u, 0xFFFFFFu}) {
            const uint32_t address = top << 24 | offset;
            ASSERT_EQ(c_runtime::BackingOf(address), BackingByWalk(address)) << std::hex << address;
            // The longest length that still fits from this address, so one more byte must be
            // refused. At 0x3FFFFFFF it is 1, and a length of 2 already enters the next view.
            const auto to_end = static_cast<uint32_t>(ViewEndByWalk(address) - address);
            ASSERT_TRUE(c_runtime::InOneView(address, to_end)) << std::hex << address;
            ASSERT_FALSE(c_runtime::InOneView(address, to_end + 1)) << std::hex << address;
        }
    }
}

// The plain views' test against the full one, over every pair of granules:
// never true where the full test is false, and the same answer wherever both
// ranges start in views that hold guest addresses at the same backing
// addresses (by the walk), so that the memcpy entry's shortcut copies exactly
// what the full test allows.
TEST(GuestViews, ThePlainViewsTestAgreesWithTheFullTestWhereverItAnswers) {
    auto plain = [](uint32_t address) { return BackingByWalk(address) == address; };
    struct Shape {
        uint32_t a_offset, b_offset, length;
    };
    // With equal top bytes these shapes give identical, touching and one-byte-overlapping ranges.
    // Others end at the granule's last byte, run one byte past it, or fill it whole; the last one
    // is empty.
    const Shape shapes[] = {{0, 0, 1},          {0x10, 0, 16},      {0, 0x10, 17},       {0xFFFFF0, 0, 16},
                            {0xFFFFF0, 0, 0x11}, {0, 0, 0x1000000}, {0x800000, 0, 0x800000}, {5, 3, 0}};
    for (uint32_t top_a = 0; top_a < 256; ++top_a) {
        for (uint32_t top_b = 0; top_b < 256; ++top_b) {
            for (const Shape& shape : shapes) {
                const uint32_t a = top_a << 24 | shape.a_offset, b = top_b << 24 | shape.b_offset;
                const bool full = c_runtime::Apart(a, b, shape.length);
                const bool shortcut = c_runtime::ApartInPlainViews(a, b, shape.length);
                // The implication goes one way: the quick test may refuse a pair that the full
                // test allows, but it may not allow one that the full test refuses.
                if (shortcut) {
                    ASSERT_TRUE(full) << std::hex << a << " " << b << " " << shape.length;
                }
                // Looks at the first and last byte of both ranges. An empty range has no last
                // byte, so length 0 is left out of the equality check.
                const bool both_plain = plain(a) && plain(b) && plain(a + shape.length - 1) &&
                                        plain(b + shape.length - 1) && shape.length > 0;
                // Equal view ends for the first and last byte mean the range stays in one view.
                if (both_plain && ViewEndByWalk(a) == ViewEndByWalk(a + shape.length - 1) &&
                    ViewEndByWalk(b) == ViewEndByWalk(b + shape.length - 1)) {
                    ASSERT_EQ(shortcut, full) << std::hex << a << " " << b << " " << shape.length;
                }
            }
        }
    }
    // A few answers by name: apart in the image's view, overlapping there,
    // through the alias, and from the first view into the next.
    EXPECT_TRUE(c_runtime::ApartInPlainViews(0x82000000, 0x82000010, 16));
    EXPECT_FALSE(c_runtime::ApartInPlainViews(0x82000000, 0x82000010, 17));
    EXPECT_FALSE(c_runtime::ApartInPlainViews(0x92000000, 0x82000000, 16));
    // Sixteen bytes from 0x3FFFFFF8 run eight bytes past 0x40000000, so the pair is refused
    // although the addresses lie far apart.
    EXPECT_FALSE(c_runtime::ApartInPlainViews(0x3FFFFFF8, 0x40010000, 16));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
