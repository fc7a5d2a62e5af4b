// The model's shader pairs: the platform calls faked, each pair's vertex and
// pixel shader asked for their sizes, made, set up, given their microcode
// copy and attached, in the title's order and registers; the least forms'
// objects; microcode outside its compiled shader.
#include <gtest/gtest.h>

#include <vector>

#include "model_fixture.h"
#include "records/shader_library.h"
#include "records/shader_objects.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_models_test;
namespace sl = shader_library;
namespace so = shader_objects;

constexpr uint32_t kObjectBytes = 0x2C0;

class FakedShaders : public ModelWorld {
protected:
    FakedShaders() {
        // The header reader: the object's size, the microcode at the compiled
        // shader's +8 with the size its second word gives.
        fakes_.BindBody(sl::kReadHeader, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t data = Low(ctx.r3), header = Low(ctx.r4);
            guest::store_be<uint32_t>(base, header + sl::kHeaderData, data);
            guest::store_be<uint32_t>(base, header + sl::kHeaderObjectSize, kObjectBytes);
            guest::store_be<uint32_t>(base, header + sl::kHeaderMicrocode, data + 8);
            guest::store_be<uint32_t>(base, header + sl::kHeaderMicrocodeSize, guest::load_be<uint32_t>(base, data + 4));
        });
        for (uint32_t call : {sl::kVertexSetUp, sl::kPixelSetUp, sl::kVertexBind, sl::kPixelBind}) fakes_.BindBody(call);
    }
};

TEST_F(FakedShaders, EachShaderIsMadeInTheTitlesOrder) {
    const mf::ModelFile file = Write(mf::SmallModel());
    Load();
    const uint32_t table = Field(model::kShaderTable);
    ASSERT_NE(table, 0u);
    std::vector<uint32_t> order;
    for (const auto& call : fakes_.Calls()) {
        for (uint32_t watched : {sl::kReadHeader, sl::kVertexSetUp, sl::kVertexBind, sl::kPixelSetUp, sl::kPixelBind})
            if (call.address == watched) order.push_back(call.address);
    }
    const std::vector<uint32_t> pair{sl::kReadHeader, sl::kVertexSetUp, sl::kVertexBind,
                                     sl::kReadHeader, sl::kPixelSetUp,  sl::kPixelBind};
    std::vector<uint32_t> expected = pair;
    expected.insert(expected.end(), pair.begin(), pair.end());
    EXPECT_EQ(order, expected);

    const auto reads = fakes_.CallsTo(sl::kReadHeader);
    ASSERT_EQ(reads.size(), 4u);
    // Each compiled shader follows its pair's head, the pixel one the vertex one.
    const uint32_t heads[2] = {kFile + file.shader_entries[0], kFile + file.shader_entries[1]};
    const uint32_t vertex_bytes[2] = {8 + 48, 8 + 64};
    EXPECT_EQ(Low(reads[0].at_entry.r3), heads[0] + 32);
    EXPECT_EQ(Low(reads[1].at_entry.r3), heads[0] + 32 + vertex_bytes[0]);
    EXPECT_EQ(Low(reads[2].at_entry.r3), heads[1] + 32);
    EXPECT_EQ(Low(reads[3].at_entry.r3), heads[1] + 32 + vertex_bytes[1]);

    const auto set_ups = fakes_.CallsTo(sl::kVertexSetUp);
    const auto binds = fakes_.CallsTo(sl::kPixelBind);
    ASSERT_EQ(set_ups.size(), 2u);
    ASSERT_EQ(binds.size(), 2u);
    for (uint32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(Low(set_ups[k].at_entry.r3), Word(table + 16 * k + model::kPairVertexObject));
        EXPECT_EQ(Low(set_ups[k].at_entry.r4), kObjectBytes);
        EXPECT_EQ(Low(binds[k].at_entry.r3), Word(table + 16 * k + model::kPairPixelObject));
        EXPECT_EQ(Low(binds[k].at_entry.r4), Word(table + 16 * k + model::kPairPixelMicrocode));
    }
    // The objects' requests are the reader's size, the microcode's the
    // microcode's size (32-byte aligned, write-combined).
    const auto physical = fakes_.CallsTo(model::kAllocPhysical);
    ASSERT_EQ(physical.size(), 5u);
    const uint32_t microcode[4] = {48, 32, 64, 16};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Low(physical[k].at_entry.r3), microcode[k]);
        EXPECT_EQ(Low(physical[k].at_entry.r6), model::kMicrocodeAlignment);
        EXPECT_EQ(Low(physical[k].at_entry.r7), model::kProtection);
    }
}

