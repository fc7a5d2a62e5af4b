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

#include "../ui_movie_animations/movie_scenes.h"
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
#include "support/ui_movie_file.h"

QEL_TEST_STAND_IN(8210A758)  // Text::Draw

PPC_FUNC(sub_8211E1B8);  // UiMovie::Update
PPC_FUNC(sub_8259D930);  // DrawContext::Reset

namespace ui_movie_update_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mv = ui_movies::movie;
namespace rr = ui_movies::recorders;
namespace mf = test_support::ui_movie;
namespace cl = command_list;
using test_support::physics::ConstantSet;
using ui_movie_animations_test::LoadedMovie;

constexpr uint32_t kMovie = test_support::kScratch + 0x200000u;
constexpr uint32_t kCopies[3] = {0x4C000000u, 0x4C100000u, 0x4C200000u};
constexpr uint32_t kSlots = 0x4C300000u;
constexpr uint32_t kItems = 0x4C310000u;  // the text list's items, room for 8
constexpr uint32_t kList = 0x4C400000u;
constexpr uint32_t kStorage = 0x4C500000u;
constexpr uint32_t kRenderer = 0x4C410000u;
constexpr uint32_t kHandOver = 0x82FF3200u;
constexpr uint32_t kTextDraw = 0x8210A758u;

// A call of the renderer's slot 4: the chunk, its layer and depth.
struct HandOver {
    uint32_t chunk, layer;
    float depth;
};

class DrawPath : public testing::TestWithParam<ConstantSet> {
protected:
    DrawPath() {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        mf::MovieSpec spec;
        spec.scenes[0].name = "menu";
        spec.scenes[0].nodes = {
            {.tag = mf::kPicture, .id = 10, .layer = 3, .frames = 1},
            {.tag = mf::kPicture, .id = 11, .layer = 7, .frames = 1},
            {.tag = mf::kPrimitive, .id = 12, .layer = 12, .textures = 0, .vertices = 4},
            {.tag = mf::kText, .id = 13, .layer = 50, .text_id = 7},
        };
        m_ = ui_movie_animations_test::PlaceMovie(image_, spec, kMovie, kCopies, kSlots, 4);
        Run(&sub_8211A9E8, kMovie);  // InitAnimationLists, which clears the scene words
        for (uint32_t k = 0; k < 3; ++k) image_.Write<uint32_t>(kMovie + mv::kScenes + 4 * k, m_.Scene(k));
        Run(&sub_8259D930, kMovie + mv::kDrawContext);
        image_.Write<uint32_t>(kMovie + mv::kTextList, kItems);
        image_.Write<uint32_t>(kMovie + mv::kTextList + 4, 8);
        image_.Write<uint32_t>(kMovie + mv::kTextList + 8, 0);
        // Slot 0 a texture of 128 x 64: both pictures are textured.
        namespace tr = ui_movies::texture_record;
        image_.Write<uint32_t>(0x7E000000u + tr::kTexture, 0xBEEF0001u);
        image_.Write<uint32_t>(0x7E000000u + tr::kWidth, 128);
        image_.Write<uint32_t>(0x7E000000u + tr::kHeight, 64);
        // The second picture clipped, in every copy.
        for (uint32_t copy = 0; copy < 3; ++copy) {
            const uint32_t node = m_.Node(copy, 0, 1);
            const int32_t clip[4] = {16, 8, 200, 120};
            for (uint32_t k = 0; k < 4; ++k)
                image_.Write<int32_t>(node + ui_movies::node::kClip + 4 * k, clip[k]);
        }
        test_support::WriteCommandList(image_, kList, {kStorage, 512, 0});
        image_.Write<uint32_t>(rr::kRendererWord, kRenderer);
        image_.Write<uint32_t>(rr::kListWord, kList);
        image_.Write<uint32_t>(kRenderer, kRenderer + 0x100);
        image_.Write<uint32_t>(kRenderer + 0x100 + 4 * rr::kHandOverSlot, kHandOver);
        fakes_.Bind(kHandOver, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kRenderer);
            handed_.push_back({static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                               static_cast<float>(ctx.f1)});
        });
        fakes_.BindBody(kTextDraw, [this](PPCContext&, uint8_t*) { ++texts_drawn_; });
    }
    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        for (int k = 14; k < 32; ++k) ctx.gpr(k) = 0x1400u + k;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        for (int k = 14; k < 32; ++k) EXPECT_EQ(ctx.gpr(k), 0x1400u + k) << "r" << k;
        return static_cast<uint32_t>(ctx.r3);
    }
    std::vector<uint8_t> Copy(uint32_t k) const {
        return mf::Take(image_, kCopies[k], static_cast<uint32_t>(m_.file.bytes.size()));
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    LoadedMovie m_;
    std::vector<HandOver> handed_;
    int texts_drawn_ = 0;
};

TEST_P(DrawPath, AnUpdateHandsEveryChunkOverInTheListsOrderAndRestoresTheScenes) {
    const std::vector<uint8_t> working = Copy(0), backup = Copy(1);
    EXPECT_EQ(Run(&sub_8211E1B8, kMovie, 0), 1u) << "nothing playing";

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
    for (const HandOver& h : handed_) got.emplace_back(h.layer, h.depth);
    EXPECT_EQ(got, expected);
    // Each chunk follows the one before in the list, the first at its base,
    // and the last ends where the list's used count stands; none is left open.
    ASSERT_FALSE(handed_.empty());
    EXPECT_EQ(handed_.front().chunk, kStorage);
    for (size_t n = 1; n < handed_.size(); ++n) EXPECT_GT(handed_[n].chunk, handed_[n - 1].chunk) << n;
    EXPECT_GT(kStorage + 16 * image_.Read<uint32_t>(kList + cl::kUsed), handed_.back().chunk);
    EXPECT_EQ(image_.Read<uint8_t>(kList + cl::kOpenFlag), 0);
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
