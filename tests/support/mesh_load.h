// A built mesh file loaded into the course's mesh record as the archive's
// completion finds it, then completed in the form under test.
#pragma once

#include <cstdint>

#include "support/course_files.h"
#include "support/guest_image.h"

namespace test_support::course {

inline constexpr uint32_t kMeshRecord = 0x826C5B1Cu;
inline constexpr uint32_t kMeshBuffer = 0x41000000u;  // where LoadMesh puts the bytes low in the window

// The bytes copied to kMeshBuffer (or at the top of the window under that
// placement, support/course_placement.h), the record's file word = it and
// state = 1, the read noted with the file's size, then TrackMesh::OnLoaded
// (sub_820F69B0, r6 = the record) in the given form. Answers the buffer's
// address.
uint32_t LoadMesh(const GuestImage& image, const CourseFile& file, Form form);

}  // namespace test_support::course
