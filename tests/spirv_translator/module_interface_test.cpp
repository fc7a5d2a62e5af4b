// The module's resources and stage interface: the descriptor sets and
// bindings the renderer fills, interpolator locations shared by both stages,
// the entry point's interface list and the execution modes.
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

// An empty `sequence` becomes one 'a' per instruction, so two instructions give "aa". A caller
// passing its own string must cover the instructions itself, because nothing here compares the two
// lengths.
std::vector<uint32_t> OneExece(const std::vector<mc::Triple>& instructions, std::string sequence = "") {
    if (sequence.empty()) sequence.assign(instructions.size(), 'a');
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = sequence})}, instructions);
}

// For tests that look only at declarations. Its one instruction writes r1, which puts r0 and r1 in
// use; the parameter register tests further down depend on that count.
std::vector<uint32_t> Plain() { return OneExece({AluInto(1)}); }

// An ALU instruction that reads float constant `index` into r1.
mc::Triple ReadConstant(uint32_t index) {
    mc::Alu alu;
    alu.vector_dest = 1;
    alu.vector_mask = "x";
    // Both sources name the same constant, so each instruction adds exactly one index to the set
    // the shader reads.
    alu.sources[0] = mc::C(index);
    alu.sources[1] = mc::C(index);
    return mc::Encode(alu);
}

// Pixel colour target export (oC<target>).
mc::Triple WriteColor(uint32_t target) {
    mc::Alu alu;
    // With `is_export` set, `vector_dest` is an export index and no longer a register: 2 means
    // oC2, not r2. The sources keep their defaults because no test looks at the colour written.
    alu.is_export = true;
    alu.vector_dest = target;
    alu.vector_mask = "xyzw";
    return mc::Encode(alu);
}

void ExpectValid(const Translated& translated) {
    // Both checks are non-fatal, so a module the translator itself rejects still goes through the
    // validator and its messages reach the test log.
    EXPECT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
}

// ---- Guest memory bindings ----

struct SharedMemoryCase {
    const char* name;
    // Given to the translator as `max_storage_buffer_range_`, in bytes.
    uint32_t range;
    // Parts that guest memory is split into, without the extra tail element that the split form's
    // array also has.
    uint32_t bindings;
};
void PrintTo(const SharedMemoryCase& c, std::ostream* out) { *out << c.name; }

class SharedMemoryBindingTest : public testing::TestWithParam<SharedMemoryCase> {};

TEST_P(SharedMemoryBindingTest, GuestMemoryTakesOneTwoOrFourBindingsAtSetZero) {
    const SharedMemoryCase& c = GetParam();
    SpirvShaderTranslator::Features features;
    features.max_storage_buffer_range_ = c.range;
    const Translated translated = Translate(Plain(), kVertexShader, 0, features);
    ExpectValid(translated);
    const SpirvModule& module = translated.module;
    const uint32_t variable = module.IdNamed("xe_shared_memory");
    // `IdNamed` gives 0 for a name the module lacks. Stopping here keeps the decoration lookups
    // below from failing with misleading messages.
    ASSERT_NE(variable, 0u);
    EXPECT_EQ(module.DecorationValue(variable, decoration::kDescriptorSet), 0u);
    EXPECT_EQ(module.DecorationValue(variable, decoration::kBinding), 0u);
    const Instruction* type = module.PointeeOf(variable);
    ASSERT_NE(type, nullptr);
    // One part is declared as the block itself; several parts become an array of that block, so
    // the pointee's opcode tells the two forms apart.
    if (c.bindings == 1) {
        EXPECT_EQ(type->opcode, op::kTypeStruct);
        EXPECT_EQ(module.NameOf(type->operands[0]), "XeSharedMemory");
    } else {
        ASSERT_EQ(type->opcode, op::kTypeArray);
        // OpTypeArray's operands are the result id, the element type and the id of the length
        // constant. Two parts therefore give a length of 3, and four parts a length of 5.
        EXPECT_EQ(module.ConstantValue(type->operands[2]), c.bindings + 1) << "the parts and the tail";
        EXPECT_EQ(module.NameOf(type->operands[1]), "XeSharedMemory");
        // Each element of an array of blocks is a separate descriptor, so there is no memory
        // layout between elements for a stride to describe.
        EXPECT_FALSE(module.Decoration(type->operands[0], decoration::kArrayStride)) << "block arrays carry no stride";
    }
    // The static count needs no translation, so it must agree with what the module declares for
    // the same range, or descriptor layouts built from it would not match the shader.
    EXPECT_EQ(SpirvShaderTranslator::SharedMemoryBindingCount(c.range), c.bindings);
}

