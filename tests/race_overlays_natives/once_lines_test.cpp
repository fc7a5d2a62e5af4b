// The first-call lines of the natives without overrides and of the light
// step: each logs "native running (game): <label>" once, the label the
// guest name and the class and method. Run in a child, which starts with no
// line logged.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "race_overlays/accessors.h"
#include "race_overlays/light_sprite_step.h"
#include "race_overlays/once_lines.h"
#include "race_overlays/random_range.h"
#include "support/once_log_child.h"
#include "support/overlay_image.h"

namespace race_overlays_natives_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oi = ::test_support::overlay_image;

// The calls are made inside the lambda handed to LogOfAChild, and the checks then work only on the
// log text it returns, so a native is judged by what it logged and not by its result.
TEST(RaceOverlayNativeOnceLines, EachLogsItsLabelOnce) {
    const std::string log = test_support::LogOfAChild("QEL_RACE_OVERLAY_NATIVES_ONCE_LOG", "race-overlay-natives", [] {
        // Cleared before the first call, so that a flag already set cannot keep a label's line out
        // of the log.
        for (guest::OnceLabel* label : race_overlays::once::kAll) label->flag.store(0);
        test_support::GuestImage image = oi::MakeOverlayImage();
        uint8_t* const b = image.base();
        // One address serves two roles: it is passed as the output of the point position call,
        // then as the point for the camera test and both light sprite calls, so the order in the
        // loop matters.
        const uint32_t view = oi::View(1), out = 0x4A400000u, sprite = 0x4A410000u;
        // The second round gives the count its meaning: a native that logged on each call would
        // reach 2 here, while a single round would give 1 either way.
        for (int round = 0; round < 2; ++round) {
            race_overlays::WheelContact(b, view, 0);
            race_overlays::WheelSpin(b, view, 0);
            race_overlays::WheelValue512(b, view, 0);
            race_overlays::AxleValue3764(b, view, 0);
            race_overlays::WheelOnGround(b, view, 0);
            race_overlays::WheelSurfaceMarks(b, view, 0);
            race_overlays::WheelOnSurface8(b, view, 0);
            race_overlays::WheelOnSurface1Or2(b, view, 0);
            race_overlays::WheelSlip(b, view, 0, 0.5);
            race_overlays::VehicleByte2504(b, view);
            race_overlays::VehicleFloat2508(b, view);
            race_overlays::VehicleFloat6256(b, view);
            race_overlays::VehicleFloat6252(b, view);
            race_overlays::OverlayViewHasPoint(b, view, 4);
            race_overlays::OverlayViewPointPosition(b, out, view, 4);
            race_overlays::IsBehindCamera(b, oi::kOverlayObject, out);
            race_overlays::RandomRange(b, 0.0, 1.0, 0);
            race_overlays::LightSpriteShow(b, sprite, out);
            race_overlays::LightSpriteSetPosition(b, sprite, out);
            // Called directly, without a register context, so the step's frame address is passed
            // by hand, 0x400 below the stack top.
            race_overlays::UpdateLightSprites(b, oi::kOverlayObject, test_support::kStackTop - 0x400);
        }
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    // Written out by hand in the order of the calls above, one label per call; a native added to
    // the loop is checked only once its label is added here too.
    for (const char* label :
         {"sub_821268C8 OverlayView::WheelContact", "sub_821268F0 OverlayView::WheelSpin",
          "sub_82126908 OverlayView::WheelValue512", "sub_82126920 OverlayView::AxleValue3764",
          "sub_82126998 OverlayView::WheelOnGround", "sub_821269B0 OverlayView::WheelSurfaceMarks",
          "sub_82126A00 OverlayView::WheelOnSurface8", "sub_82126A38 OverlayView::WheelOnSurface1Or2",
          "sub_82126A70 OverlayView::WheelSlip", "sub_82126A80 OverlayView::VehicleByte2504",
          "sub_82126A90 OverlayView::VehicleFloat2508", "sub_82126AC0 OverlayView::VehicleFloat6256",
          "sub_82126AD0 OverlayView::VehicleFloat6252", "sub_82126A78 OverlayView::HasPoint",
          "sub_82127140 OverlayView::PointPosition", "sub_82124630 CarOverlays::IsBehindCamera",
          "sub_8211F118 RandomRange", "sub_8211EAA0 LightSprite::Show", "sub_8211EBE0 LightSprite::SetPosition",
          "sub_821251C0 CarOverlays::UpdateLightSprites"}) {
        // The lookup result is tested against end() before it is read, so a label that was never
        // logged fails like one logged twice, and the loop goes on to the remaining labels.
        const auto it = labels.find(label);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << label << " in:\n" << log;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_natives_test
