// The accessors of the flags defined in src/course_scenery/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_course_scenery)
