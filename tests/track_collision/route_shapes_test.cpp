// The ready route shapes, read back from their built files: every shape's
// links are mutual and arrive inside the route (except where the shape says
// otherwise), its geometry is consistent (unit axes, edges at the centre -/+
// the side axis times half the width, boxes round the slices, centres one
// slice length apart along the heading) and its lane maps keep the lane;
// then what each shape holds of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "guest/byte_order.h"
#include "support/race_entries_world.h"
#include "support/route_files.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::course;
namespace rf = test_support::course::route_file;

// A built route file taken apart again through its own offsets.
struct ReadSlice {
    // edge_a lies on the negative end of the side axis and edge_b on the positive end. The field
    // order is also the order of the braced list in ReadBack, so the two must change together:
    // swapping two floats there would still compile.
    Point3 centre, edge_a, edge_b;
    float width, side_x, side_z, ahead_x, ahead_z;
    uint16_t mesh_section, mesh_slice;
    // The lane count is the low four bits of lanes, as the lane map test reads it.
    uint8_t lanes, slice_kind;
};
// One section as stored. Links 0 to 2 lead ahead, 3 to 5 back, and the rest to the side; the six
// lane maps belong to links 0 to 5 in the same order.
struct ReadSection {
    // Kept signed, as in the file: a section may have the count 0 or a negative one such as -3,
    // and then slices stays empty. Tests that need the real number of slices use slices.size().
    int count;
    uint8_t kind, group;
    Point3 min, max;
    RouteLink links[12];
    int8_t lane_maps[6][8];
    std::vector<ReadSlice> slices;
};
// One adjustment table: its mode and its entries in file order. An entry's section and slice are
// signed, since -1 occurs in both.
struct ReadAdjustment {
    uint16_t mode;
    std::vector<AdjustmentEntry> entries;
};
struct ReadRoute {
    int32_t section_count;
    uint32_t extra_count;
    float slice_length;
    std::vector<ReadSection> sections;
    std::vector<ReadAdjustment> adjustments;
    // Sum of the signed counts, not of the slices read: EmptySections gives 4 + 0 + 4 - 3 + 4 = 9
    // although 12 slices are stored.
    int slice_total = 0;
};

// Reads big-endian values from the built bytes at offsets counted from the file's start. It keeps
// a reference, so the CourseFile has to outlive it; ReadBack keeps it local and returns only
// copies.
class Reader {
public:
    explicit Reader(const CourseFile& file) : bytes_(file.bytes) {}
    template <class T>
    T At(uint32_t at) const {
        // A wrong offset becomes a test failure and a zero value instead of a read beyond the
        // vector. The failure doesn't stop the walk, and a count that reads as zero simply ends
        // its loop.
        if (at + sizeof(T) > bytes_.size()) {
            ADD_FAILURE() << "read at " << at << " past the file's " << bytes_.size() << " bytes";
            return T{};
        }
        // The cast is there because data() of the const vector gives a pointer to const, which the
        // loader's parameter doesn't accept.
        return guest::load_be<T>(const_cast<uint8_t*>(bytes_.data()), at);
    }
    // Three floats in a row, x then y then z, four bytes apart.
    Point3 PointAt(uint32_t at) const { return {At<float>(at), At<float>(at + 4), At<float>(at + 8)}; }

private:
    const std::vector<uint8_t>& bytes_;
};

