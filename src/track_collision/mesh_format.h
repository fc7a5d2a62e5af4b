// The course mesh as it lies in guest memory once relocated: the record at
// 0x826C5B1C, the file's header and section table, and the section, slice,
// polygon, vertex and point records with their fields' offsets. Offsets
// inside a section stay offsets from the section's start.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace track_collision::mesh {

// The course's mesh record.
inline constexpr uint32_t kRecord = 0x826C5B1Cu;
inline constexpr uint32_t kRecordScratch = 0;  // u32 scratch block
inline constexpr uint32_t kRecordFile = 4;     // u32 the file's buffer
inline constexpr uint32_t kRecordState = 8;    // u32 1 requested, 2 loaded

// The file's header.
inline constexpr uint32_t kFileSectionCount = 0;  // u32
inline constexpr uint32_t kFileSections = 4;      // u32 the section table (u32 per section)

// MeshSection: an 84-byte header, then its arrays.
inline constexpr uint32_t kSectionSliceCount = 0;  // s16
inline constexpr uint32_t kSectionPoints = 2;      // u16 offset of the MeshPoint array
inline constexpr uint32_t kSectionLinks = 4;       // 6 SectionLink records
inline constexpr uint32_t kSectionHalfHeight = 40;
inline constexpr uint32_t kSectionMidHeight = 44;
inline constexpr uint32_t kSectionMinX = 48;
inline constexpr uint32_t kSectionMinZ = 52;
inline constexpr uint32_t kSectionMaxX = 56;
inline constexpr uint32_t kSectionMaxZ = 60;
inline constexpr uint32_t kSectionVertices = 64;  // u32 offset of the MeshVertex array
inline constexpr uint32_t kSectionColours = 68;   // u32 offset of the colour array
inline constexpr uint32_t kSectionSlices = 72;    // u32 offset of the MeshSlice array
inline constexpr uint32_t kSectionPolygons = 76;  // u32 offset of the MeshPolygon array
inline constexpr uint32_t kSectionWalls = 80;     // u32 offset of the MeshWall array
inline constexpr uint32_t kSectionHeaderSize = 84;

// SectionLink (6 bytes): where a link leaves this section and where it enters.
inline constexpr uint32_t kLinkCount = 6;
inline constexpr uint32_t kLinkSize = 6;
inline constexpr uint32_t kLinkFromSlice = 0;  // s16, -1 = no link
inline constexpr uint32_t kLinkSection = 2;    // s16
inline constexpr uint32_t kLinkSlice = 4;      // s16

// MeshSlice (28 bytes).
inline constexpr uint32_t kSliceSize = 28;
inline constexpr uint32_t kSlicePolygonCount = 0;  // u16
inline constexpr uint32_t kSliceFirstPolygon = 2;  // u16
inline constexpr uint32_t kSliceWallTotal = 4;     // u16
inline constexpr uint32_t kSliceWallFirst = 6;     // u16
inline constexpr uint32_t kSliceCorners = 12;      // 4 x u16; corners[3] = 0xFFFF: three corners
inline constexpr uint32_t kSliceHeight = 20;       // f32
inline constexpr uint32_t kSliceKind = 24;         // u16

// MeshPolygon (12 bytes).
inline constexpr uint32_t kPolygonSize = 12;
inline constexpr uint32_t kPolygonVertices = 0;  // 4 x u16; vertex[3] = 0xFFFF: a triangle
inline constexpr uint32_t kPolygonKind = 9;      // u8
inline constexpr uint32_t kPolygonFlags = 10;    // u16, bit 0: a bent quad

// MeshVertex (12 bytes: x, y, z) and MeshPoint (8 bytes: x, z).
inline constexpr uint32_t kVertexSize = 12;
inline constexpr uint32_t kVertexX = 0;
inline constexpr uint32_t kVertexZ = 8;
inline constexpr uint32_t kPointSize = 8;
inline constexpr uint32_t kPointX = 0;
inline constexpr uint32_t kPointZ = 4;

inline constexpr uint16_t kNoCorner = 0xFFFFu;  // the fourth corner or vertex of a three-cornered outline

// A cell reference: s16 section, s16 slice.
inline constexpr uint32_t kCellSection = 0;
inline constexpr uint32_t kCellSlice = 2;

// Section i of a relocated mesh file.
inline uint32_t Section(const uint8_t* base, uint32_t file, int32_t index) {
    const uint32_t table = guest::load_be<uint32_t>(base, file + kFileSections);
    return guest::load_be<uint32_t>(base, table + 4u * static_cast<uint32_t>(index));
}
inline int32_t SliceCount(const uint8_t* base, uint32_t section) {
    return guest::load_be<int16_t>(base, section + kSectionSliceCount);
}
// Slice k of a section, its points and its polygon i.
inline uint32_t Slice(const uint8_t* base, uint32_t section, int32_t k) {
    return section + guest::load_be<uint32_t>(base, section + kSectionSlices) + kSliceSize * static_cast<uint32_t>(k);
}
inline uint32_t Points(const uint8_t* base, uint32_t section) {
    return section + guest::load_be<uint16_t>(base, section + kSectionPoints);
}
inline uint32_t Polygon(const uint8_t* base, uint32_t section, uint32_t i) {
    return section + guest::load_be<uint32_t>(base, section + kSectionPolygons) + kPolygonSize * i;
}
inline uint32_t Vertex(const uint8_t* base, uint32_t section, uint32_t i) {
    return section + guest::load_be<uint32_t>(base, section + kSectionVertices) + kVertexSize * i;
}
inline uint32_t Link(uint32_t section, uint32_t l) { return section + kSectionLinks + kLinkSize * l; }

// qel-fix: the title indexes the section table and the slice array with
// whatever cell it is handed (-1 included, and a link's cell beyond the
// file's counts). A cell counts only when 0 <= section < the file's section
// count and 0 <= slice < that section's slice count, both compared signed as
// the counts are s32 and s16 (a count word with its top bit set holds no
// section).
inline bool CellInMesh(const uint8_t* base, uint32_t file, int32_t section, int32_t slice) {
    if (section < 0 || section >= guest::load_be<int32_t>(base, file + kFileSectionCount)) return false;
    return slice >= 0 && slice < SliceCount(base, Section(base, file, section));
}

}  // namespace track_collision::mesh
