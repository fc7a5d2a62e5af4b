// The accessors of the flags defined in src/model_animation/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_model_animation)
