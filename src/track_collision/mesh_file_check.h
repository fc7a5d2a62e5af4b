// The course mesh file's checks, run by both forms of the mesh's completion
// before anything of the file is written: every record the relocation writes
// and every record a mesh query reads from the file's own counts, offsets and
// indices must lie inside the buffer the load asked for.
#pragma once

#include <cstdint>
#include <string>

namespace track_collision {

class CourseCompletion;

// The mesh file's header and section header, as offsets.
namespace mesh_file {
inline constexpr uint32_t kHeaderSize = 8;
inline constexpr uint32_t kSectionCount = 0;
inline constexpr uint32_t kSectionTable = 4;
inline constexpr uint32_t kSectionHeaderSize = 84;
inline constexpr uint32_t kSliceCount = 0;   // s16
inline constexpr uint32_t kPoints = 2;       // u16 offset
inline constexpr uint32_t kLinks = 4;        // six {from_slice, section, slice} s16 triples
inline constexpr uint32_t kLinkCount = 6;
inline constexpr uint32_t kLinkSize = 6;
inline constexpr uint32_t kVertices = 64;
inline constexpr uint32_t kColours = 68;
inline constexpr uint32_t kSlices = 72;
inline constexpr uint32_t kPolygons = 76;
inline constexpr uint32_t kWalls = 80;
inline constexpr uint32_t kSliceSize = 28;
inline constexpr uint32_t kSlicePolygonCount = 0;
inline constexpr uint32_t kSliceFirstPolygon = 2;
inline constexpr uint32_t kSliceWallTotal = 4;
inline constexpr uint32_t kSliceWallFirst = 6;
inline constexpr uint32_t kSliceCorners = 12;  // four u16, the last 0xFFFF for three
inline constexpr uint32_t kPolygonSize = 12;   // four u16 vertices, the last 0xFFFF for a triangle
inline constexpr uint32_t kWallSize = 8;       // two u16 vertices first
inline constexpr uint32_t kPointSize = 8;
inline constexpr uint32_t kVertexSize = 12;
inline constexpr uint32_t kColourSize = 2;
inline constexpr uint16_t kNoFourth = 0xFFFF;
}  // namespace mesh_file

struct MeshFileCheck {
    std::string refusal;         // the first failed check; empty when the file is accepted
    uint32_t sections = 0;       // the file's section count
    uint32_t broken_links = 0;   // links whose section or slice is out of range
};

// Checks the mesh file of `size` bytes at `buffer`; reads only inside it.
MeshFileCheck CheckMeshFile(const uint8_t* base, uint32_t buffer, uint32_t size);

// Both completions, after the completion found its read: the file in the
// record's file word checked against the size that read noted. A refused
// file ends the title with its line; an accepted one with no sections or
// with links out of range gets one error line for each.
void AcceptMeshFile(const uint8_t* base, const CourseCompletion& completion, uint32_t file);

}  // namespace track_collision
