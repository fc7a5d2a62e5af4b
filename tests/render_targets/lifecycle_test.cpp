// The resolve targets' creation under the device lock, the size of target set
// B from the tiling layout, and their release.
#include <gtest/gtest.h>

#include "guest/unbuilt_body.h"
#include "targets_world.h"

namespace render_targets_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs the creation and release of the resolve targets against guest memory and checks the calls
// they log and the words they leave. The fixture fills the record and its published pointer with
// kFilled, so a zero or a handle found there later was written after the fill. Creation is run
// whole through sub_8209B378, or from sub_8209B070 on a given record, for which the tests store
// the component word themselves. Release tests replace the fill with a complete record and follow
// its five resource fields down to zero.
constexpr uint32_t kFilled = 0xEEEEEEEEu;

class Lifecycle : public TargetsWorld {
protected:
    Lifecycle() {
        for (uint32_t i = 0; i < rt::kRecordSize; i += 4) Write<uint32_t>(kRecord + i, kFilled);
        Write<uint32_t>(rt::kResolveTargets, kFilled);
    }
};

TEST_F(Lifecycle, CreateMakesSetAThenTheTextureThenSetBUnderOneLock) {
    // The largest tile is 680 x 360 (from different tiles): two samples align
    // it to 720 x 360, then to 32 it is 736 x 384.
    PlaceLayout(1, {{0, 0, 600, 360}, {600, 0, 1280, 300}});
    Run(&sub_8209B378, {kComponent});

    // The fifth word of each depth surface is the answer of the tile count asked just before it,
    // which places depth behind the colour surface. The faked answers 0x123 and 0x0B7 differ, so a
    // mix-up between the sets would show. Set A's count is asked with the texture's format word
    // 0x182801B6, set B's with that of its own colour surface.
    const std::vector<Logged> expected = {
        {rt::kOperatorNew, {32}},
        {rt::kLockDevice, {kVideoOutput}},
        {rt::kCreateSurface, {1024, 576, 0x1A2201BF, 1, 0, 0, 0}},
        {rt::kEdramTiles, {1024, 576, 0x182801B6, 1}},
        {rt::kCreateSurface, {1024, 576, 0x1A220197, 1, 0x123, 0, 0}},
        {rt::kCreateTexture, {1280, 720, 1, 1, 0, 0x182801B6, 3}},
        {rt::kCreateSurface, {736, 384, 0x1A2201BF, 1, 0, 0, 0}},
        {rt::kEdramTiles, {736, 384, 0x1A2201BF, 1}},
        {rt::kCreateSurface, {736, 384, 0x1A220197, 1, 0x0B7, 0, 0}},
        {rt::kUnlockDevice, {kVideoOutput, kDevice}},
    };
    EXPECT_EQ(Log(), expected);

    // SurfaceMade counts from zero in order of creation. Colour is made before depth but stored
    // after it, so +0 holds surface 1 and +4 surface 0; set B repeats this at +8 and +12 with
    // surfaces 3 and 2.
    EXPECT_EQ(Read<uint32_t>(kRecord + 0), SurfaceMade(1));
    EXPECT_EQ(Read<uint32_t>(kRecord + 4), SurfaceMade(0));
    EXPECT_EQ(Read<uint32_t>(kRecord + 8), SurfaceMade(3));
    EXPECT_EQ(Read<uint32_t>(kRecord + 12), SurfaceMade(2));
    EXPECT_EQ(Read<uint32_t>(kRecord + 16), 1024u);
    EXPECT_EQ(Read<uint32_t>(kRecord + 20), 576u);
    EXPECT_EQ(Read<uint32_t>(kRecord + 24), kTexture);
    EXPECT_EQ(Read<uint32_t>(kRecord + 28), 0u);
    EXPECT_EQ(Read<uint32_t>(rt::kResolveComponent), kComponent);
    EXPECT_EQ(Read<uint32_t>(rt::kResolveTargets), kRecord);
}

