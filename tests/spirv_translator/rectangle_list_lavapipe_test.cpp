// Rectangle lists and point sprites drawn on the software Vulkan driver:
// each host vertex of a rectangle runs the guest program for the three guest
// vertices and outputs its corner, the fourth being a + b - c; a point
// sprite's four host vertices are the corners of a square around the point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spirv_translator/vertex_draw.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint64_t kRectangle = uint64_t(10) << 32;
constexpr uint64_t kPointSprite = uint64_t(9) << 32;

// A guest vertex at NDC (x, y) whose colour is its own position, so that a
// pixel of the completed rectangle reads the NDC position of its centre.
GuestVertex At(float x, float y) { return {{x, y, 0.5f, 1.0f}, {x, y, 0.0f, 1.0f}}; }

float PixelCentre(uint32_t p) { return (float(p) + 0.5f) / 2.0f - 1.0f; }  // 4 pixels over [-1, 1]

// The covered pixels of the 4x4 target are those of [-1, right] x [-1, bottom]
// in NDC, each coloured with its centre's position.
void ExpectRectangle(const GraphicsRun& run, float right, float bottom) {
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const bool inside = PixelCentre(x) < right && PixelCentre(y) < bottom;
            EXPECT_EQ(run.depth.Float(x, y, 0, 0) != 1.0f, inside) << x << "," << y;
            if (!inside) continue;
            const Float4 color = run.colors[0].Color(x, y);
            EXPECT_NEAR(color[0], PixelCentre(x), 1e-5f) << x << "," << y;
            EXPECT_NEAR(color[1], PixelCentre(y), 1e-5f) << x << "," << y;
        }
    }
}

VertexDraw RectangleDraw(std::vector<GuestVertex> vertices) {
    VertexDraw d;
    d.modification = 1 | kRectangle;
    d.system.flags(0x700);
    d.vertices = std::move(vertices);
    d.vertex_count = 4;
    d.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    return d;
}

struct RectangleCase {
    const char* name;
    std::vector<GuestVertex> vertices;
};

void PrintTo(const RectangleCase& c, std::ostream* os) { *os << c.name; }

class RectangleListTest : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleListTest, FillsTheRectangleWithTheFourthCornerCompleted) {
    const VertexDrawResult r = DrawTranslated(RectangleDraw(GetParam().vertices));
    ASSERT_TRUE(r.ran);
    ExpectRectangle(r.run, 0.5f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    GuestOrders, RectangleListTest,
    ::testing::Values(
        // The right angle first: c = 0, a = 1, b = 2, corner 3 = (0.5, 0.5).
        RectangleCase{"TheRightAngleFirst", {At(-1, -1), At(0.5f, -1), At(-1, 0.5f)}},
        // The right angle last: c = 2, a = 0, b = 1.
        RectangleCase{"TheRightAngleLast", {At(0.5f, -1), At(-1, 0.5f), At(-1, -1)}},
        RectangleCase{"TheRightAngleInTheMiddle", {At(-1, 0.5f), At(-1, -1), At(0.5f, -1)}},
        RectangleCase{"AMissingCornerAcrossTheOtherDiagonal", {At(0.5f, 0.5f), At(-1, 0.5f), At(0.5f, -1)}}),
    [](const ::testing::TestParamInfo<RectangleCase>& info) { return std::string(info.param.name); });

TEST(RectangleListOnLavapipe, TwoEqualLongestEdgesFallToTheLaterChoice) {
    // Edges 1-2 and 2-0 are equally long and longer than 0-1: c = 1, so
    // corner 3 is p2 + p0 - p1 = (-1.5, 1), a parallelogram leaning left
    // (c = 0 would lean right, through (0.5, 1)).
    const VertexDrawResult r = DrawTranslated(RectangleDraw({At(-1, -1), At(0, -1), At(-0.5f, 1)}));
    ASSERT_TRUE(r.ran);
    const bool expected[4][4] = {{true, true, false, false},
                                 {true, true, false, false},
                                 {true, false, false, false},
                                 {true, false, false, false}};  // [y][x]
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(r.run.depth.Float(x, y, 0, 0) != 1.0f, expected[y][x]) << x << "," << y;
        }
    }
}

TEST(RectangleListOnLavapipe, EachGuestVertexReadsItsIndexFromTheIndexBuffer) {
    // Vertex 0 of the buffer is a decoy; 16-bit indices 1, 2, 3 (byte-swapped
    // in their halves) name the rectangle. The second guest vertex's index is
    // the upper half of the first dword, read when the program restarts.
    for (const bool is_32_bit : {false, true}) {
        VertexDraw d = RectangleDraw({At(0.9f, 0.9f), At(-1, -1), At(0.5f, -1), At(-1, 0.5f)});
        d.memory = VertexBuffer(d.vertices);
        if (is_32_bit) {
            d.memory[16] = 0x01000000, d.memory[17] = 0x02000000, d.memory[18] = 0x03000000;
            d.system.flags(0x700 | 0x2 | 0x4).index_endian(2);
        } else {
            d.memory[16] = 0x02000100, d.memory[17] = 0x00000300;
            d.system.flags(0x700 | 0x2).index_endian(1);
        }
        d.system.index_load_address(16 * 4);
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        ExpectRectangle(r.run, 0.5f, 0.5f);
    }
}

