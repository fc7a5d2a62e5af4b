// The course mesh record's preparation and its file's completion natively,
// behind native_collision_world (the preparation allocates pages, so it also
// needs the native heap serving the calling thread).
#pragma once

#include <cstdint>

namespace track_collision {

// The mesh record's words and the scratch block's.
namespace mesh_record {
inline constexpr uint32_t kScratch = 0;
inline constexpr uint32_t kFile = 4;
inline constexpr uint32_t kState = 8;
inline constexpr uint32_t kScratchPage = 4;
inline constexpr uint32_t kScratchSize = 8;
inline constexpr uint32_t kScratchPageSize = 8192;
inline constexpr uint32_t kPrepared = 1;
inline constexpr uint32_t kLoaded = 2;
}  // namespace mesh_record

// sub_820F68E8 TrackMesh::Prepare(mesh record): state 1, file 0, an 8-byte
// scratch block of pages in the scratch word, then TrackMeshInitScratch on
// it, whose result it answers. An allocation that fails ends the title.
uint32_t TrackMeshPrepare(uint8_t* base, uint32_t mesh);

// sub_820F6898 TrackMesh::InitScratch(scratch block): word +0 = 0, word +4 =
// an 8,192-byte page allocation, whose address it answers.
uint32_t TrackMeshInitScratch(uint8_t* base, uint32_t scratch);

// sub_820F69B0 TrackMesh::OnLoaded(mesh record), the archive's completion of
// the mesh file's read. The read's file checked (a refused file ends the
// title), the header's table word and each section entry relocated, the state
// set to 2 with release order. A completion that no load noted is logged and
// leaves the record alone; a stale one (its free deferred the release here)
// releases its buffer and leaves the record alone. False, having changed
// nothing, only for a stale buffer that is no page allocation of the native
// layer: the translated completion must release it.
bool TrackMeshOnLoaded(uint8_t* base, uint32_t mesh);

}  // namespace track_collision
