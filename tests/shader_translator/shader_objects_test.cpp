// Shader objects: the microcode copy in either byte order, the translations
// kept per modification, the interpolator mask, and the microcode dump.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/pipeline/shader/dump_shaders_setting.h"
#include "shader_translator/shader_fixture.h"
#include "support/category_lines.h"
#include "support/temp_folder.h"

namespace shader_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::kByteOrderGuest;
using kivo::graphics::kByteOrderHost;
using kivo::graphics::kPixelShader;
using kivo::graphics::kVertexShader;

// Checks the shader object from construction, through analysis, to the files it dumps. Byte-order
// and translation tests work on shaders that need no analysis, while the mask tests assemble small
// pixel shaders whose analysed register count and indexing feed the calculation. The dump tests
// point a process-wide setting at a temporary folder before AnalyzeUcode runs, because analysis is
// what writes the files. That setting is put back when the scope ends, so one test's folder does
// not leak into the next.
class ScopedDumpFolder {
public:
    // The old value is copied in the initialiser list, before the body overwrites the setting.
    explicit ScopedDumpFolder(std::string folder) : saved_(FLAGS_dump_shaders_storage_()) {
        FLAGS_dump_shaders_storage_() = std::move(folder);
    }
    // Runs on an early return from a failed ASSERT too, so the setting is restored either way.
    ~ScopedDumpFolder() { FLAGS_dump_shaders_storage_() = saved_; }

private:
    std::string saved_;
};

TEST(ShaderMicrocode, HostOrderKeepsTheWordsAndGuestOrderSwapsEachWordFromAnyAlignment) {
    // Five words let four be read from offset 0 and again from offset 4. The second start is off
    // the 32-byte boundary, so the copy cannot rely on wide alignment.
    alignas(32) uint8_t memory[4 * 5];
    for (uint32_t i = 0; i < sizeof(memory); i += 4) {
        // The fourth byte differs per word (0x44, 0x48, 0x4C, 0x50, 0x54), so a word copied from
        // the wrong place is noticed, not just wrong byte order.
        memory[i] = 0x11, memory[i + 1] = 0x22, memory[i + 2] = 0x33, memory[i + 3] = static_cast<uint8_t>(0x44 + i);
    }
    for (const uint32_t skip : {0u, 1u}) {
        const auto* words = reinterpret_cast<const uint32_t*>(memory + 4 * skip);
        Shader host(kVertexShader, 1, words, 4, kByteOrderHost);
        Shader guest(kVertexShader, 1, words, 4, kByteOrderGuest);
        ASSERT_EQ(guest.microcode().size(), 4u);
        for (uint32_t i = 0; i < 4; ++i) {
            uint8_t host_bytes[4], guest_bytes[4];
            // Comparing bytes in memory instead of integer values keeps the check independent of
            // the machine's own byte order.
            std::memcpy(host_bytes, &host.microcode()[i], 4);
            std::memcpy(guest_bytes, &guest.microcode()[i], 4);
            const uint8_t* original = memory + 4 * (skip + i);
            EXPECT_EQ(std::memcmp(host_bytes, original, 4), 0) << i;
            // For the first word, 11 22 33 44 in memory must become 44 33 22 11.
            for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(guest_bytes[b], original[3 - b]) << i << " " << b;
        }
    }
}

TEST(ShaderMicrocode, ANewShaderStartsUnanalysedWithNothingFound) {
    // Arbitrary words are enough here, as the test never asks for them to be analysed.
    const uint32_t words[3] = {1, 2, 3};
    SpirvShader shader(kPixelShader, 0xABCD, words, 3, kByteOrderHost);
    EXPECT_EQ(shader.type(), kPixelShader);
    EXPECT_EQ(shader.microcode_hash(), 0xABCDu);
    EXPECT_FALSE(shader.is_analyzed());
    EXPECT_EQ(shader.cf_pair_count(), 0u);
    EXPECT_TRUE(shader.translations().empty());
    EXPECT_TRUE(shader.texture_binding_layout().empty());
    EXPECT_EQ(shader.used_texture_bits(), 0u);
}

