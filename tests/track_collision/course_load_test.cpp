// The course load with a recording fake for the world's set-up and the
// archive faked with built files: the order of its calls, the course chosen
// from the race data, the ids from the course table, the mesh's and the
// route's requests (r5 the file's completion, r6 its record, r7 = r8 = 0),
// the owner stored and set to 4; each failed allocation, unknown id and
// course record outside guest memory ending the title with its line.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "course_fixture.h"
#include "memory/native_heap.h"
#include "support/course_archive.h"
#include "support/course_files.h"
#include "support/route_files.h"
#include "track_collision/course_load_end.h"

extern "C" void __real___imp__sub_820F68E8(PPCContext& ctx, uint8_t* base);
extern "C" void __real___imp__sub_820F69B0(PPCContext& ctx, uint8_t* base);

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace course = test_support::course;

constexpr uint32_t kSetUpWorld = 0x820FF250u;
constexpr uint32_t kMeshOnLoaded = 0x820F69B0u;
constexpr uint32_t kRouteOnLoaded = 0x820F9050u;
constexpr uint32_t kMeshPrepare = 0x820F68E8u;
constexpr uint32_t kRaceData = 0x43000000u;
constexpr uint32_t kSetUpKey = 4;
constexpr uint32_t kCourseIndex = 32;

// Ids no two courses share, none small enough to pass for an index.
constexpr std::array<course::CourseIds, 5> kCourses{{{0x3E81, 0x4E81}, {0x3E82, 0x4E82}, {0x3E83, 0x4E83},
                                                     {0x3E84, 0x4E84}, {0x3E85, 0x4E85}}};

class CourseLoad : public CourseTest {
protected:
    explicit CourseLoad(course::CourseArchive::Delivery delivery = course::CourseArchive::Delivery::kAtOnce) {
        NewArchive(delivery);
        // The completions the archive calls.
        image_.PlaceInLookupTable(kMeshOnLoaded, &sub_820F69B0);
        image_.PlaceInLookupTable(kRouteOnLoaded, &sub_820F9050);
        image_.Write<uint32_t>(kRaceDataGlobal, kRaceData);
        course::WriteCourseTable(image_, kCourses);
        fakes_.BindBody(kSetUpWorld);
    }

    // A fresh archive holding each course's mesh.
    course::CourseArchive& NewArchive(course::CourseArchive::Delivery delivery = course::CourseArchive::Delivery::kAtOnce) {
        archive_.reset();
        archive_.emplace(fakes_, image_, delivery);
        for (const course::CourseIds& ids : kCourses) {
            archive_->Add(ids.mesh_id, course::FlatMeshChain(2, 3).Build());
            archive_->Add(ids.route_id, course::StraightChain(2, 3).Build());
        }
        return *archive_;
    }

    void Race(uint32_t key, uint32_t index) {
        image_.Write<uint32_t>(kRaceData + kSetUpKey, key);
        image_.Write<uint32_t>(kRaceData + kCourseIndex, index);
    }

