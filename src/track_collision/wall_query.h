// The wall query: where a car's collision box meets the course's walls in
// one step of the collision world. The world calls the wall hook
// (TrackCollisionWallHits) for a box shape; the query gathers the mesh cells
// under the box's four wheels with their neighbours, tests every wall of
// every gathered cell once against the box's motion (the corner stage, then
// the edge stage), and appends one hit record per contact.
//
// Every function here works on guest records and writes the guest stack
// words the translated forms keep, at the same places: `frame` is the frame
// its translated form would use.
#pragma once

#include <cstdint>

namespace track_collision {

// The query record (1,468 bytes), in the wall hook's frame at +80.
namespace wall_query {
inline constexpr uint32_t kHitCount = 0;         // s32: hits written so far
inline constexpr uint32_t kHitParam = 4;         // f32: every hit's param
inline constexpr uint32_t kHits = 8;             // u32: the hit buffer
inline constexpr uint32_t kShape = 12;           // u32: the collision shape
inline constexpr uint32_t kWallA = 16;           // vec4: the wall's first end
inline constexpr uint32_t kWallB = 32;           // vec4: its second end
inline constexpr uint32_t kHitPoint = 48;        // vec4: the staged hit
inline constexpr uint32_t kHitNormal = 64;       // vec4
inline constexpr uint32_t kHitVector = 80;       // vec4
inline constexpr uint32_t kHitDepth = 96;        // f32
inline constexpr uint32_t kHitDepth2 = 100;      // f32
inline constexpr uint32_t kHitWall = 104;        // u32: tested_count when staged
inline constexpr uint32_t kCellCount = 108;      // s32
inline constexpr uint32_t kCells = 112;          // 128 cell references of 4 bytes
inline constexpr uint32_t kCellPlaces = 128;
inline constexpr uint32_t kTestedCount = 624;    // u32
inline constexpr uint32_t kTested = 628;         // 128 wall keys of 6 bytes
inline constexpr uint32_t kTestedPlaces = 128;
inline constexpr uint32_t kDirection = 1408;     // vec4: unit, wall_b towards wall_a
inline constexpr uint32_t kScaledDirection = 1424;  // vec4
inline constexpr uint32_t kNormal = 1440;        // vec4: direction x the title's up vector
inline constexpr uint32_t kStartAlong = 1456;    // f32: dot3(direction, wall_a)
inline constexpr uint32_t kEndAlong = 1460;      // f32: dot3(direction, wall_b)
inline constexpr uint32_t kPlaneOffset = 1464;   // f32: dot3(normal, wall_b)
inline constexpr uint32_t kSize = 1468;
}  // namespace wall_query

// A tested wall's key (6 bytes): the cell's section and the wall's two
// vertex numbers, three s16.
namespace wall_key {
inline constexpr uint32_t kSection = 0;
inline constexpr uint32_t kVertex0 = 2;
inline constexpr uint32_t kVertex1 = 4;
inline constexpr uint32_t kSize = 6;
}  // namespace wall_key

// One record of the collision world's hit buffer (80 bytes).
namespace collision_hit {
inline constexpr uint32_t kPoint = 0;    // 3 x f32
inline constexpr uint32_t kNormal = 16;  // 3 x f32
inline constexpr uint32_t kVector = 32;  // 3 x f32
inline constexpr uint32_t kDepth = 48;   // f32
inline constexpr uint32_t kDepth2 = 52;  // f32
inline constexpr uint32_t kKind = 56;    // u32
inline constexpr uint32_t kWall = 60;    // u32
inline constexpr uint32_t kParam = 64;   // f32
inline constexpr uint32_t kSize = 80;
inline constexpr uint32_t kWallKind = 0x01000000u;
}  // namespace collision_hit

// The frames, as distances below the r1 of the wall hook's caller: the
// hook's own (the query at +80), the wall loop's, the cell gathering's and
// the cell test's; the cell test's stages lie below the cell test's frame.
inline constexpr uint32_t kWallHitsFrame = 1584;
inline constexpr uint32_t kWallQueryInFrame = 80;
inline constexpr uint32_t kQueryWallsFrame = 1712;
inline constexpr uint32_t kGatherCellsFrame = 1904;
inline constexpr uint32_t kTestCellFrame = 1968;
inline constexpr uint32_t kIgnoresWallBelowTestCell = 96;
inline constexpr uint32_t kCornersBelowTestCell = 304;
inline constexpr uint32_t kEdgesBelowTestCell = 944;

// sub_820FF1B0 TrackCollision::WallHits(r3 hit buffer, r4 collision shape):
// false, having written nothing, for a shape whose previous or current box
// is not a box shape (the translated body then answers); else the hit count
// in `count`. `frame` is r1 - kWallHitsFrame.
bool TrackCollisionWallHits(uint8_t* base, uint32_t hits, uint32_t shape, uint32_t frame, uint32_t* count);

// sub_820FC188 WallQuery::GatherCells(r3 query, r4 mesh record): false,
// having written nothing, when the current box is not a box shape; else the
// cell count in `count`.
bool WallQueryGatherCells(uint8_t* base, uint32_t query, uint32_t mesh, uint32_t frame, uint32_t* count);

// sub_820FC110 WallQuery::AddCell(r3 query, r4 cell as one word): 1 added, 0
// already present. `frame` is its caller's frame (the cell goes to +28).
uint32_t WallQueryAddCell(uint8_t* base, uint32_t query, uint32_t cell, uint32_t frame);

// sub_820FC2E0 WallQuery::AddHit(r3 query, r4 kind): the staged hit into the
// buffer.
void WallQueryAddHit(uint8_t* base, uint32_t query, uint32_t kind);

// sub_820FC870 WallQuery::ModeSkips(r3 address of a u32 mode): 0 or 1.
uint32_t WallQueryModeSkips(uint8_t* base, uint32_t mode);

// sub_820FD6D8 WallQuery::IgnoresWall(r3 wall kind's u16, r4 m's u16, r5 h's
// u16): 1 leaves the wall out. `frame` is the cell test's frame -
// kIgnoresWallBelowTestCell. Reached only from the cell test, which logs the
// label the first time.
uint32_t WallQueryIgnoresWall(uint8_t* base, uint32_t kind, uint32_t m, uint32_t h, uint32_t frame);

// sub_820FDC18 WallQuery::TestCell(r3 query, r4 mesh record, r5 cell): every
// wall of the cell against the query's box. The mesh is read through the
// mesh record at 0x826C5B1C; `unused` is never read.
void WallQueryTestCell(uint8_t* base, uint32_t query, uint32_t cell, uint32_t frame, uint32_t unused);

// sub_820FC3C8 WallQuery::CornersThroughWall(r3 query): 1 when it added a
// hit. Part of the cell test; `frame` is the cell test's frame -
// kCornersBelowTestCell.
uint32_t WallQueryCornersThroughWall(uint8_t* base, uint32_t query, uint32_t frame);

// sub_820FC900 WallQuery::EdgesAcrossWall(r3 query): 1 when it added a hit.
// Part of the cell test; `frame` is the cell test's frame -
// kEdgesBelowTestCell.
uint32_t WallQueryEdgesAcrossWall(uint8_t* base, uint32_t query, uint32_t frame);

// sub_820FC658 Segments::Intersect2D(r3 four point addresses, r4 output): 1
// when the two segments cross in the ground plane (x, z written to out +0
// and +8).
uint32_t SegmentsIntersect2D(uint8_t* base, uint32_t points, uint32_t out);

// dot3 of the vectors at a and b, stored as a splat at dest (the low four
// bits of each address cleared, as the guest's vector loads and stores do).
float DotTo(uint8_t* base, uint32_t a, uint32_t b, uint32_t dest);

// Whether the wall's two ends (ends +16 and +32) lie inside the box's side
// faces; false when both are outside. The dot products go to splats at
// frame + offset_a and frame + offset_b.
bool EndsInsideSides(uint8_t* base, uint32_t box, uint32_t ends, uint32_t frame, uint32_t offset_a,
                     uint32_t offset_b, bool* inside_a, bool* inside_b);

}  // namespace track_collision
