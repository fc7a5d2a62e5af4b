// The scene image's pool fakes as the scene's set-up and release meet them:
// constructed objects join the list given them in order, with the kind's
// class table and state 0, and a deleting destructor reached through slot 0
// of that table unlinks its object, so a drain of the list ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "support/scene_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
namespace sc = scene_core;

class PoolFakes : public ::testing::TestWithParam<ConstantSet> {
protected:
    SceneImage s{{.constants = GetParam()}};
};

TEST_P(PoolFakes, ConstructedObjectsJoinTheirListAndSlotZeroUnlinksThem) {
    s.FakePoolBConstructors();
    constexpr uint32_t kList = 0x4AF30000u;
    constexpr uint32_t kKind = 7;
    const std::vector<uint32_t> objects{0x4AF40000u, 0x4AF42000u, 0x4AF44000u};
    for (uint32_t object : objects) s.Run(sc::pool_b::kConstructor[kKind], object, kList);
    ASSERT_EQ(s.ListObjects(kList), objects);
    for (uint32_t object : objects) {
        EXPECT_EQ(s.Word(object + sc::pool_object::kClassTable), PoolBTable(kKind));
        EXPECT_EQ(s.Word(object + sc::pool_object::kState), sc::pool_object::kFree);
    }
    // The middle object's deleting destructor, through its class table.
    const uint32_t middle = objects[1];
    s.Run(s.Word(s.Word(middle)), middle, 0);
    EXPECT_EQ(s.ListObjects(kList), (std::vector<uint32_t>{objects[0], objects[2]}));
    EXPECT_EQ(s.Word(kList + sc::list::kCount), 2u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, PoolFakes,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
