// What the wall cell test's suites share: a course of two sections of three
// slices along +z with walls beside the road, a collision shape whose two
// placements are boxes with their corners, faces and edges, the query record
// as the wall hook leaves it, the world's hit buffer, both forms of
// WallQuery::TestCell run from one context, both forms of the corner stage
// alone, and the stack masks of their comparisons: the cell test's and the
// corner stage's frames kept whole but for the back chains, register saves
// and return addresses only the translated form writes, the edge stage's
// words when it ran last, every other callee frame scratch.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "collision/collision_shape.h"
#include "collision/shape_layout.h"
#include "guest/fp_mode.h"
#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "support/course_files.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/mesh_load.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"
#include "track_collision/wall_query.h"
#include "track_collision/mesh_format.h"

namespace track_collision_test::wall_cell {

namespace tc = test_support::course;
namespace phys = test_support::physics;
namespace wq = track_collision::wall_query;
namespace cl = collision;

inline constexpr uint32_t kWorldGlobal = 0x826C2D88u;
inline constexpr uint32_t kRaceDataGlobal = 0x826C5B2Cu;

// The stack: the cell test's caller (the wall loop) at kCallerR1; the cell
// test's frame T, and below it the ignore test's, the corner stage's K and
// the edge stage's E.
inline constexpr uint32_t kCallerR1 = test_support::kStackTop - 0x800u;
inline constexpr uint32_t kTestCellSize = track_collision::kTestCellFrame - track_collision::kQueryWallsFrame;
inline constexpr uint32_t kT = kCallerR1 - kTestCellSize;
inline constexpr uint32_t kIgnoreFrame = kT - track_collision::kIgnoresWallBelowTestCell;
inline constexpr uint32_t kK = kT - track_collision::kCornersBelowTestCell;
inline constexpr uint32_t kE = kT - track_collision::kEdgesBelowTestCell;

// The records.
inline constexpr uint32_t kQuery = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kHits = test_support::kScratch + 0x11000u;
inline constexpr uint32_t kHitPlaces = 64;
inline constexpr uint32_t kWorld = test_support::kScratch + 0x13000u;
inline constexpr uint32_t kShape = test_support::kScratch + 0x14000u;
inline constexpr uint32_t kOwnBox = test_support::kScratch + 0x14100u;
inline constexpr uint32_t kPrevBox = test_support::kScratch + 0x14400u;
inline constexpr uint32_t kCurBox = test_support::kScratch + 0x14800u;
inline constexpr uint32_t kRaceData = 0x48000000u;
inline constexpr uint32_t kBoxKindFake = 0x82FF0010u;  // the box's kind slot, which the placements' getters call

// The course's words the cell test reads, beside the one and the zero.
namespace cw = phys::course_words;

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
inline uint32_t Cell(int16_t section, int16_t slice) {
    return static_cast<uint32_t>(static_cast<uint16_t>(section)) << 16 | static_cast<uint16_t>(slice);
}

struct Point {
    float x, y, z;
};

// A wall between two points of a section, by the vertices it adds.
struct Wall {
    Point a, b;
    uint16_t kind = 0;
};

// The course: FlatMeshChain(2, 3) of side 8 (x in [-4, 4], slice j of section
// i over z in [(3i + j) 8, (3i + j + 1) 8]) with the walls each slice is
// given appended to its section's vertices and walls. `shared` lists, per
// section, walls given to several slices by the same wall index.
struct CourseWalls {
    // walls[section][slice]: the walls of that slice, in order.
    std::array<std::array<std::vector<Wall>, 3>, 2> walls;
};

inline tc::MeshBuilder BuildCourse(const CourseWalls& course) {
    tc::MeshBuilder mesh = tc::FlatMeshChain(2, 3, 8.0f, 0.0f);
    for (size_t i = 0; i < 2; ++i) {
        tc::MeshSection& section = mesh.sections[i];
        for (size_t j = 0; j < 3; ++j) {
            tc::MeshSlice& slice = section.slices[j];
            slice.wall_first = static_cast<uint16_t>(section.walls.size());
            slice.wall_total = static_cast<uint16_t>(course.walls[i][j].size());
            for (const Wall& wall : course.walls[i][j]) {
                const auto first = static_cast<uint16_t>(section.vertices.size());
                section.vertices.push_back({wall.a.x, wall.a.y, wall.a.z});
                section.vertices.push_back({wall.b.x, wall.b.y, wall.b.z});
                section.colours.push_back(0);
                section.colours.push_back(0);
                section.walls.push_back({.vertex = {first, static_cast<uint16_t>(first + 1)}, .kind = wall.kind});
            }
        }
    }
    return mesh;
}

// Eight corners of a box, corner k at centre + (k & 1 ? +x : -x, k & 2 ? +y :
// -y, k & 4 ? +z : -z) halves; the w lanes hold a mark no step reads.
struct Box {
    Point centre;
    Point half{1.0f, 0.5f, 2.0f};
};

class WallCellWorld : public testing::Test {
public:
    WallCellWorld() {
        // The box's virtual table: the kind slot the placements' getters
        // call, and the corner, face and edge slots.
        image_.Write<uint32_t>(cl::kBoxVtable + 4 * cl::kKindSlot, kBoxKindFake);
        fakes_.Bind(kBoxKindFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 2; });
        const std::tuple<uint32_t, uint32_t, PPCFunc*> slots[] = {
            {11, 0x820B9EC8u, &sub_820B9EC8}, {12, 0x820B9ED0u, &sub_820B9ED0}, {13, 0x820B9EE0u, &sub_820B9EE0},
            {14, 0x820B9EE8u, &sub_820B9EE8}, {15, 0x820B9EF8u, &sub_820B9EF8}, {17, 0x820B9F98u, &sub_820B9F98},
            {18, 0x820B9FB0u, &sub_820B9FB0}};
        for (const auto& [slot, address, function] : slots) {
            image_.Write<uint32_t>(cl::kBoxVtable + 4 * slot, address);
            image_.PlaceInLookupTable(address, function);
        }
        // The box's twelve edges, corner i to corner i + 2^k for each corner
        // without bit k (box shape data, as the collision suites write it).
        for (uint32_t k = 0, e = 0; k < 3; ++k) {
            for (uint32_t i = 0; i < 8; ++i) {
                if (i & (1u << k)) continue;
                image_.Write<uint32_t>(cl::kEdgeStartTable + 4 * e, i);
                image_.Write<uint32_t>(cl::kEdgeEndTable + 4 * e, i | (1u << k));
                ++e;
            }
        }
        // The collision world's hit buffer capacity, and the race data the
        // ignore test reads (all zero).
        image_.Write<uint32_t>(kWorldGlobal, kWorld);
        image_.Write<uint32_t>(kWorld + 60, 32);
        image_.Write<uint32_t>(kWorld + 64, kHits);
        image_.Write<uint32_t>(kRaceDataGlobal, kRaceData);
        // The shape record: its own box record and the two placements.
        image_.Write<uint32_t>(kShape + cl::kRecordShape, kOwnBox);
        image_.Write<uint32_t>(kShape + cl::kRecordPrevious, kPrevBox);
        image_.Write<uint32_t>(kShape + cl::kRecordCurrent, kCurBox);
        for (const uint32_t box : {kOwnBox, kPrevBox, kCurBox}) image_.Write<uint32_t>(box, cl::kBoxVtable);
        SetHalves(0, 0);
    }

