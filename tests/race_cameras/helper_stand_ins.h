// Stand-ins for the camera target and lens helpers while they are not built
// (CameraTarget::Update, QuatRotate, ZoomFromAngle, ResetView, OffsetEye and
// OffsetTarget): each does what its helper's rules say, in host floats, on
// whichever image calls it, so that a run and a model see the same services.
#pragma once

#include "support/fake_callees.h"

namespace race_cameras_test {

void BindHelperStandIns(test_support::FakeCallees& fakes);

}  // namespace race_cameras_test
