// The mesh file's completion in both forms: the relocation of the header's
// table word and of each section entry, the state 2, the checks that refuse a
// file whose counts, offsets or indices leave the buffer (before anything is
// written, ending the title with a line naming the course, the resource and
// the check), a table naming a section twice, sections sharing their arrays
// past the file's size, slices whose runs of polygons and walls overlap, the
// lines of a mesh without sections and of links out of range, and a
// completion that no load noted.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "small_mesh.h"
#include "support/course_files.h"
#include "support/mesh_load.h"
#include "guest/fp_mode.h"
#include "support/physics_fixture.h"
#include "track_collision/course_reads.h"
#include "track_collision/ground_height.h"
#include "track_collision/mesh_lookups.h"
#include "track_collision/polygon_search.h"

extern "C" {
void __imp__sub_820F6A08(PPCContext&, uint8_t*);
void __imp__sub_820F6BE8(PPCContext&, uint8_t*);
void __imp__sub_820F7D70(PPCContext&, uint8_t*);
void __imp__sub_820F72F8(PPCContext&, uint8_t*);
void __imp__sub_820F7818(PPCContext&, uint8_t*);
void __imp__sub_820F7AA0(PPCContext&, uint8_t*);
}

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::course::CourseFile;
using test_support::course::Form;
using test_support::course::kMeshBuffer;
using test_support::course::LoadMesh;

constexpr uint32_t kCanary = 0xC3C3C3C3u;
constexpr uint32_t kCanaryBytes = 0x1000u;

struct FormRun {
    GuestImage image;
    bool refused = false;
};

class MeshCompletion : public CourseTest {
protected:
    MeshCompletion() {
        // Canaries around the buffer and the record, which no completion may
        // touch.
        for (uint32_t a = kMeshBuffer - kCanaryBytes; a < kMeshBuffer + 0x10000u; a += 4) image_.Write(a, kCanary);
        for (uint32_t a = kMeshRecord - 64; a < kMeshRecord + 64; a += 4) image_.Write(a, kCanary);
        image_.Write<uint32_t>(kMeshRecord + 0, 0x40A00000u);  // a scratch block the completion leaves alone
    }

    FormRun Run(const CourseFile& file, Form form) const {
        FormRun run{image_.Clone()};
        track_collision::ForgetCourseReads();
        try {
            LoadMesh(run.image, file, form);
        } catch (const TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
            run.refused = true;
        }
        return run;
    }

    // Both forms over the file: the same outcome and the same bytes.
    bool RunBoth(const CourseFile& file, FormRun* native_out = nullptr) const {
        FormRun translated = Run(file, Form::kTranslated);
        FormRun native = Run(file, Form::kNative);
        EXPECT_EQ(translated.refused, native.refused);
        for (const auto& difference : ChangedOutside(translated.image, native.image, {}))
            ADD_FAILURE() << "the forms differ at " << difference;
        const bool refused = native.refused;
        if (native_out) *native_out = std::move(native);
        return refused;
    }
};

// The small mesh: its table word and both entries relocated, state 2, and
// nothing else of the image written but the bytes the load itself put there.
TEST_F(MeshCompletion, RelocatesTheTableWordAndEachSectionEntryAndSetsTheStateInBothForms) {
    const SmallMesh mesh = BuildSmallMesh();
    FormRun native;
    ASSERT_FALSE(RunBoth(mesh.file, &native));
    const GuestImage& after = native.image;
    EXPECT_EQ(after.Read<uint32_t>(kMeshBuffer + 4), kMeshBuffer + 8);
    EXPECT_EQ(after.Read<uint32_t>(kMeshBuffer + 8), kMeshBuffer + mesh.sections[0]);
    EXPECT_EQ(after.Read<uint32_t>(kMeshBuffer + 12), kMeshBuffer + mesh.sections[1]);
    EXPECT_EQ(after.Read<uint32_t>(kMeshRecord + 0), 0x40A00000u);
    EXPECT_EQ(after.Read<uint32_t>(kMeshRecord + 4), kMeshBuffer);
    EXPECT_EQ(after.Read<uint32_t>(kMeshRecord + 8), 2u);
    // Against the image as the load left it before the completion.
    GuestImage loaded = image_.Clone();
    loaded.WriteBytes(kMeshBuffer, mesh.file.bytes);
    loaded.Write<uint32_t>(kMeshRecord + 4, kMeshBuffer);
    loaded.Write<uint32_t>(kMeshRecord + 8, 1);
    for (const auto& change :
         ChangedOutside(loaded, after, {{kMeshBuffer + 4, 12}, {kMeshRecord + 8, 4}, {test_support::kStackTop - 0x10000, 0x10000}}))
        ADD_FAILURE() << change;
}

