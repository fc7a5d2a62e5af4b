// The mesh file's completion in both forms: the relocation of the header's
// table word and of each section entry, the state 2, the checks that refuse a
// file whose counts, offsets or indices leave the buffer (before anything is
// written, ending the title with a line naming the course, the resource and
// the check), the lines of a mesh without sections and of links out of
// range, and a completion that no load noted.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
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
