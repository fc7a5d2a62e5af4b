// The race menus' handlers that show and hide the HUD panel's looping
// animations, run on a race UI whose panel holds two loaded movies, with the
// title's functions beneath them: the panel's start plays named animation 0
// and moves it to the loop list; the hide stops it, which applies it at its
// end through ApplyAnimation and its tracks, and leaves both lists empty.
// The other movie is left alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "animation_fixture.h"
#include "movie_scenes.h"
#include "qel_pch.h"
#include "records/exit_list.h"
#include "records/hud_panel_loops.h"
#include "records/race_menus.h"
#include "track_model.h"

PPC_FUNC(sub_8216C470);  // RaceMenus::OnShowPanelLoop
PPC_FUNC(sub_8216C500);  // RaceMenus::OnHidePanelLoop
PPC_FUNC(sub_8216C510);  // RaceMenus::OnShowOverlay
PPC_FUNC(sub_8216C520);  // RaceMenus::OnHideOverlay

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace smp = ui_movies::sampling;
namespace nm = ui_movies::named;
namespace hpl = hud_panel_loops;

constexpr uint32_t kModule = test_support::kScratch + 0x100;
constexpr uint32_t kUi = test_support::kScratch + 0x4000;
constexpr uint32_t kPanel = kUi + race_menus::ui::kPanel;
// The alpha of the animated node (a set f32 property).
constexpr uint32_t kAlpha = 4, kAlphaOffset = 28;

// One transform node (id 14) and one animation of length 2.5 on it: a
// track of three linear keys at times 0, 1, 2 with values 0, 1, 2.
mf::MoviePlan PanelMovie() {
    mf::MoviePlan plan;
    plan.scenes[0].name = "panel";
    plan.scenes[0].nodes = {{.tag = mf::kTransform, .id = 14}};
    plan.scenes[0].animations = {0};
    plan.animations = {{.name = "loop", .length = 2.5f, .targets = {14}, .tracks = 1, .keys = 3}};
    return plan;
}

class HudLoops : public AnimationTest {
protected:
    void SetUp() override {
        exit_list::ResetForTesting();
        SetWord(kModule + race_menus::module::kUi, kUi);
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t at = test_support::kScratch + 0x100000 * (k + 1);
            const uint32_t copies[3] = {at + 0x10000, at + 0x20000, at + 0x30000};
            movies_[k] = PlaceMovie(image_, PanelMovie(), at, copies, at + 0x40000, 4);
            const uint32_t scene = movies_[k].Scene(0);
            const uint32_t animation = copies[0] + movies_[k].file.animations[0];
            SetWord(at + mv::kNamed + nm::kScene, scene);
            SetWord(at + mv::kNamed + nm::kAnimation, animation);
            SetWord(at + mv::kNamedCount, 1);  // entry 0 registered
            const uint32_t binding = Word(animation + smp::kEntries + 8 * Word(animation + smp::kFirstBinding));
            SetWord(binding + smp::kRefs + smp::kRefProperty, kAlpha);
            Run(&sub_8211A9E8, {at});  // UiMovie::InitAnimationLists
        }
        SetWord(kPanel + hpl::kLoopMovie, movies_[0].movie);
        SetWord(kPanel + hpl::kOverlayMovie, movies_[1].movie);
    }
    void TearDown() override { exit_list::ResetForTesting(); }

    uint16_t Count(uint32_t movie, uint32_t list) const { return image_.Read<uint16_t>(movie + list + al::kCount); }
    // The entry of the list's first used link.
    uint32_t FirstEntry(uint32_t list) const {
        const int16_t link = Half(list + al::kUsedHead + al::kNext);
        const int16_t slot = Half(list + al::kLinkBytes * static_cast<uint32_t>(link) + al::kSlot);
        return list + al::kEntries + ae::kBytes * static_cast<uint32_t>(slot);
    }
    uint32_t Alpha(uint32_t k) const { return Word(movies_[k].Node(0, 0, 0) + kAlphaOffset); }

    LoadedMovie movies_[2];
};

TEST_P(HudLoops, TheHandlersLoopThePanelsAnimationAndStopItAtItsEnd) {
    struct Pair {
        const char* what;
        PPCFunc *show, *hide;
        uint32_t movie, other;
    };
    const Pair pairs[] = {
        {"panel loop", &sub_8216C470, &sub_8216C500, 0, 1},
        {"overlay", &sub_8216C510, &sub_8216C520, 1, 0},
    };
    // At its end (T = 2.5, past the last key) the track runs from its last
    // key to the length: factor (2.5 - 2) / (2.5 - 2), the last key on both
    // ends; alpha is set to ZERO + that value.
    const TrackWords words = TrackWords::From(image_);
    const ModelKey last{1, 2.0f, std::bit_cast<uint32_t>(2.0f), 0.0f, 0.0f};
    const float value = std::bit_cast<float>(Interpolate(words, last, last, 1.0f, FieldKind::kF32));
    const uint32_t at_end = std::bit_cast<uint32_t>(words.zero + value);
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const uint32_t movie = movies_[p.movie].movie, other = movies_[p.other].movie;
        SetWord(movies_[p.movie].Node(0, 0, 0) + kAlphaOffset, 0x7F7F7F7Fu);
        Run(p.show, {kModule, 0});
        EXPECT_EQ(Count(movie, mv::kPlayList), 0u);
        ASSERT_EQ(Count(movie, mv::kLoopList), 1u) << "started and moved to the loop list";
        const uint32_t entry = FirstEntry(movie + mv::kLoopList);
        EXPECT_EQ(Word(entry + ae::kNamed), hpl::kNamed);
        EXPECT_EQ(Word(entry + ae::kRecord), Word(movie + mv::kNamed + nm::kAnimation));
        EXPECT_EQ(Alpha(p.movie), 0x7F7F7F7Fu) << "nothing applied yet";
        Run(p.hide, {kModule, 0});
        EXPECT_EQ(Count(movie, mv::kPlayList), 0u);
        EXPECT_EQ(Count(movie, mv::kLoopList), 0u);
        EXPECT_EQ(Alpha(p.movie), at_end) << "applied once at its end";
        EXPECT_EQ(Count(other, mv::kPlayList) + Count(other, mv::kLoopList), 0) << "the other movie untouched";
    }
    EXPECT_EQ(Alpha(0), at_end);
    EXPECT_EQ(Alpha(1), at_end);
}

INSTANTIATE_TEST_SUITE_P(BothSets, HudLoops, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