TEST(ShaderTranslations, TheSameModificationGivesTheSameObjectOnceCreated) {
    auto shader = MakeShader({});
    bool is_new = false;
    Shader::Translation* first = shader->TranslationFor(0x77, &is_new);
    EXPECT_TRUE(is_new);
    // The translation is created through the shader's virtual factory, so a SpirvShader must give
    // its own derived type even when called through the base interface.
    EXPECT_NE(dynamic_cast<SpirvShader::SpirvTranslation*>(first), nullptr);
    EXPECT_EQ(first->modification(), 0x77u);
    EXPECT_EQ(&first->shader(), shader.get());
    EXPECT_FALSE(first->is_translated());
    EXPECT_FALSE(first->is_valid());
    // The second lookup must also write false to is_new, which still holds true from the first
    // call.
    EXPECT_EQ(shader->TranslationFor(0x77, &is_new), first);
    EXPECT_FALSE(is_new);
    // The is_new pointer may be left out.
    Shader::Translation* other = shader->TranslationFor(0x78);
    EXPECT_NE(other, first);
    EXPECT_EQ(shader->translations().size(), 2u);
}

// EnterBindingsSetup works as a one-time latch: the first call wins and later calls on the same
// shader get false.
TEST(ShaderTranslations, OnlyTheFirstCallerMayPublishTheBindings) {
    auto shader = MakeShader({});
    EXPECT_TRUE(shader->EnterBindingsSetup());
    EXPECT_FALSE(shader->EnterBindingsSetup());
    EXPECT_FALSE(shader->EnterBindingsSetup());
}

// Number of CountedTranslation objects now alive, raised in the constructor and lowered in the
// destructor.
int g_translations_alive = 0;

class CountedTranslation : public Shader::Translation {
public:
    CountedTranslation(Shader& shader, uint64_t modification) : Translation(shader, modification) {
        ++g_translations_alive;
    }
    ~CountedTranslation() override { --g_translations_alive; }
};

// Replaces the translation factory so that the objects the shader owns can be counted.
class CountingShader : public Shader {
public:
    using Shader::Shader;
    // Returns a raw owning pointer; the shader takes it over and must delete it.
    Translation* NewTranslation(uint64_t modification) override { return new CountedTranslation(*this, modification); }
};

TEST(ShaderTranslations, DeletingAShaderDeletesEveryTranslation) {
    // Starting from zero keeps the count right if the tests are repeated in one process.
    g_translations_alive = 0;
    {
        // A null word pointer is accepted here together with a count of zero.
        CountingShader shader(kVertexShader, 0, nullptr, 0, kByteOrderGuest);
        // Modification 2 is asked for twice, so four requests create three objects.
        for (uint64_t m : {1u, 2u, 3u, 2u}) shader.TranslationFor(m);
        EXPECT_EQ(g_translations_alive, 3);
    }
    EXPECT_EQ(g_translations_alive, 0);
}

// InterpolatorInputMask over the analysed register count and indexing.
struct MaskCase {
    const char* name;
    uint32_t register_count;  // from absolute register writes
    bool indexed;
    // Bits from 8 up hold a register count less one, used when the shader indexes registers; bit
    // 18 turns parameter generation on.
    uint32_t program_control;
    // Bits from 8 up name the interpolator that parameter generation replaces.
    uint32_t context;
    uint32_t mask;
    // Expected output index, or 0xFFFFFFFF when no interpolator is replaced.
    uint32_t param_gen;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const MaskCase& c, std::ostream* out) { *out << c.name; }

// A pixel shader that writes r(count - 1), and (indexed) r[0+aL].
std::unique_ptr<SpirvShader> ShaderWithRegisters(uint32_t count, bool indexed) {
    // The count must be at least 1, since count - 1 is unsigned and would wrap at zero.
    std::vector<mc::Triple> instructions;
    mc::Alu write;
    write.vector_op = 0;
    write.vector_dest = count - 1;
    write.vector_mask = "x";
    instructions.push_back(mc::Encode(write));
    if (indexed) {
        // The relative write uses base 0, so it sets the indexing flag without raising the count
        // that the first write established.
        write.vector_dest = 0;
        write.vector_dest_relative = true;
        instructions.push_back(mc::Encode(write));
    }
    // One 'a' per instruction marks them all as ALU instructions.
    const std::string sequence(instructions.size(), 'a');
    // The single exec fills the first triple of the program, so the instructions begin at address
    // 1.
    return Analyzed(mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = sequence})}, instructions),
                    kPixelShader);
}