    void Constants(phys::ConstantSet set) {
        set_ = set;
        phys::WriteTitleConstants(image_, set);
    }
    float K(uint32_t address) const { return phys::TitleK(address, set_); }

    void Course(const tc::MeshBuilder& mesh) { tc::LoadMesh(image_, mesh.Build(), tc::Form::kNative); }
    void Course(const CourseWalls& course) { Course(BuildCourse(course)); }

    // m and h, the own box record's words at +112 and +114.
    void SetHalves(uint16_t m, uint16_t h) {
        image_.Write<uint16_t>(kOwnBox + cl::kShapeHalf112, m);
        image_.Write<uint16_t>(kOwnBox + cl::kShapeHalf114, h);
    }

    void WriteBox(uint32_t address, const Box& box) {
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t corner = cl::Corner(address, k);
            image_.Write<float>(corner + 0, box.centre.x + ((k & 1) ? box.half.x : -box.half.x));
            image_.Write<float>(corner + 4, box.centre.y + ((k & 2) ? box.half.y : -box.half.y));
            image_.Write<float>(corner + 8, box.centre.z + ((k & 4) ? box.half.z : -box.half.z));
            image_.Write<uint32_t>(corner + 12, 0x3E000000u + k);
        }
        // Faces 0 to 5: +x, +y, +z, -x, -y, -z, each {distance, normal}.
        const float n[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
        const float c[3] = {box.centre.x, box.centre.y, box.centre.z};
        const float h[3] = {box.half.x, box.half.y, box.half.z};
        for (uint32_t f = 0; f < 6; ++f) {
            const uint32_t face = cl::Face(address, f);
            const uint32_t axis = f % 3;
            image_.Write<float>(face + 0, n[f][axis] * c[axis] + h[axis]);
            for (uint32_t lane = 0; lane < 3; ++lane) image_.Write<float>(face + cl::kFaceNormal + 4 * lane, n[f][lane]);
            image_.Write<float>(face + cl::kFaceNormal + 12, 0.0f);
        }
    }
    void Boxes(const Box& previous, const Box& current) {
        WriteBox(kPrevBox, previous);
        WriteBox(kCurBox, current);
    }
    // One corner of a placement moved on its own.
    void MoveCorner(uint32_t box, uint32_t k, Point at) {
        image_.Write<float>(cl::Corner(box, k) + 0, at.x);
        image_.Write<float>(cl::Corner(box, k) + 4, at.y);
        image_.Write<float>(cl::Corner(box, k) + 8, at.z);
    }