// The cases sit on both sides of each limit. 0x20000000 bytes fit one range of that size;
// 0x1FFFFFFF falls a byte short and needs two. Two ranges of 0x0FFFFFFF no longer cover the whole,
// and the count then goes straight from two to four, never three.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SharedMemoryBindingTest,
    testing::Values(SharedMemoryCase{"AFullHalfGigabyteIsOneBlock", 0x20000000, 1},
                    SharedMemoryCase{"MoreThanThatIsStillOne", 0xFFFFFFFF, 1},
                    SharedMemoryCase{"OneByteLessSplitsInTwo", 0x1FFFFFFF, 2},
                    SharedMemoryCase{"AQuarterGigabyteIsStillTwo", 0x10000000, 2},
                    SharedMemoryCase{"LessThanAQuarterSplitsInFour", 0x0FFFFFFF, 4},
                    SharedMemoryCase{"ATinyRangeStopsAtFour", 0x08000000, 4}),
    [](const testing::TestParamInfo<SharedMemoryCase>& info) { return std::string(info.param.name); });

TEST(ModuleResources, GuestMemoryIsReadOnlyUnlessTheStageMayExport) {
    const Translated translated = Translate(Plain(), kPixelShader);
    const SpirvModule& module = translated.module;
    const uint32_t block = module.IdNamed("XeSharedMemory");
    // NonWritable sits on the block's member 0 rather than on the variable, hence the member
    // lookup. `Plain()` exports nothing to memory, so the decoration has to be there.
    EXPECT_TRUE(module.MemberDecoration(block, 0, decoration::kNonWritable));
}

// ---- Uniform blocks ----

TEST(ModuleResources, SystemConstantsArePackedAtSetOneBindingZero) {
    const Translated translated = Translate(Plain(), kVertexShader);
    ExpectValid(translated);
    const SpirvModule& module = translated.module;
    const uint32_t variable = module.IdNamed("xe_uniform_system_constants");
    EXPECT_EQ(module.DecorationValue(variable, decoration::kDescriptorSet), 1u);
    EXPECT_EQ(module.DecorationValue(variable, decoration::kBinding), 0u);
    const uint32_t block = module.IdNamed("XeSystemConstants");
    // Members by index, with the renderer's packed offsets (two out of order).
    const std::vector<std::pair<uint32_t, uint32_t>> offsets = {
        {0, 0}, {7, 28}, {8, 496}, {9, 500}, {10, 124}, {12, 140}, {17, 176}, {23, 288}, {34, 416}, {35, 480}};
    // Offsets are checked by member index since declaration order and memory order differ: members
    // 8 and 9 lie at 496 and 500, after member 35 at 480. Moving a member in the block means
    // updating this table and whoever fills the buffer.
    for (const auto& [member, offset] : offsets) {
        const auto literals = module.MemberDecoration(block, member, decoration::kOffset);
        // The lookup result can be empty, and `front()` below needs a value, so a missing member
        // must end the test here.
        ASSERT_TRUE(literals) << "member " << member;
        EXPECT_EQ(literals->front(), offset) << "member " << member;
    }
    // Members count from 0, so finding no offset for index 36 shows that 35 is the last one.
    EXPECT_FALSE(module.MemberDecoration(block, 36, decoration::kOffset)) << "36 members";
}

