// The mesh's and the route's frees while a read is still outstanding: a
// record in state 1 whose file is the buffer a load asked the archive to
// read into is not released under the archive; both forms clear the word,
// leave the release to the completion and write one error line. Right after
// the preparation (file 0) a free writes no line.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "course_fixture.h"
#include "memory/native_heap.h"
#include "small_mesh.h"
#include "support/route_files.h"
#include "track_collision/course_reads.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kFileBytes = 0x400;
constexpr uint32_t kResource = 0x5150;
constexpr uint32_t kSliceTotal = 0x00001A2Bu;

struct FreeCase {
    const char* name;
    bool mesh;
    bool native;
    friend void PrintTo(const FreeCase& c, std::ostream* os) { *os << c.name; }
};

class OutstandingFree : public CourseTest, public testing::WithParamInterface<FreeCase> {
protected:
    uint32_t Record() const { return GetParam().mesh ? kMeshRecord : kRouteRecord; }

    // A record as the load leaves it: prepared (state 1) and its file asked for.
    uint32_t Prepare(bool with_file) {
        const uint32_t file = with_file ? memory::AllocPages(kFileBytes, 0x1000) : 0;
        if (GetParam().mesh) {
            const uint32_t scratch = memory::AllocPages(8, 0x1000);
            image_.Write<uint32_t>(scratch + 4, memory::AllocPages(8192, 0x1000));
            image_.Write<uint32_t>(kMeshRecord + 0, scratch);
            image_.Write<uint32_t>(kMeshRecord + 4, file);
        } else {
            image_.Write<uint32_t>(kRouteRecord + 0, file);
            image_.Write<uint32_t>(kRouteRecord + 4, kSliceTotal);
        }
        image_.Write<uint32_t>(Record() + 8, 1);
        if (with_file) track_collision::NoteCourseRead(Record(), file, kFileBytes, kResource);
        return file;
    }

    PPCContext Free() {
        ScopedSwitch form{FLAGS_native_collision_world_storage_(), GetParam().native};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = Record();
        if (GetParam().mesh) {
            sub_820F6940(ctx, image_.base());
        } else {
            sub_820F8618(ctx, image_.base());
        }
        return ctx;
    }

    const char* Line() const {
        return GetParam().mesh ? "TrackMesh::Free: the mesh file's buffer 0x" : "TrackRoute::Free: the route file's buffer 0x";
    }
};

TEST_P(OutstandingFree, LeavesTheBufferToItsCompletionClearsTheWordAndWritesALine) {
    const uint32_t file = Prepare(true);
    const PPCContext ctx = Free();
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u) << "nothing was released";
    EXPECT_EQ(W(Record() + 4 * GetParam().mesh), 0u) << "the file word is cleared";
    EXPECT_TRUE(memory::IsPages(file)) << "the archive may still be writing the buffer";
    EXPECT_EQ(W(Record() + 8), GetParam().mesh ? 1u : 0u);
    if (!GetParam().mesh) {
        EXPECT_EQ(W(kRouteRecord + 4), kSliceTotal);
    }
    EXPECT_EQ(LogCount(Line()), 1u) << Log();
    EXPECT_EQ(LogCount("is still being read"), 1u);
    const track_collision::CourseCompletion completion(Record());
    EXPECT_TRUE(completion.noted());
    EXPECT_TRUE(completion.stale()) << "the completion releases it";
    EXPECT_EQ(completion.buffer(), file);
}

TEST_P(OutstandingFree, RightAfterThePreparationFreesWithoutALine) {
    Prepare(false);
    const PPCContext ctx = Free();
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    EXPECT_EQ(W(Record() + 4 * GetParam().mesh), 0u);
    EXPECT_EQ(LogCount("is still being read"), 0u) << Log();
}

INSTANTIATE_TEST_SUITE_P(Records, OutstandingFree,
                         testing::Values(FreeCase{"MeshTranslated", true, false}, FreeCase{"MeshNative", true, true},
                                         FreeCase{"RouteTranslated", false, false},
                                         FreeCase{"RouteNative", false, true}),
                         [](const testing::TestParamInfo<FreeCase>& info) { return info.param.name; });

// The completion of a read whose free was deferred, in both forms: the old
// buffer released, the record (a newer load's by now) left alone.
class StaleCompletion : public CourseTest, public testing::WithParamInterface<bool> {};

