// Pixel shaders translated for the render back end inside the shader under
// fragment shader interlock: every combination of the early and late
// depth/stencil paths, kills with and without demotion, depth writes, memory
// export, colour targets and the features that change the emitted code gives
// a module that spirv-val accepts, with one interlocked section. The
// software driver has no interlock, so the modules are checked, not run.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Opcode numbers from the SPIR-V specification, compared with the decoded instruction stream.
constexpr uint32_t kOpExtInst = 12, kOpAccessChain = 65, kOpSelect = 169,
                   kOpBeginInvocationInterlock = 5364, kOpEndInvocationInterlock = 5365,
                   kOpIsHelperInvocation = 5381;
// Execution modes share the numbering of the interlock extension but are declared per entry point,
// so they are looked up in the module's modes and not counted as instructions.
constexpr uint32_t kPixelInterlockOrdered = 5366, kSampleInterlockOrdered = 5368;

// Both operands name the same register, so the export passes on one source. In the programs below,
// destinations 0 to 3 are colour targets, 33 is memory export data and 61 is depth, which takes x
// alone.
mc::Triple ExportMove(uint32_t destination, uint32_t source, std::string mask = "xyzw") {
    mc::Alu alu;
    alu.vector_op = 2;
    alu.is_export = true;
    alu.vector_dest = destination;
    alu.vector_mask = std::move(mask);
    alu.sources[0] = mc::R(source);
    alu.sources[1] = mc::R(source);
    return mc::Encode(alu);
}

// The write mask is empty, so register 7 is named but no component is written; the instruction is
// there for the kill.
mc::Triple KillWhenAbove(uint32_t a, uint32_t b) {
    mc::Alu alu;
    alu.vector_op = 25;
    alu.vector_dest = 7;
    alu.vector_mask = "";
    alu.sources[0] = mc::R(a);
    alu.sources[1] = mc::R(b);
    return mc::Encode(alu);
}

// Builds one exec clause whose sequence has one letter per instruction. The two counts have to
// agree, or the clause would cover a different number of instructions than follow it.
std::vector<uint32_t> PixelProgram(const std::vector<mc::Triple>& instructions) {
    return mc::Assemble(
        {mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = std::string(instructions.size(), 'a')})},
        instructions);
}

// The programs read registers 0 to 2 without writing them first, so these three have to arrive as
// interpolators.
constexpr uint64_t kModification = 0x7 | uint64_t(4) << 32;  // interpolators 0-2, four registers

struct Program {
    const char* name;
    std::vector<mc::Triple> instructions;
};

// A static inside a function is built on first use. The test list below is made while globals are
// still being initialised, so a plain global could be read too early. The path and coverage tests
// pick entries by index, so new programs belong at the end.
const std::vector<Program>& Programs() {
    static const std::vector<Program> programs = {
        {"ColourZero", {ExportMove(0, 0)}},
        {"ColoursZeroAndTwo", {ExportMove(0, 0), ExportMove(2, 1)}},
        {"ColourOneOnly", {ExportMove(1, 0)}},
        {"KillAndColourZero", {KillWhenAbove(1, 2), ExportMove(0, 0)}},
        {"KillWithoutColour", {KillWhenAbove(1, 2)}},
        {"NoColour", {AluInto(1)}},
        {"DepthAndColour", {ExportMove(61, 1, "x"), ExportMove(0, 0)}},
        {"MemoryExportAndColour", {ExportMove(33, 1), ExportMove(0, 0)}},
        {"KillDepthAndTwoColours", {KillWhenAbove(1, 2), ExportMove(61, 1, "x"), ExportMove(0, 0), ExportMove(3, 2)}},
    };
    return programs;
}

struct Variant {
    const char* name;
    std::function<void(SpirvShaderTranslator::Features&)> set;
};