    // The query as the wall hook leaves it before the cells: marks in every
    // word, the hook's w lanes, the shape, the buffer, the hit param, no hit
    // and `tested` walls recorded (the first of them listed by key).
    void Query(uint32_t tested = 0, std::initializer_list<std::array<uint16_t, 3>> keys = {}) {
        for (uint32_t k = 0; k < wq::kSize; k += 4) image_.Write<uint32_t>(kQuery + k, 0x5EED0000u + k);
        const uint32_t zero = phys::TitleWordValue(phys::kZeroWord, set_), one = phys::TitleWordValue(phys::kOneWord, set_);
        for (const uint32_t lane : {28u, 44u}) image_.Write<uint32_t>(kQuery + lane, zero);
        for (const uint32_t lane : {60u, 76u, 92u, 1420u, 1436u, 1452u}) image_.Write<uint32_t>(kQuery + lane, one);
        image_.Write<uint32_t>(kQuery + wq::kHitCount, 0);
        image_.Write<float>(kQuery + wq::kHitParam, 2.625f);
        image_.Write<uint32_t>(kQuery + wq::kHits, kHits);
        image_.Write<uint32_t>(kQuery + wq::kShape, kShape);
        image_.Write<uint32_t>(kQuery + wq::kTestedCount, tested);
        uint32_t at = kQuery + wq::kTested;
        for (const auto& key : keys) {
            for (uint32_t h = 0; h < 3; ++h) image_.Write<uint16_t>(at + 2 * h, key[h]);
            at += 6;
        }
        for (uint32_t k = 0; k < kHitPlaces * 80; k += 4) image_.Write<uint32_t>(kHits + k, 0xB0B00000u + k);
    }
    // Marks in the cell test's and its stages' frames, so that a word a form
    // leaves unwritten shows.
    void MarkStack() {
        for (uint32_t a = kE; a < kCallerR1 + 64; a += 4) image_.Write<uint32_t>(a, 0xC0DE0000u + (a & 0xFFFFu));
    }