TEST(ModuleResources, FloatConstantsAreDeclaredOnlyWhenReadAtTheStagesBinding) {
    // The indices are apart and do not start at 0, so a packed array (length 2) can't be mistaken
    // for one reaching up to the highest index (length 10).
    const auto reads = OneExece({ReadConstant(3), ReadConstant(9)});
    // The stages use different bindings of the same set, so a vertex and a pixel shader can each
    // have their own packed constants bound in one draw.
    for (const auto& [stage, binding] : {std::pair{kVertexShader, 1u}, std::pair{kPixelShader, 2u}}) {
        const Translated translated = Translate(reads, stage);
        ExpectValid(translated);
        const SpirvModule& module = translated.module;
        const uint32_t variable = module.IdNamed("xe_uniform_float_constants");
        ASSERT_NE(variable, 0u);
        EXPECT_EQ(module.DecorationValue(variable, decoration::kDescriptorSet), 1u);
        EXPECT_EQ(module.DecorationValue(variable, decoration::kBinding), binding);
        const Instruction* block = module.PointeeOf(variable);
        // Operand 0 of OpTypeStruct is its result id, which makes operand 1 the type of the first
        // member, here the constant array.
        const Instruction* array = module.Definition(block->operands[1]);
        EXPECT_EQ(module.ConstantValue(array->operands[2]), 2u) << "the two constants read, packed";
    }
    // A shader that reads no float constant must not declare the block at all, unlike the bool,
    // loop and fetch blocks in the next test, which are present even though `Plain()` reads none
    // of them.
    EXPECT_EQ(Translate(Plain(), kVertexShader).module.IdNamed("xe_uniform_float_constants"), 0u);
}

TEST(ModuleResources, BoolLoopAndFetchConstantsTakeBindingsThreeAndFour) {
    const SpirvModule module = Translate(Plain(), kPixelShader).module;
    for (const auto& [name, binding] : {std::pair{"xe_uniform_bool_loop_constants", 3u},
                                        std::pair{"xe_uniform_fetch_constants", 4u}}) {
        const uint32_t variable = module.IdNamed(name);
        EXPECT_EQ(module.DecorationValue(variable, decoration::kDescriptorSet), 1u) << name;
        EXPECT_EQ(module.DecorationValue(variable, decoration::kBinding), binding) << name;
    }
    // Member 1 starts 32 bytes in, leaving eight 32-bit words to the member before it.
    EXPECT_EQ(module.MemberDecoration(module.IdNamed("XeBoolLoopConstants"), 1, decoration::kOffset)->front(), 32u);
}

// ---- Entry point ----

TEST(EntryPoint, EveryGlobalVariableIsInTheInterfaceList) {
    for (uint32_t stage : {kVertexShader, kPixelShader}) {
        const SpirvModule module = Translate(OneExece({ReadConstant(2), WriteColor(0)}), stage, 0x5).module;
        const std::vector<uint32_t> listed = module.interface();
        // SPIR-V 1.4 and later want every global variable an entry point uses in its interface,
        // not just inputs and outputs. Comparing sets ignores the order of the list.
        EXPECT_EQ(std::set<uint32_t>(listed.begin(), listed.end()), module.global_variables()) << "stage " << stage;
        // Turning the list into a set hides repeated ids, so the sizes are compared too; an id
        // listed twice is invalid from SPIR-V 1.4 on.
        EXPECT_EQ(listed.size(), module.global_variables().size()) << "each once";
    }
}

TEST(EntryPoint, AResetTranslatorStartsTheNextInterfaceEmpty) {
    auto shader = AnalyzedShader(Plain(), kVertexShader);
    // One translator serves both translations on purpose: the first asks for all sixteen
    // interpolators, the second for one. Ids left over from the first would make the second list
    // longer than the second module's own set of variables.
    SpirvShaderTranslator translator({});
    const Translated first = TranslateWith(translator, *shader, 0xFFFF);
    const Translated second = TranslateWith(translator, *shader, 0x1);
    EXPECT_EQ(second.module.interface().size(), second.module.global_variables().size());
    // Confirms that the first run really listed more, without which the size check above would
    // prove little.
    EXPECT_LT(second.module.interface().size(), first.module.interface().size());
    ExpectValid(second);
}