TEST_P(StaleCompletion, ReleasesTheOldBufferAndLeavesTheRecordAlone) {
    const uint32_t old_file = memory::AllocPages(kFileBytes, 0x1000);
    image_.Write<uint32_t>(kMeshRecord + 4, old_file);
    image_.Write<uint32_t>(kMeshRecord + 8, 1);
    track_collision::NoteCourseRead(kMeshRecord, old_file, kFileBytes, kResource);
    ASSERT_TRUE(track_collision::DeferCourseRelease(kMeshRecord, old_file));
    const uint32_t new_file = memory::AllocPages(kFileBytes, 0x1000);
    image_.Write<uint32_t>(kMeshRecord + 4, new_file);
    track_collision::NoteCourseRead(kMeshRecord, new_file, kFileBytes, kResource + 1);
    const GuestImage before = image_.Clone();

    ScopedSwitch form{FLAGS_native_collision_world_storage_(), GetParam()};
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r6 = kMeshRecord;
    ctx.r3 = 0x77u;
    sub_820F69B0(ctx, image_.base());

    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x77u);
    EXPECT_FALSE(memory::IsPages(old_file));
    EXPECT_TRUE(memory::IsPages(new_file));
    for (const auto& change : ChangedOutside(before, image_, {{kEntryR1 - 0x100, 0x100}})) ADD_FAILURE() << change;
    const track_collision::CourseCompletion next(kMeshRecord);
    EXPECT_TRUE(next.noted());
    EXPECT_FALSE(next.stale());
    EXPECT_EQ(next.buffer(), new_file) << "the newer read is still outstanding";
}

INSTANTIATE_TEST_SUITE_P(Forms, StaleCompletion, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

// A stale buffer that is no page allocation of the native layer: the native
// completion declines, and the translated one hands it to the title's
// release.
TEST_F(CourseTest, AStaleForeignBufferGoesToTheTitlesRelease) {
    constexpr uint32_t kForeign = 0x40001000u;
    fakes_.BindBody(0x82295330u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    track_collision::NoteCourseRead(kMeshRecord, kForeign, kFileBytes, kResource);
    ASSERT_TRUE(track_collision::DeferCourseRelease(kMeshRecord, kForeign));
    ScopedSwitch form{FLAGS_native_collision_world_storage_(), true};
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r6 = kMeshRecord;
    sub_820F69B0(ctx, image_.base());
    const auto calls = fakes_.CallsTo(0x82295330u);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kForeign);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), 0x8000u);
    EXPECT_FALSE(track_collision::CourseCompletion(kMeshRecord).noted()) << "the translated completion took the read";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

// A free on the game's thread just after the record's completion ran on
// another, as a second course load can meet the streaming thread, seen
// through a relaxed flag that orders nothing: the free must read the state
// the completion stored (2: the read is no longer outstanding) in step with
// that store, and release the buffer itself. The thread-checking build shows
// a read that is not in step.
class FreeDuringCompletion : public CourseTest, public testing::WithParamInterface<FreeCase> {};

TEST_P(FreeDuringCompletion, AFreeJustAfterTheCompletionReleasesTheBuffer) {
    const bool mesh = GetParam().mesh;
    const test_support::course::CourseFile file =
        mesh ? BuildSmallMesh().file : test_support::course::StraightChain(1, 2).Build();
    const uint32_t record = mesh ? kMeshRecord : kRouteRecord;
    const uint32_t buffer = memory::AllocPages(file.size(), 0x1000);
    image_.WriteBytes(buffer, file.bytes);
    image_.Write<uint32_t>(record + (mesh ? 4 : 0), buffer);
    image_.Write<uint32_t>(record + 8, 1);
    image_.Write<uint32_t>(kRaceDataGlobal, 0x43000000u);  // route options 0
    track_collision::NoteCourseRead(record, buffer, file.size(), kResource);

    ScopedSwitch form{FLAGS_native_collision_world_storage_(), GetParam().native};
    std::atomic<bool> completed{false};
    std::thread completion([&] {
        PPCContext ctx = MakeContext(kEntryR1 - 0x8000);
        ctx.r6 = record;
        if (mesh) {
            sub_820F69B0(ctx, image_.base());
        } else {
            sub_820F9050(ctx, image_.base());
        }
        completed.store(true, std::memory_order_relaxed);
    });
    while (!completed.load(std::memory_order_relaxed)) std::this_thread::yield();
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = record;
    if (mesh) {
        sub_820F6940(ctx, image_.base());
    } else {
        sub_820F8618(ctx, image_.base());
    }
    completion.join();
    EXPECT_EQ(W(record + (mesh ? 4 : 0)), 0u);
    EXPECT_FALSE(memory::IsPages(buffer)) << "the free released it";
    EXPECT_EQ(LogCount("is still being read"), 0u) << "the read had completed";
}

INSTANTIATE_TEST_SUITE_P(Records, FreeDuringCompletion,
                         testing::Values(FreeCase{"MeshTranslated", true, false}, FreeCase{"MeshNative", true, true},
                                         FreeCase{"RouteTranslated", false, false},
                                         FreeCase{"RouteNative", false, true}),
                         [](const testing::TestParamInfo<FreeCase>& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
