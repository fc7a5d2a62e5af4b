// Vertex translations read back as modules: every host vertex shader type
// with the clip, cull, kill and point size outputs validates, and the
// prologue and epilogue leave what they should in the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "spirv_translator/vertex_draw.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Translates small guest vertex programs under different 64-bit modifications and inspects the
// SPIR-V without running it. Each test assembles microcode, has it analyzed and translates it; all
// but the point size variable's test also pass the module to the validator. The later tests look
// variables up by name, where an id of 0 means that the module has no such variable, and follow
// the access chains and stores that use them. They therefore depend on the names, member numbers
// and instruction shapes the translator emits, and a change there has to be matched here.
struct ModificationCase {
    const char* name;
    uint64_t modification;
};

void PrintTo(const ModificationCase& c, std::ostream* os) { *os << c.name; }

class VertexModificationTest : public ::testing::TestWithParam<ModificationCase> {};

TEST_P(VertexModificationTest, ValidatesWithFetchesKillAndPointSize) {
    // The second pass puts a jump in front whose target, 1, is the exec that follows it anyway.
    // The same instructions run in the same order, but the translator has to handle a control flow
    // label.
    for (const bool labels : {false, true}) {
        mc::VertexFetch position;
        position.slot = kSlot, position.format = 38, position.stride = 4, position.dest = 1;
        // Copied only after position is filled in, so that both fetches share the slot and stride.
        mc::VertexFetch mini = position;
        mini.mini = true, mini.offset = 4, mini.dest = 2, mini.format = 6, mini.is_signed = true;
        // The order has to match the exec's sequence "ffaaa": two fetches, then three ALU
        // instructions. The moves write the position (62), interpolator 0, and the x (point size)
        // and z (kill) components of export 63.
        const std::vector<mc::Triple> instructions{mc::Encode(position), mc::Encode(mini), Move(62, 1), Move(0, 2),
                                                   Move(63, 2, true, "xz")};
        const auto exec = mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "ffaaa"});
        const auto microcode =
            labels ? mc::Assemble({mc::Jump({.target = 1}), exec}, instructions) : mc::Assemble({exec}, instructions);
        auto shader = AnalyzedShader(microcode, kivo::graphics::kVertexShader);
        MovingTranslator translator(SpirvShaderTranslator::Features{});
        const Translated t = TranslateWith(translator, *shader, GetParam().modification);
        // EXPECT rather than ASSERT, so a failed translation still gets the validator's output and
        // the pass with labels still runs.
        EXPECT_TRUE(t.valid);
        const Validation validation = Validate(t.module.words());
        EXPECT_TRUE(validation.ok) << (labels ? "with labels: " : "") << validation.output;
    }
}

// The host type starts at bit 32. The plane count takes bits 25 to 27, below the cull flags:
// Planes(7) is 0x0E000000, while Planes(8) would spill into bit 28 and read as kPlanesCull. The
// low 16 bits, written as plain numbers in the table, are the interpolator mask: 0x5 is
// interpolators 0 and 2, 0x8001 is 0 and 15.
constexpr uint64_t Type(uint64_t t) { return t << 32; }
constexpr uint64_t kPointSize = uint64_t(1) << 16;
constexpr uint64_t Planes(uint64_t n) { return n << 25; }
constexpr uint64_t kPlanesCull = uint64_t(1) << 28, kKillCull = uint64_t(1) << 29;
constexpr uint64_t kCornerCull = uint64_t(1) << 30, kCornerPlanes = uint64_t(1) << 31;

// The names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    HostTypes, VertexModificationTest,
    ::testing::Values(
        ModificationCase{"Ordinary", 0x5},
        ModificationCase{"OrdinaryWithEverything", 0x5 | kPointSize | Planes(6) | kKillCull},
        ModificationCase{"OrdinaryWithCullPlanes", 0x1 | Planes(3) | kPlanesCull | kKillCull},
        ModificationCase{"DomainIsolines", 0x1 | Type(1)}, ModificationCase{"DomainTriangles", 0x1 | Type(3)},
        ModificationCase{"DomainTrianglesIndexed", 0x1 | Type(4)}, ModificationCase{"DomainQuads", 0x1 | Type(5)},
        ModificationCase{"DomainQuadsIndexed", 0x1 | Type(6) | Planes(2)}, ModificationCase{"Compute", Type(8)},
        ModificationCase{"PointSprite", 0x1 | kPointSize | Type(9) | Planes(2) | kCornerPlanes},
        ModificationCase{"PointSpriteCullPlanes",
                         0x1 | Type(9) | Planes(2) | kPlanesCull | kCornerCull | kCornerPlanes},
        ModificationCase{"Rectangle", 0x1 | Type(10)},
        ModificationCase{"RectangleWithEverything", 0x8001 | kPointSize | Type(10) | Planes(2) | kKillCull},
        ModificationCase{"RectangleCullPlanes", 0x1 | Type(10) | Planes(1) | kPlanesCull}),
    [](const ::testing::TestParamInfo<ModificationCase>& info) { return std::string(info.param.name); });

