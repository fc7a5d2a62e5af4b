// The accessors of the flags defined in src/native/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_renderer_log_buffers)
QEL_DECLARE_BOOL_FLAG(native_renderer_log_physical_writes)