TEST_F(Lifecycle, CreateWithoutMemoryKeepsTheComponentAndPublishesNoRecord) {
    refuse_new_ = true;
    Run(&sub_8209B378, {kComponent});
    EXPECT_EQ(Log(), (std::vector<Logged>{{rt::kOperatorNew, {32}}})) << "no lock, nothing created";
    EXPECT_EQ(Read<uint32_t>(rt::kResolveComponent), kComponent);
    // The word held kFilled before the call, so zero here shows that the failing path writes it
    // too and does not leave an old pointer published.
    EXPECT_EQ(Read<uint32_t>(rt::kResolveTargets), 0u);
}

TEST_F(Lifecycle, WithTheTitlesTileCountTheViewsDepthSurfaceStartsAtTile936) {
    guest::UnbindBody(rt::kEdramTiles);  // the translated count runs
    PlaceLayout(0, {{0, 0, 1280, 720}});
    // sub_8209B378 would have stored the component before the record is filled in; this test
    // enters below it.
    Write<uint32_t>(rt::kResolveComponent, kComponent);
    Run(&sub_8209B070, {kRecord});
    const std::vector<Logged> surfaces = LogOf(rt::kCreateSurface);
    ASSERT_EQ(surfaces.size(), 4u);
    // An EDRAM tile covers 80 by 16 samples. A width of 1024 takes 13 tiles, and 576 lines of two
    // samples are 1152, or 72 tiles: 13 * 72 = 936.
    EXPECT_EQ(surfaces[1], (Logged{rt::kCreateSurface, {1024, 576, 0x1A220197, 1, 936, 0, 0}}));
}

// Target set B's size by the layout's multisample type and largest tile.
struct TileCase {
    const char* name;
    // 0 is one sample per pixel, 1 is two and 2 is four; 3 is the value that gives no size.
    uint32_t multisample;
    // Left, top, right and bottom edges, not a position and a size: {24, 10, 1024, 510} is a tile
    // of 1000 x 500.
    std::vector<std::array<uint32_t, 4>> tiles;
    uint32_t width;
    uint32_t height;
};

class TileRounding : public Lifecycle, public testing::WithParamInterface<TileCase> {};

TEST_P(TileRounding, SetBHasTheLargestTileAlignedForItsSamplesThenToThirtyTwo) {
    const TileCase& c = GetParam();
    PlaceLayout(c.multisample, c.tiles);
    Write<uint32_t>(rt::kResolveComponent, kComponent);
    EXPECT_EQ(Run(&sub_8209B070, {kRecord}), kRecord);
    const std::vector<Logged> surfaces = LogOf(rt::kCreateSurface);
    // Four surfaces are made in every case, even when set B's size comes out as 0 x 0.
    ASSERT_EQ(surfaces.size(), 4u);
    EXPECT_EQ(surfaces[2], (Logged{rt::kCreateSurface, {c.width, c.height, 0x1A2201BF, c.multisample, 0, 0, 0}}));
    EXPECT_EQ(surfaces[3], (Logged{rt::kCreateSurface, {c.width, c.height, 0x1A220197, c.multisample, 0x0B7, 0, 0}}));
    const std::vector<Logged> tiles = LogOf(rt::kEdramTiles);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1], (Logged{rt::kEdramTiles, {c.width, c.height, 0x1A2201BF, c.multisample}}));
}

