// A loaded UI movie ready for the real per-frame update, for suites that run
// UiMovie::UpdateAndDraw's body from a caller (frame pacing, the race
// tasks' screens and HUD): a movie of a picture and a primitive from the
// shared builder placed as the movie suites place it, its animation lists
// and draw context made, a command list at 0x82970C1C and a renderer at
// 0x82970C18 whose hand-over (slot 4) is a recording fake, and the top
// scene's animation 0 started.
// The text list has room for 16 items.
#pragma once

#include <cstdint>

#include "../ui_movie_animations/movie_scenes.h"
#include "kivo/ppc_context.h"
#include "records/ui_movie_quads.h"
#include "records/ui_movie_recorders.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/ui_movie_file.h"

PPC_FUNC(sub_8211A9E8);  // UiMovie::InitAnimationLists
PPC_FUNC(sub_8259D930);  // DrawContext::Reset
PPC_FUNC(sub_8211D978);  // UiMovie::PlayAnimation

namespace test_support::ui_movie {

// Where the movie's copies, slots, list and renderer lie: 4 MiB from `area`.
struct UpdateStage {
    uint32_t movie = 0;
    uint32_t area = 0;
    uint32_t hand_over = 0;
    ui_movie_animations_test::LoadedMovie loaded;

    uint32_t List() const { return area + 0x300000u; }
    uint32_t Renderer() const { return area + 0x310000u; }
    uint32_t Storage() const { return area + 0x340000u; }  // the list's buffers
    // The renderer's hand-overs so far.
    uint64_t HandOvers(const FakeCallees& fakes) const { return fakes.CallCount(hand_over); }
    // The time of the play list's first running entry (the start value when
    // none runs).
    float PlayTime(const GuestImage& image) const {
        namespace al = ui_movies::animation_list;
        const uint32_t list = movie + ui_movies::movie::kPlayList;
        const int16_t link = static_cast<int16_t>(image.Read<uint16_t>(list + al::kUsedHead));
        if (link < 0) return image.Read<float>(ui_movies::kStartValue);
        const int16_t slot = static_cast<int16_t>(image.Read<uint16_t>(list + 4 * link + 2));
        return image.Read<float>(list + al::kEntries + ui_movies::animation_entry::kBytes * slot +
                                 ui_movies::animation_entry::kTime);
    }
};

// The movie: a picture (layer 3) and a primitive (layer 12) in the top
// scene and one animation of `length` on both.
inline MoviePlan UpdateMovie(float length) {
    MoviePlan plan;
    plan.scenes[0].name = "menu";
    plan.scenes[0].nodes = {
        {.tag = kPicture, .id = 10, .layer = 3, .frames = 1},
        {.tag = kPrimitive, .id = 11, .layer = 12, .textures = 0, .vertices = 4},
    };
    plan.scenes[0].animations = {0};
    plan.animations = {{.name = "in", .length = length, .targets = {10, 11}, .tracks = 1, .keys = 2}};
    return plan;
}

// Any movie of the builder's, its top scene's animation 0 started if it has one.
inline UpdateStage StageForUpdate(const GuestImage& image, FakeCallees& fakes, uint32_t movie, uint32_t area,
                                  const MoviePlan& plan, uint32_t hand_over = 0x82FF3300u) {
    namespace mv = ui_movies::movie;
    namespace rr = ui_movies::recorders;
    UpdateStage stage{movie, area, hand_over, {}};
    const uint32_t copies[3] = {area, area + 0x100000u, area + 0x200000u};
    stage.loaded = ui_movie_animations_test::PlaceMovie(image, plan, movie, copies, area + 0x320000u, 4);
    const auto run = [&image](PPCFunc* function, std::initializer_list<uint32_t> args) {
        PPCContext ctx = MakeContext();
        int r = 3;
        for (const uint32_t a : args) ctx.gpr(r++) = a;
        function(ctx, image.base());
    };
    run(&sub_8211A9E8, {movie});  // clears the scene words
    for (uint32_t k = 0; k < 3; ++k) image.Write<uint32_t>(movie + mv::kScenes + 4 * k, stage.loaded.Scene(k));
    run(&sub_8259D930, {movie + mv::kDrawContext});
    image.Write<uint32_t>(movie + mv::kTextList, area + 0x330000u);
    image.Write<uint32_t>(movie + mv::kTextList + 4, 16);
    image.Write<uint32_t>(movie + mv::kTextList + 8, 0);
    WriteCommandList(image, stage.List(), {stage.Storage(), 16384, 0});
    image.Write<uint32_t>(rr::kRendererWord, stage.Renderer());
    image.Write<uint32_t>(rr::kListWord, stage.List());
    image.Write<uint32_t>(stage.Renderer(), stage.Renderer() + 0x100);
    image.Write<uint32_t>(stage.Renderer() + 0x100 + 4 * rr::kHandOverSlot, hand_over);
    fakes.Bind(hand_over);
    // PlayAnimation(top scene, animation 0, forwards), when it has one.
    if (!plan.scenes[0].animations.empty()) run(&sub_8211D978, {movie, 0xFFFFFFFFu, 0, 0, 0, 0, 0});
    return stage;
}

inline UpdateStage StageForUpdate(const GuestImage& image, FakeCallees& fakes, uint32_t movie, uint32_t area,
                                  float length = 1000.0f) {
    return StageForUpdate(image, fakes, movie, area, UpdateMovie(length));
}

// Slot 0's texture record (0x7E000000, where the placed movie's slot array
// points) made a 128 x 64 texture, so the movie's pictures are textured.
inline void TextureSlotZero(const GuestImage& image) {
    namespace tr = ui_movies::texture_record;
    image.Write<uint32_t>(0x7E000000u + tr::kTexture, 0xBEEF0001u);
    image.Write<uint32_t>(0x7E000000u + tr::kWidth, 128);
    image.Write<uint32_t>(0x7E000000u + tr::kHeight, 64);
}

// The top scene's node `index` clipped to `clip` in all three copies.
inline void ClipTopSceneNode(const GuestImage& image, const UpdateStage& stage, uint32_t index,
                             const int32_t (&clip)[4]) {
    for (uint32_t copy = 0; copy < 3; ++copy) {
        const uint32_t node = stage.loaded.Node(copy, 0, index);
        for (uint32_t w = 0; w < 4; ++w) image.Write<int32_t>(node + ui_movies::node::kClip + 4 * w, clip[w]);
    }
}

// A menu's nodes from id 100 on: `pictures` pictures (layers 0 to 11 in
// turn), 20 untextured four-vertex primitives, 8 texts and `transforms`
// transform nodes, in that order. Answers the next id.
inline uint32_t AppendMenuNodes(std::vector<NodePlan>& nodes, uint32_t pictures, uint32_t transforms) {
    uint32_t id = 100;
    for (uint32_t k = 0; k < pictures; ++k)
        nodes.push_back({.tag = kPicture, .id = id++, .layer = static_cast<int32_t>(k % 12), .frames = 1});
    for (uint32_t k = 0; k < 20; ++k)
        nodes.push_back({.tag = kPrimitive, .id = id++, .layer = 12, .textures = 0, .vertices = 4});
    for (uint32_t k = 0; k < 8; ++k) nodes.push_back({.tag = kText, .id = id++, .layer = 50, .text_id = k});
    for (uint32_t k = 0; k < transforms; ++k) nodes.push_back({.tag = kTransform, .id = id++});
    return id;
}

}  // namespace test_support::ui_movie