// The registers the prologue writes component by component: for each
// (register, component), the OpCompositeExtract's source variable name and
// component, read from the stores into "xe_var_registers".
std::map<std::pair<uint32_t, uint32_t>, std::pair<std::string, uint32_t>> PrologueRegisterSources(
    const SpirvModule& module) {
    // In all three opcodes operand 0 is the result type and operand 1 the result id, so one map
    // can serve to walk back from a store to its source.
    std::map<uint32_t, const Instruction*> values;  // result id -> instruction
    for (const Instruction& i : module.instructions()) {
        if (i.opcode == 65 /* AccessChain */ || i.opcode == 81 /* CompositeExtract */ || i.opcode == 61 /* Load */) {
            values[i.operands[1]] = &i;
        }
    }
    const uint32_t registers = module.IdNamed("xe_var_registers");
    std::map<std::pair<uint32_t, uint32_t>, std::pair<std::string, uint32_t>> sources;
    for (const Instruction* store : module.All(62 /* Store */)) {
        // Five operands are type, result, base and two indices, that is, register and component.
        // Stores of a whole register have one index fewer and are skipped, as are stores to other
        // variables.
        const auto chain = values.find(store->operands[0]);
        if (chain == values.end() || chain->second->opcode != 65 || chain->second->operands[2] != registers ||
            chain->second->operands.size() != 5) {
            continue;
        }
        // Access chain indices are ids of constants and have to be resolved, unlike the component
        // of an extract, which is a literal in the instruction.
        const uint32_t r = module.ConstantValue(chain->second->operands[3]);
        const uint32_t c = module.ConstantValue(chain->second->operands[4]);
        const auto extract = values.find(store->operands[1]);
        // A value that is not an extract still gets an entry, with an empty name, so that the
        // comparison notices the write. If a component is stored more than once, the last store in
        // module order wins.
        if (extract == values.end() || extract->second->opcode != 81) {
            sources[{r, c}] = {"", 0};
            continue;
        }
        const auto load = values.find(extract->second->operands[2]);
        const std::string name =
            load != values.end() && load->second->opcode == 61 ? module.NameOf(load->second->operands[2]) : "";
        sources[{r, c}] = {name, extract->second->operands[3]};
    }
    return sources;
}

TEST(VertexPrologue, DomainShadersPlaceTheirCoordinatesAndControlPointIndices) {
    const std::string tc = "gl_TessCoord", pi = "xe_in_patch_control_point_indices";
    // Type 3 reverses the coordinates: a gl_TessCoord of (0.2, 0.3, 0.5) arrives in r0 as (0.5,
    // 0.3, 0.2). Type 5 keeps x and y and fills r0.z and r1 with the four indices, while type 6
    // puts its single index in front of them. Type 1 expects no store by component at all.
    struct Case {
        uint32_t type;
        std::map<std::pair<uint32_t, uint32_t>, std::pair<std::string, uint32_t>> expected;
    } cases[] = {
        {3,
         {{{0, 0}, {tc, 2}},
          {{0, 1}, {tc, 1}},
          {{0, 2}, {tc, 0}},
          {{1, 0}, {pi, 0}},
          {{1, 1}, {pi, 1}},
          {{1, 2}, {pi, 2}}}},
        {4, {{{0, 0}, {tc, 2}}, {{0, 1}, {tc, 1}}, {{0, 2}, {tc, 0}}, {{1, 0}, {pi, 0}}, {{1, 1}, {"", 0}}}},
        {5,
         {{{0, 0}, {tc, 0}},
          {{0, 1}, {tc, 1}},
          {{0, 2}, {pi, 0}},
          {{1, 0}, {pi, 1}},
          {{1, 1}, {pi, 2}},
          {{1, 2}, {pi, 3}}}},
        {6, {{{0, 0}, {pi, 0}}, {{0, 1}, {tc, 0}}, {{0, 2}, {tc, 1}}, {{1, 0}, {"", 0}}}},
        {1, {}},
    };
    for (const Case& c : cases) {
        // r0 and r1 in use.
        const auto microcode = Program("a", {Move(1, 0, false)});
        auto shader = AnalyzedShader(microcode, kivo::graphics::kVertexShader);
        SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
        const Translated t = TranslateWith(translator, *shader, uint64_t(c.type) << 32);
        const Validation validation = Validate(t.module.words());
        EXPECT_TRUE(validation.ok) << validation.output;
        // Compares whole maps, so an additional component write fails just as a missing or
        // misplaced one does.
        EXPECT_EQ(PrologueRegisterSources(t.module), c.expected) << "host type " << c.type;
    }
}

