// The accessors of the flags defined in src/strings_and_font/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_strings_and_font)
