// The course files' state test against a completion on another thread: the
// native completion stores the mesh's state last, with release order, and
// the per-tick state test loads it with acquire order, so a reader that sees
// both files ready sees every relocated word (under the thread sanitizer a
// plain load of the state shows as a race with the completion's store).
#include <gtest/gtest.h>

#include <thread>

#include "course_fixture.h"
#include "support/course_files.h"
#include "track_collision/course_files_ready.h"

extern "C" void sub_820F69B0(PPCContext& ctx, uint8_t* base);

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::course::kMeshBuffer;

TEST_F(CourseTest, AReaderThatSeesTheFilesReadySeesTheRelocatedMesh) {
    constexpr int kSections = 40;
    const test_support::course::CourseFile file = test_support::course::FlatMeshChain(kSections, 2).Build();
    const uint32_t table = guest::load_be<uint32_t>(file.bytes.data(), 4);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        image_.WriteBytes(kMeshBuffer, file.bytes);
        image_.Write<uint32_t>(kMeshRecord + 4, kMeshBuffer);
        image_.Write<uint32_t>(kMeshRecord + 8, 1);
        image_.Write<uint32_t>(track_collision::kRouteStateWord, track_collision::kFileReady);
        track_collision::NoteCourseRead(kMeshRecord, kMeshBuffer, file.size(), 0xA1E5u);
        ScopedSwitch native{FLAGS_native_collision_world_storage_(), true};

        std::thread completion([&] {
            PPCContext ctx = MakeContext();
            ctx.r6 = kMeshRecord;
            sub_820F69B0(ctx, image_.base());
        });
        while (!track_collision::CourseFilesReady(image_.base())) std::this_thread::yield();
        // Every relocated word, read after the state.
        EXPECT_EQ(W(kMeshBuffer + 4), kMeshBuffer + table);
        for (uint32_t i = 0; i < kSections; ++i) {
            EXPECT_EQ(W(kMeshBuffer + table + 4 * i),
                      kMeshBuffer + guest::load_be<uint32_t>(file.bytes.data(), table + 4 * i));
        }
        completion.join();
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
