// Hostile model files: from the small model, one word at a time set to 0, 1,
// S - 1, S, 0x7FFFFFFF and 0xFFFFFFFF (each header word 4 to 76, each part's
// +396, +400, +404 and +408, the mesh counts, V, the influence counts, the
// shader count and sizes). Each load is refused (the model unloaded, with a
// line) or loaded, and writes no byte outside the model's blocks, record and
// stack. Refused blocks, a description block ending at the top of guest
// memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_model.h"
#include "model_fixture.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_models_test;

// A word of the small model's file, by where it lies.
struct HostileWord {
    std::string name;
    uint32_t (*offset)(const mf::ModelFile&);
};

enum class Value { kZero, kOne, kSMinusOne, kS, kHalf, kAll };
const Value kValues[] = {Value::kZero, Value::kOne, Value::kSMinusOne, Value::kS, Value::kHalf, Value::kAll};

uint32_t ValueOf(Value value, uint32_t S) {
    switch (value) {
        case Value::kZero: return 0;
        case Value::kOne: return 1;
        case Value::kSMinusOne: return S - 1;
        case Value::kS: return S;
        case Value::kHalf: return 0x7FFFFFFFu;
        case Value::kAll: return 0xFFFFFFFFu;
    }
    return 0;
}
const char* ValueName(Value value) {
    const char* names[] = {"Zero", "One", "SMinusOne", "S", "Half", "All"};
    return names[static_cast<int>(value)];
}

uint32_t PartWord(const mf::ModelFile& f, uint32_t part, uint32_t field) { return f.part[part].record + field; }
uint32_t MeshWord(const mf::ModelFile& f, uint32_t part, uint32_t field) { return f.part[part].meshes + field; }

std::vector<HostileWord> Words() {
    std::vector<HostileWord> words;
    // The header words 4 to 76, one a test (captureless: the offset is the
    // name's number).
#define QEL_HEADER_WORD(n) words.push_back({"Header" #n, [](const mf::ModelFile&) { return uint32_t{n}; }})
    QEL_HEADER_WORD(4);
    QEL_HEADER_WORD(8);
    QEL_HEADER_WORD(12);
    QEL_HEADER_WORD(16);
    QEL_HEADER_WORD(20);
    QEL_HEADER_WORD(24);
    QEL_HEADER_WORD(28);
    QEL_HEADER_WORD(32);
    QEL_HEADER_WORD(36);
    QEL_HEADER_WORD(40);
    QEL_HEADER_WORD(44);
    QEL_HEADER_WORD(48);
    QEL_HEADER_WORD(52);
    QEL_HEADER_WORD(56);
    QEL_HEADER_WORD(60);
    QEL_HEADER_WORD(64);
    QEL_HEADER_WORD(68);
    QEL_HEADER_WORD(72);
    QEL_HEADER_WORD(76);
#undef QEL_HEADER_WORD
    words.push_back({"Part0Meshes", [](const mf::ModelFile& f) { return PartWord(f, 0, model::kPartMeshes); }});
    words.push_back({"Part0Source1", [](const mf::ModelFile& f) { return PartWord(f, 0, model::kPartSource1); }});
    words.push_back({"Part0Source2", [](const mf::ModelFile& f) { return PartWord(f, 0, model::kPartSource2); }});
    words.push_back({"Part0Weights", [](const mf::ModelFile& f) { return PartWord(f, 0, model::kPartWeights); }});
    words.push_back({"Part1Meshes", [](const mf::ModelFile& f) { return PartWord(f, 1, model::kPartMeshes); }});
    words.push_back({"Part1Source1", [](const mf::ModelFile& f) { return PartWord(f, 1, model::kPartSource1); }});
    words.push_back({"Part1Source2", [](const mf::ModelFile& f) { return PartWord(f, 1, model::kPartSource2); }});
    words.push_back({"Part1Weights", [](const mf::ModelFile& f) { return PartWord(f, 1, model::kPartWeights); }});
    words.push_back({"Part1Kind", [](const mf::ModelFile& f) { return PartWord(f, 1, model::kPartKind); }});
    words.push_back({"Part0MeshTotal", [](const mf::ModelFile& f) { return MeshWord(f, 0, model::kMeshTotal); }});
    words.push_back({"Part0MeshList0", [](const mf::ModelFile& f) { return MeshWord(f, 0, model::kMeshList0); }});
    words.push_back({"Part0MeshList1", [](const mf::ModelFile& f) { return MeshWord(f, 0, model::kMeshList1); }});
    words.push_back({"Part1MeshTotal", [](const mf::ModelFile& f) { return MeshWord(f, 1, model::kMeshTotal); }});
    words.push_back({"Part1Vertices", [](const mf::ModelFile& f) { return f.part[1].weights + model::kWeightVertices; }});
    words.push_back({"Part0Vertices", [](const mf::ModelFile& f) { return f.part[0].weights + model::kWeightVertices; }});
    words.push_back({"Part1Influences0", [](const mf::ModelFile& f) { return f.part[1].counts; }});
    words.push_back({"Part1Influences2", [](const mf::ModelFile& f) { return f.part[1].counts + 8; }});
    words.push_back({"ShaderCount", [](const mf::ModelFile& f) { return f.shaders + model::kSectionCount; }});
    words.push_back({"Shader0VertexSize",
                     [](const mf::ModelFile& f) { return f.shader_entries[0] + model::kShaderHeadVertexSize; }});
    words.push_back({"Shader0PixelSize",
                     [](const mf::ModelFile& f) { return f.shader_entries[0] + model::kShaderHeadPixelSize; }});
    words.push_back({"Shader1VertexSize",
                     [](const mf::ModelFile& f) { return f.shader_entries[1] + model::kShaderHeadVertexSize; }});
    words.push_back({"Shader1Microcode", [](const mf::ModelFile& f) { return f.shader_entries[1] + 32 + 4; }});
    return words;
}

