// The course load through the archive's real request queue and streaming
// thread: both completions run on the streaming thread, relocate their files
// and store their states, while the main thread waits for the states with
// acquire loads and, once it sees 2, reads only relocated words.
//
// Only the native completions store the state with release order; the
// translated ones keep the title's plain store. So the release/acquire
// pairing is proven, here and under the thread checker, for the native form
// alone: the translated run shows the same words arrive, not that the order
// guarantees them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "archive/archive_fixture.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "support/course_files.h"
#include "support/fresh_heap.h"
#include "support/route_files.h"
#include "support/title_end_catcher.h"
#include "track_collision/course_owner.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace course = test_support::course;

constexpr uint32_t kMeshRecord = 0x826C5B1Cu;
constexpr uint32_t kRouteRecord = 0x826C5B10u;
constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;
constexpr uint32_t kRaceData = 0x43000000u;
constexpr uint32_t kMeshId = 40;
constexpr uint32_t kRouteId = 41;

// The threads the two completions ran on.
std::atomic<std::thread::id> g_mesh_thread, g_route_thread;

void MeshCompletion(PPCContext& ctx, uint8_t* base) {
    g_mesh_thread.store(std::this_thread::get_id());
    sub_820F69B0(ctx, base);
}

void RouteCompletion(PPCContext& ctx, uint8_t* base) {
    g_route_thread.store(std::this_thread::get_id());
    sub_820F9050(ctx, base);
}

uint32_t AcquireWord(const uint8_t* base, uint32_t address) {
    return __builtin_bswap32(std::atomic_ref<const uint32_t>(*reinterpret_cast<const uint32_t*>(base + address))
                                 .load(std::memory_order_acquire));
}

class CourseStreaming : public archive_test::ArchiveTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        track_collision::ForgetCourseReads();
        track_collision::NoteOwnerStored();
        mesh_ = course::FlatMeshChain(3, 4).Build();
        route_ = course::StraightChain(3, 4).Build();
        std::vector<archive_test::Resource> resources(kRouteId + 1);
        for (auto& r : resources) r.data = {0};
        resources[kMeshId].data = mesh_.bytes;
        resources[kRouteId].data = route_.bytes;
        resources[kRouteId].compressed = true;
        SetCounts(kRouteId + 1, 0);
        WriteArchive("BUILD.DAT", 0, resources);
        OpenArchives();
        const course::CourseIds ids[] = {{kMeshId, kRouteId}};
        course::WriteCourseTable(image_, ids);
        Put(kRaceDataGlobal, kRaceData);
        fakes_.BindBody(0x820FF250u);  // TrackCollision::SetUpWorld
        image_.PlaceInLookupTable(0x820F69B0u, &MeshCompletion);
        image_.PlaceInLookupTable(0x820F9050u, &RouteCompletion);
        g_mesh_thread.store({});
        g_route_thread.store({});
    }
    void TearDown() override {
        ArchiveTest::TearDown();
        track_collision::ForgetCourseReads();
    }

    test_support::FreshHeap heap_{image_};
    test_support::TitleEndCatcher ending_;
    course::CourseFile mesh_, route_;
};

TEST_P(CourseStreaming, BothCompletionsRunOnTheStreamingThreadAndAReaderSeesOnlyRelocatedWords) {
    test_support::ScopedSwitch form{FLAGS_native_collision_world_storage_(), GetParam()};
    StartThread();
    PPCContext ctx = test_support::MakeContext();
    sub_820FF368(ctx, image_.base());  // TrackCollision::Load
    const uint8_t* base = image_.base();
    const uint32_t mesh = Get(kMeshRecord + 4), route = Get(kRouteRecord + 0);
    bool mesh_seen = false, route_seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!mesh_seen || !route_seen) && std::chrono::steady_clock::now() < deadline) {
        if (!mesh_seen && AcquireWord(base, kMeshRecord + 8) == 2) {
            mesh_seen = true;
            // Every word the completion relocated, read as a reader would.
            const uint32_t table = guest::load_be<uint32_t>(base, mesh + 4);
            EXPECT_EQ(table, mesh + guest::load_be<uint32_t>(mesh_.bytes.data(), 4));
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_EQ(guest::load_be<uint32_t>(base, table + 4 * i),
                          mesh + guest::load_be<uint32_t>(mesh_.bytes.data(), table - mesh + 4 * i));
            }
        }
        if (!route_seen && AcquireWord(base, kRouteRecord + 8) == 2) {
            route_seen = true;
            const uint32_t sections = guest::load_be<uint32_t>(base, route + 12);
            EXPECT_EQ(sections, route + guest::load_be<uint32_t>(route_.bytes.data(), 12));
            EXPECT_EQ(guest::load_be<uint32_t>(base, sections),
                      route + guest::load_be<uint32_t>(route_.bytes.data(), sections - route));
            EXPECT_EQ(guest::load_be<int32_t>(base, kRouteRecord + 4), 12) << "the slices summed";
        }
        std::this_thread::yield();
    }
    EXPECT_TRUE(mesh_seen);
    EXPECT_TRUE(route_seen);
    StopThread();
    EXPECT_EQ(g_mesh_thread.load(), g_route_thread.load());
    EXPECT_NE(g_mesh_thread.load(), std::thread::id{});
    EXPECT_NE(g_mesh_thread.load(), std::this_thread::get_id()) << "the mesh completed on the streaming thread";
}

// The native completions only: the translated ones store the relocated words
// and the state with plain stores, as the title does, which a reader on
// another thread races. The translated relocation is compared word for word
// with the native elsewhere; the release order is the native's.
INSTANTIATE_TEST_SUITE_P(Forms, CourseStreaming, testing::Values(true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
