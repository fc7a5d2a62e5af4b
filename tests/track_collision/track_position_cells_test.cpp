// TrackPosition::Update over the ways a cell is found: the same slice, the
// neighbours in their order, a section's end carried across it, the links
// of a section's middle, a position with no section placed by the scan, and
// the surface flags from the ground's kind and the slice's kind. Each case
// native against translated on both constant sets, entered with the flush
// bits set and clear (every word written, the kept frame words), then the
// cell it finds on the plausible set.
#include <bit>
#include <cmath>
#include <ostream>
#include <string>

#include "track_position_fixture.h"

namespace track_position_test {
namespace {
namespace QEL_TEST_UNIT {

struct CellCase {
    const char* name;
    MeshShape shape;
    int16_t section, slice;  // the cell the position holds
    float x, z;              // the point (y 0.5, above the flat ground)
    int16_t found_section, found_slice;
    int flags = -1;          // the surface flags expected, -1 not checked
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

constexpr float kOff = 40.0f;  // an x no section's box reaches
constexpr float kIn = 0.3f;    // into a slice from its centre

const CellCase kCells[] = {
    {"NoSectionPlacedByTheScan", MeshShape::kCourse, -1, 7, 1.0f, SliceZ(2, 4), 2, 4},
    {"NoSectionKeptOffTheMesh", MeshShape::kCourse, -1, 7, kOff, SliceZ(2, 4), -1, 7},
    {"SameSlice", MeshShape::kCourse, 1, 3, 1.0f, SliceZ(1, 3) + kIn, 1, 3},
    {"OneAhead", MeshShape::kCourse, 1, 3, 1.0f, SliceZ(1, 4), 1, 4},
    {"OneBack", MeshShape::kCourse, 1, 3, 1.0f, SliceZ(1, 2), 1, 2},
    {"ThreeBack", MeshShape::kCourse, 1, 5, -1.0f, SliceZ(1, 2), 1, 2},
    // Slices 2 and 6 of section 0 hold the same ground: +2 comes first.
    {"TwoAheadBeforeTwoBack", MeshShape::kOverlap, 0, 4, 1.0f, SliceZ(0, 2), 0, 6},
    {"LastSliceIntoTheNextSection", MeshShape::kCourse, 0, 9, 1.0f, SliceZ(1, 0), 1, 0},
    {"LastSliceTwoIntoTheNextSection", MeshShape::kCourse, 0, 9, 1.0f, SliceZ(1, 2), 1, 2},
    {"LastSliceLostWritesSliceZero", MeshShape::kCourse, 1, 9, kOff, SliceZ(1, 9), 1, 0},
    {"SliceOneBackThroughTheLinks", MeshShape::kCourse, 1, 1, 1.0f, SliceZ(0, 9), 0, 9},
    {"SliceZeroBackAcrossTheSection", MeshShape::kCourse, 1, 0, 1.0f, SliceZ(0, 9), 0, 9},
    {"SliceZeroFindsTheSectionsLastSlices", MeshShape::kCourse, 1, 0, 1.0f, SliceZ(1, 8), 1, 8},
    {"SliceZeroLostStaysAtZero", MeshShape::kCourse, 1, 0, kOff, SliceZ(1, 0), 1, 0},
    {"MiddleToTheLinksEntrySlice", MeshShape::kCourse, 1, 5, kSideX, SliceZ(1, 5), 3, 5},
    {"MiddleNearTheLinksEntrySlice", MeshShape::kCourse, 1, 5, kSideX, SliceZ(1, 8), 3, 8},
    {"MiddleAnywhereInTheLinkedSection", MeshShape::kCourse, 1, 5, kSideX, SliceZ(1, 9), 3, 9},
    {"SideSectionBackAtItsLink", MeshShape::kCourse, 3, 5, 0.5f, SliceZ(1, 5), 1, 5},
    // Four slices on within the middle of a section: no step reaches it.
    {"MiddleFourAheadIsNotFound", MeshShape::kCourse, 1, 2, 1.0f, SliceZ(1, 6), 1, 2},
    // The ground's kinds: class 4 (kinds 4 and 20) sets bit 0, no other.
    {"GroundKindZero", MeshShape::kCourse, 2, 0, 1.0f, SliceZ(2, 0), 2, 0, 0},
    {"GroundKindThree", MeshShape::kCourse, 2, 3, 1.0f, SliceZ(2, 3), 2, 3, 0},
    {"GroundKindFour", MeshShape::kCourse, 2, 4, 1.0f, SliceZ(2, 4), 2, 4, 1},
    {"GroundKindFive", MeshShape::kCourse, 2, 5, 1.0f, SliceZ(2, 5), 2, 5, 0},
    {"GroundKindEight", MeshShape::kCourse, 2, 8, 1.0f, SliceZ(2, 8), 2, 8, 0},
    {"GroundKindTwenty", MeshShape::kCourse, 2, 9, 1.0f, SliceZ(2, 9), 2, 9, 1},
    // The slice's kinds 30, 31 and 32 set bits 1, 2 and 3; 29 none.
    {"SliceKind29", MeshShape::kCourse, 1, 6, 1.0f, SliceZ(1, 6), 1, 6, 0},
    {"SliceKind30", MeshShape::kCourse, 1, 7, 1.0f, SliceZ(1, 7), 1, 7, 2},
    {"SliceKind31", MeshShape::kCourse, 1, 8, 1.0f, SliceZ(1, 8), 1, 8, 4},
    {"SliceKind32", MeshShape::kCourse, 1, 9, 1.0f, SliceZ(1, 9), 1, 9, 8},
    // Both kinds at once: the ground's bit and the slice kind's together.
    {"GroundKindFourOnSliceKind30", MeshShape::kMixedKinds, 2, 4, 1.0f, SliceZ(2, 4), 2, 4, 3},
    {"GroundKindTwentyOnSliceKind31", MeshShape::kMixedKinds, 2, 9, 1.0f, SliceZ(2, 9), 2, 9, 5},
    // Sections 3 and 4 hold the same ground and section 1 links to both, 3
    // first: each link step takes the first link that finds the point.
    {"MiddleTheFirstOfTwoLinksEntrySlices", MeshShape::kTwinSide, 1, 5, kSideX, SliceZ(1, 5), 3, 5},
    {"MiddleTheFirstOfTwoLinksWindows", MeshShape::kTwinSide, 1, 5, kSideX, SliceZ(1, 8), 3, 8},
    {"MiddleTheFirstOfTwoLinkedSections", MeshShape::kTwinSide, 1, 5, kSideX, SliceZ(1, 9), 3, 9},
    {"LastSliceAcrossTheFirstOfTwoLinks", MeshShape::kTwinSide, 1, 9, kSideX, SliceZ(1, 8), 3, 8},
    // No ground: the flags are the slice kind's alone.
    {"NoGroundKeepsTheSliceKindsFlag", MeshShape::kCourse, 1, 8, kOff, SliceZ(1, 8), 1, 8, 4},
};

class Cells : public TrackPositionWorld, public ::testing::WithParamInterface<CellCase> {
protected:
    void Start(phys::ConstantSet set) {
        const CellCase& c = GetParam();
        Course(set, CourseMesh(c.shape));
        const int16_t route_section = c.section < 0 ? 0 : c.section;
        Place(c.section, c.slice, c.x, 0.5f, c.z, route_section, c.slice);
    }
};

TEST_P(Cells, NativeMatchesTranslated) {
    for (const auto set : {phys::ConstantSet::kPlausible, phys::ConstantSet::kScrambled}) {
        for (const uint32_t fp : {kFlushOnEntry, test_support::kDefaultFpControl}) {
            SCOPED_TRACE(testing::Message() << (set == phys::ConstantSet::kPlausible ? "plausible" : "scrambled")
                                            << " fp 0x" << std::hex << fp);
            Start(set);
            ExpectSame(Call(fp), &TranslatedUpdate, &NativeUpdate, UpdateFrames());
        }
    }
}

TEST_P(Cells, FindsTheCell) {
    const CellCase& c = GetParam();
    Start(phys::ConstantSet::kPlausible);
    PPCContext ctx = Call();
    NativeUpdate(ctx, image_.base());
    EXPECT_EQ(Section(), c.found_section);
    EXPECT_EQ(Slice(), c.found_slice);
    if (c.flags >= 0) {
        EXPECT_EQ(Flags(), c.flags);
    }
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    EXPECT_EQ(ctx.r3, kPosition);
}

INSTANTIATE_TEST_SUITE_P(Update, Cells, ::testing::ValuesIn(kCells),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

// The lift before the ground height, at the edges of the ground height's
// vertical window: the ground (0 under slice 3 of section 1) is found when
// |fl(y0 + lift) - (0 + the ground's own lift)| < the window, and then the
// point's y is the ground's; otherwise the kind is -2 and y0 comes back bit
// for bit. Plausible: lift 0.5, ground lift 0.0625, window 3; scrambled:
// 0.46875, 0.08203125, 2.75. Each row's answer flips without the lift, and
// the scrambled set's first two also with a lift of 0.5 in its place.
struct LiftCase {
    const char* name;
    phys::ConstantSet set;
    float y0;
    bool ground;
};
void PrintTo(const LiftCase& c, std::ostream* os) { *os << c.name; }

const LiftCase kLifts[] = {
    // |-2.7 - 0.0625| = 2.7625 inside; unlifted 3.2625 outside.
    {"PlausibleLiftedIntoTheWindowFromBelow", phys::ConstantSet::kPlausible, -3.2f, true},
    // |3.1 - 0.0625| = 3.0375 outside; unlifted 2.5375 inside.
    {"PlausibleLiftedOutOfTheWindowAbove", phys::ConstantSet::kPlausible, 2.6f, false},
    // |-2.68125 - 0.08203125| = 2.763 outside; with 0.5, 2.732 inside.
    {"ScrambledLiftFallsShortBelow", phys::ConstantSet::kScrambled, -3.15f, false},
    // |2.81875 - 0.08203125| = 2.737 inside; with 0.5, 2.768 outside.
    {"ScrambledLiftStaysInsideAbove", phys::ConstantSet::kScrambled, 2.35f, true},
    // |-2.63125 - 0.08203125| = 2.713 inside; unlifted 3.182 outside.
    {"ScrambledLiftedIntoTheWindowFromBelow", phys::ConstantSet::kScrambled, -3.1f, true},
    // |2.86875 - 0.08203125| = 2.787 outside; unlifted 2.318 inside.
    {"ScrambledLiftedOutOfTheWindowAbove", phys::ConstantSet::kScrambled, 2.4f, false},
};

class Lift : public TrackPositionWorld, public ::testing::WithParamInterface<LiftCase> {
protected:
    void Start() {
        Course(GetParam().set);
        Place(1, 3, 1.0f, GetParam().y0, SliceZ(1, 3), 1, 3);
    }
};

TEST_P(Lift, NativeMatchesTranslated) {
    for (const uint32_t fp : {kFlushOnEntry, test_support::kDefaultFpControl}) {
        SCOPED_TRACE(testing::Message() << "fp 0x" << std::hex << fp);
        Start();
        ExpectSame(Call(fp), &TranslatedUpdate, &NativeUpdate, UpdateFrames());
    }
}

TEST_P(Lift, FindsTheGroundOrRestoresTheHeight) {
    const LiftCase& c = GetParam();
    Start();
    PPCContext ctx = Call();
    NativeUpdate(ctx, image_.base());
    EXPECT_EQ(Section(), 1);
    EXPECT_EQ(Slice(), 3);
    const uint32_t y = W(kPosition + tp::kPoint + 4);
    if (c.ground)
        EXPECT_EQ(y, std::bit_cast<uint32_t>(phys::TitleK(phys::course_words::kHeightLift, c.set)));
    else
        EXPECT_EQ(y, std::bit_cast<uint32_t>(c.y0));
    EXPECT_EQ(Flags(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Update, Lift, ::testing::ValuesIn(kLifts),
                         [](const ::testing::TestParamInfo<LiftCase>& info) { return std::string(info.param.name); });

// The lift and the ground: on ground the point's y is the surface's (0,
// and the ground height's own lift);
// without ground the lifted y is undone, bit for bit.
TEST_F(TrackPositionWorld, TheLiftIsUndoneWithoutGround) {
    Course(phys::ConstantSet::kPlausible);
    for (const float x : {1.0f, kOff}) {
        SCOPED_TRACE(x);
        Place(1, 4, x, 0.75f, SliceZ(1, 4), 1, 4);
        image_.Write<uint32_t>(kPosition + tp::kPoint + 4, 0x3F400001u);  // 0.75 and one ulp
        PPCContext ctx = Call();
        NativeUpdate(ctx, image_.base());
        if (x == kOff)
            EXPECT_EQ(W(kPosition + tp::kPoint + 4), 0x3F400001u);
        else
            EXPECT_EQ(image_.Read<float>(kPosition + tp::kPoint + 4),
                      phys::TitleK(phys::course_words::kHeightLift, phys::ConstantSet::kPlausible));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_position_test