// Walks the file the way its offsets lead: header, section table, each section with its slices,
// then the list of adjustment tables. Nothing comes from the builder's own structures, so a wrong
// offset or field written by Build shows up in the tests.
ReadRoute ReadBack(const CourseFile& file) {
    const Reader r(file);
    ReadRoute route;
    route.section_count = r.At<int32_t>(rf::kSectionCount);
    route.extra_count = r.At<uint32_t>(rf::kExtraCount);
    route.slice_length = r.At<float>(rf::kSliceLength);
    // The table holds one 32-bit offset per section, counted from the start of the file; the
    // section's own fields are then relative to that offset.
    const uint32_t table = r.At<uint32_t>(rf::kSectionTable);
    for (int i = 0; i < route.section_count; ++i) {
        const uint32_t at = r.At<uint32_t>(table + 4 * static_cast<uint32_t>(i));
        ReadSection s{};
        s.count = r.At<int16_t>(at + rf::kSliceCount);
        s.kind = r.At<uint8_t>(at + rf::kKind);
        s.group = r.At<uint8_t>(at + rf::kGroup);
        s.min = r.PointAt(at + rf::kMin);
        s.max = r.PointAt(at + rf::kMax);
        for (uint32_t j = 0; j < 12; ++j) {
            // A link takes four bytes, the section and then the slice, both signed so that -1 can
            // mean no link. Link 4, for example, has its section at kLinks + 16 and its slice at
            // kLinks + 18.
            s.links[j] = {r.At<int16_t>(at + rf::kLinks + 4 * j), r.At<int16_t>(at + rf::kLinks + 4 * j + 2)};
        }
        for (uint32_t m = 0; m < 6; ++m) {
            // Eight signed bytes per map, one for each lane: map 2, lane 3 is at kLaneMaps + 19.
            for (uint32_t l = 0; l < 8; ++l) s.lane_maps[m][l] = r.At<int8_t>(at + rf::kLaneMaps + 8 * m + l);
        }
        // A negative count has to become 0 before it is used unsigned; -3 cast directly would ask
        // for over four billion slices.
        const uint32_t n = s.count > 0 ? static_cast<uint32_t>(s.count) : 0;
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t e = at + rf::SliceAt(k);
            // The edges are not inside the slice's record: their offsets start at the section and
            // depend on the slice count n as well as on k. Passing a wrong n would shift both
            // edges while the centre still read correctly.
            s.slices.push_back(
                {r.PointAt(e + rf::kCentre), r.PointAt(at + rf::EdgeAAt(n, k)), r.PointAt(at + rf::EdgeBAt(n, k)),
                 r.At<float>(e + rf::kWidth), r.At<float>(e + rf::kSideX), r.At<float>(e + rf::kSideZ),
                 r.At<float>(e + rf::kAheadX), r.At<float>(e + rf::kAheadZ), r.At<uint16_t>(e + rf::kMeshSection),
                 r.At<uint16_t>(e + rf::kMeshSlice), r.At<uint8_t>(e + rf::kLanes), r.At<uint8_t>(e + rf::kSliceKind)});
        }
        // Adds the stored count, not n, so a negative count lowers the total.
        route.slice_total += s.count;
        // The move empties s, so the total above has to be taken from it first.
        route.sections.push_back(std::move(s));
    }
    // A fixed number of table offsets; a table without entries still has its mode read and keeps
    // its place, so the index in adjustments is the table's number.
    const uint32_t list = r.At<uint32_t>(rf::kAdjustmentList);
    for (uint32_t i = 0; i < rf::kAdjustmentTables; ++i) {
        const uint32_t t = r.At<uint32_t>(list + 4 * i);
        ReadAdjustment a{r.At<uint16_t>(t + rf::kAdjustmentMode), {}};
        const uint16_t count = r.At<uint16_t>(t + rf::kAdjustmentCount);
        for (uint32_t j = 0; j < count; ++j) {
            // Entries follow each other at a fixed stride from the table's own offset.
            const uint32_t e = t + rf::kAdjustmentEntries + rf::kEntrySize * j;
            a.entries.push_back({r.At<int16_t>(e + rf::kEntrySection), r.At<int16_t>(e + rf::kEntrySlice),
                                 r.At<float>(e + rf::kEntryValue)});
        }
        route.adjustments.push_back(std::move(a));
    }
    return route;
}

// True if a link in the slots first to last, both included, names the section. The arrival slice
// is not compared; EveryLinkArrivesInsideTheRoute looks at that.
bool HasLinkTo(const ReadSection& s, int first, int last, int section) {
    for (int j = first; j <= last; ++j) {
        if (s.links[j].section == section) return true;
    }
    return false;
}

// The branched ring of the seven-car race: the branch beside sections 6
// and 7, bowing out about 10 m.
const BranchedRingShape kBesideTwo{.fork = 5, .span = 2, .bow = 10.0, .main_group = 9};

// One row of kShapes: how to make the route and what the shared tests expect of it. make is a
// function, so the route is built only when a test runs, afresh for each one.
struct ShapeCase {
    std::string name;
    std::function<RouteBuilder()> make;
    int sections;
    int slice_total;
    std::set<int> arrive_outside;  // sections whose links arrive at a slice they do not have
    // False where a branch bows sideways and its steps are therefore longer than a slice length;
    // the centre test then checks the step along z instead.
    bool even_spacing;             // every step between consecutive centres one slice length
    // The mesh section section a's slices name: a itself unless given
    // (a route laid more than once over the same ground).
    std::function<int(int)> mesh_section_of = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShapeCase& shape, std::ostream* out) { *out << shape.name; }

// Gives each shared test the case's route, already built and read back.
class RouteShape : public ::testing::TestWithParam<ShapeCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() is valid in
    // this initializer.
    ReadRoute route_ = ReadBack(GetParam().make().Build());
    int Count() const { return static_cast<int>(route_.sections.size()); }
};

// Compares the header with the numbers written in kShapes. The exact float comparison is fine, as
// 2.0 has an exact representation.
TEST_P(RouteShape, HeaderCountsItsSectionsAndSlices) {
    EXPECT_EQ(route_.section_count, GetParam().sections);
    EXPECT_EQ(route_.slice_total, GetParam().slice_total);
    EXPECT_EQ(route_.slice_length, 2.0f);
    EXPECT_EQ(route_.extra_count, 0u);
}

