// Translated vertex shaders drawn on the software Vulkan driver: a vertex
// buffer of positions, colours and point size / kill words, a guest program
// that fetches them and moves them to its outputs, and the draw with the
// translated module and a GLSL pixel shader.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spirv_translator/lavapipe_graphics.h"
#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {

// One vertex in the buffer: position, colour and the words for oPts.
struct GuestVertex {
    Float4 position;
    Float4 color{1.0f, 1.0f, 1.0f, 1.0f};
    Float4 extra{0.0f, 0.0f, 0.0f, 0.0f};  // r3: oPts (point size, edge flag, kill)
};

inline constexpr uint32_t kVertexWords = 12;

inline std::vector<uint32_t> VertexBuffer(const std::vector<GuestVertex>& vertices, uint32_t size_words = 256) {
    std::vector<uint32_t> memory(size_words, 0);
    for (size_t v = 0; v < vertices.size(); ++v) {
        for (uint32_t c = 0; c < 4; ++c) {
            memory[kBufferWord + kVertexWords * v + c] = FloatBits(vertices[v].position[c]);
            memory[kBufferWord + kVertexWords * v + 4 + c] = FloatBits(vertices[v].color[c]);
            memory[kBufferWord + kVertexWords * v + 8 + c] = FloatBits(vertices[v].extra[c]);
        }
    }
    return memory;
}

// r1 = position, r2 = colour (and r3 = the extra words when asked), then
// oPos = r1, interpolator `interpolator` = r2 (and oPts = r3 under its mask).
inline std::vector<uint32_t> FetchingVertexProgram(uint32_t interpolator = 0, std::string pts_mask = "") {
    mc::VertexFetch position;
    position.slot = kSlot, position.format = 38, position.stride = kVertexWords, position.dest = 1;
    mc::VertexFetch color = position;
    color.mini = true, color.offset = 4, color.dest = 2;
    mc::VertexFetch extra = position;
    extra.mini = true, extra.offset = 8, extra.dest = 3;
    std::vector<mc::Triple> instructions{mc::Encode(position), mc::Encode(color)};
    std::string sequence = "ff";
    if (!pts_mask.empty()) instructions.push_back(mc::Encode(extra)), sequence += "f";
    instructions.push_back(Move(62, 1));
    instructions.push_back(Move(interpolator, 2));
    sequence += "aa";
    if (!pts_mask.empty()) instructions.push_back(Move(63, 3, true, pts_mask)), sequence += "a";
    return Program(sequence, instructions);
}

struct VertexDraw {
    std::vector<uint32_t> microcode = FetchingVertexProgram();
    uint64_t modification = 1;  // interpolator 0
    SpirvShaderTranslator::Features features;
    SystemConstantWords system;
    std::vector<GuestVertex> vertices;
    std::vector<uint32_t> memory;  // instead of the vertices alone
    uint32_t vertex_count = 3;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    std::vector<uint32_t> fragment_module;  // default: Location 0 to target 0
    uint32_t size = 4;
    bool moving_alu = true;                 // false: the translator's own ALU
    std::vector<uint32_t> float_constants;  // vertex float constants, packed as the translation reads them
};

struct VertexDrawResult {
    bool ran = false;
    Translated translated;
    GraphicsRun run;
};

inline VertexDrawResult DrawTranslated(const VertexDraw& d) {
    VertexDrawResult result;
    auto shader = AnalyzedShader(d.microcode, kivo::graphics::kVertexShader);
    MovingTranslator moving(d.features);
    SpirvShaderTranslator full(d.features);
    result.translated = TranslateWith(d.moving_alu ? moving : full, *shader, d.modification);
    EXPECT_TRUE(result.translated.valid);
    const Validation validation = Validate(result.translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    if (!validation.ok) return result;
    GraphicsDraw draw;
    draw.vertex_module = result.translated.module.words();
    draw.fragment_module = d.fragment_module.empty() ? FixtureFragmentShader({{0, 0}}) : d.fragment_module;
    draw.vertex_count = d.vertex_count;
    draw.topology = d.topology;
    draw.width = draw.height = d.size;
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT)};
    draw.depth = DepthTarget{.clear = 1.0f};
    draw.guest_memory = {d.memory.empty() ? VertexBuffer(d.vertices) : d.memory};
    draw.system_constants = d.system.words;
    draw.vertex_float_constants = d.float_constants;
    draw.fetch_constants.assign(192, 0);
    SetVertexFetchConstant(draw.fetch_constants, kSlot, kBufferWord * 4, 0);
    result.run = RunDrawOnLavapipe(draw);
    EXPECT_TRUE(result.run.ran) << result.run.error;
    result.ran = result.run.ran;
    return result;
}

// A triangle over the whole target at guest position scale w: (x, y, z, w).
inline std::vector<GuestVertex> FullScreen(float z, float w, Float4 color = {0.25f, 0.5f, 0.75f, 1.0f}) {
    return {{{-1.0f * w, -1.0f * w, z, w}, color},
            {{3.0f * w, -1.0f * w, z, w}, color},
            {{-1.0f * w, 3.0f * w, z, w}, color}};
}

inline uint32_t CoveredPixels(const GraphicsRun& run, uint32_t size) {
    uint32_t covered = 0;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) covered += run.depth.Float(x, y, 0, 0) != 1.0f;
    }
    return covered;
}

}  // namespace spirv_translator_test
