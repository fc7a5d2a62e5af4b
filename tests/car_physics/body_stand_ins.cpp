// What the body set-up calls outside the car, which the body lifetime tests
// and the whole-car fixture answer with fakes: operator new and free, the
// box shape's constructor, the world's AddObject and RemoveObject, the
// object's group changes, the body's empty destructor and the listener's word
// setter (recorded for the call order). Without a bound fake each runs the
// real function. Linked into the car physics suite and the whole-car bench.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(820BB188)
QEL_TEST_STAND_IN(820B9570)
QEL_TEST_STAND_IN(820B9448)
QEL_TEST_STAND_IN(820B7CC8)
QEL_TEST_STAND_IN(820B7CF0)
QEL_TEST_STAND_IN(82106540)
QEL_TEST_STAND_IN(8259D5A8)