// The width is rounded up to 80, or to 40 with four samples, and then to 32. 1000 with two samples
// goes to 1040 and then 1056, but with four samples it stays 1000 and becomes 1024. Rounding
// straight to 32 would turn 100 into 128 instead of 160. The heights show only the last step,
// since 32 is a multiple of any smaller power of two.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TileRounding,
    testing::Values(TileCase{"FourSamplesTile1000x500Gives1024x512", 2, {{0, 0, 1000, 500}}, 1024, 512},
                    TileCase{"NoSamplesTile1280x360Gives1280x384", 0, {{0, 360, 1280, 720}}, 1280, 384},
                    TileCase{"TwoSamplesTile1000x500Gives1056x512", 1, {{24, 10, 1024, 510}}, 1056, 512},
                    TileCase{"NoSamplesTile100x17Gives160x32", 0, {{0, 0, 100, 17}}, 160, 32},
                    TileCase{"FourSamplesTile41x9Gives96x32", 2, {{0, 0, 41, 9}}, 96, 32},
                    TileCase{"MultisampleTypeThreeGivesNoSize", 3, {{0, 0, 1000, 500}}, 0, 0},
                    TileCase{"NoTilesGiveNoSize", 0, {}, 0, 0}),
    [](const testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

class Release : public Lifecycle {
protected:
    Release() {
        // The base constructor has already run, so the placed handles and the published pointer
        // overwrite its fill.
        PlaceRecord(3);
        Write<uint32_t>(rt::kResolveComponent, kComponent);
    }
    // The record's five resource fields, in the order they are released.
    std::vector<uint32_t> Fields() const {
        std::vector<uint32_t> out;
        for (uint32_t f : {4u, 0u, 12u, 8u, 24u}) {  // colour A, depth A, colour B, depth B, texture
            out.push_back(Read<uint32_t>(kRecord + f));
        }
        return out;
    }
};

TEST_F(Release, DestroyReleasesColourADepthAColourBDepthBAndTheTextureUnderTheLockThenFreesTheRecord) {
    Run(&sub_8209BCB8);
    // The record is deleted only after the unlock, once its last field has been released.
    const std::vector<Logged> expected = {
        {rt::kLockDevice, {kVideoOutput}},
        {rt::kRelease, {kColourA}},
        {rt::kRelease, {kDepthA}},
        {rt::kRelease, {kColourB}},
        {rt::kRelease, {kDepthB}},
        {rt::kRelease, {kScreenTexture}},
        {rt::kUnlockDevice, {kVideoOutput, kDevice}},
        {rt::kOperatorDelete, {kRecord}},
    };
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Fields(), std::vector<uint32_t>(5, 0u));
    EXPECT_EQ(Read<uint32_t>(rt::kResolveComponent), 0u);
    EXPECT_EQ(Read<uint32_t>(rt::kResolveTargets), 0u);
}

TEST_F(Release, EachFieldIsClearedRightAfterItsRelease) {
    std::vector<std::vector<uint32_t>> at_release;
    // This body takes the place of the usual fake and copies the fields while the release call is
    // still running. Each copy therefore shows the field being released with its handle still in
    // it and the fields before it already zero.
    fakes_.BindBody(rt::kRelease, [&](PPCContext&, uint8_t*) { at_release.push_back(Fields()); });
    Run(&sub_8209B2C0, {kRecord});
    const std::vector<std::vector<uint32_t>> expected = {
        {kColourA, kDepthA, kColourB, kDepthB, kScreenTexture},
        {0, kDepthA, kColourB, kDepthB, kScreenTexture},
        {0, 0, kColourB, kDepthB, kScreenTexture},
        {0, 0, 0, kDepthB, kScreenTexture},
        {0, 0, 0, 0, kScreenTexture},
    };
    EXPECT_EQ(at_release, expected);
    EXPECT_EQ(Fields(), std::vector<uint32_t>(5, 0u));
}

TEST_F(Release, AResourceThatWasNeverMadeIsNotReleased) {
    // Depth B and the texture are the ones left out, so a gap in the middle of the order and one
    // at its end are both covered.
    Write<uint32_t>(kRecord + 8, 0);
    Write<uint32_t>(kRecord + 24, 0);
    Run(&sub_8209B2C0, {kRecord});
    std::vector<uint32_t> released;
    for (const Logged& call : LogOf(rt::kRelease)) released.push_back(call.words[0]);
    EXPECT_EQ(released, (std::vector<uint32_t>{kColourA, kDepthA, kColourB}));
    EXPECT_EQ(Fields(), std::vector<uint32_t>(5, 0u));
}

TEST_F(Release, DestroyWithoutARecordOnlyClearsTheTwoWords) {
    Write<uint32_t>(rt::kResolveTargets, 0);
    Run(&sub_8209BCB8);
    EXPECT_TRUE(Log().empty()) << "no lock, no release, no free";
    EXPECT_EQ(Read<uint32_t>(rt::kResolveComponent), 0u);
    EXPECT_EQ(Read<uint32_t>(rt::kResolveTargets), 0u);
    // The old record still lies in memory with its handles; an unchanged colour A shows that it
    // was not reached by another way than the published pointer.
    EXPECT_EQ(Read<uint32_t>(kRecord + 4), kColourA);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_targets_test
