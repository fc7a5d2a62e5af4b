// A box dropped into a world that no course has set up: Create installs the
// default wall and ground queries and resets the surface values, and ticks of
// the rigid body's integration and the world step bring the box to rest on
// the flat ground, its contacts those of the default surface, once the first
// hit record holds a push direction (the default ground never writes one;
// with the zero direction Create leaves, the box falls through). The run
// leaves the same words with the switches on and off, and after it the hit
// block matches the world's record count and the teardown frees the world.
#include <gtest/gtest.h>

#include <cmath>

#include "car_physics/collision_step.h"
#include "car_physics/collision_surfaces.h"
#include "collision/box_box.h"
#include "collision/pair_solve.h"
#include "memory/native_heap.h"
#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cs = car_physics::step;

constexpr uint32_t kBody = kScratch + 0x10000u;
constexpr uint32_t kTicks = 150;
constexpr float kTick = 1.0f / 30.0f;
constexpr float kHalfHeight = 0.5f;
constexpr uint32_t kFlat = 0x04000000u;            // the default ground's surface word
constexpr uint32_t kMarginConstant = 0x8200222Cu;  // added to the ground's depths
constexpr uint32_t kGroundNormal = 0x82638280u;
constexpr uint32_t kVertical[4] = {5, 0, 4, 1};  // the lower corners' table
// The bit 26 entries of the surface table: A, B, C, D.
constexpr uint32_t kFlatEntries[4] = {0x826C2E18u, 0x826C2E1Cu, 0x826C2E00u, 0x826C2E2Cu};

class DefaultGroundRun : public WorldTest {
protected:
    DefaultGroundRun() {
        WritePlausibleWorldConstants();
        ph::WriteK(image_, cs::kWrapConstant, 1000.0f);
        ph::WriteK(image_, kMarginConstant, 0.015625f);  // the pair push's floor as well
        ph::WriteVec4(image_, kGroundNormal, {0.0f, 1.0f, 0.0f, 0.0f});
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(cl::kVerticalEdgeTable + 4 * i, kVertical[i]);
        WriteBoxSlots();  // the placement, the ground and the bounds call them
        image_.PlaceInLookupTable(cw::kDefaultGroundCallback, &sub_820BC4D0);
        image_.PlaceInLookupTable(cw::kDefaultGroundQuery, &sub_820BC828);
        image_.PlaceInLookupTable(cw::kDefaultWallQuery, &sub_825C8388);
        // Left-over values of an earlier course: Create must put the defaults back.
        for (uint32_t entry : kFlatEntries) image_.Write<uint32_t>(entry, 0x41200000u);
        Create(image_.base(), 2, 2, 8);
        BuildBox(kSource, {-0.75f, -kHalfHeight, -0.5f, 0.0f}, {0.75f, kHalfHeight, 0.5f, 0.0f});
        ph::BodyValues values;
        values.mass = 1000.0f;
        values.inertia = {4.0e6f, 6.0e6f, 3.0e6f, 0.0f};  // the one-corner contacts barely turn it
        values.quaternion = {0.0f, 0.0f, 0.0f, 1.0f};
        values.center_of_mass = {1.0f, 1.25f, -2.0f, 0.0f};
        values.center_of_mass_offset = {0.0f, 0.0f, 0.0f, 0.0f};
        values.momentum = {500.0f, 0.0f, 0.0f, 0.0f};
        values.angular_momentum = {0.0f, 0.0f, 0.0f, 0.0f};
        values.max_speed = 60.0f;
        values.max_angular_speed = 8.0f;
        ph::WriteBody(image_, kBody, values);
        object_ = AddRunObject(kBody);
    }

    static void Tick(uint8_t* base) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBody;
        ctx.f1 = kTick;
        sub_820B7658(ctx, base);  // RigidBody::Integrate
        ctx = MakeContext(kEntryR1);
        ctx.f1 = kTick;
        sub_820B92C8(ctx, base);  // CollisionWorld::Step
    }
    static void Run(uint8_t* base, bool native, uint32_t ticks = kTicks) {
        ScopedSwitch collision{FLAGS_native_collision_storage_(), native};
        ScopedSwitch physics{FLAGS_native_car_physics_storage_(), native};
        for (uint32_t t = 0; t < ticks; ++t) Tick(base);
    }

    // The default ground writes a hit's point, normal, depth and surface
    // word but never its push direction (+32), so the track response pushes
    // and measures its impulse along whatever the first hit record holds.
    // Here: straight up, as a course's records would leave it.
    void UpwardPushInTheHitRecord() {
        ph::WriteVec4(image_, Field(cw::kHitBuffer) + cs::kDirection, {0.0f, 1.0f, 0.0f, 0.0f});
    }

    uint32_t object_ = 0;
};