TEST(VertexPrologue, WithoutRegistersNoIndexIsComputed) {
    // No register: no vertex index, so nothing is read from guest memory.
    mc::Alu position;  // oPos from a constant
    // The source is a constant and the destination an export, so the program touches no register.
    // The assertion on register_count() below guards this, since the test would prove nothing
    // otherwise.
    position.is_export = true, position.vector_op = 2, position.vector_dest = 62, position.vector_mask = "xyzw";
    position.sources[0] = position.sources[1] = mc::C(3);
    auto shader = AnalyzedShader(Program("a", {mc::Encode(position)}), kivo::graphics::kVertexShader);
    ASSERT_EQ(shader->register_count(), 0u);
    SpirvShaderTranslator::Features features;
    // With this setting an ordinary vertex shader can read its indices from guest memory itself,
    // which gives the check for index loads something to catch.
    features.no_vertex_index_load_ = false;
    // An ordinary vertex shader and a rectangle list, whose later guest
    // vertices get no index either.
    for (const uint64_t modification : {uint64_t(0), uint64_t(10) << 32}) {
        SpirvShaderTranslator translator(features);
        const Translated t = TranslateWith(translator, *shader, modification);
        const Validation validation = Validate(t.module.words());
        EXPECT_TRUE(validation.ok) << validation.output;
        EXPECT_EQ(t.module.IdNamed("xe_var_registers"), 0u);
        const uint32_t memory = t.module.IdNamed("xe_shared_memory");
        // Operand 2 is the chain's base. If the module has no such variable, memory is 0, which is
        // not a valid id, and no chain can match.
        for (const Instruction* chain : t.module.All(65)) EXPECT_NE(chain->operands[2], memory) << "an index load";
    }
}

// The modification is 0, so the variable depends on the program's writes alone. An empty mask
// stands for a program that does not write export 63 and moves r0 to r1 instead.
TEST(VertexPrologue, ThePointSizeVariableExistsOnlyWhenItsComponentsAreWritten) {
    struct Case {
        const char* mask;
        bool exists;
    } cases[] = {{"x", true}, {"z", true}, {"y", false}, {"", false}};
    for (const Case& c : cases) {
        const auto microcode =
            std::string(c.mask).empty() ? Program("a", {Move(1, 0, false)}) : Program("a", {Move(63, 0, true, c.mask)});
        auto shader = AnalyzedShader(microcode, kivo::graphics::kVertexShader);
        SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
        const Translated t = TranslateWith(translator, *shader, 0);
        EXPECT_EQ(t.module.IdNamed("xe_var_point_size_edge_flag_kill_vertex") != 0, c.exists) << c.mask;
    }
}

// The constant element indices of every access chain into the system
// constants' "user_clip_planes" (member 7).
std::vector<uint32_t> ClipPlaneElements(const SpirvModule& module) {
    const uint32_t constants = module.IdNamed("xe_uniform_system_constants");
    std::vector<uint32_t> elements;
    for (const Instruction* chain : module.All(65 /* OpAccessChain */)) {
        // Only chains with two indices, a member and an array element, can name a single plane.
        if (chain->operands[2] != constants || chain->operands.size() != 5) continue;
        if (module.ConstantValue(chain->operands[3]) != 7) continue;
        // Repeats are kept, because the caller counts how often a plane is accessed.
        elements.push_back(module.ConstantValue(chain->operands[4]));
    }
    return elements;
}

// The three-bit count can say 7, but the planes are elements 0 to 5. Taken literally, it would
// index element 6, past the end of the array.
TEST(VertexEpilogue, APlaneCountOf7UsesTheSixPlanesThereAre) {
    const auto microcode = Program("a", {Move(62, 0, true)});
    auto shader = AnalyzedShader(microcode, kivo::graphics::kVertexShader);
    // Clip distances, cull distances, and a point sprite's corner planes.
    for (const uint64_t modification :
         {Planes(7), Planes(7) | kPlanesCull | kKillCull, Planes(7) | Type(9) | kCornerPlanes, Planes(7) | Type(10)}) {
        SpirvShaderTranslator translator(SpirvShaderTranslator::Features{});
        const Translated t = TranslateWith(translator, *shader, modification);
        const Validation validation = Validate(t.module.words());
        EXPECT_TRUE(validation.ok) << validation.output;
        const std::vector<uint32_t> elements = ClipPlaneElements(t.module);
        // Without this, a module that reads no planes would pass the range check in the loop
        // below.
        EXPECT_FALSE(elements.empty());
        for (uint32_t element : elements) EXPECT_LT(element, 6u) << std::hex << modification;
        // Plane 5 has to be accessed as well, so a count cut down too far also fails. The shift
        // leaves just the host type: type 9 is expected to access the plane twice, the others
        // once.
        EXPECT_EQ(std::count(elements.begin(), elements.end(), 5u), (modification >> 32) == 9 ? 2 : 1)
            << "the sixth plane is used";
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
