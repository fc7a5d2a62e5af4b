// The title's last-error wrappers, answered natively.
#pragma once

#include <array>

#include "guest/override.h"

namespace last_error {
extern const std::array<guest::OverrideRow, 3> kOverrides;
}  // namespace last_error
