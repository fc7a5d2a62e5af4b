// The draw state's open-addressing map: insertion order, growth of its slot
// table, clearing in place, and look-ups before anything was inserted.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "interpolation/draw_state.h"
#include "interpolation/flat_map.h"

namespace {
namespace QEL_TEST_UNIT {

using interpolation::DrawState;
using interpolation::FlatMap;

struct Identity {
    uint64_t operator()(uint32_t k) const { return k; }
};
// Every key in one chain: probing alone tells them apart.
struct OneChain {
    uint64_t operator()(uint32_t) const { return 42; }
};

using Map = FlatMap<uint32_t, int, Identity>;

std::vector<uint32_t> Keys(const Map& map) {
    std::vector<uint32_t> keys;
    for (const auto& entry : map) keys.push_back(entry.key);
    return keys;
}

TEST(FlatMap, ALookupBeforeAnyInsertAnswersNotFound) {
    Map map;
    EXPECT_EQ(map.SlotCount(), 0u);
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(0xDEADBEEFu), nullptr);
    const Map& constant = map;
    EXPECT_FALSE(constant.Contains(7));
    EXPECT_EQ(map.SlotCount(), 0u);
}

TEST(FlatMap, GrowsTo64SlotsThenDoublesBeforeItIsHalfFull) {
    Map map;
    map[1000] = 1;
    EXPECT_EQ(map.SlotCount(), 64u);
    for (uint32_t k = 1; k < 32; ++k) map[1000 + k] = static_cast<int>(k + 1);
    EXPECT_EQ(map.Size(), 32u);
    EXPECT_EQ(map.SlotCount(), 64u);
    map[5] = 33;  // the 33rd entry would leave fewer than twice as many slots
    EXPECT_EQ(map.SlotCount(), 128u);
    for (uint32_t k = 0; k < 32; ++k) ASSERT_NE(map.Find(1000 + k), nullptr) << k;
    EXPECT_EQ(*map.Find(1031), 32);
    EXPECT_EQ(*map.Find(5), 33);
}

TEST(FlatMap, KeepsInsertionOrderAcrossGrowthAndRepeatedKeys) {
    Map map;
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < 100; ++i) {
        const uint32_t key = (i * 2654435761u) ^ 0x5A5A5A5Au;  // scattered over the slots
        map[key] = static_cast<int>(i);
        order.push_back(key);
    }
    map[order[3]] = -3;  // an existing key keeps its place
    EXPECT_EQ(Keys(map), order);
    EXPECT_EQ(map.Size(), 100u);
    EXPECT_EQ(*map.Find(order[3]), -3);
}

TEST(FlatMap, ClearingKeeps128SlotsAndForgetsEveryKey) {
    FlatMap<uint32_t, int, OneChain> map;
    for (uint32_t k = 0; k < 40; ++k) map[k] = 1;
    ASSERT_EQ(map.SlotCount(), 128u);
    map.Clear();
    EXPECT_EQ(map.SlotCount(), 128u);
    EXPECT_TRUE(map.Empty());
    for (uint32_t k = 0; k < 40; ++k) EXPECT_EQ(map.Find(k), nullptr) << k;
    // Refilled, the chain probes from the start again and finds each key.
    for (uint32_t k = 100; k < 130; ++k) map[k] = static_cast<int>(k);
    for (uint32_t k = 100; k < 130; ++k) ASSERT_EQ(*map.Find(k), static_cast<int>(k));
    EXPECT_EQ(map.SlotCount(), 128u);
}

TEST(FlatMap, ANewOutputHasNoPlanOrPoseIndex) {
    FlatMap<uint32_t, DrawState::Output, DrawState::U32Hash> outputs;
    const DrawState::Output& out = outputs[0x40001000u];
    EXPECT_EQ(out.planIndex, -1);
    EXPECT_EQ(out.poseIndex, -1);
    EXPECT_EQ(out.key.camera, 0u);
    EXPECT_EQ(out.product[15], 0.0f);
}

TEST(FlatMap, ProductKeysDifferingInAnyFieldAreDifferentEntries) {
    FlatMap<DrawState::ProductKey, uint32_t, DrawState::ProductKeyHash> counts;
    const DrawState::ProductKey key{0x40000000u, 0x40000040u, 3, 0x82100000u, 0, 0};
    std::vector<DrawState::ProductKey> keys(6, key);
    keys[1].camera += 0x40, keys[2].world = 0, keys[3].id = 4, keys[4].handler += 4, keys[5].part = 1;
    DrawState::ProductKey later = key;
    later.occurrence = 1;
    keys.push_back(later);
    for (const auto& k : keys) counts[k] += 1;
    counts[key] += 1;
    EXPECT_EQ(counts.Size(), keys.size());
    EXPECT_EQ(*counts.Find(key), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
