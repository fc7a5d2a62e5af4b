// The accessors of the flags defined in src/data_tables/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_data_tables)
