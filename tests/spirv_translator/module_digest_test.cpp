// The modules fixed sets of programs translate to, kept as digests: seeded
// random programs of three sizes and long programs of repeated loop blocks,
// both stages. Work on the speed of the builder or the translator must leave
// every word of every module as it was; a changed digest names the group of
// programs whose modules changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/hash64.h"
#include "bench/support/control_flow_microcode.h"
#include "spirv_translator/random_microcode.h"
#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Appends one translation to the words a group's digest is taken of: its
// number, whether it is valid, its size and its words.
void AppendTranslation(std::vector<uint32_t>& stream, uint32_t number, bool valid, const std::vector<uint8_t>& binary) {
    stream.push_back(number);
    stream.push_back(valid);
    stream.push_back(uint32_t(binary.size()));
    const size_t first = stream.size();
    stream.resize(first + (binary.size() + 3) / 4);
    if (!binary.empty()) std::memcpy(&stream[first], binary.data(), binary.size());
}

uint64_t Digest(const std::vector<uint32_t>& stream) {
    return base::Hash64({reinterpret_cast<const uint8_t*>(stream.data()), stream.size() * 4});
}

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%016llX", static_cast<unsigned long long>(value));
    return text;
}

struct RandomGroup {
    uint32_t first_seed, last_seed;
    uint32_t max_control_flow, max_instructions;
    uint64_t digest;
};

// The translators are kept over a group, one per feature set, as the shader
// cache keeps its own over many shaders.
struct GroupDigest {
    uint64_t digest = 0;
    uint32_t valid = 0;  // translations marked valid
};

GroupDigest RandomGroupDigest(const RandomGroup& group) {
    std::vector<SpirvShaderTranslator> translators(RandomFeatureSets().begin(), RandomFeatureSets().end());
    std::vector<uint32_t> stream;
    GroupDigest result;
    for (uint32_t seed = group.first_seed; seed <= group.last_seed; ++seed) {
        const RandomShader s = MakeRandomShader(seed, group.max_control_flow, group.max_instructions);
        auto shader = AnalyzedShader(s.microcode, s.stage);
        Shader::Translation& translation = *shader->TranslationFor(s.modification);
        const bool valid = translators[s.features].TranslateAnalyzedShader(translation);
        AppendTranslation(stream, seed, valid, translation.binary());
        result.valid += valid;
    }
    result.digest = Digest(stream);
    return result;
}

// One case a group, so that the groups spread over the suite's processes.
constexpr RandomGroup kRandomGroups[] = {
    {1, 500, 10, 12, 0x7525FF10A1C75EB9},     {501, 1000, 10, 12, 0xBD196D49D58E266E},
    {1001, 1500, 10, 12, 0xE966E40488542BB0}, {1501, 2000, 10, 12, 0xAF7DAE430567B819},
    {1, 150, 64, 48, 0xBC0533ED775002FF},     {151, 300, 64, 48, 0x3FC0271ECEBC80E0},
    {1, 12, 600, 400, 0x884A7915FA65ED1A},    {13, 24, 600, 400, 0xA96A5DA6117E7932},
};

class SeededRandomPrograms : public testing::TestWithParam<RandomGroup> {};

TEST_P(SeededRandomPrograms, TranslateToTheRecordedModules) {
    const RandomGroup& group = GetParam();
    const GroupDigest digest = RandomGroupDigest(group);
    const std::string programs = "seeds " + std::to_string(group.first_seed) + " to " +
                                 std::to_string(group.last_seed) + ", up to " +
                                 std::to_string(group.max_control_flow) + " control-flow instructions over " +
                                 std::to_string(group.max_instructions) + " instructions";
    EXPECT_EQ(Hex(digest.digest), Hex(group.digest)) << programs;
    // Most of each group translates, so that its digest covers modules.
    EXPECT_GT(digest.valid * 2, group.last_seed - group.first_seed + 1) << programs;
}

INSTANTIATE_TEST_SUITE_P(ModuleDigests, SeededRandomPrograms, testing::ValuesIn(kRandomGroups),
                         [](const testing::TestParamInfo<RandomGroup>& info) {
                             return "Seeds" + std::to_string(info.param.first_seed) + "To" +
                                    std::to_string(info.param.last_seed) + "Of" +
                                    std::to_string(info.param.max_instructions);
                         });