    // One call of TestCell per cell, in order, from the caller's r1, entered
    // with the flush bits set.
    static PPCContext Entry(uint32_t cell) {
        PPCContext ctx = test_support::MakeContext(kCallerR1);
        ctx.fp_control = 0x9FC0u;
        ctx.r3 = kQuery | 0x5A5A000000000000ull;  // the upper halves are not read
        ctx.r4 = tc::kMeshRecord;
        ctx.r5 = cell;
        ctx.r6 = 0x77;  // not read
        return ctx;
    }
    static void Translated(PPCContext& c, uint8_t* base, const std::vector<uint32_t>& cells) {
        const PPCContext entry = c;
        for (const uint32_t cell : cells) {
            c.r3 = entry.r3, c.r4 = entry.r4, c.r5 = cell;
            __imp__sub_820FDC18(c, base);
        }
        c.r3 = 0, c.f1 = 0;  // no result
    }
    static void Native(PPCContext& c, uint8_t* base, const std::vector<uint32_t>& cells) {
        // As the wall loop's native calls it, its adapter having cleared the flush bits.
        guest::ClearFlushMode(c);
        for (const uint32_t cell : cells)
            track_collision::WallQueryTestCell(base, static_cast<uint32_t>(c.r3), cell, static_cast<uint32_t>(c.r1) - kTestCellSize,
                                               0xDEADu);
        c.r3 = 0, c.f1 = 0;
    }