// Links must come in pairs. For ahead and back links the answering one may sit in any of the three
// slots of the opposite direction: a fork's link 1 leads to the branch, whose back link to the
// fork is in its first back slot.
TEST_P(RouteShape, EveryLinkIsMatchedByOneBack) {
    for (int a = 0; a < Count(); ++a) {
        const ReadSection& s = route_.sections[a];
        for (int j = 0; j < 12; ++j) {
            const int b = s.links[j].section;
            if (b == -1 || b < 0 || b >= Count()) continue;  // range is the next test's
            const ReadSection& t = route_.sections[b];
            SCOPED_TRACE("section " + std::to_string(a) + " link " + std::to_string(j) + " to " + std::to_string(b));
            if (j <= 2) {
                // t is reached by going ahead, so one of its back slots must name a.
                EXPECT_TRUE(HasLinkTo(t, 3, 5, a)) << "no back link";
            } else if (j <= 5) {
                EXPECT_TRUE(HasLinkTo(t, 0, 2, a)) << "no ahead link";
            } else if (j == kLinkSideNegative) {
                // Side links are stricter than ahead and back ones: the negative slot is answered
                // by the positive slot itself, and the other way round.
                EXPECT_EQ(t.links[kLinkSidePositive].section, a);
            } else if (j == kLinkSidePositive) {
                EXPECT_EQ(t.links[kLinkSideNegative].section, a);
            } else {
                ADD_FAILURE() << "the shapes use no side link but 6 and 8";
            }
        }
    }
}

// Checks the section first and then the slice, with fatal assertions on the section because it is
// used as an index right after.
TEST_P(RouteShape, EveryLinkArrivesInsideTheRoute) {
    for (int a = 0; a < Count(); ++a) {
        for (int j = 0; j < 12; ++j) {
            const RouteLink link = route_.sections[a].links[j];
            if (link.section == -1) continue;
            SCOPED_TRACE("section " + std::to_string(a) + " link " + std::to_string(j));
            ASSERT_GE(link.section, 0);
            ASSERT_LT(link.section, Count());
            // These sections have no slices, so no slice number would be in range; a link to one
            // has to name slice 0. In EmptySections they are 1 and 3, with counts of 0 and -3.
            if (GetParam().arrive_outside.count(link.section)) {
                EXPECT_EQ(link.slice, 0);
                continue;
            }
            const int n = route_.sections[link.section].count;
            EXPECT_GE(link.slice, 0);
            EXPECT_LT(link.slice, n);
            // Ahead at the first slice, back at the last, beside at the same offset.
            if (j <= 2) {
                // Going ahead enters a section at its start.
                EXPECT_EQ(link.slice, 0);
            } else if (j <= 5) {
                // Going back enters at the last slice: a section of four is entered at slice 3.
                // Side links fall through both branches and get only the range check above.
                EXPECT_EQ(link.slice, n - 1);
            }
        }
    }
}

// Checks each slice against itself, without its neighbours. With the side axis at (1, 0) the
// heading must be (0, 1), and the 8-wide road puts the edges 4 to either side of the centre.
TEST_P(RouteShape, SlicesHaveUnitAxesAndTheirEdgesAtHalfTheWidth) {
    for (int a = 0; a < Count(); ++a) {
        const std::vector<ReadSlice>& slices = route_.sections[a].slices;
        for (size_t k = 0; k < slices.size(); ++k) {
            const ReadSlice& s = slices[k];
            SCOPED_TRACE("section " + std::to_string(a) + " slice " + std::to_string(k));
            EXPECT_NEAR(std::hypot(s.side_x, s.side_z), 1.0, 1e-6);
            EXPECT_NEAR(s.ahead_x, -s.side_z, 1e-6);  // ahead = side turned (x, z) -> (-z, x)
            EXPECT_NEAR(s.ahead_z, s.side_x, 1e-6);
            EXPECT_EQ(s.width, 8.0f);
            const float half = s.width / 2;
            EXPECT_FLOAT_EQ(s.edge_a.x, s.centre.x - s.side_x * half);
            EXPECT_FLOAT_EQ(s.edge_a.z, s.centre.z - s.side_z * half);
            EXPECT_FLOAT_EQ(s.edge_b.x, s.centre.x + s.side_x * half);
            EXPECT_FLOAT_EQ(s.edge_b.z, s.centre.z + s.side_z * half);
            // The road is level across its width, so both edges have exactly the centre's height.
            EXPECT_EQ(s.edge_a.y, s.centre.y);
            EXPECT_EQ(s.edge_b.y, s.centre.y);
            // An empty std::function converts to false, and the slice must then name its own
            // section. In the three-turn shape section 17 names mesh section 1 (17 % 8), and the
            // branches 24 to 26 all name 8.
            EXPECT_EQ(s.mesh_section, GetParam().mesh_section_of ? GetParam().mesh_section_of(a) : a);
            EXPECT_EQ(s.mesh_slice, k);
        }
    }
}

// The bounds are inclusive, as a slice's edge may lie exactly on the box that was drawn round it.
bool Inside(Point3 p, const ReadSection& s) {
    return s.min.x <= p.x && p.x <= s.max.x && s.min.y <= p.y && p.y <= s.max.y && s.min.z <= p.z && p.z <= s.max.z;
}

