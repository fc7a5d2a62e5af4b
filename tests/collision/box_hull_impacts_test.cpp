// A box reached as a hull (through its corner and face lists) finds the same
// face hit as the box-box impact search: the same time, depth and normal,
// and the same corner, taken at the moment it reaches the plane.
#include <gtest/gtest.h>

#include "box_pair_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kContact = kQuery + cl::kQueryContact;
constexpr uint32_t kCornerCountSlot = 0x820B9EC8u;  // BoxShape::CornerCount, slot 11
constexpr uint32_t kFaceCountSlot = 0x820B9EE0u;    // BoxShape::FaceCount, slot 13

class BoxAsHull : public BoxPairWorld {
protected:
    BoxAsHull() {
        image_.Write<uint32_t>(cl::kBoxVtable + 4 * 11, kCornerCountSlot);
        image_.PlaceInLookupTable(kCornerCountSlot, &sub_820B9EC8);
        image_.Write<uint32_t>(cl::kBoxVtable + 4 * 13, kFaceCountSlot);
        image_.PlaceInLookupTable(kFaceCountSlot, &sub_820B9EE0);
    }
    void ResetContact() {
        for (uint32_t a = kQuery + 32; a < kQuery + 112; a += 4) image_.Write<uint32_t>(a, Pattern(a));
        image_.Write<float>(kContact + cl::kContactTime, kSpan);
    }
};

TEST_F(BoxAsHull, AFaceHitAgreesWithTheBoxPairSearch) {
    Plausible();
    // A (half extents 1, 0.5, 0.5) from x = -3 to x = 1 through the unit box
    // B: its corners at x = +1 reach B's face x = -1 at a quarter of the tick.
    LayOut(At(-3, 0, 0), At(1, 0, 0), At(0, 0, 0), At(0, 0, 0), 0, {1, 0.5f, 0.5f, 0});
    ResetContact();
    ASSERT_EQ(RunSeparated(), 0u);
    PPCContext box = MakeContext(kEntryR1);
    box.r3 = kQuery;
    {
        ScopedSwitch translated{FLAGS_native_collision_storage_(), false};
        __imp__sub_820BCE80(box, image_.base());
    }
    const auto box_point = Words(kContact + cl::kContactPoint);
    const auto box_normal = Words(kContact + cl::kContactNormal);
    const float box_depth = F(kContact + cl::kContactDepth);
    const float box_time = F(kContact + cl::kContactTime);
    ASSERT_EQ(box_time, 0.25f);

    ResetContact();
    const auto roles = Snapshot(kQuery, kQuery + 24);
    PPCContext hull = MakeContext(kEntryR1);
    hull.r3 = kQuery;
    __imp__sub_820BE860(hull, image_.base());
    EXPECT_EQ(F(kContact + cl::kContactTime), box_time);
    EXPECT_EQ(F(kContact + cl::kContactDepth), box_depth);
    EXPECT_EQ(Words(kContact + cl::kContactNormal), box_normal);
    // The box search reports the corner's current place, the hull search the
    // corner where it meets the plane: x = -1, the same y and z.
    EXPECT_EQ(F(kContact + cl::kContactPoint + 0), -1.0f);
    EXPECT_EQ(W(kContact + cl::kContactPoint + 4), box_point[1]);
    EXPECT_EQ(W(kContact + cl::kContactPoint + 8), box_point[2]);
    EXPECT_EQ(Snapshot(kQuery, kQuery + 24), roles);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
