// The wall query's cells: the four wheels' cells with their slices on either
// side and the cells their section's links lead to, each once, in both
// forms (the query's cells and count, AddCell's copy and the gathering's
// frame words) and in the order the table below gives; a wheel off the mesh,
// a link out of the mesh and a cache word of 0 add no cell.
#include <ostream>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "wall_query_fixture.h"

namespace track_collision_test::wall_query_test {
namespace {
namespace QEL_TEST_UNIT {

// Three sections of four slices; section i's link 0 leaves slice 3 for
// section i + 1's slice 0, its link 1 leaves slice 0 for section i - 1's
// slice 3.
struct LinkEdit {
    int section, link;
    tc::SectionLink value;
};

struct GatherCase {
    std::string name;
    std::array<uint32_t, 4> wheels;
    std::vector<uint32_t> cells;  // gathered, in order
    std::vector<LinkEdit> links;
    int zero_cache_word = -1;     // a cache word set to 0
    uint32_t section_count = 0;   // the file's section count word, when not 0
};

void PrintTo(const GatherCase& c, std::ostream* os) { *os << c.name; }

const uint32_t kNoCell = Cell(-1, -1);

std::vector<GatherCase> GatherCases() {
    return {
        // The repeats add nothing and their neighbours are not walked again.
        {"FourWheelsInOneCell", {Cell(1, 1), Cell(1, 1), Cell(1, 1), Cell(1, 1)},
         {Cell(1, 1), Cell(1, 2), Cell(1, 0), Cell(0, 3)}},
        {"SliceZeroAddsNoSliceMinusOne", {Cell(1, 0), Cell(1, 0), Cell(1, 0), Cell(1, 0)},
         {Cell(1, 0), Cell(1, 1), Cell(0, 3)}},
        {"LastSliceAddsNoSliceCount", {Cell(1, 3), Cell(1, 3), Cell(1, 3), Cell(1, 3)},
         {Cell(1, 3), Cell(1, 2), Cell(2, 0)}},
        // A link's from_slice of -1 equals slice - 1 at slice 0 and is still no link.
        {"LinkFromMinusOneIsNoLink", {Cell(0, 0), Cell(0, 0), Cell(0, 0), Cell(0, 0)},
         {Cell(0, 0), Cell(0, 1)}, {{0, 2, {-1, 2, 1}}}},
        {"LinkTwoSlicesAwayIsSkippedOneAwayIsTaken", {Cell(1, 1), Cell(1, 1), Cell(1, 1), Cell(1, 1)},
         {Cell(1, 1), Cell(1, 2), Cell(1, 0), Cell(0, 3), Cell(0, 1)}, {{1, 2, {3, 2, 2}}, {1, 3, {2, 0, 1}}}},
        {"LinkIntoAGatheredCellAddsNothing", {Cell(1, 1), Cell(1, 1), Cell(1, 1), Cell(1, 1)},
         {Cell(1, 1), Cell(1, 2), Cell(1, 0), Cell(0, 3)}, {{1, 5, {1, 1, 2}}}},
        // (0, 2) is in already as (0, 1)'s neighbour: its own neighbour (0, 3) never comes.
        {"AGatheredNeighbourIsNotWalked", {Cell(0, 1), Cell(0, 2), Cell(2, 3), Cell(0, 1)},
         {Cell(0, 1), Cell(0, 2), Cell(0, 0), Cell(2, 3), Cell(2, 2)}},
        // Links the mesh's load takes as no link: a section past the count or
        // below 0, a slice past the linked section's count or below 0. None
        // adds a cell (the cell test would read walls from past the mesh);
        // the link's frame word is still written.
        {"LinksOutsideTheMeshAddNoCell", {Cell(1, 1), Cell(1, 1), Cell(1, 1), Cell(1, 1)},
         {Cell(1, 1), Cell(1, 2), Cell(1, 0), Cell(0, 3)},
         {{1, 2, {1, 3, 0}}, {1, 3, {2, -2, 0}}, {1, 4, {0, 2, 4}}, {1, 5, {1, 0, -1}}}},
        {"ALinkOutsideTheMeshBeforeOneInsideIt", {Cell(2, 0), Cell(2, 0), Cell(2, 0), Cell(2, 0)},
         {Cell(2, 0), Cell(2, 1), Cell(0, 1)},
         {{2, 1, {0, 0x7FFF, 0x7FFF}}, {2, 2, {1, 1, 4}}, {2, 3, {0, 0, 1}}}},
        {"WheelsOffTheMeshAddNoCell", {kNoCell, Cell(3, 0), Cell(1, 4), Cell(1, 1)},
         {Cell(1, 1), Cell(1, 2), Cell(1, 0), Cell(0, 3)}},
        {"NegativeSectionOrSliceAddsNoCell", {Cell(-1, 1), Cell(2, -1), Cell(-32768, 0), Cell(2, 0x7FFF)}, {}},
        {"ACacheWordOfZeroAddsNoCell", {Cell(0, 0), Cell(2, 1), Cell(2, 1), Cell(2, 1)},
         {Cell(2, 1), Cell(2, 2), Cell(2, 0), Cell(1, 3)}, {}, 0},
        // The section count is an s32: a word with its top bit set holds no
        // section (compared unsigned, every section below 0x8000 would pass).
        {"ASectionCountWithTheTopBitSetHoldsNoSection", {Cell(0, 1), Cell(1, 1), Cell(2, 2), Cell(1, 0)}, {}, {}, -1,
         0x80000003u},
    };
}

class WallQueryGather : public WallQueryWorld, public testing::WithParamInterface<GatherCase> {
protected:
    void SetUpCase(const GatherCase& c) {
        Constants(phys::ConstantSet::kScrambled);
        tc::MeshBuilder mesh = tc::FlatMeshChain(3, 4, 8.0f);
        for (const LinkEdit& edit : c.links) mesh.sections[edit.section].links[edit.link] = edit.value;
        Load(mesh);
        if (c.section_count != 0) image_.Write<uint32_t>(W(kMeshRecord + 4), c.section_count);
        Query();
        Wheels(c.wheels);
        if (c.zero_cache_word >= 0) CacheWord(static_cast<uint32_t>(c.zero_cache_word), 0);
        for (uint32_t a = kGatherFrame; a < kLoopFrame; a += 4) image_.Write<uint32_t>(a, 0xC0DE0000u + (a & 0xFFFFu));
    }
};

TEST_P(WallQueryGather, CellsInOrderInBothForms) {
    const GatherCase& c = GetParam();
    SetUpCase(c);
    const auto outcome = test_support::RunTwoForms(image_, GatherEntry(), &TranslatedGather, &NativeGather, GatherFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, c.cells.size());

    PPCContext ctx = GatherEntry();
    NativeGather(ctx, image_.base());
    EXPECT_EQ(GatheredCells(), c.cells);
    // Slots past the count keep their marks.
    EXPECT_EQ(W(kQuery + wq::kCells + 4 * c.cells.size()), 0x5EED0000u + wq::kCells + 4 * c.cells.size());
}

INSTANTIATE_TEST_SUITE_P(WallQuery, WallQueryGather, testing::ValuesIn(GatherCases()),
                         [](const testing::TestParamInfo<GatherCase>& info) { return info.param.name; });

// AddCell on its own: the cell kept at +28 of the caller's frame, compared
// half by half. A count of 0 or below finds nothing and adds at
// cells[count]: for -1 that is the word before the cells, the count itself,
// which then takes -1 + 1: the cell is "added", the count is 0 and no cell
// slot changes (the title's behaviour, kept in both forms).
struct AddCellCase {
    const char* name;
    int32_t count;
    uint32_t cell;
    uint32_t added;
    int32_t count_after;
};

constexpr AddCellCase kAddCellCases[] = {
    {"IntoAnEmptyQuery", 0, 0x00010002u, 1, 1},
    {"AlreadyFirst", 3, 0x00000001u, 0, 3},
    {"AlreadyLast", 3, 0xFFFF7FFFu, 0, 3},
    {"SameSectionOtherSlice", 3, 0x00000003u, 1, 4},
    {"SameSliceOtherSection", 3, 0x00020001u, 1, 4},
    {"CountMinusOneAddsOverTheCount", -1, 0x00000001u, 1, 0},
};

class WallQueryAddCell : public WallQueryWorld, public testing::WithParamInterface<AddCellCase> {};

TEST_P(WallQueryAddCell, BothForms) {
    const AddCellCase& c = GetParam();
    Query();
    const uint32_t held[] = {0x00000001u, 0x00010001u, 0xFFFF7FFFu};
    for (uint32_t i = 0; i < 3; ++i) image_.Write<uint32_t>(kQuery + wq::kCells + 4 * i, held[i]);
    image_.Write<int32_t>(kQuery + wq::kCellCount, c.count);
    PPCContext entry = test_support::MakeContext(kGatherFrame);
    entry.r3 = kQuery;
    entry.r4 = c.cell;
    const auto outcome = test_support::RunTwoForms(
        image_, entry, [](PPCContext& ctx, uint8_t* base) { __imp__sub_820FC110(ctx, base); },
        [](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = track_collision::WallQueryAddCell(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                                       static_cast<uint32_t>(ctx.r1));
        });
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, c.added);
    EXPECT_EQ(outcome.translated.r3, c.added);

