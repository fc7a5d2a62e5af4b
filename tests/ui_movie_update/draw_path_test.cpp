// The whole draw path of one update with every neighbour real but Text::Draw:
// UiMovie::Update of a small loaded movie (a picture, a clipped picture, a
// primitive and a text) walks the scene, builds and records each quad, asks
// for the clipped picture's resets one layer above it, queues and draws the
// text and records the update's own resets; the renderer sees the chunks in
// the list's order at their layers, and the scenes come back as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "checked_call.h"
#include "command_list/list_record.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movies.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/stand_in.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"

QEL_TEST_STAND_IN(8210A758)  // Text::Draw

PPC_FUNC(sub_8211E1B8);  // UiMovie::Update

namespace ui_movie_update_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mv = ui_movies::movie;
namespace rr = ui_movies::recorders;
namespace mf = test_support::ui_movie;
namespace cl = command_list;
using test_support::physics::ConstantSet;

constexpr uint32_t kMovie = test_support::kScratch + 0x200000u;
constexpr uint32_t kArea = 0x4C000000u;  // the movie's copies, slots, list and renderer
constexpr uint32_t kTextDraw = 0x8210A758u;

// A call of the renderer's slot 4: the chunk, its layer and depth.
struct HandOver {
    uint32_t chunk, layer;
    float depth;
};

mf::MoviePlan FourNodes() {
    mf::MoviePlan plan;
    plan.scenes[0].name = "menu";
    plan.scenes[0].nodes = {
        {.tag = mf::kPicture, .id = 10, .layer = 3, .frames = 1},
        {.tag = mf::kPicture, .id = 11, .layer = 7, .frames = 1},
        {.tag = mf::kPrimitive, .id = 12, .layer = 12, .textures = 0, .vertices = 4},
        {.tag = mf::kText, .id = 13, .layer = 50, .text_id = 7},
    };
    return plan;
}

class DrawPath : public testing::TestWithParam<ConstantSet> {
protected:
    DrawPath() {
        // Slot 0 a texture of 128 x 64: both pictures are textured.
        mf::TextureSlotZero(image_);
        // The second picture clipped, in every copy.
        mf::ClipTopSceneNode(image_, stage_, 1, {16, 8, 200, 120});
        fakes_.BindBody(kTextDraw, [this](PPCContext&, uint8_t*) { ++texts_drawn_; });
    }
    std::vector<HandOver> Handed() const {
        std::vector<HandOver> out;
        for (const auto& call : fakes_.CallsTo(stage_.hand_over)) {
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r3), stage_.Renderer());
            out.push_back({static_cast<uint32_t>(call.at_entry.r4), static_cast<uint32_t>(call.at_entry.r5),
                           static_cast<float>(call.at_entry.f1)});
        }
        return out;
    }
    std::vector<uint8_t> Copy(uint32_t k) const {
        return mf::Take(image_, stage_.loaded.copies[k], static_cast<uint32_t>(stage_.loaded.file.bytes.size()));
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    const bool constants_ = (test_support::physics::WriteTitleConstants(image_, GetParam()), true);
    mf::UpdateStage stage_ = mf::StageForUpdate(image_, fakes_, kMovie, kArea, FourNodes());
    int texts_drawn_ = 0;
};

TEST_P(DrawPath, AnUpdateHandsEveryChunkOverInTheListsOrderAndRestoresTheScenes) {
    const std::vector<uint8_t> working = Copy(0), backup = Copy(1);
    EXPECT_EQ(CheckedCall(image_, &sub_8211E1B8, kMovie, 0), 1u) << "nothing playing";
    const std::vector<HandOver> handed = Handed();

    // From the last node to the first: the primitive at 12, the clipped
    // picture at 7 with its clip and state resets at 8, the picture at 3;
    // then the update's resets at 678 and 148. Quads go at depth zero, the
    // resets at their own title words.
    const auto k = [this](uint32_t word) { return test_support::physics::TitleK(word, GetParam()); };
    const float quad = k(ui_movies::quad_words::kZero), clip = k(rr::kClipResetDepth),
                state = k(rr::kStateResetDepth);
    const std::vector<std::pair<uint32_t, float>> expected = {
        {12, quad}, {7, quad}, {8, clip}, {8, state}, {3, quad},
        {678, clip}, {678, state}, {148, clip}, {148, state}};
    std::vector<std::pair<uint32_t, float>> got;
    for (const HandOver& h : handed) got.emplace_back(h.layer, h.depth);
    EXPECT_EQ(got, expected);
    // Each chunk follows the one before in the list, the first at its base,
    // and the last ends where the list's used count stands; none is left open.
    ASSERT_FALSE(handed.empty());
    const uint32_t storage = stage_.Storage();
    EXPECT_EQ(handed.front().chunk, storage);
    for (size_t n = 1; n < handed.size(); ++n) EXPECT_GT(handed[n].chunk, handed[n - 1].chunk) << n;
    EXPECT_GT(storage + 16 * image_.Read<uint32_t>(stage_.List() + cl::kUsed), handed.back().chunk);
    EXPECT_EQ(image_.Read<uint8_t>(stage_.List() + cl::kOpenFlag), 0);
    EXPECT_EQ(image_.Read<uint32_t>(cl::kOpenChunkCount), 0u);

    EXPECT_EQ(texts_drawn_, 1) << "the queued text drawn";
    EXPECT_EQ(image_.Read<uint32_t>(kMovie + mv::kTextList + 8), 0u) << "and the list emptied";
    EXPECT_EQ(Copy(0), working) << "the working scene as it was";
    EXPECT_EQ(Copy(1), backup) << "the backup scene as it was";
}

INSTANTIATE_TEST_SUITE_P(BothSets, DrawPath, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_update_test
