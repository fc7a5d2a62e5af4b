// The load suite's stand-ins beyond the scenery suite's (stand_ins.cpp): the
// lists' Add and BindResident, which the load start's and load state's tests
// record and answer.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820F1598)
QEL_TEST_STAND_IN(820F1888)
