// The table of the primitives' guest entry points.
#pragma once

#include <array>

#include "guest/override.h"

namespace engine_sync {

const std::array<guest::OverrideRow, 21>& Overrides();

}  // namespace engine_sync