// Each entry changes the features on top of the common settings. Positions matter here as well,
// because a path case names its variant by index.
const std::vector<Variant>& Variants() {
    static const std::vector<Variant> variants = {
        {"Plain", [](SpirvShaderTranslator::Features&) {}},
        {"Demote", [](SpirvShaderTranslator::Features& f) { f.demote_to_helper_invocation_ = true; }},
        {"SampleInterlock", [](SpirvShaderTranslator::Features& f) { f.fsi_sample_interlock_ = true; }},
        {"Native2xPositions",
         [](SpirvShaderTranslator::Features& f) { f.native_2x_msaa_ = f.native_2x_msaa_positions_ = true; }},
        {"Scale2x3",
         [](SpirvShaderTranslator::Features& f) { f.draw_resolution_scale_x_ = 2, f.draw_resolution_scale_y_ = 3; }},
        {"FragmentStores", [](SpirvShaderTranslator::Features& f) { f.fragment_stores_and_atomics_ = true; }},
        {"DemoteAndSampleInterlock",
         [](SpirvShaderTranslator::Features& f) { f.demote_to_helper_invocation_ = f.fsi_sample_interlock_ = true; }},
    };
    return variants;
}

// The interlock back end is switched on first and the variant applied afterwards, so the features
// a variant doesn't mention keep their defaults.
SpirvShaderTranslator::Features FsiFeatures(const Variant& variant) {
    SpirvShaderTranslator::Features features;
    features.edram_fsi_ = true;
    variant.set(features);
    return features;
}

// Indices and not copies, so a case stays small and its name can be looked up when the test is
// named.
struct FsiCase {
    size_t program;
    size_t variant;
};

class FsiTranslation : public testing::TestWithParam<FsiCase> {};

TEST_P(FsiTranslation, IsAValidModuleWithOneInterlockedSection) {
    const Program& program = Programs()[GetParam().program];
    const Variant& variant = Variants()[GetParam().variant];
    const SpirvShaderTranslator::Features features = FsiFeatures(variant);
    const Translated translated =
        Translate(PixelProgram(program.instructions), kivo::graphics::kPixelShader, kModification, features);
    // Stops at a failed translation, since the module's contents would say nothing useful after
    // that.
    ASSERT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    // Counts instructions in the module, not executions. One of each shows that the early and late
    // paths don't both emit a section of their own.
    EXPECT_EQ(translated.module.Count(kOpBeginInvocationInterlock), 1u);
    EXPECT_EQ(translated.module.Count(kOpEndInvocationInterlock), 1u);
    const std::set<uint32_t> modes = translated.module.execution_modes();
    // The interlock instructions need a matching execution mode, and the sample variant has to
    // change that mode as well as the code.
    EXPECT_TRUE(modes.count(features.fsi_sample_interlock_ ? kSampleInterlockOrdered : kPixelInterlockOrdered));
}

// The full product of both lists, 9 programs by 7 variants, giving 63 tests.
std::vector<FsiCase> AllCases() {
    std::vector<FsiCase> cases;
    for (size_t p = 0; p < Programs().size(); ++p) {
        for (size_t v = 0; v < Variants().size(); ++v) cases.push_back({p, v});
    }
    return cases;
}

// Names such as KillAndColourZeroWithDemote come from the two tables. gtest accepts letters,
// digits and underscores in them and needs each to be unique, which limits what a new entry may be
// called.
INSTANTIATE_TEST_SUITE_P(ProgramsAndFeatures, FsiTranslation, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<FsiCase>& info) {
                             return std::string(Programs()[info.param.program].name) + "With" +
                                    Variants()[info.param.variant].name;
                         });

// ---- Which path the depth/stencil test takes ----

// The early test runs in the first block, before the control-flow loop; the
// late one after it.
bool InterlockBeginsBeforeTheLoop(const SpirvModule& module) {
    // Whichever comes first in the stream decides. Order in the module can stand for order of
    // execution here because SPIR-V places a block before the blocks it dominates. With neither
    // instruction present the answer is false.
    for (const Instruction& instruction : module.instructions()) {
        if (instruction.opcode == kOpBeginInvocationInterlock) return true;
        if (instruction.opcode == op::kLoopMerge) return false;
    }
    return false;
}

