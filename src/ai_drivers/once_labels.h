// The AI natives' first-call lines: one flag per guest function, shared by
// every native that carries that function's work out, so that a function
// whose work runs inside several natives is logged once. The label is
// "sub_<X> Class::Method" for a function with a guest address and the
// Class::Method name alone for one without.
#pragma once

#include <atomic>
#include <cstdint>

#include "guest/once_log.h"

namespace ai_drivers {

using OnceLabel = guest::OnceLabel;
using guest::LogRunning;

}  // namespace ai_drivers

// At namespace scope in a header: QEL_AI_LABEL(kResetPathLabel, "AiPath::Reset")
#define QEL_AI_LABEL(name, text) QEL_ONCE_LABEL(name, text)