TEST(RectangleListOnLavapipe, TheIndexOfTheNextGuestVertexIsRebasedAndClamped) {
    // Indices 0, 1, 2 rebased by 1 read vertices 1, 2, 3; the maximum 2
    // clamps the third to vertex 2 again, a degenerate rectangle.
    for (const bool clamped : {false, true}) {
        VertexDraw d = RectangleDraw({At(0.9f, 0.9f), At(-1, -1), At(0.5f, -1), At(-1, 0.5f)});
        d.system.base_index(1).index_max(clamped ? 2 : 0xFFFFFFFF);
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        if (clamped) {
            EXPECT_EQ(CoveredPixels(r.run, 4), 0u);
        } else {
            ExpectRectangle(r.run, 0.5f, 0.5f);
        }
    }
}

TEST(RectangleListOnLavapipe, AProgramWithLabelsRestartsAtItsFirstInstruction) {
    // A jump over nothing gives the program a label; the restart for the
    // next guest vertex goes back to address 0 through the loop's switch.
    mc::VertexFetch position;
    position.slot = kSlot, position.format = 38, position.stride = kVertexWords, position.dest = 1;
    mc::VertexFetch color = position;
    color.mini = true, color.offset = 4, color.dest = 2;
    VertexDraw d = RectangleDraw({At(-1, -1), At(0.5f, -1), At(-1, 0.5f)});
    d.microcode =
        mc::Assemble({mc::Jump({.target = 1}), mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "ffaa"})},
                     {mc::Encode(position), mc::Encode(color), Move(62, 1), Move(0, 2)});
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    ExpectRectangle(r.run, 0.5f, 0.5f);
}

TEST(RectangleListOnLavapipe, AProgramEndingInAConditionalExeceIsDrawn) {
    // No labels; the program ends inside the selection of an exece on
    // boolean constant 3 being clear (the constants are all clear), so each
    // guest vertex's run leaves the selection at the program's end.
    mc::VertexFetch position;
    position.slot = kSlot, position.format = 38, position.stride = kVertexWords, position.dest = 1;
    mc::VertexFetch color = position;
    color.mini = true, color.offset = 4, color.dest = 2;
    VertexDraw d = RectangleDraw({At(-1, -1), At(0.5f, -1), At(-1, 0.5f)});
    d.microcode = mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 4, .address = 1, .sequence = "ffaa", .bool_index = 3, .condition = false})},
        {mc::Encode(position), mc::Encode(color), Move(62, 1), Move(0, 2)});
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    ExpectRectangle(r.run, 0.5f, 0.5f);
}

TEST(RectangleListOnLavapipe, TheFourthCornersClipDistanceIsCompletedToo) {
    // Plane x + 0.1 >= 0: the rectangle is clipped at x = -0.1 by the
    // distances of its four corners (corner 3's from a + b - c).
    VertexDraw d = RectangleDraw({At(-1, -1), At(0.5f, -1), At(-1, 0.5f)});
    d.modification |= uint64_t(1) << 25;
    d.system.clip_plane(0, {1, 0, 0, 0.1f});
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const bool inside = PixelCentre(x) > -0.1f && PixelCentre(x) < 0.5f && PixelCentre(y) < 0.5f;
            EXPECT_EQ(r.run.depth.Float(x, y, 0, 0) != 1.0f, inside) << x << "," << y;
        }
    }
}

