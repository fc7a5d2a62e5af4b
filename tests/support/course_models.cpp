/*
 * Builds model plans whose parts draw flat-coloured bands straight at the view, and puts them into
 * the course's first part. DrawnPartPlan is the base: it turns triangle counts into one vertex
 * stream, an indexed entry per count and a box, with EntryBand and EntryColour giving each entry
 * its place and colour. DrawnModelPlan and CarPartModelPlan wrap such parts with the same shader
 * pair, and FirstPartWithModels turns plans into file bytes.
 */
#include "support/course_models.h"

#include "records/model.h"
#include "support/compiled_shader_file.h"
#include "support/microcode_builder.h"

namespace test_support::course_models {

std::vector<DrawnModel> SmallCourseModels() { return {{.list = 0, .model = 0, .triangles = {2, 5, 11}}}; }

std::array<float, 4> EntryColour(uint32_t k) {
    constexpr std::array<float, 4> kColours[] = {{1.0f, 0.5f, 0.0f, 1.0f}, {0.25f, 1.0f, 0.0f, 1.0f},
                                                 {1.0f, 1.0f, 0.0f, 1.0f}};
    return kColours[k % std::size(kColours)];
}

// Bands are 0.4 high with gaps of 0.2: k = 0 spans -0.9 to -0.5, k = 1 -0.3 to 0.1, k = 2 0.3 to
// 0.7. Colours wrap after three as well, so entry 3 would lie over entry 0 in the same colour.
std::pair<float, float> EntryBand(uint32_t k) {
    const float bottom = -0.9f + 0.6f * static_cast<float>(k % 3);
    return {bottom, bottom + 0.4f};
}

model_files::PartPlan DrawnPartPlan(const std::vector<uint32_t>& triangles) {
    using model_files::Bits;
    model_files::PartPlan part;
    // Entry k: a strip of triangles[k] + 2 vertices across its band, its
    // triangle t the strip's vertices t, t + 1 and t + 2.
    uint32_t first = 0;
    for (uint32_t k = 0; k < triangles.size(); ++k) {
        const uint32_t n = triangles[k] + 2;
        const auto [bottom, top] = EntryBand(k);
        const std::array<float, 4> colour = EntryColour(k);
        for (uint32_t v = 0; v < n; ++v) {
            // Vertices 2i and 2i + 1 share an x, one on each edge. The divisor is the number of
            // these columns, at least 1, so the last one stops short of 0.9: n = 4 gives x = -0.9
            // and 0.
            const float x = -0.9f + 1.8f * static_cast<float>(v / 2) / static_cast<float>((n - 1) / 2 + 1);
            for (const float word : {x, v % 2 == 0 ? bottom : top, 0.5f, 1.0f})
                part.stream0_words.push_back(Bits(word));
            for (const float c : colour) part.stream0_words.push_back(Bits(c));
        }
        // Indices take 6 bytes a triangle, rounded up to a multiple of 16: 5 triangles need 30 and
        // get 32.
        model_files::EntryPlan entry{.seed = 16 * k,
                                     .index_bytes = (6 * triangles[k] + 15) & ~15u,
                                     // The draw's count word is what the device's
                                     // indexed draw takes: the index count.
                                     .words = {{model::kEntryPrimitiveCount, 3 * triangles[k]},
                                               {model::kEntryPrimitiveType, kTriangleList}}};
        // All entries share one stream, so indices start at the entry's first vertex: counts {2,
        // 5, 11} start at 0, 4 and 11. Being 16-bit, they limit a part to 65536 vertices.
        for (uint32_t t = 0; t < triangles[k]; ++t)
            for (uint32_t c = 0; c < 3; ++c) entry.indices.push_back(static_cast<uint16_t>(first + t + c));
        part.list0.push_back(std::move(entry));
        first += n;
    }
    part.strides[0] = 4 * kVertexWords;
    part.stream_bytes[0] = static_cast<uint32_t>(4 * part.stream0_words.size());
    // The box: its eight corners +-kCourseBox.
    for (uint32_t c = 0; c < model::kCornerCount; ++c) {
        const uint32_t corner = model::kPartCorners + model::kCornerSize * c;
        part.words.push_back({corner + 0, Bits(c & 1 ? kCourseBox : -kCourseBox)});
        part.words.push_back({corner + 4, Bits(c & 2 ? kCourseBox : -kCourseBox)});
        part.words.push_back({corner + 8, Bits(c & 4 ? kCourseBox : -kCourseBox)});
    }
    return part;
}

namespace {
// Pair 0, every entry's (its material index 0).
model_files::ShaderPlan DrawnShaderPair() {
    namespace mc = test_support::microcode;
    return {.vertex = MicrocodeBytes(mc::PositionColourVertexShader(kStreamFetchSlot, kVertexWords, 4)),
            .pixel = MicrocodeBytes(mc::InterpolatedColourPixelShader())};
}
}  // namespace

model_files::ModelPlan DrawnModelPlan(const std::vector<uint32_t>& triangles) {
    model_files::ModelPlan plan;
    plan.parts.push_back(DrawnPartPlan(triangles));
    plan.shaders.push_back(DrawnShaderPair());
    return plan;
}

model_files::ModelPlan CarPartModelPlan(const std::vector<std::string>& names, const std::vector<uint32_t>& named) {
    model_files::ModelPlan plan;
    // Node 0 has no part, so that the binding's skip is on the path.
    plan.node_parts.push_back(-1);
    for (uint32_t k = 0; k < names.size(); ++k) {
        // With a single entry per part, k is 0 inside DrawnPartPlan, so car parts share one band
        // and colour and differ in triangle count.
        model_files::PartPlan part = DrawnPartPlan({CarPartTriangles(k)});
        for (const char ch : names[k]) part.name.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
        plan.parts.push_back(std::move(part));
    }
    for (const uint32_t k : named) plan.node_parts.push_back(static_cast<int32_t>(k));
    plan.shaders.push_back(DrawnShaderPair());
    return plan;
}

// A model given here replaces a file the plan already holds at the same {list, model}. Its number
// must be below the list's model count, since FirstPart looks up no others.
course_scenery::Part FirstPartWithModels(const std::vector<DrawnModel>& models,
                                         const course_scenery::FirstPartPlan& plan) {
    course_scenery::FirstPartPlan with = plan;
    for (const DrawnModel& m : models)
        with.model_files[{m.list, m.model}] = model_files::ModelFileBytes(DrawnModelPlan(m.triangles));
    return course_scenery::FirstPart(with);
}

}  // namespace test_support::course_models