TEST_P(RouteShape, BoxesHoldTheirSlices) {
    for (int a = 0; a < Count(); ++a) {
        const ReadSection& s = route_.sections[a];
        SCOPED_TRACE("section " + std::to_string(a));
        if (s.slices.empty()) {  // a box of no size where the route passes
            EXPECT_EQ(s.min.z, s.max.z);
            EXPECT_EQ(s.min.y, s.max.y);
            continue;
        }
        EXPECT_LE(s.min.x, s.max.x);
        // Strict for y alone: a box round slices needs some height, even on a level road.
        EXPECT_LT(s.min.y, s.max.y);
        EXPECT_LE(s.min.z, s.max.z);
        for (const ReadSlice& slice : s.slices) {
            EXPECT_TRUE(Inside(slice.centre, s));
            EXPECT_TRUE(Inside(slice.edge_a, s));
            EXPECT_TRUE(Inside(slice.edge_b, s));
        }
    }
}

// The step from a slice's centre to the next one, within the section or
// across an ahead link, goes the slice's way and is one slice length long
// (at least that on a bowed branch).
TEST_P(RouteShape, CentresFollowTheHeadingOneSliceLengthApart) {
    // from and to are neighbours on the way. The quotient is the cosine of the angle between the
    // step and the heading, so above 0.5 means less than 60 degrees off. Two equal centres give 0
    // / 0, and the comparison with NaN fails the test as it should.
    auto check = [&](const ReadSlice& from, const ReadSlice& to, const std::string& where) {
        SCOPED_TRACE(where);
        const double dx = to.centre.x - from.centre.x, dz = to.centre.z - from.centre.z;
        const double length = std::hypot(dx, dz);
        EXPECT_GT((dx * from.ahead_x + dz * from.ahead_z) / length, 0.5);
        if (GetParam().even_spacing) {
            EXPECT_NEAR(length, 2.0, 1e-4);
        } else {
            // A bowed step still moves 2 along z and gains length from its sideways part: 0.5 in x
            // makes about 2.06. This holds only for shapes that run along z.
            EXPECT_GE(length, 2.0 - 1e-4);
            EXPECT_NEAR(dz, 2.0, 1e-4);
        }
    };
    for (int a = 0; a < Count(); ++a) {
        const std::vector<ReadSlice>& slices = route_.sections[a].slices;
        // Written as k + 1 < size() because size() - 1 would wrap round on an empty section.
        for (size_t k = 0; k + 1 < slices.size(); ++k) {
            check(slices[k], slices[k + 1], "section " + std::to_string(a) + " slice " + std::to_string(k));
        }
        // Has to come before slices.back() below, which is undefined on an empty vector.
        if (slices.empty()) continue;
        for (int j = 0; j <= 2; ++j) {
            // Across an ahead link, passing over sections without slices.
            int b = route_.sections[a].links[j].section;
            while (b != -1 && route_.sections[b].slices.empty()) b = route_.sections[b].links[0].section;
            // The walk ran into a dead end, so there is nothing to compare. It stops only at a
            // dead end or at a section with slices, so a new shape must offer one of them on each
            // way ahead.
            if (b == -1) continue;
            check(slices.back(), route_.sections[b].slices.front(),
                  "section " + std::to_string(a) + " link " + std::to_string(j));
        }
    }
}

// A linked map gives each lane itself, limited to the last lane of the section being left: three
// lanes give 0, 1, 2, 2, 2, 2, 2, 2. The target's lanes play no part; in ThreeWayFork the
// three-lane section 0 keeps this map towards its one-lane branches.
TEST_P(RouteShape, LaneMapsKeepTheLaneOnLinkedLinks) {
    for (int a = 0; a < Count(); ++a) {
        const ReadSection& s = route_.sections[a];
        const int lanes = s.slices.empty() ? 0 : s.slices[0].lanes & 15;
        for (int m = 0; m < 6; ++m) {
            for (int l = 0; l < 8; ++l) {
                // Without a link, or without slices to take a lane count from, the whole map is
                // -1.
                const int expected = s.links[m].section == -1 || lanes == 0 ? -1 : std::min(l, lanes - 1);
                EXPECT_EQ(s.lane_maps[m][l], expected) << "section " << a << " map " << m << " lane " << l;
            }
        }
    }
}

