// The program's flags: the registry's macros with the category "QEL". A flag
// is defined once, in its area's flags.cpp, in the order it registers; readers
// include the area's flags.h, which declares the accessors
// FLAGS_<name>_storage_(). A definition file must not include the flags.h
// that declares its own flags: KIVO_DEFINE_* repeats the declaration, and the
// bool and int declarations carry an inline accessor body.
#pragma once

#include "kivo/cvar.h"

#define QEL_BOOL_FLAG(name, default_value, help) KIVO_DEFINE_BOOL_FLAG(name, default_value, help, "QEL")
#define QEL_INT_FLAG(name, default_value, help) KIVO_DEFINE_INT_FLAG(name, default_value, help, "QEL")
#define QEL_TEXT_FLAG(name, default_value, help) KIVO_DEFINE_TEXT_FLAG(name, default_value, help, "QEL")

#define QEL_DECLARE_BOOL_FLAG(name) KIVO_DECLARE_BOOL_FLAG(name)
#define QEL_DECLARE_INT_FLAG(name) KIVO_DECLARE_INT_FLAG(name)
#define QEL_DECLARE_TEXT_FLAG(name) KIVO_DECLARE_TEXT_FLAG(name)