    // Which stages a case runs, for the words the mask keeps. The cell
    // test's frame T and the corner stage's K are kept whole (the ignore
    // test's lies inside K's), but for what only the translated form writes:
    // the back chains and each frame's register saves and return address.
    // The edge stage's register saves cover the top 200 bytes of K (most of
    // the corner stage's words) when it ran; its own words below K are kept
    // only when it ran for the last wall (a later corner stage's callees'
    // frames overlap them); the ignore test's copy of m lies in the corner
    // stage's saves and is kept only when the ignore test was the last step.
    struct Kept {
        bool edges_ran = false;
        bool edges_last = false;
        bool ignore_last = false;
    };
    // The bytes guest_frames::Open writes below a caller's r1 for `saved`
    // registers: the saves from r1 - 8 - 8 saved up, and the LR word at r1 - 8.
    static test_support::ScratchMask::Range SaveArea(uint32_t caller_r1, uint32_t saved) {
        return {caller_r1 - 8 - 8 * saved, 8 * saved + 4};
    }
    static constexpr uint32_t kTestCellSaves = 10;  // r22..r31
    static constexpr uint32_t kCornerSaves = 8;     // r24..r31
    static constexpr uint32_t kEdgeSaves = 24;      // r19..r31 and f21..f31
    static constexpr uint32_t kAddHitSize = 112, kAddHitSaves = 2;  // the corner stage's callees' frames
    static constexpr uint32_t kGetterSize = 96, kGetterSaves = 1;
    // Marks in `keep` (one flag a byte from `low`) the words below and in the
    // cell test's frame `t` that both forms leave alike after the calls
    // `kept` describes: the cell test's own words, and below it the corner
    // stage's frame whole (the ignore test's within it) and the edge stage's
    // words when it ran last; what it leaves out is a translated register
    // save or back chain that the native never writes.
    static void KeepStageWords(std::vector<bool>& keep, uint32_t low, uint32_t t, Kept kept) {
        const uint32_t k = t - track_collision::kCornersBelowTestCell;
        const uint32_t e = t - track_collision::kEdgesBelowTestCell;
        const uint32_t ignore = t - track_collision::kIgnoresWallBelowTestCell;
        auto mark = [&](uint32_t address, uint32_t length, bool value) {
            for (uint32_t a = address; a < address + length; ++a) keep[a - low] = value;
        };
        auto unmark = [&](test_support::ScratchMask::Range range) { mark(range.address, range.length, false); };
        mark(t + 80, 10, true);  // h, m, the wall's key
        mark(t + 96, 48, true);  // the three splats
        mark(k, t - k, true);    // the corner stage's frame, whole
        if (kept.edges_last) {
            mark(e + 80, 576, true);  // the edge stage's words
            // The corner stage of the same wall ran first: its callees' (the
            // placements' getters and the hit's record) back chains and
            // register saves below K.
            mark(k - kAddHitSize, 4, false);
            mark(k - kGetterSize, 4, false);
            unmark(SaveArea(k, kAddHitSaves));
            unmark(SaveArea(k, kGetterSaves));
        }
        mark(k, 4, false);       // back chains: the corner stage's,
        mark(ignore, 4, false);  // the ignore test's
        unmark(SaveArea(t, kCornerSaves));  // the ignore test's LR word too
        if (kept.edges_ran) unmark(SaveArea(t, kEdgeSaves));
        if (kept.ignore_last) mark(ignore + 80, 4, true);
    }
    // The mask of every byte from `low` below `top` that `keep` does not keep.
    static test_support::ScratchMask MaskAllBut(const std::vector<bool>& keep, uint32_t low, uint32_t top) {
        test_support::ScratchMask mask;
        uint32_t from = low;
        bool in = false;
        for (uint32_t a = low; a <= top; ++a) {
            const bool masked = a < top && !keep[a - low];
            if (masked && !in) from = a, in = true;
            if (!masked && in) mask.ranges.push_back({from, a - from}), in = false;
        }
        return mask;
    }
    // The cell test alone: its frame whole but for its back chain and
    // register saves, and the stage words below it.
    static test_support::ScratchMask Frames(Kept kept) {
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        std::vector<bool> keep(kCallerR1 - stack_low, false);
        for (uint32_t a = kT + 4; a < kCallerR1; ++a) keep[a - stack_low] = true;
        const auto saves = SaveArea(kCallerR1, kTestCellSaves);
        for (uint32_t a = saves.address; a < saves.address + saves.length; ++a) keep[a - stack_low] = false;
        KeepStageWords(keep, stack_low, kT, kept);
        return MaskAllBut(keep, stack_low, kCallerR1);
    }
    static test_support::ScratchMask Masked(const std::vector<bool>& keep, uint32_t stack_low) {
        return MaskAllBut(keep, stack_low, kCallerR1);
    }

