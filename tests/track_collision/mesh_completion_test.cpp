// The mesh file's completion in both forms: the relocation of the header's
// table word and of each section entry, the state 2, the checks that refuse a
// file whose counts, offsets or indices leave the buffer (before anything is
// written, ending the title with a line naming the course, the resource and
// the check), the lines of a mesh without sections and of links out of
// range, and a completion that no load noted.
#include <gtest/gtest.h>

#include "course_fixture.h"
#include "small_mesh.h"
#include "support/mesh_load.h"
#include "track_collision/course_reads.h"

namespace track_collision_test {
namespace {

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

// Each header word, count, offset and index of the small file set in turn to
// each hostile value: refused or answered alike in both forms, and nothing
// written outside the file's buffer and the record.
TEST_F(MeshCompletion, HostileFieldsAreRefusedOrAnsweredAndNeverWriteOutsideTheBuffer) {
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
            FormRun native;
            const bool was_refused = RunBoth(file, &native);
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
            }
        }
    }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(accepted, 0u);
}

}  // namespace
}  // namespace track_collision_test
