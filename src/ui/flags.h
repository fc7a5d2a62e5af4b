// The accessors of the flags defined in src/ui/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_TEXT_FLAG(gpu_plugin)