// Create left the bit 26 entries at their reset values: A and C from the
// title's word, B and D at U.
TEST_F(DefaultGroundRun, CreateRestoresTheDefaultSurfaceValues) {
    EXPECT_EQ(W(kFlatEntries[0]), W(cl::kHalfConstant));
    EXPECT_EQ(W(kFlatEntries[2]), W(cl::kHalfConstant));
    EXPECT_EQ(W(kFlatEntries[1]), W(cl::kOneConstant));
    EXPECT_EQ(W(kFlatEntries[3]), W(cl::kOneConstant));
}

// The box falls and lands, and over the last two seconds stays on the
// ground: its centre half its height up (each tick that finds a corner below
// the ground pushes it out by the depth and the ground's margin, a hop of a
// few hundredths), its vertical speed small, and every contact it has is the
// default ground's: the flat surface word, the ground's normal, a positive
// impulse at a point on the ground.
TEST_F(DefaultGroundRun, TheBoxComesToRestOnTheGroundWithTheDefaultSurfacesContacts) {
    UpwardPushInTheHitRecord();
    const float start_x = F(kBody + 16);
    uint32_t ticks_with_contacts = 0;
    for (uint32_t t = 0; t < kTicks; ++t) {
        Run(image_.base(), true, 1);
        if (t < kTicks - 60) continue;
        SCOPED_TRACE(t);
        EXPECT_NEAR(F(kBody + 20), kHalfHeight, 0.03f);
        EXPECT_LT(std::fabs(F(kBody + 32 + 4)), 1.0f) << "vertical speed";
        uint32_t contacts = 0;
        for (uint32_t c = W(object_ + cs::kFirstContact); c != 0 && contacts < 16; c = W(c + 68), ++contacts) {
            EXPECT_EQ(W(c + 0), kFlat & 0x80FFFFFFu);
            EXPECT_EQ(W(c + 4), kFlat);
            EXPECT_EQ(Words(c + 32), Words(kGroundNormal));
            EXPECT_GT(F(c + 64), 0.0f);
            EXPECT_LE(F(c + 16 + 4), 0.0f) << "the contact point lies at or below the ground";
            EXPECT_GT(F(c + 16 + 4), -0.05f);
        }
        EXPECT_EQ(contacts, Field(cw::kContactCount));
        if (contacts != 0) ++ticks_with_contacts;
    }
    EXPECT_GE(ticks_with_contacts, 10u);
    EXPECT_GT(F(kBody + 16), start_x) << "the box slid along the ground";
    EXPECT_LT(std::fabs(F(kBody + 32)), 15.0f);
}

// The world as Create leaves it: the hit buffer's push direction is zero, so
// the ground's hits push the box by nothing and give it no impulse and no
// contact; it falls through the ground it is told it touches. The title's own
// result (the default ground serves a world no course has set up, where no
// box ever is), kept.
TEST_F(DefaultGroundRun, WithoutAPushDirectionTheHitsStopNothing) {
    for (uint32_t k = 0; k < 12; k += 4) ASSERT_EQ(W(Field(cw::kHitBuffer) + cs::kDirection + k), 0u);
    uint32_t ticks_with_hits = 0;
    for (uint32_t t = 0; t < 40; ++t) {
        Run(image_.base(), true, 1);
        if (W(Field(cw::kHitBuffer) + cs::kKind) == kFlat) ++ticks_with_hits;
        EXPECT_EQ(W(object_ + cs::kFirstContact), 0u) << "tick " << t;
    }
    EXPECT_GT(ticks_with_hits, 10u);
    EXPECT_GT(F(Field(cw::kHitBuffer) + cs::kDepth), 1.0f);
    EXPECT_LT(F(kBody + 20), -kHalfHeight) << "the box fell through";
}

