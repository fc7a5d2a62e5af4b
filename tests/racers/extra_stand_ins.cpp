// The extra racers' suite also fakes the spawn's route step
// (Race::AdvancePositionForRacer) and the AI driver's set-up (AiDriver::Setup).
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82170F18)
QEL_TEST_STAND_IN(82170FF8)
