// Translated vertex shaders drawn on the software Vulkan driver: the guest
// program fetches each vertex's position and colour and moves them to its
// outputs; the epilogue's NDC transform, clip and cull distances, vertex kill
// and point size decide where and whether pixels are drawn, and the colour
// reaches the pixel shader at the interpolator's location.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spirv_translator/vertex_draw.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

TEST(VertexOutputOnLavapipe, TheFetchedPositionAndColourReachEveryPixel) {
    VertexDraw d;
    d.vertices = FullScreen(0.5f, 1.0f);
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(r.run.colors[0].Color(x, y), (Float4{0.25f, 0.5f, 0.75f, 1.0f})) << x << "," << y;
            EXPECT_EQ(r.run.depth.Float(x, y, 0, 0), 0.5f) << x << "," << y;
        }
    }
}

// ---- The NDC transform ----

struct NdcCase {
    const char* name;
    uint32_t flags;
    float guest_z, guest_w;
    std::array<float, 3> scale, offset;
    float depth;  // what reaches the depth buffer
};

void PrintTo(const NdcCase& c, std::ostream* os) { *os << c.name; }

class NdcTransformTest : public ::testing::TestWithParam<NdcCase> {};

TEST_P(NdcTransformTest, GivesTheDepthAndCoverage) {
    const NdcCase& c = GetParam();
    VertexDraw d;
    d.system.flags(c.flags).set_ndc(c.scale, c.offset);
    // Each case leaves the triangle at least as large: it still covers the
    // target.
    d.vertices = FullScreen(c.guest_z, c.guest_w);
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(CoveredPixels(r.run, 4), 16u);
    EXPECT_FLOAT_EQ(r.run.depth.Float(1, 2, 0, 0), c.depth);
}

INSTANTIATE_TEST_SUITE_P(ViewportTransformFlags, NdcTransformTest,
                         ::testing::Values(
                             // W = 1 / w, so z reaches the rasterizer as z w.
                             NdcCase{"Flags0DivideByTheReciprocalOfW", 0x0, 0.25f, 2.0f, {1, 1, 1}, {0, 0, 0}, 0.5f},
                             // W = w and x, y, z times w: z / w * w = z.
                             NdcCase{"Flags700MultiplyByW", 0x700, 0.25f, 2.0f, {1, 1, 1}, {0, 0, 0}, 0.25f},
                             // W = w without the multiplications: z / w.
                             NdcCase{"Flags500KeepWAndScaleOnlyXy", 0x500, 0.25f, 2.0f, {1, 1, 1}, {0, 0, 0}, 0.125f},
                             NdcCase{"ScaleAndOffsetOfZ", 0x700, 0.5f, 2.0f, {1, 1, 0.5f}, {0, 0, 0.125f}, 0.375f},
                             NdcCase{"TheOffsetIsScaledByW", 0x0, 0.25f, 2.0f, {1, 1, 1}, {0, 0, 0.125f}, 0.625f}),
                         [](const ::testing::TestParamInfo<NdcCase>& info) { return std::string(info.param.name); });

TEST(VertexOutputOnLavapipe, TheNdcScaleAndOffsetMoveTheTriangle) {
    // Half scale with an offset of -0.5 in x and y maps the full-screen
    // triangle's corner (-1, -1) to (-1, -1) and its edges to x + y < 0
    // in NDC: the top-left pixels.
    VertexDraw d;
    d.system.flags(0x700).set_ndc({0.5f, 0.5f, 1.0f}, {-0.5f, -0.5f, 0.0f});
    d.vertices = {{{-1.0f, -1.0f, 0.5f, 1.0f}}, {{3.0f, -1.0f, 0.5f, 1.0f}}, {{-1.0f, 3.0f, 0.5f, 1.0f}}};
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(r.run.depth.Float(x, y, 0, 0) != 1.0f, x + y < 3) << x << "," << y;
        }
    }
}

// ---- Clip and cull distances, vertex kill ----

uint64_t ClipPlanes(uint32_t count, bool as_cull, bool kill_as_cull = false) {
    return 1 | (uint64_t(count) << 25) | (uint64_t(as_cull) << 28) | (uint64_t(kill_as_cull) << 29);
}

TEST(VertexOutputOnLavapipe, AUserClipPlaneClipsTheNegativeSide) {
    // Plane x >= 0 in guest space clips the left half; a second plane
    // y + 2 >= 0 clips nothing.
    VertexDraw d;
    d.modification = ClipPlanes(2, false);
    d.system.flags(0x700).clip_plane(0, {1, 0, 0, 0}).clip_plane(1, {0, 1, 0, 2});
    d.vertices = FullScreen(0.5f, 1.0f);
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(r.run.depth.Float(x, y, 0, 0) != 1.0f, x >= 2) << x << "," << y;
    }
}

