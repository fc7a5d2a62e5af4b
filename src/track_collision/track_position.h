// A car's track position natively: the mesh cell under its point (the same
// slice, its neighbours, the section's links, then the linked sections and
// every section of the mesh), the ground there and the route position that
// follows the point. Update and Init have overrides behind
// native_collision_world; the searches have none (only the native Update
// reaches them). The natives call the native mesh lookups, ground height and
// route Follow and Point directly, whatever native_track_route says.
//
// Precondition of the searches: the caller clears the flush bits of the
// context's floating-point image (guest::ClearFlushMode) first, as the
// overrides of Update and Init do.
#pragma once

#include <cstdint>

namespace track_collision {

// The 84-byte guest record.
namespace track_position_record {
inline constexpr uint32_t kSection = 0;        // s16, -1 = none
inline constexpr uint32_t kSlice = 2;          // s16
inline constexpr uint32_t kRoute = 4;          // route position {s16 section, s16 offset}
inline constexpr uint32_t kPoint = 16;         // f32 x, y, z, w: the point tracked
inline constexpr uint32_t kColour = 32;        // vec4: the ground's colour
inline constexpr uint32_t kNormal = 48;        // vec4: the ground's normal
inline constexpr uint32_t kGroundKind = 80;    // u16
inline constexpr uint32_t kSurfaceFlags = 82;  // u16, bits below
inline constexpr uint32_t kSize = 84;

inline constexpr uint16_t kRaisedGroundFlag = 1;  // the ground's kind is 4 or 20
inline constexpr uint16_t kSliceKind30Flag = 2;
inline constexpr uint16_t kSliceKind31Flag = 4;
inline constexpr uint16_t kSliceKind32Flag = 8;
}  // namespace track_position_record

// The linked sections SearchLinked has tried: six s16 slots, -1 empty.
inline constexpr uint32_t kTriedSections = 0x826C5B04u;
inline constexpr uint32_t kTriedSectionSlots = 6;

// The title's words read on every use.
inline constexpr uint32_t kPointLiftWord = 0x82001BE4u;   // added to the point's y before the ground height
inline constexpr uint32_t kGlobalBestWord = 0x82006824u;  // SearchAll's first best squared distance
inline constexpr uint32_t kContainedWord = 0x82000A34u;   // the best distance of a slice that holds the point

// The translated frames and the words both forms write in them. Update's
// frame is its caller's r1 - 144; FindCell's, the ground height's (240) and
// Follow's (176) lie below it; SearchAll's lies 160 below FindCell's. Init's
// frame is r1 - 128, with Point's (112) and Update's (144) below it.
inline constexpr uint32_t kUpdateFrame = 144;
inline constexpr uint32_t kUpdateRouteCopy = 80;  // the route position at entry, Follow's `previous`
inline constexpr uint32_t kFindCellFrame = 240;
inline constexpr uint32_t kFindCellStatus = 80;   // s32: 0, -1, -2 or -3
inline constexpr uint32_t kSearchAllFrame = 160;
inline constexpr uint32_t kSearchAllBest = 80;    // f32: the best squared distance so far
inline constexpr uint32_t kFollowFrame = 176;
inline constexpr uint32_t kInitFrame = 128;
inline constexpr uint32_t kPointFrame = 112;
// The frames of the translated CrossSection and SearchLinked, which keep
// nothing there that anyone reads.
inline constexpr uint32_t kCrossSectionFrame = 128;
inline constexpr uint32_t kSearchLinkedFrame = 128;

// FindCell's status word.
inline constexpr int32_t kCellFound = 0;
inline constexpr int32_t kCellByLinkedSearch = -1;
inline constexpr int32_t kCellByGlobalSearch = -2;
inline constexpr int32_t kCellLost = -3;

// sub_820F8470 TrackPosition::Update(r3 position): the cell under the
// point, the ground there (the point's y moved onto it, the colour, normal
// and surface flags), then the route position followed. `frame` is r1 -
// kUpdateFrame. Carries sub_820F8090 TrackPosition::FindCell. With the
// course's files not both ready it does nothing but warn.
void TrackPositionUpdate(uint8_t* base, uint32_t position, uint32_t frame);

// sub_820F8578 TrackPosition::Init(r3 position, its route set): the point
// from the route position, the cell from its route slice, the ground kind
// and flags cleared, then Update. `frame` is r1 - kInitFrame. With the
// course's files not both ready it does nothing but warn.
void TrackPositionInit(uint8_t* base, uint32_t position, uint32_t frame);

// The two without the course files' state test: the title's steps alone.
void TrackPositionUpdateBody(uint8_t* base, uint32_t position, uint32_t frame);
void TrackPositionInitBody(uint8_t* base, uint32_t position, uint32_t frame);

// sub_820F71B0 TrackPosition::CrossSection(r3 position, r4 mesh record, r5
// point): the slice candidate the position holds searched in its section,
// then through the section's links, then at the section's other end; the
// cell written (slice 0 for a candidate left outside). 1 when a search found
// a slice. The last parameter (the mesh record) is not read.
int32_t TrackPositionCrossSection(uint8_t* base, uint32_t position, uint32_t point, uint32_t ignored);

// sub_820F7EE8 TrackPosition::SearchLinked(r3 position, r4 point, r5 mesh
// record): the sections linked from the position's section whose box holds
// the point, then every other section whose box holds it, listed in the
// tried slots as they fail. 1 when one holds the point (the cell written).
int32_t TrackPositionSearchLinked(uint8_t* base, uint32_t position, uint32_t point, uint32_t ignored);

// sub_820F7E30 TrackPosition::SearchAll(r3 position, r4 point, r5 mesh
// record): the nearest slice over every section whose box holds the point,
// the best squared distance kept at frame + kSearchAllBest; a slice that
// holds the point ends the search. 1 when a slice was taken. `frame` is the
// translated SearchAll's frame (its caller's r1 - kSearchAllFrame).
int32_t TrackPositionSearchAll(uint8_t* base, uint32_t position, uint32_t point, uint32_t frame, uint32_t ignored);

}  // namespace track_collision
