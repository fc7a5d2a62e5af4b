// The race UI's resume and online release, now translated, which the race
// mode's interrupt and quit tests record.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82211F18)
QEL_TEST_STAND_IN(82211CF8)
QEL_TEST_STAND_IN(82292710)  // Leaderboards::ReleaseBuffer