// Builder meshes of 0, 1 and 40 sections: word for word the same in both
// forms, every entry relocated.
TEST_F(MeshCompletion, BuilderMeshesOfNoneOneAndFortySectionsCompleteAlike) {
    for (int sections : {0, 1, 40}) {
        SCOPED_TRACE(sections);
        const CourseFile file = test_support::course::FlatMeshChain(sections, 3).Build();
        FormRun native;
        ASSERT_FALSE(RunBoth(file, &native));
        const uint32_t table = native.image.Read<uint32_t>(kMeshBuffer + 4);
        EXPECT_EQ(table, kMeshBuffer + guest::load_be<uint32_t>(file.bytes.data(), 4));
        for (int i = 0; i < sections; ++i) {
            EXPECT_EQ(native.image.Read<uint32_t>(table + 4 * i),
                      kMeshBuffer + guest::load_be<uint32_t>(file.bytes.data(), table - kMeshBuffer + 4 * i));
        }
        EXPECT_EQ(native.image.Read<uint32_t>(kMeshRecord + 8), 2u);
    }
}

// A mesh of no sections: the table word is still relocated and the state set,
// with one error line.
TEST_F(MeshCompletion, AcceptsAMeshOfNoSectionsWithItsLine) {
    CourseFile file;
    file.bytes = {0, 0, 0, 0, 0, 0, 0, 8};
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(static_cast<int>(form));
        const FormRun run = Run(file, form);
        ASSERT_FALSE(run.refused);
        EXPECT_EQ(run.image.Read<uint32_t>(kMeshBuffer + 4), kMeshBuffer + 8);
        EXPECT_EQ(run.image.Read<uint32_t>(kMeshRecord + 8), 2u);
    }
    EXPECT_EQ(LogCount("course mesh has no sections"), 2u);
}

// A completion for which no load noted a read (one the archive called twice,
// say): one error line, the record and the file left as they are.
TEST_F(MeshCompletion, WithoutANotedReadLeavesTheRecordAloneWithALine) {
    const SmallMesh mesh = BuildSmallMesh();
    image_.WriteBytes(kMeshBuffer, mesh.file.bytes);
    image_.Write<uint32_t>(kMeshRecord + 4, kMeshBuffer);
    image_.Write<uint32_t>(kMeshRecord + 8, 1);
    for (bool native : {false, true}) {
        ScopedSwitch form{FLAGS_native_collision_world_storage_(), native};
        GuestImage copy = image_.Clone();
        PPCContext ctx = MakeContext();
        ctx.r6 = kMeshRecord;
        ctx.r3 = 0x1234u;
        sub_820F69B0(ctx, copy.base());
        EXPECT_EQ(ctx.r3, 0x1234u);
        for (const auto& change : ChangedOutside(image_, copy, {{test_support::kStackTop - 0x10000, 0x10000}}))
            ADD_FAILURE() << change;
    }
    EXPECT_EQ(LogCount("TrackMesh::OnLoaded: no read is outstanding for the record 0x826C5B1C"), 2u);
}

