// The built functions the stage suite fakes: operator new and free (the
// race arena answers them), the racers' placing for the start and the
// route step of a racer placed behind the player (recorded, with the step
// applied to the position's slice).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(82171978)
QEL_TEST_STAND_IN(82170F18)
