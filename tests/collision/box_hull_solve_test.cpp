// One box met by another through the whole pair solve, the second box given
// once as a box and once as a hull of kind 1 (its table answering the kind
// slot with 1 and the box's own corner, face and edge slots otherwise): the
// box pair goes through the box-box narrow phase, the hull pair through the
// table cell of a box against a kind-1 hull. For a face hit both give the
// same normal and depth, and the same contact point once the box search's
// point (the corner at its current place) is taken back to the time of impact.
#include <gtest/gtest.h>

#include <array>
#include <bit>

#include "box_pair_fixture.h"
#include "car_physics/collision_world.h"
#include "collision/pair_solve.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cw = car_physics::world;

constexpr uint32_t kWorld = kScratch + 0x7000u;
constexpr uint32_t kPool = kScratch + 0x7100u;
constexpr uint32_t kObjectA = kScratch + 0x7C00u;
constexpr uint32_t kObjectB = kScratch + 0x7E00u;
constexpr uint32_t kPair = kScratch + 0x8000u;
constexpr uint32_t kBodyA = kScratch + 0x8100u;
constexpr uint32_t kBodyB = kScratch + 0x8400u;
constexpr uint32_t kHullVtable = kScratch + 0x8800u;
constexpr uint32_t kHullKind = 0x82FF0601u;
constexpr uint32_t kHullHullImpact = 0x820BE860u;
constexpr uint32_t kLeastParConstant = 0x82002A44u;
constexpr uint32_t kGroupA = 0x10u, kGroupB = 0x400u;
constexpr uint32_t kContact = kEntryR1 - cl::kSolveFrame + 128 + cl::kQueryContact;  // the solve's query's

// The box's slots the hull searches and the solve reach.
constexpr std::pair<uint32_t, PPCFunc*> kSlots[] = {
    {0x820B9EC8u, &sub_820B9EC8}, {0x820B9ED0u, &sub_820B9ED0}, {0x820B9EE0u, &sub_820B9EE0},
    {0x820B9EE8u, &sub_820B9EE8}, {0x820B9EF8u, &sub_820B9EF8}, {0x820B9F00u, &sub_820B9F00},
    {0x820B9F98u, &sub_820B9F98}, {0x820B9FB0u, &sub_820B9FB0}};

struct Hit {
    std::array<uint32_t, 4> point, normal;
    float depth, time;
    uint32_t result, contacts;
};