struct ModeCase {
    const char* name;
    // The depth mode sits at bit 46: 0 for none, 1 for early tests, 2 for truncation, 3 for
    // rounding.
    uint64_t modification;
    std::vector<mc::Triple> instructions;
    // The complete set expected; a mode beyond these fails the case as much as a missing one.
    std::set<uint32_t> modes;
};
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

// Execution mode numbers from the SPIR-V specification, matching what `execution_modes()` returns.
constexpr uint32_t kOriginUpperLeft = 7, kEarlyFragmentTests = 9, kDepthReplacing = 12, kDepthLess = 15;

class PixelModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(PixelModeTest, PixelShadersGetTheirDepthModes) {
    const ModeCase& c = GetParam();
    const Translated translated = Translate(OneExece(c.instructions), kPixelShader, c.modification);
    ExpectValid(translated);
    // 4 is the Fragment execution model; the tests below expect 0 for Vertex and 5 for GLCompute.
    EXPECT_EQ(translated.module.execution_model(), 4u);
    EXPECT_EQ(translated.module.execution_modes(), c.modes);
}

// Truncation can only lower a depth, so DepthLess is a promise the shader keeps. Rounding may
// raise it, as when 1 - 2^-25 becomes 1.0 on a 20-bit mantissa grid, so that case declares
// DepthReplacing alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, PixelModeTest,
    testing::Values(
        ModeCase{"NoDepthModeOnlyTheOrigin", 0, {WriteColor(0)}, {kOriginUpperLeft}},
        ModeCase{"EarlyTestsWithoutKillDepthOrExport", 1ull << 46, {WriteColor(0)},
                 {kOriginUpperLeft, kEarlyFragmentTests}},
        ModeCase{"PerSampleDepthByTruncationIsDepthLess", 2ull << 46, {WriteColor(0)},
                 {kOriginUpperLeft, kDepthReplacing, kDepthLess}},
        ModeCase{"PerSampleDepthByRoundingOnlyReplaces", 3ull << 46, {WriteColor(0)},
                 {kOriginUpperLeft, kDepthReplacing}}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(EntryPoint, VertexShadersAreVertexEntriesWithoutModes) {
    const SpirvModule module = Translate(Plain(), kVertexShader).module;
    EXPECT_EQ(module.execution_model(), 0u);
    EXPECT_TRUE(module.execution_modes().empty());
}

// ---- Stage interface ----

std::vector<std::pair<std::string, uint32_t>> Locations(const SpirvModule& module) {
    std::vector<std::pair<std::string, uint32_t>> found;
    for (uint32_t variable : module.interface()) {
        // Tests whether a location exists, not its value, since 0 is a valid location. Built-ins
        // and buffers have none and drop out.
        if (auto location = module.DecorationValue(variable, decoration::kLocation)) {
            found.emplace_back(module.NameOf(variable), *location);
        }
    }
    // Sorting by location frees the comparisons from the order in which the translator declares
    // its variables.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return found;
}

TEST(StageInterface, InterpolatorsTakeTheirRankAmongTheMaskInBothStages) {
    // Bits 0, 2 and 15. A location is the number of mask bits set below the interpolator's own, so
    // 15 gets location 2, and both stages agree as long as they share the mask.
    const uint64_t mask = 0b1000'0000'0000'0101;
    // Bit 16 of a vertex key adds the point size output, which takes the first location after the
    // interpolators: 3 for three mask bits.
    const SpirvModule vertex = Translate(Plain(), kVertexShader, mask | (1ull << 16)).module;
    EXPECT_EQ(Locations(vertex), (std::vector<std::pair<std::string, uint32_t>>{{"xe_out_interpolator_0", 0},
                                                                                {"xe_out_interpolator_2", 1},
                                                                                {"xe_out_interpolator_15", 2},
                                                                                {"xe_out_point_size", 3}}));
    const SpirvModule pixel = Translate(Plain(), kPixelShader, mask | (1ull << (16 + 2))).module;
    EXPECT_EQ(Locations(pixel), (std::vector<std::pair<std::string, uint32_t>>{{"xe_in_interpolator_0", 0},
                                                                               {"xe_in_interpolator_2", 1},
                                                                               {"xe_in_interpolator_15", 2}}));
    // Bit 16 + N of a pixel key samples interpolator N at the centroid.
    EXPECT_TRUE(pixel.Decoration(pixel.IdNamed("xe_in_interpolator_2"), decoration::kCentroid));
    EXPECT_FALSE(pixel.Decoration(pixel.IdNamed("xe_in_interpolator_0"), decoration::kCentroid));
}

struct PerVertexCase {
    const char* name;
    uint64_t modification;
    std::vector<std::string> members;
    // `sizes[m - 1]` belongs to member m; the position is no array and has no entry.
    std::vector<uint32_t> sizes;  // array lengths of members 1 and 2
};
void PrintTo(const PerVertexCase& c, std::ostream* out) { *out << c.name; }

class PerVertexTest : public testing::TestWithParam<PerVertexCase> {};

TEST_P(PerVertexTest, ClipAndCullDistancesFollowThePosition) {
    const PerVertexCase& c = GetParam();
    const Translated translated = Translate(Plain(), kVertexShader, c.modification);
    ExpectValid(translated);
    const SpirvModule& module = translated.module;
    const uint32_t block = module.IdNamed("gl_PerVertex");
    const Instruction* type = module.Definition(block);
    ASSERT_NE(type, nullptr);
    // OpTypeStruct lists its result id before the member types, hence the one extra operand.
    ASSERT_EQ(type->operands.size(), c.members.size() + 1);
    std::vector<std::string> names;
    for (const Instruction* name : module.All(6)) {  // OpMemberName
        // OpMemberName holds the struct id, the member index and then the name, so the string
        // starts at operand 2. Other structs' member names are skipped.
        if (name->operands[0] == block) names.push_back(LiteralString(name->operands, 2));
    }
    EXPECT_EQ(names, c.members);
    for (size_t m = 1; m < c.members.size(); ++m) {
        const Instruction* array = module.Definition(type->operands[m + 1]);
        EXPECT_EQ(module.ConstantValue(array->operands[2]), c.sizes[m - 1]) << c.members[m];
    }
}

// The number of clip planes starts at bit 25, bit 28 turns the planes into cull distances and bit
// 29 adds one more cull distance. Six planes plus the extra one thus give either arrays of 6 and
// 1, or a single cull array of 7 with no clip array.
INSTANTIATE_TEST_SUITE_P(
    Keys, PerVertexTest,
    testing::Values(PerVertexCase{"OnlyThePosition", 0, {"gl_Position"}, {}},
                    PerVertexCase{"SixClipPlanesAndTheExtraCull", (6ull << 25) | (1ull << 29),
                                  {"gl_Position", "gl_ClipDistance", "gl_CullDistance"}, {6, 1}},
                    PerVertexCase{"PlanesAsCullDistancesWithTheExtraOne", (6ull << 25) | (1ull << 28) | (1ull << 29),
                                  {"gl_Position", "gl_CullDistance"}, {7}}),
    [](const testing::TestParamInfo<PerVertexCase>& info) { return std::string(info.param.name); });

TEST(StageInterface, AComputeVertexShaderDeclaresOnlyItsInvocationId) {
    // The low bits still ask for interpolators 0 and 1, which shows that the compute form selected
    // at bit 32 overrides the mask: it has no stage after it to receive them.
    const Translated translated = Translate(Plain(), kVertexShader, (8ull << 32) | 0x3);
    ExpectValid(translated);
    const SpirvModule& module = translated.module;
    EXPECT_EQ(module.execution_model(), 5u);
    EXPECT_NE(module.IdNamed("gl_GlobalInvocationID"), 0u);
    EXPECT_EQ(module.IdNamed("gl_PerVertex"), 0u);
    EXPECT_EQ(module.IdNamed("xe_out_interpolator_0"), 0u);
}

TEST(StageInterface, ColourOutputsTakeTheirTargetNumberAsLocation) {
    // Targets 0 and 2 leave a gap on purpose. Interpolators are packed by rank, but a colour
    // output must keep its target number, or target 2 would be written to attachment 1.
    const Translated translated = Translate(OneExece({WriteColor(0), WriteColor(2)}), kPixelShader);
    ExpectValid(translated);
    EXPECT_EQ(Locations(translated.module),
              (std::vector<std::pair<std::string, uint32_t>>{{"xe_out_fragment_data_0", 0},
                                                             {"xe_out_fragment_data_2", 2}}));
}

TEST(StageInterface, PixelParametersTakeTheirRegisterAndBringFragCoordAndFacing) {
    // Parameters into r1 (of registers r0-r1 in use), interpolators 0 and 1.
    const uint64_t key = 0x3 | (1ull << 40) | (1ull << 41);
    const Translated translated = Translate(Plain(), kPixelShader, key);
    ExpectValid(translated);
    const SpirvModule& module = translated.module;
    EXPECT_NE(module.IdNamed("gl_FragCoord"), 0u);
    EXPECT_NE(module.IdNamed("gl_FrontFacing"), 0u);
    EXPECT_EQ(module.IdNamed("xe_in_point_coordinates"), 0u);

    // Bit 45 marks a point: the point coordinates replace the facing input and take location 2,
    // the first one free after the two interpolators.
    const SpirvModule point = Translate(Plain(), kPixelShader, key | (1ull << 45)).module;
    EXPECT_EQ(point.IdNamed("gl_FrontFacing"), 0u);
    EXPECT_EQ(point.DecorationValue(point.IdNamed("xe_in_point_coordinates"), decoration::kLocation), 2u);
}

// ---- Function-local state and the pixel prologue ----

size_t LoadsOf(const SpirvModule& module, uint32_t variable) {
    size_t loads = 0;
    // 61 is OpLoad, whose operands are result type, result id and pointer. Only loads straight
    // from the variable count; one through an access chain has another pointer id.
    for (const Instruction* load : module.All(61)) loads += load->operands[2] == variable;
    return loads;
}

TEST(MainFunction, AShaderWithoutRegistersHasNoRegisterArray) {
    const SpirvModule empty = Translate(mc::Assemble({}, {}), kPixelShader, 0x3).module;
    EXPECT_EQ(empty.IdNamed("xe_var_registers"), 0u);
    // The loop count variable doesn't depend on registers, so it also shows that the main
    // function's locals were still generated.
    EXPECT_NE(empty.IdNamed("xe_var_loop_count"), 0u);
    EXPECT_EQ(LoadsOf(empty, empty.IdNamed("xe_in_interpolator_0")), 0u) << "no register to fill";
    EXPECT_NE(Translate(Plain(), kPixelShader).module.IdNamed("xe_var_registers"), 0u);
}

TEST(MainFunction, TheParameterRegisterTakesPixelParametersInsteadOfItsInterpolator) {
    // r0-r1 in use; interpolators 0 and 1; parameters into r1.
    const Translated translated = Translate(Plain(), kPixelShader, 0x3 | (1ull << 40) | (1ull << 41));
    ExpectValid(translated);
    const SpirvModule& module = translated.module;
    EXPECT_EQ(LoadsOf(module, module.IdNamed("xe_in_interpolator_0")), 1u);
    // Interpolator 1 would fill r1, but the parameters own that register, so its load must go
    // while interpolator 0 still fills r0.
    EXPECT_EQ(LoadsOf(module, module.IdNamed("xe_in_interpolator_1")), 0u);
    EXPECT_EQ(LoadsOf(module, module.IdNamed("gl_FragCoord")), 1u);
    // A parameter register past the register count is not generated.
    const SpirvModule past = Translate(Plain(), kPixelShader, 0x3 | (1ull << 40) | (5ull << 41)).module;
    EXPECT_EQ(past.IdNamed("gl_FragCoord"), 0u);
    EXPECT_EQ(LoadsOf(past, past.IdNamed("xe_in_interpolator_1")), 1u);
}

TEST(MainFunction, OnlyTheMiddleHostPixelOfAScaledAxisMayExportMemory) {
    mc::Alu export_data;
    export_data.is_export = true;
    export_data.vector_dest = 33;
    export_data.vector_mask = "x";
    SpirvShaderTranslator::Features features;
    // Only x is scaled; the y scale keeps its default, so a single axis needs the middle-pixel
    // test.
    features.draw_resolution_scale_x_ = 2;
    const Translated translated = Translate(OneExece({mc::Encode(export_data)}), kPixelShader, 0, features);
    ExpectValid(translated);
    EXPECT_NE(translated.module.IdNamed("gl_FragCoord"), 0u);
    // 137 is OpUMod, which finds the host pixel's place within its guest pixel. An unscaled axis
    // has just one place, so a second UMod would be a needless condition.
    EXPECT_EQ(translated.module.Count(137), 1u) << "one UMod: the y axis adds no condition";
    EXPECT_EQ(Translate(OneExece({mc::Encode(export_data)}), kPixelShader).module.IdNamed("gl_FragCoord"), 0u);
}

TEST(TranslatorFeatures, TheSingleFlagFormTakesEveryFeatureOrNone) {
    using Features = SpirvShaderTranslator::Features;
    // Lists the flags that the single-argument constructor sets together. A flag added here also
    // needs the two expected lengths of 12 below changed.
    auto flags = [](const Features& f) {
        return std::vector<bool>{f.vertex_stores_and_atomics_,
                                 f.fragment_stores_and_atomics_,
                                 f.host_feature_4_,
                                 f.host_feature_5_,
                                 f.host_texture_swizzle_,
                                 f.float32_signed_zero_inf_nan_preserve_,
                                 f.float32_denorm_flush_to_zero_,
                                 f.float32_rounding_mode_rte_,
                                 f.fsi_sample_interlock_,
                                 f.demote_to_helper_invocation_,
                                 f.sample_mask_output_,
                                 f.native_2x_msaa_};
    };
    const Features all(true), none(false);
    // SPIR-V packs its version as major << 16 | minor << 8, so 0x10500 is 1.5 and 0x10000 is 1.0.
    EXPECT_EQ(all.spirv_version_, 0x10500u);
    EXPECT_EQ(all.max_storage_buffer_range_, 0xFFFFFFFFu);
    EXPECT_EQ(flags(all), std::vector<bool>(12, true));
    EXPECT_EQ(none.spirv_version_, 0x10000u);
    // 0x8000000 bytes is the smallest storage buffer range Vulkan lets a device report, so the
    // record without features assumes no more than that.
    EXPECT_EQ(none.max_storage_buffer_range_, 0x8000000u);
    EXPECT_EQ(flags(none), std::vector<bool>(12, false));
    // Neither form chooses a way of translating: no render back end in the
    // pixel shader, no bodiless translation, vertex indices as the driver
    // gives them, one host pixel per guest pixel.
    for (const Features* f : {&all, &none}) {
        EXPECT_FALSE(f->edram_fsi_);
        EXPECT_FALSE(f->no_shader_body_);
        EXPECT_FALSE(f->no_vertex_index_load_);
        EXPECT_FALSE(f->native_2x_msaa_positions_);
        EXPECT_EQ(f->draw_resolution_scale_x_, 1u);
        EXPECT_EQ(f->draw_resolution_scale_y_, 1u);
    }
    // Either record translates: SPIR-V 1.0 with guest memory over four
    // bindings, or 1.5 with one, the float controls and stores from both
    // stages.
    const auto program = mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})},
                                      {AluInto(1)});
    for (const Features* f : {&all, &none}) {
        for (uint32_t stage : {kVertexShader, kPixelShader}) {
            const Translated t = Translate(program, stage, 0x1, *f);
            EXPECT_TRUE(t.valid);
            // Word 1 of a SPIR-V module is its version, right after the magic number.
            EXPECT_EQ(t.module.words().at(1), f->spirv_version_);
            const Validation validation = Validate(t.module.words());
            EXPECT_TRUE(validation.ok) << validation.output;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