// Columns: name, maker, sections, slice total, sections without slices, even spacing, and the mesh
// section rule where it isn't the section itself. The totals are written as sums where that shows
// their parts: 240 + 35 is eight ring sections of 30 slices plus the branch, and 293 * 2 + 684 is
// one long section among short ones.
const ShapeCase kShapes[] = {
    {"StraightChainOfOneSection", [] { return StraightChain(1, 3); }, 1, 3, {}, true},
    {"StraightChainOfFourSections", [] { return StraightChain(4, 5); }, 4, 20, {}, true},
    {"RingOfFiveSections", [] { return Ring(5, 4); }, 5, 20, {}, true},
    {"RingOfTwoSections", [] { return Ring(2, 7); }, 2, 14, {}, true},
    {"ThreeWayFork", [] { return ThreeWayFork(); }, 5, 42, {}, false},
    {"BranchedRing", [] { return BranchedRing(); }, 9, 240 + 35, {}, true},
    {"BranchedRingBesideTwoSections", [] { return BranchedRing(kBesideTwo); }, 9, 240 + 65, {}, true},
    {"SideSections", [] { return SideSections(3); }, 5, 15, {}, true},
    {"EmptySections", [] { return EmptySections(); }, 5, 9, {1, 3}, true},
    {"AdjustedChain", [] { return AdjustedChain(); }, 2, 24, {}, true},
    {"LargeRoute", [] { return LargeRoute(); }, 294, 293 * 2 + 684, {}, true},
    // The branched ring taken three times round: each turn's ring and
    // branch linked on into the next turn where the loop closes.
    {"BranchedRingBesideTwoSectionsThreeTurns",
     [] { return test_support::race_entries::TurnsOfLoop(BranchedRing(kBesideTwo), 8, 3); }, 27, 3 * (240 + 65), {},
     true, [](int a) { return a < 24 ? a % 8 : 8; }},
};

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, RouteShape, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// A loop of the ring alone taken round turn by turn is the ring's turns; on
// the branched ring each turn's branch leaves that turn's fork and joins the
// next turn's start.
TEST(RouteShapes, TurnsOfALoopNumberEachTurnsRingAsTheRingsTurnsAndItsWaysAfterThem) {
    namespace re = test_support::race_entries;
    // Without a branch the two makers must agree to the byte. Comparing inside EXPECT_TRUE keeps a
    // failure from printing the file contents.
    EXPECT_TRUE(re::TurnsOfLoop(Ring(8, 30), 8, 3).Build().bytes == re::TurnsOfRing(8, 30, 3).Build().bytes);
    const ReadRoute route = ReadBack(re::TurnsOfLoop(BranchedRing(kBesideTwo), 8, 3).Build());
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        // Turn t has the ring sections 8t to 8t + 7, and the branches follow after all 24 of them.
        // The last turn, t = 2, forks at 21, has branch 26 and joins at 0, which closes the loop.
        const int fork = 8 * turn + kBesideTwo.fork, branch = 24 + turn, join = 8 * ((turn + 1) % 3);
        EXPECT_EQ(route.sections[fork].links[kLinkAhead].section, fork + 1);
        EXPECT_EQ(route.sections[fork].links[kLinkAhead + 1].section, branch);
        EXPECT_EQ(route.sections[branch].links[kLinkBack].section, fork);
        EXPECT_EQ(route.sections[branch].links[kLinkAhead].section, join);
        EXPECT_EQ(route.sections[join].links[kLinkBack + 1].section, branch);
        // The ring section just before the join, 8t + 7; the 31 is 7 plus a full 24 that the
        // modulo takes off again. Turn 0 joins at 8 and finds 7 behind it, turn 2 joins at 0 and
        // finds 23.
        EXPECT_EQ(route.sections[join].links[kLinkBack].section, (8 * turn + 31) % 24);
        EXPECT_EQ(route.sections[branch].group, kBesideTwo.branch_group);
    }
}

// The first section has no link back and the last none ahead, in any of their three slots; the
// middle one is linked on both sides and goes back to slice 3, the last of four.
TEST(RouteShapes, StraightChainEndsInDeadEndsBothWays) {
    const ReadRoute route = ReadBack(StraightChain(3, 4).Build());
    for (int j = 3; j <= 5; ++j) EXPECT_EQ(route.sections[0].links[j].section, -1) << "link " << j;
    for (int j = 0; j <= 2; ++j) EXPECT_EQ(route.sections[2].links[j].section, -1) << "link " << j;
    EXPECT_EQ(route.sections[1].links[kLinkAhead].section, 2);
    EXPECT_EQ(route.sections[1].links[kLinkBack].section, 0);
    EXPECT_EQ(route.sections[1].links[kLinkBack].slice, 3);
}

// The last section leads ahead to the first, and the centres all keep the distance from the origin
// that the first one has.
TEST(RouteShapes, RingClosesOnItselfRoundTheOrigin) {
    const ReadRoute route = ReadBack(Ring(4, 6).Build());
    EXPECT_EQ(route.sections[3].links[kLinkAhead].section, 0);
    EXPECT_EQ(route.sections[0].links[kLinkBack].section, 3);
    EXPECT_EQ(route.sections[0].links[kLinkBack].slice, 5);
    const double radius = std::hypot(route.sections[0].slices[0].centre.x, route.sections[0].slices[0].centre.z);
    for (const ReadSection& s : route.sections) {
        for (const ReadSlice& slice : s.slices) EXPECT_NEAR(std::hypot(slice.centre.x, slice.centre.z), radius, 1e-4);
    }
}

