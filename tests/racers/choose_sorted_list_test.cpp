// SortedList::Clear and SortedList::Insert on a list in scratch memory: the
// order the links give after a sequence of inserts (equal keys met from
// below land after, met from above land before; a NaN key or a NaN cursor
// goes forwards to the tail; a NaN node is walked past backwards), both
// links of every node, the cursor and the count, the key stored as single;
// and a 101st node refused with nothing written and one line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "racers_refusal.h"
#include "support/first_difference.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace choose_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr uint32_t kList = test_support::kScratch + 0x100;
constexpr uint32_t kHead = kList + 1600, kCursor = kList + 1604, kCount = kList + 1608;
constexpr uint32_t kValueBase = 0x4C000000u;  // value n is kValueBase + n
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void Insert(const GuestImage& image, uint32_t value, double key) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kList;
    ctx.r4 = kValueBase + value;
    ctx.f1 = key;
    __imp__sub_82170AA0(ctx, image.base());
}

// The values from the head along the next links; every node's previous link
// checked against the walk and the tail's next 0.
std::vector<uint32_t> Walk(const GuestImage& image) {
    std::vector<uint32_t> values;
    uint32_t previous = 0;
    for (uint32_t node = image.Read<uint32_t>(kHead); node != 0; node = image.Read<uint32_t>(node + 12)) {
        EXPECT_EQ(image.Read<uint32_t>(node + 8), previous) << "node " << values.size();
        values.push_back(image.Read<uint32_t>(node) - kValueBase);
        previous = node;
        if (values.size() > 200) break;
    }
    return values;
}

struct InsertCase {
    const char* name;
    std::vector<std::pair<uint32_t, double>> inserts;  // value, key
    std::vector<uint32_t> order;
};

class SortedListOrder : public ::testing::TestWithParam<InsertCase> {};

TEST_P(SortedListOrder, LinksTheNodesInKeyOrderFromTheCursor) {
    const InsertCase& c = GetParam();
    const GuestImage image;
    image.Write<uint32_t>(kHead, 0);
    for (size_t n = 0; n < c.inserts.size(); ++n) {
        Insert(image, c.inserts[n].first, c.inserts[n].second);
        EXPECT_EQ(image.Read<uint32_t>(kCursor), kList + 16 * n) << "after insert " << n;
        EXPECT_EQ(image.Read<uint32_t>(kCount), n + 1);
    }
    EXPECT_EQ(Walk(image), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SortedListOrder,
    ::testing::Values(
        InsertCase{"EqualKeysMetFromBelowLandAfterEachOther", {{1, 3}, {2, 3}, {3, 3}}, {1, 2, 3}},
        InsertCase{"AnEqualKeyMetFromAboveLandsBeforeAtTheHead", {{1, 3}, {2, 5}, {3, 3}}, {3, 1, 2}},
        InsertCase{"AnEqualKeyMetFromAboveLandsBeforeInTheMiddle", {{1, 1}, {2, 3}, {3, 5}, {4, 3}}, {1, 4, 2, 3}},
        InsertCase{"AnEqualKeyMetFromBelowLandsAfterInTheMiddle", {{1, 5}, {2, 1}, {3, 3}, {4, 3}}, {2, 3, 4, 1}},
        InsertCase{"FallingKeysEachBecomeTheHead", {{1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}, {5, 4, 3, 2, 1}},
        InsertCase{"RisingKeysEachBecomeTheTail", {{1, -2}, {2, 0}, {3, 7}, {4, 1e30}}, {1, 2, 3, 4}},
        InsertCase{"ANaNKeyGoesToTheTail", {{1, 1}, {2, 3}, {3, kNaN}}, {1, 2, 3}},
        InsertCase{"ANaNCursorSendsTheNextKeyForwardsToTheTail", {{1, 1}, {2, 3}, {3, kNaN}, {4, 2}}, {1, 2, 3, 4}},
        InsertCase{"ANaNNodeIsWalkedPastBackwards", {{1, 1}, {2, kNaN}, {3, 5}, {4, 3}}, {1, 4, 2, 3}},
        InsertCase{"AKeyAfterANaNHeadGoesForwards", {{1, kNaN}, {2, 1}}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SortedList, StoresTheKeyAsSingleAndTheValueAsGiven) {
    const GuestImage image;
    image.Write<uint32_t>(kHead, 0);
    Insert(image, 7, 0.1);
    EXPECT_EQ(image.Read<float>(kList + 4), 0.1f);
    EXPECT_EQ(image.Read<uint32_t>(kList), kValueBase + 7);
    EXPECT_EQ(image.Read<uint32_t>(kList + 8), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kList + 12), 0u);
}

TEST(SortedList, ClearEmptiesHeadCursorAndCountOnly) {
    const GuestImage image;
    for (uint32_t o = 0; o < 1612; o += 4) image.Write<uint32_t>(kList + o, 0xA5A50000u + o);
    const GuestImage before = image.Clone();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kList;
    __imp__sub_82170A88(ctx, image.base());
    EXPECT_EQ(image.Read<uint32_t>(kHead), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kCursor), 0u);
    EXPECT_EQ(image.Read<uint32_t>(kCount), 0u);
    EXPECT_EQ(test_support::FirstDifference(before, image, kList, 1600), "");
}

TEST(SortedList, AFullListRefusesTheNextNodeWritingNothingWithOneLine) {
    const GuestImage image;
    image.Write<uint32_t>(kHead, 0);
    for (uint32_t n = 0; n < 100; ++n) Insert(image, n, static_cast<double>(n % 7));
    // The words after the list stand for the caller's frame.
    for (uint32_t o = 1612; o < 1712; o += 4) image.Write<uint32_t>(kList + o, 0x5EED0000u + o);
    const GuestImage before = image.Clone();
    racers_refusal::Rearm();
    test_support::LogFileCapture log;
    Insert(image, 100, 3);
    Insert(image, 101, -1);
    EXPECT_EQ(test_support::FirstDifference(before, image, kList - 256, 1612 + 512), "");
    EXPECT_EQ(Walk(image).size(), 100u);
    const std::string text = log.Text();
    EXPECT_EQ(test_support::Occurrences(
                  text, "SortedList::Insert: the list at 0x40000100 holds 100 nodes, room for 100; the value "
                        "0x4C000064 is not listed"),
              1u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "SortedList::Insert:"), 1u) << text;
}

TEST(SortedList, ANegativeCountIsRefusedToo) {
    const GuestImage image;
    image.Write<uint32_t>(kHead, 0);
    image.Write<uint32_t>(kCount, 0xFFFFFFFFu);
    const GuestImage before = image.Clone();
    racers_refusal::Rearm();
    test_support::LogFileCapture log;
    Insert(image, 1, 1);
    EXPECT_EQ(test_support::FirstDifference(before, image, kList - 256, 1612 + 512), "");
    EXPECT_EQ(test_support::Occurrences(log.Text(), "holds -1 nodes"), 1u) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace choose_test
