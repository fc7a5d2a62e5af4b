// The pipelines' key from the registers (blending, primitives), the key's
// identity, the pipeline layouts and shader modules made once, and dynamic
// rendering begun once for a pair of targets.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "graphics/passes/pipeline_key.h"
#include "graphics/shader_cache/shader_cache.h"
#include "passes/draw_fixture.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::DrawFixture;
using passes_test::Recording;
using Strings = std::vector<std::string>;

// The case lists the whole result as eight words in the order in which the key keeps them, so a
// factor that lands in the wrong place fails even if its value is right.
struct BlendCase {
    const char* name;
    uint32_t control;
    std::array<uint32_t, 8> expected;  // enable, src/dst colour, op, src/dst alpha, op, mask
};

class BlendAttachmentTest : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendAttachmentTest, FollowsTheBlendControlRegister) {
    EXPECT_EQ(native::BlendAttachment(GetParam().control, 0xF), GetParam().expected);
}

// Each byte of the control holds a factor in its low five bits, and bytes 0 and 2 hold an
// operation in their top three. In 0x00610181, byte 0 is 0x81: factor 1 and operation 4, reverse
// subtract. Byte 1 gives destination factor 1. Byte 2 is 0x61: factor 1 and operation 3, max. Byte
// 3 gives factor 0. In 0x000100F1, byte 0 holds factor 17 and operation 7, both out of range, so
// both become 0.
INSTANTIATE_TEST_SUITE_P(
    Controls, BlendAttachmentTest,
    testing::Values(
        BlendCase{"TheIdentityTurnsBlendingOff", 0x00010001, {0, 1, 0, 0, 1, 0, 0, 0xF}},
        BlendCase{"AlphaBlending",
                  0x07010706,  // SRC_ALPHA, ADD, ONE_MINUS_SRC_ALPHA; alpha ONE, ADD, ONE_MINUS_SRC_ALPHA
                  {1, VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_OP_ADD,
                   VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_OP_ADD, 0xF}},
        BlendCase{"FactorCodesTwoAndThreeAreZero", 0x00030002, {1, 0, 0, 0, 0, 0, 0, 0xF}},
        BlendCase{"FactorCodeSixteenIsAlphaSaturate", 0x00010010,
                  {1, VK_BLEND_FACTOR_SRC_ALPHA_SATURATE, 0, 0, 1, 0, 0, 0xF}},
        BlendCase{"AFactorAbove16AndAnOperationAbove4GiveZero", 0x000100F1, {1, 0, 0, 0, 1, 0, 0, 0xF}},
        BlendCase{"ReverseSubtractAndMaxFromTheirCodes", 0x00610181,
                  {1, 1, VK_BLEND_FACTOR_ONE, VK_BLEND_OP_REVERSE_SUBTRACT, 1, 0, VK_BLEND_OP_MAX, 0xF}},
        BlendCase{"ConstantColourFactors", 0x0E0F0D0C,
                  {1, VK_BLEND_FACTOR_CONSTANT_COLOR, VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR, 0,
                   VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_ALPHA, VK_BLEND_FACTOR_CONSTANT_ALPHA, 0, 0xF}}),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST(BlendAttachmentTest, TheWriteMaskKeepsFourBits) {
    // The mask is the last of the eight words. From 0xF5 only the low four bits stay, giving 0x5,
    // even though this control turns blending off.
    EXPECT_EQ(native::BlendAttachment(0x00010001, 0xF5)[7], 0x5u);
}

// Unsupported types fill in only the first two members; the rest are zero and aren't compared.
struct PrimitiveCase {
    uint32_t type;
    bool supported, inline_only;
    VkPrimitiveTopology topology;
    uint32_t count, vertices;  // an indexed draw of `count` primitives draws `vertices`
    bool strip_like, polygon;
};

class DescribePrimitiveTest : public testing::TestWithParam<PrimitiveCase> {};

TEST_P(DescribePrimitiveTest, GivesTheTopologyAndTheVertexCount) {
    const PrimitiveCase& c = GetParam();
    const native::PrimitiveInfo info = native::DescribePrimitive(c.type);
    EXPECT_EQ(info.supported, c.supported);
    // For an unsupported type only the flag has a meaning, so the remaining fields are left
    // unchecked.
    if (!c.supported) return;
    EXPECT_EQ(info.inline_only, c.inline_only);
    EXPECT_EQ(info.topology, c.topology);
    // The vertex count is a factor per primitive plus a fixed extra. Five triangles in a list take
    // 3 * 5 + 0 = 15 vertices, and five lines in a strip take 1 * 5 + 1 = 6.
    EXPECT_EQ(info.per_primitive * c.count + info.extra, c.vertices);
    EXPECT_EQ(info.strip_like, c.strip_like);
    EXPECT_EQ(info.polygon, c.polygon);
}

// Types 8 and 13 are supported for inline draws only, so five primitives of an indexed draw expect
// 0 vertices. The gaps and neighbours 0, 7, 9, 12 and 14 check that unknown types are turned down
// instead of taking the nearest topology.
INSTANTIATE_TEST_SUITE_P(
    Types, DescribePrimitiveTest,
    testing::Values(PrimitiveCase{1, true, false, VK_PRIMITIVE_TOPOLOGY_POINT_LIST, 5, 5, false, false},
                    PrimitiveCase{2, true, false, VK_PRIMITIVE_TOPOLOGY_LINE_LIST, 5, 10, false, false},
                    PrimitiveCase{3, true, false, VK_PRIMITIVE_TOPOLOGY_LINE_STRIP, 5, 6, true, false},
                    PrimitiveCase{4, true, false, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, 5, 15, false, true},
                    PrimitiveCase{5, true, false, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN, 5, 7, true, true},
                    PrimitiveCase{6, true, false, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, 5, 7, true, true},
                    PrimitiveCase{8, true, true, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, 5, 0, false, true},
                    PrimitiveCase{13, true, true, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, 5, 0, false, true},
                    PrimitiveCase{0, false}, PrimitiveCase{7, false}, PrimitiveCase{9, false},
                    PrimitiveCase{12, false}, PrimitiveCase{14, false}),
    [](const testing::TestParamInfo<PrimitiveCase>& info) { return "Type" + std::to_string(info.param.type); });

// A rectangle comes from three vertices and takes four strip indices; two rectangles take 9, which
// is 4 + 4 with one index between them. A quad of four vertices becomes two triangles, so 8
// vertices give 12 indices. Leftover vertices draw nothing: 2 make no rectangle, and 7 make one
// quad with 6 indices.
TEST(InlineIndexCountTest, RectanglesAndQuadsGiveTheirIndexCounts) {
    EXPECT_EQ(native::RectangleListIndices(6), 9u);
    EXPECT_EQ(native::RectangleListIndices(3), 4u);
    EXPECT_EQ(native::RectangleListIndices(2), 0u);
    EXPECT_EQ(native::QuadListIndices(8), 12u);
    EXPECT_EQ(native::QuadListIndices(7), 6u);
}

// Equal keys must hash alike, or the map of pipelines would miss an entry it already has. The loop
// then changes one blend word at a time: each change must break equality, and the eight hashes
// must all differ. If the hash left out two of the words, both would give the same value and the
// set would come out smaller than eight.
TEST(PipelineKeyTest, KeysAreEqualExactlyWhenEveryByteIs) {
    native::PipelineKey a, b;
    a.topology = b.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    EXPECT_EQ(a, b);
    EXPECT_EQ(native::PipelineKeyHash{}(a), native::PipelineKeyHash{}(b));
    std::unordered_set<size_t> hashes;
    for (uint32_t i = 0; i < 8; ++i) {
        native::PipelineKey c = a;
        c.blend[i] = 1;
        EXPECT_FALSE(c == a) << "blend word " << i;
        hashes.insert(native::PipelineKeyHash{}(c));
    }
    EXPECT_EQ(hashes.size(), 8u);
}

// ---- On the made-up device ----

TEST_F(DrawFixture, APipelineLayoutIsMadeOncePerPairWithItsPushConstantVariant) {
    // The count is taken first because the fixture may have made layouts of its own; the checks
    // look only at what comes after.
    const size_t before = fake_.pipeline_layouts.size();
    const auto v = renderer_test::FakeHandle<VkDescriptorSetLayout>(0x501);
    const auto p = renderer_test::FakeHandle<VkDescriptorSetLayout>(0x502);
    const VkPipelineLayout layout = state().GetPipelineLayout(v, p);
    EXPECT_EQ(state().GetPipelineLayout(v, p), layout);
    // One pair costs two layouts, the plain one and its push constant variant, made in that order.
    // The second request for the pair adds nothing.
    ASSERT_EQ(fake_.pipeline_layouts.size(), before + 2);
    const auto& plain = fake_.pipeline_layouts[before];
    // A layout's position in this list is its set number, so the vertex and pixel sets must stay
    // at 2 and 3, after the two shared ones.
    EXPECT_EQ(plain.set_layouts, (std::vector<VkDescriptorSetLayout>{state().mirror_set_layout,
                                                                     state().constants_set_layout, v, p}));
    EXPECT_TRUE(plain.push_constants.empty());
    const auto& variant = fake_.pipeline_layouts[before + 1];
    ASSERT_EQ(variant.push_constants.size(), 1u);
    EXPECT_EQ(variant.push_constants[0].stageFlags, VkShaderStageFlags(VK_SHADER_STAGE_FRAGMENT_BIT));
    EXPECT_EQ(variant.push_constants[0].size, 4u);
    // The variant is found through the plain layout's handle, which is how code holding only a
    // key's layout can reach it.
    EXPECT_EQ(state().push_constant_layouts.at(layout), variant.handle);
    EXPECT_NE(state().GetPipelineLayout(p, v), layout) << "the order of the pair counts";
}

TEST_F(DrawFixture, AShaderModuleIsMadeOnceAndKeptInTheTranslation) {
    native::TranslatedShader shader;
    // Five words are the length of a SPIR-V header with no instructions after it, which is enough
    // for a device that doesn't run the code.
    shader.spirv = {0x07230203, 0x00010500, 0, 8, 0};
    // A null shader gives a null module, as a draw without a pixel shader needs. This is asked
    // before the calls are counted.
    EXPECT_EQ(state().GetModule(nullptr), VK_NULL_HANDLE);
    const uint32_t calls = fake_.Calls("vkCreateShaderModule");
    const VkShaderModule module = state().GetModule(&shader);
    EXPECT_NE(module, VK_NULL_HANDLE);
    // The handle lives in the translated shader itself, and the next request returns it from there
    // without another create call.
    EXPECT_EQ(shader.module, module);
    EXPECT_EQ(state().GetModule(&shader), module);
    EXPECT_EQ(fake_.Calls("vkCreateShaderModule"), calls + 1);
}

TEST_F(DrawFixture, AShaderModuleThatFailsIsLoggedOnceAndNotAskedForAgain) {
    native::TranslatedShader shader;
    shader.stage = native::ShaderStage::kPixel;
    shader.hash = 0xABCDEF0123456789ull;
    shader.spirv = {0x07230203, 0x00010500, 0, 8, 0};
    const uint32_t calls = fake_.Calls("vkCreateShaderModule");
    // The refusal is set by call number, so it hits the very next create. A further attempt would
    // succeed, and the null result below would then give it away.
    fake_.Refuse("vkCreateShaderModule", calls + 1, VK_ERROR_OUT_OF_HOST_MEMORY);
    test_support::LogFileCapture log;
    EXPECT_EQ(state().GetModule(&shader), VK_NULL_HANDLE);
    EXPECT_EQ(state().GetModule(&shader), VK_NULL_HANDLE);
    EXPECT_EQ(shader.module, VK_NULL_HANDLE) << "the handle a refusing driver wrote is not kept";
    EXPECT_EQ(fake_.Calls("vkCreateShaderModule"), calls + 1) << "not tried at every draw";
    // The line names the stage, the 64-bit hash as sixteen upper-case hex digits and the VkResult
    // as a number, where -1 is VK_ERROR_OUT_OF_HOST_MEMORY.
    EXPECT_EQ(test_support::Occurrences(log.Text(),
                                        "native renderer: vkCreateShaderModule for pixel shader ABCDEF0123456789: -1\n"),
              1u);
}

TEST_F(DrawFixture, APipelineLayoutThatFailsIsLoggedOnceAndThePairKeepsNoLayout) {
    const auto v = renderer_test::FakeHandle<VkDescriptorSetLayout>(0x601);
    const auto p = renderer_test::FakeHandle<VkDescriptorSetLayout>(0x602);
    const uint32_t calls = fake_.Calls("vkCreatePipelineLayout");
    fake_.Refuse("vkCreatePipelineLayout", calls + 1);
    test_support::LogFileCapture log;
    EXPECT_EQ(state().GetPipelineLayout(v, p), VK_NULL_HANDLE);
    // The null result is remembered for the pair, so the second request finds it instead of asking
    // the driver again. The variant isn't tried either, which keeps the total at one call.
    EXPECT_EQ(state().GetPipelineLayout(v, p), VK_NULL_HANDLE);
    EXPECT_EQ(fake_.Calls("vkCreatePipelineLayout"), calls + 1) << "neither layout is tried again";
    EXPECT_EQ(test_support::Occurrences(log.Text(), "native renderer: vkCreatePipelineLayout: -2\n"), 1u);
    // Variants are looked up by their plain layout, so an entry under the null handle would be
    // shared by each pair whose layout failed.
    EXPECT_EQ(state().push_constant_layouts.count(VK_NULL_HANDLE), 0u);
}

TEST_F(DrawFixture, APushConstantVariantThatFailsLeavesThePlainLayoutAndNoDrawIdPipeline) {
    const auto v = renderer_test::FakeHandle<VkDescriptorSetLayout>(0x701);
    const auto p = renderer_test::FakeHandle<VkDescriptorSetLayout>(0x702);
    const uint32_t calls = fake_.Calls("vkCreatePipelineLayout");
    // The plain layout is the first call after the count and the variant the second, so `calls +
    // 2` refuses only the variant.
    fake_.Refuse("vkCreatePipelineLayout", calls + 2);
    test_support::LogFileCapture log;
    const VkPipelineLayout layout = state().GetPipelineLayout(v, p);
    EXPECT_NE(layout, VK_NULL_HANDLE);
    // at() throws when there is no entry, so this also shows that the failure was recorded, with a
    // null handle as its mark.
    EXPECT_EQ(state().push_constant_layouts.at(layout), VK_NULL_HANDLE)
        << "the handle a refusing driver wrote is not kept";
    EXPECT_EQ(test_support::Occurrences(log.Text(), "native renderer: vkCreatePipelineLayout with a push constant: -2\n"),
              1u);
    native::PipelineKey key{};
    key.layout = layout;
    const uint32_t pipelines = fake_.Calls("vkCreateGraphicsPipelines");
    // The key's layout leads to the null variant, and the request must end there, before a
    // pipeline is created with no layout.
    EXPECT_EQ(state().GetDrawIdPipeline(key), VK_NULL_HANDLE);
    EXPECT_EQ(fake_.Calls("vkCreateGraphicsPipelines"), pipelines);
}

TEST_F(DrawFixture, RenderingBegunTwiceOnTheSameTargetsRecordsNothingTheSecondTime) {
    native::Target* color = state().GetTarget(cmd_, image_.base(), passes_test::kDrawColorSurface, false);
    ASSERT_NE(color, nullptr);
    state().BeginRendering(cmd_, color, nullptr);
    state().BeginRendering(cmd_, color, nullptr);
    // Repeating the begin for an unchanged pair must record neither a second begin nor an end, so
    // draws on the same targets share one rendering.
    EXPECT_EQ(Recording().commands, (Strings{"begin rendering 1280x720, 1 colour"}));
    EXPECT_EQ(color->layout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
}

TEST_F(DrawFixture, OtherTargetsEndTheOpenRenderingFirst) {
    BindDepthSurface(640, 0, 0, 0);
    native::Target* color = state().GetTarget(cmd_, image_.base(), passes_test::kDrawColorSurface, false);
    native::Target* depth = state().GetTarget(cmd_, image_.base(), passes_test::kDrawDepthSurface, true);
    ASSERT_NE(depth, nullptr);
    state().BeginRendering(cmd_, color, nullptr);
    state().BeginRendering(cmd_, color, depth);
    state().BeginRendering(cmd_, nullptr, depth);
    // The area shared by two targets takes the smaller side of each: colour at 1280x720 with a
    // depth surface 640 wide gives 640x720. Depth alone is no longer held to the colour's 720 rows
    // and uses its own height. Vulkan doesn't allow one rendering to begin inside another, so an
    // end stands before each new begin.
    EXPECT_EQ(Recording().commands,
              (Strings{"begin rendering 1280x720, 1 colour", "end rendering", "begin rendering 640x720, 1 colour, depth",
                       "end rendering", "begin rendering 640x" + std::to_string(depth->host_height) + ", 0 colour, depth"}));
    EXPECT_EQ(depth->layout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
}

TEST_F(DrawFixture, ADrawWithoutAPixelShaderHasOneStageAndWritesNoColour) {
    // This write has to come before Draw, which builds the pipeline key from the device's state;
    // the null pixel module below is its result.
    WriteDevice(0x3090, 0);
    Draw(Indexed(4, 1));
    ASSERT_EQ(state().stats.draws.drawn, 1u) << log_.Text();
    // With exactly one pipeline in the map, begin() is sure to be the one this draw made.
    ASSERT_EQ(state().pipelines.size(), 1u);
    const native::PipelineKey& key = state().pipelines.begin()->first;
    EXPECT_EQ(key.pixel_module, VK_NULL_HANDLE);
    // The write mask is zero because no shader gives a colour, yet the colour format stays in the
    // key. The pipeline must match the rendering it is used in, and that one still has its colour
    // target.
    EXPECT_EQ(key.blend[7], 0u);
    EXPECT_EQ(key.color_format, uint32_t{VK_FORMAT_R8G8B8A8_UNORM});
}

}  // namespace QEL_TEST_UNIT
}  // namespace