TEST(RouteShapes, ThreeWayForkHasItsGroupsKindsAndLanes) {
    const ReadRoute route = ReadBack(ThreeWayFork().Build());
    struct Expected {
        uint8_t kind, group, lanes;
    };
    // In section order: the fork, its three branches, and the section where they meet again.
    const Expected expected[5] = {{0x00, 0, 3}, {0x30, 1, 1}, {0x01, 7, 1}, {0x42, 9, 1}, {0x00, 0, 3}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(route.sections[i].kind, expected[i].kind) << "section " << i;
        EXPECT_EQ(route.sections[i].group, expected[i].group) << "section " << i;
        for (const ReadSlice& s : route.sections[i].slices) EXPECT_EQ(s.lanes, expected[i].lanes) << i;
    }
    for (int b = 0; b < 3; ++b) {
        // Branch b takes ahead slot b on the fork and back slot 3 + b on the join, while each
        // branch uses only its own first slot in either direction.
        EXPECT_EQ(route.sections[0].links[b].section, 1 + b);
        EXPECT_EQ(route.sections[1 + b].links[kLinkBack].section, 0);
        EXPECT_EQ(route.sections[1 + b].links[kLinkAhead].section, 4);
        EXPECT_EQ(route.sections[4].links[3 + b].section, 1 + b);
    }
    EXPECT_EQ(route.sections[0].links[kLinkBack].section, -1);
    EXPECT_EQ(route.sections[4].links[kLinkAhead].section, -1);
    // The branches bow out to either side of the straight one and come back.
    EXPECT_EQ(route.sections[1].slices[4].centre.x, 0.0f);
    // Section 2 bows towards negative x and section 3 towards positive x, while section 1 stays at
    // exactly 0.
    EXPECT_LT(route.sections[2].slices[4].centre.x, -7.5f);
    EXPECT_GT(route.sections[3].slices[4].centre.x, 7.5f);
    EXPECT_EQ(route.sections[4].slices[0].centre.x, 0.0f);
}

// The branched ring keeps the ring's sections and slices; the fork's link 1
// leads to the branch, whose own links lead back to the fork's last slice
// and on to the join's first, where the join's back link 4 leads back to
// the branch's last slice; the ways' groups and kind bytes are the shape's.
// The branch leaves the ring level and heading along it, bows out to about
// the asked bow at its middle (never inside the ring) and comes back level.
TEST(RouteShapes, BranchedRingForksAfterItsForkSectionAndJoinsTheRingAgain) {
    // Runs the default shape and the one beside two sections, each against a plain ring of the
    // same size.
    for (const BranchedRingShape& shape : {BranchedRingShape{}, kBesideTwo}) {
        SCOPED_TRACE(testing::Message() << "fork " << shape.fork << ", span " << shape.span);
        const ReadRoute route = ReadBack(BranchedRing(shape).Build());
        const ReadRoute ring = ReadBack(Ring(shape.sections, shape.slices_per_section).Build());
        // For kBesideTwo the fork is 5 and the span 2, so the ways are sections 6 and 7 and the
        // join wraps round to section 0.
        const int branch = BranchSection(shape), join = JoinSection(shape);
        ASSERT_EQ(static_cast<int>(route.sections.size()), shape.sections + 1);
        for (int i = 0; i < shape.sections; ++i) {
            for (size_t k = 0; k < ring.sections[i].slices.size(); ++k) {
                // Exact comparison: adding the branch must not move the ring's own slices at all.
                EXPECT_EQ(route.sections[i].slices[k].centre.x, ring.sections[i].slices[k].centre.x) << i << " " << k;
                EXPECT_EQ(route.sections[i].slices[k].centre.z, ring.sections[i].slices[k].centre.z) << i << " " << k;
            }
            EXPECT_EQ(route.sections[i].links[kLinkAhead].section, (i + 1) % shape.sections);
            // The ring sections that the branch runs beside. They carry the group and kind of a
            // way; the rest of the ring, fork and join included, stays at 0.
            const bool way = i > shape.fork && i <= shape.fork + shape.span;
            EXPECT_EQ(route.sections[i].group, way ? shape.main_group : 0) << i;
            EXPECT_EQ(route.sections[i].kind, way ? shape.way_kind : 0) << i;
        }
        const ReadSection& b = route.sections[branch];
        EXPECT_EQ(route.sections[shape.fork].links[kLinkAhead + 1].section, branch);
        EXPECT_EQ(b.links[kLinkBack].section, shape.fork);
        EXPECT_EQ(b.links[kLinkBack].slice, shape.slices_per_section - 1);
        EXPECT_EQ(b.links[kLinkAhead].section, join);
        // The join keeps its ring neighbour in the first back slot and takes the branch in the
        // second. Section 0 has no predecessor by subtraction, hence the case for the wrap.
        EXPECT_EQ(route.sections[join].links[kLinkBack].section, join == 0 ? shape.sections - 1 : join - 1);
        EXPECT_EQ(route.sections[join].links[kLinkBack + 1].section, branch);
        EXPECT_EQ(route.sections[join].links[kLinkBack + 1].slice, b.count - 1);
        EXPECT_EQ(b.group, shape.branch_group);
        EXPECT_EQ(b.kind, shape.way_kind);
        const double radius = std::hypot(ring.sections[0].slices[0].centre.x, ring.sections[0].slices[0].centre.z);
        // Distance outside the ring: the ring is centred on the origin, so this is 0 on it and
        // positive beyond it.
        const auto out = [&](const ReadSlice& s) { return std::hypot(s.centre.x, s.centre.z) - radius; };
        // The branch's first slice coincides with the first slice of the section after the fork,
        // as both follow the fork's last slice.
        EXPECT_NEAR(b.slices.front().centre.x, route.sections[shape.fork + 1].slices[0].centre.x, 1e-4);
        EXPECT_NEAR(b.slices.front().centre.z, route.sections[shape.fork + 1].slices[0].centre.z, 1e-4);
        EXPECT_NEAR(b.slices.front().side_x, route.sections[shape.fork + 1].slices[0].side_x, 1e-4);
        // Within a tenth of the bow: a bow of 10 allows 9 to 11 at the middle slice.
        EXPECT_NEAR(out(b.slices[b.slices.size() / 2]), shape.bow, 0.1 * shape.bow);
        // The small negative limit leaves room for rounding where the branch touches the ring.
        for (const ReadSlice& s : b.slices) EXPECT_GT(out(s), -1e-3);
        EXPECT_NEAR(out(b.slices.back()), 0.0, 0.2);  // a slice length before the join
    }
}