class InterpolatorInputMaskTest : public testing::TestWithParam<MaskCase> {};

TEST_P(InterpolatorInputMaskTest, GivesTheLowRegistersLessTheParameterGenerationOne) {
    const MaskCase& c = GetParam();
    auto shader = ShaderWithRegisters(c.register_count, c.indexed);
    // These two checks confirm that the assembled program really has the properties the case
    // names; otherwise a mask mismatch would be misleading.
    ASSERT_EQ(shader->register_count(), c.register_count);
    ASSERT_EQ(shader->registers_indexed(), c.indexed);
    // A value that no case expects, so an output left unwritten fails the test.
    uint32_t param_gen = 12345;
    EXPECT_EQ(shader->InterpolatorInputMask(c.program_control, c.context, &param_gen), c.mask);
    EXPECT_EQ(param_gen, c.param_gen);
}

constexpr uint32_t kParamGen = 1u << 18;

// The mask has one bit per register, at most sixteen. With indexing, 9 << 8 means ten registers,
// which beats the analysed 2 and gives 0x3FF; 1 << 8 means two, so the analysed 8 stays and gives
// 0xFF. Parameter generation at interpolator 3 clears bit 3, turning 0xFFFF into 0xFFF7, while
// index 16 lies past the last interpolator and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolatorInputMaskTest,
    testing::Values(
        MaskCase{"TwentyRegistersCapAtSixteen", 20, false, 0, 0, 0xFFFF, 0xFFFFFFFF},
        MaskCase{"FiveRegistersGiveFiveBits", 5, false, 0, 0, 0x1F, 0xFFFFFFFF},
        MaskCase{"IndexingTakesTheProgramControlCountWhenLarger", 2, true, 9u << 8, 0, 0x3FF, 0xFFFFFFFF},
        MaskCase{"IndexingKeepsTheAnalysedCountWhenLarger", 8, true, 1u << 8, 0, 0xFF, 0xFFFFFFFF},
        MaskCase{"ParameterGenerationClearsItsInterpolator", 20, false, kParamGen, 3u << 8, 0xFFF7, 3},
        MaskCase{"ParameterGenerationPastTheCountKeepsTheMask", 20, false, kParamGen, 16u << 8, 0xFFFF, 0xFFFFFFFF},
        MaskCase{"AnInterpolatorWithoutParameterGenerationIsKept", 20, false, 0, 3u << 8, 0xFFFF, 0xFFFFFFFF}),
    [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// One exec with a single add that reads r1 and c2. Reading r1 is enough to make the analysed
// register count 2, which a later test relies on.
std::vector<uint32_t> SmallProgram() {
    mc::Alu add;
    add.vector_op = 0;
    add.vector_mask = "xyzw";
    add.sources[0] = mc::R(1);
    add.sources[1] = mc::C(2);
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {mc::Encode(add)});
}

// The expected names carry the hash as sixteen uppercase hex digits, and the last extension
// follows the stage.
struct DumpCase {
    const char* name;
    uint32_t stage;
    const char* binary_name;
    const char* text_name;
};

void PrintTo(const DumpCase& c, std::ostream* out) { *out << c.name; }

class MicrocodeDumpTest : public testing::TestWithParam<DumpCase> {};

