// The debugging wrapper of LightBillboards::Draw: a draw listed in
// --debug_hide records nothing, the light watch takes the first two lights of
// each new list up to 64 lists, and a watched light changed inside the draw
// is logged with the draw step.
#include <string>

#include "billboard_world.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace light_billboards_test {
namespace {
namespace QEL_TEST_UNIT {

class Wrapper : public BillboardWorld {
protected:
    Wrapper() {
        debug::ResetDrawStepsForTesting();
        WriteLights({kNearLight, kNearLight, kNearLight});
    }
    ~Wrapper() override {
        FLAGS_debug_hide_storage_().set("");
        debug::ResetDrawStepsForTesting();
    }
    uint32_t DrawIfAny(uint32_t lights, uint32_t count) {
        SetMaterial(32, 2, 0, count, lights);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kView;
        ctx.r4 = kMaterial;
        sub_8209CDB0(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }
};

TEST_F(Wrapper, ADrawListedInDebugHideRecordsNothing) {
    FLAGS_debug_hide_storage_().set("822A67B0, 0x8209cc38");
    EXPECT_EQ(DrawIfAny(kLights, 1), 1u) << "DrawIfAny still answers that it drew";
    EXPECT_TRUE(RecordedSlots().empty());
    EXPECT_TRUE(fakes_.Calls().empty());
    FLAGS_debug_hide_storage_().set("8209CC3, zz, 8209CC380");
    DrawIfAny(kLights, 1);
    EXPECT_FALSE(RecordedSlots().empty()) << "near misses and malformed entries hide nothing";
}

TEST_F(Wrapper, TheLightWatchTakesTheFirstTwoLightsOfEachNewList) {
    test_support::ScopedSwitch find(FLAGS_find_per_frame_state_storage_(), true);
    test_support::ScopedSwitch watch(FLAGS_watch_lights_storage_(), true);
    DrawIfAny(kLights, 3);
    DrawIfAny(kLights + 0x400, 1);
    DrawIfAny(kLights, 3);
    const auto ranges = debug::WatchedRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].address, kLights);
    EXPECT_EQ(ranges[0].length, 96u);
    EXPECT_EQ(ranges[1].address, kLights + 0x400);
    EXPECT_EQ(ranges[1].length, 48u);
}

TEST_F(Wrapper, TheLightWatchNeedsBothFlags) {
    test_support::ScopedSwitch watch(FLAGS_watch_lights_storage_(), true);
    DrawIfAny(kLights, 3);
    EXPECT_TRUE(debug::WatchedRanges().empty());
}

TEST_F(Wrapper, TheLightWatchStopsAtSixtyFourLists) {
    for (uint32_t k = 0; k < 70; ++k) debug::WatchLights(kLights + 0x100 * k, 2);
    const auto ranges = debug::WatchedRanges();
    ASSERT_EQ(ranges.size(), 64u);
    EXPECT_EQ(ranges.back().address, kLights + 0x100 * 63);
}

TEST_F(Wrapper, AWatchedLightChangedInsideTheDrawIsLogged) {
    test_support::ScopedSwitch find(FLAGS_find_per_frame_state_storage_(), true);
    test_support::ScopedSwitch watch(FLAGS_watch_lights_storage_(), true);
    // The ring lies over the list: the quad's first vertex overwrites the
    // first light's x (2 -> 4.5).
    const uint32_t lights = RingVertex(0, 0);
    WriteLights({kNearLight}, lights);
    test_support::LogFileCapture log;
    DrawIfAny(lights, 1);
    const std::string text = log.Text();
    EXPECT_NE(text.find(fmt::format("draw step part 8209CC38 wrote {:08X}: 2 -> 4.5", lights)), std::string::npos)
        << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace light_billboards_test
