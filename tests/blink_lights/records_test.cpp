// The blink lights record in the car scene: its construction, reset, pool
// handlers, binding and destruction.
#include <gtest/gtest.h>

#include "blink_lights/blink_fixture.h"