TEST_P(MicrocodeDumpTest, WritesTheWordsAndTheTextNamedByHashAndStageIntoANewFolder) {
    const DumpCase& c = GetParam();
    test_support::TempFolder folder("qel_shader_dump");
    // Neither level exists yet, so the dump has to create both.
    const auto target = folder.path() / "made" / "here";
    // Must be set before AnalyzeUcode below, which reads the setting and writes the files.
    ScopedDumpFolder setting(target.string());
    const std::vector<uint32_t> words = SmallProgram();
    SpirvShader shader(c.stage, 0x0123456789ABCDEFull, words.data(), words.size(), kByteOrderHost);
    kivo::string::StringBuffer text;
    shader.AnalyzeUcode(text);

    const std::string binary = test_support::ReadAll(target / c.binary_name);
    // Stops the test on a size mismatch, so that memcmp does not read past the end of the words.
    ASSERT_EQ(binary.size(), words.size() * 4);
    EXPECT_EQ(std::memcmp(binary.data(), words.data(), binary.size()), 0);
    EXPECT_EQ(test_support::ReadAll(target / c.text_name), shader.disassembly());
    EXPECT_FALSE(shader.disassembly().empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, MicrocodeDumpTest,
                         testing::Values(DumpCase{"VertexShader", kVertexShader,
                                                  "shader_0123456789ABCDEF.ucode.bin.vert",
                                                  "shader_0123456789ABCDEF.ucode.vert"},
                                         DumpCase{"PixelShader", kPixelShader, "shader_0123456789ABCDEF.ucode.bin.frag",
                                                  "shader_0123456789ABCDEF.ucode.frag"}),
                         [](const testing::TestParamInfo<DumpCase>& info) { return std::string(info.param.name); });

TEST(MicrocodeDump, DumpUcodeAnswersBothPathsAndAnEmptyTextPathBeforeAnalysis) {
    test_support::TempFolder folder("qel_shader_dump");
    const std::vector<uint32_t> words = SmallProgram();
    Shader shader(kVertexShader, 0x12AB, words.data(), words.size(), kByteOrderHost);
    // Calling DumpUcode directly bypasses the setting. Without analysis there is no disassembly
    // yet, so the second path comes back empty.
    auto [binary, text] = shader.DumpUcode(folder.path());
    // The short hash 0x12AB is padded with zeros on the left to sixteen digits.
    EXPECT_EQ(binary.filename(), "shader_00000000000012AB.ucode.bin.vert");
    EXPECT_TRUE(std::filesystem::exists(binary));
    EXPECT_TRUE(text.empty());
}

TEST(MicrocodeDump, NothingIsWrittenWithoutASettingOrWithoutWords) {
    test_support::TempFolder folder("qel_shader_dump");
    {
        ScopedDumpFolder setting("");
        Analyzed(SmallProgram());
    }
    {
        ScopedDumpFolder setting(folder.path().string());
        // A shader without words still counts as analysed, but has nothing to dump even though the
        // folder is set.
        auto shader = Analyzed({});
        EXPECT_TRUE(shader->is_analyzed());
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(MicrocodeDump, AFileThatCannotBeOpenedIsSkippedSilentlyAndTheOtherIsWritten) {
    test_support::TempFolder folder("qel_shader_dump");
    // A folder that already has the binary file's name makes opening that file fail, while the
    // text file's name stays free. The digits are the fixture's default hash.
    std::filesystem::create_directories(folder.path() / "shader_0000000000001234.ucode.bin.vert");
    test_support::CategoryLines gpu("gpu");
    ScopedDumpFolder setting(folder.path().string());
    auto shader = Analyzed(SmallProgram());
    EXPECT_EQ(test_support::ReadAll(folder.path() / "shader_0000000000001234.ucode.vert"), shader->disassembly());
    // The failed open must not leave a line in the gpu log category.
    EXPECT_TRUE(gpu.Lines().empty());
}

TEST(MicrocodeDump, AFolderThatCannotBeMadeWritesNothingAndTheAnalysisGoesOn) {
    test_support::TempFolder folder("qel_shader_dump");
    // An ordinary file stands where a parent folder is needed, so creating the path below it
    // fails.
    folder.Write("a_file", {1, 2, 3});
    ScopedDumpFolder setting((folder.path() / "a_file" / "below").string());
    auto shader = Analyzed(SmallProgram());
    EXPECT_TRUE(shader->is_analyzed());
    // The analysis result matches that of a working dump: r1 is the highest register used, hence
    // 2.
    EXPECT_EQ(shader->register_count(), 2u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace shader_translator_test