// The surface values the response reads are the defaults Create stored: a
// run with the flat entries set to other values after Create ends elsewhere.
TEST_F(DefaultGroundRun, TheResponseReadsTheFlatSurfacesValues) {
    UpwardPushInTheHitRecord();
    GuestImage other = image_.Clone();
    car_physics::CollisionSurfaceSetA(other.base(), kFlat, 2.0);
    car_physics::CollisionSurfaceSetC(other.base(), kFlat, -1.0);
    Run(image_.base(), true);
    Run(other.base(), true);
    EXPECT_NE(Words(kBody + 16), ph::ReadWords4(other, kBody + 16)) << "the flat surface's values changed nothing";
}

// Native and translated forms leave the same words over the whole run.
TEST_F(DefaultGroundRun, BothSwitchSettingsLeaveTheSameWords) {
    UpwardPushInTheHitRecord();
    auto outcome = test_support::RunTwoForms(
        image_, MakeContext(kEntryR1), [](PPCContext&, uint8_t* base) { Run(base, false); },
        [](PPCContext&, uint8_t* base) { Run(base, true); }, StackBelowEntry());
    size_t shown = 0;
    for (const auto& difference : outcome.differences) {
        if (++shown > 20) break;
        ADD_FAILURE() << difference;
    }
    EXPECT_TRUE(outcome.differences.empty()) << outcome.differences.size() << " differences";
}

// After a run the hit block holds two buffers of Word60 records each (what
// the clamp of the course's hit counts relies on), also once the buffers are
// made again with fewer records; the teardown, native or translated, then
// frees the world, its object array, pairs, contacts and the placed copies.
// The hit block stays allocated, as the title leaves it.
class DefaultGroundTeardown : public DefaultGroundRun, public testing::WithParamInterface<bool> {};

TEST_P(DefaultGroundTeardown, AfterARunTheHitCountMatchesItsBlockAndTheTeardownFreesTheWorld) {
    const bool native = GetParam();
    UpwardPushInTheHitRecord();
    Run(image_.base(), native, 40);
    EXPECT_EQ(Field(cw::kHitRecords), cw::kDefaultHitRecords);
    EXPECT_EQ(memory::Size(Field(cw::kHitBuffer)), 2 * Field(cw::kHitRecords) * cw::kRecordSize);
    {
        ScopedSwitch physics{FLAGS_native_car_physics_storage_(), native};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = 3;
        sub_820B9198(ctx, image_.base());  // CollisionWorld::Reallocate
    }
    UpwardPushInTheHitRecord();  // the new block's records are fresh
    Run(image_.base(), native, 40);
    EXPECT_EQ(Field(cw::kHitRecords), 3u);
    EXPECT_EQ(memory::Size(Field(cw::kHitBuffer)), 2 * Field(cw::kHitRecords) * cw::kRecordSize);
    EXPECT_EQ(Field(cw::kMergeBuffer), Field(cw::kHitBuffer) + Field(cw::kHitRecords) * cw::kRecordSize);
    EXPECT_NEAR(F(kBody + 20), kHalfHeight, 0.03f) << "still on the ground with the smaller buffers";

    const uint32_t world = World(), hits = Field(cw::kHitBuffer);
    const uint32_t freed[] = {world, Field(cw::kObjects) - cw::kArrayHeader, Field(cw::kPairs), Field(cw::kContacts),
                              W(object_ + 36), W(object_ + 40)};
    for (uint32_t block : freed) ASSERT_TRUE(memory::IsHeapBlock(block)) << block;
    if (native) {
        ASSERT_TRUE(car_physics::CollisionWorldDestroyable(image_.base()));
        car_physics::CollisionWorldDestroy(image_.base());
    } else {
        ScopedSwitch physics{FLAGS_native_car_physics_storage_(), false};
        ScopedSwitch shapes{FLAGS_native_collision_storage_(), false};
        PPCContext ctx = MakeContext(kEntryR1);
        sub_820B86B8(ctx, image_.base());  // CollisionWorld::Destroy
    }
    for (uint32_t block : freed) EXPECT_FALSE(memory::IsHeapBlock(block)) << block;
    EXPECT_TRUE(memory::IsHeapBlock(hits));
    EXPECT_EQ(W(cw::kWorldGlobal), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, DefaultGroundTeardown, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
