// The course's unload: the world's teardown first, then the mesh's and the
// route's records freed, then the course's collision object deleted. Here the
// route has no file, so the native, behind native_collision_world, declines
// and leaves the whole unload to the translated function; the native unload
// that does the work is in track_frees_test.cpp.
#include <gtest/gtest.h>

#include "car_physics/collision_world.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "support/stand_in.h"
#include "track_collision/course_owner.h"
#include "track_collision/flags.h"
#include "track_collision/unload.h"
#include "world_fixture.h"

QEL_TEST_STAND_IN(820B86B8)
QEL_TEST_STAND_IN(825A70E8)
QEL_TEST_STAND_IN(820F6940)
QEL_TEST_STAND_IN(820F8618)

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tc = track_collision;

constexpr uint32_t kDestroy = 0x820B86B8u;
constexpr uint32_t kMeshFree = 0x820F6940u;
constexpr uint32_t kRouteFree = 0x820F8618u;
constexpr uint32_t kOperatorDelete = 0x825A70E8u;
constexpr uint32_t kUnloadFrame = 96;

class UnloadWorld : public WorldTest {
protected:
    UnloadWorld() {
        tc::NoteOwnerStored();  // each test's course owner is a new one, as after a load
        fakes_.BindBody(kMeshFree);  // the suite's stand-ins answer with these
        fakes_.BindBody(kRouteFree);
    }

    void Unload(bool native) {
        ScopedSwitch course{FLAGS_native_collision_world_storage_(), native};
        ScopedSwitch physics{FLAGS_native_car_physics_storage_(), native};
        ScopedSwitch shapes{FLAGS_native_collision_storage_(), native};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.lr = 0x82170600u;
        sub_820FEFB0(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
        EXPECT_EQ(static_cast<uint32_t>(ctx.lr), 0x82170600u);
    }

    uint32_t NewCourseObject() {
        const auto object = memory::crt::OperatorNew(image_.base(), 4);
        EXPECT_TRUE(object.has_value());
        image_.Write<uint32_t>(tc::kCourseCollisionGlobal, *object);
        return *object;
    }
};

class TrackUnload : public UnloadWorld, public testing::WithParamInterface<bool> {};

// With every callee faked: the world's teardown, the mesh's free on its
// record, the route's on its own, then operator delete on the object the
// course's global names, each called from the unload's frame; nothing else,
// and the global is left as it was. The same with the switch on, where the
// native declines (the route has no file).
TEST_P(TrackUnload, TearsDownTheWorldThenFreesTheMeshTheRouteAndTheCourseObject) {
    constexpr uint32_t kCourseObject = 0x40123450u;
    image_.Write<uint32_t>(tc::kCourseCollisionGlobal, kCourseObject);
    fakes_.BindBody(kDestroy);
    fakes_.BindBody(kOperatorDelete);
    Create(image_.base(), 0, 2, 2);  // a destroyable world, so that the native gets past its first check
    ASSERT_TRUE(car_physics::CollisionWorldDestroyable(image_.base()));
    Unload(GetParam());

    const auto calls = fakes_.Calls();
    const uint32_t order[] = {kDestroy, kMeshFree, kRouteFree, kOperatorDelete};
    ASSERT_EQ(calls.size(), std::size(order));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].address, order[i]) << i;
        EXPECT_EQ(static_cast<uint32_t>(calls[i].at_entry.r1), kEntryR1 - kUnloadFrame) << i;
    }
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r3), tc::kMeshRecord);
    EXPECT_EQ(static_cast<uint32_t>(calls[2].at_entry.r3), tc::kRouteRecord);
    EXPECT_EQ(static_cast<uint32_t>(calls[3].at_entry.r3), kCourseObject);
    EXPECT_EQ(W(tc::kCourseCollisionGlobal), kCourseObject) << "the global is not cleared";
    EXPECT_NE(World(), 0u) << "the faked teardown left the world";
}

// The real teardown under the unload: the world global cleared, the world,
// its object array, pairs and contacts freed, the hit block left allocated
// as the title leaves it, and the course's object freed.
TEST_P(TrackUnload, LeavesTheWorldGlobalClearedAndTheWorldsBlocksFreed) {
    Create(image_.base(), 2, 3, 4);
    const uint32_t course_object = NewCourseObject();
    const uint32_t hits = Field(cw::kHitBuffer);
    const uint32_t freed[] = {World(), Field(cw::kObjects) - cw::kArrayHeader, Field(cw::kPairs), Field(cw::kContacts),
                              course_object};
    for (uint32_t block : freed) ASSERT_TRUE(memory::IsHeapBlock(block)) << block;
    Unload(GetParam());
    EXPECT_EQ(W(cw::kWorldGlobal), 0u);
    for (uint32_t block : freed) EXPECT_FALSE(memory::IsHeapBlock(block)) << block;
    EXPECT_TRUE(memory::IsHeapBlock(hits));
    EXPECT_EQ(fakes_.CallCount(kMeshFree), 1u);
    EXPECT_EQ(fakes_.CallCount(kRouteFree), 1u);
    EXPECT_EQ(W(tc::kCourseCollisionGlobal), course_object);
}

INSTANTIATE_TEST_SUITE_P(Forms, TrackUnload, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

// The native declines, changing nothing and calling nothing: without a
// world, with a world the native heap does not serve, and with a world whose
// teardown would pass its check but a route without a file.
struct DeclineCase {
    const char* name;
    bool world;
    bool native_heap;
    bool destroyable;
};

class TrackUnloadDeclines : public UnloadWorld, public testing::WithParamInterface<DeclineCase> {};

TEST_P(TrackUnloadDeclines, ChangingNothing) {
    const DeclineCase& c = GetParam();
    if (c.world) Create(image_.base(), 2, 3, 4);
    const uint32_t course_object = NewCourseObject();
    const uint32_t world = World();
    ScopedSwitch heap{FLAGS_native_heap_storage_(), c.native_heap};
    EXPECT_EQ(car_physics::CollisionWorldDestroyable(image_.base()), c.destroyable);
    const std::vector<uint8_t> before(image_.base() + tc::kRouteRecord, image_.base() + tc::kCourseCollisionGlobal + 4);

    EXPECT_FALSE(tc::TrackCollisionUnload(image_.base()));

    EXPECT_EQ(World(), world);
    if (c.world) {
        for (uint32_t block : {world, Field(cw::kObjects) - cw::kArrayHeader, Field(cw::kPairs), Field(cw::kContacts)})
            EXPECT_TRUE(memory::IsHeapBlock(block)) << block;
    }
    EXPECT_TRUE(memory::IsHeapBlock(course_object));
    EXPECT_EQ(std::vector<uint8_t>(image_.base() + tc::kRouteRecord, image_.base() + tc::kCourseCollisionGlobal + 4),
              before);
    EXPECT_TRUE(fakes_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackUnloadDeclines,
                         testing::Values(DeclineCase{"NoWorld", false, true, false},
                                         DeclineCase{"GameHeap", true, false, false},
                                         DeclineCase{"RouteWithoutFile", true, true, true}),
                         [](const testing::TestParamInfo<DeclineCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
