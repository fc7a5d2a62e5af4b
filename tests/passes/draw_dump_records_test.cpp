// What the draws of a frame recorded for a dump keep: each draw's record
// lists the vertex fetch constants its vertex shader reads and the textures
// of both shaders with their fetch constants' words, and each indexed draw
// of the main view is kept again for the draw-ID image with its record's
// index, what it bound and its pipeline key.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "passes/draw_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::DrawFixture;
using RecordedDraw = native::Passes::State::RecordedDraw;

constexpr uint32_t kFetchRegisters = 0x4800;
constexpr uint32_t kTexturedMicrocode = 0x00108000u;  // physical
constexpr uint32_t kTextureFetch = 5;

class DrawDumpRecordsTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        state().recorded_draws.clear();
        state().id_draws.clear();
        passes_->set_record_draws(true);
        // Words that no register default could give.
        for (uint32_t i = 0; i < 6; ++i) {
            state().registers[kFetchRegisters + 6 * kTextureFetch + i] = 0x5A000000u + i;
        }
        state().registers[kFetchRegisters + 0] = 0x00300003u;
        state().registers[kFetchRegisters + 1] = 0x00000040u;
    }
    void TearDown() override {
        passes_->set_record_draws(false);
        state().recorded_draws.clear();
        state().id_draws.clear();
        DrawFixture::TearDown();
    }
    void UseTexturedPixelShader() {
        const std::vector<uint8_t> ps = passes_test::TexturedPixelShader(kTextureFetch);
        WriteMicrocode(kTexturedMicrocode, ps);
        image_.Write<uint32_t>(passes_test::kPixelObject + 0x18, kTexturedMicrocode);
        image_.Write<uint32_t>(passes_test::kPixelObject + 0x40, static_cast<uint32_t>(ps.size()));
    }
    void BindMainView() { BindColorSurface(1040, 1, 0, 6); }  // pitch 1040, 2 samples
};

TEST_F(DrawDumpRecordsTest, ARecordListsTheVertexFetchesAndTheTexturesTheShadersRead) {
    UseTexturedPixelShader();
    Draw(Indexed(4, 1));
    ASSERT_EQ(state().recorded_draws.size(), 1u) << log_.Text();
    const RecordedDraw& record = state().recorded_draws[0];
    ASSERT_EQ(record.vertex_fetches.size(), 1u);
    EXPECT_EQ(record.vertex_fetches[0].index, passes_test::kVertexFetchSlot);
    EXPECT_EQ(record.vertex_fetches[0].word0, 0x00300003u);
    EXPECT_EQ(record.vertex_fetches[0].word1, 0x00000040u);
    // The translation binds the fetch constant twice, once with its flag set.
    ASSERT_EQ(record.textures.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const RecordedDraw::Texture& texture = record.textures[i];
        EXPECT_EQ(texture.stage, 1u);
        EXPECT_EQ(texture.fetch_constant, kTextureFetch);
        EXPECT_EQ(texture.view_type, static_cast<uint32_t>(VK_IMAGE_VIEW_TYPE_2D_ARRAY));
        EXPECT_EQ(texture.flag, i);
        EXPECT_EQ(texture.words, (std::array<uint32_t, 6>{0x5A000000u, 0x5A000001u, 0x5A000002u, 0x5A000003u,
                                                          0x5A000004u, 0x5A000005u}));
    }
}

TEST_F(DrawDumpRecordsTest, AMainViewIndexedDrawIsKeptForTheDrawIdImageWithItsRecordsIndex) {
    Draw(Indexed(4, 1));  // 1280 wide: not the main view, recorded only
    BindMainView();
    Draw(Indexed(4, 1));
    Draw(Inline(4, 3));  // inline: recorded only
    ASSERT_EQ(state().recorded_draws.size(), 3u) << log_.Text();
    EXPECT_EQ(state().recorded_draws[1].main_view, 1u);
    ASSERT_EQ(state().id_draws.size(), 1u);
    const native::Passes::State::IdDraw& again = state().id_draws[0];
    EXPECT_EQ(again.id, 1u);
    EXPECT_EQ(again.index_count, 3u);
    EXPECT_EQ(again.index_data_offset, passes_test::kIndexData);
    EXPECT_FALSE(again.index_32bit);
    EXPECT_NE(again.key.vertex_module, VK_NULL_HANDLE);
    EXPECT_NE(again.key.layout, VK_NULL_HANDLE);
    EXPECT_EQ(again.key.samples, static_cast<uint32_t>(VK_SAMPLE_COUNT_2_BIT));
    EXPECT_NE(again.sets[1], VK_NULL_HANDLE) << "the constants' set";
    EXPECT_GT(again.viewport.width, 0.0f);
}

TEST_F(DrawDumpRecordsTest, NothingIsKeptWhileTheFrameIsNotRecordedAndAFrameStartLetsTheIdDrawsGo) {
    BindMainView();
    passes_->set_record_draws(false);
    Draw(Indexed(4, 1));
    EXPECT_TRUE(state().recorded_draws.empty());
    EXPECT_TRUE(state().id_draws.empty());

    passes_->set_record_draws(true);
    Draw(Indexed(4, 1));
    ASSERT_EQ(state().id_draws.size(), 1u);
    passes_->BeginFrame(1);
    EXPECT_TRUE(state().id_draws.empty()) << "its sets and offsets were the ended frame's";
    EXPECT_EQ(state().recorded_draws.size(), 1u) << "the records wait for the dump's write";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