// Links that lead to a section or a slice the file does not have are counted
// and logged once; the file is accepted.
TEST_F(MeshCompletion, CountsLinksOutOfRangeAndLogsThemOnce) {
    SmallMesh mesh = BuildSmallMesh();
    guest::store_be<uint16_t>(mesh.file.bytes.data(), mesh.sections[0] + 6, 2);       // section 2 of 2
    guest::store_be<uint16_t>(mesh.file.bytes.data(), mesh.sections[1] + 8, 1);       // slice 1 of 1
    guest::store_be<uint16_t>(mesh.file.bytes.data(), mesh.sections[1] + 4 + 6, 0);   // link 1 from slice 0 ...
    guest::store_be<uint16_t>(mesh.file.bytes.data(), mesh.sections[1] + 4 + 8, 0xFFFF);  // ... to section -1
    const FormRun run = Run(mesh.file, Form::kNative);
    ASSERT_FALSE(run.refused);
    EXPECT_EQ(LogCount("course mesh has 3 links out of range (taken as no link)"), 1u);
}

// The line of a refused file names the course being loaded, the resource
// and the first failed check.
TEST_F(MeshCompletion, ARefusalEndsTheTitleWithOneLineNamingTheCourseTheResourceAndTheCheck) {
    SmallMesh mesh = BuildSmallMesh();
    guest::store_be<uint32_t>(mesh.file.bytes.data(), 0, 0x7FFFFFFFu);
    track_collision::NoteLoadingCourse(7);
    for (Form form : {Form::kTranslated, Form::kNative}) EXPECT_TRUE(Run(mesh.file, form).refused);
    EXPECT_EQ(LogCount("course 7: the mesh file (resource 41445) is refused: the section table of 2147483647 "
                       "entries at 8 ends past the file's 480 bytes"),
              2u)
        << Log();
}

// Records of a section laid over the section table, which the relocation
// rewrites: a file that looks sound before it is relocated but not after (a
// slice's polygon count or a polygon's vertex becomes the buffer's high half).
// The table is moved past the sections, and section 0's slices, polygons or
// walls moved onto it, the record's bytes outside the table kept.
struct OverTable {
    const char* name;
    uint32_t array_word;   // the section header's offset word of the array moved
    uint32_t record_size;
    uint32_t records;      // how many records the array holds
    uint32_t lead;         // bytes of the first record before the table
    const char* line;
};

const OverTable kOverTable[] = {
    {"Slice", test_support::course::mesh_file::kSlices, 28, 1, 0, "section 0 slice 0 overlaps the section table"},
    {"Polygon", test_support::course::mesh_file::kPolygons, 12, 2, 4,
     "section 0 slice 0 polygon 0 overlaps the section table"},
    {"Wall", test_support::course::mesh_file::kWalls, 8, 1, 4, "section 0 slice 0 wall 0 overlaps the section table"},
};

TEST_F(MeshCompletion, RefusesASliceAPolygonOrAWallLyingOnTheSectionTable) {
    namespace mf = test_support::course::mesh_file;
    for (const OverTable& c : kOverTable) {
        SCOPED_TRACE(c.name);
        test_support::course::MeshBuilder builder = test_support::course::FlatMeshChain(2, 1);
        builder.sections[0].walls = {{.vertex = {0, 1}}};
        builder.sections[0].slices[0].wall_total = 1;
        test_support::course::MeshLayout layout;
        CourseFile file = builder.Build(&layout);
        std::vector<uint8_t>& b = file.bytes;
        const uint32_t section = layout.sections[0];
        const uint32_t array = section + guest::load_be<uint32_t>(b.data(), section + c.array_word);
        const std::vector<uint8_t> records(b.begin() + array, b.begin() + array + c.record_size * c.records);
        const std::vector<uint8_t> table(b.begin() + layout.table, b.begin() + layout.table + 8);
        const uint32_t moved = file.size();
        const uint32_t new_table = moved + c.lead;
        b.insert(b.end(), records.begin(), records.begin() + c.lead);
        b.insert(b.end(), table.begin(), table.end());
        if (records.size() > c.lead + 8) b.insert(b.end(), records.begin() + c.lead + 8, records.end());
        while (b.size() % 4 != 0) b.push_back(0);
        guest::store_be<uint32_t>(b.data(), mf::kSectionTable, new_table);
        guest::store_be<uint32_t>(b.data(), section + c.array_word, moved - section);
        for (Form form : {Form::kTranslated, Form::kNative}) EXPECT_TRUE(Run(file, form).refused);
        EXPECT_EQ(LogCount(c.line), 2u) << Log();
    }
}

