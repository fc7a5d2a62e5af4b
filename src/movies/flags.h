// The accessors of the flags defined in src/movies/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(play_movies_with_ffmpeg)
