// The accessors of the flags defined in src/cockpit_dials/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_cockpit_dials)
QEL_DECLARE_BOOL_FLAG(check_native_cockpit_dials)