// A mesh file laid out by hand whose section headers all name one set of
// arrays (each header holds the arrays' offsets less its own): four points,
// vertices and colours, the slices with their polygon and wall runs, the
// polygons and the walls. The table's entries name the headers, entry k
// header `entries[k]` (by default one header per entry). A bad polygon's or
// wall's vertex 1 lies past the file.
struct SharedArrays {
    uint32_t headers = 1;
    std::vector<uint32_t> entries;  // empty: entry k names header k
    struct Runs {
        uint16_t first_polygon, polygon_count, wall_first, wall_total;
    };
    std::vector<Runs> slices;
    uint32_t polygons = 0, walls = 0;
    int bad_polygon = -1, bad_wall = -1;
};

struct SharedFile {
    CourseFile file;
    std::vector<uint32_t> headers;  // each header's offset
};

SharedFile BuildShared(const SharedArrays& l) {
    namespace mf = test_support::course::mesh_file;
    std::vector<uint32_t> entries = l.entries;
    if (entries.empty())
        for (uint32_t k = 0; k < l.headers; ++k) entries.push_back(k);
    const auto n = static_cast<uint32_t>(entries.size());
    const uint32_t first_header = 8 + 4 * n;
    const uint32_t points = first_header + mf::kSectionSize * l.headers;
    const uint32_t vertices = points + 4 * mf::kPointSize;
    const uint32_t colours = vertices + 4 * mf::kVertexSize;
    const uint32_t slices = colours + 4 * mf::kColourSize;
    const uint32_t polygons = slices + mf::kSliceSize * static_cast<uint32_t>(l.slices.size());
    const uint32_t walls = polygons + mf::kPolygonSize * l.polygons;
    SharedFile out;
    std::vector<uint8_t>& b = out.file.bytes;
    b.assign(walls + mf::kWallSize * l.walls, 0);
    auto u32 = [&](uint32_t at, uint32_t v) { guest::store_be<uint32_t>(b.data(), at, v); };
    auto u16 = [&](uint32_t at, uint32_t v) { guest::store_be<uint16_t>(b.data(), at, static_cast<uint16_t>(v)); };
    u32(0, n);
    u32(4, 8);
    for (uint32_t k = 0; k < l.headers; ++k) out.headers.push_back(first_header + mf::kSectionSize * k);
    for (uint32_t k = 0; k < n; ++k) u32(8 + 4 * k, out.headers[entries[k]]);
    for (const uint32_t h : out.headers) {
        EXPECT_LT(points - h, 0x10000u) << "the points' offset is a u16";
        u16(h + mf::kSliceCount, static_cast<uint32_t>(l.slices.size()));
        u16(h + mf::kPoints, points - h);
        for (uint32_t k = 0; k < 6; ++k) u16(h + mf::kLinks + mf::kLinkSize * k, 0xFFFF);
        u32(h + mf::kVertices, vertices - h);
        u32(h + mf::kColours, colours - h);
        u32(h + mf::kSlices, slices - h);
        u32(h + mf::kPolygons, polygons - h);
        u32(h + mf::kWalls, walls - h);
    }
    for (size_t j = 0; j < l.slices.size(); ++j) {
        const uint32_t slice = slices + mf::kSliceSize * static_cast<uint32_t>(j);
        u16(slice + 0, l.slices[j].polygon_count);
        u16(slice + 2, l.slices[j].first_polygon);
        u16(slice + 4, l.slices[j].wall_total);
        u16(slice + 6, l.slices[j].wall_first);
        for (uint32_t k = 0; k < 4; ++k) u16(slice + 12 + 2 * k, k);
    }
    for (uint32_t p = 0; p < l.polygons; ++p) {
        const uint32_t polygon = polygons + mf::kPolygonSize * p;
        for (uint32_t k = 0; k < 4; ++k) u16(polygon + 2 * k, k < 3 ? k : 0xFFFF);
        if (static_cast<int>(p) == l.bad_polygon) u16(polygon + 2, 0x7FFF);
    }
    for (uint32_t w = 0; w < l.walls; ++w) {
        u16(walls + mf::kWallSize * w + 0, 0);
        u16(walls + mf::kWallSize * w + 2, static_cast<int>(w) == l.bad_wall ? 0x7FFF : 1);
    }
    return out;
}

