// The race start's course load through the real archive layer and its
// streaming thread (streamed_race.h): for each course the mesh, the route
// and the scenery's two parts are asked by that course's ids, read from the
// archives on disk (the meshes and the scenery's first part as compressed
// chunk runs), relocated as with the at-once fake, and the race start
// reaches its loading state; the same run twice leaves the same guest
// memory; a damaged archive leaves its line on the log and the race goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/title_end.h"
#include "engine_sync/records.h"
#include "game_data/archive_chunks.h"
#include "game_data/archive_layout.h"
#include "streamed_race.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/title_end_catcher.h"

namespace whole_race_stream {
namespace {
namespace QEL_TEST_UNIT {

namespace ar = game_data::archive;

// The guest bytes [at, at + size).
std::vector<uint8_t> BytesAt(const StreamedRace& race, uint32_t at, uint32_t size) {
    std::vector<uint8_t> out(size);
    std::memcpy(out.data(), race.world_.base() + at, size);
    return out;
}

// The bytes of resource `id` as the world packs them.
std::vector<uint8_t> FileOf(const StreamedRace& race, uint32_t id) {
    for (uint32_t k = 0; k < kCourseCount; ++k) {
        if (id == kCourses[k].mesh_id) return MeshOf(k).bytes;
        if (id == kCourses[k].route_id) return RouteOf(k).bytes;
    }
    const auto file = race.scenery_.files.find(id);
    EXPECT_NE(file, race.scenery_.files.end()) << "no file " << id;
    return file == race.scenery_.files.end() ? std::vector<uint8_t>{} : file->second;
}

// What a run leaves of the course's files: each request's buffer over its
// file's size, and the two files' records.
struct Loaded {
    std::vector<std::vector<uint8_t>> buffers;
    std::array<uint32_t, 6> records{};
};

Loaded LoadedOf(const StreamedRace& race) {
    Loaded loaded;
    for (const auto& request : race.Requests())
        loaded.buffers.push_back(BytesAt(race, request[1], static_cast<uint32_t>(FileOf(race, request[0]).size())));
    for (uint32_t w = 0; w < 3; ++w) {
        loaded.records[w] = race.W(kRouteRecord + 4 * w);
        loaded.records[3 + w] = race.W(kMeshRecord + 4 * w);
    }
    return loaded;
}

struct CourseCase {
    ConstantSet set;
    uint32_t course;
};

class StreamedCourseLoad : public testing::TestWithParam<CourseCase> {};

// The course load takes the race data's course: the mesh and then the route
// are requested by the ids of that course's record with their completions,
// then the scenery's two parts; each pass reads and completes them on the
// streaming thread; both files are relocated (state 2), the scenery counts
// as loaded and the race start moves on to its loading state. The files'
// bytes, the records and the part buffers are those the at-once fake leaves.
TEST_P(StreamedCourseLoad, TheRaceStartLoadsItsCourseThroughTheArchivesStreamingThread) {
    const CourseCase& c = GetParam();
    Loaded at_once;
    std::vector<std::array<uint32_t, 4>> fake_requests;
    {
        StreamedRace race({.constants = c.set, .course_index = c.course, .answer = Answer::kAtOnceFake});
        race.Run();
        at_once = LoadedOf(race);
        fake_requests = race.Requests();
        EXPECT_EQ(race.disk_.Passes(), 0u) << "the fake leaves the archive's queue empty";
    }
    StreamedRace race({.constants = c.set, .course_index = c.course});
    race.Run();
    const auto requests = race.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0][0], kCourses[c.course].mesh_id);
    EXPECT_EQ(requests[0][2], kMeshLoaded);
    EXPECT_EQ(requests[0][3], kMeshRecord);
    EXPECT_EQ(requests[1][0], kCourses[c.course].route_id);
    EXPECT_EQ(requests[1][2], kRouteLoaded);
    EXPECT_EQ(requests[1][3], kRouteRecord);
    std::vector<uint32_t> parts{requests[2][0], requests[3][0]};
    std::sort(parts.begin(), parts.end());
    std::vector<uint32_t> expected{static_cast<uint32_t>(race.scenery_.course.second_part),
                                   static_cast<uint32_t>(race.scenery_.course.first_part)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(requests, fake_requests) << "the same requests, into the same buffers";
    EXPECT_GE(race.disk_.Passes(), 1u);
    EXPECT_EQ(race.W(ar::kQueue + ar::kListCount), 0u);

    EXPECT_EQ(race.W(kMeshRecord + kFileState), 2u);
    EXPECT_EQ(race.W(kRouteRecord + kFileState), 2u);
    // The route's section table relocated against its buffer.
    const uint32_t route = race.W(kRouteRecord);
    EXPECT_EQ(race.W(route + 12), route + guest::load_be<uint32_t>(RouteOf(c.course).bytes.data(), 12));
    // The mesh, unpacked from its chunk run: the file as built, with its
    // section table's offset and entries relocated against its buffer.
    const uint32_t mesh = race.W(kMeshRecord + kMeshFile);
    std::vector<uint8_t> relocated = MeshOf(c.course).bytes;
    const auto relocate = [&](uint32_t at) {
        guest::store_be<uint32_t>(relocated.data(), at, mesh + guest::load_be<uint32_t>(relocated.data(), at));
    };
    const uint32_t table = guest::load_be<uint32_t>(relocated.data(), 4);
    for (uint32_t k = 0; k < guest::load_be<uint32_t>(relocated.data(), 0); ++k) relocate(table + 4 * k);
    relocate(4);
    EXPECT_TRUE(BytesAt(race, mesh, static_cast<uint32_t>(relocated.size())) == relocated);
    const uint32_t scenery = race.W(rt::kScenery);
    ASSERT_NE(scenery, 0u) << "the scene made the course scenery";
    EXPECT_EQ(race.world_.Call(&sub_820F1F68, {scenery}).r3, 1u) << "the scenery is loaded";
    EXPECT_EQ(race.StatesOf("race start"), (std::vector<uint32_t>{0, 1, kLoadingState}));

    const Loaded streamed = LoadedOf(race);
    EXPECT_EQ(streamed.records, at_once.records);
    ASSERT_EQ(streamed.buffers.size(), at_once.buffers.size());
    for (size_t n = 0; n < streamed.buffers.size(); ++n)
        EXPECT_TRUE(streamed.buffers[n] == at_once.buffers[n]) << "request " << n << " as the at-once fake leaves it";
}

INSTANTIATE_TEST_SUITE_P(
    Courses, StreamedCourseLoad,
    testing::Values(CourseCase{ConstantSet::kPlausible, 0}, CourseCase{ConstantSet::kPlausible, 1},
                    CourseCase{ConstantSet::kPlausible, 2}, CourseCase{ConstantSet::kScrambled, 0},
                    CourseCase{ConstantSet::kScrambled, 1}, CourseCase{ConstantSet::kScrambled, 2}),
    [](const testing::TestParamInfo<CourseCase>& info) {
        return fmt::format("{}Course{}", info.param.set == ConstantSet::kPlausible ? "Plausible" : "Scrambled",
                           info.param.course);
    });

// The guest memory a run writes: the title's data and globals, the heap the
// archive's tables, buffers and the course files come from, the race mode's
// heap and both threads' stacks.
struct Region {
    uint32_t at, size;
    const char* name;
};

std::vector<Region> RegionsOf(const StreamedRace& race) {
    return {{0x82000000u, 0x00A00000u, "title data"},
            {race.heap_.RangeBase(), 0x03000000u, "native heap"},
            {test_support::race_world::kModeHeap, 0x01000000u, "race mode heap"},
            {test_support::race_world::kResult, 0x00100000u, "race world records"},
            {test_support::kStackTop - test_support::kStackSize, test_support::kStackSize, "test stack"},
            {course::CourseDiskArchive::kStreamStack - 0xFF00u, 0x10000u, "streaming stack"}};
}

// A region's bytes, less the archive semaphores' event and critical section
// words: host objects' handles, which count on from one run to the next (the
// semaphores' counts are compared).
std::vector<uint8_t> SnapshotOf(const StreamedRace& race, const Region& region) {
    std::vector<uint8_t> bytes = BytesAt(race, region.at, region.size);
    for (const uint32_t semaphore : {ar::kLock, ar::kInFlight, ar::kWork, ar::kHoldSemaphore}) {
        if (semaphore < region.at || semaphore + engine_sync::semaphore::kCount > region.at + region.size) continue;
        std::fill_n(bytes.begin() + (semaphore - region.at), engine_sync::semaphore::kCount, uint8_t{0});
    }
    return bytes;
}

// Run twice, with the thread's passes as they fall, the race leaves the same
// bytes in every region it writes, a few ticks into its loading state too.
TEST(StreamedCourseRuns, TheSameRunTwiceLeavesTheSameGuestMemory) {
    std::vector<std::vector<uint8_t>> first;
    std::vector<Region> regions;
    uint32_t first_passes = 0;
    {
        StreamedRace race({.constants = ConstantSet::kScrambled, .course_index = 2});
        race.Run(6);
        regions = RegionsOf(race);
        ASSERT_NE(regions[1].at, 0u) << "the heap handed out blocks";
        for (const Region& r : regions) first.push_back(SnapshotOf(race, r));
        first_passes = race.disk_.Passes();
    }
    StreamedRace race({.constants = ConstantSet::kScrambled, .course_index = 2});
    race.Run(6);
    EXPECT_EQ(race.disk_.Passes(), first_passes);
    ASSERT_EQ(race.heap_.RangeBase(), regions[1].at);
    for (size_t n = 0; n < regions.size(); ++n) {
        const std::vector<uint8_t> second = SnapshotOf(race, regions[n]);
        const auto apart = std::mismatch(first[n].begin(), first[n].end(), second.begin());
        EXPECT_TRUE(apart.first == first[n].end())
            << regions[n].name << " differs at "
            << fmt::format("{:08X}", regions[n].at + static_cast<uint32_t>(apart.first - first[n].begin()));
    }
}

// A course file read by the real archive into a buffer that ends at the top
// of guest memory lands whole, its completion called there.
TEST(StreamedCourseRuns, ARouteReadIntoTheTopOfGuestMemoryLandsWhole) {
    StreamedRace race({.constants = ConstantSet::kPlausible, .course_index = 0});
    const course::CourseFile route = RouteOf(1);
    const uint32_t at = static_cast<uint32_t>(0x100000000ull - route.size());
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kCourses[1].route_id;
    sub_820A0678(ctx, race.world_.base());
    ASSERT_EQ(static_cast<uint32_t>(ctx.r3), route.size());
    ctx = test_support::MakeContext();
    ctx.r3 = kCourses[1].route_id;
    ctx.r4 = at;
    ctx.r5 = 0;
    ctx.r6 = 0;
    sub_8209DE48(ctx, race.world_.base());
    race.disk_.Serve();
    EXPECT_TRUE(BytesAt(race, at, route.size()) == route.bytes);
    EXPECT_EQ(race.W(ar::kQueue + ar::kListCount), 0u);
}

// ---- damaged archives ----

struct DamageCase {
    const char* name;
    // Changes the files; `disk` lays the resources out.
    void (*damage)(course::ArchiveFiles& files, const course::CourseDiskArchive& disk);
    const char* line;  // a line the log must hold, {0} the route's id, {1} the mesh's
    // The line with which the course load refuses the file and ends the
    // title, or none where the race goes on.
    const char* refusal = nullptr;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The case's course is course 1.
void CutInsideTheRoute(course::ArchiveFiles& files, const course::CourseDiskArchive& disk) {
    const auto where = disk.Where(kCourses[1].route_id);
    files.archive1.resize(where.offset + where.stored / 2);
}
void RoutePastTheEnd(course::ArchiveFiles& files, const course::CourseDiskArchive& disk) {
    // The route's index entry names a sector past the end of the archive.
    const size_t entry = (kCourses[1].route_id + 1) * ar::kEntrySize;
    const uint32_t sector = static_cast<uint32_t>(files.archive1.size() / ar::kSector) + 4;
    for (int i = 0; i < 4; ++i) files.index1[entry + i] = static_cast<uint8_t>(sector >> (24 - 8 * i));
    (void)disk;
}
uint32_t BigWordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}
void MeshChunkScrambled(course::ArchiveFiles& files, const course::CourseDiskArchive& disk) {
    // The packed bytes of the mesh run's first compressed chunk after its
    // first one (whose bytes hold the header and its section count); each
    // chunk is {u32 unpacked size, u32 stored size, the stored bytes}.
    const auto where = disk.Where(kCourses[1].mesh_id);
    const size_t end = where.offset + where.stored;
    size_t at = where.offset + ar::kChunkRunStart;
    at += 8 + BigWordAt(files.archive1, at + 4);
    for (; at + 8 <= end && BigWordAt(files.archive1, at) != 0; at += 8 + BigWordAt(files.archive1, at + 4)) {
        const uint32_t size = BigWordAt(files.archive1, at), stored = BigWordAt(files.archive1, at + 4);
        if (stored >= size) continue;  // a stored chunk: copied, not unpacked
        for (uint32_t i = 2; i < stored; ++i) files.archive1[at + 8 + i] ^= 0xA7;
        return;
    }
    ADD_FAILURE() << "the mesh's run has no compressed chunk after its first";
}

class DamagedArchive : public testing::TestWithParam<DamageCase> {};

// The log's lines, written to the terminal when the title ends, for a death
// test that looks for them there.
test_support::LogFileCapture* g_capture = nullptr;
[[noreturn]] void EndWithTheLog(int exit_code) {
    if (g_capture != nullptr) std::fputs(g_capture->Text().c_str(), stderr);
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

// The text as a regular expression that matches it alone.
std::string Literally(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::strchr("()[]{}.*+?^$|\\", c) != nullptr) out += '\\';
        out += c;
    }
    return out;
}

// A damaged archive is reported on the log and nothing crashes: every
// request completes and the race goes on to its ticks, or the course load
// refuses the file it got and ends the title with its line and exit code 1.
TEST_P(DamagedArchive, LeavesItsLineOnTheLogAndTheRaceGoesOnOrEndsWithItsRefusal) {
    const DamageCase& c = GetParam();
    const std::string line = fmt::format(fmt::runtime(c.line), kCourses[1].route_id, kCourses[1].mesh_id);
    const StreamedRaceOptions options{.constants = ConstantSet::kPlausible, .course_index = 1, .damage = c.damage};
    if (c.refusal != nullptr) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const std::string refusal = fmt::format(fmt::runtime(c.refusal), kCourses[1].route_id, kCourses[1].mesh_id);
        EXPECT_EXIT(
            {
                test_support::LogFileCapture log;
                g_capture = &log;
                base::SetTitleEndHandler(&EndWithTheLog);
                StreamedRace race(options);
                race.Run(2);
            },
            testing::ExitedWithCode(1), Literally(line) + ".*" + Literally(refusal));
        return;
    }
    test_support::LogFileCapture log;
    StreamedRace race(options);
    race.Run(2);
    const std::string text = log.Text();
    EXPECT_NE(text.find(line), std::string::npos) << "no \"" << line << "\" in:\n" << text;
    EXPECT_EQ(race.Requests().size(), 4u);
    EXPECT_EQ(race.W(ar::kQueue + ar::kListCount), 0u) << "every request completed";
    EXPECT_EQ(race.W(kMeshRecord + kFileState), 2u);
    EXPECT_EQ(race.W(kRouteRecord + kFileState), 2u);
    EXPECT_EQ(race.world_.State(rt::kRaceStart), kLoadingState);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedArchive,
    testing::Values(
        DamageCase{"ArchiveCutInsideTheRoute", CutInsideTheRoute,
                   "archive streaming: BUILD.DAT ends inside id {0}: "},
        DamageCase{"RouteEntryPastTheEndOfTheArchive", RoutePastTheEnd,
                   "archive streaming: BUILD.DAT ends inside id {0}: 0 of its ",
                   "course 1: the route file (resource {0}) is refused: "},
        DamageCase{"MeshChunkScrambled", MeshChunkScrambled, "archive chunks: a chunk of "}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// An index file that ends before the course files' entries ends the start-up
// with its line (the title's disc error), before any request.
TEST(DamagedArchiveIndex, AnIndexCutShortEndsTheStartUpWithItsLine) {
    test_support::LogFileCapture log;
    test_support::TitleEndCatcher catcher;
    const uint32_t kept = (kCourses[0].mesh_id - 8) * ar::kEntrySize;
    int exit_code = 0;
    try {
        StreamedRace race({.constants = ConstantSet::kPlausible,
                           .course_index = 1,
                           .damage = [&](course::ArchiveFiles& files, const course::CourseDiskArchive&) {
                               files.index1.resize(kept);
                           }});
        ADD_FAILURE() << "the start-up went on";
    } catch (const test_support::TitleEnded& ended) {
        exit_code = ended.exit_code;
    }
    EXPECT_EQ(exit_code, 1);
    const uint32_t size = (kCourses[2].route_id + 2) * ar::kEntrySize;
    const std::string line =
        fmt::format("archive streaming: the index \"game:\\course_index_1.bin\" holds {} of its {} bytes", kept, size);
    EXPECT_NE(log.Text().find(line), std::string::npos) << "no \"" << line << "\" in:\n" << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace whole_race_stream
