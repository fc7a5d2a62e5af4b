// The suite's stand-ins (CMakeLists.txt lists the same addresses): unbound,
// each runs the real function.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82121760)  // ModelSprite::Place
QEL_TEST_STAND_IN(82121560)  // ModelSprite::PlaceHidden
QEL_TEST_STAND_IN(8211F300)  // ModelSprite::Entry
QEL_TEST_STAND_IN(82126B50)  // RacerInCurrentStage
QEL_TEST_STAND_IN(821268C0)  // OverlayView::SpeedKmh
QEL_TEST_STAND_IN(8212CCE0)  // Marker::Set
QEL_TEST_STAND_IN(8212CE18)  // Marker::SetCameraPosition
QEL_TEST_STAND_IN(8212D818)  // Sparks::Emit
QEL_TEST_STAND_IN(8212DF90)  // Sparks::SetPosition
QEL_TEST_STAND_IN(8212E660)  // Sparks::UpdateStreak