// `blocks` blocks of a loop around a conditional and a predicated exec of two
// additions each (reading constants that differ from block to block), then a
// jump to the next block; an exece ends the program.
std::vector<uint32_t> LoopBlocks(uint32_t blocks) {
    const uint32_t cf_count = blocks * 5 + 1;
    const uint32_t first_instruction = mc::ControlFlowTriples(cf_count);
    std::vector<uint64_t> control_flow;
    std::vector<mc::Triple> instructions;
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint32_t first = b * 5, address = first_instruction + b * 4;
        control_flow.push_back(mc::LoopStart(b % 32, first + 4));
        control_flow.push_back(mc::Encode(mc::Exec{
            .opcode = 3, .address = address, .sequence = "aa", .bool_index = b % 256, .condition = (b & 1) != 0}));
        control_flow.push_back(
            mc::Encode(mc::Exec{.opcode = 5, .address = address + 2, .sequence = "aa", .condition = true}));
        control_flow.push_back(mc::LoopEnd(b % 32, first + 1));
        control_flow.push_back(mc::Jump({.target = first + 5}));
        for (uint32_t i = 0; i < 4; ++i) {
            mc::Alu add;
            add.vector_op = 0;
            add.vector_dest = (b + i) % 16;
            add.vector_mask = "xyzw";
            add.sources[0] = mc::R(i);
            add.sources[1] = mc::C((b * 4 + i) % 256);
            instructions.push_back(mc::Encode(add));
        }
    }
    control_flow.push_back(mc::Encode(mc::Exec{.opcode = 2, .address = first_instruction, .count = 0}));
    return mc::Assemble(control_flow, instructions);
}

// Programs of a number of blocks, each translated in one stage: the digest
// of each one's module.
struct ProgramCase {
    uint32_t blocks, stage;
    uint64_t digest;
};

void ExpectRecordedModules(std::vector<uint32_t> (*program)(uint32_t blocks), std::span<const ProgramCase> cases) {
    SpirvShaderTranslator translator(SpirvShaderTranslator::Features::FromHost(0x20000000, false, false, false));
    for (const ProgramCase& c : cases) {
        auto shader = AnalyzedShader(program(c.blocks), c.stage);
        Shader::Translation& translation = *shader->TranslationFor(0x3);
        std::vector<uint32_t> stream;
        const bool valid = translator.TranslateAnalyzedShader(translation);
        EXPECT_TRUE(valid) << c.blocks << " blocks, stage " << c.stage;
        AppendTranslation(stream, c.blocks, valid, translation.binary());
        EXPECT_EQ(Hex(Digest(stream)), Hex(c.digest)) << c.blocks << " blocks, stage " << c.stage;
    }
}

TEST(ModuleDigests, LongProgramsOfLoopBlocksTranslateToTheRecordedModules) {
    static constexpr ProgramCase kCases[] = {
        {16, kivo::graphics::kVertexShader, 0x454E46B98049B4EB},
        {16, kivo::graphics::kPixelShader, 0xAA9951E477D0EED7},
        {96, kivo::graphics::kVertexShader, 0x45AE7AA3E4E09A6C},
        {96, kivo::graphics::kPixelShader, 0x5F1149743C89501E},
    };
    ExpectRecordedModules(&LoopBlocks, kCases);
}

// The translator benchmark's own programs, the sizes its rows are measured
// at: work on the speed of the long programs is checked on the very modules
// it is measured by.
TEST(ModuleDigests, TheBenchmarkProgramsTranslateToTheRecordedModules) {
    static constexpr ProgramCase kCases[] = {
        {16, kivo::graphics::kVertexShader, 0x4E5E725C758DC0FA},
        {16, kivo::graphics::kPixelShader, 0x152FE773AAA1CC43},
        {64, kivo::graphics::kVertexShader, 0x9185986907331226},
        {64, kivo::graphics::kPixelShader, 0xE4A40754CA666736},
        {256, kivo::graphics::kVertexShader, 0x64D3BCF3E078E2CC},
        {256, kivo::graphics::kPixelShader, 0xDF43EA5F064C826F},
    };
    ExpectRecordedModules(&bench_support::ControlFlowMicrocode, kCases);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
