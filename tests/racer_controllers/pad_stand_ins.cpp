// The pad suite's stand-in: PlayerInput::Control, faked by pad_fixture.h's
// FakeControl in the translated ReadPad's tests and run real elsewhere.
#include "support/stand_in.h"

QEL_TEST_STAND_IN(82102488)