// The flat ground under a route: every route slice's stretch, halfway to the
// next slice's centre (across the ahead link 0 at a section's end), lies on
// the mesh slice the route slice names, across all but the band's edges; the
// mesh sections link as their route sections do.
bool InsideQuad(const MeshSection& s, const MeshSlice& slice, double x, double z) {
    // Takes the corners pairwise round the quad, the last one with the first. For an edge from (0,
    // 0) to (2, 0) the point (1, 1) gives 2 and lies inside, (1, -1) gives -2 and lies outside; a
    // point on an edge gives 0 and counts as inside.
    for (int k = 0; k < 4; ++k) {
        const MeshPoint a = s.points[slice.corners[k]], b = s.points[slice.corners[(k + 1) % 4]];
        // Counter-clockwise seen from above with x right and z up: the point
        // lies to the left of every edge.
        if ((b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x) < 0) return false;
    }
    return true;
}

// Compares the builders directly, not their files. Route and mesh share their section numbers, so
// the sizes are asserted before either is indexed by the other's.
TEST(RouteShapes, FlatMeshUnderARouteHoldsEverySlicesStretchAndLinksAsTheRouteDoes) {
    constexpr float kWidth = 16.0f;
    for (const RouteBuilder& route : {Ring(8, 30), BranchedRing(), BranchedRing(kBesideTwo), StraightChain(3, 4)}) {
        const MeshBuilder mesh = FlatMeshUnder(route, kWidth);
        ASSERT_EQ(mesh.sections.size(), route.sections.size());
        for (size_t i = 0; i < route.sections.size(); ++i) {
            const RouteSection& r = route.sections[i];
            const MeshSection& m = mesh.sections[i];
            ASSERT_EQ(m.slices.size(), r.slices.size());
            for (size_t k = 0; k < r.slices.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "section " << i << " slice " << k);
                const RouteSlice& s = r.slices[k];
                const RouteLink on = r.links[kLinkAhead];
                // At a dead end there is no next centre, so the stretch is taken one slice length
                // of 2 along the heading. The height is not used.
                Point3 next{s.centre.x + 2 * s.ahead_x, 0, s.centre.z + 2 * s.ahead_z};
                if (k + 1 < r.slices.size()) next = r.slices[k + 1].centre;
                else if (on.section != -1) next = route.sections[on.section].slices[on.slice].centre;
                // The middle of the stretch. Testing at the centre itself would put the point on
                // the border between two mesh slices.
                const double mx = (s.centre.x + next.x) / 2, mz = (s.centre.z + next.z) / 2;
                // With a width of 16 the band reaches 8 to either side: the points 7.2 out must be
                // on the slice, and the one 8.8 out, tested below, must not.
                for (const double across : {-0.45 * kWidth, 0.0, 0.45 * kWidth}) {
                    EXPECT_TRUE(InsideQuad(m, m.slices[s.mesh_slice], mx + across * s.side_x, mz + across * s.side_z))
                        << across;
                }
                EXPECT_FALSE(InsideQuad(m, m.slices[s.mesh_slice], mx + 0.55 * kWidth * s.side_x,
                                        mz + 0.55 * kWidth * s.side_z));
            }
            for (int j = 0; j < 3; ++j) {
                // Mesh links alternate: route ahead link j is mesh link 2j and back link j is 2j +
                // 1. An ahead link leaves from the section's last slice and a back link from slice
                // 0; from_slice is -1 where the route has no link, and the target is then left
                // unchecked.
                const RouteLink ahead = r.links[kLinkAhead + j], back = r.links[kLinkBack + j];
                EXPECT_EQ(m.links[2 * j].from_slice, ahead.section == -1 ? -1 : static_cast<int>(r.slices.size()) - 1);
                if (ahead.section != -1) {
                    EXPECT_EQ(m.links[2 * j].section, ahead.section);
                }
                EXPECT_EQ(m.links[2 * j + 1].from_slice, back.section == -1 ? -1 : 0);
                if (back.section != -1) {
                    EXPECT_EQ(m.links[2 * j + 1].section, back.section);
                    EXPECT_EQ(m.links[2 * j + 1].slice, back.slice);
                }
            }
        }
    }
}