    void ExpectSameForms(const std::vector<uint32_t>& cells, Kept kept) {
        const auto outcome = test_support::RunTwoForms(
            image_, Entry(cells.front()), [&](PPCContext& c, uint8_t* b) { Translated(c, b, cells); },
            [&](PPCContext& c, uint8_t* b) { Native(c, b, cells); }, Frames(kept));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
    // The corner stage alone, called as the cell test calls it (r1 = T) on
    // the wall frame the query holds; r3 its answer, f1 left as scratch.
    static PPCContext CornerEntry() {
        PPCContext ctx = test_support::MakeContext(kT);
        ctx.fp_control = 0x9FC0u;
        ctx.r3 = kQuery | 0x5A5A000000000000ull;  // the upper half is not read
        return ctx;
    }
    static void TranslatedCorners(PPCContext& c, uint8_t* base) {
        __imp__sub_820FC3C8(c, base);
        c.f1 = 0;
    }
    static void NativeCorners(PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = track_collision::WallQueryCornersThroughWall(base, static_cast<uint32_t>(c.r3),
                                                            static_cast<uint32_t>(c.r1) - track_collision::kCornersBelowTestCell);
        c.f1 = 0;
    }
    // The corner stage's frame kept whole but for its back chain, register
    // saves and LR word; its callees' frames below K are scratch.
    static test_support::ScratchMask CornerFrames() {
        const uint32_t stack_low = test_support::kStackTop - test_support::kStackSize;
        std::vector<bool> keep(kCallerR1 - stack_low, false);
        for (uint32_t a = kK + 4; a < kCallerR1; ++a) keep[a - stack_low] = true;
        const auto saves = SaveArea(kT, kCornerSaves);
        for (uint32_t a = saves.address; a < saves.address + saves.length; ++a) keep[a - stack_low] = false;
        return Masked(keep, stack_low);
    }
    void ExpectSameCornerStage() {
        const auto outcome = test_support::RunTwoForms(image_, CornerEntry(), &TranslatedCorners, &NativeCorners,
                                                       CornerFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }

    // The wall frame the cell test builds for the wall from a to b, in the
    // query, computed plainly from the up vector in the image (both forms of
    // the corner stage read the same words, so only its shape matters).
    void WallFrame(Point a, Point b) {
        const float ends[2][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
        for (uint32_t lane = 0; lane < 3; ++lane) {
            image_.Write<float>(kQuery + wq::kWallA + 4 * lane, ends[0][lane]);
            image_.Write<float>(kQuery + wq::kWallB + 4 * lane, ends[1][lane]);
        }
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float d[3] = {dx / length, dy / length, dz / length};
        const uint32_t up = phys::course_words::kUpVector;
        const float u[3] = {F(up), F(up + 4), F(up + 8)};
        const float n[3] = {-(d[2] * u[1] - d[1] * u[2]), -(d[0] * u[2] - d[2] * u[0]), -(d[1] * u[0] - d[0] * u[1])};
        const uint32_t one = phys::TitleWordValue(phys::kOneWord, set_);
        for (uint32_t lane = 0; lane < 3; ++lane) {
            image_.Write<float>(kQuery + wq::kDirection + 4 * lane, d[lane]);
            image_.Write<float>(kQuery + wq::kNormal + 4 * lane, n[lane]);
        }
        image_.Write<uint32_t>(kQuery + wq::kDirection + 12, one);
        image_.Write<uint32_t>(kQuery + wq::kNormal + 12, one);
        auto dot = [](const float* x, const float (&y)[3]) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
        image_.Write<float>(kQuery + wq::kStartAlong, dot(d, ends[0]));
        image_.Write<float>(kQuery + wq::kEndAlong, dot(d, ends[1]));
        image_.Write<float>(kQuery + wq::kPlaneOffset, dot(n, ends[1]));
    }

    // Where vertex `vertex` of section `section` of the loaded course lies.
    uint32_t VertexAddress(uint32_t section, uint32_t vertex) const {
        const uint32_t file = W(tc::kMeshRecord + track_collision::mesh::kRecordFile);
        const uint32_t record = W(W(file + track_collision::mesh::kFileSections) + 4 * section);
        return record + W(record + track_collision::mesh::kSectionVertices) + track_collision::mesh::kVertexSize * vertex;
    }

    // The native form on the fixture's own image, for checks of meaning.
    void RunNative(const std::vector<uint32_t>& cells) {
        PPCContext ctx = Entry(cells.front());
        Native(ctx, image_.base(), cells);
    }

    uint32_t W(uint32_t address) const { return image_.Read<uint32_t>(address); }
    float F(uint32_t address) const { return image_.Read<float>(address); }
    uint16_t H(uint32_t address) const { return image_.Read<uint16_t>(address); }
    uint32_t HitCount() const { return W(kQuery + wq::kHitCount); }
    uint32_t TestedCount() const { return W(kQuery + wq::kTestedCount); }
    uint32_t Hit(uint32_t n) const { return kHits + 80 * n; }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    phys::ConstantSet set_ = phys::ConstantSet::kScrambled;
};

}  // namespace track_collision_test::wall_cell