struct HostileCase {
    HostileWord word;
    Value value;
};

std::vector<HostileCase> Cases() {
    std::vector<HostileCase> cases;
    for (const HostileWord& word : Words())
        for (Value value : kValues) cases.push_back({word, value});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<HostileCase>& info) {
    return info.param.word.name + ValueName(info.param.value);
}

class HostileFiles : public ModelWorld, public testing::WithParamInterface<HostileCase> {
protected:
    // Loads and checks: refused (unloaded) or loaded, nothing written outside
    // what the model owns. Answers whether it loaded.
    bool LoadChecked() {
        const test_support::GuestImage before = image_.Clone();
        Load();
        const std::vector<uint32_t> stray =
            test_support::ChangedAddresses(before, image_, 8, [this](uint32_t a) { return !Owned(a); });
        for (uint32_t address : stray) ADD_FAILURE() << "the load wrote guest byte 0x" << std::hex << address;
        const bool loaded = Field(model::kLoaded) != 0;
        if (!loaded) {
            for (uint32_t field : model::kUnloadZeroed) EXPECT_EQ(Field(field), 0u) << field;
        }
        return loaded;
    }
};

TEST_P(HostileFiles, AreRefusedOrLoadedWithinTheModelsBlocks) {
    const mf::ModelFile file = Write(mf::SmallModel());
    const uint32_t value = ValueOf(GetParam().value, file.description_bytes);
    image_.Write<uint32_t>(kFile + GetParam().word.offset(file), value);
    test_support::LogFileCapture log;
    const bool loaded = LoadChecked();
    if (!loaded) {
        EXPECT_EQ(test_support::Occurrences(log.Text(), "the model is not loaded"), size_t{1}) << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(Words, HostileFiles, testing::ValuesIn(Cases()), CaseName);

// A description block that ends exactly at the top of guest memory loads,
// its last words relocated in place.
TEST_F(ModelWorld, DescriptionBlockEndingAtTheTopOfGuestMemoryLoads) {
    const mf::ModelFile file = Write(mf::SmallModel());
    const uint32_t B = static_cast<uint32_t>((1ull << 32) - file.description_bytes);
    // The shader table and the pairs' eight blocks come first: the
    // description block is the tenth request.
    HostModel host(image_, kFile);
    PlaceAt(9, B);
    const test_support::GuestImage before = image_.Clone();
    Load();
    ASSERT_EQ(Field(model::kDescription), B);
    ASSERT_NE(Field(model::kPhysical), 0u);
    host.Build(B, Field(model::kPhysical), Constants());
    EXPECT_EQ(FirstDifference(Bytes(image_, B, file.description_bytes), host.description), -1);
    const std::vector<uint32_t> stray =
        test_support::ChangedAddresses(before, image_, 8, [this](uint32_t a) { return !Owned(a); });
    EXPECT_TRUE(stray.empty()) << std::hex << (stray.empty() ? 0 : stray[0]);
}

// Refused blocks: the model stays unloaded, nothing is copied through 0.
struct RefusedBlock {
    const char* name;
    uint32_t request;  // the allocation refused, counting from 0
    const char* line;
};
// The small model's requests: the shader table, then per pair the vertex
// object and microcode, the pixel object and microcode, then the
// description and physical blocks.
const RefusedBlock kRefusals[] = {
    {"ShaderTable", 0, "no memory for its table of 2 shader pairs"},
    {"VertexObject", 1, "shader pair 0's vertex shader: no memory for its object"},
    {"PixelMicrocode", 8, "shader pair 1's pixel shader: no memory for its microcode"},
    {"DescriptionBlock", 9, "needs a description block of"},
    {"PhysicalBlock", 10, "needs a physical block of"},
};

class RefusedBlocks : public ModelWorld, public testing::WithParamInterface<RefusedBlock> {};

TEST_P(RefusedBlocks, WriteNothingThroughZero) {
    const mf::ModelFile file = Write(mf::SmallModel());
    for (uint32_t a = 0; a < 0x2000; a += 4) image_.Write<uint32_t>(a, 0xCA11AB1Eu);
    Refuse(GetParam().request);
    test_support::LogFileCapture log;
    const test_support::GuestImage before = image_.Clone();
    Load();
    const std::vector<uint32_t> stray =
        test_support::ChangedAddresses(before, image_, 8, [this](uint32_t a) { return !Owned(a); });
    for (uint32_t address : stray) ADD_FAILURE() << "the load wrote guest byte 0x" << std::hex << address;
    EXPECT_EQ(test_support::Occurrences(log.Text(), GetParam().line), size_t{1}) << log.Text();
    const bool block = GetParam().request >= 9;
    EXPECT_EQ(Field(model::kLoaded) == 0, block) << "a refused shader leaves the model loaded, a block does not";
    if (block) {
        for (uint32_t field : model::kUnloadZeroed) EXPECT_EQ(Field(field), 0u) << field;
        // What was made is given back.
        EXPECT_GE(frees_.size(), 9u);
    }
    if (GetParam().request == 10) {
        EXPECT_EQ(prints_, std::vector<uint32_t>{model::kPhysicalText});
    }
    (void)file;
}

INSTANTIATE_TEST_SUITE_P(Load, RefusedBlocks, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusedBlock>& info) { return std::string(info.param.name); });

// Records that overlap: part 0's weight table is part 1's words +400 to
// +420, so the build adds B to part 1's weight table word before it reaches
// part 1, and then finds that table outside the block. The file passes the
// first checks; the one at use refuses it, and nothing is written outside.
TEST_F(ModelWorld, OverlappingRecordsAreHeldToTheirBlockWhereTheBuildReachesThem) {
    const mf::ModelFile file = Write(mf::SmallModel());
    image_.Write<uint32_t>(kFile + file.part[1].record + model::kPartSource1, 0);
    image_.Write<uint32_t>(kFile + file.part[0].record + model::kPartWeights,
                           file.part[1].record + model::kPartSource1);
    test_support::LogFileCapture log;
    const test_support::GuestImage before = image_.Clone();
    Load();
    const std::vector<uint32_t> stray =
        test_support::ChangedAddresses(before, image_, 8, [this](uint32_t a) { return !Owned(a); });
    for (uint32_t address : stray) ADD_FAILURE() << "the load wrote guest byte 0x" << std::hex << address;
    EXPECT_EQ(Field(model::kLoaded), 0u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "has part 1's weight table at"), size_t{1}) << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
