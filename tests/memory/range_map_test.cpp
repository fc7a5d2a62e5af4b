// The native heap's free ranges against first fit done the plain way: a walk
// over an ordered map of free ranges from the lowest address. Random calls
// over the whole 384 MiB range (so that every level of the summaries, the
// last free range up to the end and a full range are reached) must give the
// same places and leave the same free ranges.
#include "memory/range_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "memory/native_heap.h"
#include "plain_first_fit.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::PlainFirstFit;
using Ranges = PlainFirstFit::Ranges;

constexpr uint32_t kBase = 0x50000000;

struct Taken {
    uint32_t address;
    uint32_t length;
};

class RangeMapTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ranges_.Start(kBase, memory::kRangeSize)); }

    // One random call on both; answers false at the first difference.
    bool Step(uint32_t largest) {
        const uint32_t pick = random_() % 100;
        if (taken_.empty() || pick < 50) {
            static constexpr uint32_t kAlignments[] = {16, 16, 16, 0x1000, 0x10000, 0x100000};
            const uint32_t length = 16 * (1 + random_() % (largest / 16));
            const uint32_t alignment = kAlignments[random_() % 6];
            const uint32_t expected = plain_.Take(length, alignment);
            const uint32_t got = ranges_.Take(length, alignment);
            EXPECT_EQ(got, expected) << "Take(" << length << ", " << alignment << ")";
            if (got != expected) return false;
            if (got != 0) taken_.push_back({got, length});
            refused_ = refused_ || got == 0;
        } else if (pick < 85) {
            const size_t index = random_() % taken_.size();
            ranges_.Give(taken_[index].address, taken_[index].length);
            plain_.Give(taken_[index].address, taken_[index].length);
            taken_[index] = taken_.back();
            taken_.pop_back();
        } else {
            // Growing in place as a reallocation does, or cutting the tail.
            Taken& block = taken_[random_() % taken_.size()];
            const uint32_t end = block.address + block.length;
            const uint32_t free_after = ranges_.LengthAt(end);
            EXPECT_EQ(free_after, plain_.LengthAt(end)) << "LengthAt(" << end << ")";
            if (free_after != plain_.LengthAt(end)) return false;
            if (free_after >= 16 && pick < 93) {
                const uint32_t growth = 16 * (1 + random_() % (free_after / 16));
                ranges_.TakeFront(end, growth);
                plain_.TakeFront(end, growth);
                block.length += growth;
            } else if (block.length > 16) {
                const uint32_t cut = 16 * (1 + random_() % (block.length / 16 - 1));
                ranges_.Give(end - cut, cut);
                plain_.Give(end - cut, cut);
                block.length -= cut;
            }
        }
        return true;
    }

    memory::detail::RangeMap ranges_;
    PlainFirstFit plain_{kBase, memory::kRangeSize};
    std::vector<Taken> taken_;
    bool refused_ = false;  // a Take found no room
    std::mt19937 random_{20261219};
};

TEST_F(RangeMapTest, PlaceLikePlainFirstFitFromSmallBlocksToAFullRange) {
    // Small blocks, then larger ones until the range is full and calls fail,
    // then small ones again in the fragments.
    const struct {
        int steps;
        uint32_t largest;
    } phases[] = {{20000, 4096}, {4000, 0x400000}, {3000, 0x2000000}, {20000, 1024}};
    for (const auto& phase : phases) {
        for (int step = 0; step < phase.steps; ++step) {
            ASSERT_TRUE(Step(phase.largest)) << "step " << step << " of the phase up to " << phase.largest;
            if (step % 1000 == 0) {
                ASSERT_EQ(ranges_.List(), plain_.List()) << "after step " << step;
            }
        }
    }
    EXPECT_TRUE(refused_) << "the range was never full enough to refuse a call";
    uint32_t highest = 0;
    for (const Taken& block : taken_) highest = std::max(highest, block.address + block.length - kBase);
    EXPECT_GT(highest, 0x10000000u) << "blocks above the first 256 MiB";
    ASSERT_EQ(ranges_.List(), plain_.List());

    for (const Taken& block : taken_) ranges_.Give(block.address, block.length);
    EXPECT_EQ(ranges_.List(), (Ranges{{kBase, memory::kRangeSize}}));
}

TEST_F(RangeMapTest, TheEndOfTheRangeHasNoFreeRangeAfterIt) {
    const uint32_t all = ranges_.Take(memory::kRangeSize, 16);
    ASSERT_EQ(all, kBase);
    EXPECT_TRUE(ranges_.List().empty());
    EXPECT_EQ(ranges_.Take(16, 16), 0u);
    EXPECT_EQ(ranges_.LengthAt(kBase + memory::kRangeSize), 0u);
    ranges_.Give(kBase + memory::kRangeSize - 32, 32);
    EXPECT_EQ(ranges_.List(), (Ranges{{kBase + memory::kRangeSize - 32, 32}}));
    ranges_.Give(kBase, memory::kRangeSize - 32);
    EXPECT_EQ(ranges_.List(), (Ranges{{kBase, memory::kRangeSize}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