    PPCContext Load() {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.lr = 0x82170560u;
        sub_820FF368(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
        EXPECT_EQ(static_cast<uint32_t>(ctx.lr), 0x82170560u);
        return ctx;
    }

    // The line an ending wrote, with its code.
    std::string LoadEnds() {
        try {
            Load();
        } catch (const TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
            return Log();
        }
        ADD_FAILURE() << "the load did not end the title";
        return {};
    }

    // The translated forms of the preparation and completion record their
    // runs and run.
    void WatchTheTranslatedForms() {
        fakes_.BindBody(kMeshPrepare, &__real___imp__sub_820F68E8);
        fakes_.BindBody(kMeshOnLoaded, &__real___imp__sub_820F69B0);
    }

    std::optional<course::CourseArchive> archive_;
};

TEST_F(CourseLoad, CallsInOrderWithTheCoursesIdsAndLoadsTheMesh) {
    Race(0, 2);
    Load();
    std::vector<uint32_t> order;
    for (const auto& call : fakes_.Calls()) order.push_back(call.address);
    EXPECT_EQ(order, (std::vector<uint32_t>{kSetUpWorld, course::kResourceSize, course::kResourceById,
                                            course::kResourceSize, course::kResourceById}));
    const auto calls = fakes_.Calls();
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r3), kCourses[2].mesh_id);
    EXPECT_EQ(static_cast<uint32_t>(calls[3].at_entry.r3), kCourses[2].route_id);
    const auto requests = archive_->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, kCourses[2].mesh_id);
    EXPECT_EQ(requests[0].callback, kMeshOnLoaded);
    EXPECT_EQ(requests[0].argument, kMeshRecord);
    EXPECT_EQ(requests[1].id, kCourses[2].route_id);
    EXPECT_EQ(requests[1].callback, kRouteOnLoaded);
    EXPECT_EQ(requests[1].argument, kRouteRecord);
    for (const auto& request : requests) {
        EXPECT_EQ(request.r7, 0u);
        EXPECT_EQ(request.r8, 0u);
        EXPECT_TRUE(memory::IsPages(request.buffer));
    }
    EXPECT_EQ(requests[0].buffer, W(kMeshRecord + 4));
    EXPECT_EQ(requests[1].buffer, W(kRouteRecord + 0));
    EXPECT_EQ(W(kRouteRecord + 8), 2u) << "the route delivered and completed";
    // The owner: a heap block holding 4 once the world is set up.
    const uint32_t owner = W(kOwnerGlobal);
    EXPECT_TRUE(memory::IsHeapBlock(owner));
    EXPECT_EQ(W(owner), 4u);
    // The mesh prepared and, delivered at once, relocated.
    const uint32_t scratch = W(kMeshRecord + 0);
    EXPECT_TRUE(memory::IsPages(scratch));
    EXPECT_EQ(W(scratch + 0), 0u);
    EXPECT_TRUE(memory::IsPages(W(scratch + 4)));
    EXPECT_EQ(W(kMeshRecord + 8), 2u);
    EXPECT_EQ(W(requests[0].buffer + 4), requests[0].buffer + 8);
}

// A second load while both of the first one's reads are outstanding, in both
// forms: the frees leave the old buffers to their completions (one error line
// each), the old completions release them and leave the records (the new
// load's) alone, and the new completions relocate the new files.
class SecondLoad : public CourseLoad, public testing::WithParamInterface<bool> {};

TEST_P(SecondLoad, WhileBothReadsAreOutstanding) {
    course::CourseArchive& archive = NewArchive(course::CourseArchive::Delivery::kOnDemand);
    ScopedSwitch form{FLAGS_native_collision_world_storage_(), GetParam()};
    Race(0, 1);
    Load();
    const uint32_t old_mesh = W(kMeshRecord + 4), old_route = W(kRouteRecord + 0);
    Race(0, 4);
    Load();
    const uint32_t new_mesh = W(kMeshRecord + 4), new_route = W(kRouteRecord + 0);
    ASSERT_EQ(archive.Held(), 4u);
    for (uint32_t old_buffer : {old_mesh, old_route}) EXPECT_TRUE(memory::IsPages(old_buffer)) << "the archive may still write it";
    EXPECT_EQ(LogCount("TrackMesh::Free: the mesh file's buffer 0x"), 1u) << Log();
    EXPECT_EQ(LogCount("TrackRoute::Free: the route file's buffer 0x"), 1u) << Log();

    const auto records = [&] { return std::vector<uint8_t>(image_.base() + kRouteRecord, image_.base() + kMeshRecord + 12); };
    const std::vector<uint8_t> before = records();
    ASSERT_TRUE(archive.DeliverNext(image_));  // the old mesh
    ASSERT_TRUE(archive.DeliverNext(image_));  // the old route
    EXPECT_FALSE(memory::IsPages(old_mesh)) << "the stale completion released it";
    EXPECT_FALSE(memory::IsPages(old_route)) << "the stale completion released it";
    EXPECT_EQ(records(), before) << "the stale completions left the records alone";
    EXPECT_EQ(W(kMeshRecord + 8), 1u);
    EXPECT_EQ(W(kRouteRecord + 8), 1u);

    ASSERT_TRUE(archive.DeliverNext(image_));
    ASSERT_TRUE(archive.DeliverNext(image_));
    EXPECT_EQ(W(kMeshRecord + 4), new_mesh);
    EXPECT_EQ(W(kRouteRecord + 0), new_route);
    EXPECT_EQ(W(kMeshRecord + 8), 2u);
    EXPECT_EQ(W(kRouteRecord + 8), 2u);
    EXPECT_EQ(W(new_mesh + 4), new_mesh + 8) << "the new mesh relocated";
    EXPECT_EQ(W(new_route + 12), new_route + guest::load_be<uint32_t>(course::StraightChain(2, 3).Build().bytes.data(), 12))
        << "the new route's section table relocated";
    EXPECT_EQ(archive.Requests()[2].id, kCourses[4].mesh_id);
    EXPECT_EQ(archive.Requests()[3].id, kCourses[4].route_id);
}

