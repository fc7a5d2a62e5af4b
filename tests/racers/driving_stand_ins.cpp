// The driving suite's own stand-ins (the block at the end of CMakeLists.txt):
// Race::FindRacerEntry, Vehicle::Get, Vehicle::Update, SaveData::AddToCarTotals,
// the title's debug text function and operator delete, which its tests fake.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821705A8)
QEL_TEST_STAND_IN(820C0468)
QEL_TEST_STAND_IN(820C3020)
QEL_TEST_STAND_IN(82116C38)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(825A70E8)
