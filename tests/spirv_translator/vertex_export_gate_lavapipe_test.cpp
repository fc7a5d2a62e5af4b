// Which compute invocations the prologue lets export, run on the software
// Vulkan driver: each invocation sets up one 32-bit float element at its own
// invocation number in a stream, and the translator's export at the end of
// the program writes it only when the invocation is within the vertex count
// and its index is not the primitive reset index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kStreamBase = 256;  // dwords
constexpr uint32_t kFill = 0xAAAAAAAA;
constexpr uint32_t kIndexWord = 128;

// The export state at the first ALU instruction: eA names element
// `invocation` of a stream of 32-bit floats at kStreamBase, eM0.x is the
// invocation + 1.
class InvocationExportTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;

protected:
    void ProcessAluInstruction(const kivo::graphics::DecodedAluInstruction&, uint8_t) override {
        if (set_up_) return;
        set_up_ = true;
        EnsureInsertionBlock();
        kivo::graphics::SpirvBuilder& b = *builder();
        auto marked = [&](spv::Id n) {  // a small integer as the float 2^23 + n
            return b.createBinOp(spv::OpBitwiseOr, type_uint(), b.makeUintConstant(0x4B000000), n);
        };
        const spv::Id invocation =
            b.createCompositeExtract(b.createLoad(vertex_index_input(), spv::NoPrecision), type_uint(), 0);
        const spv::Id address = b.createCompositeConstruct(
            type_uint4(), {b.makeUintConstant((1u << 30) | kStreamBase), marked(invocation),
                           marked(b.makeUintConstant(36 << 8)), marked(b.makeUintConstant(64))});
        b.createStore(b.createUnaryOp(spv::OpBitcast, type_float4(), address), memexport_address_variable());
        const spv::Id value =
            b.createBinOp(spv::OpFAdd, type_float(), b.createUnaryOp(spv::OpConvertUToF, type_float(), invocation),
                          b.makeFloatConstant(1.0f));
        b.createStore(b.createCompositeConstruct(type_float4(), {value, value, value, value}),
                      memexport_data_variable(0));
        b.createStore(b.makeUintConstant(1), memexport_data_written_variable());
    }

private:
    bool set_up_ = false;
};

struct GateCase {
    const char* name;
    uint32_t flags;
    uint32_t vertex_count;
    uint32_t reset;
    std::vector<uint32_t> indices;  // at kIndexWord
    std::vector<bool> exported;     // per invocation
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class VertexExportGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(VertexExportGateTest, OnlyAllowedInvocationsExport) {
    const GateCase& c = GetParam();
    std::vector<uint32_t> memory(1024, 0);
    for (uint32_t i = kStreamBase; i < 1024; ++i) memory[i] = kFill;
    for (size_t i = 0; i < c.indices.size(); ++i) memory[kIndexWord + i] = c.indices[i];
    mc::Alu export_data;
    export_data.is_export = true, export_data.vector_dest = 33, export_data.vector_mask = "xyzw";
    export_data.sources[0] = export_data.sources[1] = mc::C(200);
    // With registers: a program without any gets no index and no gating.
    auto shader = AnalyzedShader(Program("aa", {mc::Encode(export_data), AluInto(1)}), kivo::graphics::kVertexShader);
    InvocationExportTranslator translator(SpirvShaderTranslator::Features{});
    const Translated translated = TranslateWith(translator, *shader, kComputeModification);
    const Validation validation = Validate(translated.module.words());
    ASSERT_TRUE(validation.ok) << validation.output;
    ComputeInputs inputs;
    SystemConstantWords system;
    system.flags(c.flags).compute_vertex_count(c.vertex_count).index_reset(c.reset).index_load_address(kIndexWord * 4);
    inputs.system_constants = system.words;
    inputs.invocations = uint32_t(c.exported.size());
    const ComputeRun run = RunComputeOnLavapipe(translated.module.words(), {memory}, inputs);
    ASSERT_TRUE(run.ran) << run.error;
    for (uint32_t i = 0; i < c.exported.size(); ++i) {
        EXPECT_EQ(run.guest_words[kStreamBase + i], c.exported[i] ? FloatBits(float(i + 1)) : kFill)
            << "invocation " << i;
    }
}

constexpr uint32_t kLoad = 0x2, k32Bit = 0x4, kReset = 0x8;

INSTANTIATE_TEST_SUITE_P(
    Invocations, VertexExportGateTest,
    ::testing::Values(
        GateCase{"EveryInvocationWithinTheCount", 0, 4, 0, {}, {true, true, true, true}},
        GateCase{"InvocationsPastTheVertexCountDoNot", 0, 2, 0, {}, {true, true, false, false}},
        GateCase{"AResetIndexDoesNot", kLoad | k32Bit | kReset, 8, 7, {0, 1, 7, 3}, {true, true, false, true}},
        GateCase{"ResetIsOnlyHonouredWhenEnabled", kLoad | k32Bit, 8, 7, {0, 1, 7, 3}, {true, true, true, true}},
        GateCase{
            "ThirtyTwoBitIndicesCompareTheirLow24Bits", kLoad | k32Bit | kReset, 8, 7, {0x01000007, 1}, {false, true}},
        GateCase{"SixteenBitIndicesCompareWhole", kLoad | kReset, 8, 0xFFFF, {0xFFFF0001}, {true, false}}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