TEST(FsiPaths, TheTestRunsEarlyUnlessTheBodyWritesDepthOrExportsOrIsMissing) {
    struct Case {
        size_t program;
        size_t variant;
        bool early;
    };
    // Program and variant are positions in the two tables. A kill keeps the early path, while a
    // depth written by the body isn't known until the body has run.
    const Case cases[] = {
        {0, 0, true},   // colour only
        {3, 0, true},   // a kill keeps the early test
        {6, 0, false},  // depth written by the body
        {7, 6, false},  // memory export
    };
    for (const Case& c : cases) {
        const Translated translated =
            Translate(PixelProgram(Programs()[c.program].instructions), kivo::graphics::kPixelShader, kModification,
                      FsiFeatures(Variants()[c.variant]));
        EXPECT_EQ(InterlockBeginsBeforeTheLoop(translated.module), c.early) << Programs()[c.program].name;
    }
}

TEST(FsiPaths, WithoutAShaderBodyTheLateTestRunsAlone) {
    // An empty shader: nothing to walk, the epilogue does all of it.
    SpirvShaderTranslator::Features features;
    features.edram_fsi_ = true;
    features.no_shader_body_ = true;
    // With no microcode there is nothing to loop over, so the absence of a loop merge shows that
    // the back end was emitted by itself and still has its single interlocked section.
    const Translated translated = Translate({}, kivo::graphics::kPixelShader, kModification, features);
    ASSERT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    EXPECT_EQ(translated.module.Count(kOpBeginInvocationInterlock), 1u);
    EXPECT_EQ(translated.module.Count(op::kLoopMerge), 0u);
}

TEST(FsiPaths, WithoutAShaderBodyAShaderWithInstructionsStillTranslatesToTheBackEndAlone) {
    // The microcode is not walked: no main loop exists to branch into.
    SpirvShaderTranslator::Features features;
    features.edram_fsi_ = true;
    features.no_shader_body_ = true;
    // The same expectations with real microcode supplied: the feature has to win over the
    // instructions. A loop merge here would mean that the body had been walked after all.
    const Translated translated = Translate(PixelProgram(Programs()[0].instructions), kivo::graphics::kPixelShader,
                                            kModification, features);
    ASSERT_TRUE(translated.valid);
    const Validation validation = Validate(translated.module.words());
    EXPECT_TRUE(validation.ok) << validation.output;
    EXPECT_EQ(translated.module.Count(kOpBeginInvocationInterlock), 1u);
    EXPECT_EQ(translated.module.Count(op::kLoopMerge), 0u);
}

// ---- Alpha to coverage with demotion ----

// The function bodies' value instructions by result id (type, id first).
class Definitions {
public:
    // Keeps a reference to the module and pointers to its instructions, so the module has to
    // outlive this object.
    explicit Definitions(const SpirvModule& module) : module_(module) {
        // Opcodes whose operands don't begin with a result type and a result id. Indexing them
        // would file them under a wrong id: operand 1 of an OpStore is the stored value, so the
        // store would replace that value's real definition.
        const std::set<uint32_t> no_result = {56, 62, 246, 247, 248, 249, 250, 251, 252, 253, 254, 5364, 5365, 5380};
        bool in_function = false;
        for (const Instruction& instruction : module.instructions()) {
            if (instruction.opcode == 54) in_function = true;  // OpFunction
            // Types, constants and global variables come before the first function and are left to
            // the module's own lookup.
            if (!in_function || no_result.count(instruction.opcode) || instruction.operands.size() < 2) continue;
            values_[instruction.operands[1]] = &instruction;
        }
    }
    // Looks in the function bodies first and then in the module's global definitions. The result
    // can be null, which DependsOnMember checks before using it.
    const Instruction* Of(uint32_t id) const {
        auto it = values_.find(id);
        return it != values_.end() ? it->second : module_.Definition(id);
    }

private:
    const SpirvModule& module_;
    std::map<uint32_t, const Instruction*> values_;
};

