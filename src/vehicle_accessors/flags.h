// The accessors of the flags defined in src/vehicle_accessors/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_vehicle_accessors)
QEL_DECLARE_BOOL_FLAG(native_vector_library)
