// The accessors of the flags defined in src/native_audio/ (see base/flags.h).
#pragma once

#include "base/flags.h"

// src/native_audio/flags.cpp
QEL_DECLARE_BOOL_FLAG(native_audio)

// src/native_audio/xma_flags.cpp
QEL_DECLARE_BOOL_FLAG(log_xma)
