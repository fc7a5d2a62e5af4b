// The accessors of the flags defined in src/ui_movies/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_ui_movies)
QEL_DECLARE_BOOL_FLAG(native_ui_movies_game)
