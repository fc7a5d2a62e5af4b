// The accessors of the flags defined in src/sprites/ (see base/flags.h).
#pragma once

#include "base/flags.h"

QEL_DECLARE_BOOL_FLAG(native_sprites)
QEL_DECLARE_BOOL_FLAG(native_billboards)
