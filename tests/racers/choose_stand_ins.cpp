// The choosers' own stand-ins (tests/racers/CMakeLists.txt): Racers::SetUpRacer
// and AiDriver::Setup answer through the bodies the choosers' fakes bind.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821706E8)
QEL_TEST_STAND_IN(82170FF8)