TEST(VertexOutputOnLavapipe, PlanesAsCullDistancesCullWholeTrianglesOnly) {
    // x >= 0 as a cull distance keeps the triangle (some vertices are
    // inside); -x - 5 >= 0 culls it.
    for (const bool all_outside : {false, true}) {
        VertexDraw d;
        d.modification = ClipPlanes(1, true);
        d.system.flags(0x700).clip_plane(
            0, all_outside ? std::array<float, 4>{-1, 0, 0, -5} : std::array<float, 4>{1, 0, 0, 0});
        d.vertices = FullScreen(0.5f, 1.0f);
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(CoveredPixels(r.run, 4), all_outside ? 0u : 16u);
    }
}

TEST(VertexOutputOnLavapipe, OnlyASignedZeroKillValueKeepsTheVertex) {
    struct Case {
        float kill;
        bool kill_as_cull;
        bool drawn;
    } cases[] = {{0.0f, false, true},  {-0.0f, false, true}, {BitsFloat(1), false, false},  // the smallest denormal
                 {1.0f, false, false}, {-0.0f, true, true},  {-2.0f, true, false}};
    for (const Case& c : cases) {
        VertexDraw d;
        d.microcode = FetchingVertexProgram(0, "z");
        d.modification = c.kill_as_cull ? ClipPlanes(0, false, true) : 1;
        d.system.flags(0x700);
        d.vertices = FullScreen(0.5f, 1.0f);
        for (GuestVertex& v : d.vertices) v.extra = {0.0f, 0.0f, c.kill, 0.0f};
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(CoveredPixels(r.run, 4), c.drawn ? 16u : 0u)
            << "kill value bits " << std::hex << FloatBits(c.kill) << (c.kill_as_cull ? " as a cull distance" : "");
    }
}

TEST(VertexOutputOnLavapipe, ThreeCullPlanesThenTheKillDistance) {
    // Planes as cull distances 0-2 and the kill as distance 3: the module
    // declares four, and a kill alone culls the triangle.
    VertexDraw d;
    d.microcode = FetchingVertexProgram(0, "z");
    d.modification = ClipPlanes(3, true, true);
    d.system.flags(0x700).clip_plane(0, {0, 0, 0, 1}).clip_plane(1, {0, 0, 0, 1}).clip_plane(2, {0, 0, 0, 1});
    d.vertices = FullScreen(0.5f, 1.0f);
    for (GuestVertex& v : d.vertices) v.extra = {0.0f, 0.0f, 1.0f, 0.0f};
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(CoveredPixels(r.run, 4), 0u);
    bool found = false;
    for (const Instruction* array : r.translated.module.All(op::kTypeArray)) {
        if (r.translated.module.ConstantValue(array->operands[2]) == 4) found = true;
    }
    EXPECT_TRUE(found) << "no float[4] for the cull distances";
}

// ---- Point size ----

std::vector<uint32_t> PointSizeToColor() {
    return CompileGlsl(VK_SHADER_STAGE_FRAGMENT_BIT,
                       "#version 450\n"
                       "layout(location = 0) in vec4 color;\n"
                       "layout(location = 1) in float point_size;\n"
                       "layout(location = 0) out vec4 target;\n"
                       "void main() { target = vec4(point_size, color.x, 0.0, 1.0); }\n");
}

TEST(VertexOutputOnLavapipe, ThePointSizeOutputFollowsTheInterpolators) {
    // Written: the shader's value within the diameter limits; not written:
    // -1.
    for (const bool written : {false, true}) {
        VertexDraw d;
        d.microcode = FetchingVertexProgram(0, written ? "x" : "");
        d.modification = 1 | (uint64_t(1) << 16);
        d.system.flags(0x700).point_diameter_limits(0.0f, 100.0f);
        d.vertices = FullScreen(0.5f, 1.0f);
        for (GuestVertex& v : d.vertices) v.extra = {6.5f, 0.0f, 0.0f, 0.0f};
        d.fragment_module = PointSizeToColor();
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(r.run.colors[0].Color(2, 1)[0], written ? 6.5f : -1.0f);
        EXPECT_EQ(r.run.colors[0].Color(2, 1)[1], 0.25f);
    }
}

// ---- The interpolator interface ----

TEST(VertexOutputOnLavapipe, AnInterpolatorTravelsAtItsRankInTheMask) {
    // Mask bits 0, 2 and 15: the program writes interpolator 15, found at
    // Location 2 by the pixel side; 0 and 2 are cleared by the prologue.
    VertexDraw d;
    d.microcode = FetchingVertexProgram(15);
    d.modification = 0b1000'0000'0000'0101;
    d.system.flags(0x700);
    d.vertices = FullScreen(0.5f, 1.0f, {0.125f, 0.25f, 0.375f, 0.5f});
    for (const auto& [location, expected] : std::vector<std::pair<uint32_t, Float4>>{
             {2, {0.125f, 0.25f, 0.375f, 0.5f}}, {0, {0, 0, 0, 0}}, {1, {0, 0, 0, 0}}}) {
        d.fragment_module = FixtureFragmentShader({{location, 0}});
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(r.run.colors[0].Color(1, 1), expected) << "Location " << location;
    }
}