// A table naming a section twice is refused at its first repeat in table
// order, before any slice is checked: the file of 250,000 entries naming one
// section (1 MB, whose sections' checks each once cost seconds), a repeat of
// the first entry, and two entries repeated in turn.
TEST_F(MeshCompletion, RefusesATableNamingASectionTwice) {
    const struct {
        const char* name;
        SharedArrays layout;
        uint32_t line_entry, line_header, line_earlier;
    } cases[] = {
        {"OneSectionNamed250000Times", {.headers = 1, .entries = std::vector<uint32_t>(250000, 0),
                                        .slices = {{0, 1, 0, 1}}, .polygons = 1, .walls = 1}, 1, 0, 0},
        {"TheFirstRepeated", {.headers = 3, .entries = {0, 1, 2, 0}, .slices = {{0, 1, 0, 0}}, .polygons = 1}, 3, 0, 0},
        {"TwoRepeatsTheFirstInTableOrder",
         {.headers = 2, .entries = {0, 1, 1, 0}, .slices = {{0, 1, 0, 0}}, .polygons = 1}, 2, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedFile shared = BuildShared(c.layout);
        EXPECT_TRUE(RunBoth(shared.file));
        const std::string line = "section " + std::to_string(c.line_entry) + " at " +
                                 std::to_string(shared.headers[c.line_header]) + " is section " +
                                 std::to_string(c.line_earlier) + " again";
        EXPECT_EQ(LogCount(line), 2u) << line << "\n" << Log();
    }
}

// Sections whose headers name one set of arrays have those records checked
// once for each section: the records the sections name, each section's
// counted once, are held to the file's size. Past it the file is refused at
// the section that goes over; two sections sharing a few records stay below
// it and are accepted.
TEST_F(MeshCompletion, SectionsSharingTheirArraysAreHeldToTheFilesSize) {
    namespace mf = test_support::course::mesh_file;
    const std::vector<SharedArrays::Runs> slices(100, SharedArrays::Runs{0, 100, 0, 10});
    const SharedFile many = BuildShared({.headers = 500, .slices = slices, .polygons = 100, .walls = 10});
    const uint32_t per_section = mf::kSectionSize + 100 * mf::kSliceSize + 100 * mf::kPolygonSize + 10 * mf::kWallSize;
    const uint32_t over = many.file.size() / per_section;
    ASSERT_LT(over, 500u);
    EXPECT_TRUE(RunBoth(many.file));
    const std::string line = "section " + std::to_string(over) +
                             " with the sections before it names more records than the file's " +
                             std::to_string(many.file.size()) + " bytes hold";
    EXPECT_EQ(LogCount(line), 2u) << line << "\n" << Log();

    const SharedFile two = BuildShared({.headers = 2, .slices = {{0, 2, 0, 1}}, .polygons = 2, .walls = 1});
    EXPECT_FALSE(RunBoth(two.file)) << Log();
}

// Slices of one section whose polygon and wall runs overlap: each record is
// checked once, and a bad record is found wherever it lies against the runs
// checked before it (past an overlap, or before a run an earlier slice
// checked). A section of 4,000 slices each naming the same 4,000 polygons
// and 1,000 walls is accepted.
TEST_F(MeshCompletion, OverlappingRunsOfSlicesHaveEachRecordChecked) {
    using Runs = SharedArrays::Runs;
    const struct {
        const char* name;
        SharedArrays layout;
        const char* line;  // nullptr: accepted
    } cases[] = {
        {"OverlappingRuns", {.slices = {{0, 4, 0, 2}, {2, 4, 1, 3}, {1, 2, 0, 1}, {0, 6, 0, 4}}, .polygons = 6, .walls = 4},
         nullptr},
        {"ABadPolygonPastAnOverlap", {.slices = {{0, 3, 0, 0}, {1, 4, 0, 0}}, .polygons = 5, .bad_polygon = 4},
         "section 0 polygon 4 vertex 32767 (or its colour) lies past the file"},
        {"ABadPolygonBeforeAnEarlierRun", {.slices = {{2, 2, 0, 0}, {0, 4, 0, 0}}, .polygons = 4, .bad_polygon = 0},
         "section 0 polygon 0 vertex 32767 (or its colour) lies past the file"},
        {"ABadPolygonBetweenTwoEarlierRuns",
         {.slices = {{0, 2, 0, 0}, {3, 2, 0, 0}, {0, 5, 0, 0}}, .polygons = 5, .bad_polygon = 2},
         "section 0 polygon 2 vertex 32767 (or its colour) lies past the file"},
        {"ABadWallPastAnOverlap", {.slices = {{0, 0, 0, 2}, {0, 0, 1, 3}}, .walls = 4, .bad_wall = 3},
         "section 0 wall 3 vertex 32767 lies past the file"},
        {"ABadWallBeforeAnEarlierRun", {.slices = {{0, 0, 1, 1}, {0, 0, 0, 2}}, .walls = 2, .bad_wall = 0},
         "section 0 wall 0 vertex 32767 lies past the file"},
        {"FourThousandSlicesOnOneRun",
         {.slices = std::vector<Runs>(4000, Runs{0, 4000, 0, 1000}), .polygons = 4000, .walls = 1000}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedFile shared = BuildShared(c.layout);
        EXPECT_EQ(RunBoth(shared.file), c.line != nullptr) << Log();
        if (c.line) {
            EXPECT_EQ(LogCount(c.line), 2u) << Log();
        }
    }
}

// Where the query script keeps its points, cell and out-words.
constexpr uint32_t kQueries = 0x44000000u;
constexpr uint32_t kQueriesBytes = 0x100u;
constexpr uint32_t kQueryPoint = kQueries + 0x00;
constexpr uint32_t kGroundPoint = kQueries + 0x10;  // the ground height moves its point: a copy per call
constexpr uint32_t kQueryCell = kQueries + 0x20;
constexpr uint32_t kSectionWord = kQueries + 0x30;
constexpr uint32_t kPolygonWord = kQueries + 0x34;
constexpr uint32_t kColourOut = kQueries + 0x40;
constexpr uint32_t kNormalOut = kQueries + 0x50;
constexpr uint32_t kQueryR1 = test_support::kStackTop - 0x400u;

// Points and the cells they are searched from: over each section of the small
// mesh from its own cell, over section 1 from section 0's (its link), off the
// mesh, and from cells of no section.
struct QueryPlace {
    float x, y, z;
    int16_t section, slice;
};
constexpr QueryPlace kQueryPlaces[] = {
    {2.0f, 1.5f, 2.0f, 0, 0}, {2.0f, 1.5f, 6.0f, 1, 0}, {1.0f, 0.5f, 6.5f, 0, 0},
    {9.0f, 1.0f, 9.0f, 0, 0}, {3.0f, 1.0f, 1.0f, -1, 0}, {3.0f, 1.0f, 5.0f, 2, -1},
};

void PutQueryPoint(const GuestImage& image, uint32_t at, const QueryPlace& place) {
    image.Write<float>(at + 0, place.x);
    image.Write<float>(at + 4, place.y);
    image.Write<float>(at + 8, place.z);
    image.Write<float>(at + 12, 1.0f);
}

void PutQueryCell(const GuestImage& image, int16_t section, int16_t slice) {
    image.Write<int16_t>(kQueryCell + 0, section);
    image.Write<int16_t>(kQueryCell + 2, slice);
}

// A fixed script of mesh queries over a completed mesh, each in the form
// given: the kind of each cell from -1 to past the counts, the slice search
// over each section with no hint, where each section lies against the point,
// the polygon test of each slice, and from each place the polygon search
// (translated in both scripts: it has no native of its own) and the ground
// height with its colour and normal. Answers every result, every out-word
// and each moved point's height.
std::vector<uint32_t> RunQueries(const GuestImage& image, Form form) {
    const bool native = form == Form::kNative;
    uint8_t* base = image.base();
    std::vector<uint32_t> answers;
    const auto translated = [&](PPCFunc* function, std::initializer_list<uint64_t> args) {
        PPCContext ctx = MakeContext(kQueryR1);
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
        size_t k = 0;
        for (uint64_t arg : args) *regs[k++] = arg;
        function(ctx, base);
        return static_cast<uint32_t>(ctx.r3);
    };
    const auto wide = [](int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); };
    const uint32_t file = image.Read<uint32_t>(kMeshRecord + 4);
    const uint32_t count = image.Read<uint32_t>(file);
    const uint32_t table = image.Read<uint32_t>(file + 4);
    const int sections = static_cast<int>(std::min<uint32_t>(count, 4));
    for (int section = -1; section <= sections; ++section) {
        for (int slice = -1; slice <= 1; ++slice) {
            PutQueryCell(image, static_cast<int16_t>(section), static_cast<int16_t>(slice));
            answers.push_back(native ? track_collision::TrackMeshSliceKind(base, kMeshRecord, kQueryCell)
                                     : translated(&__imp__sub_820F6A08, {kMeshRecord, kQueryCell}));
        }
    }
    PutQueryPoint(image, kQueryPoint, kQueryPlaces[0]);
    for (int i = 0; i < sections; ++i) {
        const uint32_t section = image.Read<uint32_t>(table + 4 * i);
        answers.push_back(native ? track_collision::TrackMeshFindSlice(base, section, -1, kQueryPoint)
                                 : translated(&__imp__sub_820F6BE8, {section, wide(-1), kQueryPoint}));
        answers.push_back(native ? track_collision::TrackMeshSectionOutcode(base, kQueryPoint, i, 0)
                                 : translated(&__imp__sub_820F7D70, {kMeshRecord, kQueryPoint, wide(i)}));
        const int16_t slices = image.Read<int16_t>(section);
        for (int j = 0; j < std::min<int>(slices, 2); ++j) {
            for (uint32_t skip : {0u, 1u}) {
                answers.push_back(native ? track_collision::TrackMeshTriangleInSlice(base, section, j, kQueryPoint, skip)
                                         : translated(&__imp__sub_820F72F8, {section, wide(j), kQueryPoint, skip}));
            }
        }
    }
    for (const QueryPlace& place : kQueryPlaces) {
        PutQueryPoint(image, kQueryPoint, place);
        PutQueryCell(image, place.section, place.slice);
        image.Write<uint32_t>(kSectionWord, kCanary);
        image.Write<uint32_t>(kPolygonWord, kCanary);
        answers.push_back(translated(&__imp__sub_820F7818, {kMeshRecord, kSectionWord, kPolygonWord, kQueryPoint, kQueryCell}));
        answers.push_back(image.Read<uint32_t>(kSectionWord));
        answers.push_back(image.Read<uint32_t>(kPolygonWord));

        PutQueryPoint(image, kGroundPoint, place);
        for (uint32_t k = 0; k < 16; k += 4) {
            image.Write<uint32_t>(kColourOut + k, kCanary);
            image.Write<uint32_t>(kNormalOut + k, kCanary);
        }
        PPCContext ctx = MakeContext(kQueryR1);
        ctx.r3 = kMeshRecord;
        ctx.r4 = kGroundPoint;
        ctx.r5 = kQueryCell;
        ctx.r6 = kColourOut;
        ctx.r7 = kNormalOut;
        if (native) {
            guest::ClearFlushMode(ctx);
            answers.push_back(static_cast<uint32_t>(track_collision::TrackMeshGroundHeight(
                base, kMeshRecord, kGroundPoint, kQueryCell, kColourOut, kNormalOut,
                kQueryR1 - track_collision::kGroundHeightFrame)));
        } else {
            __imp__sub_820F7AA0(ctx, base);
            answers.push_back(static_cast<uint32_t>(ctx.r3));
        }
        answers.push_back(image.Read<uint32_t>(kGroundPoint + 4));
        for (uint32_t k = 0; k < 16; k += 4) {
            answers.push_back(image.Read<uint32_t>(kColourOut + k));
            answers.push_back(image.Read<uint32_t>(kNormalOut + k));
        }
    }
    return answers;
}

// The image with every canary outside the file's buffer and the record's
// three words changed to another pattern: a query that reads one answers
// otherwise.
GuestImage WithOtherCanaries(const GuestImage& image, uint32_t size) {
    constexpr uint32_t kOtherCanary = 0x5A3C0FF0u;
    GuestImage copy = image.Clone();
    for (uint32_t a = kMeshBuffer - kCanaryBytes; a < kMeshBuffer + 0x10000u; a += 4) {
        if (a - kMeshBuffer >= size) copy.Write(a, kOtherCanary);
    }
    for (uint32_t a = kMeshRecord - 64; a < kMeshRecord + 64; a += 4) {
        if (a - kMeshRecord >= 12) copy.Write(a, kOtherCanary);
    }
    return copy;
}

// Each header word, count, offset and index of the small file set in turn to
// each hostile value: refused or answered alike in both forms, and nothing
// written outside the file's buffer and the record, by the completion or by
// the query script that follows an answered one.
TEST_F(MeshCompletion, HostileFieldsAreRefusedOrAnsweredAndNeverWriteOutsideTheBuffer) {
    // The plausible title words, so that the ground height searches.
    test_support::physics::WriteTitleConstants(image_, test_support::physics::ConstantSet::kPlausible);
    const SmallMesh mesh = BuildSmallMesh();
    const uint32_t size = mesh.file.size();
    const uint32_t values[] = {0, 0xFFFFFFFFu, 0x7FFF, 0xFFFF, size - 1, size, 0x7FFFFFFFu, 0xFFFFFFFFu};
    size_t refused = 0, accepted = 0;
    for (const MeshField& field : mesh.fields) {
        for (uint32_t value : values) {
            SCOPED_TRACE(field.name + " = " + std::to_string(value));
            CourseFile file = mesh.file;
            if (field.width == 4) {
                guest::store_be<uint32_t>(file.bytes.data(), field.offset, value);
            } else {
                guest::store_be<uint16_t>(file.bytes.data(), field.offset, static_cast<uint16_t>(value));
            }
            FormRun translated = Run(file, Form::kTranslated);
            FormRun native = Run(file, Form::kNative);
            EXPECT_EQ(translated.refused, native.refused);
            for (const auto& difference : ChangedOutside(translated.image, native.image, {}))
                ADD_FAILURE() << "the forms differ at " << difference;
            const bool was_refused = native.refused;
            (was_refused ? refused : accepted)++;
            GuestImage loaded = image_.Clone();
            loaded.WriteBytes(kMeshBuffer, file.bytes);
            loaded.Write<uint32_t>(kMeshRecord + 4, kMeshBuffer);
            loaded.Write<uint32_t>(kMeshRecord + 8, 1);
            for (const auto& change : ChangedOutside(loaded, native.image,
                                                     {{kMeshBuffer, size}, {kMeshRecord + 8, 4},
                                                      {test_support::kStackTop - 0x10000, 0x10000}}))
                ADD_FAILURE() << change;
            if (was_refused) {
                for (const auto& change : ChangedOutside(loaded, native.image, {{test_support::kStackTop - 0x10000, 0x10000}}))
                    ADD_FAILURE() << "a refused file changed " << change;
            } else {
                const GuestImage translated_other = WithOtherCanaries(translated.image, size);
                const GuestImage native_other = WithOtherCanaries(native.image, size);
                const std::vector<uint32_t> answers = RunQueries(translated.image, Form::kTranslated);
                EXPECT_EQ(RunQueries(native.image, Form::kNative), answers) << "the forms answer alike";
                EXPECT_EQ(RunQueries(translated_other, Form::kTranslated), answers) << "no read outside the buffer";
                EXPECT_EQ(RunQueries(native_other, Form::kNative), answers) << "no read outside the buffer";
                for (const auto& change : ChangedOutside(loaded, native.image,
                                                         {{kMeshBuffer, size}, {kMeshRecord + 8, 4}, {kQueries, kQueriesBytes},
                                                          {test_support::kStackTop - 0x10000, 0x10000}}))
                    ADD_FAILURE() << "the queries changed " << change;
            }
        }
    }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(accepted, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
