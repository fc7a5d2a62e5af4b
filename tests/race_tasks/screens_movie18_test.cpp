// RaceMenus::UpdateMovie18: movie 18 found in the screens' table by the
// real look-up and advanced once by the real movie update (hold 0), the
// address in r3 not read; a table without movie 18, or with its slot
// emptied, hands the update the empty slot's 0 and nothing is drawn; the
// table's pairs also at the top of the window. Then the finished race's draw
// in race mode 0, the running program's caller, through the real function.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "records/ui_movies.h"
#include "screens_fixture.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"

PPC_FUNC(sub_8216D6D0);  // RaceMenus::DrawFinished

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pt = ui_movies::pairs;
namespace tb = ui_movies::table;
using test_support::physics::ConstantSet;

constexpr uint32_t kMovie18Movie = 0x4B407000u;
constexpr uint32_t kOtherMovie = 0x4B40F000u;  // never drawn: it has no scenes
constexpr uint32_t kMovieArea = 0x4C000000u;
constexpr uint32_t kPairs = test_support::kScratch + 0x60000u;
constexpr uint32_t kTopPairs = 0u - 8u * 6u;  // six pairs ending at 2^32

struct Movie18Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // {id, movie}
    uint32_t pairs_at;
    bool drawn;  // movie 18 is the staged movie
};

void PrintTo(const Movie18Case& c, std::ostream* os) { *os << c.name; }

class Movie18 : public testing::TestWithParam<Movie18Case> {
protected:
    Movie18() {
        test_support::ui_movie::TextureSlotZero(image_);
        const Movie18Case& c = GetParam();
        image_.Write<uint32_t>(tb::kAddress + pt::kArray, c.pairs_at);
        image_.Write<uint32_t>(tb::kAddress + pt::kCapacity, static_cast<uint32_t>(c.pairs.size()));
        image_.Write<uint32_t>(tb::kAddress + pt::kCount, static_cast<uint32_t>(c.pairs.size()));
        for (size_t n = 0; n < c.pairs.size(); ++n) {
            image_.Write<uint32_t>(c.pairs_at + 8 * static_cast<uint32_t>(n) + pt::kKey, c.pairs[n].first);
            image_.Write<uint32_t>(c.pairs_at + 8 * static_cast<uint32_t>(n) + pt::kValue, c.pairs[n].second);
        }
        image_.Write<uint32_t>(tb::kMissing, 0);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    const bool constants_ = (test_support::physics::WriteTitleConstants(image_, ConstantSet::kScrambled), true);
    test_support::ui_movie::UpdateStage stage_ =
        test_support::ui_movie::StageForUpdate(image_, fakes_, kMovie18Movie, kMovieArea, 1000.0f);
};

TEST_P(Movie18, TheMovieOfId18IsAdvancedOnceAndDrawn) {
    const Movie18Case& c = GetParam();
    const float start = stage_.PlayTime(image_);
    const float step = image_.Read<float>(ui_movies::kStep);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = 0xDEADBEEF00000018ull;  // the handlers' address word: not read
    const uint64_t r1 = ctx.r1;
    __imp__sub_8220B9E8(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1) << "the frame is given back";
    if (c.drawn) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u) << "the update's answer: still playing";
        EXPECT_EQ(stage_.PlayTime(image_), start + step) << "advanced by one step: hold 0";
        EXPECT_EQ(stage_.HandOvers(fakes_), 6u) << "a picture, a primitive and the four reset chunks";
    } else {
        EXPECT_EQ(stage_.PlayTime(image_), start) << "the staged movie is not movie 18";
        EXPECT_EQ(stage_.HandOvers(fakes_), 0u);
        for (uint32_t at = 0; at < 0x1000; at += 4) ASSERT_EQ(image_.Read<uint32_t>(at), 0u) << "guest page 0";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Movie18,
    testing::Values(Movie18Case{"AloneInTheTable", {{18, kMovie18Movie}}, kPairs, true},
                    Movie18Case{"AfterOtherIds",
                                {{17, kOtherMovie}, {0xFFFFFFFFu, 0}, {12, kOtherMovie}, {18, kMovie18Movie}},
                                kPairs,
                                true},
                    Movie18Case{"PairsEndingAtTheTopOfTheWindow",
                                {{1, kOtherMovie},
                                 {2, kOtherMovie},
                                 {3, kOtherMovie},
                                 {4, kOtherMovie},
                                 {5, kOtherMovie},
                                 {18, kMovie18Movie}},
                                kTopPairs,
                                true},
                    Movie18Case{"NotInTheTable", {{17, kMovie18Movie}, {19, kMovie18Movie}}, kPairs, false},
                    Movie18Case{"ItsSlotEmptiedByAnUnload", {{18, 0}, {22, kMovie18Movie}}, kPairs, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The finished race's draw in race mode 0 runs the real update of movie 18:
// its animation advances by one step per draw, and the panel follows.
TEST(Movie18FromTheFinishedDraw, ModeZeroAdvancesMovie18ThroughTheRealFunction) {
    ScreensWorld s;
    s.SetModule(0);
    s.SetRace(0, 0);
    s.world.FakeBody(0x8220B9E8u, "RaceMenus::UpdateMovie18",
                     [](PPCContext& ctx, uint8_t* base) { __imp__sub_8220B9E8(ctx, base); });
    const test_support::ui_movie::UpdateStage movie =
        test_support::ui_movie::StageForUpdate(s.world.image_, s.world.fakes_, kMovie18Movie, kMovieArea);
    s.world.Write<uint32_t>(tb::kAddress + pt::kArray, kPairs);
    s.world.Write<uint32_t>(tb::kAddress + pt::kCapacity, 2);
    s.world.Write<uint32_t>(tb::kAddress + pt::kCount, 2);
    s.world.Write<uint32_t>(kPairs + pt::kKey, 16);
    s.world.Write<uint32_t>(kPairs + pt::kValue, kOtherMovie);
    s.world.Write<uint32_t>(kPairs + 8 + pt::kKey, 18);
    s.world.Write<uint32_t>(kPairs + 8 + pt::kValue, kMovie18Movie);
    const float step = s.world.Read<float>(ui_movies::kStep);
    for (uint32_t draw = 1; draw <= 3; ++draw) {
        SCOPED_TRACE(draw);
        const float before = movie.PlayTime(s.world.image_);
        const uint64_t handed = movie.HandOvers(s.world.fakes_);
        s.world.ClearTrace();
        s.Handle(&sub_8216D6D0);
        EXPECT_EQ(movie.PlayTime(s.world.image_), before + step);
        EXPECT_GT(movie.HandOvers(s.world.fakes_), handed) << "movie 18 drawn";
        std::vector<std::string> names;
        for (const std::string& name : s.CallNames())
            if (name != "RaceMenus::IsFirstDay") names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{"RaceMenus::UpdateMovie18", "HudPanel::UpdateWithPicture"}));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test