class BoxHullSolve : public BoxPairWorld {
protected:
    BoxHullSolve() {
        Plausible();
        for (uint32_t k = 0; k < 8; ++k) {
            image_.Write<uint32_t>(cl::kBoxVtable + 4 * (11 + k), kSlots[k].first);
            image_.PlaceInLookupTable(kSlots[k].first, kSlots[k].second);
        }
        image_.Write<uint32_t>(cl::kBoxVtable + 40, 0x820BA2F0u);  // slot 10, the translation
        image_.PlaceInLookupTable(0x820BA2F0u, &sub_820BA2F0);
        WritePushOutSearch(image_);
        WriteBoxEdgeTables(image_);
        ph::WriteK(image_, kLeastParConstant, 0.0625f);
        ph::WriteK(image_, cl::kPushSlopConstant, 0.015625f);
        ph::WriteK(image_, cl::kImpulseScale, 0.375f);
        ph::WriteK(image_, cl::kCollisionClock, 3.5f);
        ph::WriteK(image_, cl::kStepTime, 0.0625f);
        image_.Write<uint32_t>(cw::kWorldGlobal, kWorld);
        image_.Write<uint32_t>(kWorld + cw::kContactCapacity, 8);
        image_.Write<uint32_t>(kWorld + cw::kContacts, kPool);
        // The kind-1 hull's table: the box's, but for the kind.
        for (uint32_t slot = 0; slot < 23; ++slot)
            image_.Write<uint32_t>(kHullVtable + 4 * slot, W(cl::kBoxVtable + 4 * slot));
        image_.Write<uint32_t>(kHullVtable + 4 * cl::kKindSlot, kHullKind);
        fakes_.Bind(kHullKind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        // The cell of a box (kind 2) against a kind-1 hull: 2 x 3 + 1.
        image_.Write<uint32_t>(cl::kImpactTable + 4 * 7, kHullHullImpact);
        image_.PlaceInLookupTable(kHullHullImpact, &sub_820BE860);
        // A pair that is not two boxes asks the swept spheres first: they meet.
        fakes_.BindBody(kSphereTest, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    }

    // A (half extents 1, 0.5, 0.5) from x = -3 to x = 1 through the still
    // unit box B: its corners at x = +1 reach B's face x = -1 at a quarter of
    // the tick. Neither pushes the other out, so the solve ends after the
    // first impact's response.
    void Lay(bool b_as_hull) {
        LayOut(At(-3, 0, 0), At(1, 0, 0), At(0, 0, 0), At(0, 0, 0), 0, {1, 0.5f, 0.5f, 0});
        if (b_as_hull)
            for (uint32_t shape : {kLocalB, kPreviousB, kCurrentB}) image_.Write<uint32_t>(shape, kHullVtable);
        const struct {
            uint32_t object, body, local, previous, current, group, other;
            Vec4 at, momentum;
        } sides[2] = {{kObjectA, kBodyA, kLocalA, kPreviousA, kCurrentA, kGroupA, kGroupB, {1, 0, 0, 0}, {9000, 0, 0, 0}},
                      {kObjectB, kBodyB, kLocalB, kPreviousB, kCurrentB, kGroupB, kGroupA, {0, 0, 0, 0}, {0, 0, 0, 0}}};
        for (const auto& side : sides) {
            ph::BodyValues values;
            values.center_of_mass = side.at;
            values.momentum = side.momentum;
            ph::WriteBody(image_, side.body, values);
            const uint32_t words[][2] = {{16, side.body}, {20, side.local}, {32, side.local}, {36, side.previous},
                                         {40, side.current}, {192, 0}, {240, 0}, {244, side.group},
                                         {256, side.other}, {260, 0}, {272, 0}, {276, 0}, {284, 0xFFu}};
            for (const auto& [offset, value] : words) image_.Write<uint32_t>(side.object + offset, value);
            for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(side.object + 208 + 4 * k, 1.0f);
        }
        image_.Write<uint32_t>(kPair + 16, kObjectA);
        image_.Write<uint32_t>(kPair + 20, kObjectB);
        image_.Write<uint32_t>(kPair + 24, 0);
        image_.Write<uint32_t>(kWorld + cw::kContactCount, 0);
    }

    Hit Solve(bool b_as_hull) {
        Lay(b_as_hull);
        ScopedSwitch native{FLAGS_native_collision_storage_(), true};  // the hull pair is declined
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kPair;
        sub_820BBE30(ctx, image_.base());  // CollisionPair::Solve
        EXPECT_EQ(ctx.r1, kEntryR1);
        return {Words(kContact + cl::kContactPoint), Words(kContact + cl::kContactNormal),
                F(kContact + cl::kContactDepth), F(kContact + cl::kContactTime), Low(ctx.r3),
                W(kWorld + cw::kContactCount)};
    }
};

TEST_F(BoxHullSolve, AFaceHitGivesTheBoxPairsNormalDepthAndPoint) {
    const Hit box = Solve(false);
    ASSERT_EQ(fakes_.CallCount(kHullKind), 0u);
    const Hit hull = Solve(true);
    ASSERT_GT(fakes_.CallCount(kHullKind), 0u) << "the pair never asked the hull's kind";
    ASSERT_EQ(box.result, 1u);
    ASSERT_EQ(hull.result, 1u);
    ASSERT_EQ(box.time, 0.25f);
    EXPECT_EQ(hull.time, box.time);
    EXPECT_EQ(hull.normal, box.normal);
    EXPECT_EQ(hull.depth, box.depth);
    // The box search's point is the corner at its current place, the hull
    // search's where the corner meets the plane: back by (1 - t) of A's 4.
    EXPECT_EQ(std::bit_cast<float>(hull.point[0]), std::bit_cast<float>(box.point[0]) - (1.0f - box.time) * 4.0f);
    EXPECT_EQ(std::bit_cast<float>(hull.point[0]), -1.0f);
    EXPECT_EQ(hull.point[1], box.point[1]);
    EXPECT_EQ(hull.point[2], box.point[2]);
    // Both objects got their contact.
    EXPECT_EQ(hull.contacts, 2u);
    EXPECT_EQ(box.contacts, 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
