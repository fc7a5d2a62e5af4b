// The pass update with the real viewport recorder behind it: in a recording
// world, the translated update (which calls the translated recorder) against
// the native update (whose recorder call reaches the native recorder), word
// for word, call for call and submission for submission.
#include <gtest/gtest.h>

#include <string>

#include "cameras/flags.h"
#include "cameras/pass_update.h"
#include "frame_pacing/glow_recorder.h"
#include "qel_pch.h"
#include "record_fixture.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "support/camera_recording.h"
#include "support/scoped_switch.h"
#include "update_world.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace rec = camera_recording;
using namespace test_support::camera_update;
using test_support::ScopedSwitch;
using test_support::camera::RecordingWorld;

struct RecordedPass {
    uint32_t number;
    uint32_t layer;
};

class UpdateRecordsTheViewport : public testing::TestWithParam<RecordedPass> {};

TEST_P(UpdateRecordsTheViewport, BothFormsRecordAndSubmitTheSameUnit) {
    const RecordedPass& p = GetParam();
    frame_pacing::SetCameraPassUpdate(&hooks::CameraPassUpdate);
    RecordingWorld world;
    PlaceUpdatePass(world.image(), {.number = p.number, .eye = {1, 2, -3, 1}, .target = {4, 1, 9, 1}, .width = 0x10500});
    world.SetPassWord(p.number, cp::kViewportX, 0x12345u);
    const uint32_t first = world.SlotAt(0);
    PPCContext start = world.Context(cp::Pass(p.number));
    start.r1 = kCallerR1;
    start.lr = 0x82123454u;
    auto form = [](bool native) {
        return [native](PPCContext& ctx, uint8_t* base) {
            ScopedSwitch cameras(FLAGS_native_cameras_storage_(), native);
            sub_820A3978(ctx, base);
        };
    };
    test_support::ScratchMask mask = TranslatedFrameSlots();
    for (const auto& range : record_test::OwnFrameWords(record_test::Recorder::kViewport, kFrame).ranges)
        mask.ranges.push_back(range);  // the translated recorder's LR and saved r28 to r31
    const auto forms = world.RunForms(start, form(false), form(true), mask);
    for (const auto& difference : forms.differences) {
        // The translated update leaves the flush mode as its vector steps
        // left it; the update's own suite covers that.
        if (difference.rfind("flush bits", 0) == 0 && difference.rfind("flush bits at submit", 0) != 0) continue;
        ADD_FAILURE() << difference;
    }
    ASSERT_EQ(forms.translated_submits.size(), 1u);
    EXPECT_EQ(forms.translated_submits, forms.native_submits);
    EXPECT_EQ(forms.native_submits[0].unit, first);
    EXPECT_EQ(forms.native_submits[0].layer, p.layer);
    EXPECT_EQ(forms.native_submits[0].lr, rec::kViewportReturns[4]);
    EXPECT_EQ(forms.native_submits[0].r1, kFrame - rec::kViewportFrame);
}

INSTANTIATE_TEST_SUITE_P(Passes, UpdateRecordsTheViewport,
                         testing::Values(RecordedPass{0, rec::kFullViewportLayer},
                                         RecordedPass{2, rec::kLowerViewportLayer}),
                         [](const auto& info) { return "Pass" + std::to_string(info.param.number); });

}  // namespace QEL_TEST_UNIT
}  // namespace
