// The functions the trackside object's tests fake (listed in CMakeLists.txt):
// the archive's ResourceSize and ResourceById (support/camera_anim_files.h),
// the trackside mode's update, which the tick calls, and the set and shot
// fix-ups, which the slot's completion reaches and the world records; and
// Racers::Vehicle, which the end-to-end tests answer with the world's
// vehicles.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
QEL_TEST_STAND_IN(821562F8)  // TracksideCameras::Update
QEL_TEST_STAND_IN(820AC000)  // TracksideCameraSet::Fixup
QEL_TEST_STAND_IN(820ABF80)  // TracksideCamera::Fixup
QEL_TEST_STAND_IN(820C9718)  // Racers::Vehicle
// PostEffects::Get, built by the scenery views.
QEL_TEST_STAND_IN(82133AE8)