TEST(RectangleListOnLavapipe, TheTranslationKeepsEachGuestVertexsOutputs) {
    // Three saved positions, one saved array per interpolator and per clip
    // distance.
    VertexDraw d = RectangleDraw({});
    d.modification = 0b101 | kRectangle | (uint64_t(2) << 25);
    auto shader = AnalyzedShader(d.microcode, kivo::graphics::kVertexShader);
    MovingTranslator translator(d.features);
    const Translated t = TranslateWith(translator, *shader, d.modification);
    const Validation validation = Validate(t.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    for (const char* name :
         {"xe_var_rectangle_guest_vertex_index", "xe_var_rectangle_per_vertex", "xe_var_rectangle_interpolator_0",
          "xe_var_rectangle_interpolator_2", "xe_var_rectangle_clip_distance_0", "xe_var_rectangle_clip_distance_1"}) {
        EXPECT_NE(t.module.IdNamed(name), 0u) << name;
    }
}

TEST(RectangleListOnLavapipe, EveryGuestVertexsMemoryExportReachesMemory) {
    // With the translator's ALU and vertex stores, each guest vertex exports
    // 100 + its index (r0.x) to element r0.x of a stream of 32-bit floats:
    // eA = r0.xxxx * c0 + c1, eM0 = r0 + c2. The export of guest vertices 0
    // and 1 is flushed before the program restarts with cleared export
    // registers; that of guest vertex 2 at the end. (Host vertex 0 alone
    // exports for its rectangle.)
    constexpr uint32_t kStream = 160, kFill = 0xAAAAAAAA;
    mc::VertexFetch position;
    position.slot = kSlot, position.format = 38, position.stride = kVertexWords, position.dest = 1;
    mc::VertexFetch color = position;
    color.mini = true, color.offset = 4, color.dest = 2;
    mc::Alu data;
    data.vector_op = 0;  // add
    data.is_export = true;
    data.vector_dest = 33;
    data.vector_mask = "xyzw";
    data.sources[0] = mc::R(0);
    data.sources[1] = mc::C(2);
    VertexDraw d = RectangleDraw({At(-1, -1), At(0.5f, -1), At(-1, 0.5f)});
    d.microcode = Program("ffaaaa", {mc::Encode(position), mc::Encode(color), Move(62, 1), Move(0, 2),
                                     ExportAddressMad(mc::R(0, "xxxx"), mc::C(0), 1), mc::Encode(data)});
    d.moving_alu = false;
    d.features.vertex_stores_and_atomics_ = true;
    // c1: the stream's base, index 2^23 + 0 (r0.x added by c0.y), format 36
    // and limit 16, the small integers as floats 2^23 + n.
    auto marked = [](uint32_t n) { return 0x4B000000u | n; };
    const uint32_t c0[4] = {0, FloatBits(1.0f), 0, 0};
    const uint32_t c1[4] = {(1u << 30) | kStream, marked(0), marked(36 << 8), marked(16)};
    const uint32_t c2[4] = {FloatBits(100.0f), 0, 0, 0};
    for (const uint32_t* c : {c0, c1, c2}) d.float_constants.insert(d.float_constants.end(), c, c + 4);
    d.memory = VertexBuffer(d.vertices);
    for (uint32_t i = kStream; i < kStream + 8; ++i) d.memory[i] = kFill;
    const VertexDrawResult r = DrawTranslated(d);
    ASSERT_TRUE(r.ran);
    ExpectRectangle(r.run, 0.5f, 0.5f);
    const std::vector<uint32_t>& memory = r.run.guest_memory[0];
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(memory[kStream + i], FloatBits(100.0f + float(i))) << "guest vertex " << i;
    }
    EXPECT_EQ(memory[kStream + 3], kFill);
}

// ---- Point sprites ----

std::vector<uint32_t> PointCoordinatesToColor() {
    return CompileGlsl(VK_SHADER_STAGE_FRAGMENT_BIT,
                       "#version 450\n"
                       "layout(location = 1) in vec2 point;\n"
                       "layout(location = 0) out vec4 target;\n"
                       "void main() { target = vec4(point, 0.0, 1.0); }\n");
}

TEST(PointSpriteOnLavapipe, TheFourHostVerticesAreTheCornersOfASquare) {
    // A point at the centre with the constant diameter 1 (the shader writes
    // no size) and a radius of half the diameter: the square [-0.5, 0.5]^2;
    // a shader size of 2 covers the target.
    for (const bool sized : {false, true}) {
        VertexDraw d;
        d.microcode = FetchingVertexProgram(0, sized ? "x" : "");
        d.modification = 1 | (uint64_t(1) << 16) | kPointSprite;
        d.system.flags(0x700)
            .point_constant_diameter(1.0f, 1.0f)
            .point_screen_to_ndc(0.5f, 0.5f)
            .point_diameter_limits(0.0f, 64.0f);
        d.vertices = {GuestVertex{{0.0f, 0.0f, 0.5f, 1.0f}, {1, 1, 1, 1}, {sized ? 2.0f : -1.0f, 0, 0, 0}}};
        d.vertex_count = 4;
        d.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
        d.fragment_module = PointCoordinatesToColor();
        const VertexDrawResult r = DrawTranslated(d);
        ASSERT_TRUE(r.ran);
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                const bool inside = sized || (x >= 1 && x <= 2 && y >= 1 && y <= 2);
                EXPECT_EQ(r.run.depth.Float(x, y, 0, 0) != 1.0f, inside) << x << "," << y;
            }
        }
        // Point coordinates run from (0, 0) at host vertex 0 to (1, 1) at 3.
        const float expected = sized ? 0.375f : 0.25f;
        EXPECT_NEAR(r.run.colors[0].Color(1, 1)[0], expected, 1e-5f);
        EXPECT_NEAR(r.run.colors[0].Color(1, 1)[1], expected, 1e-5f);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
