// The course's drawn models: the course scenery's first part (course_parts.h)
// with list models given as whole model files (model_files.h). Each is one
// plain part whose box holds the whole course, so that no view leaves it
// out, and whose list 0 holds mesh entries of triangle lists. Its vertices
// are given where the shaders want them: its shader pair (the shared
// microcode builder's) hands each vertex's first float4 on as the position
// and its second as the colour, so each entry covers a band of the view it
// is drawn into in a colour of its own, wherever the camera looks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/course_parts.h"
#include "support/model_files.h"

namespace test_support::course_models {

// List n of the first part, model m, and the triangles of each of its mesh
// entries (all in list 0).
struct DrawnModel {
    uint32_t list = 0, model = 0;
    std::vector<uint32_t> triangles;
};

// The models of the small course's first part that the world draws: model 0
// of list 0 (the list the scenery's list views draw) with three entries of
// 2, 5 and 11 triangles.
std::vector<DrawnModel> SmallCourseModels();

inline constexpr uint32_t kTriangleList = 4;    // an entry's primitive type
inline constexpr uint32_t kStreamFetchSlot = 95;  // stream 0's vertex fetch constant
inline constexpr uint32_t kVertexWords = 8;     // x, y, z, w, then red, green, blue, alpha
inline constexpr float kCourseBox = 4096.0f;    // every model's box: +-kCourseBox on each axis

// Entry k's colour: red and green only, the channels every target of the
// frame keeps (the back buffer holds two).
std::array<float, 4> EntryColour(uint32_t k);
// Entry k's band of the view: its bottom and top edges (y, upwards).
std::pair<float, float> EntryBand(uint32_t k);

// One plain part drawing `triangles` (one entry each), its box +-kCourseBox.
model_files::PartPlan DrawnPartPlan(const std::vector<uint32_t>& triangles);
// A model file of one plain part drawing `triangles` (one entry each).
model_files::ModelPlan DrawnModelPlan(const std::vector<uint32_t>& triangles);

// A car's slot model: part k named names[k] in upper case (the parts' names
// in the title's tables are matched with a-z folded) drawing one entry of
// CarPartTriangles(k) triangles (index counts clear of the course models'),
// behind a named node table whose node 0 has no part and whose node i + 1
// names part named[i]: a part no node names binds to nothing.
constexpr uint32_t CarPartTriangles(uint32_t k) { return 12 + k; }
model_files::ModelPlan CarPartModelPlan(const std::vector<std::string>& names, const std::vector<uint32_t>& named);

// The first part with these models as model files, the others as before.
course_scenery::Part FirstPartWithModels(const std::vector<DrawnModel>& models,
                                         const course_scenery::FirstPartPlan& plan = {});

}  // namespace test_support::course_models