    track_collision::WallQueryAddCell(image_.base(), kQuery, c.cell, kGatherFrame);
    EXPECT_EQ(static_cast<int32_t>(W(kQuery + wq::kCellCount)), c.count_after);
    EXPECT_EQ(W(kGatherFrame + 28), c.cell);
    // The cell lands in slot count (for a count of 0 or more); every other
    // slot keeps what it held (the fixture's mark past the three cells).
    for (uint32_t i = 0; i < 4; ++i) {
        uint32_t expected = i < 3 ? held[i] : 0x5EED0000u + wq::kCells + 4 * i;
        if (c.added != 0 && c.count >= 0 && i == static_cast<uint32_t>(c.count)) expected = c.cell;
        EXPECT_EQ(W(kQuery + wq::kCells + 4 * i), expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(WallQuery, WallQueryAddCell, testing::ValuesIn(kAddCellCases),
                         [](const testing::TestParamInfo<AddCellCase>& info) { return info.param.name; });

// The native gathering declines, writing nothing, for a current copy that is
// not a box.
TEST_F(WallQueryWorld, GatheringDeclinesANonBox) {
    Load(tc::FlatMeshChain(3, 4, 8.0f));
    Query();
    Wheels({Cell(1, 1), Cell(1, 1), Cell(1, 1), Cell(1, 1)});
    image_.Write<uint32_t>(kCurBox, cl::kShapeVtable);
    const test_support::GuestImage before = image_.Clone();
    uint32_t count = 0xFFFFu;
    EXPECT_FALSE(track_collision::WallQueryGatherCells(image_.base(), kQuery, kMeshRecord, kGatherFrame, &count));
    EXPECT_EQ(count, 0xFFFFu);
    const auto changed = ChangedOutside(before, image_, {});
    EXPECT_TRUE(changed.empty()) << changed.front();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test::wall_query_test
