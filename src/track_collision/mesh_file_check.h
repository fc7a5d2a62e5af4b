// The course mesh file's checks, run by both forms of the mesh's completion
// before anything of the file is written: every record the relocation writes
// and every record a mesh query reads from the file's own counts, offsets and
// indices must lie inside the buffer the load asked for. The check's cost is
// linear in the file's size: no section is named twice, and the records the
// sections name are held to the file's size.
#pragma once

#include <cstdint>
#include <string>

namespace track_collision {

class CourseCompletion;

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