// Sections 0 to 2 form the chain, with 3 and 4 on either side of section 1. Equal z values also
// require the middle section's side axis to lie along x.
TEST(RouteShapes, SideSectionsLieBesideTheMiddleOneAndLeadNowhereElse) {
    const ReadRoute route = ReadBack(SideSections(3).Build());
    EXPECT_EQ(route.sections[1].links[kLinkSideNegative].section, 3);
    EXPECT_EQ(route.sections[1].links[kLinkSidePositive].section, 4);
    for (int k = 0; k < 3; ++k) {
        const ReadSlice& middle = route.sections[1].slices[k];
        const ReadSlice& negative = route.sections[3].slices[k];
        const ReadSlice& positive = route.sections[4].slices[k];
        // At the same offset, one road's width along the side axis either way.
        EXPECT_EQ(negative.centre.x, middle.centre.x - middle.side_x * middle.width);
        EXPECT_EQ(positive.centre.x, middle.centre.x + middle.side_x * middle.width);
        EXPECT_EQ(negative.centre.z, middle.centre.z);
        EXPECT_EQ(positive.centre.z, middle.centre.z);
    }
    for (int side : {3, 4}) {
        // Neither side section has a way ahead or back, so it can be reached or left only by a
        // side link.
        for (int j = 0; j <= 5; ++j) EXPECT_EQ(route.sections[side].links[j].section, -1) << side << "/" << j;
    }
}

TEST(RouteShapes, EmptySectionsAreHeadersOfZeroAndNegativeCounts) {
    RouteLayout layout;
    const CourseFile file = EmptySections().Build(&layout);
    const ReadRoute route = ReadBack(file);
    // Both kinds of empty section, 0 and negative, stand between sections of four slices.
    const int counts[5] = {4, 0, 4, -3, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(route.sections[i].count, counts[i]) << "section " << i;
    // The distance to the next section's start is the space an empty section takes. It is 124
    // bytes for the count 0 and for -3 alike, so a negative count must not change the layout.
    EXPECT_EQ(layout.sections[2] - layout.sections[1], 124u);
    EXPECT_EQ(layout.sections[4] - layout.sections[3], 124u);
    // Chained through the empty sections both ways.
    EXPECT_EQ(route.sections[0].links[kLinkAhead].section, 1);
    EXPECT_EQ(route.sections[1].links[kLinkAhead].section, 2);
    EXPECT_EQ(route.sections[4].links[kLinkBack].section, 3);
    EXPECT_EQ(route.sections[3].links[kLinkBack].section, 2);
    // Section 2 has four slices, so the way back out of an empty section arrives at its slice 3.
    EXPECT_EQ(route.sections[3].links[kLinkBack].slice, 3);
}

// Each table holds one entry per section with slices running in opposite directions, and a third
// entry in which either the section or the slice is -1.
TEST(RouteShapes, AdjustedChainFillsAllTwelveTables) {
    const ReadRoute route = ReadBack(AdjustedChain().Build());
    ASSERT_EQ(route.adjustments.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const ReadAdjustment& t = route.adjustments[i];
        SCOPED_TRACE("table " + std::to_string(i));
        EXPECT_EQ(t.mode, i % 3);
        ASSERT_EQ(t.entries.size(), 3u);
        // Table 0 has -3.75, table 1 has 3.5 and table 11 has 1. These are quarters, which a float
        // holds exactly, so the values can be compared with EXPECT_EQ.
        const float value = i % 3 == 0 ? -4 + (i + 1) / 4.0f : 4 - (i + 1) / 4.0f;
        EXPECT_EQ(t.entries[0].section, 0);
        EXPECT_EQ(t.entries[0].slice, i);
        EXPECT_EQ(t.entries[1].section, 1);
        EXPECT_EQ(t.entries[1].slice, 11 - i);
        // Odd tables have -1 for the section and i for the slice, even ones section 1 and -1 for
        // the slice: table 3 ends with (-1, 3) and table 4 with (1, -1).
        EXPECT_EQ(t.entries[2].section, i % 2 ? -1 : 1);
        EXPECT_EQ(t.entries[2].slice, i % 2 ? i : -1);
        for (const AdjustmentEntry& e : t.entries) EXPECT_EQ(e.value, value);
        // Each value moves its limit inward from the default -4..4.
        EXPECT_GT(value, -4.0f);
        EXPECT_LT(value, 4.0f);
    }
}

TEST(RouteShapes, LargeRouteReachesSection293AndPosition30683) {
    const ReadRoute route = ReadBack(LargeRoute().Build());
    ASSERT_EQ(route.sections.size(), 294u);
    // In these sections both the section's kind and the kind of each slice are 4; elsewhere both
    // are 0.
    const std::set<int> special = {20, 39, 77, 156, 230, 293};
    for (int i = 0; i < 294; ++i) {
        // Section 30 alone has 684 slices, so its last one is number 683; the other 293 sections
        // have two each.
        EXPECT_EQ(route.sections[i].count, i == 30 ? 684 : 2) << "section " << i;
        const bool is_special = special.count(i) > 0;
        EXPECT_EQ(route.sections[i].kind, is_special ? 4 : 0) << "section " << i;
        for (const ReadSlice& s : route.sections[i].slices) EXPECT_EQ(s.slice_kind, is_special ? 4 : 0) << i;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
