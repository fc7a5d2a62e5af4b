// The images and samplers a shader's texture fetches declare: their names,
// descriptor sets and binding numbers, the entry point's interface, the words
// the shader publishes for the renderer, and the errors of the fetches the
// translator does not support. Every module passes spirv-val.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::kPixelShader;
using kivo::graphics::kVertexShader;

// Encodes the fetches behind a single exec whose sequence has one 'f' per instruction, so three
// fetches give "fff". The two counts must agree, which is why the sequence is built from
// fetches.size().
std::vector<uint32_t> FetchProgram(const std::vector<mc::TextureFetch>& fetches) {
    std::vector<mc::Triple> instructions;
    for (const mc::TextureFetch& fetch : fetches) instructions.push_back(mc::Encode(fetch));
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = std::string(fetches.size(), 'f')})},
                        instructions);
}

// The unique_ptr keeps the shader alive while a test reads translation, a plain pointer obtained
// from it.
struct Made {
    std::unique_ptr<SpirvShader> shader;
    Shader::Translation* translation = nullptr;
    Translated translated;
};

// Runs the whole path for one shader: assemble, analyze, translate, validate. TranslateWith and
// TranslationFor must be given the same 0, or translation would not be the one just made.
// Validation uses EXPECT because ASSERT macros cannot be used in a function that returns a value;
// a rejected module is reported and the test goes on.
Made Make(const std::vector<mc::TextureFetch>& fetches, uint32_t stage, SpirvShaderTranslator::Features features = {}) {
    Made made;
    made.shader = AnalyzedShader(FetchProgram(fetches), stage);
    SpirvShaderTranslator translator(features);
    made.translated = TranslateWith(translator, *made.shader, 0);
    made.translation = made.shader->TranslationFor(0);
    const Validation validation = Validate(made.translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    return made;
}

// Looks only at variables outside Function storage, so types and locals with a matching name do
// not count. rfind with position 0 can match only at the start. Variables sharing one name
// collapse into one entry.
std::set<std::string> NamesStartingWith(const SpirvModule& module, const std::string& prefix) {
    std::set<std::string> names;
    for (uint32_t variable : module.global_variables()) {
        const std::string name = module.NameOf(variable);
        if (name.rfind(prefix, 0) == 0) names.insert(name);
    }
    return names;
}

// The dimension values are 0 for 1D, 1 for 2D, 2 for 3D and 3 for cube, as the expected view names
// below show. Fields not set here keep their defaults, which for filters and anisotropy mean
// taking them from the fetch constant.
mc::TextureFetch Fetch(uint32_t dimension, uint32_t constant) {
    mc::TextureFetch fetch;
    fetch.dimension = dimension;
    fetch.constant = constant;
    fetch.dest = 1;
    return fetch;
}

TEST(TextureBindings, AOneAndATwoDimensionalFetchOfOneConstantShareTwoDimensionalViews) {
    const Made made = Make({Fetch(0, 5), Fetch(1, 5)}, kPixelShader);
    EXPECT_EQ(NamesStartingWith(made.translated.module, "xe_texture"),
              (std::set<std::string>{"xe_texture5_2d_u", "xe_texture5_2d_s"}));
    // Each word packs one view: the fetch constant in the low bits, the view's dimension from bit
    // 5 and the signed flag in bit 7. So 0x25 is 5 + 0x20, the unsigned 2D view of constant 5, and
    // 0xA5 adds 0x80 for the signed one. The 1D fetch adds no words of its own.
    EXPECT_EQ(made.shader->texture_binding_layout(), (std::vector<uint32_t>{0x25, 0xA5}));
    EXPECT_EQ(made.shader->used_texture_bits(), 1u << 5);
}

TEST(TextureBindings, AThreeDimensionalFetchDeclaresTheStackedAndTheVolumeViews) {
    // Fetch constant 3 as a 3D texture, then constant 1 as a 2D one with
    // linear filters and a base-map mip filter; a vertex shader samples
    // without anisotropy.
    mc::TextureFetch planar = Fetch(1, 1);
    planar.mag_filter = planar.min_filter = 1;
    planar.mip_filter = 2;
    planar.aniso_filter = 3;
    const Made made = Make({Fetch(2, 3), planar}, kVertexShader);
    EXPECT_EQ(NamesStartingWith(made.translated.module, "xe_texture"),
              (std::set<std::string>{"xe_texture3_2d_u", "xe_texture3_2d_s", "xe_texture3_3d_u", "xe_texture3_3d_s",
                                     "xe_texture1_2d_u", "xe_texture1_2d_s"}));
    // Views appear in the order of the fetches, unsigned before signed. The 3D fetch gives 0x23
    // and 0xA3 for the stacked 2D views, then 0x43 and 0xC3 for the volume.
    EXPECT_EQ(made.shader->texture_binding_layout(), (std::vector<uint32_t>{0x23, 0xA3, 0x43, 0xC3, 0x21, 0xA1}));
    // A sampler word holds the constant in the low bits, the mag and min filters in bits 5 to 8,
    // the mip filter in bits 9 and 10, and the anisotropy from bit 11. 0x7E3 is constant 3 with
    // all three filters at 3. 0x4A1 is 1 + 0x20 + 0x80 + 0x400: linear, linear, base map. The
    // requested anisotropy of 3 is absent from it.
    EXPECT_EQ(made.shader->sampler_binding_layout(), (std::vector<uint32_t>{0x7E3, 0x4A1}));
    EXPECT_EQ(made.shader->used_texture_bits(), (1u << 3) | (1u << 1));
}

// The expected name gives the constant, then one letter each for mag, min and mip: 0 is p, 1 is l,
// 2 is b and 3 is f. Anisotropy values 2 to 5 become the suffixes a2, a4, a8 and a16; 6 is also
// a16, and 7 leaves the suffix out. Thus mag 0, min 1, mip 0 and anisotropy 6 on constant 4 give
// xe_sampler4_plp_a16.
struct SamplerCase {
    const char* name;
    uint32_t stage;
    uint32_t op = 1;
    uint32_t constant;
    uint32_t mag, min, mip, aniso;
    bool register_gradients = false;
    const char* expected;
};

class SamplerNameTest : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(SamplerNameTest, NamesTheSamplerByItsFilters) {
    const SamplerCase& c = GetParam();
    mc::TextureFetch fetch = Fetch(1, c.constant);
    fetch.op = c.op;
    fetch.mag_filter = c.mag;
    fetch.min_filter = c.min;
    fetch.mip_filter = c.mip;
    fetch.aniso_filter = c.aniso;
    fetch.use_register_gradients = c.register_gradients;
    if (c.op == 17) fetch.dest_swizzle = "x___";
    const Made made = Make({fetch}, c.stage);
    EXPECT_EQ(NamesStartingWith(made.translated.module, "xe_sampler"), (std::set<std::string>{c.expected}));
}

// Three cases expect a name that differs from the plain reading of their fields or guard that
// exception. A vertex shader drops to a0, but keeps its anisotropy when the gradients come from
// registers. Opcode 17 is given mip filter 0 and still expects the letter l.
INSTANTIATE_TEST_SUITE_P(
    TextureBindings, SamplerNameTest,
    ::testing::Values(
        SamplerCase{"PointFiltersWithoutAnisotropy", kPixelShader, 1, 3, 0, 0, 0, 0, false, "xe_sampler3_ppp_a0"},
        SamplerCase{"LinearWithABaseMapAndAnisotropyFour", kPixelShader, 1, 0, 1, 1, 2, 4, false, "xe_sampler0_llb_a8"},
        SamplerCase{"EverythingFromTheFetchConstant", kPixelShader, 1, 12, 3, 3, 3, 7, false, "xe_sampler12_fff"},
        SamplerCase{"AnisotropySixIsSixteen", kPixelShader, 1, 4, 0, 1, 0, 6, false, "xe_sampler4_plp_a16"},
        SamplerCase{"AVertexShaderWithoutGradientsSamplesWithoutAnisotropy", kVertexShader, 1, 2, 1, 1, 1, 4, false,
                    "xe_sampler2_lll_a0"},
        SamplerCase{"AVertexShaderWithRegisterGradientsKeepsItsAnisotropy", kVertexShader, 1, 2, 1, 1, 1, 3, true,
                    "xe_sampler2_lll_a4"},
        SamplerCase{"TheComputedLodQueryFiltersMipsLinearly", kPixelShader, 17, 9, 0, 0, 0, 2, false,
                    "xe_sampler9_ppl_a2"}),
    [](const ::testing::TestParamInfo<SamplerCase>& info) { return std::string(info.param.name); });

// The fetches differ only in anisotropy and destination register. Both values are stored as 5, so
// the layout holds a single word rather than two.
TEST(TextureBindings, AnisotropyFiveAndSixAreOneSampler) {
    mc::TextureFetch five = Fetch(1, 4), six = Fetch(1, 4);
    five.aniso_filter = 5;
    six.aniso_filter = 6;
    six.dest = 2;
    const Made made = Make({five, six}, kPixelShader);
    EXPECT_EQ(NamesStartingWith(made.translated.module, "xe_sampler"), (std::set<std::string>{"xe_sampler4_fff_a16"}));
    EXPECT_EQ(made.shader->sampler_binding_layout(), (std::vector<uint32_t>{4 | 0x1E0 | 0x600 | 5u << 11}));
}

TEST(TextureBindings, SamplersFollowTheImagesInTheStagesSet) {
    // One texture (two views) and three samplers of it.
    std::vector<mc::TextureFetch> fetches;
    for (uint32_t mag = 0; mag < 3; ++mag) {
        mc::TextureFetch fetch = Fetch(1, 2);
        fetch.mag_filter = mag;
        fetch.dest = 1 + mag;
        fetches.push_back(fetch);
    }
    for (uint32_t stage : {kVertexShader, kPixelShader}) {
        SCOPED_TRACE(stage == kPixelShader ? "pixel shader" : "vertex shader");
        const Made made = Make(fetches, stage);
        const SpirvModule& m = made.translated.module;
        const uint32_t set = stage == kPixelShader ? 3 : 2;
        // A vertex shader samples without anisotropy.
        const std::string aniso = stage == kPixelShader ? "" : "_a0";
        // Bindings run on without a gap: the two views of the texture take 0 and 1, and the
        // samplers continue from 2 in the order of their first use. Counting samplers from 0 again
        // would make them collide with the images in the same set.
        const std::pair<std::string, uint32_t> expected[] = {{"xe_texture2_2d_u", 0},
                                                             {"xe_texture2_2d_s", 1},
                                                             {"xe_sampler2_pff" + aniso, 2},
                                                             {"xe_sampler2_lff" + aniso, 3},
                                                             {"xe_sampler2_bff" + aniso, 4}};
        for (const auto& [name, binding] : expected) {
            const uint32_t id = m.IdNamed(name);
            // IdNamed returns 0 for a missing name, so the test stops here instead of reading
            // decorations of no variable.
            ASSERT_NE(id, 0u) << name;
            EXPECT_EQ(m.DecorationValue(id, decoration::kDescriptorSet), set) << name;
            EXPECT_EQ(m.DecorationValue(id, decoration::kBinding), binding) << name;
        }
    }
}

TEST(TextureBindings, EachTranslationStartsWithNoBindings) {
    SpirvShaderTranslator translator({});
    auto first = AnalyzedShader(FetchProgram({Fetch(1, 5), Fetch(3, 6)}), kPixelShader);
    auto second = AnalyzedShader(FetchProgram({Fetch(1, 2)}), kPixelShader);
    // This translation matters only for the state it could leave in the shared translator.
    // Leftover images would show up below as extra names and would push the second shader's
    // sampler beyond binding 2.
    TranslateWith(translator, *first, 0);
    const Translated translated = TranslateWith(translator, *second, 0);
    EXPECT_EQ(NamesStartingWith(translated.module, "xe_texture"),
              (std::set<std::string>{"xe_texture2_2d_u", "xe_texture2_2d_s"}));
    EXPECT_EQ(second->texture_binding_layout(), (std::vector<uint32_t>{0x22, 0xA2}));
    EXPECT_EQ(second->sampler_binding_layout().size(), 1u);
    EXPECT_EQ(translated.module.DecorationValue(translated.module.IdNamed("xe_sampler2_fff"), decoration::kBinding),
              2u);
}

TEST(TextureBindings, AVertexShaderWithComputedLodSamplesAtAnExplicitLevel) {
    // No derivatives in a vertex shader: the level is the biases' sum.
    mc::TextureFetch fetch = Fetch(1, 0);
    fetch.use_computed_lod = true;
    const Made made = Make({fetch}, kVertexShader);
    const auto samples = made.translated.module.All(88 /* OpImageSampleExplicitLod */);
    ASSERT_EQ(samples.size(), 2u);  // the unsigned and the signed view
    // Operand 4 is the image operands mask, after the result type, result id, sampled image and
    // coordinate. Exactly 0x2 means a Lod and nothing else; gradients would set 0x4.
    for (const Instruction* sample : samples) EXPECT_EQ(sample->operands[4], 0x2u) << "image operands Lod";
}

class InterfaceByVersionTest : public ::testing::TestWithParam<uint32_t> {};

// SPIR-V 1.4 widened the entry point's interface from input and output variables to all global
// variables it uses. The same three resources must therefore be listed from 0x10400 on and be
// absent at 0x10300.
TEST_P(InterfaceByVersionTest, ListsTheImagesAndSamplersFromOnePointFour) {
    SpirvShaderTranslator::Features features;
    features.spirv_version_ = GetParam();
    const Made made = Make({Fetch(3, 7)}, kPixelShader, features);
    const SpirvModule& m = made.translated.module;
    const std::vector<uint32_t> interface = m.interface();
    for (const char* name : {"xe_texture7_cube_u", "xe_texture7_cube_s", "xe_sampler7_fff"}) {
        const uint32_t id = m.IdNamed(name);
        ASSERT_NE(id, 0u) << name;
        const bool listed = std::find(interface.begin(), interface.end(), id) != interface.end();
        EXPECT_EQ(listed, GetParam() >= 0x10400) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(TextureBindings, InterfaceByVersionTest, ::testing::Values(0x10300u, 0x10400u, 0x10500u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             // The minor version sits in bits 8 to 15, so 0x10400 becomes
                             // "Spirv14".
                             return "Spirv1" + std::to_string((info.param >> 8) & 0xFF);
                         });

struct ErrorCase {
    const char* name;
    uint32_t stage;
    uint32_t op;
    bool use_computed_lod;
    const char* message;
    bool fatal;
};

class TextureFetchErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Make runs spirv-val for fatal cases too, so the module must be well formed even when valid is
// false. That flag reports the translator's own verdict. The error count uses ASSERT because
// errors()[0] is read right after it.
TEST_P(TextureFetchErrorTest, ReportsTheFetchAndStillMakesAValidModule) {
    const ErrorCase& c = GetParam();
    mc::TextureFetch fetch = Fetch(1, 0);
    fetch.op = c.op;
    fetch.use_computed_lod = c.use_computed_lod;
    const Made made = Make({fetch}, c.stage);
    ASSERT_EQ(made.translation->errors().size(), 1u);
    EXPECT_EQ(made.translation->errors()[0].message, c.message);
    EXPECT_EQ(made.translation->errors()[0].fatal, c.fatal);
    EXPECT_EQ(made.translated.valid, !c.fatal);
    // Nothing is sampled: the result is zeros.
    EXPECT_TRUE(NamesStartingWith(made.translated.module, "xe_texture").empty());
}

// The last two cases each break one condition of opcode 17: one uses a vertex shader with computed
// level of detail, the other a pixel shader without it. Both yield the same non-fatal message.
INSTANTIATE_TEST_SUITE_P(
    TextureBindings, TextureFetchErrorTest,
    ::testing::Values(ErrorCase{"GetBcfIsUnimplemented", kPixelShader, 16, true, "getBCF is unimplemented", false},
                      ErrorCase{"AnOpcodeTheUnitLacksIsFatal", kPixelShader, 5, true, "Unknown texture fetch operation",
                                true},
                      ErrorCase{"TheComputedLodOfAVertexShader", kVertexShader, 17, true,
                                "getCompTexLOD used with explicit LOD or gradients - contradicts MSDN", false},
                      ErrorCase{"TheComputedLodWithAnExplicitLod", kPixelShader, 17, false,
                                "getCompTexLOD used with explicit LOD or gradients - contradicts MSDN", false}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// Every opcode in every dimension and both stages, with the coordinate and
// level-of-detail variants, makes a module that spirv-val accepts.
TEST(TextureFetchModules, EveryFormOfEveryOpcodeValidates) {
    for (uint32_t stage : {kVertexShader, kPixelShader}) {
        for (uint32_t op : {1u, 17u, 18u, 19u, 24u, 25u, 26u}) {
            for (uint32_t dimension = 0; dimension < 4; ++dimension) {
                // The variant number drives several settings at once. Variants 1 and 3 are
                // unnormalized, 2 and 3 use register gradients, and 3 adds a register level and a
                // 3 by 2 resolution scale. Variant 1 turns the host swizzle off and 2 writes a
                // partial, reordered result. This gives 2 x 7 x 4 x 4 = 224 modules, each checked
                // by its own spirv-val run.
                for (uint32_t variant = 0; variant < 4; ++variant) {
                    mc::TextureFetch fetch = Fetch(dimension, 6);
                    fetch.op = op;
                    fetch.unnormalized = variant & 1;
                    fetch.use_register_gradients = variant & 2;
                    fetch.use_register_lod = variant == 3;
                    fetch.offset_x_halves = 1;
                    fetch.offset_z_halves = -3;
                    fetch.vol_mag_filter = variant;
                    fetch.vol_min_filter = 3 - variant;
                    fetch.dest_swizzle = variant == 2 ? "zw1_" : "xyzw";
                    SpirvShaderTranslator::Features features;
                    features.host_texture_swizzle_ = variant != 1;
                    features.draw_resolution_scale_x_ = variant == 3 ? 3 : 1;
                    features.draw_resolution_scale_y_ = variant == 3 ? 2 : 1;
                    // A failure inside Make knows nothing of these loops, so the trace names the
                    // combination.
                    SCOPED_TRACE("stage " + std::to_string(stage) + " op " + std::to_string(op) + " dimension " +
                                 std::to_string(dimension) + " variant " + std::to_string(variant));
                    const Made made = Make({fetch}, stage, features);
                    EXPECT_TRUE(made.translated.valid);
                }
            }
        }
    }
}

TEST(TextureFetchModules, AVertexShaderAskingForGradientsGetsZerosInAValidModule) {
    // Derivatives exist only in pixel shaders.
    mc::TextureFetch fetch = Fetch(1, 0);
    fetch.op = 18;
    const Made made = Make({fetch}, kVertexShader);
    EXPECT_TRUE(made.translated.valid);
    EXPECT_EQ(made.translated.module.Count(207 /* OpDPdx */) + made.translated.module.Count(213 /* OpDPdxCoarse */) +
                  made.translated.module.Count(214 /* OpDPdyCoarse */),
              0u);
}

TEST(TextureFetchModules, TheRegisterSettersStoreTheirOperandAndWriteNoResult) {
    mc::TextureFetch lod = Fetch(1, 0), horizontal = Fetch(1, 0);
    lod.op = 24;
    lod.coordinate_register = 2;
    horizontal.op = 25;
    horizontal.coordinate_register = 3;
    const Made made = Make({lod, horizontal}, kPixelShader);
    const SpirvModule& m = made.translated.module;
    EXPECT_TRUE(made.translated.valid);
    EXPECT_TRUE(NamesStartingWith(m, "xe_texture").empty());
    EXPECT_TRUE(NamesStartingWith(m, "xe_sampler").empty());
    std::set<uint32_t> stored;
    for (const Instruction* store : m.All(62 /* OpStore */)) stored.insert(store->operands[0]);
    // If the variable were missing, IdNamed would give 0, which no store can target, so the check
    // also proves that it exists.
    EXPECT_TRUE(stored.count(m.IdNamed("xe_var_tfetch_lod")));
    EXPECT_TRUE(stored.count(m.IdNamed("xe_var_tfetch_gradients_h")));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
