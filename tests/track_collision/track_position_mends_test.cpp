// What the track position does where the title read outside the course's
// files, in both forms: a cell whose section lies outside the mesh is
// searched from scratch, a slice outside its section holds nothing, and
// Init takes the cell of a route slice only for a route position inside the
// route. Words the title would have read lie in a canary image built to
// change the answer if read. Then the course files' state test of Update
// and Init, and the once-lines.
#include <ostream>
#include <string>

#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/text_count.h"
#include "course_fixture.h"
#include "course_files_clock.h"
#include "course_states.h"
#include "track_collision/course_files_ready.h"
#include "track_position_fixture.h"

namespace track_position_test {
namespace {
namespace QEL_TEST_UNIT {

namespace t = track_collision;
using track_collision_test::NotReady;
using track_collision_test::kNotReady;

// Where a section or slice index past the mesh file reaches: filled with
// section 2's address (the section table read there would name it) over
// 1 MiB behind the file and 64 bytes before it.
class Canary : public TrackPositionWorld {
protected:
    void Start(phys::ConstantSet set = phys::ConstantSet::kPlausible) {
        Course(set);
        const uint32_t end = mesh_file_ + static_cast<uint32_t>(CourseMesh().Build().size());
        for (uint32_t a = (end + 3) & ~3u; a < end + 0x100000u; a += 4) image_.Write<uint32_t>(a, SectionAddress(2));
        for (uint32_t a = mesh_file_ - 64; a < mesh_file_; a += 4) image_.Write<uint32_t>(a, SectionAddress(2));
    }
};

struct OutsideCase {
    const char* name;
    int16_t section, slice;
    float z;
    int16_t found_section, found_slice;
};
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

const OutsideCase kOutside[] = {
    // The table's entry for 32512 lies in the canary (section 2, whose
    // slice 4 holds the point): taken, the cell would stay (32512, 4).
    {"SectionPastTheFile", 32512, 4, SliceZ(2, 4), 2, 4},
    {"SectionBeforeTheTable", -5, 4, SliceZ(2, 4), 2, 4},
    {"SectionOfTheMeshsCount", 4, 4, SliceZ(2, 4), 2, 4},
    {"SectionMinusTwo", -2, 1, SliceZ(0, 1), 0, 1},
    // A slice outside section 1 is not tested: its neighbours are not
    // either, and the section's end search finds slice 0.
    {"SlicePastTheFile", 1, 30000, SliceZ(1, 0), 1, 0},
    {"SliceOfTheSectionsCount", 1, 10, SliceZ(1, 0), 1, 0},
    {"NegativeSlice", 1, -7, SliceZ(1, 0), 1, 0},
    {"LargestSlice", 1, 32767, SliceZ(1, 1), 1, 1},
};

class OutsideTheMesh : public Canary, public ::testing::WithParamInterface<OutsideCase> {
protected:
    void Put(const OutsideCase& c) {
        Place(c.section, c.slice, 1.0f, 0.5f, c.z, 0, 0);
        // Slice 30000 of section 1 laid out as its slice 0, which holds the
        // point: a slice record read there would be taken.
        const uint32_t slices = mesh_file_ + layout_.arrays[1].slices;
        for (uint32_t k = 0; k < 28; k += 4) image_.Write<uint32_t>(slices + 28u * 30000 + k, W(slices + k));
    }
};

TEST_P(OutsideTheMesh, IsSearchedAsNoCellInBothForms) {
    const OutsideCase& c = GetParam();
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        Start(set);
        Put(c);
        ExpectSame(Call(), &TranslatedUpdate, &NativeUpdate, UpdateFrames());
    }
    PPCContext ctx = Call();
    NativeUpdate(ctx, image_.base());
    EXPECT_EQ(Section(), c.found_section);
    EXPECT_EQ(Slice(), c.found_slice);
}

INSTANTIATE_TEST_SUITE_P(Cells, OutsideTheMesh, ::testing::ValuesIn(kOutside),
                         [](const ::testing::TestParamInfo<OutsideCase>& info) { return std::string(info.param.name); });

// A link whose cell lies outside the mesh is the one the load logs as no
// link: section 1's link to section 3 pointed past the mesh's sections and
// at a slice past section 3's is not followed, in either form.
TEST_F(Canary, LinksOutsideTheMeshAreNoLinks) {
    for (const int16_t section : {int16_t{4}, int16_t{3}}) {
        for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
            Start(set);
            const uint32_t link = SectionAddress(1) + 4 + 6 * 2;
            image_.Write<int16_t>(link + 2, section);
            image_.Write<int16_t>(link + 4, section == 3 ? int16_t{10} : int16_t{5});
            Place(1, 5, kSideX, 0.5f, SliceZ(1, 5), 1, 5);
            ExpectSame(Call(), &TranslatedUpdate, &NativeUpdate, UpdateFrames());
        }
        PPCContext ctx = Call();
        NativeUpdate(ctx, image_.base());
        EXPECT_EQ(Section(), 1) << section;
        EXPECT_EQ(Slice(), 5) << section;
    }
}

// Init's route positions: the cell of a normal one's route slice; any other
// gives the cell -1 and the search from scratch finds the point Point put
// where the route normalises the position to.
struct InitCase {
    const char* name;
    int16_t route_section, route_offset;
    int16_t found_section, found_slice;
};
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

const InitCase kInits[] = {
    {"NormalPosition", 1, 3, 1, 3},
    {"SideSection", 3, 7, 3, 7},
    // Route section 4 names mesh section 4, which the mesh lacks.
    {"RouteSliceNamingNoMeshSection", 4, 2, -1, 2},
    // Past the route's end Point writes no point: the cell of the point
    // as it stood, not the canary's (0, 5).
    {"OffsetPastTheRoute", 1, 2000, 2, 6},
    {"OffsetOfTheSectionsCount", 2, 10, 2, 6},
    {"NegativeOffset", 1, -1, 0, 9},
    // A section outside the route: no point either.
    {"NegativeSection", -3, 0, 2, 6},
    {"SectionOfTheRoutesCount", 5, 0, 2, 6},
};

class InitPositions : public Canary, public ::testing::WithParamInterface<InitCase> {
protected:
    void Put(const InitCase& c) {
        // The point where Point leaves it for a position it cannot normalise.
        Place(7, 7, 0.0f, 0.0f, SliceZ(2, 6), c.route_section, c.route_offset);
        // The route slice offset 2000 of section 1 would name: mesh cell (0, 5).
        const uint32_t slice = RouteSection(1) + tc::route_file::SliceAt(2000);
        image_.Write<uint16_t>(slice + tc::route_file::kMeshSection, 0);
        image_.Write<uint16_t>(slice + tc::route_file::kMeshSlice, 5);
    }
    uint32_t RouteSection(int i) const {
        return image_.Read<uint32_t>(image_.Read<uint32_t>(W(kRouteRecord) + tc::route_file::kSectionTable) + 4u * i);
    }
};

TEST_P(InitPositions, TakeTheCellOfANormalPositionOnly) {
    const InitCase& c = GetParam();
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        for (const uint32_t fp : {kFlushOnEntry, test_support::kDefaultFpControl}) {
            Start(set);
            Put(c);
            ExpectSame(Call(fp), &TranslatedInit, &NativeInit, InitFrames());
        }
    }
    PPCContext ctx = Call();
    NativeInit(ctx, image_.base());
    EXPECT_EQ(Section(), c.found_section);
    EXPECT_EQ(Slice(), c.found_slice);
    EXPECT_EQ(image_.Read<uint16_t>(kPosition + tp::kGroundKind), 0u);
}

