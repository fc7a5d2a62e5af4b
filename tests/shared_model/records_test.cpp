// The shared model's record: its construction, loading and destruction.
#include <gtest/gtest.h>

#include "shared_model/shared_model_fixture.h"
