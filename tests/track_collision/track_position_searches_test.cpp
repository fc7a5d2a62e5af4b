// The track position's whole-mesh searches on their own, native against
// translated on both constant sets: SearchAll's nearest slice over the
// sections (the earlier section kept on a tie, a slice that holds the point
// ending the search; its best distance word compared), and SearchLinked's
// linked sections then the rest, with its list of tried sections filled by
// six links and nothing written past its six slots.
#include <ostream>
#include <string>

#include "track_position_fixture.h"

namespace track_position_test {
namespace {
namespace QEL_TEST_UNIT {

namespace t = track_collision;

constexpr uint32_t kSearchAllBest = kEntryR1 - t::kSearchAllFrame + t::kSearchAllBest;

void TranslatedSearch(PPCFunc* body, PPCContext& c, uint8_t* base) {
    const double f1 = c.f1;
    body(c, base);
    c.f1 = f1;  // no result of a search
}
void TranslatedSearchAll(PPCContext& c, uint8_t* base) { TranslatedSearch(&__imp__sub_820F7E30, c, base); }
void TranslatedSearchLinked(PPCContext& c, uint8_t* base) { TranslatedSearch(&__imp__sub_820F7EE8, c, base); }
void NativeSearchAll(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    c.r3 = static_cast<uint32_t>(t::TrackPositionSearchAll(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                                           static_cast<uint32_t>(c.r1) - t::kSearchAllFrame,
                                                           static_cast<uint32_t>(c.r5)));
}
void NativeSearchLinked(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    c.r3 = static_cast<uint32_t>(t::TrackPositionSearchLinked(base, static_cast<uint32_t>(c.r3),
                                                              static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5)));
}

class Searches : public TrackPositionWorld {
protected:
    PPCContext SearchCall() const {
        PPCContext ctx = Call();
        ctx.r4 = kPosition + tp::kPoint;
        ctx.r5 = kMeshRecord;
        return ctx;
    }
    // Runs both forms, then the native on the image for the meaning checks.
    uint64_t Both(void (*translated)(PPCContext&, uint8_t*), void (*native)(PPCContext&, uint8_t*),
                  const ScratchMask& mask) {
        ExpectSame(SearchCall(), translated, native, mask);
        PPCContext ctx = SearchCall();
        native(ctx, image_.base());
        return ctx.r3;
    }
};

// SearchAll: the point, the cell it takes and the best distance it leaves.
struct NearestCase {
    const char* name;
    float x, z;
    uint64_t found;
    int16_t section, slice;  // -2: the position's cell left as it was
    float best;              // on the plausible set
};
void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

// Beside the road (x 4.2, outside every slice but inside the boxes' margin)
// at the border of sections 0 and 1 both nearest centres lie 1 away in z.
const NearestCase kNearest[] = {
    {"ATieKeepsTheEarlierSection", 4.2f, SliceZ(1, 0) - 1.0f, 1, 0, 9, 4.2f * 4.2f + 1.0f},
    {"TheNearerLaterSection", 4.2f, SliceZ(1, 0) - 0.75f, 1, 1, 0, 4.2f * 4.2f + 0.75f * 0.75f},
    {"AHoldingSliceEndsTheSearch", 1.0f, SliceZ(1, 3), 1, 1, 3, 0.0f},
    {"NoBoxHoldsThePoint", 40.0f, SliceZ(1, 3), 0, -2, -2, 1.0e8f},
};

class Nearest : public Searches, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(Nearest, NativeMatchesTranslatedAndFindsTheNearestSlice) {
    const NearestCase& c = GetParam();
    const ScratchMask mask = FramesExcept(kEntryR1, {{kSearchAllBest, 4}});
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        Course(set);
        Place(2, 7, c.x, 0.0f, c.z);
        const uint64_t found = Both(&TranslatedSearchAll, &NativeSearchAll, mask);
        if (set != phys::ConstantSet::kPlausible) continue;
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(Section(), c.section == -2 ? 2 : c.section);
        EXPECT_EQ(Slice(), c.slice == -2 ? 7 : c.slice);
        EXPECT_EQ(image_.Read<float>(kSearchAllBest), c.best);
    }
}

INSTANTIATE_TEST_SUITE_P(SearchAll, Nearest, ::testing::ValuesIn(kNearest),
                         [](const ::testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

// Section 0 links to sections 1 to 6 with all six links; every section is
// the same strip, its box 20 up and down, its slices at height 0 but
// section 7's at `last_height`. A point at y 10 lies in every box and, but
// for section 7's, in no slice.
tc::MeshBuilder SixLinks(float last_height) {
    tc::MeshBuilder mesh;
    for (int i = 0; i < 8; ++i) AddStrip(mesh, 0.0f, 0.0f, 3, i == 7 ? last_height : 0.0f, 20.0f);
    mesh.sections[7].mid_height = 0.0f;
    for (int16_t k = 0; k < 6; ++k) mesh.sections[0].links[static_cast<size_t>(k)] = {0, static_cast<int16_t>(k + 1), 0};
    return mesh;
}

// Every section of SixLinks(0) holds the point at height 0: a slice that
// holds it ends the search in section 0, though each later section's
// NearestSlice would find its slice again at the containing distance.
TEST_F(Searches, SearchAllStopsAtTheFirstSectionHoldingThePoint) {
    const ScratchMask mask = FramesExcept(kEntryR1, {{kSearchAllBest, 4}});
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == phys::ConstantSet::kPlausible ? "plausible" : "scrambled");
        phys::WriteTitleConstants(image_, set);
        mesh_file_ = tc::LoadMesh(image_, SixLinks(0.0f).Build(&layout_), tc::Form::kNative);
        Place(5, 2, 0.5f, 0.0f, 2.0f);  // slice 1 of every section
        EXPECT_EQ(Both(&TranslatedSearchAll, &NativeSearchAll, mask), 1u);
        EXPECT_EQ(Section(), 0);
        EXPECT_EQ(Slice(), 1);
        EXPECT_EQ(W(kSearchAllBest), phys::TitleWordValue(t::kContainedWord, set));
    }
}

constexpr uint32_t kCanary = 0x5EED5EEDu;

class Linked : public Searches {
protected:
    void Start(phys::ConstantSet set, float last_height, int16_t section) {
        phys::WriteTitleConstants(image_, set);
        mesh_file_ = tc::LoadMesh(image_, SixLinks(last_height).Build(&layout_), tc::Form::kNative);
        // The tried list and the route record behind it: canaries.
        for (uint32_t a = t::kTriedSections - 4; a < kRouteRecord + 12; a += 4) image_.Write<uint32_t>(a, kCanary);
        Place(section, 2, 0.5f, 10.0f, 2.0f);
    }
    std::vector<int16_t> Tried() const {
        std::vector<int16_t> slots;
        for (uint32_t k = 0; k < t::kTriedSectionSlots; ++k) slots.push_back(image_.Read<int16_t>(t::kTriedSections + 2 * k));
        return slots;
    }
    void ExpectOnlyTheSlotsWritten() const {
        EXPECT_EQ(W(t::kTriedSections - 4), kCanary);
        for (uint32_t a = kRouteRecord; a < kRouteRecord + 12; a += 4) EXPECT_EQ(W(a), kCanary) << std::hex << a;
    }
};

TEST_F(Linked, SixLinksTriedFillTheSixSlotsAndTheScanFindsTheRest) {
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        Start(set, 10.0f, 0);
        const uint64_t found = Both(&TranslatedSearchLinked, &NativeSearchLinked, FramesExcept(kEntryR1, {}));
        if (set != phys::ConstantSet::kPlausible) continue;
        EXPECT_EQ(found, 1u);
        EXPECT_EQ(Section(), 7);
        EXPECT_EQ(Slice(), 1);
        EXPECT_EQ(Tried(), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
        ExpectOnlyTheSlotsWritten();
    }
}

TEST_F(Linked, NoSectionHoldingThePointLeavesTheCell) {
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        Start(set, 0.0f, 0);
        const uint64_t found = Both(&TranslatedSearchLinked, &NativeSearchLinked, FramesExcept(kEntryR1, {}));
        if (set != phys::ConstantSet::kPlausible) continue;
        EXPECT_EQ(found, 0u);
        EXPECT_EQ(Section(), 0);
        EXPECT_EQ(Slice(), 2);
        EXPECT_EQ(Tried(), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
        ExpectOnlyTheSlotsWritten();
    }
}

// Without a section no link is tried: the slots stay empty and the scan
// takes the first section whose slice holds the point.
TEST_F(Linked, NoSectionScansEverySection) {
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        Start(set, 10.0f, -1);
        const uint64_t found = Both(&TranslatedSearchLinked, &NativeSearchLinked, FramesExcept(kEntryR1, {}));
        if (set != phys::ConstantSet::kPlausible) continue;
        EXPECT_EQ(found, 1u);
        EXPECT_EQ(Section(), 7);
        EXPECT_EQ(Tried(), (std::vector<int16_t>(6, -1)));
        ExpectOnlyTheSlotsWritten();
    }
}