INSTANTIATE_TEST_SUITE_P(Forms, SecondLoad, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

// An unload after a load deletes the owner; after the next load, whose new
// owner has the same address, the next unload deletes that one too, with no
// line of a skipped delete.
TEST_F(CourseLoad, LoadThenUnloadDeletesANewOwnerAtTheSameAddress) {
    Race(0, 1);
    Load();
    const uint32_t first = W(kOwnerGlobal);
    PPCContext ctx = MakeContext(kEntryR1);
    sub_820FEFB0(ctx, image_.base());
    EXPECT_FALSE(memory::IsHeapBlock(first));
    Load();
    ASSERT_EQ(W(kOwnerGlobal), first) << "the heap hands the freed block out again";
    ASSERT_TRUE(memory::IsHeapBlock(first));
    ctx = MakeContext(kEntryR1);
    sub_820FEFB0(ctx, image_.base());
    EXPECT_FALSE(memory::IsHeapBlock(first));
    EXPECT_EQ(LogCount("was deleted by an earlier unload"), 0u) << Log();
}

// The edge cases of the load as one table: the set-up keys that choose
// course 3, the course index otherwise, a mesh of no sections, and the
// native heap off (the preparation translated, the completion still native).
struct EdgeCase {
    const char* name;
    uint32_t key, index;
    uint32_t course;        // whose ids are asked for
    bool no_sections;
    bool native_heap;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
};

class CourseLoadEdges : public CourseLoad, public testing::WithParamInterface<EdgeCase> {};

TEST_P(CourseLoadEdges, LoadTheCourseTheRaceNames) {
    const EdgeCase& c = GetParam();
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native_collision_world on" : "native_collision_world off");
        heap_.Over(image_);
        track_collision::ForgetCourseReads();
        course::CourseArchive& archive = NewArchive();
        course::MeshBuilder empty;
        archive.Add(kCourses[c.course].mesh_id, c.no_sections ? empty.Build() : course::FlatMeshChain(1, 2).Build());
        fakes_.BindBody(0x82295330u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });  // the title's release
        Race(c.key, c.index);
        WatchTheTranslatedForms();
        std::optional<ScopedSwitch> heap;
        if (!c.native_heap) {
            heap.emplace(FLAGS_native_heap_storage_(), false);
            // The title's allocators, which the native heap no longer stands in for.
            uint32_t next = 0x4A000000u;
            fakes_.BindBody(0x82295398u, [next](PPCContext& ctx, uint8_t*) mutable {
                ctx.r3 = next;
                next += (static_cast<uint32_t>(ctx.r4) + 0xFFFu) & ~0xFFFu;
            });
            fakes_.BindBody(0x825A6880u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4B000000u; });
        }
        ScopedSwitch form{FLAGS_native_collision_world_storage_(), native};
        const uint64_t prepares = fakes_.CallCount(kMeshPrepare), completions = fakes_.CallCount(kMeshOnLoaded);
        Load();
        const auto requests = archive.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].id, kCourses[c.course].mesh_id);
        EXPECT_EQ(requests[1].id, kCourses[c.course].route_id);
        EXPECT_EQ(W(kMeshRecord + 8), 2u);
        EXPECT_EQ(W(requests[0].buffer + 4), requests[0].buffer + 8);
        EXPECT_EQ(fakes_.CallCount(kMeshPrepare) - prepares, !native || !c.native_heap ? 1u : 0u)
            << "the preparation's form";
        EXPECT_EQ(fakes_.CallCount(kMeshOnLoaded) - completions, native ? 0u : 1u) << "the completion's form";
    }
    EXPECT_EQ(LogCount("course mesh has no sections"), c.no_sections ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CourseLoadEdges,
    testing::Values(EdgeCase{"Key8LoadsCourse3", 8, 1, 3, false, true}, EdgeCase{"Key9LoadsCourse3", 9, 4, 3, false, true},
                    EdgeCase{"Key10LoadsCourse3", 10, 0, 3, false, true},
                    EdgeCase{"Key7LoadsTheIndex", 7, 1, 1, false, true},
                    EdgeCase{"Key11LoadsTheIndex", 11, 4, 4, false, true},
                    EdgeCase{"MeshOfNoSections", 0, 2, 2, true, true},
                    EdgeCase{"NativeHeapOff", 0, 0, 0, false, false}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// Each allocation the load cannot do without, an unknown id and a course
// record outside guest memory: the title ends through its handler with one
// line naming the course and what failed, before anything is written at the
// failed address. The title's allocators stand in (the native heap off), so
// that each can fail on its own.
struct EndingCase {
    const char* name;
    uint32_t failing_size;   // the VirtualAlloc size answered with 0; 0: none
    bool owner_fails;        // operator new answers 0
    bool unknown_mesh;       // the archive has no file for the course's mesh id
    uint32_t record;         // the course table entry's record; 0: as written
    const char* line;
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class CourseLoadEndings : public CourseLoad, public testing::WithParamInterface<EndingCase> {};

TEST_P(CourseLoadEndings, EndTheTitleWithTheirLine) {
    const EndingCase& c = GetParam();
    ScopedSwitch heap{FLAGS_native_heap_storage_(), false};
    const uint32_t mesh_bytes = course::FlatMeshChain(2, 3).Build().size();
    uint32_t next = 0x4A000000u;
    const uint32_t failing = c.failing_size == 1 ? mesh_bytes : c.failing_size;
    fakes_.BindBody(0x82295398u, [next, failing](PPCContext& ctx, uint8_t*) mutable {
        const uint32_t size = static_cast<uint32_t>(ctx.r4);
        ctx.r3 = size == failing ? 0 : next;
        next += (size + 0xFFFu) & ~0xFFFu;
    });
    fakes_.BindBody(0x825A6880u, [&c](PPCContext& ctx, uint8_t*) { ctx.r3 = c.owner_fails ? 0 : 0x4B000000u; });
    fakes_.BindBody(0x82295330u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    if (c.unknown_mesh) {
        NewArchive();
        image_.Write<uint32_t>(course::kCourseRecords + 8 * 2, 0x7777u);
    }
    if (c.record != 0) image_.Write<uint32_t>(course::kCourseTable + 8 * 2, c.record == 1 ? 0 : c.record);
    Race(0, 2);
    const std::string log = LoadEnds();
    EXPECT_EQ(test_support::Occurrences(log, c.line), 1u) << log;
    EXPECT_EQ(W(0), 0u) << "nothing written at guest 0";
    EXPECT_EQ(W(4), 0u);
    if (c.owner_fails) {
        EXPECT_TRUE(fakes_.CallsTo(kSetUpWorld).empty());
    }
    if (c.unknown_mesh || c.record != 0) {
        EXPECT_TRUE(archive_->Requests().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CourseLoadEndings,
    testing::Values(
        EndingCase{"OwnerNotAllocated", 0, true, false, 0,
                   "the course load: the course's 4-byte collision owner could not be allocated"},
        EndingCase{"ScratchBlockNotAllocated", 8, false, false, 0,
                   "course 2: the mesh's scratch block could not be allocated"},
        EndingCase{"ScratchPageNotAllocated", 8192, false, false, 0,
                   "course 2: the mesh's 8,192-byte scratch page could not be allocated"},
        EndingCase{"MeshBufferNotAllocated", 1, false, false, 0, "-byte buffer of the mesh resource 16003 could not be allocated"},
        EndingCase{"UnknownMeshId", 0, false, true, 0, "course 2: the mesh resource 30583 has size 0 (no such resource)"},
        EndingCase{"RecordZero", 0, false, false, 1,
                   "course 2: the course table's record 0x00000000 lies outside the title's image (0x82000000 to "
                   "0x829B0000)"},
        EndingCase{"RecordAtTheTop", 0, false, false, 0xFFFFFFFCu,
                   "course 2: the course table's record 0xFFFFFFFC lies outside the title's image"},
        EndingCase{"RecordInGuestMemoryBelowTheImage", 0, false, false, 0x4F000000u,
                   "course 2: the course table's record 0x4F000000 lies outside the title's image"}),
    [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

// The record's 8 bytes must lie inside the title's image: its first and
// last places are accepted, a record starting below it or ending past it
// ends the title.
TEST(CourseRecordCheck, TheIdsMustLieInsideTheTitlesImage) {
    test_support::TitleEndCatcher ending;
    const struct {
        uint32_t record;
        bool accepted;
    } cases[] = {{0x82000000u, true},  {0x829AFFF8u, true},  {0x81FFFFFCu, false},
                 {0x829AFFFCu, false}, {0x829B0000u, false}, {0x4F000000u, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        bool ended = false;
        try {
            EXPECT_EQ(track_collision::CheckCourseRecord(3, c.record), c.record);
        } catch (const TitleEnded& end) {
            EXPECT_EQ(end.exit_code, 1);
            ended = true;
        }
        EXPECT_EQ(ended, !c.accepted);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