// The least forms: the object zeroed but for the creator's reference, the
// microcode's size and address in the words the renderer reads.
TEST_F(ModelWorld, LeastFormsMakeTheObjectsTheRendererReads) {
    const uint32_t object = kScratch + 0x3000, header = kScratch + 0x3400, compiled = kScratch + 0x3500;
    for (uint32_t k = 0; k < so::kObjectSize; k += 4) image_.Write<uint32_t>(object + k, 0xEEEEEEEEu);
    image_.Write<uint32_t>(compiled + 0, 8);
    image_.Write<uint32_t>(compiled + 4, 0x40);
    Run(&sub_822A8568, {compiled, header});
    EXPECT_EQ(Word(header + sl::kHeaderData), compiled);
    EXPECT_EQ(Word(header + sl::kHeaderObjectSize), so::kObjectSize);
    EXPECT_EQ(Word(header + sl::kHeaderMicrocode), compiled + 8);
    EXPECT_EQ(Word(header + sl::kHeaderMicrocodeSize), 0x40u);
    Run(&sub_822A9FD8, {object, so::kObjectSize, header});
    Run(&sub_822A8740, {object, 0xE1230000u});
    for (uint32_t k = 0; k < so::kObjectSize; k += 4) {
        const uint32_t want = k == so::kVertexMicrocode       ? 0xE1230000u
                              : k == so::kVertexMicrocodeSize ? 0x40u
                              : k == so::kReferenceCount      ? 1u
                                                              : 0u;
        EXPECT_EQ(Word(object + k), want) << "vertex object +" << k;
    }
    Run(&sub_822A9EA8, {object, so::kObjectSize, header});
    Run(&sub_822A85B8, {object, 0xE4560000u});
    for (uint32_t k = 0; k < so::kObjectSize; k += 4) {
        const uint32_t want = k == so::kPixelMicrocode       ? 0xE4560000u
                              : k == so::kPixelMicrocodeSize ? 0x40u
                              : k == so::kReferenceCount     ? 1u
                                                             : 0u;
        EXPECT_EQ(Word(object + k), want) << "pixel object +" << k;
    }
    // An object too small for the size word is zeroed and no more.
    image_.Write<uint32_t>(object + 0x40, 0xEEEEEEEEu);
    Run(&sub_822A9EA8, {object, 0x40, header});
    EXPECT_EQ(Word(object + 0x40), 0xEEEEEEEEu);
}

// Microcode outside its compiled shader makes nothing of that shader (its
// words 0, with a line); the rest of the model loads.
TEST_F(ModelWorld, MicrocodeOutsideItsShaderIsNotMade) {
    mf::ModelPlan plan = mf::SmallModel();
    const mf::ModelFile file = Write(plan);
    // Pair 1's vertex shader says 1,000 bytes of microcode in its 72.
    image_.Write<uint32_t>(kFile + file.shader_entries[1] + 32 + 4, 1000);
    test_support::LogFileCapture log;
    Load();
    const uint32_t table = Field(model::kShaderTable);
    EXPECT_EQ(Word(table + 16 + model::kPairVertexObject), 0u);
    EXPECT_EQ(Word(table + 16 + model::kPairVertexMicrocode), 0u);
    EXPECT_NE(Word(table + 16 + model::kPairPixelObject), 0u);
    EXPECT_NE(Field(model::kLoaded), 0u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "shader pair 1's vertex shader has its 1000-byte microcode"),
              size_t{1})
        << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