// Whether the value of `id` is computed, through any chain of instructions,
// from a load of the system constants' member `member_index`.
bool DependsOnMember(const Definitions& definitions, const SpirvModule& module, uint32_t id,
                     uint32_t system_constants, uint32_t member_index, std::set<uint32_t>& seen) {
    // Loop phis can make the graph cyclic and shared values are reached by several routes, so each
    // id is walked once. A set left over from an earlier search would cut a new one short, so
    // callers start with an empty one.
    if (!seen.insert(id).second) return false;
    const Instruction* definition = definitions.Of(id);
    // Phi operands also name their predecessor blocks, and a label leads to no value.
    if (!definition || definition->opcode == 248) return false;
    // An access chain's operands are type, result, base and then the indices, so the member is
    // operand 3. Further indices into a vector or array member make no difference.
    if (definition->opcode == kOpAccessChain && definition->operands.size() >= 4 &&
        definition->operands[2] == system_constants && module.ConstantValue(definition->operands[3]) == member_index) {
        return true;
    }
    // Operands 0 and 1 are the result type and the id itself, so the search starts behind them. It
    // follows operands alone, through the load back to its pointer.
    for (size_t i = 2; i < definition->operands.size(); ++i) {
        // That operand is a plain number, which could equal an unrelated id and lead the search
        // astray.
        if (definition->opcode == kOpExtInst && i == 3) continue;  // the instruction number
        if (DependsOnMember(definitions, module, definition->operands[i], system_constants, member_index, seen)) {
            return true;
        }
    }
    return false;
}

// A position in the constants' structure, not a byte offset, so inserting a member before it
// changes this number.
constexpr uint32_t kAlphaToMaskMember = 20;

TEST(FsiCoverage, WithDemotionAlphaToCoverageReachesTheSampleMask) {
    SpirvShaderTranslator::Features features;
    features.edram_fsi_ = true;
    features.demote_to_helper_invocation_ = true;
    const Translated translated =
        Translate(PixelProgram({ExportMove(0, 0)}), kivo::graphics::kPixelShader, kModification, features);
    ASSERT_TRUE(translated.valid);
    const uint32_t system_constants = translated.module.IdNamed("xe_uniform_system_constants");
    ASSERT_NE(system_constants, 0u);
    // The hand-off after the coverage steps: Select(IsHelperInvocation, 0, mask).
    const Definitions definitions(translated.module);
    const Instruction* hand_off = nullptr;
    // The last matching select is kept. Its condition is operand 2 and its false value operand 4,
    // the mask used when the invocation hasn't become a helper.
    for (const Instruction* select : translated.module.All(kOpSelect)) {
        const Instruction* condition = definitions.Of(select->operands[2]);
        if (condition && condition->opcode == kOpIsHelperInvocation) hand_off = select;
    }
    ASSERT_NE(hand_off, nullptr);
    std::set<uint32_t> seen;
    // Searches back from the mask and not from the condition, so the setting has to influence
    // which samples survive.
    EXPECT_TRUE(DependsOnMember(definitions, translated.module, hand_off->operands[4], system_constants,
                                kAlphaToMaskMember, seen))
        << "the mask after colour target 0's steps ignores alpha to coverage";
}

TEST(FsiCoverage, WithoutDemotionAlphaToCoverageReachesTheSampleMask) {
    // The colour writes' coverage: the mask that guards the samples' stores.
    SpirvShaderTranslator::Features features;
    features.edram_fsi_ = true;
    const Translated translated =
        Translate(PixelProgram({ExportMove(0, 0)}), kivo::graphics::kPixelShader, kModification, features);
    ASSERT_TRUE(translated.valid);
    const uint32_t system_constants = translated.module.IdNamed("xe_uniform_system_constants");
    const Definitions definitions(translated.module);
    bool reaches = false;
    // Tries the condition of each conditional branch with a fresh set, and one match is enough.
    // The opcode check comes second on purpose: a successful search proves that the definition
    // exists, so the pointer isn't null there. It limits the match to branches that compare a
    // value for being unequal.
    for (const Instruction* branch : translated.module.All(op::kBranchConditional)) {
        std::set<uint32_t> seen;
        reaches |= DependsOnMember(definitions, translated.module, branch->operands[0], system_constants,
                                   kAlphaToMaskMember, seen) &&
                   definitions.Of(branch->operands[0])->opcode == 171 /* OpINotEqual */;
    }
    EXPECT_TRUE(reaches) << "selection A takes the mask that alpha to coverage made";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