TEST(VertexOutputOnLavapipe, TranslatedStagesMeetAtTheSameInterpolators) {
    // Both stages translated with the mask of interpolators 0, 2 and 15: the
    // vertex program writes 15 and 2, the pixel program, which receives
    // interpolator N in register N, copies r15 and r2 to its two colours.
    constexpr uint64_t kMask = 0b1000'0000'0000'0101;
    mc::VertexFetch position;
    position.slot = kSlot, position.format = 38, position.stride = kVertexWords, position.dest = 1;
    mc::VertexFetch color = position;
    color.mini = true, color.offset = 4, color.dest = 2;
    mc::VertexFetch extra = position;
    extra.mini = true, extra.offset = 8, extra.dest = 3;
    VertexDraw d;
    d.microcode = Program(
        "fffaaa", {mc::Encode(position), mc::Encode(color), mc::Encode(extra), Move(62, 1), Move(15, 2), Move(2, 3)});
    d.modification = kMask;
    d.system.flags(0x700 | 0x70000);  // and the pixel side's alpha test passes always
    d.vertices = FullScreen(0.5f, 1.0f, {0.125f, 0.25f, 0.375f, 0.5f});
    for (GuestVertex& v : d.vertices) v.extra = {-4.0f, 8.0f, 16.0f, -32.0f};

    auto pixel = AnalyzedShader(Program("aa", {Move(0, 15), Move(1, 2)}), kivo::graphics::kPixelShader);
    MovingTranslator pixel_translator(SpirvShaderTranslator::Features{});
    const Translated pixel_module = TranslateWith(pixel_translator, *pixel, kMask);
    const Validation validation = Validate(pixel_module.module.words());
    ASSERT_TRUE(validation.ok) << validation.output;

    auto shader = AnalyzedShader(d.microcode, kivo::graphics::kVertexShader);
    MovingTranslator translator(d.features);
    const Translated vertex_module = TranslateWith(translator, *shader, d.modification);
    ASSERT_TRUE(Validate(vertex_module.module.words()).ok);
    GraphicsDraw draw;
    draw.vertex_module = vertex_module.module.words();
    draw.fragment_module = pixel_module.module.words();
    draw.colors = {ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT),
                   ColorTarget::Float(VK_FORMAT_R32G32B32A32_SFLOAT)};
    draw.guest_memory = {VertexBuffer(d.vertices)};
    draw.system_constants = d.system.words;
    for (uint32_t c = 0; c < 4; ++c) draw.system_constants[72 + c] = FloatBits(1.0f);  // colour factors
    draw.fetch_constants.assign(192, 0);
    SetVertexFetchConstant(draw.fetch_constants, kSlot, kBufferWord * 4, 0);
    const GraphicsRun run = RunDrawOnLavapipe(draw);
    ASSERT_TRUE(run.ran) << run.error;
    EXPECT_EQ(run.colors[0].Color(2, 3), (Float4{0.125f, 0.25f, 0.375f, 0.5f}));
    EXPECT_EQ(run.colors[1].Color(2, 3), (Float4{-4.0f, 8.0f, 16.0f, -32.0f}));
}

// ---- The index of an ordinary vertex shader ----

TEST(VertexOutputOnLavapipe, WhereTheHostCannotReadIndicesTheShaderReadsThemAs32Bit) {
    // Vertices 0-2 are a decoy outside the target; the byte-swapped 32-bit
    // indices 3, 4, 5 name a triangle over the whole target.
    for (const bool load : {false, true}) {
        VertexDraw d;
        d.features.no_vertex_index_load_ = false;
        d.system.flags(0x700 | (load ? 0x1 : 0)).index_load_address(16 * 4).index_endian(load ? 2 : 0);
        const GuestVertex decoy{{2.0f, 2.0f, 0.5f, 1.0f}};
        d.vertices = FullScreen(0.5f, 1.0f);
        d.vertices.insert(d.vertices.begin(), {decoy, decoy, decoy});
        d.memory = VertexBuffer(d.vertices);
        d.memory[16] = 0x03000000, d.memory[17] = 0x04000000, d.memory[18] = 0x05000000;
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(CoveredPixels(r.run, 4), load ? 16u : 0u);
    }
}

TEST(VertexOutputOnLavapipe, TheHostsIndexIsByteSwappedRebasedAndClampedToo) {
    // Halfword swap: index 1 becomes 0x10000, clamped to the maximum 3, where
    // vertex 3 is a decoy outside the target; with the base -1 and no swap,
    // indices 1, 2, 3 name the triangle.
    for (const bool swapped : {false, true}) {
        VertexDraw d;
        d.system.flags(0x700).index_endian(swapped ? 3 : 0).base_index(swapped ? 0 : 1).index_max(3);
        d.vertices = FullScreen(0.5f, 1.0f);
        d.vertices.insert(d.vertices.begin(), GuestVertex{{2.0f, 2.0f, 0.5f, 1.0f}});
        if (swapped) d.vertices = {d.vertices[1], d.vertices[2], d.vertices[3], GuestVertex{{2.0f, 2.0f, 0.5f, 1.0f}}};
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(CoveredPixels(r.run, 4), swapped ? 0u : 16u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