// Every linked section holds the point at height 0: the first link's wins,
// and the slots stay empty.
TEST_F(Linked, TheFirstLinkHoldingThePointWins) {
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == phys::ConstantSet::kPlausible ? "plausible" : "scrambled");
        Start(set, 0.0f, 0);
        MovePoint(0.5f, 0.0f, 2.0f);
        EXPECT_EQ(Both(&TranslatedSearchLinked, &NativeSearchLinked, FramesExcept(kEntryR1, {})), 1u);
        EXPECT_EQ(Section(), 1);
        EXPECT_EQ(Slice(), 1);
        EXPECT_EQ(Tried(), (std::vector<int16_t>(6, -1)));
        ExpectOnlyTheSlotsWritten();
    }
}

// A linked section whose slice holds the point is taken before the scan,
// which would have found section 0 itself first.
TEST_F(Linked, ALinkedSectionComesBeforeTheScan) {
    Start(phys::ConstantSet::kPlausible, 0.0f, 0);
    for (int k = 0; k < 3; ++k) {  // section 4's slices at the point's height, and section 0's
        const uint32_t slice_array = mesh_file_ + layout_.arrays[4].slices;
        image_.Write<float>(slice_array + 28 * k + 20, 10.0f);
        image_.Write<float>(mesh_file_ + layout_.arrays[0].slices + 28 * k + 20, 10.0f);
    }
    const uint64_t found = Both(&TranslatedSearchLinked, &NativeSearchLinked, FramesExcept(kEntryR1, {}));
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(Section(), 4);
    EXPECT_EQ(Tried(), (std::vector<int16_t>{1, 2, 3, -1, -1, -1}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_position_test
