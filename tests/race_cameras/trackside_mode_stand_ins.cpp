// The functions the trackside mode's tests and the task's tests fake (listed
// in CMakeLists.txt): the mode's activation and preload, and the route
// ranges, the route's point fraction, the shot's evaluation and the slots'
// load and reset that the mode calls (the last three answer a bound body
// whether they are built or not).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82155288)  // TracksideCameras::Activate
QEL_TEST_STAND_IN(82156980)  // TracksideCameras::Preload
QEL_TEST_STAND_IN(820FE058)  // RouteRange::Init
QEL_TEST_STAND_IN(820FE8C8)  // RouteRange::AddBranch
QEL_TEST_STAND_IN(820FE878)  // RouteRange::Update
QEL_TEST_STAND_IN(820FE830)  // RouteRange::ProgressOf
QEL_TEST_STAND_IN(820FE6F8)  // RouteRange::Test
QEL_TEST_STAND_IN(820F9B48)  // TrackRoute::PointFraction
QEL_TEST_STAND_IN(820AC248)  // TracksideCamera::Update
QEL_TEST_STAND_IN(82152E08)  // TracksideZoneSlot::LoadZone
QEL_TEST_STAND_IN(82152D38)  // TracksideZoneSlot::Reset