INSTANTIATE_TEST_SUITE_P(Init, InitPositions, ::testing::ValuesIn(kInits),
                         [](const ::testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

// The course files' state test. Unless the mesh's and the route's states are
// both 2 Update and Init write nothing but their translated frames, with one
// warning for calls within a second; with both 2 they leave the words their
// bodies leave and log nothing.

class PositionCourseNotReady : public TrackPositionWorld, public ::testing::WithParamInterface<NotReady> {};

TEST_P(PositionCourseNotReady, UpdateAndInitDoNothing) {
    const NotReady& c = GetParam();
    struct Entry {
        const char* label;
        void (*run)(PPCContext&, uint8_t*);
    };
    for (const Entry entry : {Entry{"TrackPosition::Update", &TranslatedUpdate}, {"TrackPosition::Update", &NativeUpdate},
                              {"TrackPosition::Init", &TranslatedInit}, {"TrackPosition::Init", &NativeInit}}) {
        SCOPED_TRACE(entry.label);
        Course(phys::ConstantSet::kScrambled);
        image_.Write<uint32_t>(kMeshStateWord, c.mesh_state);
        image_.Write<uint32_t>(kRouteStateWord, c.route_state);
        if (!c.mesh_file) image_.Write<uint32_t>(kMeshFileWord, 0);
        Place(1, 3, 1.0f, 0.5f, SliceZ(1, 4), 1, 3);
        const test_support::GuestImage before = image_.Clone();
        track_collision_test::StillWarningClock clock;
        test_support::LogFileCapture log;
        for (int call = 0; call < 3; ++call) {
            PPCContext ctx = Call();
            entry.run(ctx, image_.base());
            EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
            EXPECT_EQ(ctx.r3, kPosition);
        }
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        const auto changed = track_collision_test::ChangedOutside(before, image_, {{stack_low, kEntryR1 - stack_low}});
        EXPECT_TRUE(changed.empty()) << changed.front();
        EXPECT_EQ(test_support::Occurrences(log.Text(), std::string(entry.label) + ": the course's mesh"), 1u)
            << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(States, PositionCourseNotReady, ::testing::ValuesIn(kNotReady),
                         [](const ::testing::TestParamInfo<NotReady>& info) { return std::string(info.param.name); });

void UpdateBody(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    t::TrackPositionUpdateBody(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r1) - t::kUpdateFrame);
}
void InitBody(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    t::TrackPositionInitBody(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r1) - t::kInitFrame);
}

TEST_F(TrackPositionWorld, ReadyCourseLeavesTheBodysWordsAndNoWarning) {
    test_support::LogFileCapture log;
    for (const float z : {SliceZ(1, 4), SliceZ(2, 0), SliceZ(0, 9)}) {
        Course(phys::ConstantSet::kScrambled);
        Place(1, 3, 1.0f, 0.5f, z, 1, 3);
        ExpectSame(Call(), &TranslatedUpdate, &UpdateBody, UpdateFrames());
        ExpectSame(Call(), &NativeUpdate, &UpdateBody, UpdateFrames());
        ExpectSame(Call(), &TranslatedInit, &InitBody, InitFrames());
        ExpectSame(Call(), &NativeInit, &InitBody, InitFrames());
    }
    EXPECT_EQ(log.Text().find("not both loaded"), std::string::npos) << log.Text();
}

TEST(TrackPositionNative, LogsEachLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_TRACK_POSITION_ONCE_LOG", "track-position-once", [] {
        track_collision::ForgetCourseReads();
        test_support::GuestImage image;
        phys::WriteTitleConstants(image, phys::ConstantSet::kPlausible);
        tc::LoadMesh(image, CourseMesh().Build(), tc::Form::kNative);
        tc::LoadRoute(image, CourseRoute().Build(), tc::Form::kNative);
        for (int k = 0; k < 3; ++k) {
            image.Write<int16_t>(kPosition + tp::kRoute, 1);
            image.Write<int16_t>(kPosition + tp::kRoute + 2, 3);
            PPCContext ctx = test_support::MakeContext(kEntryR1);
            ctx.r3 = kPosition;
            NativeInit(ctx, image.base());
            image.Write<int16_t>(kPosition + tp::kSlice, 9);  // its far end: across the section
            NativeUpdate(ctx, image.base());
            image.Write<int16_t>(kPosition + tp::kSection, -1);  // no section: the linked search
            NativeUpdate(ctx, image.base());
            guest::ClearFlushMode(ctx);
            t::TrackPositionSearchAll(image.base(), kPosition, kPosition + tp::kPoint, kEntryR1 - 400, 0);
        }
        track_collision::ForgetCourseReads();
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820F8470 TrackPosition::Update", "sub_820F8578 TrackPosition::Init", "sub_820F8090 TrackPosition::FindCell",
          "sub_820F71B0 TrackPosition::CrossSection", "sub_820F7EE8 TrackPosition::SearchLinked",
          "sub_820F7E30 TrackPosition::SearchAll", "sub_820F6C88 TrackMesh::NearestSlice"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_position_test
